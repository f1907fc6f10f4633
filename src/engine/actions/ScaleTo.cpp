/*
 * Moves the target's x and y scale linearly from their values at start to end values; ScaleBy
 * reuses this with other deltas.
 */
#include "engine/actions/ScaleTo.h"

#include "engine/Node.h"

namespace boutique {

// Both axes get the same scale.
ScaleTo::ScaleTo(float duration, float scale) : ScaleTo(duration, scale, scale) {}

ScaleTo::ScaleTo(float duration, float scaleX, float scaleY)
    : ActionInterval(duration), endScaleX_(scaleX), endScaleY_(scaleY) {}

std::shared_ptr<Action> ScaleTo::clone() const {
    return create(duration_, endScaleX_, endScaleY_);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startScaleX_ = target->getScaleX();
    startScaleY_ = target->getScaleY();
    deltaX_ = endScaleX_ - startScaleX_;
    deltaY_ = endScaleY_ - startScaleY_;
}

// The deltas are fixed at start, so from 1 to 3, t = 0.25 sets 1.5.
void ScaleTo::update(float t) {
    if (Node* target = getTarget()) {
        target->setScaleX(startScaleX_ + deltaX_ * t);
        target->setScaleY(startScaleY_ + deltaY_ * t);
    }
}

}  // namespace boutique
