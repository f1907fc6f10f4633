// The store view's camera: the layer's own position and scale, moved by one finger, zoomed by
// two (or the mouse wheel) and glided to its target frame by frame.

#include "game/play/GameLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/ScreenProfile.h"
#include "engine/Touch.h"
#include "game/store/Level.h"

namespace boutique {

namespace {
float distanceBetween(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}
}  // namespace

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

Point GameLayer::adjustZoomPositionAnchoredOnFromZoomToZoom(Point position, Point anchor,
                                                            float from, float to) const {
    return Camera::adjustZoomPosition(position, anchor, from, to);
}

void GameLayer::scheduleGlide() {
    scheduleMember("dragUpdate", &GameLayer::dragUpdate, ScreenProfile::idealInterval());
}

void GameLayer::initDragZoomValues(const TouchSet& touches) {
    oneFingerStart_ = Point();
    mayDrag_ = true;
    if (touches.size() == 2) {
        twoFingerStart_ = Point();
        pinchDistance_ =
            distanceBetween(touches[0]->getLocationInView(), touches[1]->getLocationInView());
    }
}

void GameLayer::dragLayer(const Touch& touch) {
    if (!mayDrag_) return;
    const Point p = touch.getLocation();
    if (oneFingerStart_.x == 0) oneFingerStart_.x = p.x;
    if (oneFingerStart_.y == 0) oneFingerStart_.y = p.y;
    const bool targetSet = target_.position.x != 0 || target_.position.y != 0;
    const Point base = targetSet ? target_.position : getPosition();
    const float r = ScreenProfile::getReducingScaleFactor();
    target_.position = adjustPositionInboundsOffset(
        Point(base.x + p.x - oneFingerStart_.x, base.y + p.y - oneFingerStart_.y), 20 * r);
    oneFingerStart_ = p;
}

void GameLayer::doubleDragZoomLayer(const TouchSet& touches) {
    if (touches.size() < 2) return;
    const Point a = touches[0]->getLocationInView();
    const Point b = touches[1]->getLocationInView();
    const float d = distanceBetween(a, b);
    const Point c = Director::get().convertToGL(Point((a.x + b.x) / 2, (a.y + b.y) / 2));
    if (twoFingerStart_.x == 0) twoFingerStart_.x = c.x;
    if (twoFingerStart_.y == 0) twoFingerStart_.y = c.y;
    const Point c0 = twoFingerStart_;
    twoFingerStart_ = c;
    target_ = Camera::pinchStep(target_, pinchDistance_, d, c, c0, minScale(), maxScale(),
                                [this](Point p) { return adjustPositionInboundsOffset(p, 0); });
    pinchDistance_ = d;
}

void GameLayer::zoomAbout(Point screenPoint, bool zoomIn) {
    if (switchingLevel_) return;
    if (!isGliding()) target_ = Camera::Target{getPosition(), getScale()};
    // A turn of the wheel is one pinch step of 5 % about the pointer.
    const float d = 100;
    const float last = zoomIn ? d * 0.9f : d * 1.1f;
    target_ = Camera::pinchStep(target_, last, d, screenPoint, screenPoint, minScale(), maxScale(),
                                [this](Point p) { return adjustPositionInboundsOffset(p, 0); });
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
    const Point p = touch.getLocation();
    const Point o = getPosition();
    const float s = getScale();
    return Point((p.x - o.x) / s, (p.y - o.y) / s);
}

Point GameLayer::gamePointToScreen(Point gamePoint) const {
    const Point o = getPosition();
    const float s = getScale();
    return Point(o.x + gamePoint.x * s, o.y + gamePoint.y * s);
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
    const Point bounded = adjustPositionInboundsOffset(getPosition(), 0);
    if (bounded.x != getPosition().x || bounded.y != getPosition().y) {
        target_.position = bounded;
        scheduleGlide();
    } else if (isGliding()) {
        // A drag may have left the glide heading for the overshoot: it ends inside.
        target_.position = adjustPositionInboundsOffset(target_.position, 0);
    }
    objectTouched_ = false;
}

void GameLayer::ccTouchesCancelledWithEvent(const TouchSet& touches, TouchEvent* event) {
    // A cancelled touch is never a tap.
    tap_ = false;
    ccTouchesEndedWithEvent(touches, event);
}

}  // namespace boutique
