#pragma once
// Moves the target by a distance over the duration.

#include <memory>

#include "engine/actions/MoveTo.h"

namespace boutique {

class MoveBy : public MoveTo {
public:
    MoveBy(float duration, Point delta);
    static std::shared_ptr<MoveBy> create(float duration, Point delta) {
        return std::make_shared<MoveBy>(duration, delta);
    }
    std::shared_ptr<Action> clone() const override;
    std::shared_ptr<FiniteTimeAction> reverse() const override;
    void startWithTarget(Node* target) override;

private:
    Point by_;
};

}  // namespace boutique
