// A saved game opened again, as a returning player meets it: a quest finished before the player
// opened it wears its tick, not a question mark; and a player past level five who never bought
// anything hears once, as the store view opens, that a gem pack takes the ads away.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "foundation/UserDefaults.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/data/GameStateBase.h"
#include "game/data/QuestObject.h"
#include "support/HeadlessScenario.h"

namespace boutique::test {
namespace {

using Json = nlohmann::json;

class SavedGameStartScenario : public HeadlessScenario {
protected:
    // The pictures drawn on the visible quest button of `group` (its tag) in the dump.
    std::vector<std::string> marksOnQuestButton(const Json& dump, int group) {
        std::vector<std::string> pictures;
        for (const auto& button : visible(dump, [&](const Json& n) {
                 return n["tag"] == group && n.value("picture", "").find("quest") == 0;
             })) {
            for (const auto& child : button["children"]) {
                if (child.contains("picture")) pictures.push_back(child["picture"]);
            }
        }
        return pictures;
    }
};

TEST_F(SavedGameStartScenario, AQuestFinishedUnopenedWearsItsTickAfterARestart) {
    ASSERT_EQ(playTheTutorial(), 0);
    int group = -1;
    {
        auto state = openTheSave();
        ASSERT_TRUE(state);
        // The first group with a quest running: every objective done, the quest never opened.
        for (int g = 0; g < 4 && group < 0; ++g) {
            auto quest = GameProfile::get().getActiveQuestForGroup(g);
            if (!quest || quest->questId() == -1) continue;
            group = g;
            Dictionary done;
            for (std::size_t j = 0; j < quest->objectives().size(); ++j) {
                done["objective" + std::to_string(j)] = Value(true);
            }
            state->questBook.questsActivity[static_cast<std::size_t>(g)] = Value(done);
            state->questBook.areQuestsViewed = Value(Dictionary{});
        }
        ASSERT_GE(group, 0) << "a quest runs after the tutorial";
        ASSERT_TRUE(GameStateBase::saveState(*state));
        world.reset();
    }
    ASSERT_EQ(run(10, "3 tap 405 190\n7 tap-node-if ok\n8 tap-node-if Collect\n9 dump " +
                          file("marks.json").string() + "\n"),
              0);
    const auto marks = marksOnQuestButton(load("marks.json"), group);
    auto has = [&](const std::string& picture) {
        return std::find(marks.begin(), marks.end(), picture) != marks.end();
    };
    EXPECT_TRUE(has("quest_completed.png")) << "group " << group;
    EXPECT_FALSE(has("quest_button_upitnik.png")) << "group " << group;
}

TEST_F(SavedGameStartScenario, TheAdviceOnAdsComesOnceWhenASavedGameOpens) {
    ASSERT_EQ(playTheTutorial(), 0);
    {
        auto state = openTheSave();
        ASSERT_TRUE(state);
        state->setPlayerLevel(6);
        ASSERT_TRUE(GameStateBase::saveState(*state));
        auto& defaults = UserDefaults::standard();
        ASSERT_TRUE(defaults.objectForKey("lastPurchaseTime").isNull());
        defaults.setBoolForKey(false, "removeAdsMessageShown");
        ASSERT_TRUE(defaults.synchronize());
        world.reset();
    }
    // No return to the foreground here: the saved game opening is what brings the advice.
    std::string script = "3 tap 405 190\n";
    for (int t = 5; t <= 14; ++t) {
        script += std::to_string(t) + " dump " +
                  file("start" + std::to_string(t) + ".json").string() + "\n" + std::to_string(t) +
                  ".5 tap-node-if ok\n";
    }
    ASSERT_EQ(run(15, script), 0);
    auto advised = [&](const std::string& prefix, int from, int to) {
        for (int t = from; t <= to; ++t) {
            if (hasText(load(prefix + std::to_string(t) + ".json")["scene"],
                        "Disable advertisments"))
                return true;
        }
        return false;
    };
    EXPECT_TRUE(advised("start", 5, 14));

    // Said once: the next start keeps quiet.
    script = "3 tap 405 190\n";
    for (int t = 5; t <= 14; ++t) {
        script += std::to_string(t) + " dump " +
                  file("again" + std::to_string(t) + ".json").string() + "\n" + std::to_string(t) +
                  ".5 tap-node-if ok\n";
    }
    ASSERT_EQ(run(15, script), 0);
    EXPECT_FALSE(advised("again", 5, 14));
}

}  // namespace
}  // namespace boutique::test
