#pragma once
// The holder of the drawing view: the game is landscape only.

#include "foundation/Geometry.h"

namespace boutique {

class RootViewController {
public:
    // The platform's interface orientations.
    static constexpr int kPortrait = 1;
    static constexpr int kPortraitUpsideDown = 2;
    static constexpr int kLandscapeRight = 3;
    static constexpr int kLandscapeLeft = 4;
    static constexpr int kMaskLandscapeRight = 1 << kLandscapeRight;

    bool shouldAutorotateToInterfaceOrientation(int orientation) const;
    int supportedInterfaceOrientations() const { return kMaskLandscapeRight; }
    bool shouldAutorotate() const { return true; }
    int preferredInterfaceOrientationForPresentation() const;
    // Posts "orientationChanged" and sizes the drawing view for the new orientation.
    void willRotateToInterfaceOrientationDuration(int orientation, double duration);
    // The screen view of the analytics service.
    void viewDidAppear();
    // The last announced orientation; before any, the window's (landscape right).
    int getOrientation() const;

    int oldOrientation() const { return oldOrientation_; }
    // The frame the drawing view was given at the last rotation, in pixels.
    Rect glViewFrame() const { return glViewFrame_; }

private:
    int oldOrientation_ = 0;
    Rect glViewFrame_;
};

}  // namespace boutique
