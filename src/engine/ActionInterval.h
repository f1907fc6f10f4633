#pragma once
// An action that runs over its duration. The time it has run is the sum of the frame times
// it was given, the first frame's included; it is done once that sum reaches the duration,
// and its last update is then exactly 1.

#include <memory>

#include "engine/FiniteTimeAction.h"

namespace boutique {

class ActionInterval : public FiniteTimeAction {
public:
    explicit ActionInterval(float duration);

    float getElapsed() const { return static_cast<float>(elapsed_); }
    // Time past the end in the last step (what a repeat or sequence hands on).
    float getOvershoot() const;

    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;

    std::shared_ptr<ActionInterval> cloneInterval() const;

protected:
    double elapsed_ = 0;
};

}  // namespace boutique
