// A saved game opened again, as a returning player meets it: a quest finished before the player
// opened it wears its tick, not a question mark; a player past level five who never bought
// anything hears once, as the store view opens, that a gem pack takes the ads away; and the
// newer of the two saves opens after the computer's clock was set back.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "foundation/UserDefaults.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/data/GameStateBase.h"
#include "game/data/QuestObject.h"
#include "support/HeadlessScenario.h"
#include "support/SaveTree.h"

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

// What a save file holds, read from its records: its stamp and the keys of its items.
struct SaveFileHolds {
    std::int64_t stamp = 0;
    std::set<std::int64_t> keys;
};
SaveFileHolds holdsOf(const std::filesystem::path& path) {
    const Value tree = saveTree(path);
    SaveFileHolds holds;
    if (!tree.isDictionary()) return holds;
    holds.stamp = tree["timestamp"].asInt();
    std::function<void(const Value&)> walk = [&](const Value& v) {
        if (v.isArray()) {
            for (const Value& e : v.asArray()) walk(e);
        } else if (v.isDictionary()) {
            if (v.contains("itemPK")) holds.keys.insert(v["itemPK"].asInt());
            for (const auto& [key, e] : v.asDictionary()) walk(e);
        }
    };
    walk(tree);
    return holds;
}

// Two saves a minute apart, the second after a table bought in the shop, on a computer whose
// clock then goes back nine days, and the two files' times turned round (a folder copied
// without them): both stamps lie far ahead of the clock, and the game still opens the newer
// save, with the table, and goes on from it.
TEST_F(SavedGameStartScenario, TheNewerSaveOpensAfterTheClockIsSetBack) {
    constexpr double kNineDays = 9 * 86400.0;
    turnTheClock(kNineDays);
    ASSERT_EQ(playTheTutorial(), 0);
    ASSERT_EQ(run(30,
                  "3 tap 405 190\n7 tap-node-if ok\n8 tap-node-if Collect\n11 tap-node Design\n"
                  "14 tap 131 301\n17 tap 81 260\n20 tap 290 240\n23 tap 290 240\n"
                  "26 tap 448 256\n29 quit\n"),
              0);
    const auto documents = world.path() / "data" / "Documents";
    std::filesystem::path files[] = {documents / GameStateBase::kFirstSaveFile,
                                     documents / GameStateBase::kSecondSaveFile};
    SaveFileHolds held[] = {holdsOf(files[0]), holdsOf(files[1])};
    const int newer = held[0].stamp > held[1].stamp ? 0 : 1, older = 1 - newer;
    ASSERT_GT(held[newer].stamp, held[older].stamp);
    std::vector<std::int64_t> bought;
    std::set_difference(held[newer].keys.begin(), held[newer].keys.end(), held[older].keys.begin(),
                        held[older].keys.end(), std::back_inserter(bought));
    ASSERT_EQ(bought.size(), 1u) << "the table is in the newer save only";
    std::filesystem::last_write_time(
        files[newer], std::filesystem::last_write_time(files[older]) - std::chrono::hours(1));

    turnTheClock(-kNineDays);
    ASSERT_GT(static_cast<double>(held[older].stamp), now() + 86400) << "both stamps lie far ahead";
    ASSERT_EQ(run(13, "3 tap 405 190\n7 tap-node-if ok\n8 tap-node-if Collect\n12 quit\n"), 0);
    lookAtTheSave([&](GameState& state) {
        bool found = false;
        for (const auto& placed : state.stores.front()->levelFloors()[0]->placedObjects()) {
            found = found || placed.itemPK == bought.front();
        }
        EXPECT_TRUE(found) << "the table bought in the newer save stands on the floor";
        EXPECT_GT(state.lastSaveTimestamp, held[newer].stamp) << "the save after it comes later";
    });
}

}  // namespace
}  // namespace boutique::test
