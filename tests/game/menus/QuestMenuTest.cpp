// The quest pop-up through the HUD's quest button and pop-up queue: the running and reward
// states, the rewards the footer shows, closing the reward state by either button, skipping
// for gems (enough and too few), and the guide buttons.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <sstream>

#include "engine/Director.h"
#include "engine/ImageMenuItem.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "game/kit/ui/NotificationMenu.h"
#include "game/menus/Install.h"
#include "game/menus/QuestMenu.h"
#include "game/play/PopUpArt.h"
#include "game/runner/LabelContrast.h"
#include "support/MenuTestSupport.h"
#include "support/QuestFixture.h"
#include "support/Stage.h"

namespace boutique::test {
namespace {

// Fixture for the quest pop-up. It opens a group's pop-up the way a player would, through the
// HUD's quest button and the pop-up queue. It also searches the drawn node tree for pictures and
// labels, so the layout test can measure where they land.
class QuestMenuTest : public QuestFixture {
protected:
    // The base fixture's SetUp runs first and menus::install() second, so both are done before any
    // test body opens a menu.
    void SetUp() override {
        QuestFixture::SetUp();
        menus::install();
    }

    // Taps the group's quest button and lets the queue show the pop-up.
    std::shared_ptr<QuestMenu> open(int group) {
        // The quest buttons are refreshed first so that the button tagged with this group number
        // exists and reflects the current quests before getChildByTag looks it up.
        hud->updateQuestButtons();
        auto button =
            std::dynamic_pointer_cast<MenuItem>(hud->getQuestButtons()->getChildByTag(group));
        // EXPECT rather than ASSERT because gtest's ASSERT macros only work in void functions; the
        // null return makes the caller's ASSERT_NE stop the test instead.
        EXPECT_NE(button, nullptr);
        if (!button) return nullptr;
        hud->openQuestMenu(button.get());
        // Checked straight after the tap, before the queue has had any time, so the button is
        // already disabled while the pop-up waits in the queue.
        EXPECT_FALSE(button->isEnabled()) << "the button rests while its pop-up is there";
        // One second of game time lets the queue present the pop-up; the active pop-up is then
        // cast to QuestMenu, so any other pop-up on top gives null.
        advance(1.0f);
        return std::dynamic_pointer_cast<QuestMenu>(hud->popUps().getActivePopUp());
    }

    // Formats a rect for failure messages as corners; a rect at (10, 20) sized 30 x 40 prints
    // "(10, 20)-(40, 60)".
    static std::string questRectText(const Rect& r) {
        std::ostringstream out;
        out << "(" << r.minX() << ", " << r.minY() << ")-(" << r.maxX() << ", " << r.maxY() << ")";
        return out.str();
    }
    // The first node under `node`, in drawing order, that `pick` takes.
    static std::shared_ptr<Node> questNodeUnder(const std::shared_ptr<Node>& node,
                                                const std::function<bool(const Node&)>& pick) {
        // Depth-first and node before children, so a matching parent wins over a matching child
        // and siblings are tried in getChildren order; null when nothing under the node matches.
        if (pick(*node)) return node;
        for (const auto& child : node->getChildren()) {
            if (auto found = questNodeUnder(child, pick)) return found;
        }
        return nullptr;
    }
    // Accepts a Sprite whose picture name is either the plain name or art::hdName(name), so one
    // lookup finds the picture under either naming.
    static std::shared_ptr<Node> questPicture(const std::shared_ptr<Node>& under,
                                              const std::string& name) {
        return questNodeUnder(under, [&](const Node& n) {
            auto sprite = dynamic_cast<const Sprite*>(&n);
            return sprite && (sprite->getPictureName() == name ||
                              sprite->getPictureName() == art::hdName(name));
        });
    }
    // Only a MultilineBitmapFontLabel whose string equals the text exactly is found; any other
    // label type or partial text is passed over.
    static std::shared_ptr<Node> questLabel(const std::shared_ptr<Node>& under,
                                            const std::string& text) {
        return questNodeUnder(under, [&](const Node& n) {
            auto label = dynamic_cast<const MultilineBitmapFontLabel*>(&n);
            return label && label->getString() == text;
        });
    }

