/*
 * Shows a layer through a fixed window and scrolls it along one axis. A drag longer than a dead
 * zone moves the layer, clamped within limits that include a bounce margin. When the finger lifts,
 * the last step becomes a speed that a per-frame glide spends. When the speed runs out or the
 * layer reaches a limit, a MoveTo brings it back inside its range. A touch that never passed the
 * dead zone activates the menu item under the finger. The wheel moves in fixed steps with no
 * margin, and drawing clips to the window. The touch handlers share tracked_, isScrolling_,
 * isMoved_ and selectedItem_.
 */
#include "game/kit/ui/ScrollLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/Actions.h"
#include "engine/DrawContext.h"
#include "engine/MenuItem.h"
#include "foundation/RunLoop.h"

namespace boutique {

namespace {

// isGliding and the glide's start and stop all find the schedule by this key.
constexpr const char* kGlideKey = "moveBecauseAcceleration";

MenuItem* asMenuItem(const std::shared_ptr<Node>& node) {
    return dynamic_cast<MenuItem*>(node.get());
}

}  // namespace

ScrollLayer::ScrollLayer(Point position, Size size) : viewOrigin_(position), viewSize_(size) {
    setIsTouchEnabled(true);
    setIsWheelEnabled(true);
    setAnchorPoint(Point(0, 0));
    setPosition(position);
}

void ScrollLayer::setIsBounceEnabled(bool enabled) {
    isBounceEnabled_ = enabled;
    // Each component of the margin is set to kDefaultBounce, or both to 0, so the margin is the
    // same at both ends.
    bounceOffset_ = enabled ? Point(kDefaultBounce, kDefaultBounce) : Point();
}

bool ScrollLayer::isGliding() const {
    return isScheduled(kGlideKey);
}

// --- Range ----------------------------------------------------------------------------------

float ScrollLayer::range() const {
    // Horizontally, the range is the content width beyond the window: layerBottom_.x 800 with a
    // window 480 wide gives 320. It is negative when the content is narrower than the window.
    return isVerticalScrolling_ ? std::fabs(layerBottom_.y) : layerBottom_.x - viewSize_.width;
}

float ScrollLayer::lowerLimit() const {
    // Horizontally, with origin x 0, range 320 and margin b, the position may run from -320-b to
    // b. Vertically it may run from origin y - b to origin y + range + b.
    return isVerticalScrolling_ ? viewOrigin_.y - bounceOffset_.x
                                : viewOrigin_.x - range() - bounceOffset_.y;
}

float ScrollLayer::upperLimit() const {
    return isVerticalScrolling_ ? viewOrigin_.y + range() + bounceOffset_.y
                                : viewOrigin_.x + bounceOffset_.x;
}

void ScrollLayer::setAxisPosition(float value) {
    Point p = getPosition();
    if (isVerticalScrolling_) {
        p.y = value;
    } else {
        p.x = value;
    }
    setPosition(p);
}

void ScrollLayer::correctPosition() {
    // The two clamps are applied in different orders for the two axes. This only matters when the
    // limits cross, for example with a negative range: vertically the result ends at the upper
    // limit, horizontally at the lower one.
    float value = axisOf(getPosition());
    if (isVerticalScrolling_) {
        if (value < lowerLimit()) value = lowerLimit();
        if (value > upperLimit()) value = upperLimit();
    } else {
        if (value > upperLimit()) value = upperLimit();
        if (value < lowerLimit()) value = lowerLimit();
    }
    setAxisPosition(value);
}

void ScrollLayer::bounce() {
    // Stops the glide and moves the layer back to its exact range, with no margin. When the layer
    // is already within its range, nothing runs.
    unscheduleGlide();
    Point p = getPosition();
    std::shared_ptr<FiniteTimeAction> move;
    if (isVerticalScrolling_) {
        if (p.y < viewOrigin_.y) {
            move = MoveTo::create(kBounceDuration, viewOrigin_);
        } else if (p.y > viewOrigin_.y + range()) {
            // With no vertical extent, the layer goes back to the whole view origin, including its
            // x.
            Point target = layerBottom_.y == 0 ? viewOrigin_ : Point(p.x, viewOrigin_.y + range());
            move = MoveTo::create(kBounceDuration, target);
        }
    } else {
        if (p.x > viewOrigin_.x) {
            move = MoveTo::create(kBounceDuration, Point(viewOrigin_.x, p.y));
        } else if (p.x < viewOrigin_.x - range()) {
            // When the content is no wider than the window, the layer goes back to the origin
            // instead of origin - range.
            Point target = layerBottom_.x > viewSize_.width ? Point(viewOrigin_.x - range(), p.y)
                                                            : viewOrigin_;
            move = MoveTo::create(kBounceDuration, target);
        }
    }
    if (!move) return;
    // Replacing a running bounce by its tag keeps two return moves from acting at once.
    stopActionByTag(kBounceActionTag);
    move->setTag(kBounceActionTag);
    runAction(move);
}

// --- Glide ----------------------------------------------------------------------------------

void ScrollLayer::scheduleGlide() {
    schedule(
        kGlideKey, [this](float) { moveBecauseAcceleration(); }, 0);
}

void ScrollLayer::unscheduleGlide() {
    unschedule(kGlideKey);
}

void ScrollLayer::moveBecauseAcceleration() {
    // Each tick takes 1 off the speed, drops it to 0 once it falls below 1, and moves half of it.
    // A release step of 5 gives moves of 2, 1.5, 1 and 0.5, 5 px in all; the fifth tick finds s
    // below 1 and bounces, which also ends the glide.
    float s = speedFactor_ - 1;
    speedFactor_ = s < 1 ? 0 : s;
    float value = axisOf(getPosition()) + speedFactor_ * direction_ * 0.5f;
    setAxisPosition(value);
    if (value <= lowerLimit() || value >= upperLimit()) {
        correctPosition();
        bounce();
    } else if (s < 1) {
        bounce();
    }
}

// --- Visibility -----------------------------------------------------------------------------

void ScrollLayer::disappear() {
    // Only the children are hidden; the layer's own visibility is left as it is.
    for (const auto& child : getChildren()) child->setVisible(false);
}

void ScrollLayer::appear() {
    for (const auto& child : getChildren()) child->setVisible(true);
}

void ScrollLayer::appearWithDelay(float seconds) {
    // The delayed call goes through weakCall rather than keeping the layer alive for the whole
    // delay.
    RunLoop::main().callAfter(seconds, weakCall(&ScrollLayer::appear));
}

// --- Touches --------------------------------------------------------------------------------

bool ScrollLayer::windowContains(Point worldPoint) const {
    // The window is tested in the parent's space, where viewOrigin lies. With no parent, the world
    // point is used as it is. The anchor, (0, 0) from the constructor, shifts the rectangle.
    Point local = getParent() ? getParent()->convertToNodeSpace(worldPoint) : worldPoint;
    Point anchor = getAnchorPoint();
    Rect window(viewOrigin_.x - anchor.x * viewSize_.width,
                viewOrigin_.y - anchor.y * viewSize_.height, viewSize_.width, viewSize_.height);
    return window.containsPoint(local);
}

std::shared_ptr<Node> ScrollLayer::itemUnder(Point worldPoint) {
    return Node::itemForTouchPoint(worldPoint);
}

bool ScrollLayer::ccTouchBeganWithEvent(Touch* touch, TouchEvent*) {
    // A touch outside the window is refused, so layers below can take it.
    if (!windowContains(touch->getLocation())) return false;
    // A second finger is taken, so nothing below sees it, and then ignored: it would reset
    // the first one's drag and turn it into a tap.
    if (tracked_) return true;
    tracked_ = touch;
    touchStart_ = touch->getLocation();
    // The item is held weakly and highlighted at once. A node that is not a menu item is stored
    // but never highlighted.
    std::shared_ptr<Node> item = itemUnder(touchStart_);
    selectedItem_ = item;
    if (MenuItem* menuItem = asMenuItem(item)) menuItem->selected();
    // Both drag samples start at the touch point, so a lift with no drag gives a step of 0 and so
    // no glide speed.
    touchStartPosition_ = touchEndPosition_ = touchStart_;
    waitPixels_ = 0;
    // A return movement already under way plays to its end.
    unscheduleGlide();
    return true;
}

void ScrollLayer::ccTouchMovedWithEvent(Touch* touch, TouchEvent*) {
    if (touch != tracked_) return;
    if (!isScrollingEnabled_) return;
    touchStop_ = touch->getLocation();

    std::shared_ptr<Node> selected = selectedItem_.lock();
    if (MenuItem* current = asMenuItem(selected)) {
        std::shared_ptr<Node> under = itemUnder(touchStop_);
        // Only menu items count as targets. Any other node under the finger clears the highlight,
        // and once cleared it does not come back during this touch, because this branch needs a
        // current item.
        if (!asMenuItem(under)) under.reset();
        if (under != selected) {
            current->unselected();
            selectedItem_ = under;
            if (MenuItem* next = asMenuItem(under)) next->selected();
        }
    }

    if (!isScrolling_) {
        // Measured from where the touch began, not from the previous event.
        waitPixels_ += std::fabs(axisOf(touchStop_) - axisOf(touchStart_));
        if (waitPixels_ > kDeadZone) {
            isScrolling_ = true;
            isMoved_ = true;
            waitPixels_ = 0;
        }
        return;
    }
    // On the first move after the dead zone, both samples still hold the start point, so the whole
    // distance covered inside the dead zone is applied at once. After that, each move shifts the
    // layer by the step since the previous event and then clamps it within the margin.
    touchStartPosition_ = touchEndPosition_;
    touchEndPosition_ = touchStop_;
    float delta = axisOf(touchEndPosition_) - axisOf(touchStartPosition_);
    setAxisPosition(axisOf(getPosition()) + delta);
    correctPosition();
}

void ScrollLayer::ccTouchEndedWithEvent(Touch* touch, TouchEvent*) {
    if (touch != tracked_) return;
    // An item's call-back may drop the last owner of this layer.
    auto keep = shared_from_this();
    tracked_ = nullptr;
    isScrolling_ = false;
    // The glide speed is the last step only: samples at 100 and then 88 give speed 12 in direction
    // -1. A tap gives speed 0, so its glide bounces on the first tick.
    float step = axisOf(touchEndPosition_) - axisOf(touchStartPosition_);
    speedFactor_ = std::fabs(step);
    direction_ = step < 0 ? -1.0f : 1.0f;
    if (isScrollingEnabled_) scheduleGlide();

    std::shared_ptr<Node> selected = selectedItem_.lock();
    // isMoved_ is set only after the dead zone, so a small wiggle still counts as a tap.
    if (!isMoved_) {
        std::shared_ptr<Node> under = itemUnder(touch->getLocation());
        // The item the touch began on may not be the one it ends on.
        if (MenuItem* current = asMenuItem(selected); current && selected != under) {
            current->unselected();
        }
        if (MenuItem* item = asMenuItem(under)) {
            item->unselected();
            item->activate();
        }
    } else if (MenuItem* current = asMenuItem(selected)) {
        current->unselected();
    }
    isMoved_ = false;
}

void ScrollLayer::ccTouchCancelledWithEvent(Touch* touch, TouchEvent*) {
    if (touch != tracked_) return;
    tracked_ = nullptr;
    // A cancelled touch drops the highlight without activating anything, and no glide or bounce is
    // scheduled.
    if (MenuItem* current = asMenuItem(selectedItem_.lock())) current->unselected();
    isScrolling_ = false;
    isMoved_ = false;
}

void ScrollLayer::onExit() {
    // Off the stage no end of the finger will come.
    tracked_ = nullptr;
    MenuLayer::onExit();
}

bool ScrollLayer::wheelScrolledAt(Point location, float notches) {
    if (!isScrollingEnabled_ || !isVisible() || !windowContains(location)) return false;
    unscheduleGlide();
    stopActionByTag(kBounceActionTag);
    // Rolling the wheel away shows what lies above (vertical) or to the left (horizontal).
    float step = notches * kWheelStep;
    // With a wheel step of s, two notches lower a vertical layer by 2s. The position is clamped
    // without the bounce margin, and with the range floored at 0, so content narrower than the
    // window stays at the origin.
    float value = axisOf(getPosition()) + (isVerticalScrolling_ ? -step : step);
    float lowest = isVerticalScrolling_ ? viewOrigin_.y : viewOrigin_.x - std::max(0.0f, range());
    float highest = isVerticalScrolling_ ? viewOrigin_.y + std::max(0.0f, range()) : viewOrigin_.x;
    setAxisPosition(std::clamp(value, lowest, highest));
    return true;
}

// --- Drawing --------------------------------------------------------------------------------

void ScrollLayer::beforeDraw(DrawContext& context) {
    // The flag records whether this frame pushed a clip, so afterDraw pops only then, even if
    // isClipEnabled_ changes between the two calls.
    clipPushed_ = isClipEnabled_;
    if (!clipPushed_) return;
    // The window lies in the parent's space, wherever the parent's anchor puts it.
    Rect window(viewOrigin_, viewSize_);
    // The parent's transform takes the window from the parent's space to the world space of the
    // clip.
    context.pushClip(getParent() ? getParent()->nodeToWorldTransform().apply(window) : window);
}

void ScrollLayer::afterDraw(DrawContext& context) {
    if (clipPushed_) context.popClip();
    clipPushed_ = false;
}

}  // namespace boutique
