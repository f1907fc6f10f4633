#pragma once
// Turns the target to an angle (degrees, clockwise) the short way round over the duration.

#include <memory>

#include "engine/ActionInterval.h"

namespace boutique {

class RotateTo : public ActionInterval {
public:
    RotateTo(float duration, float degrees);
    static std::shared_ptr<RotateTo> create(float duration, float degrees) {
        return std::make_shared<RotateTo>(duration, degrees);
    }
    std::shared_ptr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float dstAngle_;
    float startAngle_ = 0;
    float diffAngle_ = 0;
};

}  // namespace boutique
