/*
 * Declares a repeat of an inner action a fixed number of times; duration is the inner duration
 * times the count, and the count of finished runs can be read.
 */
#pragma once
// Runs an action a number of times, one run after the other.

#include <memory>

#include "engine/ActionInterval.h"

namespace boutique {

class Repeat : public ActionInterval {
public:
    Repeat(std::shared_ptr<FiniteTimeAction> action, unsigned times);
    static std::shared_ptr<Repeat> create(std::shared_ptr<FiniteTimeAction> action,
                                          unsigned times) {
        return std::make_shared<Repeat>(std::move(action), times);
    }

    std::shared_ptr<Action> clone() const override;
    std::shared_ptr<FiniteTimeAction> reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // How many runs have finished since the last start.
    unsigned runsFinished() const { return count_; }

private:
    std::shared_ptr<FiniteTimeAction> inner_;
    // Forced to 0 when the inner action is null.
    unsigned times_;
    unsigned count_ = 0;
    // Whether the inner action has been started and not yet stopped, so stop does not stop it a
    // second time.
    bool innerRunning_ = false;
};

}  // namespace boutique
