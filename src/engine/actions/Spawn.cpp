/*
 * Runs actions on one target side by side for as long as the longest; each update gives every
 * child the elapsed time over its own length, and finished flags end and stop each child once.
 */
#include "engine/actions/Spawn.h"

#include <algorithm>

#include "foundation/Log.h"

namespace boutique {

namespace {
constexpr double kSpawnTimeEpsilon = 1e-6;
}

Spawn::Spawn(std::vector<std::shared_ptr<FiniteTimeAction>> actions)
    : ActionInterval(0), actions_(std::move(actions)) {
    // Missing actions are dropped with a log, so the later loops call through every pointer
    // without checks.
    std::erase_if(actions_, [](const auto& a) {
        if (!a) log("Spawn: a missing action is left out");
        return !a;
    });
    float longest = 0;
    // With no actions left the spawn lasts 0.
    for (const auto& action : actions_) longest = std::max(longest, action->getDuration());
    duration_ = longest;
}

std::shared_ptr<Action> Spawn::clone() const {
    std::vector<std::shared_ptr<FiniteTimeAction>> copies;
    for (const auto& action : actions_) copies.push_back(action->cloneFinite());
    return create(std::move(copies));
}

std::shared_ptr<FiniteTimeAction> Spawn::reverse() const {
    std::vector<std::shared_ptr<FiniteTimeAction>> reversed;
    for (const auto& action : actions_) reversed.push_back(action->reverse());
    return create(std::move(reversed));
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    for (auto& action : actions_) action->startWithTarget(target);
}

void Spawn::stop() {
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        // Only children not yet finished are stopped.
        if (!finished_[i]) actions_[i]->stop();
        finished_[i] = true;
    }
    ActionInterval::stop();
}

void Spawn::update(float t) {
    // Duration 2, children of 1 and 2, t = 0.5: now is 1, so the first ends with update(1) and the
    // second gets 0.5.
    double now = t >= 1.0f ? duration_ : std::max(0.0, static_cast<double>(t) * duration_);
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        double length = actions_[i]->getDuration();
        // The epsilon lets rounding near the end count as finished; a zero-length child ends at
        // its first update.
        if (now + kSpawnTimeEpsilon >= length) {
            actions_[i]->update(1.0f);
            actions_[i]->stop();
            finished_[i] = true;
        } else {
            actions_[i]->update(static_cast<float>(now / length));
        }
    }
}

}  // namespace boutique
