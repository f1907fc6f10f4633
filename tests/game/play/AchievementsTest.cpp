// Achievements through the real HUD, player state and stores, with a scripted Game Center:
// counters and their thresholds, titles, the pop-up's hold and delay, the retry of failed
// reports at each quick save, and the one-time pass over what a player already owns.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/UserDefaults.h"
#include "game/data/GameState.h"
#include "game/data/PlaceholderFloor.h"
#include "game/data/StoreObject.h"
#include "game/play/Achievments.h"
#include "game/play/HudScreens.h"
#include "game/play/PlayProgression.h"
#include "game/play/QuickSave.h"
#include "platform/Platform.h"
#include "platform/fake/FakeGameCenter.h"
#include "support/HudFixture.h"

namespace boutique::test {
namespace {

// The play part's own progression; the test switches the tutorial's real lock.
class Progression : public PlayProgression {};

class AchievementsTest : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        GameServices::get().setProgression(progression);
        Platform::get().setGameCenter(gameCenter);
        // The pop-up as the HUD gets it: its title is all these tests look at.
        HudScreens::add(ScreenKind::AchievmentsMenu, [this](const ScreenArgs& args) {
            titles.push_back(args.text);
            return RecordingPopUp::make(args.text);
        });
    }

    void passDone(bool done) {
        UserDefaults::standard().setBoolForKey(done, Achievments::kPassDoneKey);
    }
    void setCount(int counter, long long count) {
        state->gameCenter.achievementsCounters.set(std::to_string(counter),
                                                   Value(static_cast<std::int64_t>(count)));
    }
    long long count(int counter) const {
        return state->gameCenter.achievementsCounters.getInt(std::to_string(counter), 0);
    }
    std::vector<std::string> keptIdentifiers() const {
        std::vector<std::string> ids;
        for (const auto& record : state->gameCenter.achievements)
            ids.push_back(record.getString("identifier"));
        return ids;
    }

    std::shared_ptr<Progression> progression = std::make_shared<Progression>();
    std::shared_ptr<FakeGameCenter> gameCenter = std::make_shared<FakeGameCenter>();
    std::vector<std::string> titles;  // the pop-ups asked for, by title
};

using Ids = std::vector<std::string>;

struct CounterCase {
    int counter;
    long long before;  // the stored count, -1 for none
    Ids unlocked;
    friend void PrintTo(const CounterCase& c, std::ostream* os) {
        *os << "counter " << c.counter << " from " << c.before;
    }
};

class Counters : public AchievementsTest, public ::testing::WithParamInterface<CounterCase> {};

TEST_P(Counters, AThresholdFiresWhenTheNewCountEqualsIt) {
    const CounterCase& c = GetParam();
    if (c.before >= 0) setCount(c.counter, c.before);
    Achievments::updateAchievement(c.counter);
    EXPECT_EQ(count(c.counter), std::max(c.before, 0LL) + 1);
    EXPECT_EQ(gameCenter->reported, c.unlocked);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Counters,
    ::testing::Values(CounterCase{2, -1, {"FASHION_14"}},  // the first fashion show
                      CounterCase{2, 1, {}},               // the second
                      CounterCase{2, 49, {"FASHION_15"}},  // the 50th
                      CounterCase{2, 50, {}},              // the 51st
                      CounterCase{2, 99, {"FASHION_16"}},  //
                      CounterCase{1, 49, {"FASHION_12"}}, CounterCase{3, 19, {"FASHION_17"}},
                      CounterCase{4, 1, {"FASHION_25"}}, CounterCase{5, 9, {"FASHION_29"}},
                      CounterCase{6, 29, {"FASHION_31"}}, CounterCase{7, 14, {"FASHION_34"}},
                      CounterCase{8, 9, {"FASHION_36"}}, CounterCase{9, 149, {"FASHION_38"}},
                      CounterCase{10, 249, {"FASHION_39"}}, CounterCase{11, 249, {"FASHION_40"}},
                      CounterCase{11, 250, {}}, CounterCase{12, 9, {"FASHION_42"}},
                      CounterCase{13, -1, {"FASHION_13"}}, CounterCase{14, -1, {"FASHION_26"}},
                      CounterCase{15, -1, {}}));  // a counter without thresholds only counts

