/*
 * Pure arithmetic for the store view's pan and zoom. The screen factors and floor measures are
 * read once into Screen and Floor. Every other function works from those values and a position and
 * zoom, and returns new values instead of keeping them. Bounds reach pinchStep, settle and Gesture
 * as a Bound callback, so the caller picks the scale and slack. Gesture alone holds state: the
 * last finger location, pinch centre and distance, so each move applies only the change since the
 * one before, and begin must run on touch-down to reset them.
 */
#include "game/play/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/ScreenProfile.h"
#include "game/store/Level.h"

namespace boutique {

namespace {
float distanceBetween(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}
}  // namespace

Camera::Screen Camera::screen() {
    return Screen{ScreenProfile::getHorizontalScaleFactor(),
                  ScreenProfile::getVerticalScaleFactor(), ScreenProfile::getReducingScaleFactor(),
                  ScreenProfile::getRetinaScaleFactor(), ScreenProfile::getFontScaleFactor()};
}

Camera::Floor Camera::floor(const Level& level) {
    return Floor{level.geometry().getRealSize(), level.getFloorOffset(), level.mapSize(),
                 level.tileSize()};
}

// With every factor 1 and a floor of 600 x 400, the margin is 180. The result is max(480/780,
// 320/580, 0.6) = max(0.615, 0.552, 0.6) = 0.615.
float Camera::minScale(const Screen& s, const Floor& f) {
    const float m = margin(s);
    return std::max({s.H * 480 / (m + f.realSize.width), s.V * 320 / (m + f.realSize.height),
                     0.6f * s.t * s.f});
}

Point Camera::initialPosition(const Screen& s, const Floor& f, float scale) {
    return Point(280 * s.H - 0.5f * f.mapSize.height * f.tileSize.width * scale,
                 350 * s.V - f.realSize.height * scale);
}

Camera::Target Camera::defaultView(const Screen& s, const Floor& f) {
    // An isometric diamond spans (width + height) half-tiles across and down. For example, a 10 x
    // 8 map of 64 x 32 tiles gives 576 x 288 points.
    const float across = f.mapSize.width + f.mapSize.height;
    const float floorWidth = f.tileSize.width / 2 * across;
    const float floorHeight = f.tileSize.height / 2 * across;
    // The clear part of the screen, in the design's 480 x 320 points.
    const float left = 6 * s.H, right = 474 * s.H, bottom = 6 * s.V, top = 220 * s.V;
    float zoom = defaultScale(s);
    // An empty map has zero size; the fit is skipped and the default zoom stands.
    if (floorWidth > 0 && floorHeight > 0) {
        zoom = std::min({zoom, (right - left) / floorWidth, (top - bottom) / floorHeight});
    }
    // Applied after the fit, so the lower limit wins over a floor too large for the clear area.
    zoom = std::max(zoom, minScale(s, f));
    // Centres the diamond in the clear rectangle, with y lowered by the floor's drawing offset at
    // this zoom.
    const Point position((left + right - zoom * floorWidth) / 2,
                         bottom + (top - bottom - zoom * floorHeight) / 2 - zoom * f.floorOffset);
    return Target{bounded(position, 0, zoom, s, f), zoom};
}

Point Camera::bounded(Point p, float slack, float scale, const Screen& s, const Floor& f) {
    const float m = margin(s);
    // Each axis is first capped at its upper limit and then raised to its lower one. When the
    // floor plus margin is narrower than the screen, the result is the lower limit.
    p.x = std::min(p.x, m * scale + slack);
    p.x = std::max(p.x, s.H * 480 - (f.realSize.width + m) * scale - slack);
    // The floor offset shifts both vertical limits, so the margin is measured from the drawn
    // floor.
    p.y = std::min(p.y, (m - f.floorOffset) * scale + slack);
    p.y = std::max(p.y, s.V * 320 - (f.realSize.height + m + f.floorOffset) * scale - slack);
    return p;
}

Point Camera::adjustZoomPosition(Point position, Point anchor, float from, float to) {
    // Take anchor x 100, position x 40, zoom 1 to 2: the new x is 100 - 2 * 60 = -20. Floor point
    // 60 then still lands at -20 + 60 * 2 = 100.
    const float k = to / from;
    return Point(anchor.x - k * (anchor.x - position.x), anchor.y - k * (anchor.y - position.y));
}

Camera::Target Camera::pinchStep(const Target& target, float lastDistance, float distance,
                                 Point centre, Point lastCentre, float minScale, float maxScale,
                                 const Bound& bound) {
    Target next = target;
    const float z = target.zoom;
    // The 1 % band keeps a steady pinch from zooming. A zooming step does not pan by the centre's
    // move.
    if (lastDistance > distance * 1.01f) {
        if (z > minScale) {
            next.zoom = std::max(z * 0.95f, minScale);
            next.position = bound(adjustZoomPosition(target.position, centre, z, next.zoom));
        }
    } else if (lastDistance < distance * 0.99f) {
        if (z < maxScale) {
            next.zoom = std::min(z * 1.05f, maxScale);
            next.position = bound(adjustZoomPosition(target.position, centre, z, next.zoom));
        }
    } else {
        next.position = bound(Point(target.position.x + centre.x - lastCentre.x,
                                    target.position.y + centre.y - lastCentre.y));
    }
    return next;
}

Camera::Glide Camera::glideStep(Point position, float scale, const Target& target) {
    Glide g;
    g.position = position;
    g.scale = scale;
    float dx = target.position.x - position.x;
    float dy = target.position.y - position.y;
    const float dist = std::sqrt(dx * dx + dy * dy);
    const float dz = target.zoom - scale;
    // This return leaves both snapped flags false.
    if (dist == 0 && dz == 0) {
        g.arrived = true;
        return g;
    }
    // Snapping here makes the move below skip, since the position now equals the target.
    if (dist < 4) {
        g.position = target.position;
        g.positionSnapped = true;
    }
    if (std::fabs(dz) < 0.01f) {
        g.scale = target.zoom;
        g.zoomSnapped = true;
    }
    if (g.position.x != target.position.x || g.position.y != target.position.y) {
        // Here dist is at least 4, so the division is defined and a 4-point step cannot pass the
        // target. A distance of 12 has a quarter of 3, so it steps 4; a distance of 40 steps 10.
        float sx = dx / 4, sy = dy / 4;
        const float len = std::sqrt(sx * sx + sy * sy);
        if (len < 4) {
            sx = dx / dist * 4;
            sy = dy / dist * 4;
        }
        g.position = Point(position.x + sx, position.y + sy);
    }
    // Unless snapped above, the zoom eases by a quarter of the remaining gap each step.
    if (g.scale != target.zoom) g.scale = scale + dz / 4;
    return g;
}

bool Camera::settle(Point position, bool gliding, Target& target, const Bound& bound) {
    const Point inside = bound(position);
    // A view left outside the bounds gets the bounded position as its new target, replacing the
    // old one, and the caller glides back.
    if (inside.x != position.x || inside.y != position.y) {
        target.position = inside;
        return true;
    }
    if (gliding) target.position = bound(target.position);
    return false;
}

// The inverse of toScreen; a scale of 0 would divide by zero.
Point Camera::toFloor(Point screenPoint, Point position, float scale) {
    return Point((screenPoint.x - position.x) / scale, (screenPoint.y - position.y) / scale);
}

Point Camera::toScreen(Point floorPoint, Point position, float scale) {
    return Point(position.x + floorPoint.x * scale, position.y + floorPoint.y * scale);
}

void Camera::Gesture::begin(const TouchSet& touches) {
    // Zeroed start points mean unknown, so the first drag or pinch move only records its location
    // and moves by nothing.
    oneFingerStart = Point();
    mayDrag = true;
    // Only exactly two touches reset the pinch; the distance is in view points, as pinch()
    // measures it.
    if (touches.size() == 2) {
        twoFingerStart = Point();
        pinchDistance =
            distanceBetween(touches[0]->getLocationInView(), touches[1]->getLocationInView());
    }
}

void Camera::Gesture::drag(Point location, Point position, Target& target, const Bound& bound) {
    if (!mayDrag) return;
    const Point p = location;
    if (oneFingerStart.x == 0) oneFingerStart.x = p.x;
    if (oneFingerStart.y == 0) oneFingerStart.y = p.y;
    // A target at (0, 0) counts as unset, so the drag starts from the view's current position.
    const bool targetSet = target.position.x != 0 || target.position.y != 0;
    const Point base = targetSet ? target.position : position;
    target.position =
        bound(Point(base.x + p.x - oneFingerStart.x, base.y + p.y - oneFingerStart.y));
    oneFingerStart = p;
}

void Camera::Gesture::pinch(const TouchSet& touches, Target& target, float minScale, float maxScale,
                            const Bound& bound) {
    if (touches.size() < 2) return;
    const Point a = touches[0]->getLocationInView();
    const Point b = touches[1]->getLocationInView();
    const float d = distanceBetween(a, b);
    // The centre is converted to GL points for panning. The distance stays in view points and is
    // only compared with the previous view-point distance.
    const Point c = Director::get().convertToGL(Point((a.x + b.x) / 2, (a.y + b.y) / 2));
    if (twoFingerStart.x == 0) twoFingerStart.x = c.x;
    if (twoFingerStart.y == 0) twoFingerStart.y = c.y;
    const Point c0 = twoFingerStart;
    // The old centre serves this step; the new one is stored for the next.
    twoFingerStart = c;
    target = pinchStep(target, pinchDistance, d, c, c0, minScale, maxScale, bound);
    pinchDistance = d;
}

}  // namespace boutique
