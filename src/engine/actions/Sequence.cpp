#include "engine/actions/Sequence.h"

#include <algorithm>

#include "foundation/Log.h"

namespace boutique {

namespace {
constexpr double kSequenceTimeEpsilon = 1e-6;
}

Sequence::Sequence(std::vector<std::shared_ptr<FiniteTimeAction>> actions)
    : ActionInterval(0), actions_(std::move(actions)) {
    std::erase_if(actions_, [](const auto& a) {
        if (!a) log("Sequence: a missing action is left out");
        return !a;
    });
    double total = 0;
    starts_.reserve(actions_.size());  // one allocation, not one per doubling
    for (const auto& action : actions_) {
        starts_.push_back(total);
        total += action->getDuration();
    }
    duration_ = static_cast<float>(total);
}

std::shared_ptr<Action> Sequence::clone() const {
    std::vector<std::shared_ptr<FiniteTimeAction>> copies;
    for (const auto& action : actions_) copies.push_back(action->cloneFinite());
    return create(std::move(copies));
}

std::shared_ptr<FiniteTimeAction> Sequence::reverse() const {
    std::vector<std::shared_ptr<FiniteTimeAction>> reversed;
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it)
        reversed.push_back((*it)->reverse());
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
        if (next_ >= actions_.size() || !target) return;
        if (now + kSequenceTimeEpsilon < starts_[next_]) return;
        actions_[next_]->startWithTarget(target);
        running_ = actions_[next_].get();
        runningStart_ = starts_[next_];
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
