// What the game has shown a player as hers stays hers when the game ends before she taps for
// it: a won challenge's prize, a fashion show's award, the day's reward and the update's coin
// gift. Each is played through the game's own runner: the run ends (a quit, or a kill left as
// the files a cut run writes), the next start pays what is owed, and a start after that pays
// nothing more.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "foundation/Clock.h"
#include "foundation/UserDefaults.h"
#include "game/data/GameState.h"
#include "game/data/GameStateBase.h"
#include "game/data/ShowAward.h"
#include "game/data/StorageItem.h"
#include "game/play/ActivePlay.h"
#include "game/play/DailyRewards.h"
#include "game/play/Quests.h"
#include "game/shows/Catwalk.h"
#include "support/CatwalkPlacement.h"
#include "support/CutRun.h"
#include "support/HeadlessScenario.h"
#include "support/LogCapture.h"
#include "support/SaveTree.h"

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

    // The calendar day a shown reward pop-up names as today (days 1 to 6, whose today is the
    // first of the cells, the smallest day they show), 0 when no single pop-up shows.
    static int calendarDayShown(const Json& dump) {
        std::vector<Json> popUps;
        collect(
            dump["scene"], [](const Json& n) { return n["kind"] == "RewardsPopup"; }, popUps);
        if (popUps.size() != 1) return 0;
        int day = 0;
        std::vector<Json> labels;
        collect(
            popUps[0], [](const Json& n) { return n.value("text", "").starts_with("Day "); },
            labels);
        for (const auto& label : labels) {
            const int shown = std::stoi(label["text"].get<std::string>().substr(4));
            if (day == 0 || shown < day) day = shown;
        }
        return day;
    }
    // The card a shown reward pop-up gives today: its day, the word over it ("Today",
    // "Yesterday", ...) and the pictures its prize draws; day 0 when no single pop-up shows.
    struct CardShown {
        int day = 0;
        std::string word;
        std::vector<std::string> pictures;
    };
    static CardShown cardShown(const Json& dump) {
        std::vector<Json> popUps;
        collect(
            dump["scene"], [](const Json& n) { return n["kind"] == "RewardsPopup"; }, popUps);
        if (popUps.size() != 1) return {};
        std::vector<Json> cards, words;
        collect(
            popUps[0],
            [](const Json& n) { return n.value("picture", "").find("_cell") != std::string::npos; },
            cards);
        collect(
            popUps[0],
            [](const Json& n) {
                const std::string text = n.value("text", "");
                return !text.empty() && !text.starts_with("Day ") && text != "Collect" &&
                       text != "Congratulations!";
            },
            words);
        CardShown shown;
        for (const auto& card : cards) {
            int day = 0;
            const Json* prize = nullptr;
            for (const auto& child : card["children"]) {
                const std::string text = child.value("text", "");
                if (text.starts_with("Day ")) day = std::stoi(text.substr(4));
                if (text.empty() && child["opacity"] == 255) prize = &child;
            }
            if (!prize) continue;
            if (shown.day != 0) return {};  // two cards lit: no single day
            shown.day = day;
            std::vector<Json> drawn;
            collect(
                *prize, [](const Json& n) { return n.contains("picture"); }, drawn);
            for (const auto& piece : drawn) shown.pictures.push_back(piece["picture"]);
            const double left = card["rect"]["x"],
                         right = left + card["rect"]["width"].get<double>();
            for (const auto& word : words) {
                const double middle =
                    word["rect"]["x"].get<double>() + word["rect"]["width"].get<double>() / 2;
                if (middle >= left && middle <= right) shown.word = word["text"];
            }
        }
        return shown;
    }
    // A player of level 20 with day 9 of the calendar collected yesterday, on the data folder
    // left after the start of today's day 10, which she ended with its item on the screen:
    // that card, its item and how many pieces her storage holds.
    struct DayTenLeft {
        CardShown card;
        int item = 0;
        std::size_t stored = 0;
    };
    void leaveDayTenOnTheScreen(DayTenLeft& left) {
        ASSERT_EQ(playTheTutorial(), 0);
        ASSERT_NO_FATAL_FAILURE(lookAtTheSave([this](GameState& state) {
            // The tutorial's day 1 collected, which drew this round's items; day 8 reached
            // yesterday.
            DailyRewards::collect(state, DailyRewards::owedDay(state));
            state.setPlayerLevel(20);
            ASSERT_TRUE(GameStateBase::saveState(state));
            auto& defaults = UserDefaults::standard();
            defaults.setIntegerForKey(8, "prizeLvl");
            defaults.setObjectForKey(Value(Date::fromUnix(now() - 86400)), "lastTimeOn");
            defaults.synchronize();
        }));

        // Day 9, collected.
        ASSERT_EQ(run(aDayOfTheCalendar(1, "quit").second, aDayOfTheCalendar(1, "quit").first), 0);
        ASSERT_EQ(cardShown(load("day0.json")).day, 9);
        ASSERT_EQ(cardShown(load("after.json")).day, 0);

        // Day 10, left on the screen.
        toTheNextDay();
        ASSERT_EQ(run(10, play(false) + "7 tap-node-if ok\n7.6 tap-node-if No\n" +
                              at("8.5", "left.json") + "9 quit\n"),
                  0);
        left.card = cardShown(load("left.json"));
        ASSERT_EQ(left.card.day, 10);
        EXPECT_EQ(left.card.word, "Today");
        ASSERT_FALSE(left.card.pictures.empty());
        ASSERT_NO_FATAL_FAILURE(lookAtTheSave([&](GameState& state) {
            left.item = DailyRewards::rewardItemForDay(10);
            left.stored = state.inventory.storage.size();
            EXPECT_EQ(inStorage(state, left.item), 0);
        }));
    }
    // A start of the day: Play, the welcome back of a day away and the rate prompt of a
    // player who comes often closed, `popUps` pop-ups of the calendar each dumped ("day0.json",
    // "day1.json", ...) and collected in turn, what follows dumped ("after.json"), and then
    // `ending` (a quit, a kill). The script and the run's length.
    std::pair<std::string, double> aDayOfTheCalendar(int popUps, const std::string& ending) {
        std::string script = play(false) + "7 tap-node-if ok\n7.6 tap-node-if No\n";
        double t = 8.5;
        for (int n = 0; n < popUps; ++n, t += 2) {
            script += at(std::to_string(t), "day" + std::to_string(n) + ".json") +
                      std::to_string(t + 0.5) + " tap-node Collect\n";
        }
        script +=
            at(std::to_string(t), "after.json") + std::to_string(t + 0.5) + " " + ending + "\n";
        return {script, t + 1};
    }
    // The calendar's last day reached, as the next start reads it.
    int calendarDay() {
        int day = -1;
        lookAtTheSave([&](GameState&) {
            day = static_cast<int>(UserDefaults::standard().integerForKey("prizeLvl"));
        });
        return day;
    }
    struct Purse {
        int coins = 0, gems = 0, spins = 0;
    };
    // What the save holds of the player's coins, gems and spins of the wheel owed.
    Purse purse() {
        Purse p;
        lookAtTheSave([&](GameState& state) {
            p = {state.playerMoney(), state.playerGems(), state.rewards.numOfFreeWheelSpins};
        });
        return p;
    }

    // A new player on this machine: the game as before its first start.
    void startOver() {
        world.reset();
        std::filesystem::remove_all(file("data"));
    }
    // A quick stroke across the wheel of fortune from its left to its top at `time`, which
    // spins it: the wheel's middle is at (145, 169) of the retina screen.
    static std::string spinTheWheel(double time) {
        return std::to_string(time) + " drag 75 169 145 99 0.1\n";
    }
    static int wheelsOwed(const GameState& state) { return state.rewards.numOfFreeWheelSpins; }
    // The amount a stopped wheel shows beside "You have won!" (the numbers on its slices turn
    // with the wheel, on a node of their own), -1 when none shows.
    static int amountWon(const Json& dump) {
        std::vector<Json> panels;
        collect(
            dump["scene"],
            [](const Json& n) {
                for (const auto& child : n["children"]) {
                    if (child.value("text", "") == "You have won!") return true;
                }
                return false;
            },
            panels);
        if (panels.size() != 1) return -1;
        for (const auto& child : panels[0]["children"]) {
            const std::string text = child.value("text", "");
            if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos)
                return std::stoi(text);
        }
        return -1;
    }
    // The next start after a run that left `owed` spins of the wheel: a wheel shows for each,
    // one after the other, and each pays once; the start after that shows none.
    void expectTheWheelsOwedSpunOnce(int owed) {
        int coins = 0, gems = 0;
        ASSERT_NO_FATAL_FAILURE(lookAtTheSave([&](GameState& state) {
            EXPECT_EQ(wheelsOwed(state), owed);
            coins = state.playerMoney();
            gems = state.playerGems();
        }));
        std::string script = play(false) + "7 tap-node-if ok\n";
        for (int n = 0; n < owed; ++n) {
            const double t = 9 + 20 * n;
            script += at(std::to_string(t), "wheel" + std::to_string(n) + ".json") +
                      spinTheWheel(t + 1) +
                      at(std::to_string(t + 15), "won" + std::to_string(n) + ".json") +
                      std::to_string(t + 16) + " tap-node Collect\n";
        }
        const double end = 9 + 20 * owed;
        script += at(std::to_string(end), "after.json") + std::to_string(end + 1) + " quit\n";
        ASSERT_EQ(runGame(end + 2, script), 0) << gameLog;
        // What the wheels showed as won: gems up to 4, coins from 500.
        int coinsWon = 0, gemsWon = 0;
        for (int n = 0; n < owed; ++n) {
            SCOPED_TRACE(n);
            EXPECT_TRUE(shows("wheel" + std::to_string(n) + ".json", "FortuneMenu"));
            const std::string won = "won" + std::to_string(n) + ".json";
            ASSERT_TRUE(reads(won, "You have won!"));
            const int amount = amountWon(load(won));
            ASSERT_GT(amount, 0);
            (amount >= 500 ? coinsWon : gemsWon) += amount;
        }
        EXPECT_FALSE(shows("after.json", "FortuneMenu")) << "one wheel for each spin owed";
        ASSERT_NO_FATAL_FAILURE(lookAtTheSave([&](GameState& state) {
            EXPECT_EQ(wheelsOwed(state), 0);
            EXPECT_EQ(state.playerGems() - gems, gemsWon);
            // Customers may have bought a piece meanwhile; never a prize twice.
            EXPECT_GE(state.playerMoney() - coins, coinsWon);
            EXPECT_LT(state.playerMoney() - coins, coinsWon + 500);
        }));

        ASSERT_EQ(runGame(14, play(false) + "7 tap-node-if ok\n" + at("13", "again.json")), 0)
            << gameLog;
        EXPECT_FALSE(shows("again.json", "FortuneMenu"));
        ASSERT_NO_FATAL_FAILURE(
            lookAtTheSave([&](GameState& state) { EXPECT_EQ(wheelsOwed(state), 0); }));
    }
    // Level 6, one point short of 7: Red Pants ordered on the clothes machine (12 s and 15 s
    // into play) reach level 7, whose pop-up shows with the wheel queued behind it.
    static void oneShortOfLevelSeven(GameState& state) {
        state.setPlayerLevel(6);
        state.setPlayerXp(GameState::getNextThresholdForLevel(7) - 1);
        EXPECT_TRUE(GameStateBase::saveState(state));
    }
    static constexpr const char* kOrderRedPants = "12 tap 70 202\n15 tap 158 130\n";

    // The challenge's prize won at level 8, the run ended by `ending` with the level's pop-up
    // on the screen: the next start offers the prize (behind level 8's wheel), once.
    void expectTheChallengesPrizeKeptOver(const std::string& ending) {
        ASSERT_EQ(playTheTutorial(), 0);
        ASSERT_NO_FATAL_FAILURE(lookAtTheSave([this](GameState& state) {
            state.setPlayerLevel(7);
            state.setPlayerXp(GameState::getNextThresholdForLevel(8) - 1);
            state.prizeMode.isPrizeModeActive = true;
            state.prizeMode.prizeModeEndDate = now() + 3000;
            ASSERT_TRUE(GameStateBase::saveState(state));
        }));
        const std::string script =
            play(true) + kOrderRedPants + at("18", "levelup.json") + "19 " + ending + "\n";
        if (ending == "kill") {
            ASSERT_NO_FATAL_FAILURE(runKilled(20, script));
        } else {
            ASSERT_EQ(run(20, script), 0);
        }
        ASSERT_TRUE(shows("levelup.json", "NewLevelMerchAndItemMenu")) << "the run ends on it";
        EXPECT_FALSE(shows("levelup.json", "PrizeMenu")) << "the prize still waits its turn";
        ASSERT_NO_FATAL_FAILURE(lookAtTheSave([](GameState& state) {
            ASSERT_EQ(state.playerLevel(), 8);
            EXPECT_FALSE(state.prizeMode.isPrizeModeActive);
            EXPECT_EQ(inStorage(state, kFirstChallengePrize), 0);
        }));

        // The next start: level 8's wheel, owed as well, and behind it the prize pop-up (a
        // notice of the start may come first).
        ASSERT_EQ(run(34, play(false) + "7 tap-node-if ok\n" + at("9", "wheel.json") +
                              spinTheWheel(10) + "25 tap-node Collect\n" + at("27", "prize.json") +
                              "28 tap-node Collect\n" + at("30", "paid.json")),
                  0);
        EXPECT_TRUE(shows("wheel.json", "FortuneMenu"));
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

    // What the prepared show starts from.
    struct Prepared {
        int xp = 0;
        std::int64_t themeNumber = 0;
    } prepared;
    // "Show Season": hold 3 fashion shows, in quest group 3.
    static constexpr int kShowQuest = 53;
    static constexpr int kShowQuestGroup = 3;
    // The shows the show quest has counted.
    static int showsCounted(const GameState& state) {
        return Quests::objectiveCount(state, kShowQuestGroup, 0);
    }
    // A player past the tutorial at level 6, a catwalk towards the front of her store with its
    // show due and the show quest running, nothing counted yet; the data folder kept aside
    // too, for backToThePreparedShow.
    void prepareAShow() {
        ASSERT_EQ(playTheTutorial(), 0);
        ASSERT_NO_FATAL_FAILURE(lookAtTheSave([&](GameState& state) {
            state.setPlayerLevel(6);
            ASSERT_TRUE(placeCatwalkTowardsTheFront(state));
            state.questBook.activeQuests[kShowQuestGroup] = kShowQuest;
            state.questBook.questsActivity[kShowQuestGroup] = Value(Dictionary{});
            state.questBook.questProgressArray[kShowQuestGroup] = Value(Dictionary{});
            prepared.xp = state.playerXp();
            prepared.themeNumber = UserDefaults::standard().integerForKey(kThemeNumber);
            ASSERT_TRUE(GameStateBase::saveState(state));
        }));
        std::filesystem::remove_all(file("prepared"));
        std::filesystem::copy(file("data"), file("prepared"),
                              std::filesystem::copy_options::recursive);
    }
    void backToThePreparedShow() {
        world.reset();
        std::filesystem::remove_all(file("data"));
        std::filesystem::copy(file("prepared"), file("data"),
                              std::filesystem::copy_options::recursive);
    }
    static constexpr const char* kThemeNumber = "currentFashionShowThemeNumber";
    // Play (the day's reward collected), the catwalk's show begun at 14.5 s and an outfit
    // chosen by 19 s, one piece of each row; "Next" pressed at `next` when given (else the
    // dressing stage's clock ends it at 75.5 s). The award's panel shows 13 s after judging
    // begins.
    static std::string aShowBegun(double next = 0) {
        return play(true) + "12 tap-node Show\n14.5 tap-node BEGIN\n" +
               "17 tap 246 92\n18 tap 246 180\n19 tap 246 268\n" +
               (next > 0 ? std::to_string(next) + " tap-node Next\n" : "");
    }

    // A show played to its award panel, "You have won: ...", and the game ended by `ending`
    // (quit or kill) at `endAt`, before "OK" or, `okFirst`, half a second after it: the award
    // is paid once, by OK or by the next start, and the show counted once for the show quest
    // with it, in the same save; the start after it pays and counts nothing more.
    void expectAShowsAwardKeptOver(const std::string& ending, const std::string& endAt,
                                   bool okFirst = false) {
        ASSERT_NO_FATAL_FAILURE(prepareAShow());
        const int xpBefore = prepared.xp;
        const double end = std::stod(endAt);
        const std::string show = aShowBegun() +
                                 at(std::to_string(end - (okFirst ? 0.6 : 0.2)), "award.json") +
                                 (okFirst ? std::to_string(end - 0.5) + " tap-node OK\n" : "") +
                                 endAt + " " + ending + "\n";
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
            EXPECT_EQ(showsCounted(state), paid ? 1 : 0) << "counted with the award paid";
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
            EXPECT_EQ(showsCounted(state), 1) << "the show counted for the quest";
        }));

        ASSERT_EQ(run(12, play(false) + at("11", "again.json")), 0);
        ASSERT_NO_FATAL_FAILURE(lookAtTheSave([&](GameState& state) {
            EXPECT_EQ(state.playerXp() - xpBefore, won / 100) << "paid once";
            EXPECT_LT(state.playerMoney() - coinsAtTheEnd, 2 * won);
            EXPECT_EQ(showsCounted(state), 1) << "counted once";
        }));
    }
};

