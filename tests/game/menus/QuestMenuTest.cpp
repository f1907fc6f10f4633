// The quest pop-up through the HUD's quest button and pop-up queue: the running and reward
// states, the rewards the footer shows, closing the reward state by either button, skipping
// for gems (enough and too few), and the guide buttons.

#include <gtest/gtest.h>

#include <ostream>

#include "engine/ImageMenuItem.h"
#include "game/kit/ui/NotificationMenu.h"
#include "game/menus/Install.h"
#include "game/menus/QuestMenu.h"
#include "support/MenuTestSupport.h"
#include "support/QuestFixture.h"

namespace boutique::test {
namespace {

class QuestMenuTest : public QuestFixture {
protected:
    void SetUp() override {
        QuestFixture::SetUp();
        menus::install();
    }

    // Taps the group's quest button and lets the queue show the pop-up.
    std::shared_ptr<QuestMenu> open(int group) {
        hud->updateQuestButtons();
        auto button =
            std::dynamic_pointer_cast<MenuItem>(hud->getQuestButtons()->getChildByTag(group));
        EXPECT_NE(button, nullptr);
        if (!button) return nullptr;
        hud->openQuestMenu(button.get());
        EXPECT_FALSE(button->isEnabled()) << "the button rests while its pop-up is there";
        advance(1.0f);
        return std::dynamic_pointer_cast<QuestMenu>(hud->popUps().getActivePopUp());
    }

    bool buttonEnabled(int group) {
        auto button =
            std::dynamic_pointer_cast<MenuItem>(hud->getQuestButtons()->getChildByTag(group));
        return button && button->isEnabled();
    }
};

struct RewardCase {
    const char* name;
    int gems, xp, coins, item;
    std::vector<std::tuple<std::string, int, Point>> shown;
    friend void PrintTo(const RewardCase& c, std::ostream* os) { *os << c.name; }
};

class QuestMenuRewardTest : public QuestMenuTest,
                            public ::testing::WithParamInterface<RewardCase> {};

TEST_P(QuestMenuRewardTest, TheFooterShowsUpToTwoAmountsGemsFirst) {
    const RewardCase& c = GetParam();
    useQuests({{1, 0, {{1, -1}}, c.xp, c.coins, c.gems, c.item}});
    auto menu = open(0);
    ASSERT_NE(menu, nullptr);
    std::vector<std::tuple<std::string, int, Point>> shown;
    for (const auto& r : menu->shownRewards()) shown.emplace_back(r.kind, r.amount, r.position);
    EXPECT_EQ(shown, c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Rewards, QuestMenuRewardTest,
    ::testing::Values(
        RewardCase{"all three: the coins are left out",
                   50,
                   100,
                   200,
                   0,
                   {{"gems", 50, Point(114, 24)}, {"xp", 100, Point(185, 24)}}},
        RewardCase{
            "coins alone sit one point lower", 0, 0, 200, 0, {{"coins", 200, Point(114, 23)}}},
        RewardCase{"experience and coins",
                   0,
                   10,
                   300,
                   0,
                   {{"xp", 10, Point(114, 24)}, {"coins", 300, Point(185, 23)}}},
        RewardCase{"an item hides the amounts", 5, 10, 0, 19001, {{"item", 19001, Point(120, 24)}}},
        RewardCase{"nothing to pay shows nothing", 0, 0, 0, 0, {}}));

TEST_F(QuestMenuTest, ClosingTheRewardStateByEitherButtonCompletesAndPays) {
    for (const bool byCollect : {true, false}) {
        SCOPED_TRACE(byCollect ? "Collect" : "close button");
        // Little experience: a new level would bring pop-ups of its own.
        useQuests({{1, 0, {{1, -1}}, 10, 200, 50}, {2, 0, {{3, -1}}}});
        Quests::updateQuestProgressWithActionObjectAndQuantity(1, 19001, 1);
        const int xp = state->playerXp(), coins = state->playerMoney(), gems = state->playerGems();
        auto menu = open(0);
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->isReward());
        EXPECT_FALSE(completionMark(0)) << "opening the pop-up takes the mark away";
        EXPECT_TRUE(state->questBook.areQuestsViewed["0"].asBool());
        const auto texts = textsUnder(*menu);
        EXPECT_NE(std::find(texts.begin(), texts.end(), "Congratulations"), texts.end());

        if (byCollect) {
            menu->collectBtn()->activate();
        } else {
            menu->exitBtn()->activate();
        }
        // A second tap while it leaves pays nothing more.
        menu->collectReward();
        menu->exitMenu();
        EXPECT_EQ(state->playerXp(), xp + 10);
        EXPECT_EQ(state->playerMoney(), coins + 200) << "coins are paid though not shown";
        EXPECT_EQ(state->playerGems(), gems + 50);
        EXPECT_EQ(state->questBook.completedQuests, std::vector<int>{1});
        EXPECT_EQ(activeId(0), 2);
        advance(1.0f);
        EXPECT_EQ(hud->popUps().getActivePopUp(), nullptr);
        EXPECT_TRUE(buttonEnabled(0));
    }
}

TEST_F(QuestMenuTest, TheRunningStateListsObjectivesWithCountsAndClosesWithoutCompleting) {
    useQuests({{7, 0, {{1, -1, 3}, {3, -1, 1}}, 0, 0, 0, 0, 4}});
    Quests::updateQuestProgressWithActionObjectAndQuantity(1, 19001, 2);
    auto menu = open(0);
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->isReward());
    EXPECT_EQ(menu->progressTexts(), (std::vector<std::string>{"2/3", "0/1"}));
    const auto texts = textsUnder(*menu);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "SKIP FOR 4"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Quest 7"), texts.end());

