// The first-run tutorial through the real store view, HUD and player state: a new game
// starts it, the steps follow one another only while it holds the lock, the arrows stand
// where they should on both phone shapes, only the clothing machine answers when asked for,
// and the end pays once, also when a walkthrough borrows the lock afterwards.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/MenuItem.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "foundation/Clock.h"
#include "foundation/UserDefaults.h"
#include "game/data/GameStateBase.h"
#include "game/data/StorageItem.h"
#include "game/kit/ui/SlidingMenuGrid.h"
#include "game/play/HudLayer.h"
#include "game/play/HudScreens.h"
#include "game/play/PlayProgression.h"
#include "game/play/RewardsPopup.h"
#include "game/play/TutorialManager.h"
#include "platform/BundleInfo.h"
#include "platform/Platform.h"
#include "platform/fake/FakeGameCenter.h"
#include "platform/fake/RecordingServices.h"
#include "support/GameLayerTestPeer.h"
#include "support/HudGuidesTestPeer.h"
#include "support/StoreTouchFixture.h"

namespace boutique::test {
namespace {

// A shop that shows `count` cards, four a page, the card of entry i tagged i.
class CardShop : public Layer, public ShopScreen {
public:
    explicit CardShop(std::vector<int> ids) : ids_(std::move(ids)) {
        SlidingMenuGrid::Items cards;
        for (std::size_t i = 0; i < ids_.size(); ++i) {
            auto card = MenuItem::create();
            card->setContentSize(Size(60, 70));
            card->setAnchorPoint(Point(0, 0));
            card->setTag(static_cast<int>(i));
            cards.push_back(card);
        }
        grid_ = SlidingMenuGrid::menuWithArrayColsRowsPositionPaddingSizeOffsetPage(
            cards, 4, 1, Point(42, 14), Point(79, 80), Size(395, 79), Point(2, 0), 0);
        grid_->setIPageCount(static_cast<int>((ids_.size() + 3) / 4));
        addChild(grid_, 3);
    }
    std::shared_ptr<Node> tabs() override { return nullptr; }
    void restore() override {}
    std::vector<int> displayedItemIds() override { return ids_; }
    int itemsPerPage() override { return 4; }
    std::shared_ptr<SlidingMenuGrid> menuGrid() override { return grid_; }

private:
    std::vector<int> ids_;
    std::shared_ptr<SlidingMenuGrid> grid_;
};

class TutorialTest : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        progression = std::make_shared<PlayProgression>();
        GameServices::get().setProgression(progression);
        // The achievements the tutorial unlocks, as Game Center hears them.
        Platform::get().setGameCenter(gameCenter);
        MenuItem::setTutorialCheck([p = progression] { return p->isInTutorial(); });
        services = std::make_shared<RecordingServices>(calls);
        Platform::get().setAdjust(services);
        BundleInfo::override(Value(Dictionary{
            {BundleInfo::kAdjustTutorialCompletedToken, Value("t8x2qa")},
        }));
        xpBefore = GameState::get()->playerXp();
        scene = startScene(true);
        layer = GameLayer::get();
        hud = HudLayer::existing();
        ASSERT_NE(layer, nullptr);
        ASSERT_NE(hud, nullptr);
    }

    TutorialManager& tutorial() { return TutorialManager::sharedTutorialManager(); }

    // Steps the tutorial on until it reaches `state`.
    void stepTo(int state) {
        for (int guard = 0; tutorial().state() != state && guard < 20; ++guard) {
            tutorial().nextStep();
        }
        ASSERT_EQ(tutorial().state(), state);
    }

    std::shared_ptr<Item> machine(int id) const {
        for (const auto& item : layer->gameLevel()->contents().itemsOnLevel()) {
            if (item->objectId() == id) return item;
        }
        ADD_FAILURE() << "no machine " << id << " on the floor";
        return nullptr;
    }

    bool arrowShown() const {
        return HudGuidesTestPeer::getArrow(hud->guides()) &&
               HudGuidesTestPeer::getArrow(hud->guides())->isVisible();
    }

    std::shared_ptr<CallLog> calls = std::make_shared<CallLog>();
    std::shared_ptr<RecordingServices> services;
    std::shared_ptr<PlayProgression> progression;
    std::shared_ptr<FakeGameCenter> gameCenter = std::make_shared<FakeGameCenter>();
    std::shared_ptr<GameScene> scene;
    std::shared_ptr<GameLayer> layer;
    std::shared_ptr<HudLayer> hud;
    int xpBefore = 0;
};

