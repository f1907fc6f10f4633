/*
 * Moves the target in a straight line from its position at start to a fixed end, linearly in
 * progress.
 */
#include "engine/actions/MoveTo.h"

#include "engine/Node.h"

namespace boutique {

MoveTo::MoveTo(float duration, Point position) : ActionInterval(duration), endPosition_(position) {}

std::shared_ptr<Action> MoveTo::clone() const {
    return create(duration_, endPosition_);
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startPosition_ = target->getPosition();
    // Worked case: from (10,0) to (30,0) gives a delta of (20,0), so t = 0.5 puts the target at
    // (20,0).
    delta_ = endPosition_ - startPosition_;
}

void MoveTo::update(float t) {
    if (Node* target = getTarget()) target->setPosition(startPosition_ + delta_ * t);
}

}  // namespace boutique
