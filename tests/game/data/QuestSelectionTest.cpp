/*
 * Tests quest selection for each group against a fake catalogue environment. Each test writes the
 * quest, item and merchandise lists, loads the profile and calls getActiveQuestForGroup. It then
 * reads what the environment recorded: quests started, groups and progress cleared, objectives
 * completed and progress credited. The environment also holds the player's side (level, completed
 * quests, the active quest of each group, account, floors, storage), so tests change it between
 * calls and watch the choice move. The chosen id is written back into environment->activeQuests,
 * and later calls read it before choosing again.
 */
#include <gtest/gtest.h>

#include "support/CatalogueFixture.h"

namespace boutique::test {
namespace {

Value objective(int action, int object, int quantity = 1, int type = 0) {
    return dict(
        {{"action", action}, {"object", object}, {"quantity", quantity}, {"objectiveType", type}});
}

Value quest(int id, int group, int level, std::initializer_list<Value> objectives) {
    return dict({{"questId", id},
                 {"questGroup", group},
                 {"unlockLevel", level},
                 {"objectives", array(objectives)}});
}

using Progress = std::vector<std::tuple<int, int, int>>;

class QuestSelectionTest : public CatalogueFixture {
protected:
    void SetUp() override {
        // Four groups, 0 to 3, all at -1, which reads as no active quest. Tests that expect a
        // quest to start rely on the group being free.
        environment->activeQuests = {{0, -1}, {1, -1}, {2, -1}, {3, -1}};
        // These are the only item and merchandise ids the catalogue knows. An objective naming any
        // other id is treated as something the catalogue lacks.
        setList("list-of-items.plist",
                dict({{"items", array({dict({{"id", 19001}}), dict({{"id", 31001}})})}}));
        setList("list-of-merch.plist", dict({{"merchandise", array({dict({{"id", 10051}})})}}));
    }

    // A single quest of group 0 with one objective, started for the player.
    void startOne(Value one) {
        setList("list-of-quests.plist", dict({{"quests", array({quest(9, 0, 1, {one})})}}));
        // An ASSERT inside a void helper only returns from startOne. A calling loop goes on, so a
        // failed start also shows up as a progress mismatch there.
        ASSERT_NE(load().getActiveQuestForGroup(0), nullptr);
    }
};

TEST_F(QuestSelectionTest, FirstEligibleQuestStartsOnceAndStays) {
    // List order decides the pick. At level 3 with quest 1 completed, quest 3 needs level 4 and
    // quest 1 is done, so quest 2 is the first eligible. Quest 5 belongs to group 1 and plays no
    // part for group 0.
    setList("list-of-quests.plist",
            dict({{"quests", array({quest(3, 0, 4, {}), quest(1, 0, 1, {}), quest(2, 0, 1, {}),
                                    quest(5, 1, 1, {})})}}));
    environment->completed = {1};
    environment->level = 3;
    GameProfile& profile = load();
    auto active = profile.getActiveQuestForGroup(0);
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->questId(), 2);
    EXPECT_EQ(environment->activeQuests[0], 2);
    EXPECT_EQ(environment->startedQuests, std::vector<int>{2});
    EXPECT_EQ(environment->clearedGroups, std::vector<int>{0});

    // Asking again returns the stored active quest without starting anything, as the startedQuests
    // check shows.
    EXPECT_EQ(profile.getActiveQuestForGroup(0)->questId(), 2);
    EXPECT_EQ(environment->startedQuests, std::vector<int>{2});  // nothing new started

    // A finished group waits for the level of its next quest.
    environment->completed = {1, 2};
    environment->activeQuests[0] = -1;
    // With quests 1 and 2 done and the player at level 3, only quest 3 remains, and it needs level
    // 4. Nothing starts and the group stays at -1 until the level is raised.
    EXPECT_EQ(profile.getActiveQuestForGroup(0), nullptr);
    EXPECT_EQ(environment->activeQuests[0], -1);
    environment->level = 4;
    EXPECT_EQ(profile.getActiveQuestForGroup(0)->questId(), 3);
}

TEST_F(QuestSelectionTest, ActiveIdTheCatalogueDroppedFreesTheGroup) {
    setList("list-of-quests.plist",
            dict({{"quests", array({quest(1, 0, 1, {}), quest(4, 1, 1, {})})}}));
    // Id 77 names no quest in the list. The group is freed, its progress cleared (clearedProgress
    // {0}), and quest 1 picked.
    environment->activeQuests[0] = 77;
    GameProfile& profile = load();
    auto active = profile.getActiveQuestForGroup(0);
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->questId(), 1);
    EXPECT_EQ(environment->activeQuests[0], 1);
    EXPECT_EQ(environment->clearedProgress, std::vector<int>{0});
    // An active quest of another group is replaced by one of this group.
    environment->activeQuests[0] = 4;
    EXPECT_EQ(profile.getActiveQuestForGroup(0)->questId(), 1);
}

