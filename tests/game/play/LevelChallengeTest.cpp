// The timed level challenge on the real HUD and player state: the button's countdown and the
// challenge pop-up's texts, time running out, the load rules of a saved challenge, and a won
// challenge's prize pop-up paying the prize of that challenge.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/MenuItem.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/Sprite.h"
#include "foundation/Clock.h"
#include "game/data/GameProfile.h"
#include "game/data/ItemObject.h"
#include "game/data/ProfileObject.h"
#include "game/data/StorageItem.h"
#include "game/kit/AppStatus.h"
#include "game/kit/ui/NotificationMenu.h"
#include "game/play/HudScreens.h"
#include "game/play/PrizeMenu.h"
#include "game/play/PrizeNotificationMenu.h"
#include "support/HudChallengeTestPeer.h"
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
        EXPECT_EQ(HudChallengeTestPeer::prizeModeTimeText(c.seconds).value_or(""), c.button)
            << c.seconds;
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
    // Taps the middle of the first showing picture named `name` under `node`, as a finger
    // would; false when none shows.
    bool tapPicture(const Node& node, const std::string& name) {
        for (const auto& child : node.getChildren()) {
            auto sprite = std::dynamic_pointer_cast<Sprite>(child);
            if (sprite && sprite->isVisible() && sprite->getPictureName() == name) {
                const Size size = sprite->getContentSize();
                tap(sprite->convertToWorldSpace(Point(size.width / 2, size.height / 2)));
                return true;
            }
            if (child->isVisible() && tapPicture(*child, name)) return true;
        }
        return false;
    }
    MultilineBitmapFontLabel& countdown() {
        return *HudChallengeTestPeer::getPrizeModeTimeLeftLbl(hud->challenge());
    }
};

// The clock starts a quarter second past a whole second, so every countdown step below lies
// well inside a second.
constexpr double kChallengeStart = 1800000000.25;

TEST_F(LevelChallengeTest, ButtonCountsDownAndGoesQuietlyAtZero) {
    Clock::set(kChallengeStart);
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
    EXPECT_TRUE(hud->popUps().getPopUpQueue().empty());
    EXPECT_EQ(hud->popUps().getActivePopUp(), nullptr);
}

TEST_F(LevelChallengeTest, PopUpClosesItselfWhenTheTimeIsUp) {
    Clock::set(kChallengeStart);
    state->checkForPrizeModeBetweenOldLlvAndNewLvl(2, 3);
    Clock::advance(3597);
    auto popUp = PrizeNotificationMenu::create();
    EXPECT_EQ(popUp->getLblTimeLeft()->getString(), "00:02");
    hud->popUps().addPopUpToQueue(popUp);
    advance(1);
    EXPECT_EQ(hud->popUps().getActivePopUp(), popUp);
    Clock::advance(3);
    advance(2);
    EXPECT_EQ(hud->popUps().getActivePopUp(), nullptr);
    EXPECT_EQ(popUp->getParent(), nullptr);
}

// The gift and its "FREE GIFT" ribbon answer a tap: while the challenge runs they tell which
// piece it wins (the hour's challenge and the day's each their own), and on the won pop-up
// they collect it as "Collect" does.
TEST_F(LevelChallengeTest, TheFreeGiftTellsThePrizeAndOnceWonCollectsIt) {
    struct Case {
        int from, to;  // the level step that starts the challenge
        int prize;
    };
    for (const Case& c : {Case{2, 3, 35001}, Case{11, 12, 35002}}) {
        SCOPED_TRACE(c.prize);
        state->setPlayerLevel(c.to);
        state->checkForPrizeModeBetweenOldLlvAndNewLvl(c.from, c.to);
        auto popUp = PrizeNotificationMenu::create();
        hud->popUps().addPopUpToQueue(popUp);
        advance(1);
        ASSERT_EQ(hud->popUps().getActivePopUp(), popUp);
        for (const char* picture : {"free_gift_lenta.png", "gift_hot_offer_icon.png"}) {
            ASSERT_TRUE(tapPicture(*popUp, picture)) << picture;
            std::shared_ptr<NotificationMenu> box;
            for (const auto& child : popUp->getChildren())
                if (auto found = std::dynamic_pointer_cast<NotificationMenu>(child)) box = found;
            ASSERT_NE(box, nullptr) << picture << " does nothing";
            const auto item = GameProfile::get().getItemWithId(c.prize);
            ASSERT_NE(item, nullptr);
            EXPECT_NE(box->getMessage().value_or("").find(item->objectName()), std::string::npos)
                << box->getMessage().value_or("");
            box->removeFromParent(true);
        }
        popUp->exitMenu();
        advance(1);
    }

    state->setPlayerLevel(8);
    state->checkForPrizeModeBetweenOldLlvAndNewLvl(7, 8);
    advance(1.2f);
    auto prize = std::dynamic_pointer_cast<PrizeMenu>(hud->popUps().getActivePopUp());
    ASSERT_NE(prize, nullptr);
    const auto stored = state->inventory.storage.size();
    ASSERT_TRUE(tapPicture(*prize, "free_gift_lenta.png"));
    ASSERT_EQ(state->inventory.storage.size(), stored + 1) << "the ribbon collects the prize";
    EXPECT_EQ(state->inventory.storage.back()->itemId(), 35001);
}

