/*
 * Wraps an inner interval action: it takes the inner action's duration, starts and stops the inner
 * action along with itself, and feeds it eased progress.
 */
#include "engine/actions/ActionEase.h"

namespace boutique {

// A null inner action gives a duration of zero.
ActionEase::ActionEase(std::shared_ptr<ActionInterval> action)
    : ActionInterval(action ? action->getDuration() : 0), inner_(std::move(action)) {}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (inner_) inner_->startWithTarget(target);
}

void ActionEase::stop() {
    if (inner_) inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    if (inner_) inner_->update(ease(t));
}

}  // namespace boutique
