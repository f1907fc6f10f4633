#pragma once
// Small helpers the reward, wheel, challenge, collection and reputation pop-ups share: a
// picture by name with its pad twin, a font with its HD twin, an image button. A missing
// picture gives an empty sprite, so a broken resource folder shows a gap, not a crash.

#include <memory>
#include <string>
#include <vector>

#include "engine/MenuItem.h"

namespace boutique {

class Node;
class Sprite;

namespace art {

// "name.png" -> "name-hd.png": the suffix goes before the last dot, or at the end.
std::string hdName(const std::string& name);
// The picture for this screen (its "-hd" twin on a pad); never null.
std::shared_ptr<Sprite> picture(const std::string& name);
// The font for this screen: `normal`, or `hd` on HD screens.
std::string font(const std::string& normal, const std::string& hd);
// An image button of `normal` and `selected` (pad twins chosen); never null.
std::shared_ptr<MenuItem> button(const std::string& normal, const std::string& selected,
                                 MenuItem::Callback callback);
// Design points to this screen's points (enlarging factor over image factor).
float k();
// The double-on-pad factor.
float d();
// The shop on its storage tab, where rewards go.
void openStorageTab();
// Shrinks `label`, both ways by the same ratio, until it is drawn no wider than `room`; a
// label that fits is left as it is. A label squeezed on purpose keeps its squeeze.
void fitWidth(Node& label, float room);
// Shrinks the captions of one bar by one ratio, the one the widest needs to be drawn no wider
// than `room`, so that the bar's captions keep one size; answers the ratio (1 when all fit).
float fitWidthsTogether(const std::vector<Node*>& captions, float room);
// The title `text` on a "header_quest.png" ribbon, in the pop-ups' header font and colour.
void headerTitle(Sprite& header, const std::string& text);
// The frame both level-challenge pop-ups share on `popUpNode`: background, header with
// `title` at `titleX`, gift and its "FREE GIFT" ribbon, both calling `onGift` when tapped.
// Answers the background.
std::shared_ptr<Sprite> prizeFrame(Node& popUpNode, const std::string& title, float titleX,
                                   MenuItem::Callback onGift);
// The right edge of the gift a prize frame shows, in the frame's space (0 without it): the
// gift's picture is drawn at its own size on each device.
constexpr int kPrizeGiftTag = 77;
float prizeGiftRight(const Node& frame);
// A one-button notice with `title` and `message` over `popUp`, which stays.
void noticeOver(Node& popUp, const std::string& title, const std::string& message);

}  // namespace art
}  // namespace boutique
