#pragma once
// An action that happens at once, in the first step after it starts.

#include "engine/FiniteTimeAction.h"

namespace boutique {

class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return done_; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;

private:
    bool done_ = false;
};

}  // namespace boutique
