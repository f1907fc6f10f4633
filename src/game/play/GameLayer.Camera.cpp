// The store view's camera: the layer's own position and scale, moved by one finger, zoomed by
// two (or the mouse wheel) and glided to its target frame by frame.

#include "game/play/GameLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/ScreenProfile.h"
#include "engine/Touch.h"
#include "game/store/Level.h"

namespace boutique {

Camera::Floor GameLayer::cameraFloor() const {
    return gameLevel_ ? Camera::floor(*gameLevel_) : Camera::Floor{};
}

float GameLayer::maxScale() const {
    return Camera::maxScale(Camera::screen());
}

float GameLayer::minScale() const {
    return Camera::minScale(Camera::screen(), cameraFloor());
}

void GameLayer::setupCamera(Size size) {
    (void)size;
    setPosition(0, 0);
}

void GameLayer::setInitialPosition() {
    unschedule("dragUpdate");
    switchingLevel_ = false;
    target_ = Camera::defaultView(Camera::screen(), cameraFloor());
    setScale(target_.zoom);
    setPosition(target_.position);
}

Point GameLayer::adjustPositionInboundsOffset(Point position, float offset) const {
    return Camera::bounded(position, offset, getScale(), Camera::screen(), cameraFloor());
}

Camera::Bound GameLayer::bound(float slack) const {
    return [this, slack](Point p) { return adjustPositionInboundsOffset(p, slack); };
}

Point GameLayer::adjustZoomPositionAnchoredOnFromZoomToZoom(Point position, Point anchor,
                                                            float from, float to) const {
    return Camera::adjustZoomPosition(position, anchor, from, to);
}

void GameLayer::scheduleGlide() {
    scheduleMember("dragUpdate", &GameLayer::dragUpdate, ScreenProfile::idealInterval());
}

void GameLayer::initDragZoomValues(const TouchSet& touches) {
    gesture_.begin(touches);
}

void GameLayer::dragLayer(const Touch& touch) {
    const float slack = Camera::kDragSlack * ScreenProfile::getReducingScaleFactor();
    gesture_.drag(touch.getLocation(), getPosition(), target_, bound(slack));
}

void GameLayer::doubleDragZoomLayer(const TouchSet& touches) {
    gesture_.pinch(touches, target_, minScale(), maxScale(), bound(0));
}

void GameLayer::zoomAbout(Point screenPoint, bool zoomIn) {
    if (switchingLevel_) return;
    if (!isGliding()) target_ = Camera::Target{getPosition(), getScale()};
    // A turn of the wheel is one pinch step of 5 % about the pointer.
    const float d = 100;
    const float last = zoomIn ? d * 0.9f : d * 1.1f;
    target_ = Camera::pinchStep(target_, last, d, screenPoint, screenPoint, minScale(), maxScale(),
                                bound(0));
    // No finger holds the glide on, yet it has to reach the zoom: it runs until it arrives.
    wheelZoom_ = true;
    scheduleGlide();
}

bool GameLayer::wheelScrolledAt(Point location, float notches) {
    if (notches == 0) return false;
    // 5 % a notch: an event of several notches (a fast turn) takes as many steps; a fraction
    // of a notch (a touchpad's fine scroll) still takes one.
    const int steps = std::max(1, static_cast<int>(std::lround(std::fabs(notches))));
    for (int i = 0; i < steps; ++i) zoomAbout(location, notches > 0);
    return true;
}

void GameLayer::dragUpdate(float) {
    const Camera::Glide glide = Camera::glideStep(getPosition(), getScale(), target_);
    if (glide.arrived) {
        switchingLevel_ = false;
        wheelZoom_ = false;
        if (!touching_) unschedule("dragUpdate");
        return;
    }
    setPosition(glide.position);
    setScale(glide.scale);
    if (!glide.positionSnapped && !glide.zoomSnapped && !touching_ && !wheelZoom_) {
        unschedule("dragUpdate");
        switchingLevel_ = false;
    }
}

Point GameLayer::touchToGamePoint(const Touch& touch) const {
    return Camera::toFloor(touch.getLocation(), getPosition(), getScale());
}

Point GameLayer::gamePointToScreen(Point gamePoint) const {
    return Camera::toScreen(gamePoint, getPosition(), getScale());
}

// --- Touches --------------------------------------------------------------------------------

void GameLayer::ccTouchesBeganWithEvent(const TouchSet& touches, TouchEvent* event) {
    if (switchingLevel_) {
        scheduleGlide();
        return;
    }
    touching_ = true;
    wheelZoom_ = false;
    target_ = Camera::Target{getPosition(), getScale()};
    scheduleGlide();
    const TouchSet& all = event ? event->allTouches() : touches;
    if (all.size() != 1 || touches.empty()) {
        // A second finger starts a pinch and nothing else.
        if (all.size() == 2) initDragZoomValues(all);
        return;
    }
    touchesBeganOnFloor(all, *touches[0]);
}

void GameLayer::ccTouchesMovedWithEvent(const TouchSet& touches, TouchEvent* event) {
    tap_ = false;
    unschedule("delayedSelect");
    if (switchingLevel_ || touches.empty()) return;
    const TouchSet& all = event ? event->allTouches() : touches;
    touchesMovedOnFloor(all, *touches[0]);
}

void GameLayer::ccTouchesEndedWithEvent(const TouchSet& touches, TouchEvent* event) {
    (void)event;
    touching_ = false;
    unschedule("delayedSelect");
    if (switchingLevel_) return;
    if (!touches.empty()) touchesEndedOnFloor(*touches[0]);
    if (Camera::settle(getPosition(), isGliding(), target_, bound(0))) scheduleGlide();
    objectTouched_ = false;
}

void GameLayer::ccTouchesCancelledWithEvent(const TouchSet& touches, TouchEvent* event) {
    // A cancelled touch is never a tap.
    tap_ = false;
    ccTouchesEndedWithEvent(touches, event);
}

}  // namespace boutique
