#include "engine/Scheduler.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Node.h"

namespace boutique {

namespace {
// Frame times summed in floating point land a hair off the interval; that still counts.
constexpr double kSchedulerTimeEpsilon = 1e-6;

// Why the tick passes a timer by.
constexpr unsigned char kRemoved = 1;
constexpr unsigned char kPaused = 2;  // its target is paused

std::weak_ptr<const Node> weakNode(const Node* node) {
    return node ? node->weak_from_this() : std::weak_ptr<const Node>();
}

// A share of the node while its callbacks run, so a callback may remove its own node. The
// weak reference is taken when the callback is scheduled; a node not yet owned then is
// looked up again.
std::shared_ptr<const Node> keepAlive(const Node* node, const std::weak_ptr<const Node>& weak) {
    if (!node) return nullptr;
    if (auto kept = weak.lock()) return kept;
    return node->weak_from_this().lock();
}
}  // namespace

struct Scheduler::Timer {
    // What the tick reads for every timer every frame comes first.
    double elapsed = 0;
    double due = 0;          // the delay until the first firing, then the interval
    unsigned char skip = 0;  // kRemoved, kPaused
    bool useDelay = false;
    bool replaced = false;  // scheduled again while its callback ran
    unsigned repeat = kRepeatForever;
    unsigned timesFired = 0;
    TargetTimers* group = nullptr;
    double interval = 0;
    double delay = 0;
    std::string key;
    Callback callback;
};

struct Scheduler::TargetTimers {
    const void* target = nullptr;
    Node* node = nullptr;
    std::weak_ptr<const Node> weak;
    bool paused = false;
    bool removed = false;
    bool hasTimers = false;  // for the sweep
};

struct Scheduler::UpdateEntry {
    const void* target = nullptr;
    Node* node = nullptr;
    std::weak_ptr<const Node> weak;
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

Scheduler::Timer* Scheduler::findTimer(const TargetTimers* group, std::string_view key) {
    for (auto* list : {&timers_, &waiting_}) {
        for (auto& timer : *list) {
            if (timer.group == group && !(timer.skip & kRemoved) && timer.key == key) return &timer;
        }
    }
    return nullptr;
}

void Scheduler::flagTimers(const TargetTimers* group, unsigned char flag, bool on) {
    for (auto* list : {&timers_, &waiting_}) {
        for (auto& timer : *list) {
            if (timer.group != group) continue;
            timer.skip = on ? (timer.skip | flag) : (timer.skip & ~flag);
        }
    }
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
    if (node && node != entry->node) {
        entry->node = node;
        entry->weak = weakNode(node);
    }
    if (Timer* timer = findTimer(entry, key)) {
        // Rescheduling keeps the timer running and only changes its timing.
        timer->interval = interval;
        timer->repeat = repeat;
        timer->delay = delay;
        timer->due = timer->useDelay ? timer->delay : timer->interval;
        timer->callback = std::move(callback);
        timer->replaced = true;
        return;
    }
    Timer timer;
    timer.key = std::move(key);
    timer.callback = std::move(callback);
    timer.interval = std::max(0.0f, interval);
    timer.delay = std::max(0.0f, delay);
    timer.useDelay = delay > 0;
    timer.due = timer.useDelay ? timer.delay : timer.interval;
    timer.repeat = repeat;
    timer.group = entry;
    timer.skip = entry->paused ? kPaused : 0;
    if (ticking_) {
        // It starts counting with the next frame; the frame's walk over the timers must not
        // see them move meanwhile.
        waiting_.push_back(std::move(timer));
        return;
    }
    // Beside the target's other timers, or last for a new target.
    auto last = std::find_if(timers_.rbegin(), timers_.rend(),
                             [entry](const Timer& t) { return t.group == entry; });
    timers_.insert(last == timers_.rend() ? timers_.end() : last.base(), std::move(timer));
}

void Scheduler::unschedule(const void* target, std::string_view key) {
    TargetTimers* entry = timersFor(target);
    if (!entry) return;
    if (Timer* timer = findTimer(entry, key)) {
        timer->skip |= kRemoved;
        sweep_ = true;
    }
    if (!ticking_ && sweep_) removeDeadEntries();
}

bool Scheduler::isScheduled(const void* target, std::string_view key) const {
    TargetTimers* entry = timersFor(target);
    if (!entry) return false;
    return const_cast<Scheduler*>(this)->findTimer(entry, key) != nullptr;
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
    entry->weak = weakNode(node);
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
    if (!ticking_ && sweep_) removeDeadEntries();
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    if (TargetTimers* entry = timersFor(target)) {
        flagTimers(entry, kRemoved, true);
        entry->removed = sweep_ = true;
        targetIndex_.erase(target);
    }
    unscheduleUpdate(target);
    if (!ticking_ && sweep_) removeDeadEntries();
}

void Scheduler::unscheduleAll() {
    for (auto& entry : targets_) entry->removed = true;
    for (auto& timer : timers_) timer.skip |= kRemoved;
    for (auto& timer : waiting_) timer.skip |= kRemoved;
    for (auto& entry : updates_) entry->removed = true;
    for (auto& entry : updatesToAdd_) entry->removed = true;
    targetIndex_.clear();
    updateIndex_.clear();
    sweep_ = true;
    if (!ticking_ && sweep_) removeDeadEntries();
}

void Scheduler::pauseTarget(const void* target) {
    if (TargetTimers* entry = timersFor(target)) {
        entry->paused = true;
        flagTimers(entry, kPaused, true);
    }
    if (UpdateEntry* entry = updateFor(target)) entry->paused = true;
}

void Scheduler::resumeTarget(const void* target) {
    if (TargetTimers* entry = timersFor(target)) {
        entry->paused = false;
        flagTimers(entry, kPaused, false);
    }
    if (UpdateEntry* entry = updateFor(target)) entry->paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const {
    if (TargetTimers* entry = timersFor(target)) return entry->paused;
    if (UpdateEntry* entry = updateFor(target)) return entry->paused;
    return false;
}

std::size_t Scheduler::timerCount() const {
    std::size_t n = 0;
    for (auto* list : {&timers_, &waiting_}) {
        for (const auto& timer : *list) n += (timer.skip & kRemoved) ? 0 : 1;
    }
    return n;
}

std::size_t Scheduler::updateCount() const {
    return updateIndex_.size();
}

void Scheduler::addWaitingTimers() {
    // Ended ones too: they hold their target's place until the sweep, as a target's first
    // timer does when it ends in the frame that scheduled it.
    for (auto& timer : waiting_) {
        TargetTimers* entry = timer.group;
        auto last = std::find_if(timers_.rbegin(), timers_.rend(),
                                 [entry](const Timer& t) { return t.group == entry; });
        timers_.insert(last == timers_.rend() ? timers_.end() : last.base(), std::move(timer));
    }
    waiting_.clear();
}

// Only timers and entries marked removed go; a target loses its last timer only so.
void Scheduler::removeDeadEntries() {
    sweep_ = false;
    std::erase_if(updates_, [](const auto& e) { return e->removed; });
    std::erase_if(updatesToAdd_, [](const auto& e) { return e->removed; });
    std::erase_if(timers_, [](const Timer& t) { return t.skip & kRemoved; });
    std::erase_if(waiting_, [](const Timer& t) { return t.skip & kRemoved; });
    // A target goes with its last timer.
    for (auto& entry : targets_) entry->hasTimers = false;
    for (auto* list : {&timers_, &waiting_}) {
        for (auto& timer : *list) timer.group->hasTimers = true;
    }
    std::erase_if(targets_, [this](const auto& entry) {
        if (entry->hasTimers) return false;
        // A removed target left the index already; another may stand there under its key.
        if (!entry->removed) targetIndex_.erase(entry->target);
        return true;
    });
}

std::size_t Scheduler::runTarget(std::size_t first, float dt) {
    TargetTimers* entry = timers_[first].group;
    // Taken at the first timer that fires and held through the target's other timers.
    auto keep = keepAlive(entry->node, entry->weak);
    std::size_t i = first;
    for (;;) {
        // timers_[i] counted this frame's time and is due. The vector neither grows nor
        // shrinks while the frame runs (new timers wait, ended ones are only marked), so the
        // reference stays good across the callback.
        Timer& timer = timers_[i];
        float passed = static_cast<float>(timer.elapsed);
        timer.elapsed = 0;
        if (timer.useDelay) {
            timer.useDelay = false;
            timer.due = timer.interval;
        }
        bool last = timer.repeat != kRepeatForever && timer.timesFired >= timer.repeat;
        ++timer.timesFired;
        if (last) {
            timer.skip |= kRemoved;
            sweep_ = true;
        }
        // Moved out for the call, which may end this timer or schedule its key again with
        // another function; it comes back unless it was replaced.
        Callback callback = std::move(timer.callback);
        timer.replaced = false;
        if (callback) callback(passed);
        if (!timer.replaced) timer.callback = std::move(callback);

        // The rest of the target's timers. A callback that paused or removed the target has
        // marked them all.
        for (++i; i < timers_.size() && timers_[i].group == entry; ++i) {
            Timer& next = timers_[i];
            if (next.skip) continue;
            next.elapsed += dt;
            if (next.elapsed + kSchedulerTimeEpsilon >= next.due) break;
        }
        if (i == timers_.size() || timers_[i].group != entry) return i - 1;
    }
}

void Scheduler::tick(float frameTime) {
    const float dt = frameTime * timeScale_;
    ticking_ = true;

    // Frame callbacks; the vector is not touched by scheduling during the loop, and entries
    // removed meanwhile are only marked.
    for (std::size_t i = 0; i < updates_.size(); ++i) {
        UpdateEntry* entry = updates_[i].get();
        if (entry->removed || entry->paused) continue;
        auto keep = keepAlive(entry->node, entry->weak);
        if (entry->callback) entry->callback(dt);
    }

    // Interval timers. Most frames fire one or none of them: the walk only counts the time
    // of those running and leaves the firing to runTarget. The array neither grows nor shrinks
    // while the frame runs (a frame never runs inside another), so the walk may hold pointers.
    const double step = dt;  // the float widened once: the same sums as adding the float
    Timer* const first = timers_.data();
    Timer* const end = first + timers_.size();
    for (Timer* timer = first; timer != end; ++timer) {
        if (timer->skip) continue;
        timer->elapsed += step;
        if (timer->elapsed + kSchedulerTimeEpsilon < timer->due) continue;
        timer = first + runTarget(static_cast<std::size_t>(timer - first), dt);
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
    // Most frames schedule and end nothing: then there is nothing to add or sweep.
    if (!waiting_.empty()) addWaitingTimers();
    if (sweep_) removeDeadEntries();
}

}  // namespace boutique