TEST_F(AchievementsTest, CountersStartOverWhenTheSaveHasNoDictionary) {
    state->gameCenter.achievementsCounters = Value("damaged");
    Achievments::updateAchievement(13);
    EXPECT_EQ(count(13), 1);
    EXPECT_EQ(gameCenter->reported, Ids{"FASHION_13"});
}

TEST_F(AchievementsTest, BuiltInTitlesByTheNumberAfterThePrefix) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"FASHION_1", "Ready for Fashion!"}, {"FASHION_43", "Fashion Mansion"},
        {"FASHION_35", "Space Specialist"},  {"FASHION_40", "Accesories Designer"},
        {"FASHION_21", std::nullopt},        {"FASHION_37", std::nullopt},
        {"FASHION_44", std::nullopt},        {"FASHION_", std::nullopt},
        {"FASHION_x", std::nullopt},         {"", std::nullopt},
        {"fashion_12", "Junior Manager"},    {"FASHION_-3", std::nullopt},
    };
    for (const auto& [id, title] : cases) {
        EXPECT_EQ(Achievments::getAchievementDescription(id), title) << id;
    }
}

TEST_F(AchievementsTest, ThePopUpTakesGameCenterTitlesFirstThenTheBuiltInOnesElseNone) {
    passDone(true);
    gameCenter->descriptions = {{"FASHION_2", "Experience Star"}};
    Achievments::receiveDescriptions();
    for (const char* id : {"FASHION_2", "FASHION_3", "FASHION_21"})
        progression->unlockAchievement(id);
    EXPECT_EQ(titles, (Ids{"Experience Star", "XP Queen", ""}));

    // A failed load leaves the titles as they were.
    gameCenter->descriptionsError = "offline";
    Achievments::receiveDescriptions();
    ASSERT_TRUE(Achievments::titles());
    EXPECT_EQ(Achievments::titles()->at("FASHION_2"), "Experience Star");
}

TEST_F(AchievementsTest, GiftAchievementsWaitBeforeTheirPopUpOthersShowAtOnce) {
    passDone(true);
    progression->unlockAchievement("FASHION_28");
    progression->unlockAchievement("FASHION_30");
    EXPECT_EQ(titles, Ids{"Top Sewer"});
    advance(0.65f);
    EXPECT_EQ(titles, Ids{"Top Sewer"});
    advance(0.1f);
    EXPECT_EQ(titles, (Ids{"Top Sewer", "Gift Fan"}));
    watch(1.5f);
    EXPECT_EQ(appeared, (Ids{"Top Sewer"}));  // one at a time through the queue
}

TEST_F(AchievementsTest, NoPopUpBeforeTheOneTimePassButTheReportStillGoes) {
    passDone(false);
    progression->unlockAchievement("FASHION_30");
    progression->unlockAchievement("FASHION_27");
    advance(1.0f);
    EXPECT_TRUE(titles.empty());
    EXPECT_EQ(gameCenter->reported, (Ids{"FASHION_30", "FASHION_27"}));
}

TEST_F(AchievementsTest, WithoutGameCenterTheUnlockIsShownAndNothingIsKept) {
    passDone(true);
    gameCenter->available = false;
    gameCenter->reportError = "offline";
    progression->unlockAchievement("FASHION_9");
    EXPECT_EQ(titles, Ids{"Milionare"});
    EXPECT_TRUE(gameCenter->reported.empty());
    EXPECT_TRUE(state->gameCenter.achievements.empty());
}

