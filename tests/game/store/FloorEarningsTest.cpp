/*
 * Tests how a floor earns coins by selling its stock over time, with the test clock standing in
 * for elapsed time. possibleEarnings is only a preview. calculateEarnings and
 * FloorEarnings::calculateEarningsAndResolve settle: they sell merchandise and move
 * lastEarningsTime to now. Each test starts from the fixture's ground floor, whose earnings clock
 * was set to now, and then moves Clock forward or back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/store/FloorEarnings.h"
#include "support/SimulationFixture.h"

namespace boutique::test {
namespace {

// A reachable ground floor with a table of 40 shoes; the player at level 1 (no wishes).
class FloorEarningsTest : public SimulationFixture {
protected:
    void SetUp() override {
        SimulationFixture::SetUp();
        level = newFloor(0);
        level->setIsReachable(true);
        shoes = stock(place<Container>(*level, kTable, {3, 5}), kShoes, 40);
        // Starting the earnings clock at now makes each test's own Clock::advance or Clock::set
        // the only time the floor counts.
        level->setLastEarningsTime(Clock::now());
        // UserDefaults::standard() is shared by every test, so the boost is set here rather than
        // taken from whatever an earlier test left.
        UserDefaults::standard().setFloatForKey(1.0f, "soldItemsBoost");
    }

    std::shared_ptr<Level> level;
    std::shared_ptr<Merchandise> shoes;
};

TEST_F(FloorEarningsTest, PossibleEarningsChangeNothingAndSettlingDoes) {
    double start = level->lastEarningsTime();
    Clock::advance(200);
    int possible = level->possibleEarnings();
    EXPECT_GT(possible, 0);
    // A second preview gives the same figure and leaves the earnings time and the stock as they
    // were.
    EXPECT_EQ(level->possibleEarnings(), possible);
    EXPECT_EQ(level->lastEarningsTime(), start);
    EXPECT_EQ(shoes->available(), 40);

    // Settling pays exactly the previewed coins and then moves the earnings time to now.
    EXPECT_EQ(level->calculateEarnings().coins, possible);
    EXPECT_EQ(level->lastEarningsTime(), Clock::now());
    int price = shoes->merchandiseObject()->itemSalePrice();
    // Coins are units sold times the sale price; for example, 3 shoes sold at 10 each give 30.
    EXPECT_EQ((40 - shoes->available()) * price, possible);
    EXPECT_EQ(level->calculateEarnings().coins, 0) << "nothing more at the same moment";
}

// A clock turned back earns nothing (not minus one coin) and starts again from now.
TEST_F(FloorEarningsTest, ClockTurnedBackEarnsNothing) {
    Clock::set(level->lastEarningsTime() - 3600);
    auto result = FloorEarnings::calculateEarningsAndResolve(*level, true);
    EXPECT_TRUE(result.clockWentBack);
    EXPECT_EQ(result.coins, 0);
    EXPECT_EQ(level->lastEarningsTime(), Clock::now());

    // The floor itself answers both, so the store view can show the change of clock.
    Clock::set(Clock::now() - 10);
    const auto earnings = level->calculateEarnings();
    EXPECT_EQ(earnings.coins, 0);
    EXPECT_TRUE(earnings.clockWentBack);
    // The preview after a backward jump is zero as well, and no shoes leave the table.
    EXPECT_EQ(level->possibleEarnings(), 0);
    EXPECT_EQ(shoes->available(), 40);
    Clock::advance(20);
    // The settle above reset the earnings time to now, so 20 seconds forward is an ordinary gain.
    EXPECT_FALSE(level->calculateEarnings().clockWentBack);
}

TEST_F(FloorEarningsTest, UnreachableFloorEarnsNothingWhileCutOff) {
    level->setIsReachable(false);
    Clock::advance(500);
    EXPECT_EQ(level->possibleEarnings(), 0);
    // Even a preview on an unreachable floor moves its earnings time to now, which discards the
    // time spent cut off.
    EXPECT_EQ(level->lastEarningsTime(), Clock::now());
    level->setIsReachable(true);
    EXPECT_EQ(level->possibleEarnings(), 0) << "nothing accrued while cut off";
}

TEST_F(FloorEarningsTest, SoldOutBatchLeavesItsTable) {
    // This is long enough to sell all 40 shoes, so the coins are the full batch at the sale price.
    Clock::advance(100000);
    int coins = level->calculateEarnings().coins;
    EXPECT_EQ(coins, 40 * shoes->merchandiseObject()->itemSalePrice());
    // The emptied batch is detached from its table and dropped from the floor's merchandise list.
    EXPECT_EQ(shoes->cont(), nullptr);
    EXPECT_TRUE(level->contents().merchOnLevel().empty());
}

TEST_F(FloorEarningsTest, SellOutEstimateIsFinite) {
    UserDefaults::standard().setFloatForKey(10.0f, "customerTimeInterval");
    state->setPlayerLevel(20);  // every buyer wishes an occasion or perfume
    // With a 10-second customer interval and every buyer wishing, the estimate must still come out
    // as a finite, positive number of seconds.
    double seconds = level->timeToSellAllMerch();
    EXPECT_TRUE(std::isfinite(seconds));
    EXPECT_GT(seconds, 0);
}

}  // namespace
}  // namespace boutique::test
