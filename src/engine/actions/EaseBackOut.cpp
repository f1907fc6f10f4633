/*
 * Overshoot curve: ease(0) = 0 and ease(1) = 1, and values rise above 1 just before the end.
 */
#include "engine/actions/EaseBackOut.h"

namespace boutique {

std::shared_ptr<Action> EaseBackOut::clone() const {
    // A clone also clones the inner action, so the two never share one.
    return create(inner_ ? inner_->cloneInterval() : nullptr);
}

float EaseBackOut::ease(float t) const {
    constexpr float overshoot = 1.70158f;
    t -= 1;
    return t * t * ((overshoot + 1) * t + overshoot) + 1;
}

}  // namespace boutique
