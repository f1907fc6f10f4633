#pragma once
// A handler asked about each touch on its own: it claims a touch by answering true when the
// touch begins and then gets that touch's moves and end.

#include "engine/Touch.h"
#include "engine/TouchEvent.h"

namespace boutique {

class TargetedTouchDelegate {
public:
    virtual ~TargetedTouchDelegate() = default;
    virtual bool ccTouchBeganWithEvent(Touch* touch, TouchEvent* event) = 0;
    virtual void ccTouchMovedWithEvent(Touch*, TouchEvent*) {}
    virtual void ccTouchEndedWithEvent(Touch*, TouchEvent*) {}
    virtual void ccTouchCancelledWithEvent(Touch*, TouchEvent*) {}
};

}  // namespace boutique
