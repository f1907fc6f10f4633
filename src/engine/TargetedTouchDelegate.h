#pragma once
// A handler asked about each touch on its own: it claims a touch by answering true when the
// touch begins and then gets that touch's moves and end.

#include "engine/Touch.h"
#include "engine/TouchEvent.h"

namespace boutique {

class Node;

class TargetedTouchDelegate {
public:
    virtual ~TargetedTouchDelegate() = default;
    virtual bool ccTouchBeganWithEvent(Touch* touch, TouchEvent* event) = 0;
    virtual void ccTouchMovedWithEvent(Touch*, TouchEvent*) {}
    virtual void ccTouchEndedWithEvent(Touch*, TouchEvent*) {}
    virtual void ccTouchCancelledWithEvent(Touch*, TouchEvent*) {}

    // The node on the stage the handler answers for; none for a handler that is no node.
    virtual const Node* touchNode() const { return nullptr; }
    // Whether the handler claims every touch that begins (a modal layer): nothing drawn under
    // it that registers later at its priority gets ahead of it.
    virtual bool takesEveryTouch() const { return false; }
};

}  // namespace boutique
