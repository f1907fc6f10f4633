/*
 * Doubles t so each half is eased on its own: with rate 2, t = 0.25 gives 0.5 * 0.5² = 0.125.
 */
#include "engine/actions/EaseInOut.h"

#include <cmath>

namespace boutique {

std::shared_ptr<Action> EaseInOut::clone() const {
    return create(inner_ ? inner_->cloneInterval() : nullptr, rate_);
}

float EaseInOut::ease(float t) const {
    t *= 2;
    if (t < 1) return 0.5f * std::pow(t, rate_);
    // Mirrors the first half, so t = 0.5 gives 0.5 from either side.
    return 1.0f - 0.5f * std::pow(2.0f - t, rate_);
}

}  // namespace boutique