TEST_F(TutorialTest, ANewGameStartsItAndStepsFollowOnlyWhileItHoldsTheLock) {
    ASSERT_TRUE(progression->isInTutorial());
    EXPECT_TRUE(progression->isTutorialRunning());
    EXPECT_EQ(TutorialManager::sharedTutorialManager().state(), 1);
    ASSERT_NE(HudGuidesTestPeer::getToolTipLabel(hud->guides()), nullptr);
    EXPECT_EQ(HudGuidesTestPeer::getToolTipLabel(hud->guides())->getString(),
              "Hi there! Welcome to \nModaria!\nLet me show you around!\nTap on the Design "
              "button.");
    EXPECT_TRUE(hud->getTutorialImage()->isVisible());

    progression->setIsInTutorial(false);
    progression->tutorialNextStep();
    EXPECT_EQ(TutorialManager::sharedTutorialManager().state(), 1);

    progression->setIsInTutorial(true);
    std::vector<int> states;
    for (int i = 0; i < 14; ++i) {
        progression->tutorialNextStep();
        states.push_back(TutorialManager::sharedTutorialManager().state());
    }
    // The last state has no step: further calls leave it.
    EXPECT_EQ(states, (std::vector<int>{8, 9, 10, 17, 18, 19, 20, 21, 22, 23, 24, 41, 41, 41}));
}

TEST_F(TutorialTest, ArrowsStandFurtherRightOnTheTallPhoneByTheirShifts) {
    // Where the HUD arrow stands after each state is entered (none where it is hidden).
    auto arrowsOn = [&](const char* device) {
        ScreenProfile::initGameParameters(*ScreenProfile::deviceNamed(device));
        tutorial().startTutorial();
        std::map<int, Point> arrows;
        for (int i = 0; i < 13; ++i) {
            if (arrowShown())
                arrows[tutorial().state()] =
                    HudGuidesTestPeer::getArrow(hud->guides())->getPosition();
            tutorial().nextStep();
        }
        return arrows;
    };
    const auto plain = arrowsOn("retina");
    const auto tall = arrowsOn("tall");
    struct Case {
        int state;
        Point design;
        float shift;
    };
    const std::vector<Case> cases{
        {1, Point(450, 80), 87},   {8, Point(137, 65), 5},    {17, Point(450, 105), 90},
        {21, Point(327, 220), 42}, {23, Point(327, 220), 42},
    };
    ASSERT_EQ(plain.size(), cases.size());
    ASSERT_EQ(tall.size(), cases.size());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        ASSERT_TRUE(plain.count(c.state) && tall.count(c.state));
        EXPECT_EQ(plain.at(c.state), c.design);
        EXPECT_EQ(tall.at(c.state), Point(c.design.x + c.shift, c.design.y));
    }
}

TEST_F(TutorialTest, OnlyTheClothingMachineAnswersWhenTheTutorialAsksForIt) {
    stepTo(17);
    const auto clothes = machine(31001);
    const auto shoes = machine(31002);
    ASSERT_TRUE(clothes && shoes);
    tutorial().nextStep();
    ASSERT_EQ(tutorial().state(), 18);
    // The floor's arrow stands over the clothing machine.
    EXPECT_EQ(tutorial().tutorialTile(), clothes->tilePosition());
    ASSERT_NE(layer->gameLevel()->arrow().sprite(), nullptr);
    EXPECT_TRUE(layer->gameLevel()->arrow().sprite()->isVisible());

    layer->selectObject(shoes);
    EXPECT_EQ(tutorial().state(), 18);
    EXPECT_TRUE(machineMenus().empty());

    layer->selectObject(clothes);
    EXPECT_EQ(tutorial().state(), 19);
    EXPECT_EQ(machineMenus(), std::vector<int>{31001});
}

