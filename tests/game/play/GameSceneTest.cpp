// The play scene with the real store view and HUD: its quick saves on the virtual clock, and
// the neighbour visit with a good save, saves that cannot be read (damaged, of another
// kind, too large) or hold nothing to show (no store, no floor, a floor without a map), a
// second
// visit during a visit, and the way home.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/Menu.h"
#include "engine/ScreenProfile.h"
#include "foundation/KeyedArchiver.h"
#include "game/data/GameProfile.h"
#include "game/data/GameStateBase.h"
#include "game/data/StoreObject.h"
#include "game/kit/services/GameServices.h"
#include "game/play/HudLayer.h"
#include "game/play/NeighborGameLayer.h"
#include "game/play/Quests.h"
#include "game/play/WalkthroughManager.h"
#include "game/store/Level.h"
#include "game/store/NeighborEngine.h"
#include "support/HudGuidesTestPeer.h"
#include "support/LevelTestPeer.h"
#include "support/LogCapture.h"
#include "support/MenuTestSupport.h"
#include "support/PlayFixture.h"
#include "support/QuestPlan.h"
#include "support/Stage.h"

namespace boutique::test {
namespace {

class GameSceneTest : public PlayFixture {
protected:
    // A neighbour's save as it arrives: another player's state, archived.
    Data neighbourSave() {
        auto neighbour = std::make_shared<GameState>();
        neighbour->profile.boutiqueName = "Next door";
        neighbour->stores.front()->buy();
        return GameStateBase::archive(*neighbour);
    }

    // A neighbour's save that `change` spoils before it is archived.
    template <class Change>
    Data spoiltSave(Change change) {
        auto neighbour = std::make_shared<GameState>();
        neighbour->stores.front()->buy();
        change(*neighbour);
        return GameStateBase::archive(*neighbour);
    }
    // The first store's ground floor replaced by one of that map size.
    static void groundFloorOfSize(GameState& state, Size size) {
        auto floors = state.stores.front()->levelFloors();
        const auto edges = static_cast<std::size_t>(size.width + size.height);
        floors[0] = LevelTestPeer::createWithSizeItemsTilesWallsFloor(
            size, {}, Data(static_cast<std::size_t>(size.width * size.height) * 4), Data(edges * 4),
            0);
        ASSERT_NE(floors[0], nullptr);
        state.stores.front()->setLevelFloors(floors);
    }

