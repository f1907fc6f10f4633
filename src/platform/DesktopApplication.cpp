/*
 * Background tasks on the desktop are timers on the main run loop. Each task id maps to a pending
 * expiry call. The call is cancelled when the task ends or this object is destroyed, and its map
 * entry is erased before the handler runs.
 */
#include "platform/DesktopApplication.h"

#include <sys/utsname.h>

#include "platform/BundleInfo.h"

namespace boutique {

DesktopApplication::~DesktopApplication() {
    for (auto& [task, expiry] : expiries_) RunLoop::main().cancel(expiry);
}

BackgroundTaskId DesktopApplication::beginBackgroundTask(std::function<void()> expirationHandler) {
    // Ids start at 1, so none equals kInvalidBackgroundTask (0).
    BackgroundTaskId task = nextTask_++;
    expiries_[task] = RunLoop::main().callAfter(
        kBackgroundTaskSeconds, [this, task, handler = std::move(expirationHandler)] {
            expiries_.erase(task);
            if (handler) handler();
        });
    return task;
}

void DesktopApplication::endBackgroundTask(BackgroundTaskId id) {
    auto it = expiries_.find(id);
    // Unknown ids and tasks that have already expired are ignored.
    if (it == expiries_.end()) return;
    RunLoop::main().cancel(it->second);
    expiries_.erase(it);
}

std::string DesktopApplication::systemVersion() const {
    utsname name{};
    // When uname fails, the version reads "0".
    if (uname(&name) != 0) return "0";
    return name.release;
}

std::string DesktopApplication::bundleVersion() const {
    return BundleInfo::string(BundleInfo::kBundleVersion);
}

void DesktopApplication::registerForRemoteNotifications(int types,
                                                        RemoteRegistrationHandler handler) {
    (void)types;
    if (!handler) return;
    // The failure is posted rather than called, so the handler runs on a later turn, as the
    // interface says the answer arrives later.
    RunLoop::main().post([handler = std::move(handler)] {
        handler(std::nullopt, "remote notifications are not available on the desktop");
    });
}

}  // namespace boutique