// Both challenges won, each prize pop-up 0.6 s late and collected only after the second was
// won: each pays its own challenge's prize.
TEST_F(LevelChallengeTest, WonChallengePaysItsOwnPrize) {
    state->checkForPrizeModeBetweenOldLlvAndNewLvl(2, 3);
    state->checkForPrizeModeBetweenOldLlvAndNewLvl(7, 8);
    state->checkForPrizeModeBetweenOldLlvAndNewLvl(11, 12);
    state->setPlayerLevel(14);
    state->checkForPrizeModeBetweenOldLlvAndNewLvl(13, 14);
    advance(0.5f);
    EXPECT_TRUE(hud->popUps().getPopUpQueue().empty()) << "the prize waits 0.6 s";
    const auto stored = state->inventory.storage.size();
    for (int expected : {35001, 35002}) {
        advance(1.2f);
        auto prize = std::dynamic_pointer_cast<PrizeMenu>(hud->popUps().getActivePopUp());
        ASSERT_NE(prize, nullptr) << expected;
        EXPECT_EQ(prize->getPrizeItemId(), expected);
        prize->collectPrize();
        prize->collectPrize();  // a second tap while it closes
        EXPECT_EQ(state->inventory.storage.back()->itemId(), expected);
    }
    EXPECT_EQ(state->inventory.storage.size(), stored + 2);
    advance(1.2f);
    EXPECT_EQ(hud->popUps().getActivePopUp(), nullptr);
}

// A won prize is owed in the save until collected: a state saved before Collect comes back
// owing it and shows its pop-up once, however often the start asks; two pop-ups of one prize
// store it once; once stored, a save neither owes it nor shows it again.
TEST_F(LevelChallengeTest, AWonPrizeIsOwedInTheSaveUntilCollected) {
    state->checkForPrizeModeBetweenOldLlvAndNewLvl(2, 3);
    state->setPlayerLevel(8);
    state->checkForPrizeModeBetweenOldLlvAndNewLvl(7, 8);
    ASSERT_TRUE(GameStateBase::saveState(*state));
    const auto stored = state->inventory.storage.size();
    advance(1.2f);
    // The game ends with the prize's pop-up in the queue; the next start reads the save.
    while (!hud->popUps().getPopUpQueue().empty()) hud->popUps().removeFirstFromPopUpQueue();
    GameStateBase::purge();
    state = GameState::get();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->prizeMode.prizesOwed, std::vector<int>{35001});

    hud->challenge().displayOwedPrizes();
    hud->challenge().displayOwedPrizes();  // asked again while it waits
    advance(1.2f);
    auto prize = std::dynamic_pointer_cast<PrizeMenu>(hud->popUps().getActivePopUp());
    ASSERT_NE(prize, nullptr);
    EXPECT_EQ(prize->getPrizeItemId(), 35001);
    EXPECT_TRUE(hud->popUps().getPopUpQueue().empty()) << "one pop-up for one prize";
    auto second = PrizeMenu::create(35001);  // a second pop-up of the same prize
    prize->collectPrize();
    second->collectPrize();
    EXPECT_EQ(state->inventory.storage.size(), stored + 1);
    EXPECT_TRUE(state->prizeMode.prizesOwed.empty());

    ASSERT_TRUE(GameStateBase::saveState(*state));
    GameStateBase::purge();
    state = GameState::get();
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->prizeMode.prizesOwed.empty());
    EXPECT_EQ(state->inventory.storage.size(), stored + 1);
    advance(1.2f);
    hud->challenge().displayOwedPrizes();
    advance(1.2f);
    EXPECT_EQ(std::dynamic_pointer_cast<PrizeMenu>(hud->popUps().getActivePopUp()), nullptr);
}

