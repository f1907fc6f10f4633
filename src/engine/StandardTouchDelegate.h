#pragma once
// A handler given the touches of each event together, those that no swallowing targeted
// handler took.

#include "engine/Touch.h"
#include "engine/TouchEvent.h"

namespace boutique {

class StandardTouchDelegate {
public:
    virtual ~StandardTouchDelegate() = default;
    virtual void ccTouchesBeganWithEvent(const TouchSet&, TouchEvent*) {}
    virtual void ccTouchesMovedWithEvent(const TouchSet&, TouchEvent*) {}
    virtual void ccTouchesEndedWithEvent(const TouchSet&, TouchEvent*) {}
    virtual void ccTouchesCancelledWithEvent(const TouchSet&, TouchEvent*) {}
};

}  // namespace boutique
