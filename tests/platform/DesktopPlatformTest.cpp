#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "foundation/Clock.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "platform/BundleInfo.h"
#include "platform/DesktopApplication.h"
#include "platform/DesktopDeviceIdentity.h"
#include "platform/DesktopFacebook.h"
#include "platform/DesktopGameCenter.h"
#include "platform/DesktopLocalNotifications.h"
#include "support/LogCapture.h"
#include "support/TestWorld.h"

using namespace boutique;

class DesktopPlatformTest : public ::testing::Test {
protected:
    // With virtual time only Clock::advance moves the clock, so the expiry deadlines below are
    // exact to the second.
    void SetUp() override { Clock::useVirtualTime(1'400'000'000.0); }

    test::TestWorld world;
};

TEST_F(DesktopPlatformTest, BackgroundTaskExpiresUnlessEnded) {
    DesktopApplication app;
    int expired = 0;
    // Both tasks start at the same moment; ending one must cancel only its own handler, and the
    // +100 would show up in the count if it ran.
    BackgroundTaskId kept = app.beginBackgroundTask([&] { ++expired; });
    BackgroundTaskId ended = app.beginBackgroundTask([&] { expired += 100; });
    EXPECT_NE(kept, kInvalidBackgroundTask);
    EXPECT_NE(kept, ended);
    app.endBackgroundTask(ended);

    // One second short of the limit nothing has expired, so the handler fires at
    // kBackgroundTaskSeconds and not before.
    Clock::advance(DesktopApplication::kBackgroundTaskSeconds - 1);
    RunLoop::main().poll();
    EXPECT_EQ(expired, 0);
    Clock::advance(1);
    RunLoop::main().poll();
    EXPECT_EQ(expired, 1);
    app.endBackgroundTask(kept);  // late end of an expired task is harmless
}

TEST_F(DesktopPlatformTest, RemoteRegistrationFailsLater) {
    DesktopApplication app;
    bool answered = false;
    std::string reason;
    app.registerForRemoteNotifications(kNotificationTypesBadgeSoundAlert,
                                       [&](const std::optional<Data>& token, const std::string& e) {
                                           answered = true;
                                           EXPECT_FALSE(token.has_value());
                                           reason = e;
                                       });
    // The failure is delivered through the run loop, never from inside the register call itself.
    EXPECT_FALSE(answered);
    RunLoop::main().poll();
    EXPECT_TRUE(answered);
    EXPECT_FALSE(reason.empty());
}

TEST_F(DesktopPlatformTest, BundleVersionComesFromTheResources) {
    // Clears any override so bundleVersion comes from the resources, which must hold a non-empty
    // version.
    BundleInfo::reset();
    DesktopApplication app;
    EXPECT_FALSE(app.bundleVersion().empty());
    BundleInfo::override(Value(Dictionary{{"CFBundleVersion", "4.1.2"}}));
    EXPECT_EQ(app.bundleVersion(), "4.1.2");
    EXPECT_EQ(BundleInfo::string(BundleInfo::kChartboostAppId), "");
    BundleInfo::reset();
}

TEST_F(DesktopPlatformTest, LocalNotificationsAreKeptInTheUserDefaults) {
    LocalNotification n;
    n.fireDate = Clock::now() + 3600;
    n.alertBody = "Your store is empty!";
    n.alertAction = "Open";
    n.soundName = LocalNotification::kDefaultSoundName;
    n.applicationIconBadgeNumber = 2;
    n.userInfo = Dictionary{{"merchId", 7}};
    {
        DesktopLocalNotifications notifications;
        notifications.scheduleLocalNotification(n);
        notifications.setApplicationIconBadgeNumber(3);
        // Writes the defaults out before they are dropped; without this the reset below would lose
        // the scheduled notification and the badge.
        ASSERT_TRUE(UserDefaults::standard().synchronize());
    }
    UserDefaults::resetStandard();  // as after a restart

    DesktopLocalNotifications notifications;
    auto scheduled = notifications.scheduledLocalNotifications();
    ASSERT_EQ(scheduled.size(), 1u);
    EXPECT_EQ(scheduled[0], n);
    EXPECT_EQ(notifications.applicationIconBadgeNumber(), 3);

    notifications.cancelAllLocalNotifications();
    EXPECT_TRUE(notifications.scheduledLocalNotifications().empty());
}

TEST_F(DesktopPlatformTest, StoredJunkIsNotANotification) {
    // An array holding a string and a number under the scheduled key must be skipped rather than
    // read as notifications.
    UserDefaults::standard().setObjectForKey(Value(Array{Value("junk"), Value(5)}),
                                             DesktopLocalNotifications::kScheduledKey);
    DesktopLocalNotifications notifications;
    EXPECT_TRUE(notifications.scheduledLocalNotifications().empty());
}

TEST_F(DesktopPlatformTest, PersistentIdentifierIsKeptInTheDataFolder) {
    // A second, separate instance must return the same identifier, so it comes from the stored
    // file and not from the instance.
    std::string first = DesktopDeviceIdentity().persistentIdentifier();
    EXPECT_TRUE(DesktopDeviceIdentity::isUuid(first)) << first;
    EXPECT_EQ(first[14], '4');  // a random (version 4) UUID
    EXPECT_EQ(DesktopDeviceIdentity().persistentIdentifier(), first);
    EXPECT_NE(DesktopDeviceIdentity::makeUuid(), DesktopDeviceIdentity::makeUuid());
}

TEST_F(DesktopPlatformTest, DamagedIdentifierFileIsReplaced) {
    // A line with path parts that is not a UUID must be discarded and replaced by a new
    // identifier, which a second instance then reads back unchanged.
    std::ofstream(world.path() / DesktopDeviceIdentity::kFileName) << "../../not-a-uuid\n";
    std::string id = DesktopDeviceIdentity().persistentIdentifier();
    EXPECT_TRUE(DesktopDeviceIdentity::isUuid(id)) << id;
    EXPECT_EQ(DesktopDeviceIdentity().persistentIdentifier(), id);
}

TEST_F(DesktopPlatformTest, AnIdentifierThatCannotBeStoredIsReportedAndNothingIsLeftHalfWritten) {
    // The file's place is taken by a folder, so the identifier cannot be stored there.
    const auto place = world.path() / DesktopDeviceIdentity::kFileName;
    // A folder at the file's path blocks the write; the test expects a logged message naming the
    // path, a usable identifier for this run, the folder untouched, and no leftover file whose
    // name starts with device-identifier.
    std::filesystem::create_directories(place / "in-the-way");
    test::LogCapture log;
    std::string id = DesktopDeviceIdentity().persistentIdentifier();
    EXPECT_TRUE(DesktopDeviceIdentity::isUuid(id)) << "the run still has one";
    EXPECT_NE(
        log.text().find("DeviceIdentity: cannot store the device identifier in " + place.string()),
        std::string::npos)
        << log.text();
    EXPECT_TRUE(std::filesystem::exists(place / "in-the-way"));
    for (const auto& entry : std::filesystem::directory_iterator(world.path())) {
        EXPECT_EQ(entry.path().filename().string().rfind("device-identifier.", 0),
                  std::string::npos)
            << "no temporary file left: " << entry.path();
    }
}

TEST_F(DesktopPlatformTest, HashedHardwareAddressIsNeverMissing) {
    DesktopDeviceIdentity identity;
    std::string hash = identity.sha1HardwareAddress();
    EXPECT_TRUE(std::regex_match(hash, std::regex("[0-9a-f]{40}"))) << hash;
    // The hash is stable across calls and is 40 lowercase hex digits even when hardwareAddress()
    // finds nothing.
    EXPECT_EQ(identity.sha1HardwareAddress(), hash);
    if (auto address = identity.hardwareAddress()) {
        EXPECT_EQ(address->size(), 6u);
    }
}

TEST_F(DesktopPlatformTest, GameCenterAndFacebookAreNotThere) {
    DesktopGameCenter gameCenter;
    EXPECT_FALSE(gameCenter.isAvailable());
    bool signedIn = true;
    // signedIn starts true, so reading false after poll proves the completion ran and reported
    // failure.
    gameCenter.authenticateWithCompletion([&](bool ok) { signedIn = ok; });
    RunLoop::main().poll();
    EXPECT_FALSE(signedIn);

    DesktopFacebook facebook;
    int calls = 0;
    FacebookSessionState reported = FacebookSessionState::Created;
    std::string error;
    auto handler = [&](FacebookSessionState state, const std::string& e) {
        ++calls;
        reported = state;
        error = e;
    };
    // Reopening a stored session without the sign-in screen: there is none.
    EXPECT_FALSE(facebook.openActiveSession({"email"}, false, handler));
    RunLoop::main().poll();
    EXPECT_EQ(calls, 0);
    // With the sign-in screen allowed the call still returns false, but reports exactly once,
    // through the run loop, a failed login with a message.
    EXPECT_FALSE(facebook.openActiveSession({"email"}, true, handler));
    RunLoop::main().poll();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(reported, FacebookSessionState::ClosedLoginFailed);
    EXPECT_FALSE(error.empty());
}