    // False both when no button carries the tag and when it is disabled; unlike open() it does not
    // refresh the buttons first, so it reads them as they stand.
    bool buttonEnabled(int group) {
        auto button =
            std::dynamic_pointer_cast<MenuItem>(hud->getQuestButtons()->getChildByTag(group));
        return button && button->isEnabled();
    }
};

// One row of the footer table: the quest's reward inputs, and the expected (kind, amount,
// position) triples in the order the footer lists them; PrintTo makes gtest name the row by its
// description only.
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
    // The quest has id 1, group 0 and one objective, and its rewards are passed in xp, coins,
    // gems, item order, which differs from the case's field order.
    useQuests({{1, 0, {{1, -1}}, c.xp, c.coins, c.gems, c.item}});
    auto menu = open(0);
    ASSERT_NE(menu, nullptr);
    std::vector<std::tuple<std::string, int, Point>> shown;
    // Each shown reward becomes a tuple so that one EXPECT_EQ checks count, order, kinds, amounts
    // and positions together; the empty case expects no entries at all.
    for (const auto& r : menu->shownRewards()) shown.emplace_back(r.kind, r.amount, r.position);
    EXPECT_EQ(shown, c.shown);
}

// The amounts stand four points above where the footer's ribbon would have them, clear of its
// stitches.
INSTANTIATE_TEST_SUITE_P(
    Rewards, QuestMenuRewardTest,
    ::testing::Values(
        RewardCase{"all three: the coins are left out",
                   50,
                   100,
                   200,
                   0,
                   {{"gems", 50, Point(114, 28)}, {"xp", 100, Point(185, 28)}}},
        RewardCase{
            "coins alone sit one point lower", 0, 0, 200, 0, {{"coins", 200, Point(114, 27)}}},
        RewardCase{"experience and coins",
                   0,
                   10,
                   300,
                   0,
                   {{"xp", 10, Point(114, 28)}, {"coins", 300, Point(185, 27)}}},
        RewardCase{"an item hides the amounts", 5, 10, 0, 19001, {{"item", 19001, Point(120, 24)}}},
        RewardCase{"nothing to pay shows nothing", 0, 0, 0, 0, {}}));

// Both passes run the same body, once closing by Collect and once by the close button, and expect
// identical payouts.
TEST_F(QuestMenuTest, ClosingTheRewardStateByEitherButtonCompletesAndPays) {
    for (const bool byCollect : {true, false}) {
        SCOPED_TRACE(byCollect ? "Collect" : "close button");
        // Little experience: a new level would bring pop-ups of its own.
        useQuests({{1, 0, {{1, -1}}, 10, 200, 50}, {2, 0, {{3, -1}}}});
        // One unit of progress meets the first quest's single objective, so the pop-up opens in
        // its reward state, as the next checks confirm.
        Quests::updateQuestProgressWithActionObjectAndQuantity(1, 19001, 1);
        // The balances are read just before opening, so the checks below are deltas: +10 xp, +200
        // coins and +50 gems from this quest's rewards.
        const int xp = state->playerXp(), coins = state->playerMoney(), gems = state->playerGems();
        auto menu = open(0);
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->isReward());
        // Opening alone is expected to clear the group's completion mark and to store the group,
        // under the key "0", as viewed.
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
        // After completion, group 0 is expected to move on to quest 2, the second plan given to
        // useQuests.
        EXPECT_EQ(activeId(0), 2);
        // A further second lets the closing pop-up leave the queue; then nothing is active and the
        // group's button is enabled again.
        advance(1.0f);
        EXPECT_EQ(hud->popUps().getActivePopUp(), nullptr);
        EXPECT_TRUE(buttonEnabled(0));
    }
}

TEST_F(QuestMenuTest, TheRunningStateListsObjectivesWithCountsAndClosesWithoutCompleting) {
    // Quest 7 has two objectives, which the expected texts show as targets of 3 and 1, and a skip
    // price of 4, which the "SKIP FOR 4" caption shows; there are no rewards, so the footer plays
    // no part.
    useQuests({{7, 0, {{1, -1, 3}, {3, -1, 1}}, 0, 0, 0, 0, 4}});
    // Two units go to the first objective only, giving "2/3" and leaving the second at "0/1".
    Quests::updateQuestProgressWithActionObjectAndQuantity(1, 19001, 2);
    auto menu = open(0);
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->isReward());
    EXPECT_EQ(menu->progressTexts(), (std::vector<std::string>{"2/3", "0/1"}));
    const auto texts = textsUnder(*menu);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "SKIP FOR 4"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Quest 7"), texts.end());

    // Closing from the running state must neither complete the quest nor move the group off quest
    // 7.
    menu->exitBtn()->activate();
    EXPECT_TRUE(state->questBook.completedQuests.empty());
    EXPECT_EQ(activeId(0), 7);
}

