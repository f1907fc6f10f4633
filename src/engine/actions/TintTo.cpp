/*
 * Tints the target's colour linearly, channel by channel, from its colour at start to a fixed
 * colour.
 */
#include "engine/actions/TintTo.h"

#include <algorithm>

#include "engine/Node.h"

namespace boutique {

namespace {
// Clamps to a byte before the cast, which truncates, so eased progress beyond 0..1 cannot wrap:
// from 100 to 200, t = 0.5 gives 150.
std::uint8_t mix(std::uint8_t from, std::uint8_t to, float t) {
    return static_cast<std::uint8_t>(
        std::clamp(from + (float(to) - float(from)) * t, 0.0f, 255.0f));
}
}  // namespace

TintTo::TintTo(float duration, Color3B color) : ActionInterval(duration), to_(color) {}

std::shared_ptr<Action> TintTo::clone() const {
    return create(duration_, to_);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintTo::update(float t) {
    if (Node* target = getTarget()) {
        target->setColor(
            Color3B{mix(from_.r, to_.r, t), mix(from_.g, to_.g, t), mix(from_.b, to_.b, t)});
    }
}

}  // namespace boutique
