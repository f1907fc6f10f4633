// The timed level challenge, the local special offer, sale pop-up pacing, the spending type,
// invitation counts and menu memory.

#include "game/data/ProfileObject.h"
#include "support/StateFixture.h"

namespace boutique::test {
namespace {

using Pacing = StateTest;

TEST_F(Pacing, ChallengesStartAndEndWithTheLevels) {
    GameState s;
    s.checkForPrizeModeBetweenOldLlvAndNewLvl(2, 3);
    EXPECT_TRUE(s.prizeMode.isPrizeModeActive);
    EXPECT_EQ(s.prizeModeSecondsLeft(), 3600);
    EXPECT_EQ(hooks->challengesStarted(), 1);
    Clock::advance(100);
    EXPECT_EQ(s.prizeModeSecondsLeft(), 3500);

    s.checkForPrizeModeBetweenOldLlvAndNewLvl(7, 8);
    EXPECT_FALSE(s.prizeMode.isPrizeModeActive);
    EXPECT_FALSE(s.prizeMode.prizeModeEndDate);
    EXPECT_EQ(s.prizeModeSecondsLeft(), -1);
    EXPECT_EQ(hooks->prizesWon().size(), 1u);
    EXPECT_EQ(hooks->challengeNotices(), (std::vector<bool>{true, false}));

    // Ending a challenge that is no longer running awards nothing.
    s.checkForPrizeModeBetweenOldLlvAndNewLvl(7, 8);
    EXPECT_EQ(hooks->prizesWon().size(), 1u);

    s.checkForPrizeModeBetweenOldLlvAndNewLvl(11, 12);
    EXPECT_EQ(s.prizeModeSecondsLeft(), 86400);
    s.checkForPrizeModeBetweenOldLlvAndNewLvl(13, 14);
    EXPECT_FALSE(s.prizeMode.isPrizeModeActive);
    EXPECT_EQ(hooks->prizesWon().size(), 2u);
    // Each won challenge pays its own prize.
    EXPECT_EQ(hooks->prizesWon(), (std::vector<int>{35001, 35002}));
}

TEST_F(Pacing, AJumpPastAChallengesStartAndGoalTakesNoPartInIt) {
    GameState s;
    s.checkForPrizeModeBetweenOldLlvAndNewLvl(1, 9);
    EXPECT_FALSE(s.prizeMode.isPrizeModeActive);
    EXPECT_EQ(s.prizeModeSecondsLeft(), -1);
    EXPECT_EQ(hooks->challengesStarted(), 0);
    EXPECT_TRUE(hooks->prizesWon().empty());
    // Past both goals in one jump: neither challenge starts, nothing is won.
    GameState t;
    t.setPlayerXp(GameState::getNextThresholdForLevel(15));
    EXPECT_FALSE(t.prizeMode.isPrizeModeActive);
    EXPECT_TRUE(hooks->prizesWon().empty());
    // Past the first challenge and into the second: the second runs.
    GameState u;
    u.setPlayerXp(GameState::getNextThresholdForLevel(12));
    EXPECT_TRUE(u.prizeMode.isPrizeModeActive);
    EXPECT_EQ(u.prizeModeSecondsLeft(), 86400);
    EXPECT_EQ(hooks->challengesStarted(), 1);
    EXPECT_TRUE(hooks->prizesWon().empty());
    // A running challenge is still won by a jump past its goal.
    u.checkForPrizeModeBetweenOldLlvAndNewLvl(12, 20);
    EXPECT_EQ(hooks->prizesWon(), std::vector<int>{35002});
}

// The challenge is news of the level reached: announced right after it, before the purchase
// that earned the experience. A level set outright (a save, a test) starts nothing.
TEST_F(Pacing, AChallengeIsAnnouncedAfterTheLevelThatStartedIt) {
    using Kind = GameState::MoneyChange::Kind;
    GameState outright;
    outright.setPlayerLevel(3);
    outright.setPlayerLevel(8);
    EXPECT_FALSE(outright.prizeMode.isPrizeModeActive);
    EXPECT_TRUE(hooks->challengeNotices().empty());

    GameState s;
    const ProfileObject record{Value(Dictionary{{"id", 20000}, {"priceGems", 1}})};
    s.setPlayerLevel(2);
    s.setPlayerXp(GameState::getNextThresholdForLevel(3) - 1);
    hooks->moneyChanges.clear();
    s.purchase(record, false);
    std::vector<Kind> heard;
    for (const auto& change : hooks->moneyChanges) heard.push_back(change.kind);
    ASSERT_EQ(heard,
              (std::vector<Kind>{Kind::Gems, Kind::Experience, Kind::Level, Kind::LevelReached,
                                 Kind::ChallengeStarted, Kind::Purchase}));
    EXPECT_TRUE(s.prizeMode.isPrizeModeActive);
    EXPECT_EQ(hooks->moneyChanges[4].before, 0);
    EXPECT_EQ(hooks->moneyChanges[4].after, 1);
}

TEST_F(Pacing, LocalSpecialOfferForNonSpendersFromLevelTen) {
    GameState s;
    s.setPlayerLevel(9);
    EXPECT_FALSE(s.checkForLocalSpecialOffer());
    s.setPlayerLevel(10);
    EXPECT_TRUE(s.checkForLocalSpecialOffer());
    Clock::advance(43200);
    EXPECT_TRUE(s.checkForLocalSpecialOffer());  // still the same period
    // A purchase in the last 14 days: once the period is over, no new offer.
    UserDefaults::standard().setObjectForKey(Value(Date::fromUnix(Clock::now() - 1209598)),
                                             "lastPurchaseTime");
    Clock::advance(1);
    EXPECT_FALSE(s.checkForLocalSpecialOffer());
    EXPECT_FALSE(s.offerPacing.lastLocalSpecialOffer);
    EXPECT_TRUE(s.isUserSpending());
    Clock::advance(1);
    EXPECT_FALSE(s.isUserSpending());
    EXPECT_TRUE(s.checkForLocalSpecialOffer());
}

TEST_F(Pacing, AtMostThreeSalePopUpsADayAMinuteApart) {
    GameState s;
    for (int shown = 0; shown < 3; ++shown) {
        ASSERT_TRUE(s.isSalePopupAllowed()) << shown;
        s.setNumOfDisplayedSalePopups(s.numOfDisplayedSalePopups() + 1);
        Clock::advance(30);
        EXPECT_FALSE(s.isSalePopupAllowed()) << "30 s after pop-up " << shown;
        Clock::advance(31);
    }
    EXPECT_FALSE(s.isSalePopupAllowed());
    Clock::advance(86400 - 3 * 61);
    EXPECT_FALSE(s.isSalePopupAllowed());  // exactly 24 h after the period began
    Clock::advance(1);
    EXPECT_TRUE(s.isSalePopupAllowed());
    EXPECT_EQ(s.numOfDisplayedSalePopups(), 0);
}

TEST_F(Pacing, SpendingTypeAndItsMultiplier) {
    GameState s;
    auto& defaults = UserDefaults::standard();
    const std::pair<float, int> table[] = {{0, 0}, {0.99f, 0},  {1, 1},  {8.99f, 1},
                                           {9, 2}, {28.99f, 2}, {29, 3}, {500, 3}};
    for (auto [spent, type] : table) {
        defaults.setFloatForKey(spent, "totalMoneySpent");
        EXPECT_EQ(s.getUserType(), type) << spent;
    }
    EXPECT_EQ(s.getChanceMultiplicatorForUser(), 0.0f);  // key absent
    defaults.setFloatForKey(2.5f, "whaleMultiplicator");
    EXPECT_EQ(s.getChanceMultiplicatorForUser(), 2.5f);
}

TEST_F(Pacing, InvitationsCountPerKind) {
    GameState s;
    EXPECT_EQ(s.numInvitationsWithId(3), 0);
    s.receivedInvitationWithId(3);
    s.receivedInvitationWithId(3);
    EXPECT_EQ(s.numInvitationsWithId(3), 2);
    EXPECT_EQ(s.numInvitationsWithId(4), 0);
    // Each one announced for the quests above.
    const auto& last = hooks->moneyChanges.back();
    EXPECT_EQ(last.kind, GameState::MoneyChange::Kind::InvitationReceived);
    EXPECT_EQ(last.invitationKind, 3);
    EXPECT_EQ(last.after, 2);
    EXPECT_TRUE(hooks->questProgress.empty());
}

TEST_F(Pacing, ItemBoughtAfterAPurchaseClearsTheTypeOnlyForOneAndTwo) {
    GameState s;
    auto& defaults = UserDefaults::standard();
    for (auto [before, after] : {std::pair{1, 0}, {2, 0}, {3, 3}}) {
        defaults.setIntegerForKey(before, "lastPurchaseType");
        s.reportItemBoughtAfterPurchase(0);
        EXPECT_EQ(defaults.integerForKey("lastPurchaseType"), after);
    }
}

TEST_F(Pacing, MenuMemoryGoesBackToItsDefaults) {
    GameState s;
    s.menuMemory.functionalItemsMenuTab = 4;
    s.menuMemory.perfumeMenuPage = 7;
    s.menuMemory.shopMenuFirstOpen = false;
    s.menuMemory.communityActiveTab = 3000;
    s.initMenuPossitionMemory();
    EXPECT_EQ(s.menuMemory.functionalItemsMenuTab, 1);
    EXPECT_EQ(s.menuMemory.nonFunctionalItemsMenuTab, 8);
    EXPECT_EQ(s.menuMemory.perfumeMenuTabGender, -1);
    EXPECT_EQ(s.menuMemory.perfumeMenuPage, 0);
    EXPECT_EQ(s.menuMemory.clothesMenuTabOccasion, 3);
    EXPECT_TRUE(s.menuMemory.shopMenuFirstOpen);
    EXPECT_EQ(s.menuMemory.shopMenuTabsPositionY, 240.0f);
    EXPECT_EQ(s.menuMemory.communityActiveTab, 3000);  // set once by a new game only
}

}  // namespace
}  // namespace boutique::test
