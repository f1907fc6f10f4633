/*
 * Lowers the target's opacity as progress rises; the reverse is a fade-in of the same duration.
 */
#include "engine/actions/FadeOut.h"

#include <algorithm>

#include "engine/Node.h"
#include "engine/actions/FadeIn.h"

namespace boutique {

std::shared_ptr<Action> FadeOut::clone() const {
    return create(duration_);
}

std::shared_ptr<FiniteTimeAction> FadeOut::reverse() const {
    return FadeIn::create(duration_);
}

void FadeOut::update(float t) {
    if (Node* target = getTarget()) {
        // t = 0.25 gives 191.25, cut to 191; the clamp holds progress outside 0..1 within a byte.
        target->setOpacity(
            static_cast<std::uint8_t>(std::clamp(255.0f * (1.0f - t), 0.0f, 255.0f)));
    }
}

}  // namespace boutique
