// The quest engine on the real HUD and player state: which objectives a report counts for,
// counts and completion with the button's marks, what a starting quest is credited with,
// completing and paying a quest (also with a full storage), and the install-quest check.

#include <gtest/gtest.h>

#include "foundation/UserDefaults.h"
#include "game/data/MerchandiseObject.h"
#include "game/data/ProfileObject.h"
#include "game/kit/AppStatus.h"
#include "game/kit/ui/NotificationMenu.h"
#include "support/QuestFixture.h"

namespace boutique::test {
namespace {

class QuestsTest : public QuestFixture {};

TEST_F(QuestsTest, AReportCountsForItsIdItsKindAndAnyObjectOnly) {
    // One quest per case would hide a report that counted in the wrong place; all five
    // objectives of one quest see the same report.
    useQuests({{1, 0, {{1, 19001}, {1, 1}, {1, -1}, {1, 2}, {1, 31001}, {3, 19001}}}});
    Quests::updateQuestProgressWithActionObjectAndQuantity(1, 19001, 1);
    const bool expected[] = {true, true, true, false, false, false};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(done(0, i), expected[i]) << "objective " << i;

    // A report of any object (-1) counts only where any object is asked for.
    useQuests({{2, 0, {{9, 19001}, {9, 1}, {9, -1}}}});
    Quests::updateQuestProgressWithActionObjectAndQuantity(9, -1, 1);
    EXPECT_FALSE(done(0, 0));
    EXPECT_FALSE(done(0, 1));
    EXPECT_TRUE(done(0, 2));
}

// A purchase reaches the quests through the player state's announcement: once, as a report
// of buying its record; coins or experience that change on their own count for nothing.
TEST_F(QuestsTest, APurchaseCountsOnceAsBuyingItsRecord) {
    useQuests({{1, 0, {{1, 19001, 3}, {1, -1, 5}, {1, 19002, 1}}}});
    ProfileObject bought{Value(Dictionary{{"id", 19001}, {"priceCoins", 100}, {"priceGems", 1}})};
    state->purchase(bought, false);
    EXPECT_EQ(count(0, 0), 1);
    EXPECT_EQ(count(0, 1), 1);
    EXPECT_EQ(count(0, 2), 0);
    state->setPlayerMoney(state->playerMoney() + 500);
    state->setPlayerXp(state->playerXp() + 1);
    EXPECT_EQ(count(0, 0), 1);
    EXPECT_EQ(count(0, 1), 1);
}

// A store or a floor bought reaches the quests through the player state's announcement.
TEST_F(QuestsTest, AStoreAndAFloorBoughtCountForTheirObjectives) {
    useQuests({{1, 0, {{6, 17}, {6, 25}}}});
    state->setPlayerLevel(60);  // keeps the levelling out of the way
    state->stores[1]->buy();
    state->purchaseStore(*state->stores[1]);
    EXPECT_EQ(count(0, 0), 0);
    EXPECT_EQ(count(0, 1), 1);
    state->purchaseFloorInStore(1, *state->stores[0]);
    EXPECT_EQ(count(0, 0), 1);
    EXPECT_EQ(count(0, 1), 1);
}

// So does an order a machine took, as merchandise placed.
TEST_F(QuestsTest, AnOrderPlacedCountsForItsMerchandise) {
    useQuests({{1, 0, {{3, 10051, 2}, {3, 10052}}}});
    state->setPlayerLevel(60);
    const MerchandiseObject ordered{Value(Dictionary{{"id", 10051}, {"xpAdded", 4}})};
    state->placeOrder(ordered);
    EXPECT_EQ(count(0, 0), 1);
    EXPECT_EQ(count(0, 1), 0);
}

// And an invitation received, by its kind.
TEST_F(QuestsTest, AnInvitationReceivedCountsForItsKind) {
    useQuests({{1, 0, {{17, 3, 2}, {17, 4}}}});
    state->receivedInvitationWithId(3);
    EXPECT_EQ(count(0, 0), 1);
    EXPECT_EQ(count(0, 1), 0);
}

TEST_F(QuestsTest, KindCodesMatchTheirRangesAndCatalogueClasses) {
    struct Case {
        int id, code;
        bool matches;
    };
    const Case cases[] = {
        {19000, 1, true},   {19999, 1, true},   {20000, 1, false},  {20500, 2, true},
        {23050, 23, true},  {23050, 2, false},  {27001, 3, true},   {33001, 4, true},
        {40001, 5, true},   {45001, 16, true},  {25001, 6, true},   {32003, 11, true},
        {22041, 15, true},  {22041, 12, true},  {22500, 15, false}, {30005, 22, true},
        {30010, 22, false}, {31018, 7, true},   {31018, 24, true},  {31001, 24, false},
        {51000, 14, true},  {51500, 14, false}, {10051, 21, true},  {10051, 20, true},
        {10051, 18, false}, {-1, 1, false},     {3000, 17, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Quests::isObjectOfType(c.id, c.code), c.matches) << c.id << " as kind " << c.code;
    }
}

TEST_F(QuestsTest, CountsAddUpToDoneAndADoneObjectiveCountsNoMore) {
    useQuests({{1, 0, {{1, -1, 3}, {3, -1, 1}}}, {2, 1, {{1, 19001, 2}}}});
    Quests::updateQuestProgressWithActionObjectAndQuantity(1, 19001, 2);
    EXPECT_EQ(count(0, 0), 2);
    EXPECT_FALSE(done(0, 0));
    EXPECT_TRUE(exclamationMark(0));
    // One report, two groups.
    EXPECT_TRUE(done(1, 0));
    EXPECT_TRUE(completionMark(1));

    Quests::updateQuestProgressWithActionObjectAndQuantity(1, 19001, 2);
    EXPECT_EQ(count(0, 0), 4);
    EXPECT_TRUE(done(0, 0));
    // Another objective is still open: the exclamation mark, not the completion mark.
    EXPECT_FALSE(completionMark(0));

    Quests::updateQuestProgressWithActionObjectAndQuantity(1, 19001, 2);
    EXPECT_EQ(count(0, 0), 4);

    // While downloaded content is being repaired nothing counts.
    AppStatus::current().backupResolving = true;
    Quests::updateQuestProgressWithActionObjectAndQuantity(3, 10051, 1);
    EXPECT_FALSE(done(0, 1));
    AppStatus::current().backupResolving = false;

    Quests::updateQuestProgressWithActionObjectAndQuantity(3, 10051, 1);
    EXPECT_TRUE(completionMark(0));
    // The tick takes the place of the question mark the open objectives had put there.
    EXPECT_FALSE(exclamationMark(0));
    // Done objectives do not complete the quest: it waits for the reward to be collected.
    EXPECT_EQ(activeId(0), 1);
}

class Neighbours : public SocialService {
public:
    std::size_t friends = 0;
    std::size_t friendsCount() override { return friends; }
};

TEST_F(QuestsTest, AStartingQuestIsCreditedOnItsOwnObjectivesOnly) {
    auto social = std::make_shared<Neighbours>();
    social->friends = 3;
    GameServices::get().setSocial(social);
    // Group 0's quest waits for neighbours too, and is running when group 1's quest starts.
    useQuests(
        {{1, 0, {{16, -1, 5}}}, {2, 1, {{16, -1, 5}, {16, -1, 5}, {1, 7, 1, 1}, {16, 19001, 5}}}});
    state->questBook.activeQuests[0] = 1;
    ASSERT_EQ(GameProfile::get().getActiveQuestForGroup(1)->questId(), 2);

    EXPECT_EQ(count(1, 0), 3);
    EXPECT_EQ(count(1, 1), 3);
    EXPECT_EQ(count(0, 0), 0);
    EXPECT_EQ(count(1, 2), 0);  // no machine anywhere yet
    EXPECT_EQ(count(1, 3), 0);  // neighbours are any object, never this one

    // The machine already in storage is credited when the quest starts.
    useQuests({{3, 1, {{1, 7, 1, 1}}}});
    state->addToStorage(31001);
    GameProfile::get().getActiveQuestForGroup(1);
    EXPECT_TRUE(done(1, 0));
    EXPECT_TRUE(completionMark(1));
}

TEST_F(QuestsTest, AQuestIdTheCatalogueNoLongerHasMakesWayForANewQuest) {
    useQuests({{1, 0, {{1, -1, 3}}}});
    state->questBook.activeQuests[0] = 99;
    state->questBook.questProgressArray[0].dictionary()["objective0"] = Value(std::int64_t(2));
    Quests::updateQuestProgressWithActionObjectAndQuantity(1, 19001, 1);
    EXPECT_EQ(activeId(0), 1);
    EXPECT_EQ(count(0, 0), 1) << "the dropped quest's counts are not inherited";
}

TEST_F(QuestsTest, CompletingPaysTheRewardAndStartsTheGroupsNextQuest) {
    useQuests({{1, 0, {{1, -1}}, 100, 200, 5, 19001}, {2, 0, {{3, -1}}}});
    auto quest = GameProfile::get().getActiveQuestForGroup(0);
    Quests::updateQuestProgressWithActionObjectAndQuantity(1, 19001, 1);
    const int xp = state->playerXp(), coins = state->playerMoney(), gems = state->playerGems();
    const auto stored = state->inventory.storage.size();

    Quests::get().completeQuest(*quest);
    EXPECT_EQ(state->playerXp(), xp + 100);
    EXPECT_EQ(state->playerMoney(), coins + 200);
    EXPECT_EQ(state->playerGems(), gems + 5);
    ASSERT_EQ(state->inventory.storage.size(), stored + 1);
    EXPECT_EQ(state->inventory.storage.back()->itemId(), 19001);
    EXPECT_EQ(state->questBook.completedQuests, std::vector<int>{1});
    EXPECT_EQ(activeId(0), 2);
    EXPECT_EQ(count(0, 0), 0);
    EXPECT_FALSE(done(0, 0));
    EXPECT_FALSE(state->questBook.areQuestsViewed["0"].asBool());
    EXPECT_TRUE(exclamationMark(0)) << "the new quest is announced";

    // The last quest of the group: nothing follows until a later level.
    Quests::get().completeQuest(*GameProfile::get().getQuestWithId(2));
    EXPECT_EQ(activeId(0), -1);
    EXPECT_EQ(GameProfile::get().getActiveQuestForGroup(0), nullptr);
}

TEST_F(QuestsTest, WithStorageFullTheItemWaitsAndTheRestIsPaidAtOnce) {
    useQuests({{1, 0, {{1, -1}}, 100, 200, 5, 19001}});
    auto quest = GameProfile::get().getActiveQuestForGroup(0);
    state->inventory.storageCapacity = static_cast<int>(state->inventory.storage.size());
    const int xp = state->playerXp(), coins = state->playerMoney(), gems = state->playerGems();
    const auto stored = state->inventory.storage.size();

    Quests::get().completeQuest(*quest);
    EXPECT_EQ(state->inventory.storage.size(), stored);
    Array waiting = UserDefaults::standard().arrayForKey("inAppOfferItemsForStorage");
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting[0].getInt("item"), 19001);
    EXPECT_EQ(waiting[0].getInt("amount"), 1);
    EXPECT_EQ(state->playerXp(), xp + 100);
    EXPECT_EQ(state->playerMoney(), coins + 200);
    EXPECT_EQ(state->playerGems(), gems + 5);
    ASSERT_FALSE(hud->popUps().getPopUpQueue().empty());
    auto box = std::dynamic_pointer_cast<NotificationMenu>(hud->popUps().getPopUpQueue().back());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTitle(), "Not enough storage space!");
}

TEST_F(QuestsTest, SkippingMarksEveryObjectiveDoneAndKeepsTheCounts) {
    useQuests({{1, 0, {{1, -1, 3}, {3, -1, 2}}}});
    auto quest = GameProfile::get().getActiveQuestForGroup(0);
    Quests::updateQuestProgressWithActionObjectAndQuantity(1, 19001, 1);
    Quests::skipQuest(*quest);
    EXPECT_TRUE(done(0, 0));
    EXPECT_TRUE(done(0, 1));
    EXPECT_EQ(count(0, 0), 1);
    EXPECT_TRUE(completionMark(0));
}

TEST_F(QuestsTest, AnInstallQuestCountsOnlyInTheFirstThreeGroups) {
    useQuests({{1, 3, {{14, 0x4142, 1, 1234}}}});
    EXPECT_FALSE(Quests::isInstallQuestActive());
    useQuests({{1, 2, {{14, 0x4142, 1, 1234}}}});
    EXPECT_TRUE(Quests::isInstallQuestActive());
}

}  // namespace
}  // namespace boutique::test
