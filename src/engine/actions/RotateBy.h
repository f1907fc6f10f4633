#pragma once
// Turns the target by an angle (degrees, clockwise) over the duration.

#include <memory>

#include "engine/ActionInterval.h"

namespace boutique {

class RotateBy : public ActionInterval {
public:
    RotateBy(float duration, float degrees);
    static std::shared_ptr<RotateBy> create(float duration, float degrees) {
        return std::make_shared<RotateBy>(duration, degrees);
    }
    std::shared_ptr<Action> clone() const override;
    std::shared_ptr<FiniteTimeAction> reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float angle_;
    float startAngle_ = 0;
};

}  // namespace boutique
