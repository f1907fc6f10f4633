#include "engine/ActionInterval.h"

#include <algorithm>

namespace boutique {

namespace {
// Sums of frame times land a hair off the duration; that still counts as reaching it.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

ActionInterval::ActionInterval(float duration) {
    duration_ = std::max(0.0f, duration);
}

float ActionInterval::getOvershoot() const {
    return static_cast<float>(std::max(0.0, elapsed_ - duration_));
}

bool ActionInterval::isDone() const {
    return elapsed_ + kTimeEpsilon >= duration_;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    float t = 1.0f;
    if (duration_ > 0 && elapsed_ + kTimeEpsilon < duration_) {
        t = static_cast<float>(std::clamp(elapsed_ / duration_, 0.0, 1.0));
    }
    update(t);
}

std::shared_ptr<ActionInterval> ActionInterval::cloneInterval() const {
    return std::static_pointer_cast<ActionInterval>(clone());
}

}  // namespace boutique
