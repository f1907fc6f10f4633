/*
 * Moves the store view by setting its own position and scale, while Camera does the arithmetic for
 * bounds, default views, pinch steps and glide steps. Touches and the wheel change target_, and
 * the view's repeating "dragUpdate" timer calls dragUpdate, which steps the view toward that
 * target each frame. With no level on screen, Camera gets a default Floor.
 */
#include "game/play/StoreCamera.h"

#include <memory>

#include "engine/ScreenProfile.h"
#include "game/play/GameLayer.h"
#include "game/store/Level.h"

namespace boutique {

Camera::Floor StoreCamera::cameraFloor() const {
    const auto& level = view_.gameLevel();
    return level ? Camera::floor(*level) : Camera::Floor{};
}

float StoreCamera::maxScale() const {
    return Camera::maxScale(Camera::screen());
}

float StoreCamera::minScale() const {
    return Camera::minScale(Camera::screen(), cameraFloor());
}

float StoreCamera::openingZoom() const {
    return Camera::defaultView(Camera::screen(), cameraFloor()).zoom;
}

AffineTransform StoreCamera::openingTransform() const {
    // As the view's node makes its transform, at the opening's position and zoom.
    const Camera::Target opening = Camera::defaultView(Camera::screen(), cameraFloor());
    const Point anchor = view_.getAnchorPointInPoints();
    AffineTransform t;
    // A node whose anchor is not relative starts with an anchor offset; the final translation by
    // minus the anchor makes the scale act about the anchor.
    if (!view_.getIsRelativeAnchorPoint()) t = t.translated(anchor.x, anchor.y);
    t = t.translated(opening.position.x, opening.position.y);
    t = t.scaled(opening.zoom, opening.zoom);
    return t.translated(-anchor.x, -anchor.y);
}

void StoreCamera::setupCamera() {
    view_.setPosition(0, 0);
}

void StoreCamera::setInitialPosition() {
    // A glide still running would pull the view away from the default view set below.
    view_.unschedule("dragUpdate");
    switchingLevel_ = false;
    target_ = Camera::defaultView(Camera::screen(), cameraFloor());
    view_.setScale(target_.zoom);
    view_.setPosition(target_.position);
}

Point StoreCamera::adjustPositionInboundsOffset(Point position, float offset) const {
    return Camera::bounded(position, offset, view_.getScale(), Camera::screen(), cameraFloor());
}

Camera::Bound StoreCamera::bound(float slack) const {
    return [this, slack](Point p) { return adjustPositionInboundsOffset(p, slack); };
}

bool StoreCamera::isGliding() const {
    return view_.isScheduled("dragUpdate");
}

void StoreCamera::scheduleGlide() {
    // The view's own timer: it holds the view weakly and stops with it.
    std::weak_ptr<Node> weak = view_.weak_from_this();
    view_.schedule(
        "dragUpdate",
        [weak](float dt) {
            // The static_cast relies on view_ being a GameLayer; the weak lock skips the call once
            // the view is gone.
            if (auto node = weak.lock()) static_cast<GameLayer&>(*node).camera().dragUpdate(dt);
        },
        ScreenProfile::idealInterval());
}

void StoreCamera::initDragZoomValues(const TouchSet& touches) {
    gesture_.begin(touches);
}

void StoreCamera::dragLayer(const Touch& touch) {
    // A drag may overshoot the bounds by kDragSlack at this screen's scale, while a pinch and a
    // settle allow none.
    const float slack = Camera::kDragSlack * ScreenProfile::getReducingScaleFactor();
    gesture_.drag(touch.getLocation(), view_.getPosition(), target_, bound(slack));
}

void StoreCamera::doubleDragZoomLayer(const TouchSet& touches) {
    gesture_.pinch(touches, target_, minScale(), maxScale(), bound(0));
}

void StoreCamera::zoomAbout(Point screenPoint, bool zoomIn) {
    if (switchingLevel_) return;
    // With no glide running, the old target is stale, so it restarts from the view. During a
    // glide, each wheel step builds on the pending target.
    if (!isGliding()) target_ = Camera::Target{view_.getPosition(), view_.getScale()};
    // A turn of the wheel is one pinch step of 5 % about the pointer.
    const float d = 100;
    // Zooming in passes 90 against 100 and zooming out passes 110 against 100.
    const float last = zoomIn ? d * 0.9f : d * 1.1f;
    target_ = Camera::pinchStep(target_, last, d, screenPoint, screenPoint, minScale(), maxScale(),
                                bound(0));
    // No finger holds the glide on, yet it has to reach the zoom: it runs until it arrives.
    wheelZoom_ = true;
    scheduleGlide();
}

void StoreCamera::dragUpdate(float) {
    const Camera::Glide glide = Camera::glideStep(view_.getPosition(), view_.getScale(), target_);
    // The timer stays on while a finger is down, so the next drag is followed without scheduling
    // it again.
    if (glide.arrived) {
        switchingLevel_ = false;
        wheelZoom_ = false;
        if (!touching_) view_.unschedule("dragUpdate");
        return;
    }
    view_.setPosition(glide.position);
    view_.setScale(glide.scale);
    // If neither position nor zoom snapped this frame and neither a finger nor a wheel zoom holds
    // the glide on, it stops short of arrival.
    if (!glide.positionSnapped && !glide.zoomSnapped && !touching_ && !wheelZoom_) {
        view_.unschedule("dragUpdate");
        switchingLevel_ = false;
    }
}

Point StoreCamera::touchToGamePoint(const Touch& touch) const {
    return Camera::toFloor(touch.getLocation(), view_.getPosition(), view_.getScale());
}

Point StoreCamera::gamePointToScreen(Point gamePoint) const {
    return Camera::toScreen(gamePoint, view_.getPosition(), view_.getScale());
}

void StoreCamera::fingersDown() {
    touching_ = true;
    wheelZoom_ = false;
    // The target is reset to where the view stands, so no earlier glide pulls the view out from
    // under the fingers.
    target_ = Camera::Target{view_.getPosition(), view_.getScale()};
    scheduleGlide();
}

void StoreCamera::fingersUp() {
    touching_ = false;
}

void StoreCamera::settle() {
    if (Camera::settle(view_.getPosition(), isGliding(), target_, bound(0))) scheduleGlide();
}

void StoreCamera::glideToFloorChange(int floorsDown) {
    // A gesture begun on the old floor must not carry on over the new one.
    gesture_.oneFingerStart = Point();
    gesture_.twoFingerStart = Point();
    gesture_.mayDrag = true;
    const float s = view_.getScale();
    const float r = ScreenProfile::getReducingScaleFactor();
    Point p = view_.getPosition();
    // The shift is in screen points. For example, at scale 2, factor 0.5 and floorsDown 1, y grows
    // by exactly kFloorHeight.
    p.y += s * r * float(floorsDown) * GameLayer::kFloorHeight;
    target_.position = adjustPositionInboundsOffset(p, 0);
    target_.zoom = s;
    scheduleGlide();
}

}  // namespace boutique
