#pragma once
// The main-thread run loop: delayed calls on the game clock, and tasks that
// worker threads hand back to the main thread.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <utility>

namespace boutique {

class RunLoop {
public:
    using Task = std::function<void()>;
    using TaskId = std::uint64_t;

    static RunLoop& main();

    // Runs `task` on the main thread once Clock::now() has advanced by `delaySeconds`.
    TaskId callAfter(double delaySeconds, Task task);
    void cancel(TaskId id);
    // YES while a delayed call is waiting (not yet run, cancelled or dropped by reset).
    bool isPending(TaskId id) const;

    // Thread-safe: queues `task` to run on the main thread at the next poll.
    void post(Task task);

    // Registered pollers (the HTTP layer) run on every poll.
    TaskId addPoller(Task poller);
    void removePoller(TaskId id);

    // Called by the frame loop (and by tests): runs pollers, posted tasks and due calls.
    // Work added while a poll runs waits for the next poll.
    void poll();

    // Drops every pending call, task and poller (between tests).
    void reset();

private:
    using CallMap = std::map<std::pair<double, TaskId>, Task>;  // keyed by (due time, id)
    CallMap::const_iterator findCallLocked(TaskId id) const;

    mutable std::mutex mutex_;  // worker threads post() while the main thread polls
    TaskId nextId_ = 1;
    std::uint64_t generation_ = 0;
    CallMap calls_;
    std::deque<Task> posted_;
    std::map<TaskId, Task> pollers_;
};

}  // namespace boutique
