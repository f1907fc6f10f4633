#pragma once
// The device's application object: life-cycle events, background tasks, the
// system's identity and the registration for remote notifications.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "foundation/Value.h"

namespace boutique {

// The changes of the application's state the game reacts to. The window runner
// maps focus, minimising and closing onto them; the headless runner's script
// verbs name them.
enum class LifecycleEvent {
    BecomeActive,
    ResignActive,
    EnterBackground,
    EnterForeground,
    Terminate,
    MemoryWarning,
    SignificantTimeChange,
    Shake,
};

// Posted on the default notification centre after the delegate has heard of the
// change, for the parts of the game that follow the application's state themselves.
inline constexpr const char* kApplicationDidBecomeActiveNotification =
    "UIApplicationDidBecomeActiveNotification";
inline constexpr const char* kApplicationWillResignActiveNotification =
    "UIApplicationWillResignActiveNotification";
inline constexpr const char* kApplicationDidEnterBackgroundNotification =
    "UIApplicationDidEnterBackgroundNotification";
inline constexpr const char* kApplicationWillEnterForegroundNotification =
    "UIApplicationWillEnterForegroundNotification";
inline constexpr const char* kApplicationWillTerminateNotification =
    "UIApplicationWillTerminateNotification";
inline constexpr const char* kApplicationDidReceiveMemoryWarningNotification =
    "UIApplicationDidReceiveMemoryWarningNotification";
inline constexpr const char* kApplicationSignificantTimeChangeNotification =
    "UIApplicationSignificantTimeChangeNotification";

using BackgroundTaskId = std::uint64_t;
inline constexpr BackgroundTaskId kInvalidBackgroundTask = 0;

// Alert, badge and sound, as the notification registration expects them.
inline constexpr int kNotificationTypesBadgeSoundAlert = 7;

class Application {
public:
    // Either the device token or the reason the registration failed.
    using RemoteRegistrationHandler =
        std::function<void(const std::optional<Data>& token, const std::string& error)>;

    virtual ~Application() = default;

    // Keeps the process alive a little while after it leaves the foreground. The
    // handler runs when that time runs out before endBackgroundTask; it may be empty.
    virtual BackgroundTaskId beginBackgroundTask(std::function<void()> expirationHandler) = 0;
    virtual void endBackgroundTask(BackgroundTaskId id) = 0;

    // The system version as text, such as "8.4".
    virtual std::string systemVersion() const = 0;
    // The application's own version ("CFBundleVersion"), such as "4.1.2".
    virtual std::string bundleVersion() const = 0;

    virtual bool respondsToRegisterUserNotificationSettings() const = 0;
    virtual void registerUserNotificationSettings(int types) = 0;
    // The answer arrives later on the main thread.
    virtual void registerForRemoteNotifications(int types, RemoteRegistrationHandler handler) = 0;

    // Whether the game's own window takes the input (no system sheet above it).
    virtual bool gameWindowIsKey() const = 0;
};

}  // namespace boutique
