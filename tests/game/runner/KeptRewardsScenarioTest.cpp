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
        return collectTheDay ? "3 tap 405 190\n7 tap-node-if ok\n8 tap-node Collect\n"
                             : "3 tap 405 190\n";
    }

    // A show played to its award panel, "You have won: ...", and the game ended by `ending`
    // (quit or kill) at `endAt`, before "OK" or, `okFirst`, just after it: the award is paid
    // once, by OK or by the next start, and the start after it pays nothing more.
    void expectAShowsAwardKeptOver(const std::string& ending, const std::string& endAt,
                                   bool okFirst = false) {
        ASSERT_EQ(playTheTutorial(), 0);
        int xpBefore = 0;
        ASSERT_NO_FATAL_FAILURE(lookAtTheSave([&](GameState& state) {
            state.setPlayerLevel(6);
            ASSERT_TRUE(placeCatwalkTowardsTheFront(state));
            xpBefore = state.playerXp();
            ASSERT_TRUE(GameStateBase::saveState(state));
        }));
        const std::string show =
            play(true) + "12 tap-node Show\n14.5 tap-node BEGIN\n" +
            "17 tap 246 92\n18 tap 246 180\n19 tap 246 268\n" +
            at(std::to_string(std::stod(endAt) - 0.2), "award.json") +
            (okFirst ? std::to_string(std::stod(endAt) - 0.1) + " tap-node OK\n" : "") + endAt +
            " " + ending + "\n";
        if (ending == "kill") {
            ASSERT_NO_FATAL_FAILURE(runKilled(std::stod(endAt) + 1, show));
        } else {
            ASSERT_EQ(run(std::stod(endAt) + 1, show), 0);
        }
        auto comments = find(load("award.json"), "FashionShowComments");
        ASSERT_EQ(comments.size(), 1u);
        ASSERT_TRUE(reads("award.json", "You have won:")) << "the award's panel shows";
        const int won = firstNumberUnder(comments[0]);
        ASSERT_GE(won, 200) << "a complete outfit scores 6 or more";
        int coinsAtTheEnd = 0;
        ASSERT_NO_FATAL_FAILURE(lookAtTheSave([&](GameState& state) {
            // OK and a quit: paid and saved; OK and a kill: the save holds the award owed.
            const bool paid = okFirst && ending == "quit";
            EXPECT_EQ(state.playerXp(), xpBefore + (paid ? won / 100 : 0));
            coinsAtTheEnd = state.playerMoney() - (paid ? won : 0);
        }));

        ASSERT_EQ(run(12, play(false) + at("11", "next.json")), 0);
        int coinsPaid = 0;
        ASSERT_NO_FATAL_FAILURE(lookAtTheSave([&](GameState& state) {
            EXPECT_EQ(state.playerXp() - xpBefore, won / 100) << "the award's experience";
            coinsPaid = state.playerMoney() - coinsAtTheEnd;
            // Customers may have bought a piece meanwhile; never a second award.
            EXPECT_GE(coinsPaid, won);
            EXPECT_LT(coinsPaid, 2 * won);
        }));

        ASSERT_EQ(run(12, play(false) + at("11", "again.json")), 0);
        ASSERT_NO_FATAL_FAILURE(lookAtTheSave([&](GameState& state) {
            EXPECT_EQ(state.playerXp() - xpBefore, won / 100) << "paid once";
            EXPECT_LT(state.playerMoney() - coinsAtTheEnd, 2 * won);
        }));
    }
};

