/*
 * Turns the target to a fixed angle along the shorter arc, measured from its rotation at start.
 */
#include "engine/actions/RotateTo.h"

#include <cmath>

#include "engine/Node.h"

namespace boutique {

RotateTo::RotateTo(float duration, float degrees) : ActionInterval(duration), dstAngle_(degrees) {}

std::shared_ptr<Action> RotateTo::clone() const {
    return create(duration_, dstAngle_);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startAngle_ = std::fmod(target->getRotation(), 360.0f);
    diffAngle_ = dstAngle_ - startAngle_;
    // A difference above 180 or below -180 is moved by one full turn: from 350 to 10, -340 becomes
    // 20.
    if (diffAngle_ > 180) diffAngle_ -= 360;
    if (diffAngle_ < -180) diffAngle_ += 360;
}

void RotateTo::update(float t) {
    if (Node* target = getTarget()) target->setRotation(startAngle_ + diffAngle_ * t);
}

}  // namespace boutique
