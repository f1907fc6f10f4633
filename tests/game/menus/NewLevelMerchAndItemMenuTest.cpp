// The level-up pop-up: what a new level brings through the real player state and HUD queue,
// the pages of four cards with their arrows, the bursts, the post of the level and what the
// session's answers do to it, and the tutorial, in which only the close button works.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "engine/ParticleSystem.h"
#include "foundation/NotificationCenter.h"
#include "game/data/GameProfile.h"
#include "game/data/MerchandiseObject.h"
#include "game/kit/ui/SlidingMenuGrid.h"
#include "game/menus/NewLevelMerchAndItemMenu.h"
#include "support/ProgressPopUpsFixture.h"

namespace boutique::test {
namespace {

// Tests build the pop-up themselves and push it through the HUD's pop-up queue, then advance time
// so that the queue makes it the active pop-up.
class NewLevelMenuTest : public ProgressPopUpsFixture {
protected:
    // The first `count` merchandise records of the catalogue.
    static GameProfile::ProfileList unlocks(std::size_t count) {
        // Records come in catalogue order. The size check sits at the top of the loop, so a count
        // of 0 gives an empty list, and a catalogue shorter than `count` gives every record it
        // has.
        GameProfile::ProfileList records;
        for (const auto& merch : GameProfile::get().merchandise()) {
            if (records.size() == count) break;
            records.push_back(merch);
        }
        return records;
    }

    // A pop-up queued as the HUD queues it, on screen.
    std::shared_ptr<NewLevelMerchAndItemMenu> show(std::size_t count, int level = 7) {
        auto menu = NewLevelMerchAndItemMenu::initWithItemsToDisplayAndLevel(unlocks(count), level);
        // Queuing alone does not show the pop-up; the one-second advance lets the queue activate
        // it. The check is EXPECT rather than ASSERT, so the menu is still returned for the
        // caller's own checks.
        hud->popUps().addPopUpToQueue(menu);
        advance(1.0f);
        EXPECT_EQ(hud->popUps().getActivePopUp(), menu);
        return menu;
    }

    static int page(const NewLevelMerchAndItemMenu& menu) {
        return menu.getMenuGrid()->getICurrentPage();
    }
    static std::pair<bool, bool> arrows(const NewLevelMerchAndItemMenu& menu) {
        return {menu.getPrevBtn()->isVisible(), menu.getNextBtn()->isVisible()};
    }
};

TEST_F(NewLevelMenuTest, ANewLevelQueuesWhatItUnlocksWithTheWheelAfterIt) {
    // The first level from 5 up that unlocks something.
    auto& profile = GameProfile::get();
    // Levels 5 to 59 are scanned for the first one with unlocked records or a store expansion; the
    // ASSERT fails the test when none below 60 has either.
    int level = 5;
    while (level < 60 && !profile.getAllMerchAndItemsWithUnlockLevel(level) &&
           !profile.getExpandOnLevel(level)) {
        ++level;
    }
    ASSERT_LT(level, 60);
    GameProfile::ProfileList expected;
    // The expected list holds that level's records first and the expansion last, so the pop-up
    // must show them in that order.
    if (auto records = profile.getAllMerchAndItemsWithUnlockLevel(level)) expected = *records;
    if (auto expansion = profile.getExpandOnLevel(level)) expected.push_back(expansion);

    // The player is set one level below, with the threshold experience the state returns for
    // `level`. The advance that follows raises the level through the real player state, which
    // queues the pop-up.
    state->setPlayerLevel(level - 1);
    state->setPlayerXp(GameState::getNextThresholdForLevel(level));
    advance(1.0f);
    auto menu = std::dynamic_pointer_cast<NewLevelMerchAndItemMenu>(hud->popUps().getActivePopUp());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getLevel(), level);
    EXPECT_EQ(menu->getDisplayItems(), expected);
    const auto texts = textsUnder(*menu);
    EXPECT_NE(std::find(texts.begin(), texts.end(), std::to_string(level)), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), expected.front()->objectName()), texts.end());
    ASSERT_EQ(hud->popUps().getPopUpQueue().size(), 1u);  // the wheel of fortune waits behind it

    // Three bursts over it, once.
    for (int tag : {3, 1, 2}) {
        // A missing child, or one of another type under these tags, casts to null and fails here.
        EXPECT_NE(std::dynamic_pointer_cast<ParticleSystem>(menu->getChildByTag(tag)), nullptr)
            << tag;
    }
}

// `pages` is the expected page count at four cards a page: for example, 9 unlocks fill pages of 4,
// 4 and 1, so 3 pages.
struct PagingCase {
    std::size_t unlocks;
    int pages;
    friend void PrintTo(const PagingCase& c, std::ostream* os) { *os << c.unlocks << " unlocks"; }
};

