#pragma once
// The power-curve easings: the progress raised to a rate. EaseIn starts slowly (t^rate),
// EaseOut ends slowly (t^(1/rate)), EaseInOut does both, each half following the curve of
// the rate. One class, told apart by its curve, so that each stays a type of its own.

#include <memory>

#include "engine/actions/ActionEase.h"

namespace boutique {

enum class EaseCurve { In, Out, InOut };

// The curve at progress t for the rate.
float easeWithRate(EaseCurve curve, float t, float rate);

template <EaseCurve Curve>
class EaseRate : public ActionEase {
public:
    EaseRate(std::shared_ptr<ActionInterval> action, float rate)
        : ActionEase(std::move(action)), rate_(rate) {}
    static std::shared_ptr<EaseRate> create(std::shared_ptr<ActionInterval> action, float rate) {
        return std::make_shared<EaseRate>(std::move(action), rate);
    }
    std::shared_ptr<Action> clone() const override {
        return create(inner_ ? inner_->cloneInterval() : nullptr, rate_);
    }
    float ease(float t) const override { return easeWithRate(Curve, t, rate_); }
    float getRate() const { return rate_; }

private:
    float rate_;
};

using EaseIn = EaseRate<EaseCurve::In>;
using EaseOut = EaseRate<EaseCurve::Out>;
using EaseInOut = EaseRate<EaseCurve::InOut>;

}  // namespace boutique
