#pragma once
// Runs an action again and again until it is stopped; time past the end of one run goes to
// the next.

#include <memory>

#include "engine/ActionInterval.h"

namespace boutique {

class Animate;

class RepeatForever final : public ActionInterval {
public:
    explicit RepeatForever(std::shared_ptr<ActionInterval> action);
    static std::shared_ptr<RepeatForever> create(std::shared_ptr<ActionInterval> action) {
        return std::make_shared<RepeatForever>(std::move(action));
    }

    std::shared_ptr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    const std::shared_ptr<ActionInterval>& getInnerAction() const { return inner_; }

private:
    // The step of the inner action, and each run that ends in it.
    void stepInner(float dt);

    std::shared_ptr<ActionInterval> inner_;
    // The inner action when it is an animation, the common case, stepped without a detour.
    Animate* animate_;
};

}  // namespace boutique