class Paging : public NewLevelMenuTest, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(Paging, FourCardsToAPageWithTheArrowsThatLeadSomewhere) {
    const PagingCase& c = GetParam();
    auto menu = show(c.unlocks);
    ASSERT_EQ(menu->getMenuGrid()->getIPageCount(), c.pages);
    // On page 0 the back arrow is always hidden, and the next arrow shows only when a second page
    // exists.
    EXPECT_EQ(arrows(*menu), std::make_pair(false, c.pages > 1));
    // Each tap moves one page. With 3 pages, page 1 shows both arrows and page 2 shows only the
    // back arrow.
    for (int p = 1; p < c.pages; ++p) {
        tapButton(*menu->getNextBtn());
        advance(0.6f);
        EXPECT_EQ(page(*menu), p);
        EXPECT_EQ(arrows(*menu), std::make_pair(true, p < c.pages - 1)) << "page " << p;
    }
    // The next button is hidden on the last page, so the call is made directly; the grid must stay
    // on pages - 1.
    menu->nextPage();  // past the last page: nothing
    advance(0.6f);
    EXPECT_EQ(page(*menu), c.pages - 1);
    // A single page has no page behind it, so the back arrow is tried only from page 2 on.
    if (c.pages > 1) {
        tapButton(*menu->getPrevBtn());
        advance(0.6f);
        EXPECT_EQ(page(*menu), c.pages - 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Paging,
                         ::testing::Values(PagingCase{1, 1}, PagingCase{4, 1}, PagingCase{5, 2},
                                           PagingCase{9, 3}));

TEST_F(NewLevelMenuTest, FiveUnlocksShowFourThenOne) {
    auto menu = show(5);
    // Cards of page 1 stand one window width further along the strip.
    const float width = Director::get().getWinSize().width;
    // Cards are counted by x divided by the window width: x below one width is page 0, up to two
    // widths is page 1. `at` throws if a card lies past the second page.
    std::vector<int> onPage(2, 0);
    for (const auto& card : menu->getMenuGrid()->getChildren()) {
        ++onPage.at(static_cast<std::size_t>(card->getPosition().x / width));
    }
    EXPECT_EQ(onPage, (std::vector<int>{4, 1}));
}

TEST_F(NewLevelMenuTest, InTheTutorialOnlyTheCloseButtonWorks) {
    auto menu = show(5);
    // The tutorial is switched on after the pop-up is already active, so the check happens when
    // the tap is made.
    setInTutorial(true);
    tapButton(*menu->getNextBtn());
    tapButton(*menu->getFacebookBtn());
    advance(0.6f);
    EXPECT_EQ(page(*menu), 0);
    EXPECT_TRUE(calls->withPrefix("facebook.").empty());
    EXPECT_EQ(hud->popUps().getActivePopUp(), menu);

    tapButton(*menu->getExitBtn());
    advance(1.0f);
    EXPECT_EQ(hud->popUps().getActivePopUp(), nullptr);
}

TEST_F(NewLevelMenuTest, ThePostCarriesTheLevelAndAFailureStaysInThePopUp) {
    facebook->state = FacebookSessionState::Open;
    auto menu = show(2, 12);
    // Setting a feed error makes the next post fail, while the post itself is still recorded.
    facebook->feedError = "The post was refused";
    tapButton(*menu->getFacebookBtn());
    ASSERT_EQ(facebook->feedPosts.size(), 1u);
    EXPECT_EQ(facebook->feedPosts[0].at("description").asString(),
              "I am now at level 12. Join me and have your own Fashion Store!");
    EXPECT_EQ(boxTitleOn(*menu), "Facebook problem");
    advance(1.0f);
    EXPECT_EQ(hud->popUps().getActivePopUp(), menu);
    // A failed post leaves achievement counter 3 unchanged; only the successful retry below raises
    // it to 1.
    EXPECT_EQ(state->gameCenter.achievementsCounters.getInt("3", 0), 0);

    // The box covers the button now; the player tries again from under it.
    facebook->feedError.clear();
    // After a successful post, the pop-up leaves the queue within the next second.
    menu->publishOnFacebook();
    EXPECT_EQ(state->gameCenter.achievementsCounters.getInt("3", 0), 1);
    advance(1.0f);
    EXPECT_EQ(hud->popUps().getActivePopUp(), nullptr);
}

TEST_F(NewLevelMenuTest, WithoutFacebookTheButtonSaysItIsNotOnThisComputer) {
    auto menu = show(2, 12);
    // Facebook is made unavailable after the pop-up is shown, so the tap must neither post nor
    // record any facebook call.
    facebook->available = false;
    tapButton(*menu->getFacebookBtn());
    EXPECT_EQ(boxTitleOn(*menu), "Facebook");
    EXPECT_TRUE(facebook->feedPosts.empty());
    EXPECT_TRUE(calls->withPrefix("facebook.").empty());
    advance(1.0f);
    EXPECT_EQ(hud->popUps().getActivePopUp(), menu);
}

TEST_F(NewLevelMenuTest, AClosedSessionOrARefusedPermissionOnlyTakesTheSpinnerAway) {
    auto menu = show(2);
    for (const char* name : {"fbSessionStateClosed", "fbPublishPermissionNotGranted"}) {
        SCOPED_TRACE(name);
        // A fresh spinner is registered as the activity view for each notification. The
        // notification must both detach it from the menu and clear the pointer, while the pop-up
        // stays active.
        auto spinner = std::make_shared<Node>();
        menu->addChild(spinner, 200);
        menu->setActivityView(spinner);
        NotificationCenter::defaultCenter().postNotificationName(name);
        EXPECT_EQ(menu->getActivityView(), nullptr);
        EXPECT_EQ(spinner->getParent(), nullptr);
        advance(1.0f);
        EXPECT_EQ(hud->popUps().getActivePopUp(), menu);
    }
    // Neither notification starts a facebook call or counts the post achievement.
    EXPECT_TRUE(calls->withPrefix("facebook.").empty());
    EXPECT_EQ(state->gameCenter.achievementsCounters.getInt("3", 0), 0);
}

}  // namespace
}  // namespace boutique::test
