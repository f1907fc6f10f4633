#pragma once
// A scriptable application object for tests: background tasks expire when the
// test says so, remote registration is answered when the test says so.

#include <map>
#include <memory>
#include <utility>

#include "platform/Application.h"
#include "platform/fake/CallLog.h"

namespace boutique {

class FakeApplication : public Application {
public:
    explicit FakeApplication(std::shared_ptr<CallLog> log = std::make_shared<CallLog>())
        : log_(std::move(log)) {}

    BackgroundTaskId beginBackgroundTask(std::function<void()> expirationHandler) override;
    void endBackgroundTask(BackgroundTaskId id) override;
    std::string systemVersion() const override { return systemVersionText; }
    std::string bundleVersion() const override { return bundleVersionText; }
    bool respondsToRegisterUserNotificationSettings() const override {
        return hasUserNotificationSettings;
    }
    void registerUserNotificationSettings(int types) override;
    void registerForRemoteNotifications(int types, RemoteRegistrationHandler handler) override;
    bool gameWindowIsKey() const override { return windowIsKey; }

    // Runs the expiration handler of a task still running.
    void expire(BackgroundTaskId id);
    bool isRunning(BackgroundTaskId id) const { return tasks_.contains(id); }
    std::size_t runningTasks() const { return tasks_.size(); }
    // Answers the pending remote registration (a token, or an error when none).
    void answerRemoteRegistration(const std::optional<Data>& token, const std::string& error);

    std::string systemVersionText = "8.4";
    std::string bundleVersionText = "1.0.0";
    bool hasUserNotificationSettings = true;
    bool windowIsKey = true;

    CallLog& log() { return *log_; }

private:
    std::shared_ptr<CallLog> log_;
    BackgroundTaskId nextTask_ = 1;
    std::map<BackgroundTaskId, std::function<void()>> tasks_;
    RemoteRegistrationHandler remoteHandler_;
};

}  // namespace boutique