// The player state's coins and experience reach the achievements through the play part's
// subscription: each mark once, judged against the value stored before the change.
TEST_F(AchievementsTest, ExperienceAchievementsAreJudgedAgainstTheStoredValue) {
    GameState s;
    s.setPlayerLevel(60);  // keeps the levelling out of the way
    s.setPlayerXp(4000);
    s.setPlayerXp(150000);
    EXPECT_EQ(gameCenter->reported, Ids{"FASHION_2"});
    s.setPlayerXp(150001);
    EXPECT_EQ(gameCenter->reported, Ids{"FASHION_2"});
}

TEST_F(AchievementsTest, CoinAchievementsOnCrossingEachMark) {
    GameState s;
    s.setPlayerMoney(999999);
    EXPECT_TRUE(gameCenter->reported.empty());
    s.setPlayerMoney(5000000);
    EXPECT_EQ(gameCenter->reported, (Ids{"FASHION_9", "FASHION_10", "FASHION_11"}));
    s.setPlayerMoney(6000000);
    EXPECT_EQ(gameCenter->reported.size(), 3u);
    s.rewardCoins(-6000000);
    EXPECT_EQ(s.playerMoney(), 0);
    // A customer's payment is no mark reached, however far it goes.
    s.rewardCoins(6000000);
    EXPECT_EQ(gameCenter->reported.size(), 3u);
}

TEST_F(AchievementsTest, FailedReportsAreSentAgainAtEachQuickSave) {
    gameCenter->reportError = "The network is down";
    progression->unlockAchievement("FASHION_2");
    Achievments::updateAchievement(13);
    EXPECT_EQ(keptIdentifiers(), (Ids{"FASHION_2", "FASHION_13"}));

    play::quickSave();  // fails again: kept again
    EXPECT_EQ(gameCenter->reported.size(), 4u);
    EXPECT_EQ(keptIdentifiers(), (Ids{"FASHION_2", "FASHION_13"}));

    // No save during the tutorial, so no retry either.
    setInTutorial(true);
    play::quickSave();
    EXPECT_EQ(gameCenter->reported.size(), 4u);
    setInTutorial(false);

    // Signed out: the reports wait.
    gameCenter->playerId = "";
    play::quickSave();
    EXPECT_EQ(gameCenter->reported.size(), 4u);
    gameCenter->playerId = "G:1";

    gameCenter->reportError.clear();
    play::quickSave();
    EXPECT_EQ(gameCenter->reported, (Ids{"FASHION_2", "FASHION_13", "FASHION_2", "FASHION_13",
                                         "FASHION_2", "FASHION_13"}));
    EXPECT_TRUE(state->gameCenter.achievements.empty());
}

TEST_F(AchievementsTest, AQuickSaveTheDiskRefusedRetriesNoReport) {
    gameCenter->reportError = "offline";
    progression->unlockAchievement("FASHION_2");
    const auto reportedBefore = gameCenter->reported.size();
    gameCenter->reportError.clear();
    // A folder where each save file belongs: neither can be written.
    for (const auto& path :
         {GameStateBase::makeSavePathFirst(), GameStateBase::makeSavePathSecond()}) {
        std::filesystem::remove(path);
        std::filesystem::create_directories(path / "in-the-way");
    }
    EXPECT_FALSE(play::quickSave());
    EXPECT_EQ(gameCenter->reported.size(), reportedBefore);
    EXPECT_EQ(keptIdentifiers(), Ids{"FASHION_2"});

    for (const auto& path :
         {GameStateBase::makeSavePathFirst(), GameStateBase::makeSavePathSecond()})
        std::filesystem::remove_all(path);
    EXPECT_TRUE(play::quickSave());
    EXPECT_EQ(gameCenter->reported.size(), reportedBefore + 1);
    EXPECT_TRUE(keptIdentifiers().empty());
}