// Level 7, one point short of 8, the challenge running: Red Pants ordered on the clothes machine
// reach level 8 and win it; the run ends (a quit, or a kill a moment after) while the level-up
// pop-up shows, the prize pop-up still waiting behind it. The next start offers the prize;
// Collect puts it into storage, once.
TEST_F(KeptRewardsScenario, AChallengeWonJustBeforeAQuitOrAKillOffersItsPrizeAtTheNextStart) {
    for (const std::string ending : {"quit", "kill"}) {
        SCOPED_TRACE(ending);
        ASSERT_NO_FATAL_FAILURE(expectTheChallengesPrizeKeptOver(ending));
        startOver();
    }
}

TEST_F(KeptRewardsScenario, AShowsAwardShownBeforeAQuitIsPaidAtTheNextStart) {
    expectAShowsAwardKeptOver("quit", "90");
}

// The panel shows at about 87.6 s; the save written as judging began (75.5 s, the dressing
// stage's clock) holds the show used and its award owed, and no quick save is due before the
// kill.
TEST_F(KeptRewardsScenario, AShowsAwardShownJustBeforeAKillIsPaidAtTheNextStart) {
    expectAShowsAwardKeptOver("kill", "88.5");
}

// OK pressed at 88.5 s, half a second before the game ends.
TEST_F(KeptRewardsScenario, AShowsAwardTakenJustBeforeAQuitOrAKillIsPaidOnce) {
    for (const char* ending : {"quit", "kill"}) {
        SCOPED_TRACE(ending);
        ASSERT_NO_FATAL_FAILURE(expectAShowsAwardKeptOver(ending, "89", true));
        startOver();
    }
}

