#pragma once
// The clipped scrolling panel: its children form a strip the player drags along one axis
// behind a fixed window. The content follows the finger one to one once the touch has left a
// 10-point dead zone, glides on after release (counted in frames, slowing by a point a
// frame), may be pulled past either end by an allowance and then slides back in 0.5 s. A tap
// fires the menu item under the finger. One finger at a time: a second finger, while the
// first is down, is taken and ignored. The mouse wheel over the window scrolls it too, 40 points a
// notch, and never beyond the ends.
//
// Callers pass the window and the content extent already scaled for the screen, add their
// content as children and then set layerBottom.

#include <cstdint>
#include <memory>

#include "game/kit/ui/MenuLayer.h"

namespace boutique {

class ScrollLayer : public MenuLayer {
public:
    static constexpr float kDeadZone = 10.0f;
    static constexpr float kBounceDuration = 0.5f;
    static constexpr float kDefaultBounce = 100.0f;
    static constexpr int kBounceActionTag = 0x5C011;
    static constexpr float kWheelStep = 40.0f;

    ScrollLayer(Point position, Size size);
    static std::shared_ptr<ScrollLayer> menuWithPositionAndSize(Point position, Size size) {
        return std::make_shared<ScrollLayer>(position, size);
    }

    Point getViewOrigin() const { return viewOrigin_; }
    void setViewOrigin(Point origin) { viewOrigin_ = origin; }
    Size getViewSize() const { return viewSize_; }
    void setViewSize(Size size) { viewSize_ = size; }
    // x: the content's width (horizontal); y: its lowest point, 0 or below (vertical).
    Point getLayerBottom() const { return layerBottom_; }
    void setLayerBottom(Point bottom) { layerBottom_ = bottom; }
    bool getIsClipEnabled() const { return isClipEnabled_; }
    void setIsClipEnabled(bool enabled) { isClipEnabled_ = enabled; }
    bool getIsScrollingEnabled() const { return isScrollingEnabled_; }
    void setIsScrollingEnabled(bool enabled) { isScrollingEnabled_ = enabled; }
    bool getIsVerticalScrolling() const { return isVerticalScrolling_; }
    void setIsVerticalScrolling(bool vertical) { isVerticalScrolling_ = vertical; }
    bool getIsBounceEnabled() const { return isBounceEnabled_; }
    // On: an allowance of 100 points at each end; off: none.
    void setIsBounceEnabled(bool enabled);
    // x beyond the start end, y beyond the far end.
    Point getBounceOffset() const { return bounceOffset_; }
    void setBounceOffset(Point offset) { bounceOffset_ = offset; }

    bool isScrolling() const { return isScrolling_; }
    bool isMoved() const { return isMoved_; }
    float getSpeedFactor() const { return speedFactor_; }
    bool isGliding() const;

    // Every direct child hidden / shown; shown after a delay on the main run loop.
    void disappear();
    void appear();
    void appearWithDelay(float seconds);

    // One glide step (per frame while gliding), the clamp to the allowances, the return.
    void moveBecauseAcceleration();
    void correctPosition();
    void bounce();

    // Claims the touches that begin in its window only.
    bool ccTouchBeganWithEvent(Touch* touch, TouchEvent* event) override;
    bool takesEveryTouch() const override { return false; }
    void ccTouchMovedWithEvent(Touch* touch, TouchEvent* event) override;
    void ccTouchEndedWithEvent(Touch* touch, TouchEvent* event) override;
    void ccTouchCancelledWithEvent(Touch* touch, TouchEvent* event) override;
    bool wheelScrolledAt(Point location, float notches) override;
    void onExit() override;

    void beforeDraw(DrawContext& context) override;
    void afterDraw(DrawContext& context) override;

private:
    float axisOf(Point p) const { return isVerticalScrolling_ ? p.y : p.x; }
    float range() const;
    float lowerLimit() const;
    float upperLimit() const;
    void setAxisPosition(float value);
    void scheduleGlide();
    void unscheduleGlide();
    bool windowContains(Point worldPoint) const;
    std::shared_ptr<Node> itemUnder(Point worldPoint);

    Point viewOrigin_;
    Size viewSize_;
    Point layerBottom_;
    Point touchStart_;
    Point touchStop_;
    Point touchStartPosition_;
    Point touchEndPosition_;
    float speedFactor_ = 0;
    float direction_ = 1;
    bool isClipEnabled_ = true;
    bool isScrollingEnabled_ = true;
    bool isVerticalScrolling_ = true;
    bool isScrolling_ = false;
    bool isMoved_ = false;
    float waitPixels_ = 0;
    Point bounceOffset_{kDefaultBounce, kDefaultBounce};
    std::weak_ptr<Node> selectedItem_;
    // The finger being followed, if one is down.
    const Touch* tracked_ = nullptr;
    bool isBounceEnabled_ = true;
    bool clipPushed_ = false;
};

}  // namespace boutique
