/*
 * RecordingHooks stands in for the screens: each hook call is appended to a vector or adds one to
 * a counter, and the query hooks answer from fields a test sets before acting. StateTest fixes the
 * virtual clock at kStart and empties the main run loop, the user defaults and the cached game
 * state, profile and settings before each test. It also resets the write limit, clears the floor
 * factory and registers a fresh RecordingHooks. TearDown clears the same singletons again and
 * returns the clock to real time. Tests run delayed work with advance, which moves the clock and
 * then polls the run loop.
 */
#pragma once
// A fresh player state for one test: its own data folder and user defaults, a virtual clock,
// the catalogue from the authored content, and hooks that record what the player state asks
// of the screens above it.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "foundation/Clock.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/data/GameStateHooks.h"
#include "game/data/PlaceholderFloor.h"
#include "game/data/QuorSettings.h"
#include "support/TempDataDirectory.h"

namespace boutique::test {

class RecordingHooks : public GameStateHooks {
public:
    std::vector<std::string> achievements;
    std::vector<std::pair<std::string, std::string>> messages;
    std::vector<int> levelNotifications;
    std::vector<std::tuple<int, int, int>> questProgress;
    std::vector<std::pair<int, int>> offersPurchased;
    std::vector<Data> uploads;
    std::vector<bool> prizeButton;
    // Counters for the hooks that take no arguments; each call adds one, so a test can check how
    // many times a screen was asked.
    int prizeStarts = 0, prizes = 0, storeNotices = 0, levelUpSounds = 0, reputationRefreshes = 0;
    // Answers returned as they are by isInTutorial and isNeighbor; a test sets them before it
    // triggers the code that asks.
    bool tutorial = false, neighbor = false;
    // Returned as it is by saleMultiplier; shownStoreType likewise returns storeType.
    float multiplier = 1.0f;
    int storeType = 0;

    // Hooks that carry data keep every call in order, duplicates included, so a test can check
    // both the arguments and the count.
    void unlockAchievement(const std::string& id) override { achievements.push_back(id); }
    void showMessageBox(const std::string& t, const std::string& m) override {
        messages.emplace_back(t, m);
    }
    void hudDisplayNewLevelNotificationForLevel(int level) override {
        levelNotifications.push_back(level);
    }
    void updateQuestProgress(int a, int o, int q) override { questProgress.emplace_back(a, o, q); }
    void reportOfferPurchased(int item, int offer) override {
        offersPurchased.emplace_back(item, offer);
    }
    void sendSaveGameRcvGiftsMessages(const Data& d) override { uploads.push_back(d); }
    void hudSetPrizeModeButtonVisible(bool v) override { prizeButton.push_back(v); }
    void hudStartPrizeMode() override { ++prizeStarts; }
    void hudDisplayPrize() override { ++prizes; }
    void hudDiplayNewStoreNotification() override { ++storeNotices; }
    void playLevelUp() override { ++levelUpSounds; }
    void hudUpdateReputation() override { ++reputationRefreshes; }
    bool isInTutorial() override { return tutorial; }
    bool isNeighbor() override { return neighbor; }
    float saleMultiplier() override { return multiplier; }
    int shownStoreType() override { return storeType; }
};

class StateTest : public ::testing::Test {
protected:
    static constexpr double kStart = 1.7e9;  // a fixed game-clock start, Unix seconds

    void SetUp() override {
        Clock::useVirtualTime(kStart);
        RunLoop::main().reset();
        UserDefaults::resetStandard();
        GameStateBase::purge();
        // The write limit is set to -1 here and again in TearDown, so a limit changed by one test
        // never carries over into the next.
        GameStateBase::setWriteLimitForTesting(-1);
        GameProfile::purge();
        QuorSettings::purge();
        // Cleared so that no floor factory set by an earlier test decides the floors of stores
        // built in this one.
        StoreFloorFactory::set(nullptr);
        hooks = std::make_shared<RecordingHooks>();
        // Registered before the test body builds any GameState, so every hook call made during the
        // test lands in these records.
        GameStateHooks::set(hooks);
    }
    void TearDown() override {
        GameStateBase::purge();
        GameStateBase::setWriteLimitForTesting(-1);
        GameStateHooks::set(nullptr);
        RunLoop::main().reset();
        GameProfile::purge();
        QuorSettings::purge();
        UserDefaults::resetStandard();
        // Real time comes back last, after every cached singleton has been purged.
        Clock::useRealTime();
    }

    // Runs the delayed calls due within `seconds` of game time.
    void advance(double seconds) {
        // The clock moves first, so the poll sees delayed calls that fall within the new time as
        // due; polling first would run nothing new.
        Clock::advance(seconds);
        RunLoop::main().poll();
    }

    // Each test gets its own data folder, held for the whole test.
    TempDataDirectory data;
    std::shared_ptr<RecordingHooks> hooks;
};

}  // namespace boutique::test
