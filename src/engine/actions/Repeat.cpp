/*
 * Runs an inner action a set number of times back to back. update turns outer progress into
 * elapsed time. For each run that time has passed, it finishes the inner action (update 1, then
 * stop) and starts it again, then gives the run in progress its own fraction.
 */
#include "engine/actions/Repeat.h"

#include <algorithm>

namespace boutique {

namespace {
// Elapsed time within this much of a run's end counts as that run done, so float rounding does not
// leave a run a hair short.
constexpr double kRepeatTimeEpsilon = 1e-6;
}

Repeat::Repeat(std::shared_ptr<FiniteTimeAction> action, unsigned times)
    : ActionInterval(0), inner_(std::move(action)), times_(inner_ ? times : 0) {
    duration_ = inner_ ? inner_->getDuration() * static_cast<float>(times_) : 0.0f;
}

std::shared_ptr<Action> Repeat::clone() const {
    return create(inner_ ? inner_->cloneFinite() : nullptr, times_);
}

std::shared_ptr<FiniteTimeAction> Repeat::reverse() const {
    return create(inner_ ? inner_->reverse() : nullptr, times_);
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    count_ = 0;
    innerRunning_ = false;
    if (inner_ && times_ > 0) {
        inner_->startWithTarget(target);
        innerRunning_ = true;
    }
}

void Repeat::stop() {
    if (innerRunning_) inner_->stop();
    innerRunning_ = false;
    ActionInterval::stop();
}

void Repeat::update(float t) {
    if (!inner_ || !innerRunning_) return;
    double length = inner_->getDuration();
    // Worked case: inner length 2, times 3, so duration 6; t = 0.5 gives now = 3, run 1 ends at 2
    // and is finished, and run 2 gets (3 - 2) / 2 = 0.5.
    double now = t >= 1.0f ? duration_ : std::max(0.0, static_cast<double>(t) * duration_);
    // A zero-length inner action finishes every run in the first update, and the division below is
    // never reached.
    while (count_ < times_) {
        double end = (count_ + 1) * length;
        if (now + kRepeatTimeEpsilon >= end) {
            inner_->update(1.0f);
            inner_->stop();
            ++count_;
            innerRunning_ = false;
            if (count_ < times_ && getTarget()) {
                inner_->startWithTarget(getTarget());
                innerRunning_ = true;
            }
            // After the last run, or with no target to restart on, nothing is left to update.
            if (!innerRunning_) return;
            continue;
        }
        inner_->update(static_cast<float>((now - count_ * length) / length));
        return;
    }
}

}  // namespace boutique
