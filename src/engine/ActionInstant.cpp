/*
 * Instant actions apply update(1) on their first step, then report done until restarted.
 */
#include "engine/ActionInstant.h"

namespace boutique {

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    done_ = true;
    update(1);
}

}  // namespace boutique
