#pragma once
// What the HUD lays over the store view to guide the player: the name label of a placed
// object, the tooltip bubble, the guide arrow and the "tap again" bubbles. The HUD owns it
// and is the node they are shown on. Main thread only.

#include <memory>
#include <string>

#include "foundation/Geometry.h"

namespace boutique {

class HudLayer;
class Item;
class Menu;
class MenuItem;
class MultilineBitmapFontLabel;
class Node;
class Sprite;

class HudGuides {
public:
    explicit HudGuides(HudLayer& hud) : hud_(hud) {}
    HudGuides(const HudGuides&) = delete;
    HudGuides& operator=(const HudGuides&) = delete;

    // The name (and, for racks and stands, the stock) of a placed object; none clears it.
    void showLabelForItemAtPosition(Item* item, Point position);
    // A screen the HUD shows over the object it is about (a machine's status pop-up over the
    // machine): while it is on the HUD, the object's name label is drawn just above it, whole,
    // and moved off `panel` (HUD points: what the screen draws its words and buttons on) to
    // the nearest place beside it on the screen. None (or another screen's leaving) lets the
    // label go back under the HUD's screens.
    void keepItemLabelOver(const std::shared_ptr<Node>& screen, Rect panel);
    void releaseItemLabelFrom(const Node& screen);
    void showToolTipWithTextAtPositionAutoHide(const std::string& text, Point position,
                                               bool autoHide);
    void showToolTipOverPopUpsWithTextAtPositionAutoHide(const std::string& text, Point position,
                                                         bool autoHide);
    // Lifts the tooltip on screen above the pop-ups, laid wide and low across the top of the
    // screen: a pop-up's cards, bar and buttons fill the rest of it, and the tooltip covers
    // none of them.
    void raiseToolTipOverPopUps();
    // Lifts the tooltip on screen above the shop's veil and tabs, at the upper right just
    // under the HUD's bars: the shop's strip of tabs rises over the bubble's usual place once
    // a tab opens, and the bubble then covers only tabs the tutorial keeps shut.
    void raiseToolTipOverTheShop();
    void hideToolTip();
    void removeToolTip();
    // Moves the tooltip off what the player is shown to tap: the "tap again" bubble and the
    // arrows over the floor's racks and tables (with their bob). Where its bubble lies over
    // one, it takes the first of its other places (higher, on the other side, lower) that
    // lies over none, on the screen; it stays put when none does. Called whenever one of
    // them, or the tooltip, shows.
    void keepToolTipClear();
    void showFlipedArrowAtPosition(Point position);
    void showForeverFlipedArrowAtPosition(Point position);
    void showArrowAtPositionWithAnimation(Point position, bool animate);
    // Points at a card of a menu as the player sees it (the menu's pictures scale evenly, the
    // design screen does not): left of its middle, over the pieces' picture, just under its
    // name.
    void showArrowOnCard(const Node& card, const Node& name);
    // Points down from above at the middle of what a picture draws (its pixels, not its
    // frame): the arrow's tip comes down into it by `reach`, a share of its drawn height (the
    // margin above a button's word), and no further.
    void showArrowOverPicture(const Sprite& picture, float reach);
    void hideArrow();
    // Where a guide arrow (or a guide's tooltip) stands: a point of the 480 x 320 design
    // screen on this one, moved right by `tallShift` on the tall phone.
    static Point guidePoint(Point design, float tallShift);
    void showTapWithString1String2OnPosition(const std::string& first, const std::string& second,
                                             Point position);
    void showTapToPlaceOnPosition(Point position);
    void showTapToBuyOnPosition(Point position);
    void showTapToHireOnPosition(Point position);
    void showTapToLikeOnPosition(Point position);
    void hideTapToBuy();

private:
    friend class HudGuidesTestPeer;

    // The bobbing arrow hung under `top` (a point of the HUD): the top of its highest bob
    // stays there, so a caption above it is never covered.
    void showArrowUnder(Point top);
    // The bobbing arrow pointing down at `target` (a point of the HUD) from above: the tip of
    // its lowest bob reaches it and no lower, so what lies under the target is never covered.
    void showArrowOver(Point target);
    void showToolTip(const std::string& text, Point position, bool autoHide, int z,
                     bool wide = false);
    void showArrow(Point position, bool flipped, int z, int bobs);
    // The name label's depth and place: by its object, or over the screen it is kept over.
    void placeItemLabel();
    std::weak_ptr<HudLayer> weakHud() const;

    HudLayer& hud_;
    std::shared_ptr<Sprite> itemLabelBack_;
    std::shared_ptr<MultilineBitmapFontLabel> nameLabel_, infoLabel_;
    Point itemLabelAt_;
    std::weak_ptr<Node> itemLabelOver_;
    Rect itemLabelOverPanel_;
    std::shared_ptr<Menu> toolTipMenu_;
    std::shared_ptr<MenuItem> toolTipBubble_;
    std::shared_ptr<MultilineBitmapFontLabel> toolTipLabel_;
    std::shared_ptr<Sprite> arrow_;
    std::shared_ptr<Menu> tapMenu_;
};

}  // namespace boutique