TEST_F(TutorialTest, TheEndPaysOnceAndABorrowedLockNeverEndsItAgain) {
    const int checksBefore = GameLayerTestPeer::obstacleCheck(*layer).runs();
    auto obstacleChecks = [&] {
        return GameLayerTestPeer::obstacleCheck(*layer).runs() - checksBefore;
    };
    auto& defaults = UserDefaults::standard();
    stepTo(24);
    const int xp = GameState::get()->playerXp();
    ASSERT_FALSE(GameStateBase::saveExists());
    tutorial().nextStep();
    EXPECT_EQ(tutorial().state(), 41);
    // The last step pays the tutorial's 23 and its end's 1, and saves its end at once.
    EXPECT_EQ(GameState::get()->playerXp(), xp + 24);
    EXPECT_FALSE(hud->getTutorialImage()->isVisible());
    EXPECT_EQ(calls->withPrefix("adjust.trackEvent"),
              std::vector<std::string>{"adjust.trackEvent t8x2qa"});
    EXPECT_EQ(gameCenter->reported, std::vector<std::string>{"FASHION_1"});
    EXPECT_TRUE(defaults.boolForKey("tutorialFinished"));
    EXPECT_TRUE(GameStateBase::saveExists());
    // Still locked while the last tooltip shows; it hides itself and the tutorial ends.
    EXPECT_TRUE(progression->isInTutorial());
    run(5.5);
    EXPECT_EQ(HudGuidesTestPeer::getToolTipMenu(hud->guides()), nullptr);
    EXPECT_FALSE(progression->isInTutorial());
    EXPECT_FALSE(progression->isTutorialRunning());
    EXPECT_TRUE(defaults.boolForKey("tutorialFinished"));
    EXPECT_EQ(GameState::get()->playerXp(), xp + 24);
    EXPECT_EQ(obstacleChecks(), 1);

    // A walkthrough borrows the lock in the same state: its tooltips come and go, and
    // nothing of the end happens again.
    defaults.setBoolForKey(false, "tutorialFinished");
    progression->setIsInTutorial(true);
    hud->guides().showToolTipWithTextAtPositionAutoHide("Tap on the Design button.", Point(),
                                                        false);
    hud->guides().removeToolTip();
    progression->tutorialNextStep();
    EXPECT_TRUE(progression->isInTutorial());
    EXPECT_EQ(tutorial().state(), 41);
    EXPECT_FALSE(defaults.boolForKey("tutorialFinished"));
    EXPECT_EQ(GameState::get()->playerXp(), xp + 24);
    EXPECT_EQ(obstacleChecks(), 1);
    EXPECT_EQ(calls->withPrefix("adjust.trackEvent").size(), 1u);
}

// A return to the foreground during the tutorial runs the daily check: the calendar waits
// for the tutorial's end, so its Collect never saves a game whose tutorial is half done.
TEST_F(TutorialTest, TheDaysRewardWaitsForTheTutorialsEnd) {
    stepTo(8);
    RewardsPopup::create()->checkForReward();
    run(1);
    EXPECT_EQ(RewardsPopup::live(), nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<RewardsPopup>(hud->popUps().getActivePopUp()), nullptr);
    EXPECT_EQ(UserDefaults::standard().integerForKey("dailyRewardOwedDay"), 0);

    stepTo(24);
    tutorial().nextStep();
    // Not while the last tooltip still holds the lock either.
    EXPECT_EQ(RewardsPopup::live(), nullptr);
    run(5.5);
    ASSERT_FALSE(progression->isInTutorial());
    auto calendar = RewardsPopup::live();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->getPrizeLvl(), 1);
}

// A new game on a machine whose calendar an earlier game left with day 10's item owed since
// yesterday: the owed card waits for the tutorial's end like any other, and then shows and
// pays the item noted with it, under yesterday's word, before the new round's day 1.
TEST_F(TutorialTest, AnItemOwedFromAnEarlierGameWaitsForTheTutorialsEnd) {
    auto& defaults = UserDefaults::standard();
    const double now = Clock::now();
    defaults.setIntegerForKey(10, "prizeLvl");
    defaults.setObjectForKey(Value(Date::fromUnix(now - 86400)), "lastTimeOn");
    defaults.setIntegerForKey(10, "dailyRewardOwedDay");
    defaults.setIntegerForKey(static_cast<std::int64_t>(now - 86400), "dailyRewardOwedAt");
    defaults.setIntegerForKey(22020, "dailyRewardOwedItem");
    defaults.setIntegerForKey(22035, "rewardItemIdDay10");
    stepTo(8);
    RewardsPopup::create()->checkForReward();
    run(1);
    EXPECT_EQ(RewardsPopup::live(), nullptr);
    EXPECT_EQ(defaults.integerForKey("prizeLvl"), 10) << "no check while the tutorial runs";

    stepTo(24);
    tutorial().nextStep();
    run(5.5);
    ASSERT_FALSE(progression->isInTutorial());
    auto owed = RewardsPopup::live();
    ASSERT_NE(owed, nullptr);
    EXPECT_EQ(owed->getPrizeLvl(), 10);
    EXPECT_EQ(owed->getItemShown(), 22020);
    std::vector<std::string> words;
    for (const auto& child : owed->getBgPicture()->getChildren()) {
        if (auto label = std::dynamic_pointer_cast<MultilineBitmapFontLabel>(child)) {
            words.push_back(label->getString());
        }
    }
    EXPECT_EQ(words, std::vector<std::string>{"Yesterday"});
    auto state = GameState::get();
    const auto stored = state->inventory.storage.size();
    owed->collectClicked();
    ASSERT_EQ(state->inventory.storage.size(), stored + 1);
    EXPECT_EQ(state->inventory.storage.back()->itemId(), 22020);
    auto dayOne = RewardsPopup::live();
    ASSERT_NE(dayOne, nullptr);
    EXPECT_EQ(dayOne->getPrizeLvl(), 1);
}

