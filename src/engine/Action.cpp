/*
 * Base action defaults: done at once, with a step and an update that do nothing.
 */
#include "engine/Action.h"

namespace boutique {

Action::~Action() = default;

bool Action::isDone() const {
    return true;
}

void Action::startWithTarget(Node* target) {
    originalTarget_ = target;
    target_ = target;
}

// getOriginalTarget() still returns the node it started on.
void Action::stop() {
    target_ = nullptr;
}

void Action::step(float) {}

void Action::update(float) {}

}  // namespace boutique
