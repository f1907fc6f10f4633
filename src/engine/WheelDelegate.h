#pragma once
// A handler of the mouse wheel (and of a trackpad's two-finger scroll). A notch of the wheel
// is not a touch: it reaches only these handlers, never the touch handlers, so it cannot tap,
// select or page anything under the pointer.

#include "foundation/Geometry.h"

namespace boutique {

class WheelDelegate {
public:
    virtual ~WheelDelegate() = default;
    // `location` is the pointer in the scene's points (origin bottom left). `notches` is how
    // far the wheel turned, fractions from a trackpad included: positive when it rolls away
    // from the player (zoom in; a list shows what lies above or to the left), negative
    // towards. Answer true to take the notch: no handler after this one sees it.
    virtual bool wheelScrolledAt(Point location, float notches) = 0;
};

}  // namespace boutique
