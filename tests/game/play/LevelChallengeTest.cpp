// The timed level challenge on the real HUD and player state: the button's countdown and the
// challenge pop-up's texts, time running out, the load rules of a saved challenge, and a won
// challenge's prize pop-up paying the prize of that challenge.

#include <gtest/gtest.h>

#include "engine/MenuItem.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "foundation/Clock.h"
#include "game/data/StorageItem.h"
#include "game/play/PrizeMenu.h"
#include "game/play/PrizeNotificationMenu.h"
#include "support/HudFixture.h"

namespace boutique::test {
namespace {

TEST(LevelChallengeTexts, CountdownsOfTheButtonAndThePopUp) {
    struct Case {
        int seconds;
        const char* button;  // "" when the time is up
        const char* popUp;
    };
    for (const Case& c :
         {Case{12000, "3 h", "03:20:00"}, Case{7199, "1 h", "01:59:59"},
          Case{3601, "1 h", "01:00:01"}, Case{3600, "60:00", "60:00"}, Case{3545, "59:05", "59:05"},
          Case{1, "00:01", "00:01"}, Case{0, "", ""}, Case{-1, "", ""}}) {
        EXPECT_EQ(HudLayer::prizeModeTimeText(c.seconds).value_or(""), c.button) << c.seconds;
        EXPECT_EQ(PrizeNotificationMenu::countdownText(c.seconds).value_or(""), c.popUp)
            << c.seconds;
    }
}

class LevelChallengeTest : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        hud->displayHuduttons();
    }
    MultilineBitmapFontLabel& countdown() { return *hud->getPrizeModeTimeLeftLbl(); }
};

// The clock starts a quarter second past a whole second, so every countdown step below lies
// well inside a second.
constexpr double kStart = 1800000000.25;

TEST_F(LevelChallengeTest, ButtonCountsDownAndGoesQuietlyAtZero) {
    Clock::set(kStart);
    state->checkForPrizeModeBetweenOldLlvAndNewLvl(2, 3);
    EXPECT_TRUE(hud->getPrizeModeBtn()->isVisible());
    advance(1.1f);
    EXPECT_EQ(countdown().getString(), "59:58");
    Clock::advance(3596);
    advance(1);
    EXPECT_EQ(countdown().getString(), "00:01");
    advance(1);
    EXPECT_FALSE(state->prizeMode.isPrizeModeActive);
    EXPECT_FALSE(hud->getPrizeModeBtn()->isVisible());
    // Reaching the goal after the time ran out shows nothing.
    state->checkForPrizeModeBetweenOldLlvAndNewLvl(7, 8);
    advance(2);
    EXPECT_TRUE(hud->getPopUpQueue().empty());
    EXPECT_EQ(hud->getActivePopUp(), nullptr);
}

TEST_F(LevelChallengeTest, PopUpClosesItselfWhenTheTimeIsUp) {
    Clock::set(kStart);
    state->checkForPrizeModeBetweenOldLlvAndNewLvl(2, 3);
    Clock::advance(3597);
    auto popUp = PrizeNotificationMenu::create();
    EXPECT_EQ(popUp->getLblTimeLeft()->getString(), "00:02");
    hud->addPopUpToQueue(popUp);
    advance(1);
    EXPECT_EQ(hud->getActivePopUp(), popUp);
    Clock::advance(3);
    advance(2);
    EXPECT_EQ(hud->getActivePopUp(), nullptr);
    EXPECT_EQ(popUp->getParent(), nullptr);
}

// Won by a jump from 7 to 14 (which starts and wins the second challenge as well), each prize
// pop-up 0.6 s late and collected later: each pays its own challenge's prize.
TEST_F(LevelChallengeTest, WonChallengePaysItsOwnPrize) {
    state->checkForPrizeModeBetweenOldLlvAndNewLvl(2, 3);
    state->setPlayerLevel(14);
    state->checkForPrizeModeBetweenOldLlvAndNewLvl(7, 14);
    advance(0.5f);
    EXPECT_TRUE(hud->getPopUpQueue().empty()) << "the prize waits 0.6 s";
    const auto stored = state->storage.size();
    for (int expected : {35001, 35002}) {
        advance(1.2f);
        auto prize = std::dynamic_pointer_cast<PrizeMenu>(hud->getActivePopUp());
        ASSERT_NE(prize, nullptr) << expected;
        EXPECT_EQ(prize->getPrizeItemId(), expected);
        prize->collectPrize();
        prize->collectPrize();  // a second tap while it closes
        EXPECT_EQ(state->storage.back()->itemId(), expected);
    }
    EXPECT_EQ(state->storage.size(), stored + 2);
    advance(1.2f);
    EXPECT_EQ(hud->getActivePopUp(), nullptr);
}

// A saved challenge: with fewer than 6 s left it ends on loading; otherwise the HUD's
// countdown starts 5 s after loading.
TEST_F(LevelChallengeTest, SavedChallengeLoadRules) {
    for (const int left : {5, 100}) {
        state->checkForPrizeModeBetweenOldLlvAndNewLvl(2, 3);
        state->prizeMode.prizeModeEndDate = Clock::now() + left;
        ASSERT_TRUE(GameStateBase::saveState(*state));
        hud->getPrizeModeBtn()->setVisible(false);
        hud->unschedule("updatePrizeModeStatus");
        GameStateBase::purge();
        state = GameState::get();
        ASSERT_NE(state, nullptr);
        advance(4.5f);
        EXPECT_FALSE(hud->getPrizeModeBtn()->isVisible()) << left;
        advance(1.6f);
        EXPECT_EQ(state->prizeMode.isPrizeModeActive, left == 100) << left;
        EXPECT_EQ(hud->getPrizeModeBtn()->isVisible(), left == 100) << left;
        EXPECT_EQ(countdown().getString().rfind("01:3", 0) == 0, left == 100) << left;
    }
}

}  // namespace
}  // namespace boutique::test
