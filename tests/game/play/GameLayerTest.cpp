// The store view with the real floors: the singleton, a new game's store, floors switching
// and sliding, the earnings sums and their pop-ups, and the blocked ground floor.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ScreenProfile.h"
#include "engine/TouchDispatcher.h"
#include "foundation/UserDefaults.h"
#include "game/data/GameProfile.h"
#include "game/data/MerchandiseObject.h"
#include "game/data/StoreObject.h"
#include "game/kit/AppStatus.h"
#include "game/play/Camera.h"
#include "game/store/Doors.h"
#include "game/store/Level.h"
#include "game/store/SpawnEngine.h"
#include "support/HudLayerTestPeer.h"
#include "support/LogCapture.h"
#include "support/PlayFixture.h"

namespace boutique::test {
namespace {

class GameLayerTest : public PlayFixture {};

TEST_F(GameLayerTest, NewGameShowsTheFirstStoresGroundFloor) {
    auto layer = GameLayer::get();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(GameLayer::get(), layer);
    EXPECT_TRUE(GameLayer::getDidFinishGameLayerLoad());
    ASSERT_NE(layer->store(), nullptr);
    EXPECT_TRUE(layer->store()->isBought());
    ASSERT_EQ(layer->floors().size(), 4u);
    EXPECT_EQ(layer->getLevel(), layer->floors()[0]);
    EXPECT_TRUE(layer->floors()[0]->isUnlocked());
    EXPECT_FALSE(layer->floors()[1]->isUnlocked());
    // The first frame frames the whole ground floor.
    EXPECT_FLOAT_EQ(layer->getScale(),
                    Camera::defaultView(Camera::screen(), Camera::floor(*layer->getLevel())).zoom);
    EXPECT_TRUE(SpawnEngine::get()->isOn());
    EXPECT_TRUE(UserDefaults::standard().boolForKey("someCoinsGiven_1"));
    EXPECT_EQ(UserDefaults::standard().integerForKey("currentFashionShowThemeNumber"), 0);
}

TEST_F(GameLayerTest, AnswersNothingWhileContentIsRepaired) {
    AppStatus::current().backupResolving = true;
    EXPECT_EQ(GameLayer::get(), nullptr);
    AppStatus::current().backupResolving = false;
    EXPECT_NE(GameLayer::get(), nullptr);
}

TEST_F(GameLayerTest, ASecondInstanceIsFatal) {
    auto layer = GameLayer::get();
    ASSERT_NE(layer, nullptr);
    EXPECT_DEATH(std::make_shared<GameLayer>(), "There can only be one GameLayer");
}

TEST_F(GameLayerTest, FloorChangesSlideByTheFloorHeight) {
    auto scene = startScene();
    auto layer = GameLayer::get();
    auto ground = layer->getLevel();
    EXPECT_FALSE(layer->changeToFloor(7));
    EXPECT_EQ(layer->getLevel(), ground);
    EXPECT_FALSE(layer->camera().isGliding());

    // The floor already shown: nothing at all.
    EXPECT_TRUE(layer->changeToFloor(0));
    EXPECT_FALSE(layer->camera().switchingLevel());
    EXPECT_FALSE(layer->camera().isGliding());

    struct Case {
        int to;
        int floorsMoved;  // old minus new
    };
    for (Case c : {Case{2, -2}, Case{1, 1}, Case{0, 1}}) {
        const Point start = layer->getPosition();
        const float s = layer->getScale();
        ASSERT_TRUE(layer->changeToFloor(c.to));
        EXPECT_TRUE(layer->camera().switchingLevel());
        EXPECT_EQ(layer->getLevel(), layer->floors()[std::size_t(c.to)]);
        EXPECT_EQ(layer->getLevel()->getParent(), layer.get());
        const float r = ScreenProfile::getReducingScaleFactor();
        const Point expected =
            Camera::bounded(Point(start.x, start.y + s * r * float(c.floorsMoved) * 230), 0, s,
                            Camera::screen(), Camera::floor(*layer->getLevel()));
        EXPECT_FLOAT_EQ(layer->camera().cameraTarget().position.y, expected.y) << "to " << c.to;
        run(2);
        EXPECT_FALSE(layer->camera().switchingLevel()) << "to " << c.to;
        EXPECT_FALSE(layer->camera().isGliding());
        EXPECT_FLOAT_EQ(layer->getPosition().y, expected.y);
    }
    // Each floor keeps its place in the store: only the one shown is on the layer.
    int shown = 0;
    for (const auto& floor : layer->floors()) shown += floor->getParent() == layer.get();
    EXPECT_EQ(shown, 1);
}

TEST_F(GameLayerTest, TheWheelZoomsAboutThePointerWithinTheLimits) {
    startScene();
    auto layer = GameLayer::get();
    auto& dispatcher = Director::get().getTouchDispatcher();
    const float start = layer->getScale();
    ASSERT_TRUE(dispatcher.handleWheel(Point(240, 160), 1));
    EXPECT_FLOAT_EQ(layer->camera().cameraTarget().zoom,
                    std::min(start * 1.05f, layer->camera().maxScale()));
    run(1);
    EXPECT_FLOAT_EQ(layer->getScale(), layer->camera().cameraTarget().zoom);
    // Three notches in one event (a fast turn) are three steps.
    const float one = layer->getScale();
    ASSERT_LT(one * 1.05f * 1.05f * 1.05f, layer->camera().maxScale());
    ASSERT_TRUE(dispatcher.handleWheel(Point(240, 160), 3));
    EXPECT_FLOAT_EQ(layer->camera().cameraTarget().zoom, one * 1.05f * 1.05f * 1.05f);
    run(1);
    for (int i = 0; i < 60; ++i) dispatcher.handleWheel(Point(240, 160), -1);
    run(2);
    EXPECT_FLOAT_EQ(layer->getScale(), layer->camera().minScale());
    for (int i = 0; i < 60; ++i) dispatcher.handleWheel(Point(240, 160), 1);
    run(2);
    EXPECT_FLOAT_EQ(layer->getScale(), layer->camera().maxScale());
}

TEST_F(GameLayerTest, EarningsAreBookedOnceWithTheirPopUp) {
    auto layer = GameLayer::get();
    stockTable(*layer->getLevel(), 500);
    startScene();
    const int before = coins();
    Clock::advance(600);
    LogCapture log;
    const int earned = layer->calculateEarnings();
    ASSERT_GT(earned, 0) << "the new game's floor sells while away";
    // What was counted is settled: a second look finds nothing new.
    EXPECT_EQ(layer->calculateEarnings(), 0);
    EXPECT_EQ(coins(), before);

    Clock::advance(600);
    layer->updateEarningsWithPopup(true);
    EXPECT_GT(coins(), before);
    EXPECT_NE(log.text().find("Good to have you back!"), std::string::npos);

    // Nothing earned: no pop-up even when asked for one.
    LogCapture quiet;
    const int now = coins();
    layer->updateEarningsWithPopup(true);
    EXPECT_EQ(coins(), now);
    EXPECT_EQ(quiet.text().find("Good to have you back!"), std::string::npos);
}

TEST_F(GameLayerTest, AClockTurnedBackWarnsAndBooksNothing) {
    auto layer = GameLayer::get();
    startScene();
    const int before = coins();
    Clock::useVirtualTime(Clock::now() - 3600);
    layer->updateEarningsWithPopup(true);
    EXPECT_EQ(coins(), before);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].first, "Clock change!");
}

