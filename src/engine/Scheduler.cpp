#include "engine/Scheduler.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Node.h"

namespace boutique {

namespace {
// Frame times summed in floating point land a hair off the interval; that still counts.
constexpr double kSchedulerTimeEpsilon = 1e-6;

std::shared_ptr<const Node> keepAlive(const Node* node) {
    return node ? node->weak_from_this().lock() : nullptr;
}
}  // namespace

struct Scheduler::Timer {
    std::string key;
    Callback callback;
    double interval = 0;
    double delay = 0;
    double elapsed = 0;
    unsigned repeat = kRepeatForever;
    unsigned timesFired = 0;
    bool useDelay = false;
    bool fresh = true;  // scheduled during this tick: starts counting next frame
    bool removed = false;
};

struct Scheduler::TargetTimers {
    const void* target = nullptr;
    Node* node = nullptr;
    bool paused = false;
    bool removed = false;
    // By value, beside each other: the tick walks them every frame. A timer scheduled from a
    // callback may move them; the tick holds no timer across a callback.
    std::vector<Timer> timers;
};

struct Scheduler::UpdateEntry {
    const void* target = nullptr;
    Node* node = nullptr;
    int priority = 0;
    Callback callback;
    bool paused = false;
    bool removed = false;
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

Scheduler& Scheduler::get() {
    return Director::get().getScheduler();
}

Scheduler::TargetTimers* Scheduler::timersFor(const void* target) const {
    auto it = targetIndex_.find(target);
    return it == targetIndex_.end() ? nullptr : it->second;
}

Scheduler::UpdateEntry* Scheduler::updateFor(const void* target) const {
    auto it = updateIndex_.find(target);
    return it == updateIndex_.end() ? nullptr : it->second;
}

void Scheduler::schedule(const void* target, std::string key, Callback callback, float interval,
                         unsigned repeat, float delay, bool paused, Node* node) {
    TargetTimers* entry = timersFor(target);
    if (!entry) {
        auto owned = std::make_unique<TargetTimers>();
        entry = owned.get();
        entry->target = target;
        entry->paused = paused;
        targets_.push_back(std::move(owned));
        targetIndex_[target] = entry;
    }
    if (node) entry->node = node;
    for (auto& timer : entry->timers) {
        if (!timer.removed && timer.key == key) {
            // Rescheduling keeps the timer running and only changes its timing.
            timer.interval = interval;
            timer.repeat = repeat;
            timer.delay = delay;
            timer.callback = std::move(callback);
            return;
        }
    }
    Timer timer;
    timer.key = std::move(key);
    timer.callback = std::move(callback);
    timer.interval = std::max(0.0f, interval);
    timer.delay = std::max(0.0f, delay);
    timer.useDelay = delay > 0;
    timer.repeat = repeat;
    timer.fresh = ticking_;
    freshTimers_ = freshTimers_ || ticking_;
    entry->timers.push_back(std::move(timer));
}

void Scheduler::unschedule(const void* target, std::string_view key) {
    TargetTimers* entry = timersFor(target);
    if (!entry) return;
    for (auto& timer : entry->timers) {
        if (!timer.removed && timer.key == key) timer.removed = sweep_ = true;
    }
    if (!ticking_) removeDeadEntries();
}

bool Scheduler::isScheduled(const void* target, std::string_view key) const {
    TargetTimers* entry = timersFor(target);
    if (!entry) return false;
    return std::any_of(entry->timers.begin(), entry->timers.end(),
                       [&](const auto& t) { return !t.removed && t.key == key; });
}

void Scheduler::scheduleUpdate(const void* target, int priority, Callback callback, bool paused,
                               Node* node) {
    if (UpdateEntry* existing = updateFor(target)) {
        if (!existing->removed) return;  // one frame callback per target, as before
        updateIndex_.erase(target);
    }
    auto entry = std::make_unique<UpdateEntry>();
    entry->target = target;
    entry->node = node;
    entry->priority = priority;
    entry->callback = std::move(callback);
    entry->paused = paused;
    updateIndex_[target] = entry.get();
    if (ticking_) {
        updatesToAdd_.push_back(std::move(entry));
        return;
    }
    auto pos = std::upper_bound(updates_.begin(), updates_.end(), priority,
                                [](int p, const auto& e) { return p < e->priority; });
    updates_.insert(pos, std::move(entry));
}

void Scheduler::unscheduleUpdate(const void* target) {
    UpdateEntry* entry = updateFor(target);
    if (!entry) return;
    entry->removed = sweep_ = true;
    // A frame callback may end itself: while the frame runs, its function lives on until the
    // dead entries are swept, so the loop can call it in place.
    if (!ticking_) entry->callback = nullptr;
    updateIndex_.erase(target);
    if (!ticking_) removeDeadEntries();
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    if (TargetTimers* entry = timersFor(target)) {
        for (auto& timer : entry->timers) timer.removed = true;
        entry->removed = sweep_ = true;
        targetIndex_.erase(target);
    }
    unscheduleUpdate(target);
    if (!ticking_) removeDeadEntries();
}

void Scheduler::unscheduleAll() {
    for (auto& entry : targets_) {
        entry->removed = true;
        for (auto& timer : entry->timers) timer.removed = true;
    }
    for (auto& entry : updates_) entry->removed = true;
    for (auto& entry : updatesToAdd_) entry->removed = true;
    targetIndex_.clear();
    updateIndex_.clear();
    sweep_ = true;
    if (!ticking_) removeDeadEntries();
}

void Scheduler::pauseTarget(const void* target) {
    if (TargetTimers* entry = timersFor(target)) entry->paused = true;
    if (UpdateEntry* entry = updateFor(target)) entry->paused = true;
}

void Scheduler::resumeTarget(const void* target) {
    if (TargetTimers* entry = timersFor(target)) entry->paused = false;
    if (UpdateEntry* entry = updateFor(target)) entry->paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const {
    if (TargetTimers* entry = timersFor(target)) return entry->paused;
    if (UpdateEntry* entry = updateFor(target)) return entry->paused;
    return false;
}

std::size_t Scheduler::timerCount() const {
    std::size_t n = 0;
    for (const auto& entry : targets_) {
        for (const auto& timer : entry->timers) n += timer.removed ? 0 : 1;
    }
    return n;
}

std::size_t Scheduler::updateCount() const {
    return updateIndex_.size();
}

void Scheduler::removeDeadEntries() {
    sweep_ = false;
    std::erase_if(updates_, [](const auto& e) { return e->removed; });
    std::erase_if(updatesToAdd_, [](const auto& e) { return e->removed; });
    for (auto& entry : targets_) {
        std::erase_if(entry->timers, [](const auto& t) { return t.removed; });
        if (entry->timers.empty() && !entry->removed) {
            entry->removed = true;
            targetIndex_.erase(entry->target);
        }
    }
    std::erase_if(targets_, [](const auto& e) { return e->removed; });
}

void Scheduler::tick(float frameTime) {
    const float dt = frameTime * timeScale_;
    ticking_ = true;

    // Frame callbacks; the vector is not touched by scheduling during the loop, and entries
    // removed meanwhile are only marked.
    for (std::size_t i = 0; i < updates_.size(); ++i) {
        UpdateEntry* entry = updates_[i].get();
        if (entry->removed || entry->paused) continue;
        auto keep = keepAlive(entry->node);
        if (entry->callback) entry->callback(dt);
    }

    // Interval timers, target by target in order of arrival. Targets added during the loop
    // are appended and start with the next frame.
    for (std::size_t i = 0; i < targets_.size(); ++i) {
        TargetTimers* entry = targets_[i].get();
        if (entry->removed || entry->paused) continue;
        // Taken at the first timer that fires: most targets have none due in a given frame.
        std::shared_ptr<const Node> keep;
        for (std::size_t j = 0; j < entry->timers.size(); ++j) {
            Timer* timer = &entry->timers[j];
            if (timer->removed) continue;
            if (timer->fresh) {
                timer->fresh = false;
                continue;
            }
            if (entry->paused || entry->removed) break;
            timer->elapsed += dt;
            double due = timer->useDelay ? timer->delay : timer->interval;
            if (timer->elapsed + kSchedulerTimeEpsilon < due) continue;
            float passed = static_cast<float>(timer->elapsed);
            timer->elapsed = 0;
            timer->useDelay = false;
            bool last = timer->repeat != kRepeatForever && timer->timesFired >= timer->repeat;
            ++timer->timesFired;
            if (last) timer->removed = sweep_ = true;
            if (!keep) keep = keepAlive(entry->node);
            // A copy: the call may unschedule this timer or schedule others beside it.
            Callback callback = timer->callback;
            if (callback) callback(passed);
        }
    }

    ticking_ = false;
    for (auto& entry : updatesToAdd_) {
        if (entry->removed) continue;
        int priority = entry->priority;
        auto pos = std::upper_bound(updates_.begin(), updates_.end(), priority,
                                    [](int p, const auto& e) { return p < e->priority; });
        updates_.insert(pos, std::move(entry));
    }
    updatesToAdd_.clear();
    // Most frames schedule and end nothing: then there is nothing to clear or sweep.
    if (freshTimers_) {
        for (auto& entry : targets_) {
            for (auto& timer : entry->timers) timer.fresh = false;
        }
        freshTimers_ = false;
    }
    if (sweep_) removeDeadEntries();
}

}  // namespace boutique