// Level 7, one point short of 8, the challenge running: Red Pants ordered on the clothes machine
// reach level 8 and win it; the run ends while the level-up pop-up shows, the prize pop-up still
// waiting behind it. The next start offers the prize; Collect puts it into storage, once.
TEST_F(KeptRewardsScenario, AChallengeWonJustBeforeAQuitOffersItsPrizeAtTheNextStart) {
    ASSERT_EQ(playTheTutorial(), 0);
    ASSERT_NO_FATAL_FAILURE(lookAtTheSave([](GameState& state) {
        state.setPlayerLevel(7);
        state.setPlayerXp(GameState::getNextThresholdForLevel(8) - 1);
        state.prizeMode.isPrizeModeActive = true;
        state.prizeMode.prizeModeEndDate = Clock::now() + 3000;
        ASSERT_TRUE(GameStateBase::saveState(state));
    }));
    ASSERT_EQ(run(20, play(true) + "12 tap 70 202\n15 tap 158 130\n" + at("18", "levelup.json") +
                          "19 quit\n"),
              0);
    ASSERT_TRUE(shows("levelup.json", "NewLevelMerchAndItemMenu")) << "the run ends on it";
    EXPECT_FALSE(shows("levelup.json", "PrizeMenu")) << "the prize still waits its turn";
    ASSERT_NO_FATAL_FAILURE(lookAtTheSave([](GameState& state) {
        ASSERT_EQ(state.playerLevel(), 8);
        EXPECT_FALSE(state.prizeMode.isPrizeModeActive);
        EXPECT_EQ(inStorage(state, kFirstChallengePrize), 0);
    }));

    // The next start: the prize pop-up, whatever else the start queues before it.
    ASSERT_EQ(run(14, play(false) + at("9", "prize.json") + "10 tap-node Collect\n" +
                          at("12", "paid.json")),
              0);
    EXPECT_TRUE(shows("prize.json", "PrizeMenu"));
    EXPECT_FALSE(shows("paid.json", "PrizeMenu"));
    ASSERT_NO_FATAL_FAILURE(lookAtTheSave(
        [](GameState& state) { EXPECT_EQ(inStorage(state, kFirstChallengePrize), 1); }));

    // And no prize on the start after that.
    ASSERT_EQ(run(12, play(false) + at("11", "again.json")), 0);
    EXPECT_FALSE(shows("again.json", "PrizeMenu"));
    ASSERT_NO_FATAL_FAILURE(lookAtTheSave(
        [](GameState& state) { EXPECT_EQ(inStorage(state, kFirstChallengePrize), 1); }));
}

TEST_F(KeptRewardsScenario, AShowsAwardShownBeforeAQuitIsPaidAtTheNextStart) {
    expectAShowsAwardKeptOver("quit", "90");
}

// The panel shows at about 87.6 s; the quick save before it (about 53 s) was written during
// the show, with the catwalk already used, and the next one is not due before the kill.
TEST_F(KeptRewardsScenario, AShowsAwardShownJustBeforeAKillIsPaidAtTheNextStart) {
    expectAShowsAwardKeptOver("kill", "88.5");
}

TEST_F(KeptRewardsScenario, AShowsAwardTakenJustBeforeAQuitOrAKillIsPaidOnce) {
    for (const char* ending : {"quit", "kill"}) {
        SCOPED_TRACE(ending);
        ASSERT_NO_FATAL_FAILURE(expectAShowsAwardKeptOver(ending, "89", true));
        world.reset();
        std::filesystem::remove_all(file("data"));
    }
}

