/*
 * Scales relative to the start scale, reusing ScaleTo's update; reverse divides by the factors.
 */
#include "engine/actions/ScaleBy.h"

#include "engine/Node.h"

namespace boutique {

std::shared_ptr<Action> ScaleBy::clone() const {
    return create(duration_, endScaleX_, endScaleY_);
}

std::shared_ptr<FiniteTimeAction> ScaleBy::reverse() const {
    return create(duration_, 1.0f / endScaleX_, 1.0f / endScaleY_);
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Start 2 with factor 1.5 gives delta 1, so the end scale is 3.
    deltaX_ = startScaleX_ * endScaleX_ - startScaleX_;
    deltaY_ = startScaleY_ * endScaleY_ - startScaleY_;
}

}  // namespace boutique