// A show's award over a game ended on the catwalk: from "Next" (the outfit chosen, its grade
// known) the show is used and its award owed in the same save, its step toward the show quest
// too, so a quit or a kill at any moment before the award's panel is paid and counted by the
// next start, once; before "Next" nothing of the show counts yet, and a quit or a kill leaves
// it due whole, with its theme. Each run is the game's own executable, a process of its own.
// The quick saves of play fall at about 8 s and 48 s (5 s and 45 s after Play, at 3 s).
TEST_F(KeptRewardsScenario, AShowEndedBetweenNextAndItsAwardIsPaidOnceAndBeforeNextIsUndone) {
    struct Case {
        const char* name;
        double next;  // 0: not pressed
        const char* ending;
        double endAt;
        // When given, a quick save falls between this moment and the end: the save the run
        // leaves is stamped with the game's clock of a moment after it.
        double quickSavedSince = 0;
    };
    const Case cases[] = {
        {"killed just after Next", 20, "kill", 20.3},
        {"killed while the judges rate", 20, "kill", 25},
        {"killed as the last comment shows", 20, "kill", 32.5},
        {"quit while the judges rate", 20, "quit", 24},
        {"quit as the comments show", 20, "quit", 31},
        {"killed after a quick save since Next", 42, "kill", 52, 42.1},
        {"killed while dressing", 0, "kill", 19.5},
        {"killed while dressing after a quick save", 0, "kill", 58, 19.5},
        {"quit while dressing", 0, "quit", 25},
    };
    ASSERT_NO_FATAL_FAILURE(prepareAShow());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backToThePreparedShow();
        const bool judged = c.next > 0;
        std::string script = aShowBegun(c.next);
        if (judged) script += at(std::to_string(c.next + 0.1), "judging.json");
        if (c.quickSavedSince > 0) script += at(std::to_string(c.quickSavedSince), "since.json");
        script += at(std::to_string(c.endAt - 0.1), "ending.json") + std::to_string(c.endAt) + " " +
                  c.ending + "\n";
        ASSERT_EQ(runGame(c.endAt + 1, script), std::string(c.ending) == "kill" ? -1 : 0)
            << gameLog;
        if (judged) {
            ASSERT_TRUE(shows("judging.json", "FashionShowEvent")) << "judging began";
        }
        ASSERT_TRUE(shows("ending.json", judged ? "FashionShowEvent" : "FashionShowSelectMenu") ||
                    shows("ending.json", "FashionShowComments"));
        ASSERT_FALSE(reads("ending.json", "You have won:")) << "the run ends before the panel";
        int xp = 0, coins = 0;
        ASSERT_NO_FATAL_FAILURE(lookAtTheSave([&](GameState& state) {
            xp = state.playerXp();
            coins = state.playerMoney();
        }));
        EXPECT_EQ(xp, prepared.xp) << "nothing paid yet";
        if (c.quickSavedSince > 0) {
            // Only a quick save takes the clock for the save's stamp; the saves of play between
            // two quick saves count on from the last one by a second each.
            const double since = load("since.json")["clock"].get<double>();
            ASSERT_NO_FATAL_FAILURE(lookAtTheSave([&](GameState& state) {
                EXPECT_GE(state.lastSaveTimestamp, std::int64_t(since))
                    << "no quick save since " << c.quickSavedSince << " s";
            }));
        }
        ASSERT_NO_FATAL_FAILURE(lookAtTheSave(
            [&](GameState& state) { EXPECT_EQ(showsCounted(state), 0) << "nothing counted yet"; }));

        // The next start: a judged show's award paid, else the show due again.
        ASSERT_EQ(runGame(15, play(false) + "7 tap-node-if ok\n" +
                                  (judged ? "" : "12 tap-node Show\n" + at("14", "show.json"))),
                  0)
            << gameLog;
        int award = 0;
        ASSERT_NO_FATAL_FAILURE(lookAtTheSave([&](GameState& state) {
            award = state.playerXp() - xp;
            const int coinsPaid = state.playerMoney() - coins;
            EXPECT_EQ(state.rewards.showAwardCoinsOwed, 0);
            EXPECT_EQ(state.rewards.showAwardXpOwed, 0);
            if (judged) {
                // A complete outfit: a reward level of 2 to 10, a hundred coins a level.
                EXPECT_GE(award, 2) << "the award's experience, paid";
                EXPECT_LE(award, 10);
                // Customers may have bought a piece meanwhile.
                EXPECT_GE(coinsPaid, 100 * award);
                EXPECT_LT(coinsPaid, 100 * award + 500);
                EXPECT_EQ(UserDefaults::standard().integerForKey(kThemeNumber),
                          prepared.themeNumber + 1)
                    << "the show counted";
                EXPECT_EQ(showsCounted(state), 1) << "the show counted for the quest";
            } else {
                EXPECT_EQ(award, 0);
                EXPECT_EQ(showsCounted(state), 0);
                EXPECT_EQ(UserDefaults::standard().integerForKey(kThemeNumber),
                          prepared.themeNumber)
                    << "the same theme again";
            }
        }));
        if (!judged) {
            EXPECT_TRUE(shows("show.json", "FashionShowIntro")) << "the show is due again";
            EXPECT_FALSE(shows("show.json", "InstantFashionShowPopUp"));
        }

        // And nothing more at the start after.
        ASSERT_EQ(runGame(12, play(false) + "7 tap-node-if ok\n"), 0) << gameLog;
        ASSERT_NO_FATAL_FAILURE(lookAtTheSave([&](GameState& state) {
            EXPECT_EQ(state.playerXp(), xp + award) << "paid once";
            EXPECT_EQ(showsCounted(state), judged ? 1 : 0) << "counted once";
        }));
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

// A player who comes six days running and on the third leaves the game with its prize still
// on the screen: the fourth day pays the third's gem and then its own 3,000 coins, one pop-up
// after the other, and the calendar climbs on to day 6. A quit, and a kill, between the two
// pop-ups of the fourth day lose neither and pay neither twice. Each day the calendar's day,
// the pop-ups' days and the coins and gems are read back from the game.
TEST_F(KeptRewardsScenario, ADailyPlayerWhoLeftAPrizeOnTheScreenStillClimbsEveryDay) {
    // Day 1: the tutorial's end shows the first day; a second start collects it.
    ASSERT_EQ(playTheTutorial(), 0);
    const auto comeBack = [this](int popUps) {
        const auto [script, seconds] = aDayOfTheCalendar(popUps, "quit");
        return run(seconds, script);
    };

    ASSERT_EQ(comeBack(1), 0);
    EXPECT_EQ(calendarDayShown(load("day0.json")), 1);
    Purse before = purse();
    EXPECT_EQ(calendarDay(), 1);

    // Day 2: 1,000 coins.
    toTheNextDay();
    ASSERT_EQ(comeBack(1), 0);
    EXPECT_EQ(calendarDayShown(load("day0.json")), 2);
    EXPECT_EQ(coinsShown("after.json") - coinsShown("day0.json"), 1000);
    EXPECT_EQ(calendarDay(), 2);

    // Day 3: the game left with the day's gem on the screen.
    toTheNextDay();
    before = purse();
    ASSERT_EQ(run(10, play(false) + "7 tap-node-if ok\n" + at("8", "left.json") + "9 quit\n"), 0);
    EXPECT_EQ(calendarDayShown(load("left.json")), 3);
    EXPECT_EQ(purse().gems, before.gems) << "not collected";
    EXPECT_EQ(calendarDay(), 3);

    // Day 4: the third day's gem, then the day's own 3,000 coins; the calendar at day 4.
    toTheNextDay();
    before = purse();
    ASSERT_EQ(comeBack(2), 0);
    EXPECT_EQ(calendarDayShown(load("day0.json")), 3);
    EXPECT_EQ(calendarDayShown(load("day1.json")), 4);
    EXPECT_EQ(calendarDayShown(load("after.json")), 0) << "two pop-ups, no more";
    EXPECT_EQ(coinsShown("after.json") - coinsShown("day1.json"), 3000);
    Purse after = purse();
    EXPECT_EQ(after.gems - before.gems, 1);
    EXPECT_EQ(calendarDay(), 4);

    // Day 5: the wheel's spin, kept in the save until a wheel uses it.
    toTheNextDay();
    before = purse();
    ASSERT_EQ(comeBack(1), 0);
    EXPECT_EQ(calendarDayShown(load("day0.json")), 5);
    EXPECT_EQ(purse().spins - before.spins, 1);
    EXPECT_EQ(calendarDay(), 5);

    // Day 6: 3 gems.
    toTheNextDay();
    before = purse();
    ASSERT_EQ(comeBack(1), 0);
    EXPECT_EQ(calendarDayShown(load("day0.json")), 6);
    EXPECT_EQ(purse().gems - before.gems, 3);
    EXPECT_EQ(calendarDay(), 6);
}

// The day after a prize was left on the screen, the game ends between the two pop-ups of the
// day (a quit, or a kill, once the owed gem is collected) or before the first (a quit with the
// owed gem still showing). A start later that day shows what is left of the two, the gem paid
// once and the day's 3,000 coins once, and the next day climbs on to day 5.
TEST_F(KeptRewardsScenario, AGameEndedBetweenTwoPopUpsOfTheCalendarLosesNeitherPrize) {
    struct Case {
        const char* ending;
        int collected;  // pop-ups collected before the end
    };
    for (const Case& c : {Case{"quit", 1}, Case{"kill", 1}, Case{"quit", 0}}) {
        SCOPED_TRACE(std::string(c.ending) + " after " + std::to_string(c.collected));
        startOver();
        ASSERT_EQ(playTheTutorial(), 0);
        ASSERT_NO_FATAL_FAILURE(lookAtTheSave([this](GameState& state) {
            // Days 1 and 2 collected, the second yesterday.
            ASSERT_EQ(DailyRewards::owedDay(state), 1);
            DailyRewards::collect(state, 1);
            auto& defaults = UserDefaults::standard();
            defaults.setIntegerForKey(2, "prizeLvl");
            defaults.setObjectForKey(Value(Date::fromUnix(now() - 86400)), "lastTimeOn");
            defaults.synchronize();
        }));
        // Day 3, left with its gem on the screen.
        ASSERT_EQ(run(10, play(false) + "7 tap-node-if ok\n" + at("8", "left.json") + "9 quit\n"),
                  0);
        ASSERT_EQ(calendarDayShown(load("left.json")), 3);

        // Day 4, ended.
        toTheNextDay();
        const Purse before = purse();
        const auto [script, seconds] = aDayOfTheCalendar(c.collected, c.ending);
        if (std::string(c.ending) == "kill") {
            ASSERT_NO_FATAL_FAILURE(runKilled(seconds, script));
        } else {
            ASSERT_EQ(run(seconds, script), 0);
        }
        EXPECT_EQ(calendarDayShown(load("after.json")), 3 + c.collected) << "left on the screen";
        EXPECT_EQ(purse().gems - before.gems, c.collected);
        EXPECT_EQ(calendarDay(), 4);

        // Later that day: what is left, once each.
        const int left = 2 - c.collected;
        ASSERT_EQ(
            run(aDayOfTheCalendar(left, "quit").second, aDayOfTheCalendar(left, "quit").first), 0);
        for (int n = 0; n < left; ++n) {
            EXPECT_EQ(calendarDayShown(load("day" + std::to_string(n) + ".json")),
                      3 + c.collected + n);
        }
        const std::string lastShown = "day" + std::to_string(left - 1) + ".json";
        EXPECT_EQ(coinsShown("after.json") - coinsShown(lastShown), 3000);
        EXPECT_EQ(calendarDayShown(load("after.json")), 0) << "no more pop-ups";
        const Purse paid = purse();
        EXPECT_EQ(paid.gems - before.gems, 1);
        // Customers may have bought a piece meanwhile; never a prize twice.
        EXPECT_GE(paid.coins - before.coins, 3000);
        EXPECT_LT(paid.coins - before.coins, 6000);
        EXPECT_EQ(calendarDay(), 4);

        // The next day climbs on.
        toTheNextDay();
        ASSERT_EQ(run(aDayOfTheCalendar(1, "quit").second, aDayOfTheCalendar(1, "quit").first), 0);
        EXPECT_EQ(calendarDayShown(load("day0.json")), 5);
        EXPECT_EQ(calendarDay(), 5);
    }
}

// A player of level 20 collects day 9 of the calendar; the next day she leaves the game with
// day 10's item on the screen; the day after, the calendar begins a new round of ten days,
// whose items of days 9 and 10 are drawn anew, and first pays what is owed: the item she was
// shown, once, under the word of its own day, and then the new round's day 1. Under two
// seeds, each of which draws another day-10 item for the new round.
TEST_F(KeptRewardsScenario, ADayTenItemLeftOnTheScreenIsPaidAsShownTheNextDay) {
    for (const std::uint32_t chance : {1u, 2u}) {
        SCOPED_TRACE("seed " + std::to_string(chance));
        seed = chance;
        startOver();
        DayTenLeft left;
        ASSERT_NO_FATAL_FAILURE(leaveDayTenOnTheScreen(left));

        // The next day: the owed day 10 as it was shown, then the new round's day 1.
        toTheNextDay();
        ASSERT_EQ(run(aDayOfTheCalendar(2, "quit").second, aDayOfTheCalendar(2, "quit").first), 0);
        const CardShown owed = cardShown(load("day0.json"));
        EXPECT_EQ(owed.day, 10);
        EXPECT_EQ(owed.word, "Yesterday");
        EXPECT_EQ(owed.pictures, left.card.pictures) << "the owed card draws the item shown";
        EXPECT_EQ(cardShown(load("day1.json")).day, 1);
        EXPECT_EQ(cardShown(load("after.json")).day, 0);
        int redrawn = 0;
        ASSERT_NO_FATAL_FAILURE(lookAtTheSave([&](GameState& state) {
            redrawn = DailyRewards::rewardItemForDay(10);
            EXPECT_EQ(inStorage(state, left.item), 1) << "the item shown, " << left.item;
            EXPECT_EQ(state.inventory.storage.size(), left.stored + 1);
            EXPECT_EQ(UserDefaults::standard().integerForKey("prizeLvl"), 1);
        }));
        EXPECT_NE(redrawn, left.item) << "a seed on which the new round draws another item";

        // Nothing more later that day.
        ASSERT_EQ(run(12, play(false) + "7 tap-node-if ok\n" + at("11", "again.json")), 0);
        EXPECT_EQ(cardShown(load("again.json")).day, 0);
        ASSERT_NO_FATAL_FAILURE(lookAtTheSave([&](GameState& state) {
            EXPECT_EQ(inStorage(state, left.item), 1);
            EXPECT_EQ(state.inventory.storage.size(), left.stored + 1);
        }));
    }
}

// Day 10's item left on the screen, and the next day's start ended while a card of the
// calendar still fades in: the owed card itself (a quit, a kill), or the new round's day 1
// behind it once the owed item is collected (a quit, a kill). A start later that day shows
// what is left; the item shown is paid once, day 1 once, and a start after that pays nothing.
TEST_F(KeptRewardsScenario, ADayTenItemOwedIsPaidOnceWhateverCardFadesInAtTheEnd) {
    struct Case {
        const char* name;
        const char* ending;
        bool collected;  // the owed card collected before the end
    };
    const Case cases[] = {
        {"a quit as the owed card fades in", "quit", false},
        {"a kill as the owed card fades in", "kill", false},
        {"a quit as day 1 fades in", "quit", true},
        {"a kill as day 1 fades in", "kill", true},
    };
    // A seed on which the new round draws another day-10 item.
    seed = 1;
    DayTenLeft left;
    ASSERT_NO_FATAL_FAILURE(leaveDayTenOnTheScreen(left));
    keepTheSave();
    toTheNextDay();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restoreTheSave();
        const Purse before = purse();
        // The owed card fades in from 3.5 s to 4.1 s; collected at 5 s, day 1 fades in from
        // 5.5 s.
        const double end = c.collected ? 5.8 : 3.8;
        std::string script = play(false);
        if (c.collected) script += at("4.5", "owed.json") + "5 tap-node Collect\n";
        script += at(std::to_string(end - 0.05), "fading.json") + std::to_string(end) + " " +
                  c.ending + "\n";
        if (std::string(c.ending) == "kill") {
            ASSERT_NO_FATAL_FAILURE(runKilled(end + 1, script));
        } else {
            ASSERT_EQ(run(end + 1, script), 0);
        }
        const Json fading = load("fading.json");
        const auto popUps = find(fading, "RewardsPopup");
        ASSERT_EQ(popUps.size(), 1u);
        ASSERT_LT(popUps[0]["children"][0]["opacity"].get<int>(), 180) << "still fading in";
        ASSERT_EQ(cardShown(fading).day, c.collected ? 1 : 10);
        if (c.collected) {
            EXPECT_EQ(cardShown(load("owed.json")).pictures, left.card.pictures);
        }

        // Later that day: what is left, once each.
        const int cardsLeft = c.collected ? 1 : 2;
        const auto [later, seconds] = aDayOfTheCalendar(cardsLeft, "quit");
        ASSERT_EQ(run(seconds, later), 0);
        if (!c.collected) {
            const CardShown owed = cardShown(load("day0.json"));
            EXPECT_EQ(owed.day, 10);
            EXPECT_EQ(owed.word, "Yesterday");
            EXPECT_EQ(owed.pictures, left.card.pictures);
        }
        EXPECT_EQ(cardShown(load("day" + std::to_string(cardsLeft - 1) + ".json")).day, 1);
        EXPECT_EQ(cardShown(load("after.json")).day, 0);
        ASSERT_NO_FATAL_FAILURE(lookAtTheSave([&](GameState& state) {
            EXPECT_EQ(inStorage(state, left.item), 1);
            EXPECT_EQ(state.inventory.storage.size(), left.stored + 1);
            EXPECT_EQ(UserDefaults::standard().integerForKey("prizeLvl"), 1);
        }));
        const Purse paid = purse();
        // Customers may have bought a piece meanwhile; never day 1's 500 twice.
        EXPECT_GE(paid.coins - before.coins, 500);
        EXPECT_LT(paid.coins - before.coins, 1000);

        ASSERT_EQ(run(12, play(false) + "7 tap-node-if ok\n" + at("11", "again.json")), 0);
        EXPECT_EQ(cardShown(load("again.json")).day, 0);
        ASSERT_NO_FATAL_FAILURE(lookAtTheSave([&](GameState& state) {
            EXPECT_EQ(inStorage(state, left.item), 1);
            EXPECT_EQ(state.inventory.storage.size(), left.stored + 1);
        }));
    }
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

// The wheel of a level reached, the game ended (a quit, or a kill a moment after) while the
// level's pop-up shows and the wheel still waits behind it: the next start shows the wheel.
TEST_F(KeptRewardsScenario, ALevelsWheelWaitingAtAQuitOrAKillShowsAtTheNextStart) {
    for (const char* ending : {"quit", "kill"}) {
        SCOPED_TRACE(ending);
        ASSERT_EQ(playTheTutorial(), 0);
        ASSERT_NO_FATAL_FAILURE(lookAtTheSave(oneShortOfLevelSeven));
        const std::string script =
            play(true) + kOrderRedPants + at("18", "levelup.json") + "19 " + ending + "\n";
        if (std::string(ending) == "kill") {
            ASSERT_NO_FATAL_FAILURE(runKilled(20, script));
        } else {
            ASSERT_EQ(run(20, script), 0);
        }
        ASSERT_TRUE(shows("levelup.json", "NewLevelMerchAndItemMenu"));
        EXPECT_FALSE(shows("levelup.json", "FortuneMenu")) << "the wheel still waits its turn";
        ASSERT_NO_FATAL_FAILURE(
            lookAtTheSave([](GameState& state) { EXPECT_EQ(state.playerLevel(), 7); }));
        ASSERT_NO_FATAL_FAILURE(expectTheWheelsOwedSpunOnce(1));
        startOver();
    }
}

// A level's wheel left waiting at a quit, and the next day the calendar's day 5, a spin of the
// wheel, collected and the game killed at once: both spins are owed, and the start after shows
// a wheel for each, once.
TEST_F(KeptRewardsScenario, TheCalendarsWheelCollectedJustBeforeAKillComesBackWithALevelsWheel) {
    ASSERT_EQ(playTheTutorial(), 0);
    ASSERT_NO_FATAL_FAILURE(lookAtTheSave(oneShortOfLevelSeven));
    ASSERT_EQ(run(20, play(true) + kOrderRedPants + at("18", "levelup.json") + "19 quit\n"), 0);
    ASSERT_TRUE(shows("levelup.json", "NewLevelMerchAndItemMenu"));
    ASSERT_NO_FATAL_FAILURE(lookAtTheSave([this](GameState&) {
        // Day 4 reached yesterday: today is day 5.
        auto& defaults = UserDefaults::standard();
        defaults.setIntegerForKey(4, "prizeLvl");
        defaults.setObjectForKey(Value(Date::fromUnix(now() - 86400)), "lastTimeOn");
        defaults.synchronize();
    }));
    ASSERT_NO_FATAL_FAILURE(runKilled(12, play(false) + "7 tap-node-if ok\n" +
                                              at("7.5", "day.json") + "8 tap-node Collect\n" +
                                              "8.1 kill\n"));
    ASSERT_TRUE(reads("day.json", "Day 5"));
    ASSERT_NO_FATAL_FAILURE(expectTheWheelsOwedSpunOnce(2));
}

// A damaged save claiming 2,147,483,647 spins of the wheel for a player of level 6: the start
// keeps what play can owe her (the wheels of levels 5 and 6 and the calendar's two), says so in
// one line, and shows a wheel for each of those, once.
TEST_F(KeptRewardsScenario, ADamagedSaveClaimingCountlessSpinsKeepsWhatPlayCanOwe) {
    ASSERT_EQ(playTheTutorial(), 0);
    ASSERT_NO_FATAL_FAILURE(lookAtTheSave([](GameState& state) {
        // The day's reward collected, so that the wheels are the start's only pop-ups.
        DailyRewards::collect(state, DailyRewards::owedDay(state));
        state.setPlayerLevel(6);
        state.rewards.numOfFreeWheelSpins = std::numeric_limits<std::int32_t>::max();
        ASSERT_TRUE(GameStateBase::saveState(state));
    }));
    LogCapture log;
    ASSERT_NO_FATAL_FAILURE(
        lookAtTheSave([](GameState& state) { EXPECT_EQ(wheelsOwed(state), 4); }));
    EXPECT_NE(log.stop().find("Save values brought into range: numOfFreeWheelSpins 2147483647 "
                              "-> 4"),
              std::string::npos);
    ASSERT_NO_FATAL_FAILURE(expectTheWheelsOwedSpunOnce(4));
}

// A save damaged in its owed show award, a million coins and NaN experience, of a level-7 player
// (such a save once paid the million and an achievement with it, and one owing countless
// experience took her to level 51; one holding NaN was refused whole): the start keeps her store
// and her level, pays one show's best (1000 coins, no experience), says so in one line, and,
// after a quit or a kill past the first quick save, a start after that pays nothing more.
TEST_F(KeptRewardsScenario, ADamagedOwedShowAwardPaysOneShowsBestOnce) {
    for (const std::string ending : {"quit", "kill"}) {
        SCOPED_TRACE(ending);
        ASSERT_EQ(playTheTutorial(), 0);
        int coinsBefore = 0, xpBefore = 0;
        std::size_t storedBefore = 0;
        ASSERT_NO_FATAL_FAILURE(lookAtTheSave([&](GameState& state) {
            DailyRewards::collect(state, DailyRewards::owedDay(state));
            state.setPlayerLevel(7);
            coinsBefore = state.playerMoney();
            xpBefore = state.playerXp();
            storedBefore = state.inventory.storage.size();
            ASSERT_TRUE(GameStateBase::saveState(state));
        }));
        int damaged = 0;
        for (const char* slot : {"savefile.sav", "savefile1.sav"}) {
            const auto path = file("data") / "Documents" / slot;
            if (!std::filesystem::exists(path)) continue;
            ASSERT_TRUE(editSaveFile(path, [](Dictionary& root) {
                root["showAwardCoinsOwed"] = 1000000;
                root["showAwardXpOwed"] = std::nan("");
            }));
            ++damaged;
        }
        ASSERT_GE(damaged, 1);

        LogCapture log;
        ASSERT_NO_FATAL_FAILURE(lookAtTheSave([](GameState& state) {
            EXPECT_EQ(state.rewards.showAwardCoinsOwed, ShowAward::kMostCoins);
            EXPECT_EQ(state.rewards.showAwardXpOwed, 0);
        }));
        EXPECT_NE(log.stop().find("Save values brought into range: showAwardCoinsOwed 1000000 -> "
                                  "1000, showAwardXpOwed NaN -> 0\n"),
                  std::string::npos);
        if (ending == "kill") {
            ASSERT_NO_FATAL_FAILURE(
                runKilled(12, play(false) + at("7", "since.json") + "11 kill\n"));
            // The kill counts on the first quick save, five seconds into play: only a quick
            // save stamps the save with the clock (the saves of play count on from the last one
            // by a second each), so a stamp past the clock at 7 s says one came between.
            const double since = load("since.json")["clock"].get<double>();
            ASSERT_NO_FATAL_FAILURE(lookAtTheSave([&](GameState& state) {
                ASSERT_GE(state.lastSaveTimestamp, std::int64_t(since))
                    << "no quick save before the kill at 11 s";
            }));
        } else {
            ASSERT_EQ(run(12, play(false) + "11 quit\n"), 0);
        }
        int coinsPaid = 0;
        ASSERT_NO_FATAL_FAILURE(lookAtTheSave([&](GameState& state) {
            EXPECT_EQ(state.playerLevel(), 7);
            EXPECT_EQ(state.playerXp(), xpBefore);
            EXPECT_EQ(state.inventory.storage.size(), storedBefore);
            EXPECT_EQ(state.rewards.showAwardCoinsOwed, 0);
            coinsPaid = state.playerMoney() - coinsBefore;
            // Customers and the earnings while away may add a little; never a second award.
            EXPECT_GE(coinsPaid, ShowAward::kMostCoins);
            EXPECT_LT(coinsPaid, 2 * ShowAward::kMostCoins);
        }));

        ASSERT_EQ(run(12, play(false)), 0);
        ASSERT_NO_FATAL_FAILURE(lookAtTheSave([&](GameState& state) {
            EXPECT_EQ(state.playerXp(), xpBefore);
            EXPECT_LT(state.playerMoney() - coinsBefore, 2 * ShowAward::kMostCoins) << "paid once";
        }));
        startOver();
    }
}

// A damaged calendar, its last day stored as -1 or as the largest number the defaults file
// holds (2^63 - 1) and seen yesterday (that day's reward collected): today starts it again at
// day 1, as any other stored day outside the calendar does.
TEST_F(KeptRewardsScenario, ADamagedCalendarDayStartsAgainAtDayOne) {
    ASSERT_EQ(playTheTutorial(), 0);
    ASSERT_NO_FATAL_FAILURE(lookAtTheSave([](GameState& state) {
        ASSERT_EQ(DailyRewards::owedDay(state), 1);
        DailyRewards::collect(state, 1);
        ASSERT_EQ(DailyRewards::owedDay(state), 0);
    }));
    for (const std::int64_t damaged :
         {std::int64_t{-1}, std::numeric_limits<std::int64_t>::max()}) {
        SCOPED_TRACE(damaged);
        ASSERT_NO_FATAL_FAILURE(lookAtTheSave([this, damaged](GameState&) {
            auto& defaults = UserDefaults::standard();
            defaults.setIntegerForKey(damaged, "prizeLvl");
            defaults.setObjectForKey(Value(Date::fromUnix(now() - 86400)), "lastTimeOn");
            defaults.synchronize();
        }));
        // A day away: the floors earned meanwhile, and the welcome-back box may come first.
        ASSERT_EQ(run(12, play(false) + "7 tap-node-if ok\n" + at("8", "day.json") +
                              "9 tap-node Collect\n"),
                  0);
        auto popUps = find(load("day.json"), "RewardsPopup");
        ASSERT_EQ(popUps.size(), 1u) << "the calendar shows";
        EXPECT_TRUE(reads("day.json", "Day 1"));
        ASSERT_NO_FATAL_FAILURE(lookAtTheSave(
            [](GameState&) { EXPECT_EQ(UserDefaults::standard().integerForKey("prizeLvl"), 1); }));
    }
}

}  // namespace
}  // namespace boutique::test