// A purchase whose experience reaches a challenge's level shows it on the HUD through the
// player state's notice: at the start the button and its countdown; at the goal the level-up
// pop-up, the customers' message and then the prize pop-up, in that order, and the button goes.
TEST_F(LevelChallengeTest, APurchaseReachingAChallengeLevelShowsItOnTheHud) {
    HudScreens::add(ScreenKind::NewLevelMerchAndItemMenu, [](const ScreenArgs& args) {
        return RecordingPopUp::make("level " + std::to_string(args.number));
    });
    AppStatus::current().blockPopups = true;  // the queue keeps what it is given, in order
    // What the queue holds, then emptied.
    auto queued = [&] {
        std::vector<std::string> names;
        for (const auto& popUp : hud->popUps().getPopUpQueue()) {
            if (auto recording = std::dynamic_pointer_cast<RecordingPopUp>(popUp))
                names.push_back(recording->name);
            else if (auto box = std::dynamic_pointer_cast<NotificationMenu>(popUp))
                names.push_back(box->getTitle().value_or(""));
            else if (auto prize = std::dynamic_pointer_cast<PrizeMenu>(popUp))
                names.push_back("prize " + std::to_string(prize->getPrizeItemId()));
        }
        while (!hud->popUps().getPopUpQueue().empty()) hud->popUps().removeFirstFromPopUpQueue();
        return names;
    };
    // One gem: one point of experience.
    const ProfileObject record{Value(Dictionary{{"id", 20000}, {"priceGems", 1}})};
    state->setPlayerGems(100);
    Clock::set(kChallengeStart);
    state->setPlayerLevel(2);
    state->setPlayerXp(GameState::getNextThresholdForLevel(3) - 1);
    ASSERT_FALSE(hud->getPrizeModeBtn()->isVisible());
    state->purchase(record, false);
    ASSERT_EQ(state->playerLevel(), 3);
    EXPECT_TRUE(state->prizeMode.isPrizeModeActive);
    EXPECT_TRUE(hud->getPrizeModeBtn()->isVisible());
    advance(1.1f);
    EXPECT_EQ(countdown().getString(), "59:58");
    EXPECT_EQ(queued(), std::vector<std::string>{"level 3"});

    state->setPlayerXp(GameState::getNextThresholdForLevel(8) - 1);
    ASSERT_EQ(state->playerLevel(), 7);
    queued();
    state->purchase(record, false);
    ASSERT_EQ(state->playerLevel(), 8);
    EXPECT_FALSE(state->prizeMode.isPrizeModeActive);
    EXPECT_FALSE(hud->getPrizeModeBtn()->isVisible());
    advance(1);
    EXPECT_EQ(queued(), (std::vector<std::string>{"level 8", "Customers", "prize 35001"}));
}

// A level jump that passes a challenge's start and its goal together neither starts nor wins
// that challenge: no prize on the spot. A challenge already running is still won.
TEST_F(LevelChallengeTest, AJumpPastAChallengesStartAndGoalPaysNothingForIt) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> jumps;
        std::vector<int> prizes;
        bool running;  // a challenge runs afterwards
    };
    const Case cases[] = {
        {"2 to 8", {{2, 8}}, {}, false},
        {"1 to 20", {{1, 20}}, {}, false},
        {"2 to 3, then 7 to 14", {{2, 3}, {7, 14}}, {35001}, false},
        {"11 to 14", {{11, 14}}, {}, false},
        {"2 to 12", {{2, 12}}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state->prizeMode.isPrizeModeActive = false;
        state->prizeMode.prizeModeEndDate.reset();
        for (const auto& [from, to] : c.jumps) {
            state->setPlayerLevel(to);
            state->checkForPrizeModeBetweenOldLlvAndNewLvl(from, to);
        }
        advance(1);
        std::vector<int> shown;
        for (int guard = 0; guard < 4; ++guard) {
            auto prize = std::dynamic_pointer_cast<PrizeMenu>(hud->popUps().getActivePopUp());
            if (!prize) break;
            shown.push_back(prize->getPrizeItemId());
            prize->exitMenu();
            advance(1);
        }
        EXPECT_EQ(shown, c.prizes);
        EXPECT_EQ(state->prizeMode.isPrizeModeActive, c.running);
        EXPECT_EQ(hud->getPrizeModeBtn()->isVisible(), c.running);
    }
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

// After a restart the HUD's buttons come up before the saved challenge's countdown restarts
// (5 s after loading, and only on a HUD there then): the bubble shows the time left as soon as
// the button is shown, and counts down from there.
TEST_F(LevelChallengeTest, TheBubbleShowsTheTimeLeftAsSoonAsTheButtonIsShown) {
    Clock::set(1800000000);  // a whole second, as the save keeps the end
    state->checkForPrizeModeBetweenOldLlvAndNewLvl(2, 3);
    state->prizeMode.prizeModeEndDate = Clock::now() + 3139;
    ASSERT_TRUE(GameStateBase::saveState(*state));
    hud->unschedule("updatePrizeModeStatus");
    countdown().setString("");
    GameStateBase::purge();
    state = GameState::get();
    ASSERT_TRUE(state->prizeMode.isPrizeModeActive);
    hud->displayHuduttons();
    EXPECT_TRUE(hud->getPrizeModeBtn()->isVisible());
    EXPECT_EQ(countdown().getString(), "52:19");
    advance(1.05f);
    EXPECT_EQ(countdown().getString(), "52:18");
}

}  // namespace
}  // namespace boutique::test
