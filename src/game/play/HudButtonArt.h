#pragma once
// How the HUD draws its buttons: a picture with its pad twin, scaled by the image factor, and
// a caption in ink over the icon of a round button. The HUD's frame and the objects that
// build their own buttons on it share them, so that every button of the HUD looks the same.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/MenuItem.h"
#include "foundation/Geometry.h"

namespace boutique::hudart {

// The round buttons at the screen's lower corners are drawn a little faded.
constexpr std::uint8_t kFadedButton = 200;

// The picture for this screen: `name`, or its "-hd" twin on a pad; empty stays empty.
std::string image(const std::string& name);
// An image button scaled by the image factor; a missing picture leaves an empty item, so a
// broken resource folder shows a gap instead of stopping the game.
std::shared_ptr<MenuItem> imageButton(const std::string& normal, const std::string& selected,
                                      MenuItem::Callback callback, Point anchor, Point position,
                                      int tag);
// The caption of a round button, at `position` inside it.
void addCaption(MenuItem& button, const std::string& caption, Point position);

}  // namespace boutique::hudart
