#pragma once
// Notifications by name between loosely coupled parts of the game. Observers are held
// weakly through an owner: once the owner is gone its handlers never run again, so a
// screen that closes without unregistering cannot be called back. Handlers run in the
// order they were added. Main thread only: a worker hands its news back through
// RunLoop::post first.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Value.h"

namespace boutique {

struct Notification {
    std::string name;
    std::shared_ptr<void> object;  // the sender, or what the poster hands along; may be empty
    Value userInfo;
};

class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;
    using ObserverId = std::uint64_t;

    static NotificationCenter& defaultCenter();

    // `handler` runs for every post of `name` while `owner` lives.
    ObserverId addObserver(std::weak_ptr<const void> owner, std::string name, Handler handler);

    // Safe to call from a handler during a post: a removed observer is not called
    // afterwards, the others still are.
    void removeObserver(ObserverId id);
    void removeObserver(const std::weak_ptr<const void>& owner);  // every observer of the owner
    void removeObserver(const std::weak_ptr<const void>& owner, std::string_view name);

    void postNotification(const Notification& notification);
    void postNotificationName(std::string name, std::shared_ptr<void> object = nullptr,
                              Value userInfo = {});

    // Forgets every observer (between tests).
    void reset();

private:
    struct Observer {
        ObserverId id;
        std::weak_ptr<const void> owner;
        std::string name;
        std::shared_ptr<const Handler> handler;
    };

    ObserverId nextId_ = 1;
    std::vector<Observer> observers_;
};

}  // namespace boutique
