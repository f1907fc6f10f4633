/*
 * Keeps the two game-wide hooks in function-local statics that every item shares, and decides
 * whether an item may fire: enabled outside the tutorial, or tutorial-enabled at any time. A
 * firing item plays the click sound, then runs its call-back. Hit testing answers with the item
 * itself when it is visible, enabled and under the point.
 */
#include "engine/MenuItem.h"

#include "engine/MultilineBitmapFontLabel.h"

namespace boutique {

namespace {

std::function<bool()>& tutorialCheck() {
    // A function-local static is made on first use, so the shell can set the hook before any item
    // exists.
    static std::function<bool()> check;
    return check;
}

std::function<void()>& clickSound() {
    static std::function<void()> sound;
    return sound;
}

}  // namespace

MenuItem::MenuItem() {
    setAnchorPoint(Point(0.5f, 0.5f));
}

MenuItem::MenuItem(Callback callback) : MenuItem() {
    callback_ = std::move(callback);
}

void MenuItem::setTutorialCheck(std::function<bool()> isInTutorial) {
    tutorialCheck() = std::move(isInTutorial);
}

void MenuItem::setClickSound(std::function<void()> playClick) {
    clickSound() = std::move(playClick);
}

void MenuItem::activate() {
    // An unset check counts as not in the tutorial.
    bool inTutorial = tutorialCheck() && tutorialCheck()();
    // Example: an enabled item while the tutorial runs, not tutorial-enabled, returns here; the
    // same item with tutorial-enabled set fires.
    if (!((isEnabled_ && !inTutorial) || tutorialEnabled_)) return;
    if (clickSound()) clickSound()();
    // The call-back may drop the last owner of this item (a pop-up closing itself).
    auto keep = weak_from_this().lock();
    if (callback_) {
        // The call runs on a copy, so a call-back that replaces this item's call-back does not
        // destroy the function while it executes.
        Callback callback = callback_;
        callback(this);
    }
}

std::shared_ptr<Node> MenuItem::itemForTouchPoint(Point worldPoint) {
    if (isVisible() && isEnabled_ && isPointInRect(worldPoint)) return shared_from_this();
    return nullptr;
}

// The position marks the anchor, so the corner is found by subtracting the anchor's share of the
// size: position (100, 50), size 40 by 20, anchor (0.5, 0.5) gives a corner at (80, 40).
Rect MenuItem::rect() const {
    Size size = getContentSize();
    return Rect(
        getPosition() - Point(size.width * getAnchorPoint().x, size.height * getAnchorPoint().y),
        size);
}

std::shared_ptr<MultilineBitmapFontLabel> MenuItem::addLabelWithBMFontPositionWidthAlignmentZ(
    const std::string& text, const std::string& fontFile, Point position, float width,
    int alignment, int z) {
    return MultilineBitmapFontLabel::addToNode(*this, text, fontFile, position, width, alignment,
                                               z);
}

}  // namespace boutique