    // The titles of the message boxes in the HUD's queue.
    static std::string warnings() {
        std::string titles;
        for (const auto& [title, text] : messages()) titles += title + ";";
        return titles;
    }
};

TEST_F(GameSceneTest, QuickSavesAtFiveSecondsThenEveryFortyFive) {
    const double start = Clock::now();
    auto scene = startScene();
    run(136);
    std::vector<double> at;
    for (double t : recorder->saves) at.push_back(std::round(t - start));
    EXPECT_EQ(at, (std::vector<double>{5, 45, 90, 135}));
}

// The offers' check and a quick save falling due in one frame: the offers are checked first,
// at the first save and the periodic one, as the scene starts and after a return from the
// background, so a save holds what the check changed.
TEST_F(GameSceneTest, ChecksTheOffersBeforeAQuickSaveOfTheSameFrame) {
    // At each check: the whole seconds since `start` and the quick saves made until then.
    struct CheckingCommerce : CommerceService {
        const PlayRecorder* recorder = nullptr;
        double start = 0;
        std::vector<std::pair<double, std::size_t>> checks;
        void checkForExpiredOffers() override {
            checks.emplace_back(std::round(Clock::now() - start), recorder->saves.size());
        }
    };
    auto commerce = std::make_shared<CheckingCommerce>();
    commerce->recorder = recorder.get();
    GameServices::get().setCommerce(commerce);
    const auto savesBeforeCheckAt = [&](double second) -> long {
        for (const auto& [at, saves] : commerce->checks) {
            if (at == second) return static_cast<long>(saves);
        }
        return -1;
    };
    commerce->start = Clock::now();
    auto scene = startScene();
    run(46);
    ASSERT_EQ(recorder->saves.size(), 2u);  // at 5 and 45 s
    EXPECT_EQ(savesBeforeCheckAt(GameScene::kFirstQuickSave), 0);
    EXPECT_EQ(savesBeforeCheckAt(GameScene::kQuickSaveInterval), 1);

    // Back from the background: the saves are scheduled again from then on.
    scene->unscheduleQuickSave();
    scene->scheduleQuickSave();
    commerce->checks.clear();
    commerce->start = Clock::now();
    run(46);
    ASSERT_EQ(recorder->saves.size(), 4u);
    EXPECT_EQ(savesBeforeCheckAt(GameScene::kFirstQuickSave), 2);
    EXPECT_EQ(savesBeforeCheckAt(GameScene::kQuickSaveInterval), 3);
}

TEST_F(GameSceneTest, HoldsTheStoreViewAndTheHud) {
    auto scene = startScene();
    EXPECT_EQ(GameScene::get(), scene);
    EXPECT_EQ(scene->getChildByTag(GameScene::kGameLayerTag), GameLayer::get());
    EXPECT_EQ(GameLayer::get()->getZOrder(), 1);
    auto hud = scene->getChildByTag(GameScene::kHudTag);
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud, HudLayer::existing());
    EXPECT_EQ(hud->getZOrder(), 100);
    EXPECT_EQ(GameScene::getNeighborLayer(), nullptr);
}

// The "?" of an expansion objective points at an expand arrow of the floor on screen and says
// what to tap, instead of only closing the quest.
TEST_F(GameSceneTest, TheExpandObjectivesGuidePointsAtTheFloorsExpandArrow) {
    startScene();
    GameProfile::get().setQuests(
        {questOf({4, 0, {{Quests::kBoughtFloorStoreOrExpansion, 26, 1}}})});
    GameState::get()->questBook.activeQuests[0] = 4;
    auto level = GameLayer::get()->getLevel();
    ASSERT_NE(level, nullptr);
    const Size screen = ScreenProfile::pointSize();
    std::vector<Rect> onScreen;
    std::string seen;
    for (const auto& button : {level->expandWidth(), level->expandHeight()}) {
        ASSERT_NE(button, nullptr);
        const Point low = button->convertToWorldSpace(Point(0, 0));
        const Point high = button->convertToWorldSpace(
            Point(button->getContentSize().width, button->getContentSize().height));
        const Point mid((low.x + high.x) / 2, (low.y + high.y) / 2);
        seen += (button->isVisible() ? " shown at " : " hidden at ") + std::to_string(mid.x) +
                ", " + std::to_string(mid.y) + ";";
        if (button->isVisible() && mid.x > 0 && mid.x < screen.width && mid.y > 0 &&
            mid.y < screen.height)
            onScreen.emplace_back(low.x, low.y, high.x - low.x, high.y - low.y);
    }
    ASSERT_FALSE(onScreen.empty()) << "no expand arrow on screen to point at:" << seen;

    WalkthroughManager::sharedWalkthroughManager().showWalkthroughForObjectiveAtIndexGroup(0, 0);
    auto arrow = HudGuidesTestPeer::getArrow(HudLayer::existing()->guides());
    ASSERT_NE(arrow, nullptr) << "the guide points at nothing";
    const Point at = arrow->getPosition();
    bool over = false;
    for (const Rect& r : onScreen) {
        over = over || (at.x >= r.origin.x && at.x <= r.origin.x + r.size.width &&
                        at.y >= r.origin.y + r.size.height);
    }
    EXPECT_TRUE(over) << "the arrow stands at " << at.x << ", " << at.y;
    EXPECT_NE(toolTipShown().find("arrow"), std::string::npos) << toolTipShown();
}

// The expansion guide's arrow is drawn over everything: once the player taps the expand arrow
// it pointed at, or the quest is done, it goes, so it covers neither the expansion pop-up's
// prices nor the pop-ups a finished quest brings.
TEST_F(GameSceneTest, TheExpandGuidesArrowGoesOnceTheArrowIsTappedOrTheQuestIsDone) {
    startScene();
    auto quest = questOf({4, 0, {{Quests::kBoughtFloorStoreOrExpansion, 26, 1}}});
    GameProfile::get().setQuests({quest});
    GameState::get()->questBook.activeQuests[0] = 4;
    auto level = GameLayer::get()->getLevel();
    ASSERT_NE(level, nullptr);
    auto& guides = HudLayer::existing()->guides();
    auto& walkthrough = WalkthroughManager::sharedWalkthroughManager();
    auto arrowShown = [&] {
        auto arrow = HudGuidesTestPeer::getArrow(guides);
        return arrow && arrow->getParent() && arrow->isVisible();
    };

    walkthrough.showWalkthroughForObjectiveAtIndexGroup(0, 0);
    ASSERT_TRUE(arrowShown()) << "the guide points at an expand arrow";
    std::shared_ptr<SpriteMenuItem> tapped;
    for (const auto& button : {level->expandWidth(), level->expandHeight()}) {
        if (button && button->isVisible()) tapped = button;
    }
    ASSERT_NE(tapped, nullptr);
    const Point low = tapped->convertToWorldSpace(Point(0, 0));
    const Point high = tapped->convertToWorldSpace(
        Point(tapped->getContentSize().width, tapped->getContentSize().height));
    tapAt(Point((low.x + high.x) / 2, (low.y + high.y) / 2));
    EXPECT_FALSE(arrowShown()) << "the arrow stays over the expansion pop-up";
    EXPECT_FALSE(walkthrough.isWalkthroughActive());

    walkthrough.showWalkthroughForObjectiveAtIndexGroup(0, 0);
    ASSERT_TRUE(arrowShown());
    Quests::updateQuestProgressWithActionObjectAndQuantity(Quests::kBoughtFloorStoreOrExpansion, 26,
                                                           1);
    EXPECT_FALSE(arrowShown()) << "the arrow stays after its quest is done";
}

TEST_F(GameSceneTest, AVisitShowsTheNeighbourAndComesBackToTheSameStoreView) {
    auto scene = startScene();
    auto own = GameLayer::get();
    own->changeToFloor(1);
    run(1);
    const Point where = own->getPosition();
    // A quest whose one objective counts visits (action 8), of three.
    GameProfile::get().setQuests({questOf({10, 0, {{8, -1, 3}}})});
    GameState::get()->questBook = QuestBook();

    GameScene::switchToNeighborLayerAllowGifts(neighbourSave(), true);
    EXPECT_TRUE(GameScene::isNeighbor());
    auto first = GameScene::getNeighborLayer();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->neighborState()->profile.boutiqueName,
              std::optional<std::string>("Next door"));
    EXPECT_EQ(scene->getChildByTag(GameScene::kGameLayerTag), nullptr);
    EXPECT_EQ(own->getParent(), nullptr);
    EXPECT_FALSE(SpawnEngine::get()->isOn());
    EXPECT_EQ(Quests::objectiveCount(*GameState::get(), 0, 0), 1);

