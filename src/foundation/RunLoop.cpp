#include "foundation/RunLoop.h"

#include "foundation/Clock.h"

namespace boutique {

RunLoop& RunLoop::main() {
    // Never destroyed: singletons torn down at exit (the user defaults among them) still
    // cancel their pending calls here, whatever the order of static destruction.
    static RunLoop* loop = new RunLoop;
    return *loop;
}

RunLoop::TaskId RunLoop::callAfter(double delaySeconds, Task task) {
    std::lock_guard lock(mutex_);
    TaskId id = nextId_++;
    double due = Clock::now() + (delaySeconds > 0 ? delaySeconds : 0);
    calls_.emplace(std::make_pair(due, id), std::move(task));
    return id;
}

RunLoop::CallMap::const_iterator RunLoop::findCallLocked(TaskId id) const {
    for (auto it = calls_.begin(); it != calls_.end(); ++it) {
        if (it->first.second == id) return it;
    }
    return calls_.end();
}

void RunLoop::cancel(TaskId id) {
    std::lock_guard lock(mutex_);
    if (auto it = findCallLocked(id); it != calls_.end()) calls_.erase(it);
}

bool RunLoop::isPending(TaskId id) const {
    std::lock_guard lock(mutex_);
    return findCallLocked(id) != calls_.end();
}

void RunLoop::post(Task task) {
    std::lock_guard lock(mutex_);
    posted_.push_back({std::move(task), false});
}

void RunLoop::postReply(Task task) {
    std::lock_guard lock(mutex_);
    posted_.push_back({std::move(task), true});
}

bool RunLoop::runPollers(std::unique_lock<std::mutex>& lock, std::uint64_t generation) {
    std::vector<TaskId> pollerIds;
    pollerIds.reserve(pollers_.size());
    for (const auto& [id, poller] : pollers_) pollerIds.push_back(id);
    for (TaskId id : pollerIds) {
        auto it = pollers_.find(id);
        if (it == pollers_.end()) continue;  // removed by an earlier poller
        Task poller = it->second;
        lock.unlock();
        poller();
        lock.lock();
        if (generation_ != generation) return false;
    }
    return true;
}

void RunLoop::pollNetwork() {
    std::unique_lock lock(mutex_);
    const std::uint64_t generation = generation_;
    if (!runPollers(lock, generation)) return;
    // The replies queued so far, in their order; everything else keeps its place.
    std::deque<Task> replies;
    for (auto it = posted_.begin(); it != posted_.end();) {
        if (it->reply) {
            replies.push_back(std::move(it->task));
            it = posted_.erase(it);
        } else {
            ++it;
        }
    }
    while (!replies.empty()) {
        Task task = std::move(replies.front());
        replies.pop_front();
        lock.unlock();
        task();
        lock.lock();
        if (generation_ != generation) return;
    }
}

RunLoop::TaskId RunLoop::addPoller(Task poller) {
    std::lock_guard lock(mutex_);
    TaskId id = nextId_++;
    pollers_.emplace(id, std::move(poller));
    return id;
}

void RunLoop::removePoller(TaskId id) {
    std::lock_guard lock(mutex_);
    pollers_.erase(id);
}

void RunLoop::poll() {
    std::unique_lock lock(mutex_);
    const std::uint64_t generation = generation_;
    // Anything added while this poll runs waits for the next one, so a task that
    // re-posts itself or schedules a zero-delay call cannot spin the frame forever.
    const TaskId limit = nextId_;

    // Most frames have nothing to do: no poller, nothing posted, no call due yet. The clock is
    // read only when a call waits.
    if (pollers_.empty() && posted_.empty() &&
        (calls_.empty() || calls_.begin()->first.first > Clock::now())) {
        return;
    }

    if (!runPollers(lock, generation)) return;

    // A deque allocates even when empty: take the posted tasks only when there are some.
    if (!posted_.empty()) {
        std::deque<Posted> posted;
        posted.swap(posted_);
        while (!posted.empty()) {
            Task task = std::move(posted.front().task);
            posted.pop_front();
            lock.unlock();
            task();
            lock.lock();
            if (generation_ != generation) return;
        }
    }

    // Due calls, earliest first; one at a time so a call cancelled by an earlier one
    // in the same poll does not run.
    for (;;) {
        const double now = Clock::now();
        auto it = calls_.begin();
        while (it != calls_.end() && it->first.first <= now && it->first.second >= limit) ++it;
        if (it == calls_.end() || it->first.first > now) break;
        Task task = std::move(it->second);
        calls_.erase(it);
        lock.unlock();
        task();
        lock.lock();
        if (generation_ != generation) return;
    }
}

void RunLoop::reset() {
    std::lock_guard lock(mutex_);
    ++generation_;
    calls_.clear();
    posted_.clear();
    pollers_.clear();
}

}  // namespace boutique
