/*
 * Moves the target by a fixed delta from wherever it stands at start, reusing MoveTo's update.
 */
#include "engine/actions/MoveBy.h"

#include "engine/Node.h"

namespace boutique {

// MoveTo gets a zero end position, since the delta comes from by_ and the end position is never
// read.
MoveBy::MoveBy(float duration, Point delta) : MoveTo(duration, Point()), by_(delta) {}

std::shared_ptr<Action> MoveBy::clone() const {
    return create(duration_, by_);
}

std::shared_ptr<FiniteTimeAction> MoveBy::reverse() const {
    return create(duration_, -by_);
}

void MoveBy::startWithTarget(Node* target) {
    // This skips MoveTo's start, which would compute the delta from the end position.
    ActionInterval::startWithTarget(target);
    startPosition_ = target->getPosition();
    delta_ = by_;
}

}  // namespace boutique
