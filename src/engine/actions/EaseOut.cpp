/*
 * Takes the rate-th root of the progress: with rate 2, t = 0.25 gives 0.5.
 */
#include "engine/actions/EaseOut.h"

#include <cmath>

namespace boutique {

std::shared_ptr<Action> EaseOut::clone() const {
    return create(inner_ ? inner_->cloneInterval() : nullptr, rate_);
}

float EaseOut::ease(float t) const {
    return std::pow(t, 1.0f / rate_);
}

}  // namespace boutique
