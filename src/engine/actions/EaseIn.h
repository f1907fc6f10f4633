/*
 * Declares a power-curve easing over an inner interval action, with a rate given at construction;
 * clone copies the inner action and the rate.
 */
#pragma once
// Starts slowly: progress to the power of the rate.

#include <memory>

#include "engine/actions/ActionEase.h"

namespace boutique {

class EaseIn : public ActionEase {
public:
    EaseIn(std::shared_ptr<ActionInterval> action, float rate)
        : ActionEase(std::move(action)), rate_(rate) {}
    static std::shared_ptr<EaseIn> create(std::shared_ptr<ActionInterval> action, float rate) {
        return std::make_shared<EaseIn>(std::move(action), rate);
    }
    std::shared_ptr<Action> clone() const override;
    float ease(float t) const override;
    float getRate() const { return rate_; }

private:
    // The exponent: above 1 the start is slower, below 1 it is faster.
    float rate_;
};

}  // namespace boutique
