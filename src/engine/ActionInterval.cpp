/*
 * Timed actions turn a negative duration into zero, and each step hands update() the value of
 * progressAfter(dt).
 */
#include "engine/ActionInterval.h"

#include <algorithm>

namespace boutique {

ActionInterval::ActionInterval(float duration) {
    duration_ = std::max(0.0f, duration);
    markEndsByDuration();
}

// Time past the end, zero before it: 1.2 s elapsed on a 1.0 s duration gives 0.2.
float ActionInterval::getOvershoot() const {
    return static_cast<float>(std::max(0.0, elapsed_ - duration_));
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
}

void ActionInterval::step(float dt) {
    update(progressAfter(dt));
}

// Relies on clone() returning an ActionInterval, since the cast is unchecked.
std::shared_ptr<ActionInterval> ActionInterval::cloneInterval() const {
    return std::static_pointer_cast<ActionInterval>(clone());
}

}  // namespace boutique
