#include "engine/actions/RepeatForever.h"

#include "engine/Animate.h"

namespace boutique {

RepeatForever::RepeatForever(std::shared_ptr<ActionInterval> action)
    : ActionInterval(0), inner_(std::move(action)), animate_(dynamic_cast<Animate*>(inner_.get())) {
    markEndless();
}

std::shared_ptr<Action> RepeatForever::clone() const {
    return create(inner_ ? inner_->cloneInterval() : nullptr);
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (inner_) inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    if (inner_) inner_->stop();
    ActionInterval::stop();
}

void RepeatForever::step(float dt) {
    // Most frames of a looping animation show the frame already shown and end no run.
    if (animate_ && animate_->stepWithinFrame(dt)) return;
    stepInner(dt);
}

// Out of line, so that the common step above needs no registers saved and restored.
[[gnu::noinline]] void RepeatForever::stepInner(float dt) {
    if (!inner_) return;
    Node* target = getTarget();
    inner_->step(dt);
    // A long frame may hold several runs; a run without duration takes one frame.
    while (inner_->isDone() && target) {
        float overshoot = inner_->getOvershoot();
        if (animate_ && overshoot > 0 && inner_->getDuration() > 0 &&
            animate_->runAgain(target, overshoot)) {
            continue;
        }
        inner_->stop();
        inner_->startWithTarget(target);
        if (overshoot <= 0 || inner_->getDuration() <= 0) break;
        inner_->step(overshoot);
    }
}

}  // namespace boutique
