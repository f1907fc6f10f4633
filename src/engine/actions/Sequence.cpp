#include "engine/actions/Sequence.h"

#include <algorithm>

#include "foundation/Log.h"

namespace boutique {

namespace {
constexpr double kSequenceTimeEpsilon = 1e-6;
}

template <class List>
void Sequence::addParts(List& actions) {
    parts_.reserve(actions.size());
    double total = 0;
    // Moved out of a list of our own; copied out of a list of constants.
    for (auto& action : actions) {
        if (!action) {
            log("Sequence: a missing action is left out");
            continue;
        }
        const double start = total;
        total += action->getDuration();
        parts_.push_back(Part{std::move(action), start});
    }
    duration_ = static_cast<float>(total);
}

Sequence::Sequence(std::vector<std::shared_ptr<FiniteTimeAction>> actions) : ActionInterval(0) {
    addParts(actions);
}

Sequence::Sequence(std::initializer_list<std::shared_ptr<FiniteTimeAction>> actions)
    : ActionInterval(0) {
    addParts(actions);
}

std::shared_ptr<Action> Sequence::clone() const {
    std::vector<std::shared_ptr<FiniteTimeAction>> copies;
    for (const auto& part : parts_) copies.push_back(part.action->cloneFinite());
    return create(std::move(copies));
}

std::shared_ptr<FiniteTimeAction> Sequence::reverse() const {
    std::vector<std::shared_ptr<FiniteTimeAction>> reversed;
    for (auto it = parts_.rbegin(); it != parts_.rend(); ++it)
        reversed.push_back(it->action->reverse());
    return create(std::move(reversed));
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    next_ = 0;
    running_ = nullptr;
}

void Sequence::stop() {
    if (running_) running_->stop();
    running_ = nullptr;
    ActionInterval::stop();
}

// Out of line, so that the common step below needs no registers saved and restored.
[[gnu::noinline]] void Sequence::advanceTo(double now) {
    Node* target = getTarget();
    while (true) {
        if (running_) {
            // Held here: a call-back in the update may stop or restart the sequence.
            FiniteTimeAction* action = running_;
            double length = action->getDuration();
            if (now + kSequenceTimeEpsilon >= runningStart_ + length) {
                action->update(1.0f);
                action->stop();
                running_ = nullptr;
                continue;
            }
            action->update(static_cast<float>((now - runningStart_) / length));
            return;
        }
        if (next_ >= parts_.size() || !target) return;
        const Part& part = parts_[next_];
        if (now + kSequenceTimeEpsilon < part.start) return;
        part.action->startWithTarget(target);
        running_ = part.action.get();
        runningStart_ = part.start;
        ++next_;
    }
}

void Sequence::step(float dt) {
    // As update(progressAfter(dt)), without its clamp: the progress of a step lies within
    // [0, 1], and the product of two floats is exact in a double, so a progress below 1 times
    // the duration already lies within [0, duration] (a NaN goes through either way).
    const float t = progressAfter(dt);
    const double now =
        t >= 1.0f ? static_cast<double>(duration_) : static_cast<double>(t) * duration_;
    // Most steps only move the running action on: advanceTo() would do just this.
    if (FiniteTimeAction* action = running_) {
        const double length = action->getDuration();
        if (now + kSequenceTimeEpsilon < runningStart_ + length) {
            action->update(static_cast<float>((now - runningStart_) / length));
            return;
        }
    }
    advanceTo(now);
}

void Sequence::update(float t) {
    // Eased progress may step past either end; the actions see it within the sequence.
    double now =
        std::clamp(static_cast<double>(t) * duration_, 0.0, static_cast<double>(duration_));
    if (t >= 1.0f) now = duration_;
    advanceTo(now);
}

}  // namespace boutique
