/*
 * Tests the customer spawn engine: how reputation and a sale set the spawn interval, the cap on
 * customers from a floor's free tiles, the count kept as customers spawn and die, the spawn-point
 * list, the crowding hint, and the neighbour's engine. SetUp purges the AppDelegate first, because
 * one test starts a sale through it. engineOnStockedFloor builds the setup most tests use: a shown
 * ground floor, a table holding forty shoes, the floor's spawn points collected and the engine
 * switched on. Each test then runs simulated time and counts customers on the floor or in the
 * engine.
 */
#include <gtest/gtest.h>

#include "game/shell/AppDelegate.h"
#include "support/SimulationFixture.h"

namespace boutique::test {
namespace {

class SpawnEngineTest : public SimulationFixture {
protected:
    void SetUp() override {
        SimulationFixture::SetUp();
        AppDelegate::purge();
    }

    // The ground floor with a stocked table, its door collected by the home engine.
    std::shared_ptr<SpawnEngine> engineOnStockedFloor() {
        level = showFloor(newFloor(0));
        stock(place<Container>(*level, kTable, {3, 5}), kShoes, 40);
        auto engine = SpawnEngine::get();
        engine->collectSpawnPointsOnLevel(level);
        engine->turnOn();
        return engine;
    }

    std::shared_ptr<Level> level;
};

TEST_F(SpawnEngineTest, IntervalFollowsReputationAndSale) {
    struct Case {
        int reputation;
        float sale;
        float seconds;
    };
    for (Case c : {Case{0, 1, 10}, Case{-3, 1, 10}, Case{45, 1, 5.5f}, Case{90, 1, 1},
                   Case{100, 1, 1}, Case{100, 2, 0.5f}, Case{0, 2, 5}}) {
        EXPECT_FLOAT_EQ(SpawnEngine::intervalForReputation(c.reputation, c.sale), c.seconds)
            << c.reputation << " x" << c.sale;
    }
}

// The cap is the free tiles over three, times the sale; 31 tiles give more than 10, so the third
// is not rounded down here.
TEST_F(SpawnEngineTest, CapIsAThirdOfTheFreeTiles) {
    EXPECT_FLOAT_EQ(SpawnEngine::capForFreeTiles(30, 1), 10);
    EXPECT_FLOAT_EQ(SpawnEngine::capForFreeTiles(30, 2), 20);
    EXPECT_GT(SpawnEngine::capForFreeTiles(31, 1), 10) << "an eleventh customer comes";
}

// The first tick spawns; then one customer per interval, at the interval the reputation gives.
TEST_F(SpawnEngineTest, SpawnsAtTheReputationsPace) {
    auto engine = engineOnStockedFloor();
    run(0.1);
    ASSERT_EQ(customers(*level).size(), 1u) << "the first tick already spawns";
    float interval = engine->cachedSpawnTime();
    ASSERT_FLOAT_EQ(interval, engine->calculateTime());
    // After 0.1 s and then interval - 0.2 s, the clock sits about 0.1 s short of one interval
    // after the first spawn; the run of 0.4 s passes it.
    run(interval - 0.2);
    EXPECT_EQ(engine->numberOfCustomers(), 1);
    run(0.4);
    EXPECT_EQ(engine->numberOfCustomers(), 2);
}

TEST_F(SpawnEngineTest, SaleHalvesTheInterval) {
    auto engine = engineOnStockedFloor();
    float normal = engine->calculateTime();
    // The sale starts before the first tick, so the interval the engine caches there is already
    // halved.
    AppDelegate::saleStarted();
    run(0.1);
    EXPECT_FLOAT_EQ(engine->cachedSpawnTime(), normal / 2);
    run(normal / 2 + 0.2);
    EXPECT_EQ(engine->numberOfCustomers(), 2);
}

TEST_F(SpawnEngineTest, FloorWithoutStockCostsReputationAndBringsNobody) {
    level = showFloor(newFloor(0));
    // The fixture's player is below level 5, where reputation would not move; an unstocked floor
    // then costs one point on the first tick.
    state->setPlayerLevel(5);  // reputation moves from level 5 on
    int repo = state->reputation.repo;
    auto engine = SpawnEngine::get();
    engine->collectSpawnPointsOnLevel(level);
    engine->turnOn();
    run(0.1);
    EXPECT_EQ(customers(*level).size(), 0u);
    EXPECT_EQ(state->reputation.repo, repo - 1);
}

TEST_F(SpawnEngineTest, NobodyComesDuringTheTutorial) {
    // Thirty seconds pass in the tutorial without a single spawn, even with stock and a door.
    hooks->tutorial = true;
    auto engine = engineOnStockedFloor();
    run(30);
    EXPECT_EQ(customers(*level).size(), 0u);
}

TEST_F(SpawnEngineTest, FullFloorShowsTheCrowdingHintOnce) {
    auto engine = engineOnStockedFloor();
    // A count far above the cap makes the floor crowded: the hint is shown once, its key is stored
    // in user defaults, and no further hint or customer follows.
    engine->setNumberOfCustomers(1000);
    run(0.1);
    ASSERT_EQ(view->tooltips.size(), 1u);
    EXPECT_EQ(view->tooltips[0], SpawnEngine::kCrowdedHint);
    EXPECT_TRUE(UserDefaults::standard().boolForKey(SpawnEngine::kCrowdedHintShownKey));
    run(30);
    EXPECT_EQ(view->tooltips.size(), 1u);
    EXPECT_EQ(customers(*level).size(), 0u);
}

// A floor nobody can come in by is not crowded: there is no door, staircase or elevator.
TEST_F(SpawnEngineTest, FloorWithoutSpawnPointsGivesNoCrowdingHint) {
    // Floor 1 gets no door, so a count over the cap neither spawns anyone nor shows the hint.
    level = showFloor(newFloor(1));
    stock(place<Container>(*level, kTable, {3, 5}), kShoes, 40);
    auto engine = SpawnEngine::get();
    engine->collectSpawnPointsOnLevel(level);
    engine->setNumberOfCustomers(1000);
    engine->turnOn();
    run(30);
    EXPECT_TRUE(view->tooltips.empty());
    EXPECT_TRUE(engine->spawnArray().empty());
    EXPECT_TRUE(engine->elevatorArray().empty());
}

TEST_F(SpawnEngineTest, NoCrowdingHintWhileVisiting) {
    auto engine = engineOnStockedFloor();
    // Both the view and the floor count as a neighbour's, and the hint is left out there.
    view->neighbor = true;
    level->setBelongsToNeighbor(true);
    engine->setNumberOfCustomers(1000);
    run(0.1);
    EXPECT_TRUE(view->tooltips.empty());
}

// A dying customer lowers the count of the engine that counts the shown store's customers.
TEST_F(SpawnEngineTest, DyingCustomersAreCountedOff) {
    auto engine = engineOnStockedFloor();
    run(0.1);
    auto spawned = customers(*level);
    ASSERT_EQ(spawned.size(), 1u);
    spawned[0]->die();
    EXPECT_EQ(engine->numberOfCustomers(), 0);
    // A negative count reads back as 0, so the count never goes below zero.
    engine->setNumberOfCustomers(-4);
    EXPECT_EQ(engine->numberOfCustomers(), 0);
}

TEST_F(SpawnEngineTest, SpawnPointsAreListedOnceAndDropped) {
    level = showFloor(newFloor(0));
    auto engine = SpawnEngine::get();
    engine->collectSpawnPointsOnLevel(level);
    ASSERT_EQ(engine->spawnArray().size(), 1u);
    auto door = engine->spawnArray()[0];
    // addSpawnPoint refuses a point already listed; removeSpawnPoint succeeds once and then
    // reports the point missing.
    EXPECT_FALSE(engine->addSpawnPoint(door));
    EXPECT_TRUE(engine->removeSpawnPoint(door));
    EXPECT_FALSE(engine->removeSpawnPoint(door));
    engine->addSpawnPoint(door);
    engine->setNumberOfCustomers(3);
    // clear drops the spawn points and resets the customer count together.
    engine->clear();
    EXPECT_TRUE(engine->spawnArray().empty());
    EXPECT_EQ(engine->numberOfCustomers(), 0);
}

// A neighbour's store is paced by the neighbour's reputation in whole seconds and capped at
// a third of the free tiles, rounded down.
TEST_F(SpawnEngineTest, NeighborEngineUsesWholeSecondsAndItsOwnCount) {
    view->neighbor = true;
    level = showFloor(newFloor(0));
    level->setBelongsToNeighbor(true);
    auto engine = NeighborEngine::get();
    engine->setNeighborState(std::make_shared<GameState>());
    engine->collectSpawnPointsOnLevel(level);
    // The neighbour's interval is cut to whole seconds by the int cast; a fresh GameState supplies
    // the reputation it is read from.
    int expected = static_cast<int>(
        SpawnEngine::intervalForReputation(engine->neighborState()->overallReputation(), 1));
    engine->turnOn();
    run(0.1);
    EXPECT_EQ(engine->numberOfCustomers(), 1) << "no stock needed";
    EXPECT_EQ(engine->cachedSpawnTime(), expected);
    auto spawned = customers(*level);
    ASSERT_EQ(spawned.size(), 1u);
    spawned[0]->die();
    EXPECT_EQ(engine->numberOfCustomers(), 0);
}

}  // namespace
}  // namespace boutique::test
