#pragma once
// Starts and ends slowly: each half follows the power curve of the rate.

#include <memory>

#include "engine/actions/ActionEase.h"

namespace boutique {

class EaseInOut : public ActionEase {
public:
    EaseInOut(std::shared_ptr<ActionInterval> action, float rate)
        : ActionEase(std::move(action)), rate_(rate) {}
    static std::shared_ptr<EaseInOut> create(std::shared_ptr<ActionInterval> action, float rate) {
        return std::make_shared<EaseInOut>(std::move(action), rate);
    }
    std::shared_ptr<Action> clone() const override;
    float ease(float t) const override;
    float getRate() const { return rate_; }

private:
    float rate_;
};

}  // namespace boutique
