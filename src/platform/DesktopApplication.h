#pragma once
// The application object on the Linux desktop. The process is never suspended
// there, but a background task still runs out after a while, as on the device,
// so the game's expiration handlers are exercised.

#include <map>

#include "foundation/RunLoop.h"
#include "platform/Application.h"

namespace boutique {

class DesktopApplication : public Application {
public:
    static constexpr double kBackgroundTaskSeconds = 180.0;

    ~DesktopApplication() override;

    BackgroundTaskId beginBackgroundTask(std::function<void()> expirationHandler) override;
    void endBackgroundTask(BackgroundTaskId id) override;
    std::string systemVersion() const override;
    std::string bundleVersion() const override;
    bool respondsToRegisterUserNotificationSettings() const override { return true; }
    void registerUserNotificationSettings(int types) override { (void)types; }
    void registerForRemoteNotifications(int types, RemoteRegistrationHandler handler) override;
    bool gameWindowIsKey() const override { return true; }

private:
    BackgroundTaskId nextTask_ = 1;
    std::map<BackgroundTaskId, RunLoop::TaskId> expiries_;
};

}  // namespace boutique