TEST_F(AchievementsTest, KeptReportsComeBackWithTheSaveAndUnreadableOnesAreDropped) {
    gameCenter->reportError = "offline";
    progression->unlockAchievement("FASHION_4");
    state->gameCenter.achievements.push_back(Value("not a report"));
    GameState::saveState();
    GameStateBase::purge();
    state = GameState::get();
    ASSERT_EQ(state->gameCenter.achievements.size(), 2u);
    EXPECT_EQ(state->gameCenter.achievements[0].getString("identifier"), "FASHION_4");

    gameCenter->reported.clear();
    gameCenter->reportError.clear();
    Achievments::reportAchievements();
    EXPECT_EQ(gameCenter->reported, Ids{"FASHION_4"});
    EXPECT_TRUE(state->gameCenter.achievements.empty());
}

// A store or floor bought reaches the achievements through the player state's announcement:
// the second, third and fourth store, a floor higher than any other store's, and the last
// floor of all.
TEST_F(AchievementsTest, StorePurchasesUnlockByCount) {
    GameState s;
    s.setPlayerLevel(60);  // keeps the levelling out of the way
    s.stores[0]->buy();
    s.stores[1]->buy();
    s.purchaseStore(*s.stores[1]);
    s.stores[2]->buy();
    s.purchaseStore(*s.stores[2]);
    s.stores[3]->buy();
    s.purchaseStore(*s.stores[3]);
    EXPECT_EQ(gameCenter->reported, (Ids{"FASHION_4", "FASHION_5", "FASHION_6"}));
}

TEST_F(AchievementsTest, FloorPurchasesJudgeAgainstOtherStores) {
    const auto has = [this](const std::string& id) {
        return std::find(gameCenter->reported.begin(), gameCenter->reported.end(), id) !=
               gameCenter->reported.end();
    };
    GameState s;
    s.setPlayerLevel(60);
    s.stores[0]->buy();
    s.stores[1]->buy();
    s.stores[1]->levelFloors()[1]->unlock();
    s.stores[0]->levelFloors()[1]->unlock();
    s.purchaseFloorInStore(1, *s.stores[0]);
    EXPECT_FALSE(has("FASHION_43"));  // the park store has floor 1 already

    s.stores[0]->levelFloors()[2]->unlock();
    s.purchaseFloorInStore(2, *s.stores[0]);
    EXPECT_TRUE(has("FASHION_7"));
    EXPECT_FALSE(has("FASHION_41"));

    GameState all;
    all.setPlayerLevel(60);
    for (auto& store : all.stores) {
        store->buy();
        for (auto& f : store->levelFloors()) f->unlock();
    }
    gameCenter->reported.clear();
    all.purchaseFloorInStore(3, *all.stores[0]);
    EXPECT_EQ(gameCenter->reported, Ids{"FASHION_41"});
}

// --- The one-time pass ---------------------------------------------------------------------

struct PassCase {
    const char* name;
    bool tutorialFinished;
    int coins, xp;
    int storesBought;          // the first n stores bought
    int unlockedFloors;        // floors 0 .. n-1 of the last bought store unlocked
    bool wideFloorInUnbought;  // a 10 x 10 floor in a store not bought
    bool wideFloorInBought;    // the ground floor of the first store 10 x 10
    Ids unlocked;
    friend void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }
};

class Pass : public AchievementsTest, public ::testing::WithParamInterface<PassCase> {};

std::shared_ptr<PlaceholderFloor> floorOf(StoreObject& store, int n) {
    return std::static_pointer_cast<PlaceholderFloor>(store.levelFloors().at(n));
}

