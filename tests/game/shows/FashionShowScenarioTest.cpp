// A fashion show as a player holds one, run by the headless runner: a store past the
// first-run tutorial with a catwalk on its ground floor; the HUD's Show button, BEGIN, a top,
// bottom and shoes chosen, the clock left to run out, the judges, the comments and "OK"
// pressed twice. The award is paid once and the show counts once for the quests. (A tap on
// the catwalk itself is played in CatwalkStoreViewTest.)

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

#include "foundation/Clock.h"
#include "foundation/Paths.h"
#include "game/data/GameState.h"
#include "game/data/GameStateBase.h"
#include "game/data/Install.h"
#include "game/data/StoreObject.h"
#include "game/kit/Install.h"
#include "game/play/Quests.h"
#include "game/runner/HeadlessRunner.h"
#include "game/runner/RunnerOptions.h"
#include "game/shows/Catwalk.h"
#include "game/shows/Install.h"
#include "game/store/Install.h"
#include "game/store/Level.h"
#include "support/CatalogueIds.h"
#include "support/CatwalkPlacement.h"
#include "support/HeadlessScenario.h"

namespace boutique::test {
namespace {

using Json = nlohmann::json;

// "Show Stopper": hold 10 fashion shows, in quest group 3.
constexpr int kShowQuest = 56;
constexpr int kShowQuestGroup = 3;

class FashionShowScenarioTest : public HeadlessScenario {
protected:
    static int coinsOnTheHud(const Json& dump) { return numberOnTheBar(dump, 601); }

    // Puts a catwalk towards the front of the ground floor of the saved store, its next show
    // `dueIn` seconds ahead (a new catwalk's when none), and the show quest among the active
    // ones; `xpBefore` gets the experience saved.
    void placeACatwalk(std::optional<double> dueIn, int& xpBefore, int gems = -1) {
        auto state = openTheSave();
        ASSERT_TRUE(state);
        auto catwalk = placeCatwalkTowardsTheFront(*state);
        ASSERT_TRUE(catwalk);
        if (dueIn) catwalk->setNextShow(Clock::now() + *dueIn);
        if (gems >= 0) state->setPlayerGems(gems);
        state->questBook.activeQuests[kShowQuestGroup] = kShowQuest;
        xpBefore = state->playerXp();
        ASSERT_TRUE(GameStateBase::saveState(*state));
        world.reset();
    }
};

TEST_F(FashionShowScenarioTest, ACatwalkHoldsAShowThatPaysOnceAndCountsOnce) {
    ASSERT_EQ(playTheTutorial(), 0);
    int xpBefore = 0;
    ASSERT_NO_FATAL_FAILURE(placeACatwalk(std::nullopt, xpBefore));
    const auto at = [&](const char* time, const char* name) {
        return std::string(time) + " dump " + file(name).string() + "\n";
    };
    const std::string script =
        std::string("3 tap 405 190\n7 tap-node-if ok\n8 tap-node Collect\n") +
        at("11", "store.json") + "12 tap-node Show\n" + at("14", "intro.json") +
        "14.5 tap-node BEGIN\n" + at("16", "dressing.json") +
        // A top, a bottom and shoes: the first tile of each row.
        "17 tap 246 92\n18 tap 246 180\n19 tap 246 268\n" + at("20", "dressed.json") +
        at("80", "judging.json") + at("89.8", "award.json") + "90 tap-node OK\n" +
        at("90.1", "paid.json") + "90.2 tap-node OK\n" + at("92", "after.json");
    ASSERT_EQ(run(93, script), 0);

    EXPECT_EQ(find(load("store.json"), "Catwalk").size(), 1u);
    EXPECT_EQ(find(load("intro.json"), "FashionShowIntro").size(), 1u);
    const Json dressed = load("dressed.json");
    ASSERT_EQ(find(dressed, "FashionShowSelectMenu").size(), 1u);
    std::vector<Json> pieces;
    for (const auto& model : find(dressed, "ShowModel")) {
        collect(
            model, [](const Json& n) { return n.value("z", 0) > 0; }, pieces);
    }
    EXPECT_GE(pieces.size(), 1u) << "the chosen pieces on the model";
    EXPECT_EQ(find(load("judging.json"), "FashionShowEvent").size(), 1u);
    const Json award = load("award.json");
    auto comments = find(award, "FashionShowComments");
    ASSERT_EQ(comments.size(), 1u);
    // The award panel: "CONGRATULATIONS!", "You have won:" and the coins.
    const int won = firstNumberUnder(comments[0]);
    EXPECT_GE(won, 200) << "a complete outfit scores 6 or more";
    EXPECT_EQ(won % 100, 0);
    EXPECT_EQ(coinsOnTheHud(load("paid.json")) - coinsOnTheHud(award), won);
    EXPECT_TRUE(find(load("after.json"), "FashionShowComments").empty());

    auto state = openTheSave();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->playerXp() - xpBefore, won / 100) << "the reward level in experience";
    EXPECT_EQ(Quests::objectiveCount(*state, kShowQuestGroup, 0), 1) << "counted once";
    world.reset();
}

TEST_F(FashionShowScenarioTest, AnInstantShowWithTheShowButtonTappedAtOnceHoldsOneShow) {
    ASSERT_EQ(playTheTutorial(), 0);
    int xpBefore = 0;
    ASSERT_NO_FATAL_FAILURE(placeACatwalk(600, xpBefore, 20));
    const auto at = [&](const char* time, const char* name) {
        return std::string(time) + " dump " + file(name).string() + "\n";
    };
    // The instant show bought, then the Show button tapped before its intro opens by itself.
    const std::string script =
        std::string("3 tap 405 190\n7 tap-node-if ok\n8 tap-node Collect\n11 tap-node Show\n") +
        at("12.5", "instant.json") + "13 tap-node INSTANT FOR 5\n13.3 tap-node Show\n" +
        at("15", "intro.json") + "15.5 tap-node BEGIN\n" +
        "18 tap 246 92\n19 tap 246 180\n20 tap 246 268\n" + at("90.8", "award.json") +
        "91 tap-node OK\n" + at("91.1", "paid.json") + "91.2 tap-node OK\n" +
        at("93", "after.json") + "93 screenshot " + file("after.png").string() + "\n";
    ASSERT_EQ(run(94, script), 0);

    EXPECT_EQ(find(load("instant.json"), "InstantFashionShowPopUp").size(), 1u);
    EXPECT_EQ(find(load("intro.json"), "FashionShowIntro").size(), 1u) << "one intro";
    const Json award = load("award.json");
    auto comments = find(award, "FashionShowComments");
    ASSERT_EQ(comments.size(), 1u);
    const int won = firstNumberUnder(comments[0]);
    EXPECT_EQ(coinsOnTheHud(load("paid.json")) - coinsOnTheHud(award), won);
    const Json after = load("after.json");
    EXPECT_TRUE(find(after, "FashionShowComments").empty());
    EXPECT_TRUE(find(after, "FashionShowIntro").empty()) << "no second show waiting";

    auto state = openTheSave();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->playerGems(), 15) << "the instant show paid once";
    EXPECT_EQ(state->playerXp() - xpBefore, 5 + won / 100) << "the instant show and one award";
    EXPECT_EQ(Quests::objectiveCount(*state, kShowQuestGroup, 0), 1) << "counted once";
    world.reset();
}

}  // namespace
}  // namespace boutique::test
