/*
 * Sets the target's opacity in step with progress; the reverse is a fade-out of the same duration.
 */
#include "engine/actions/FadeIn.h"

#include <algorithm>

#include "engine/Node.h"
#include "engine/actions/FadeOut.h"

namespace boutique {

std::shared_ptr<Action> FadeIn::clone() const {
    return create(duration_);
}

std::shared_ptr<FiniteTimeAction> FadeIn::reverse() const {
    return FadeOut::create(duration_);
}

void FadeIn::update(float t) {
    if (Node* target = getTarget()) {
        // The clamp keeps progress outside 0..1, such as an overshoot, within a byte: t = 0.5
        // gives 127.
        target->setOpacity(static_cast<std::uint8_t>(std::clamp(255.0f * t, 0.0f, 255.0f)));
    }
}

}  // namespace boutique