    // A second visit replaces the neighbour's view; the own store view stays out.
    GameScene::switchToNeighborLayerAllowGifts(neighbourSave(), false);
    auto second = GameScene::getNeighborLayer();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(own->getParent(), nullptr);

    // Home: the same store view, on the floor and at the place it was left.
    GameScene::switchBackToGameLayer();
    EXPECT_FALSE(GameScene::isNeighbor());
    EXPECT_EQ(GameScene::getNeighborLayer(), nullptr);
    EXPECT_EQ(scene->getChildByTag(GameScene::kGameLayerTag), own);
    EXPECT_EQ(own->getLevel(), own->floors()[1]);
    EXPECT_EQ(own->getPosition(), where);
    EXPECT_TRUE(SpawnEngine::get()->isOn());
    // The main buttons come back half a second later.
    auto buttons = HudLayer::existing()->getButtons();
    ASSERT_NE(buttons, nullptr);
    EXPECT_FALSE(buttons->isVisible());
    run(0.6);
    EXPECT_TRUE(buttons->isVisible());

    // Ending it again changes nothing.
    GameScene::switchBackToGameLayer();
    EXPECT_EQ(scene->getChildByTag(GameScene::kGameLayerTag), own);
    EXPECT_EQ(own->getParent(), scene.get());
}