// The reputation shown also moves with time (likes count per ten days), which no notice of
// the player's money tells: each earnings pass reads it again, whether it earned or not.
TEST_F(GameLayerTest, EachEarningsPassShowsTheReputationOfNow) {
    auto layer = GameLayer::get();
    startScene();
    auto hud = hudShown();
    ASSERT_NE(hud, nullptr);
    auto state = GameState::get();
    const std::vector<std::pair<const char*, std::function<void()>>> passes = {
        {"the floor on screen", [&] { layer->updateEarningsWithPopup(false); }},
        {"the other floors", [&] { layer->updateOtherFloorEarnings(); }},
    };
    for (const auto& [name, pass] : passes) {
        SCOPED_TRACE(name);
        for (int i = 0; i < 20; ++i) state->likeCollected();
        hud->updateReputation();
        const int shown = state->overallReputation();
        ASSERT_GE(shown, 20);
        ASSERT_EQ(HudLayerTestPeer::getRepo(*hud)->getString(), std::to_string(shown));
        Clock::advance(864000);  // a new window: the likes no longer count
        pass();
        EXPECT_EQ(HudLayerTestPeer::getRepo(*hud)->getString(), std::to_string(shown - 20));
    }
}

// A sale, an unhappy customer and a collected like move the reputation: the HUD shows the
// new figure at once, on the player state's notice.
TEST_F(GameLayerTest, TheReputationShownFollowsEachChangeAtOnce) {
    startScene();
    auto hud = hudShown();
    ASSERT_NE(hud, nullptr);
    auto state = GameState::get();
    state->setPlayerLevel(5);  // the customers' share moves from level 5 on
    state->reputation.repo = 40;
    hud->updateReputation();
    auto merch = GameProfile::get().getMerchandiseWithId(10001);
    ASSERT_NE(merch, nullptr);
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"a sale", [&] { state->buy(state->salePayment(*merch)); }},
        {"an unhappy customer", [&] { state->dropRepo(); }},
        {"a like collected", [&] { state->likeCollected(); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        const std::string before = HudLayerTestPeer::getRepo(*hud)->getString();
        // Twice: the reputation is worked out with half points, one change may not show.
        change();
        change();
        EXPECT_NE(HudLayerTestPeer::getRepo(*hud)->getString(), before);
        EXPECT_EQ(HudLayerTestPeer::getRepo(*hud)->getString(),
                  std::to_string(state->overallReputation()));
    }
}