TEST_P(Pass, GrantsWhatThePlayerOwnsSilentlyAndOnce) {
    const PassCase& c = GetParam();
    UserDefaults::standard().setBoolForKey(c.tutorialFinished, "tutorialFinished");
    state->setPlayerLevel(60);  // no level-up screens on the way
    state->setPlayerMoney(c.coins);
    state->setPlayerXp(c.xp);
    ASSERT_EQ(state->stores.size(), 4u);
    gameCenter->reported.clear();
    for (int s = 0; s < 4; ++s) {
        auto& store = *state->stores[s];
        store.setIsBought(false);
        StoreObject::Floors floors;
        for (int n = 0; n < StoreObject::kNumFloors; ++n) {
            auto floor = std::make_shared<PlaceholderFloor>(n);
            floor->setMap(7, 9, std::vector<int>(63, 40001), std::vector<int>(16, 45060));
            floors.push_back(floor);
        }
        store.setLevelFloors(floors);
    }
    for (int s = 0; s < c.storesBought; ++s) {
        state->stores[s]->setIsBought(true);
        floorOf(*state->stores[s], 0)->unlock();
    }
    if (c.storesBought > 0) {
        auto& last = *state->stores[c.storesBought - 1];
        for (int n = 0; n < c.unlockedFloors; ++n) floorOf(last, n)->unlock();
    }
    const std::vector<int> wide(100, 40001), wideWalls(20, 45060);
    if (c.wideFloorInUnbought) {
        auto floor = floorOf(*state->stores[3], 0);
        floor->setMap(10, 10, wide, wideWalls);
        floor->unlock();
        state->stores[3]->setIsBought(false);
    }
    if (c.wideFloorInBought) floorOf(*state->stores[0], 0)->setMap(10, 10, wide, wideWalls);

    Achievments::updateAchievements();
    EXPECT_EQ(gameCenter->reported, c.unlocked);
    EXPECT_TRUE(UserDefaults::standard().boolForKey(Achievments::kPassDoneKey));
    watch(1.0f);
    EXPECT_TRUE(titles.empty());

    gameCenter->reported.clear();
    Achievments::updateAchievements();
    EXPECT_TRUE(gameCenter->reported.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, Pass,
    ::testing::Values(
        // A new game meets the pass before its tutorial: its locked floors and the stores it
        // does not own earn nothing, and the tutorial's own achievement waits for the tutorial.
        PassCase{"NewGame", false, 500, 0, 1, 1, false, false, {}},
        PassCase{"FinishedTutorial", true, 500, 0, 1, 1, false, false, {"FASHION_1"}},
        // A save restored onto a fresh install: experience, but no "tutorialFinished".
        PassCase{"RestoredSave", false, 500, 300, 1, 1, false, false, {"FASHION_1"}},
        PassCase{"Rich",
                 true,
                 2600000,
                 120000,
                 1,
                 1,
                 false,
                 false,
                 {"FASHION_1", "FASHION_9", "FASHION_10", "FASHION_2", "FASHION_3"}},
        PassCase{"TwoStoresThirdFloor",
                 true,
                 0,
                 0,
                 2,
                 3,
                 false,
                 false,
                 {"FASHION_1", "FASHION_4", "FASHION_43", "FASHION_7"}},
        PassCase{"FourStoresTopFloor",
                 false,
                 0,
                 0,
                 4,
                 4,
                 false,
                 false,
                 {"FASHION_4", "FASHION_5", "FASHION_6", "FASHION_43", "FASHION_7", "FASHION_8"}},
        PassCase{"WideFloorNotOwned", false, 0, 0, 1, 1, true, false, {}},
        PassCase{"WideFloorOwned", false, 0, 0, 1, 1, false, true, {"FASHION_35"}},
        PassCase{"NoStoreBought", false, 0, 0, 0, 0, false, false, {}}));

TEST_F(AchievementsTest, ThePassWaitsForTheTutorialAndGrantsEverythingOpenWithNoStores) {
    state->stores.clear();
    setInTutorial(true);
    Achievments::updateAchievements();
    EXPECT_TRUE(gameCenter->reported.empty());
    EXPECT_FALSE(UserDefaults::standard().boolForKey(Achievments::kPassDoneKey));

    setInTutorial(false);
    Achievments::updateAchievements();
    EXPECT_EQ(gameCenter->reported, Ids{"FASHION_41"});
}

}  // namespace
}  // namespace boutique::test
