#pragma once
// A test of the application shell: a test world, the virtual clock, a fixed time
// zone, the platform's fakes and the recording services and seams, all sharing one
// call log.

#include <gtest/gtest.h>

#include "foundation/Clock.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "game/shell/RecordingSeams.h"
#include "platform/Platform.h"
#include "platform/fake/FakeApplication.h"
#include "platform/fake/FakeDeviceIdentity.h"
#include "platform/fake/FakeFacebook.h"
#include "platform/fake/FakeGameCenter.h"
#include "platform/fake/FakeLocalNotifications.h"
#include "platform/fake/FakeReachability.h"
#include "platform/fake/RecordingServices.h"
#include "support/TestWorld.h"

namespace boutique::test {

class ShellFixture : public ::testing::Test {
protected:
    // Central European time, with its summer time, without the time-zone database.
    static constexpr const char* kTimeZone = "CET-1CEST,M3.5.0,M10.5.0/3";
    // 2014-03-10 09:59:00 in that zone.
    static constexpr double kMonday0959 = 1394441940.0;

    void SetUp() override {
        world.setEnvironment("TZ", kTimeZone);
        Clock::useVirtualTime(kMonday0959);

        auto& platform = Platform::get();
        platform.setApplication(application);
        platform.setLocalNotifications(notifications);
        platform.setReachability(reachability);
        platform.setDeviceIdentity(identity);
        platform.setGameCenter(gameCenter);
        platform.setFacebook(facebook);
        platform.setChartboost(services);
        platform.setGoogleAnalytics(services);
        platform.setAdjust(services);
        platform.setHockeyApp(services);
        platform.setSupersonic(services);

        auto& services = GameServices::get();
        services.setStoreView(storeView);
        services.setProgression(storeView);
        services.setMenus(storeMenu);
        services.setSocial(social);
        services.setCommerce(commerce);
        GameDataServices::set(gameData);
        UpdateClient::install(updates);
    }

    void TearDown() override { world.reset(); }

    UserDefaults& defaults() { return UserDefaults::standard(); }

    TestWorld world;
    std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
    std::shared_ptr<FakeApplication> application = std::make_shared<FakeApplication>(log);
    std::shared_ptr<FakeLocalNotifications> notifications =
        std::make_shared<FakeLocalNotifications>(log);
    std::shared_ptr<FakeReachability> reachability = std::make_shared<FakeReachability>();
    std::shared_ptr<FakeDeviceIdentity> identity = std::make_shared<FakeDeviceIdentity>();
    std::shared_ptr<FakeGameCenter> gameCenter = std::make_shared<FakeGameCenter>(log);
    std::shared_ptr<FakeFacebook> facebook = std::make_shared<FakeFacebook>(log);
    std::shared_ptr<RecordingServices> services = std::make_shared<RecordingServices>(log);
    std::shared_ptr<RecordingStoreView> storeView = std::make_shared<RecordingStoreView>(log);
    std::shared_ptr<RecordingStoreMenu> storeMenu = std::make_shared<RecordingStoreMenu>(log);
    std::shared_ptr<RecordingSocial> social = std::make_shared<RecordingSocial>(log);
    std::shared_ptr<RecordingCommerce> commerce = std::make_shared<RecordingCommerce>(log);
    std::shared_ptr<RecordingGameData> gameData = std::make_shared<RecordingGameData>(log);
    std::shared_ptr<RecordingUpdates> updates = std::make_shared<RecordingUpdates>(log);
};

}  // namespace boutique::test
