/*
 * Turns the target by an angle relative to its rotation at start; reverse negates the angle over
 * the same duration.
 */
#include "engine/actions/RotateBy.h"

#include "engine/Node.h"

namespace boutique {

RotateBy::RotateBy(float duration, float degrees) : ActionInterval(duration), angle_(degrees) {}

std::shared_ptr<Action> RotateBy::clone() const {
    return create(duration_, angle_);
}

std::shared_ptr<FiniteTimeAction> RotateBy::reverse() const {
    return create(duration_, -angle_);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startAngle_ = target->getRotation();
}

void RotateBy::update(float t) {
    // At a start of 30 with an angle of 90, t = 0.5 sets 75.
    if (Node* target = getTarget()) target->setRotation(startAngle_ + angle_ * t);
}

}  // namespace boutique
