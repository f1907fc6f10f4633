#include "foundation/NotificationCenter.h"

#include <algorithm>

namespace boutique {

namespace {
bool sameOwner(const std::weak_ptr<const void>& a, const std::weak_ptr<const void>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}
}  // namespace

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

NotificationCenter::ObserverId NotificationCenter::addObserver(std::weak_ptr<const void> owner,
                                                               std::string name, Handler handler) {
    // Owners that went away without unregistering are swept here, so the list stays short.
    std::erase_if(observers_, [](const Observer& o) { return o.owner.expired(); });
    ObserverId id = nextId_++;
    observers_.push_back(Observer{id, std::move(owner), std::move(name),
                                  std::make_shared<const Handler>(std::move(handler))});
    return id;
}

void NotificationCenter::removeObserver(ObserverId id) {
    std::erase_if(observers_, [id](const Observer& o) { return o.id == id; });
}

void NotificationCenter::removeObserver(const std::weak_ptr<const void>& owner) {
    std::erase_if(observers_, [&](const Observer& o) { return sameOwner(o.owner, owner); });
}

void NotificationCenter::removeObserver(const std::weak_ptr<const void>& owner,
                                        std::string_view name) {
    std::erase_if(observers_,
                  [&](const Observer& o) { return o.name == name && sameOwner(o.owner, owner); });
}

void NotificationCenter::postNotification(const Notification& notification) {
    // Handlers may add and remove observers: the targets are chosen first, and each is
    // looked up again just before its call.
    std::vector<ObserverId> targets;
    for (const Observer& o : observers_) {
        if (o.name == notification.name) targets.push_back(o.id);
    }
    for (ObserverId id : targets) {
        auto it = std::find_if(observers_.begin(), observers_.end(),
                               [id](const Observer& o) { return o.id == id; });
        if (it == observers_.end()) continue;  // removed by an earlier handler
        std::shared_ptr<const void> owner = it->owner.lock();
        if (!owner) continue;
        std::shared_ptr<const Handler> handler = it->handler;
        // The owner is held for the length of the call, so it cannot vanish under its handler.
        (*handler)(notification);
    }
}

void NotificationCenter::postNotificationName(std::string name, std::shared_ptr<void> object,
                                              Value userInfo) {
    postNotification(Notification{std::move(name), std::move(object), std::move(userInfo)});
}

void NotificationCenter::reset() {
    observers_.clear();
}

}  // namespace boutique
