#pragma once
// Runs actions one after the other. The time the sequence has run is handed to its actions
// in turn: time left over past the end of one goes to the next within the same frame, and
// instant actions fire when the time reaches them.

#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/ActionInterval.h"

namespace boutique {

class Sequence final : public ActionInterval {
public:
    explicit Sequence(std::vector<std::shared_ptr<FiniteTimeAction>> actions);
    static std::shared_ptr<Sequence> create(
        std::initializer_list<std::shared_ptr<FiniteTimeAction>> actions) {
        return std::make_shared<Sequence>(std::vector(actions));
    }
    static std::shared_ptr<Sequence> create(
        std::vector<std::shared_ptr<FiniteTimeAction>> actions) {
        return std::make_shared<Sequence>(std::move(actions));
    }

    std::shared_ptr<Action> clone() const override;
    std::shared_ptr<FiniteTimeAction> reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;

private:
    // Runs the actions up to `now` seconds into the sequence (within [0, duration]).
    void advanceTo(double now);

    std::vector<std::shared_ptr<FiniteTimeAction>> actions_;
    std::vector<double> starts_;
    std::size_t next_ = 0;
    // The action running now (one of `actions_`) and the time it started at.
    FiniteTimeAction* running_ = nullptr;
    double runningStart_ = 0;
};

}  // namespace boutique
