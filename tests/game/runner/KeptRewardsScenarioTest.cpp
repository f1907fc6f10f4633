// What the game has shown a player as hers stays hers when the game ends before she taps for
// it: a won challenge's prize, a fashion show's award, the day's reward and the update's coin
// gift. Each is played through the game's own runner: the run ends (a quit, or a kill left as
// the files a cut run writes), the next start pays what is owed, and a start after that pays
// nothing more.

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "foundation/Clock.h"
#include "foundation/UserDefaults.h"
#include "game/data/GameState.h"
#include "game/data/GameStateBase.h"
#include "game/data/StorageItem.h"
#include "game/play/ActivePlay.h"
#include "game/play/DailyRewards.h"
#include "game/shows/Catwalk.h"
#include "support/CatwalkPlacement.h"
#include "support/CutRun.h"
#include "support/HeadlessScenario.h"

namespace boutique::test {
namespace {

using Json = nlohmann::json;

// The level challenge's first prize.
constexpr int kFirstChallengePrize = 35001;

class KeptRewardsScenario : public HeadlessScenario {
protected:
    std::string at(const std::string& time, const std::string& name) {
        return time + " dump " + file(name).string() + "\n";
    }
    int coinsShown(const std::string& dump) { return numberOnTheBar(load(dump), 601); }
    bool shows(const std::string& dump, const std::string& kind) {
        return !find(load(dump), kind).empty();
    }
    // Whether a label of the dump reads `text` (line breaks read as blanks).
    bool reads(const std::string& dump, const std::string& text) {
        return hasText(load(dump)["scene"], text);
    }
    // The saved game as the next start reads it, looked at and let go.
    template <typename Look>
    void lookAtTheSave(Look look) {
        auto state = openTheSave();
        ASSERT_TRUE(state);
        look(*state);
        world.reset();
    }
    static int inStorage(const GameState& state, int itemId) {
        return static_cast<int>(std::count_if(
            state.inventory.storage.begin(), state.inventory.storage.end(),
            [&](const auto& stored) { return stored && stored->itemId() == itemId; }));
    }
    // Play, past the title; the day's reward of a first start after the tutorial is
    // collected at 8 s when `collectTheDay`.
    static std::string play(bool collectTheDay) {
        return collectTheDay ? "3 tap 405 190\n8 tap-node Collect\n" : "3 tap 405 190\n";
    }
};

// A damaged calendar, its last day stored as -1 and seen yesterday (that day's reward
// collected): today starts it again at day 1, as any other stored day outside the calendar does.
TEST_F(KeptRewardsScenario, ADamagedCalendarDayStartsAgainAtDayOne) {
    ASSERT_EQ(playTheTutorial(), 0);
    ASSERT_NO_FATAL_FAILURE(lookAtTheSave([](GameState& state) {
        ASSERT_EQ(DailyRewards::owedDay(state), 1);
        DailyRewards::collect(state, 1);
        ASSERT_EQ(DailyRewards::owedDay(state), 0);
        auto& defaults = UserDefaults::standard();
        defaults.setIntegerForKey(-1, "prizeLvl");
        defaults.setObjectForKey(Value(Date::fromUnix(Clock::now() - 86400)), "lastTimeOn");
        defaults.synchronize();
    }));
    ASSERT_EQ(run(12, play(false) + at("8", "day.json") + "9 tap-node Collect\n"), 0);
    auto popUps = find(load("day.json"), "RewardsPopup");
    ASSERT_EQ(popUps.size(), 1u) << "the calendar shows";
    EXPECT_TRUE(reads("day.json", "Day 1"));
    ASSERT_NO_FATAL_FAILURE(lookAtTheSave(
        [](GameState&) { EXPECT_EQ(UserDefaults::standard().integerForKey("prizeLvl"), 1); }));
}

}  // namespace
}  // namespace boutique::test
