#pragma once
// A test of the application shell: a test world, the virtual clock, a fixed time
// zone, the platform's fakes, the real catalogue, player state and floors (the store part
// and the play part installed as the session installs them), and the recording services of the
// parts with no code of their own yet, sharing one call log with the game's servers.

#include <gtest/gtest.h>

#include <stdexcept>

#include "foundation/Clock.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/play/Install.h"
#include "game/play/Quests.h"
#include "game/play/TutorialManager.h"
#include "game/shell/RecordingSeams.h"
#include "game/store/Install.h"
#include "platform/Platform.h"
#include "platform/fake/FakeApplication.h"
#include "platform/fake/FakeDeviceIdentity.h"
#include "platform/fake/FakeFacebook.h"
#include "platform/fake/FakeGameCenter.h"
#include "platform/fake/FakeLocalNotifications.h"
#include "platform/fake/FakeReachability.h"
#include "platform/fake/RecordingServices.h"
#include "support/QuestPlan.h"
#include "support/TestWorld.h"

namespace boutique::test {

class ShellFixture : public ::testing::Test {
protected:
    // Central European time, with its summer time, without the time-zone database.
    static constexpr const char* kTimeZone = "CET-1CEST,M3.5.0,M10.5.0/3";
    // 2014-03-10 09:59:00 in that zone.
    static constexpr double kMonday0959 = 1394441940.0;

    void SetUp() override {
        world.setTimeZone(kTimeZone);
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

        // The parts below the shell as the session installs them; social and commerce record
        // what the shell asks of them.
        store::install();
        play::install();
        auto& services = GameServices::get();
        services.setSocial(social);
        services.setCommerce(commerce);
        UpdateClient::install(updates);
        Transport::setShared(transport);
    }

    void TearDown() override { world.reset(); }

    UserDefaults& defaults() { return UserDefaults::standard(); }

    // The player's state once the game has loaded it.
    GameState& player() {
        auto state = GameState::loaded();
        if (!state) throw std::logic_error("the game has not loaded a player state");
        return *state;
    }
    // The scripted tutorial holds the game, or not.
    static void tutorial(bool on) { TutorialManager::sharedTutorialManager().setIsInTutorial(on); }
    // A quest asking to install another game of the maker runs in the first group: the
    // catalogue's only quest, none running yet.
    void installQuestRunning() {
        GameProfile::get().setQuests(
            {questOf({1, 0, {{Quests::kOtherGameInstalled, 0x4142, 1, 1234}}})});
        if (auto state = GameState::loaded()) state->questBook = QuestBook();
    }
    // A saved game on disk, which the start-up loads as the player's.
    void savedGame() {
        ASSERT_TRUE(GameStateBase::saveState(*GameState::get()));
        GameState::purge();
    }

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
    std::shared_ptr<RecordingSocial> social = std::make_shared<RecordingSocial>(log);
    std::shared_ptr<RecordingCommerce> commerce = std::make_shared<RecordingCommerce>(log);
    std::shared_ptr<RecordingTransport> transport = std::make_shared<RecordingTransport>(log);
    std::shared_ptr<RecordingUpdates> updates = std::make_shared<RecordingUpdates>(log);
};

}  // namespace boutique::test
