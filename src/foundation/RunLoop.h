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
    // Thread-safe: queues the answer of a network request (a transport's or a remote call's
    // reply handed back). It runs at the next poll in its place among the posted tasks, or at
    // the next pollNetwork.
    void postReply(Task task);

    // Registered pollers (the HTTP layer) run on every poll.
    TaskId addPoller(Task poller);
    void removePoller(TaskId id);

    // Called by the frame loop (and by tests): runs pollers, posted tasks and due calls.
    // Work added while a poll runs waits for the next poll.
    void poll();

    // Runs the pollers and the answers queued by postReply, and nothing else: the other posted
    // tasks and the due calls wait. The end of the game waits so for its upload, the game
    // stopped behind its last save.
    void pollNetwork();

    // Drops every pending call, task and poller (between tests).
    void reset();

private:
    using CallMap = std::map<std::pair<double, TaskId>, Task>;  // keyed by (due time, id)
    CallMap::const_iterator findCallLocked(TaskId id) const;

    mutable std::mutex mutex_;  // worker threads post() while the main thread polls
    TaskId nextId_ = 1;
    std::uint64_t generation_ = 0;
    struct Posted {
        Task task;
        bool reply = false;  // queued by postReply
    };
    // Runs every poller; false when a reset came meanwhile (the lock is held again).
    bool runPollers(std::unique_lock<std::mutex>& lock, std::uint64_t generation);

    CallMap calls_;
    std::deque<Posted> posted_;
    std::map<TaskId, Task> pollers_;
};

}  // namespace boutique
