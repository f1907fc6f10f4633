/*
 * Raises the progress to the rate: with rate 2, t = 0.5 gives 0.25.
 */
#include "engine/actions/EaseIn.h"

#include <cmath>

namespace boutique {

std::shared_ptr<Action> EaseIn::clone() const {
    return create(inner_ ? inner_->cloneInterval() : nullptr, rate_);
}

float EaseIn::ease(float t) const {
    return std::pow(t, rate_);
}

}  // namespace boutique
