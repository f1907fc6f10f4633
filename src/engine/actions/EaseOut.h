#pragma once
// Ends slowly: progress to the power of one over the rate.

#include <memory>

#include "engine/actions/ActionEase.h"

namespace boutique {

class EaseOut : public ActionEase {
public:
    EaseOut(std::shared_ptr<ActionInterval> action, float rate)
        : ActionEase(std::move(action)), rate_(rate) {}
    static std::shared_ptr<EaseOut> create(std::shared_ptr<ActionInterval> action, float rate) {
        return std::make_shared<EaseOut>(std::move(action), rate);
    }
    std::shared_ptr<Action> clone() const override;
    float ease(float t) const override;
    float getRate() const { return rate_; }

private:
    float rate_;
};

}  // namespace boutique
