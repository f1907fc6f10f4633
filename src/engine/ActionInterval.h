#pragma once
// An action that runs over its duration. The time it has run is the sum of the frame times
// it was given, the first frame's included; it is done once that sum reaches the duration,
// and its last update is then exactly 1.

#include <algorithm>
#include <memory>

#include "engine/FiniteTimeAction.h"

namespace boutique {

class ActionInterval : public FiniteTimeAction {
public:
    // Sums of frame times land a hair off the duration; that still counts as reaching it.
    static constexpr double kIntervalTimeEpsilon = 1e-6;

    explicit ActionInterval(float duration);

    float getElapsed() const { return static_cast<float>(elapsed_); }
    // Time past the end in the last step (what a repeat or sequence hands on).
    float getOvershoot() const;

    // Final, so that the time run alone tells the end (see endsByDuration()); an action that
    // repeats for ever marks itself endless instead.
    bool isDone() const final { return !isEndless() && reachedDuration(); }
    // isDone() for an action known not to be endless.
    bool reachedDuration() const { return elapsed_ + kIntervalTimeEpsilon >= duration_; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;

    std::shared_ptr<ActionInterval> cloneInterval() const;

protected:
    // Counts a step of `dt` seconds and answers the progress to update to.
    float progressAfter(float dt) {
        elapsed_ += dt;
        float t = 1.0f;
        if (duration_ > 0 && elapsed_ + kIntervalTimeEpsilon < duration_) {
            t = static_cast<float>(std::clamp(elapsed_ / duration_, 0.0, 1.0));
        }
        return t;
    }

    double elapsed_ = 0;
};

}  // namespace boutique