TEST_F(QuestSelectionTest, SocialLogInQuestIsSkippedForPlayersWithAnAccount) {
    setList("list-of-quests.plist",
            dict({{"quests", array({quest(133, 2, 1, {objective(15, -1)}),
                                    quest(40, 2, 1, {objective(16, -1, 2)})})}}));
    GameProfile& profile = load();
    // Without an account, the first quest of group 2, 133, starts.
    EXPECT_EQ(profile.getActiveQuestForGroup(2)->questId(), 133);

    environment->activeQuests[2] = -1;
    environment->account = "player1";
    // Once an account is set, quest 133 is recorded as completed instead of started, and the
    // group's next quest, 40, is chosen.
    EXPECT_EQ(profile.getActiveQuestForGroup(2)->questId(), 40);
    EXPECT_EQ(environment->completed, std::vector<int>{133});
}

TEST_F(QuestSelectionTest, ObjectivesForThingsTheCatalogueLacksAreCompletedAtOnce) {
    setList(
        "list-of-quests.plist",
        dict({{"quests", array({quest(9, 0, 1,
                                      {objective(3, 10051), objective(3, 10999), objective(1, 7),
                                       objective(14, 77777), objective(1, 45999)})})}}));
    // The expected pairs are quest id and objective index. Index 1 (10999) and index 4 (45999)
    // name ids absent from SetUp's lists. Index 0 names merchandise 10051, which is present, so it
    // stays open.
    load().getActiveQuestForGroup(0);
    // The install objective is left for the install check.
    EXPECT_EQ(environment->completedObjectives, (std::vector<std::pair<int, int>>{{9, 1}, {9, 4}}));
}

TEST_F(QuestSelectionTest, ObjectivesAlreadyMetAreCreditedAtStart) {
    struct Case {
        const char* name;
        Value objective;
        // Sets up the player's side on the fresh environment before the quest starts.
        std::function<void(FakeCatalogueEnvironment&)> player;
        // Each tuple is action, object and amount credited; an empty list means no credit at all.
        Progress expected;
    };
    // Three unlocked floors credit 2, while one floor credits nothing. An 18 x 22 map meets object
    // 26 with quantity 0, and 18 x 21 does not. With quantity 12, a 12 x 14 map credits 12 but 10
    // x 30 does not. Machines credit 4: 2 placed plus 31002 and 31018 in storage, with 19001
    // adding nothing.
    const Case cases[] = {
        {"floor bought with three unlocked floors",
         objective(6, 17, 1, 1),
         [](auto& e) { e.unlockedFloors = 3; },
         {{6, 17, 2}}},
        {"no floor bought yet", objective(6, 17, 1, 1), [](auto& e) { e.unlockedFloors = 1; }, {}},
        {"expansion met by an 18 x 22 floor",
         objective(6, 26, 0, 1),
         [](auto& e) {
             e.mapSize = {18, 22};
         },
         {{6, 26, 1}}},
        {"18 x 21 is too small",
         objective(6, 26, 0, 1),
         [](auto& e) {
             e.mapSize = {18, 21};
         },
         {}},
        {"expansion to a width",
         objective(6, 26, 12, 1),
         [](auto& e) {
             e.mapSize = {12, 14};
         },
         {{6, 26, 12}}},
        {"width not reached",
         objective(6, 26, 12, 1),
         [](auto& e) {
             e.mapSize = {10, 30};
         },
         {}},
        {"machines on floors and in storage",
         objective(1, 7, 4, 1),
         [](auto& e) {
             e.machines = 2;
             e.storage = {31002, 19001, 31018};
         },
         {{1, 7, 4}}},
        {"machines counted even when none", objective(1, 7, 4, 1), [](auto&) {}, {{1, 7, 0}}},
        {"second store",
         objective(6, 25, 1, 1),
         [](auto& e) { e.secondStore = true; },
         {{6, 25, 1}}},
        {"type 0 is never credited",
         objective(6, 17, 1, 0),
         [](auto& e) { e.unlockedFloors = 3; },
         {}},
        {"invitations already received",
         objective(17, 2, 3, 1),
         [](auto& e) { e.invitations[2] = 2; },
         {{17, 2, 2}}},
        {"four neighbours", objective(16, -1, 5, 0), [](auto& e) { e.friends = 4; }, {{16, -1, 4}}},
        {"no neighbours", objective(16, -1, 5, 0), [](auto&) {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a purged profile and a new environment, installed before loading,
        // so no credit or active quest carries over from the case before.
        GameProfile::purge();
        environment = std::make_shared<FakeCatalogueEnvironment>();
        // Frees group 0 so that startOne's quest 9 can start.
        environment->activeQuests[0] = -1;
        CatalogueEnvironment::install(environment);
        c.player(*environment);
        startOne(c.objective);
        EXPECT_EQ(environment->progress, c.expected);
        // Credits go to the starting quest's own objective, never out as reports.
        EXPECT_TRUE(environment->reports.empty());
    }
}

}  // namespace
}  // namespace boutique::test