// At the last step the HUD's removal of the last tooltip ends the tutorial, once however
// often the tooltip is taken away.
TEST_F(TutorialTest, RemovingTheTooltipAtTheLastStepEndsTheTutorialOnce) {
    const int checksBefore = GameLayerTestPeer::obstacleCheck(*layer).runs();
    auto obstacleChecks = [&] {
        return GameLayerTestPeer::obstacleCheck(*layer).runs() - checksBefore;
    };
    stepTo(24);
    tutorial().nextStep();
    ASSERT_EQ(tutorial().state(), TutorialManager::kFinished);
    auto state = GameState::get();
    const int xp = state->playerXp();
    hud->guides().showToolTipWithTextAtPositionAutoHide("Done!", Point(), false);
    hud->guides().removeToolTip();
    hud->guides().removeToolTip();
    EXPECT_EQ(HudGuidesTestPeer::getToolTipMenu(hud->guides()), nullptr);
    EXPECT_FALSE(tutorial().isTutorialRunning());
    EXPECT_FALSE(tutorial().isInTutorial());
    EXPECT_TRUE(UserDefaults::standard().boolForKey("tutorialFinished"));
    EXPECT_EQ(state->playerXp(), xp) << "the last step paid it all";
    EXPECT_EQ(obstacleChecks(), 1);
}

TEST_F(TutorialTest, TheRackArrowWaitsForTheShopThenStandsOverItsCard) {
    // The rack is the tenth entry: page 2 at four a page.
    std::vector<int> ids{19002, 19003, 19004, 19005, 19006, 19007, 19008, 19009, 19010, 19001};
    auto shop = std::make_shared<CardShop>(ids);
    hud->addChild(shop, HudLayer::kDirectScreenZ);
    hud->setFunctionalItemsMenu(shop);
    stepTo(8);
    tutorial().nextStep();
    ASSERT_EQ(tutorial().state(), 9);
    EXPECT_FALSE(arrowShown());
    run(0.1);
    EXPECT_EQ(shop->menuGrid()->getICurrentPage(), 2);
    // The shop has not said it may be pointed at: no arrow however long it takes.
    run(2);
    EXPECT_FALSE(arrowShown());
    tutorial().setCanPlaceArrow(true);
    run(0.15);
    ASSERT_TRUE(arrowShown());
    auto card = shop->menuGrid()->getChildByTag(9);
    const Point corner = card->convertToWorldSpace(Point(0, 0));
    const Point arrow = HudGuidesTestPeer::getArrow(hud->guides())->getPosition();
    EXPECT_NEAR(arrow.x, corner.x + 30, 6);
    EXPECT_NEAR(arrow.y, corner.y + 1.3 * 70, 6);  // it bobs 5 points up and down
    EXPECT_EQ(tutorial().shopMenuPositionForItem(12345), Point());

    // Bought before its arrow came: the arrow stays away.
    tutorial().startTutorial();
    stepTo(8);
    tutorial().nextStep();
    tutorial().nextStep();
    ASSERT_EQ(tutorial().state(), 10);
    tutorial().setCanPlaceArrow(true);
    run(1);
    EXPECT_FALSE(arrowShown());
}

}  // namespace
}  // namespace boutique::test