TEST_F(GameSceneTest, AVisitThatCannotBeReadWarnsAndLeavesTheScreenAsItWas) {
    struct Case {
        const char* what;
        Data save;
    };
    Data garbage{'b', 'p', 'l', 'i', 's', 't', '0', '0', 1, 2, 3};
    const std::vector<Case> cases = {
        {"not a save at all", garbage},
        {"an archive of something else",
         KeyedArchiver::archivedDataWithRootObject(*GameState::get()->stores.front())},
        {"larger than any save", Data(GameScene::kMaxNeighborSaveBytes + 1, 0)},
        // Saves that read well but have nothing the visit could show or place customers on.
        {"no store", spoiltSave([](GameState& s) { s.stores.clear(); })},
        {"a store without floors",
         spoiltSave([](GameState& s) { s.stores.front()->setLevelFloors({}); })},
        // (A ground floor saved 0 tiles wide or deep reads at the size its tiles were saved
        // for, and is shown.)
    };
    auto scene = startScene();
    auto own = GameLayer::get();
    for (const Case& c : cases) {
        clearMessages();
        LogCapture capture;
        GameScene::switchToNeighborLayerAllowGifts(c.save, true);
        EXPECT_NE(capture.text().find("Neighbour visit refused"), std::string::npos) << c.what;
        EXPECT_FALSE(GameScene::isNeighbor()) << c.what;
        EXPECT_EQ(scene->getChildByTag(GameScene::kGameLayerTag), own) << c.what;
        EXPECT_EQ(GameScene::getNeighborLayer(), nullptr) << c.what;
        EXPECT_EQ(warnings(), "Warning!;") << c.what;
    }

    // During a visit a failing save leaves the running visit as it is.
    GameScene::switchToNeighborLayerAllowGifts(neighbourSave(), true);
    auto visit = GameScene::getNeighborLayer();
    ASSERT_NE(visit, nullptr);
    for (const Case& c : cases) {
        clearMessages();
        GameScene::switchToNeighborLayerAllowGifts(c.save, true);
        EXPECT_TRUE(GameScene::isNeighbor()) << c.what;
        EXPECT_EQ(GameScene::getNeighborLayer(), visit) << c.what;
        EXPECT_EQ(own->getParent(), nullptr) << c.what;
        EXPECT_NE(NeighborEngine::get()->neighborState(), nullptr) << c.what;
        EXPECT_EQ(warnings(), "Warning!;") << c.what;
    }
    GameScene::switchBackToGameLayer();
    EXPECT_EQ(own->getParent(), scene.get());
}

TEST_F(GameSceneTest, VisitsDoNothingOutsideThePlayScene) {
    auto other = stage(Scene::create());
    GameScene::switchToNeighborLayerAllowGifts(neighbourSave(), true);
    EXPECT_FALSE(GameScene::isNeighbor());
    GameScene::switchBackToGameLayer();
    EXPECT_EQ(GameScene::get(), nullptr);
    EXPECT_TRUE(other->getChildren().empty());
}

}  // namespace
}  // namespace boutique::test