TEST_F(QuestMenuTest, SkippingWithExactlyThePriceLeavesNoGemsAndMarksTheQuestDone) {
    useQuests({{7, 0, {{1, -1, 3}, {3, -1, 1}}, 0, 0, 0, 0, 4}});
    // Exactly the price of 4 gems, so the skip leaves 4 - 4 = 0.
    state->setPlayerGems(4);
    auto menu = open(0);
    ASSERT_NE(menu, nullptr);
    menu->skipQuestClicked();
    // The confirmation is the menu's own last child rather than a queued pop-up, unlike the Buy
    // Gems question in the next test.
    auto question = std::dynamic_pointer_cast<NotificationMenu>(menu->getChildren().back());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getTitle(), "Skip Quest");
    question->exitWithYesSelector();

    EXPECT_EQ(state->playerGems(), 0);
    // A paid skip marks every objective of group 0 done and puts the completion mark up, but
    // payment of the rewards still waits for Collect.
    EXPECT_TRUE(done(0, 0));
    EXPECT_TRUE(done(0, 1));
    EXPECT_TRUE(completionMark(0));
    EXPECT_TRUE(state->questBook.completedQuests.empty()) << "the reward waits to be collected";

    advance(1.0f);
    // Reopening after the skip must show the reward state, the same path a naturally finished
    // quest takes.
    auto again = open(0);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isReward());
}

TEST_F(QuestMenuTest, SkippingWithTooFewGemsAsksToBuyAndComesBack) {
    useQuests({{7, 0, {{1, -1, 3}}, 0, 0, 0, 0, 4}});
    // 3 gems against the price of 4, one short.
    state->setPlayerGems(3);
    auto menu = open(0);
    ASSERT_NE(menu, nullptr);
    // skipQuest is called directly, bypassing the confirmation; with too few gems it takes nothing
    // and marks nothing done.
    menu->skipQuest();
    EXPECT_EQ(state->playerGems(), 3);
    EXPECT_FALSE(done(0, 0));
    advance(1.0f);
    // The offer to buy gems arrives through the HUD's queue and becomes the active pop-up after a
    // second.
    auto box = std::dynamic_pointer_cast<NotificationMenu>(hud->popUps().getActivePopUp());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTitle(), "Buy Gems?");
    box->exitWithNoSelector();
    advance(1.0f);
    // Compared by pointer: the very same quest menu instance returns once the question is
    // declined, not a rebuilt one.
    EXPECT_EQ(hud->popUps().getActivePopUp(), menu)
        << "the quest pop-up comes back after the question";
}

TEST_F(QuestMenuTest, GuideButtonsStandOnOpenObjectivesThatHaveAGuide) {
    struct Case {
        int questId;
        std::vector<ObjectiveSpec> objectives;
        std::vector<int> guided;
    };
    // Each case gives a quest id, its objectives and the indices of those expected to carry a
    // guide button, in order; per the case comment, quest 3 guides all three of its objectives.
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
        // Built directly, without the HUD button or the queue, since only the guide buttons it
        // creates are checked.
        auto menu = QuestMenu::initWithQuestGroup(0);
        ASSERT_NE(menu, nullptr);
        std::vector<int> guided;
        // A guide button's tag is taken as its objective's index, collected in the order
        // guideButtons() returns them.
        for (const auto& button : menu->guideButtons()) guided.push_back(button->getTag());
        EXPECT_EQ(guided, c.guided);
    }
}

