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
    explicit Sequence(std::initializer_list<std::shared_ptr<FiniteTimeAction>> actions);
    static std::shared_ptr<Sequence> create(
        std::initializer_list<std::shared_ptr<FiniteTimeAction>> actions) {
        return std::make_shared<Sequence>(actions);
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
    // An action and the time into the sequence it starts at.
    struct Part {
        std::shared_ptr<FiniteTimeAction> action;
        double start;
    };

    // Takes the actions in order, leaving out missing ones; the sequence lasts their sum.
    template <class List>
    void addParts(List& actions);
    // Runs the actions up to `now` seconds into the sequence (within [0, duration]).
    void advanceTo(double now);

    std::vector<Part> parts_;  // one allocation for the actions and their start times
    std::size_t next_ = 0;
    // The action running now (one of `parts_`) and the time it started at.
    FiniteTimeAction* running_ = nullptr;
    double runningStart_ = 0;
};

}  // namespace boutique
