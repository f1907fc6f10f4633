/*
 * Accepts only the two landscape orientations for autorotation. On each rotation it records the
 * new orientation, posts "orientationChanged" and works out the drawing view's frame in pixels.
 * preferredInterfaceOrientationForPresentation and getOrientation fall back to landscape right,
 * but by different rules.
 */
#include "game/shell/RootViewController.h"

#include <memory>

#include "engine/Director.h"
#include "foundation/NotificationCenter.h"
#include "platform/Platform.h"

namespace boutique {

namespace {
bool isLandscape(int o) {
    return o == RootViewController::kLandscapeRight || o == RootViewController::kLandscapeLeft;
}
}  // namespace

bool RootViewController::shouldAutorotateToInterfaceOrientation(int orientation) const {
    return isLandscape(orientation);
}

int RootViewController::preferredInterfaceOrientationForPresentation() const {
    // A recorded portrait value is ignored here, while getOrientation still returns it; before any
    // rotation (0) the answer is landscape right.
    return isLandscape(oldOrientation_) ? oldOrientation_ : kLandscapeRight;
}

void RootViewController::willRotateToInterfaceOrientationDuration(int orientation,
                                                                  double duration) {
    (void)duration;
    oldOrientation_ = orientation;
    // The orientation is both the notification's object and the "orientation" entry of its user
    // info.
    NotificationCenter::defaultCenter().postNotificationName(
        "orientationChanged", std::make_shared<Value>(orientation),
        Value(Dictionary{{"orientation", orientation}}));

    auto& director = Director::get();
    // The screen in its portrait bounds, as the device reports them.
    Size pixels = director.getWinSizeInPixels();
    float scale = director.getContentScaleFactor();
    // For 2048x1536 pixels at scale 2 the portrait bounds are 768x1024, whichever way the pixel
    // size was reported.
    Size bounds(std::min(pixels.width, pixels.height) / scale,
                std::max(pixels.width, pixels.height) / scale);
    Rect frame;
    // Landscape swaps the sides, e.g. 1024x768. An orientation outside the four constants leaves
    // the frame default-constructed.
    if (orientation == kPortrait || orientation == kPortraitUpsideDown) {
        frame = Rect(0, 0, bounds.width, bounds.height);
    } else if (isLandscape(orientation)) {
        frame = Rect(0, 0, bounds.height, bounds.width);
    }
    // Multiplying back gives pixels, e.g. 1024x768 at scale 2 becomes 2048x1536.
    if (scale != 1.0f) {
        frame.size.width *= scale;
        frame.size.height *= scale;
    }
    glViewFrame_ = frame;
}

void RootViewController::viewDidAppear() {
    auto& analytics = Platform::get().googleAnalytics();
    analytics.set("&cd", "ModariaApp");
    analytics.sendScreenView({});
}

int RootViewController::getOrientation() const {
    // 0 means no rotation has been announced yet.
    return oldOrientation_ != 0 ? oldOrientation_ : kLandscapeRight;
}

}  // namespace boutique
