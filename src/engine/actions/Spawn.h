/*
 * A parallel composite; the vector constructor takes the children over, and the initializer-list
 * create copies its list into a vector first.
 */
#pragma once
// Runs actions at the same time; it lasts as long as the longest of them.

#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/ActionInterval.h"

namespace boutique {

class Spawn : public ActionInterval {
public:
    explicit Spawn(std::vector<std::shared_ptr<FiniteTimeAction>> actions);
    static std::shared_ptr<Spawn> create(
        std::initializer_list<std::shared_ptr<FiniteTimeAction>> actions) {
        return std::make_shared<Spawn>(std::vector(actions));
    }
    static std::shared_ptr<Spawn> create(std::vector<std::shared_ptr<FiniteTimeAction>> actions) {
        return std::make_shared<Spawn>(std::move(actions));
    }

    std::shared_ptr<Action> clone() const override;
    std::shared_ptr<FiniteTimeAction> reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    // The children, with no nulls after the constructor.
    std::vector<std::shared_ptr<FiniteTimeAction>> actions_;
    // One flag per child, sized at start; true once the child has been completed or stopped.
    std::vector<bool> finished_;
};

}  // namespace boutique