TEST_F(GameLayerTest, OtherFloorsWaitWhileEditing) {
    auto layer = GameLayer::get();
    startScene();
    // An upper floor customers reach, with a table of more shoes than two hours sell: out of
    // the editing mode an hour of it pays.
    auto upper = layer->floors()[1];
    upper->unlock();
    upper->setIsReachable(true);
    auto table = place<Container>(*upper, kTable, Point(3, 3));
    ASSERT_NE(table, nullptr);
    auto shoes = stock(table, kShoes, 500);
    layer->updateOtherFloorEarnings();  // every floor settled up to now
    int before = coins();
    Clock::advance(3600);
    layer->updateOtherFloorEarnings();
    ASSERT_GT(coins(), before);
    ASSERT_GT(shoes->available(), 0);

    before = coins();
    layer->setGameMode(1);
    Clock::advance(3600);
    layer->updateOtherFloorEarnings();
    EXPECT_EQ(coins(), before);
    layer->setGameMode(0);
}

TEST_F(GameLayerTest, TheSaleEndsAfterThreeMinutes) {
    auto layer = GameLayer::get();
    startScene();
    AppStatus::current().saleMultiplier = 2.0f;
    layer->saleStarted();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].first, "Sale Has Started!");
    run(179);
    EXPECT_FLOAT_EQ(AppStatus::current().saleMultiplier, 2.0f);
    run(2);
    EXPECT_FLOAT_EQ(AppStatus::current().saleMultiplier, 1.0f);
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[1].first, "Sale Has Ended");
}

}  // namespace
}  // namespace boutique::test

namespace boutique::test {
namespace {

// A saved store whose ground floor had every door blocked books nothing at load; when the
// doors open again, the next booking must not credit the time the floor spent blocked (and
// on screen, earning through its live customers) a second time.
TEST_F(GameLayerTest, ABlockedGroundFloorCreditsNothingTwice) {
    auto level = GameLayer::get()->getLevel();
    stockTable(*level, 500);
    GameLayer::purge();
    GameState::get()->gameIsLoaded = true;
    auto door = std::dynamic_pointer_cast<Item>(level->getChildByTag(Level::kTagDoor));
    ASSERT_NE(door, nullptr);
    const Point tile(float(door->tile_position_X()), float(door->tile_position_Y()));
    const int direction = door->currentDir();
    level->removeChild(door.get());
    ASSERT_FALSE(level->checkForBlockedDoors());
    level->setLastEarningsTime(Clock::now() - 3 * 3600);

    const int before = coins();
    auto layer = GameLayer::get();
    ASSERT_EQ(layer->getLevel(), level);
    EXPECT_EQ(coins(), before);

    // The doors open again and the store is booked (a store switch books every floor).
    level->addItemToTileWithDirection(door, tile, direction);
    ASSERT_TRUE(level->checkForBlockedDoors());
    layer->updateEarningsWithPopup(true);
    EXPECT_EQ(coins(), before);
}

}  // namespace
}  // namespace boutique::test
