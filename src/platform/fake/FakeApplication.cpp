/*
 * Each application call is recorded in the shared log, and the fake keeps what a test later
 * triggers: expiration handlers by task id, and the single pending remote-registration handler.
 */
#include "platform/fake/FakeApplication.h"

namespace boutique {

BackgroundTaskId FakeApplication::beginBackgroundTask(std::function<void()> expirationHandler) {
    // Ids count up from 1 and are never reused.
    BackgroundTaskId id = nextTask_++;
    tasks_[id] = std::move(expirationHandler);
    log_->add("application.beginBackgroundTask " + std::to_string(id));
    return id;
}

void FakeApplication::endBackgroundTask(BackgroundTaskId id) {
    log_->add("application.endBackgroundTask " + std::to_string(id));
    tasks_.erase(id);
}

void FakeApplication::registerUserNotificationSettings(int types) {
    log_->add("application.registerUserNotificationSettings " + std::to_string(types));
}

void FakeApplication::registerForRemoteNotifications(int types, RemoteRegistrationHandler handler) {
    log_->add("application.registerForRemoteNotifications " + std::to_string(types));
    remoteHandler_ = std::move(handler);
}

void FakeApplication::expire(BackgroundTaskId id) {
    auto it = tasks_.find(id);
    if (it == tasks_.end()) return;
    // The task stays registered after its handler runs; only endBackgroundTask removes it.
    auto handler = it->second;
    if (handler) handler();
}

void FakeApplication::answerRemoteRegistration(const std::optional<Data>& token,
                                               const std::string& error) {
    // std::exchange clears the slot before the call, so a second answer does nothing.
    if (auto handler = std::exchange(remoteHandler_, nullptr)) handler(token, error);
}

}  // namespace boutique