// The running state as the player reads it on the phone and on the pad: the description stays
// inside its box and clear of the giver's portrait, each objective's count stays clear of its
// guide button, and the skip button's price reads on the button beside its gem.
TEST_F(QuestMenuTest, TheRunningStateKeepsItsWordsInsideTheirBoxes) {
    struct Screen {
        const char* name;
        int width, height;
    };
    // Each pass sets the screen parameters and a software renderer of that size before the quest
    // opens, so the menu lays itself out for that screen.
    for (const Screen& screen : {Screen{"phone", 480, 320}, Screen{"pad", 1024, 768}}) {
        SCOPED_TRACE(screen.name);
        ScreenProfile::initGameParameters(float(screen.width), float(screen.height));
        Director::get().setRenderer(SoftwareRenderer::create(screen.width, screen.height));
        // Skip price 3, so the caption looked for below is "SKIP FOR 3".
        QuestPlan plan{3, 0, {{1, 2, 1}, {9, -1, 1}}, 0, 0, 0, 0, 3};
        // A description long enough to wrap over several lines, so its height and width both test
        // the box.
        plan.description =
            "Chandelier Dreams: light the whole shop with crystal lamps, complete every task "
            "and earn the reward.";
        useQuests({plan});
        auto menu = open(0);
        ASSERT_NE(menu, nullptr);
        ASSERT_FALSE(menu->isReward());
        // A further second after opening, so the drawn rects are measured after that extra run of
        // game time.
        advance(1.0f);

        auto panel = questPicture(menu, "quest-description_bg.png");
        auto portrait = questPicture(menu, "zena_quest_bg_large.png");
        auto description = questLabel(menu, plan.description);
        ASSERT_TRUE(panel && portrait && description);
        const Rect box = drawnRect(*panel), words = drawnRect(*description);
        // Inside the box's rim, which is drawn a few points in from the picture's edge.
        const float rim = 3 * ScreenProfile::getDoubleOnIpadScaleFactor();
        // Each edge of the words must stay the rim inside the box; with a scale factor of 2 the
        // rim is 6, so a box spanning x 100 to 300 allows words only from 106 to 294.
        EXPECT_GE(words.minX(), box.minX() + rim) << questRectText(words);
        EXPECT_LE(words.maxX(), box.maxX() - rim) << "the description " << questRectText(words)
                                                  << " runs past its box " << questRectText(box);
        EXPECT_GE(words.minY(), box.minY() + rim) << questRectText(words);
        EXPECT_LE(words.maxY(), box.maxY() - rim) << questRectText(words);
        EXPECT_FALSE(words.intersectsRect(drawnRect(*portrait)))
            << "the description " << questRectText(words) << " lies under the portrait";

        // Required non-empty so that the overlap loop below cannot pass without checking anything.
        ASSERT_FALSE(menu->guideButtons().empty());
        for (const auto& guide : menu->guideButtons()) {
            // The guide's tag indexes progressTexts() to get its objective's count string, whose
            // label is then found by text.
            const std::string count = menu->progressTexts()[std::size_t(guide->getTag())];
            auto label = questLabel(menu, count);
            ASSERT_TRUE(label) << count;
            EXPECT_FALSE(drawnRect(*label).intersectsRect(drawnRect(*guide)))
                << "\"" << count << "\" at " << questRectText(drawnRect(*label))
                << " lies under its guide button at " << questRectText(drawnRect(*guide));
        }

        // The price reads on the teal button, left of the gem at its right end.
        auto skip = menu->collectBtn();
        auto caption = questLabel(menu, "SKIP FOR 3");
        ASSERT_TRUE(skip && caption);
        const Rect button = drawnRect(*skip), price = drawnRect(*caption);
        EXPECT_GE(price.minX(), button.minX()) << questRectText(price);
        // The price must end 0.8 button-heights short of the button's right edge, leaving room for
        // the gem; a button 40 high ending at x 200 lets the price end at x 168 at most.
        EXPECT_LE(price.maxX(), button.maxX() - 0.8f * button.size.height)
            << "the price " << questRectText(price) << " runs onto the gem of "
            << questRectText(button);
        bool measured = false;
        // Only the measurement of the price's text is checked: its contrast must reach the level
        // readableFor gives for its point size, and at most 2 of its pixels may fall off its
        // plate.
        for (const auto& m : LabelContrast::measureScreen()) {
            if (m.text != "SKIP FOR 3") continue;
            measured = true;
            EXPECT_GE(m.contrast, LabelContrast::readableFor(m.points))
                << "the price reads at " << m.contrast << ":1 on its button";
            EXPECT_LE(m.offPlatePixels, 2) << m.plate;
        }
        // Fails if measureScreen reported no "SKIP FOR 3" at all, which would otherwise let the
        // loop pass silently.
        EXPECT_TRUE(measured) << "the price shows";
        // Closed and run for a second so the next screen's pass starts with no quest pop-up on the
        // HUD.
        menu->exitBtn()->activate();
        advance(1.0f);
    }
}

}  // namespace
}  // namespace boutique::test
