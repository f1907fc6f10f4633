#pragma once
// Frame callbacks and interval timers, ticked once a frame by the Director.
//
// Timer rules the game is tuned to: a timer counts the frame time from the first frame after
// it was scheduled; it fires once the time counted reaches its interval (an interval of 0
// fires every frame) and is handed the time counted since it last fired, which then starts
// again from 0. A delay postpones the first firing; `repeat` counts the firings after the
// first. Callbacks of a paused target do not run and their time does not count.

#include <climits>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace boutique {

class Node;

class Scheduler {
public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned kRepeatForever = UINT_MAX - 1;
    static constexpr int kPrioritySystem = INT_MIN;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // The Director's shared scheduler.
    static Scheduler& get();

    // One frame of `dt` seconds (multiplied by the time scale).
    void tick(float dt);

    float getTimeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale; }

    // Schedules `callback` under `key` for `target`; scheduling a key again only changes its
    // interval (and repeat and delay). `node`, when given, is kept alive while its callbacks
    // run, so a callback may remove its own node.
    void schedule(const void* target, std::string key, Callback callback, float interval,
                  unsigned repeat = kRepeatForever, float delay = 0, bool paused = false,
                  Node* node = nullptr);
    void unschedule(const void* target, std::string_view key);
    bool isScheduled(const void* target, std::string_view key) const;

    // A callback every frame, ordered by priority (lower first; equal ones in order of
    // arrival), before the interval timers.
    void scheduleUpdate(const void* target, int priority, Callback callback, bool paused = false,
                        Node* node = nullptr);
    void unscheduleUpdate(const void* target);

    void unscheduleAllForTarget(const void* target);
    // Drops everything, the system updates too (between tests).
    void unscheduleAll();

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // Number of interval timers and frame callbacks alive (for tests of clean-up).
    std::size_t timerCount() const;
    std::size_t updateCount() const;

private:
    struct Timer;
    struct TargetTimers;
    struct UpdateEntry;

    TargetTimers* timersFor(const void* target) const;
    UpdateEntry* updateFor(const void* target) const;
    // The live timer under `key` of `group`, among the running and the waiting ones.
    Timer* findTimer(const TargetTimers* group, std::string_view key);
    // Marks or clears `flag` on every timer of `group`.
    void flagTimers(const TargetTimers* group, unsigned char flag, bool on);
    // Counts the time of the timers of one target from `first` on, firing those due, and
    // returns the index of the target's last timer.
    std::size_t runTarget(std::size_t first, float dt);
    void addWaitingTimers();
    void removeDeadEntries();

    float timeScale_ = 1.0f;
    bool ticking_ = false;
    bool sweep_ = false;  // something was marked removed since the last sweep
    std::vector<std::unique_ptr<UpdateEntry>> updates_;  // sorted by priority
    std::vector<std::unique_ptr<UpdateEntry>> updatesToAdd_;
    std::unordered_map<const void*, UpdateEntry*> updateIndex_;
    // Every interval timer in one run, in the order they fire within a frame: target by
    // target in order of arrival, a target's timers in the order they were scheduled. A
    // target's timers are side by side.
    std::vector<Timer> timers_;
    // Timers scheduled while a frame runs: they join `timers_` when it ends.
    std::vector<Timer> waiting_;
    std::vector<std::unique_ptr<TargetTimers>> targets_;  // any order; timers point at them
    std::unordered_map<const void*, TargetTimers*> targetIndex_;
};

}  // namespace boutique
