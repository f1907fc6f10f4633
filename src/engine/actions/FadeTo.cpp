/*
 * Fades from the opacity the target has at start to a fixed opacity, set linearly by progress.
 */
#include "engine/actions/FadeTo.h"

#include <algorithm>

#include "engine/Node.h"

namespace boutique {

FadeTo::FadeTo(float duration, std::uint8_t opacity)
    : ActionInterval(duration), toOpacity_(opacity) {}

std::shared_ptr<Action> FadeTo::clone() const {
    return create(duration_, toOpacity_);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The start value is read when the action starts, so a rerun fades from whatever the opacity
    // is then; the target must not be null here.
    fromOpacity_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (Node* target = getTarget()) {
        // Worked case: from 200 to 100, t = 0.5 gives 150.
        float value = fromOpacity_ + (float(toOpacity_) - float(fromOpacity_)) * t;
        target->setOpacity(static_cast<std::uint8_t>(std::clamp(value, 0.0f, 255.0f)));
    }
}

}  // namespace boutique