// The day's reward, its run killed after the reward was noted as going into the save and before
// that save was written. The next start shows it; its quick save (5 s into play) is written
// before Collect, which still pays.
TEST_F(KeptRewardsScenario, ADailyRewardCutBeforeItsSaveIsPaidAfterTheNextQuickSave) {
    ASSERT_EQ(playTheTutorial(), 0);
    int coins = 0;
    ASSERT_NO_FATAL_FAILURE(lookAtTheSave([&](GameState& state) {
        coins = state.playerMoney();
        // The check at the tutorial's end made the first day due.
        ASSERT_EQ(DailyRewards::owedDay(state), 1);
        ASSERT_NO_FATAL_FAILURE(runCutAt(
            "noted", [](auto cut) { DailyRewards::setCutPointForTesting(std::move(cut)); },
            [] { DailyRewards::collect(*GameState::get(), 1); }));
    }));
    ASSERT_NO_FATAL_FAILURE(lookAtTheSave([&](GameState& state) {
        ASSERT_EQ(state.playerMoney(), coins) << "the cut run saved nothing";
    }));

    ASSERT_EQ(run(16, play(false) + at("11.5", "before.json") + "12 tap-node Collect\n" +
                          at("12.5", "after.json")),
              0);
    ASSERT_TRUE(shows("before.json", "RewardsPopup"));
    EXPECT_EQ(coinsShown("after.json") - coinsShown("before.json"), 500);
    ASSERT_NO_FATAL_FAILURE(lookAtTheSave([&](GameState& state) {
        EXPECT_EQ(DailyRewards::owedDay(state), 0);
        EXPECT_GE(state.playerMoney(), coins + 500);
    }));

    // Nothing more the same day.
    ASSERT_EQ(run(12, play(false) + at("11", "again.json")), 0);
    EXPECT_FALSE(shows("again.json", "RewardsPopup"));
}

// The update's coin gift, its run killed after the gift was noted as going into the save and
// before that save was written; the next start is left at the title menu (which saves). The
// start after that gives the gift, once.
TEST_F(KeptRewardsScenario, ACoinGiftCutBeforeItsSaveComesAfterALaterSave) {
    ASSERT_EQ(playTheTutorial(), 0);
    int coins = 0;
    ASSERT_NO_FATAL_FAILURE(lookAtTheSave([&](GameState& state) {
        // A player whose game predates the gift.
        UserDefaults::standard().removeObjectForKey("someCoinsGiven_1");
        UserDefaults::standard().synchronize();
        coins = state.playerMoney();
        ASSERT_NO_FATAL_FAILURE(runCutAt(
            "noted", [](auto cut) { ActivePlay::setCutPointForTesting(std::move(cut)); },
            [] { ActivePlay::giveSomeCoins(*GameState::get()); }));
    }));

    ASSERT_EQ(run(2, at("1", "title.json")), 0);
    ASSERT_TRUE(shows("title.json", "StartMenu"));

    ASSERT_EQ(run(14, play(true) + at("12", "gift.json") + "13 quit\n"), 0);
    EXPECT_TRUE(reads("gift.json", "You got 20000 coins!"));
    ASSERT_NO_FATAL_FAILURE(lookAtTheSave([&](GameState& state) {
        // The day's 500 besides; customers may have bought a piece meanwhile.
        EXPECT_GE(state.playerMoney(), coins + 500 + ActivePlay::kGiftCoins);
        EXPECT_LT(state.playerMoney(), coins + 500 + 2 * ActivePlay::kGiftCoins);
    }));

    ASSERT_EQ(run(12, play(false) + at("11", "again.json")), 0);
    EXPECT_FALSE(reads("again.json", "You got 20000 coins!"));
    ASSERT_NO_FATAL_FAILURE(lookAtTheSave([&](GameState& state) {
        EXPECT_LT(state.playerMoney(), coins + 500 + 2 * ActivePlay::kGiftCoins);
    }));
}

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
    // A day away: the floors earned meanwhile, and the welcome-back box may come first.
    ASSERT_EQ(
        run(12, play(false) + "7 tap-node-if ok\n" + at("8", "day.json") + "9 tap-node Collect\n"),
        0);
    auto popUps = find(load("day.json"), "RewardsPopup");
    ASSERT_EQ(popUps.size(), 1u) << "the calendar shows";
    EXPECT_TRUE(reads("day.json", "Day 1"));
    ASSERT_NO_FATAL_FAILURE(lookAtTheSave(
        [](GameState&) { EXPECT_EQ(UserDefaults::standard().integerForKey("prizeLvl"), 1); }));
}

}  // namespace
}  // namespace boutique::test