    menu->exitBtn()->activate();
    EXPECT_TRUE(state->questBook.completedQuests.empty());
    EXPECT_EQ(activeId(0), 7);
}

TEST_F(QuestMenuTest, SkippingWithExactlyThePriceLeavesNoGemsAndMarksTheQuestDone) {
    useQuests({{7, 0, {{1, -1, 3}, {3, -1, 1}}, 0, 0, 0, 0, 4}});
    state->setPlayerGems(4);
    auto menu = open(0);
    ASSERT_NE(menu, nullptr);
    menu->skipQuestClicked();
    auto question = std::dynamic_pointer_cast<NotificationMenu>(menu->getChildren().back());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getTitle(), "Skip Quest");
    question->exitWithYesSelector();

    EXPECT_EQ(state->playerGems(), 0);
    EXPECT_TRUE(done(0, 0));
    EXPECT_TRUE(done(0, 1));
    EXPECT_TRUE(completionMark(0));
    EXPECT_TRUE(state->questBook.completedQuests.empty()) << "the reward waits to be collected";

    advance(1.0f);
    auto again = open(0);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isReward());
}

TEST_F(QuestMenuTest, SkippingWithTooFewGemsAsksToBuyAndComesBack) {
    useQuests({{7, 0, {{1, -1, 3}}, 0, 0, 0, 0, 4}});
    state->setPlayerGems(3);
    auto menu = open(0);
    ASSERT_NE(menu, nullptr);
    menu->skipQuest();
    EXPECT_EQ(state->playerGems(), 3);
    EXPECT_FALSE(done(0, 0));
    advance(1.0f);
    auto box = std::dynamic_pointer_cast<NotificationMenu>(hud->popUps().getActivePopUp());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTitle(), "Buy Gems?");
    box->exitWithNoSelector();
    advance(1.0f);
    EXPECT_EQ(hud->popUps().getActivePopUp(), menu)
        << "the quest pop-up comes back after the question";
}

TEST_F(QuestMenuTest, GuideButtonsStandOnOpenObjectivesThatHaveAGuide) {
    struct Case {
        int questId;
        std::vector<ObjectiveSpec> objectives;
        std::vector<int> guided;
    };
    const Case cases[] = {
        {3, {{1, 2}, {9, -1}, {1, 6}}, {0, 1, 2}},  // the first quests guide everything
        {37, {{1, 2}, {3, -1}}, {}},
        {48, {{1, 2}, {3, -1}, {3, 10051}}, {0, 1}},
        {60,
         {{1, 2}, {1, 19001}, {3, 10051}, {17, 4}, {9, -1}, {14, 0x4142, 1, 1234}},
         {0, 2, 3, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.questId);
        useQuests({{c.questId, 0, c.objectives}});
        auto menu = QuestMenu::initWithQuestGroup(0);
        ASSERT_NE(menu, nullptr);
        std::vector<int> guided;
        for (const auto& button : menu->guideButtons()) guided.push_back(button->getTag());
        EXPECT_EQ(guided, c.guided);
    }
}

}  // namespace
}  // namespace boutique::test
