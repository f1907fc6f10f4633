#include <gtest/gtest.h>

#include "game/store/Stairs.h"
#include "support/SimulationFixture.h"

namespace boutique::test {
namespace {

// Two floors joined by a staircase of footprint 3 x 2 (direction 1): its lower part on the
// ground floor at (3, 5) is used from (6, 5), its upper part on the first floor from (2, 5).
class StairsTest : public SimulationFixture {
protected:
    static constexpr int kStairs = 36000;

    void SetUp() override {
        SimulationFixture::SetUp();
        ground = newFloor(0);
        upper = newFloor(1);
        ground->unlock();
        upper->unlock();
        view->storeFloors = {ground, upper, newFloor(2), newFloor(3)};
        lower = place<Stairs>(*ground, kStairs, {3, 5});
        ASSERT_NE(lower, nullptr);
        lower->addUpPartToLevel(*upper);
        top = lower->counterpart();
        showFloor(upper);
    }

    std::shared_ptr<Level> ground, upper;
    std::shared_ptr<Stairs> lower, top;
};

TEST_F(StairsTest, PartsAreUsedFromTheirFeet) {
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->partType(), Stairs::kUpperPart);
    EXPECT_EQ(top->getLevel(), upper.get());
    EXPECT_EQ(lower->footTile(), Point(6, 5));
    EXPECT_EQ(top->footTile(), Point(2, 5));
    EXPECT_TRUE(top->canExitCharacter());

    // Something on either foot stops the staircase on both floors.
    place<Item>(*ground, kDecoration, {6, 5});
    EXPECT_TRUE(lower->isPartBlocked());
    EXPECT_FALSE(top->isPartBlocked());
    EXPECT_FALSE(top->canExitCharacter());
    EXPECT_FALSE(top->canSpawnCharacter());
}

TEST_F(StairsTest, UnhappyCustomerLeavesDownTheStairs) {
    auto engine = SpawnEngine::get();
    engine->setNumberOfCustomers(1);
    auto customer = customerAt(*upper, {2, 2});
    run(1.5);
    customer->setCustomerState(Customer::kUnhappy);

    ASSERT_TRUE(runUntil([&] { return customer->getParent() == top.get(); }, 20));
    EXPECT_EQ(customer->customerState(), Customer::kAtExit);
    EXPECT_EQ(customer->targetObject(), top);
    EXPECT_FALSE(onCharacterMap(*upper, customer.get()));
    run(5.7);
    EXPECT_EQ(customer->getParent(), top.get()) << "still climbing";
    run(0.2);
    EXPECT_EQ(customer->getParent(), nullptr);
    EXPECT_TRUE(top->customers().empty());
    EXPECT_EQ(engine->numberOfCustomers(), 0);
}

// Upper floors may have no desk: a customer that decides to buy leaves with the piece and
// pays for it on the stairs.
TEST_F(StairsTest, PieceIsPaidOnTheStairsWithoutADesk) {
    makeEveryoneBuy(*upper);
    auto shoes = stock(place<Container>(*upper, kTable, {5, 2}), kShoes, 10);
    place<Item>(*upper, kMirror, {6, 4}, 0);
    auto customer = customerAt(*upper, {2, 2});
    int coins = state->playerMoney();
    ASSERT_TRUE(runUntil([&] { return customer->getParent() == top.get(); }, 90));
    EXPECT_EQ(state->playerMoney(), coins + shoes->merchandiseObject()->itemSalePrice());
    EXPECT_EQ(shoes->available() + shoes->taken(), 9);
    EXPECT_EQ(customer->itemToBuy(), nullptr);
}

TEST_F(StairsTest, CustomerArrivingAtTheTopComesUpAfterItsClimb) {
    ASSERT_TRUE(top->spawnCharacter());
    ASSERT_EQ(top->customers().size(), 1u);
    auto customer = top->customers()[0];
    run(5.7);
    EXPECT_EQ(customer->getParent(), top.get());
    run(0.2);
    EXPECT_EQ(customer->getParent(), upper.get());
    EXPECT_EQ(customer->cameFrom(), 2);
    EXPECT_EQ(customer->tilePosition(), Point(2, 5));
    EXPECT_TRUE(cellLists(*upper->placement().getCharactersAt({2, 5}), customer.get()));
    EXPECT_TRUE(top->customers().empty());
}

// One that came up only goes on further up: there is no staircase up from here, so it never
// takes this one back down and shops instead.
TEST_F(StairsTest, CustomerThatCameUpDoesNotGoBackDown) {
    auto customer = customerAt(*upper, {2, 2});
    customer->setCameFrom(2);
    EXPECT_EQ(customer->findStairsPath(), nullptr);
    customer->setCameFrom(0);
    EXPECT_EQ(customer->findStairsPath(), top);
    EXPECT_EQ(customer->selectedSpot(), Point(2, 5));
}

TEST_F(StairsTest, EditModeRemovesClimbingCustomers) {
    top->spawnCharacter();
    auto customer = top->customers()[0];
    top->editingModeEnter();
    EXPECT_TRUE(top->customers().empty());
    EXPECT_EQ(customer->getParent(), nullptr);
}

TEST_F(StairsTest, LowerPartCannotStandOnTheTopFloor) {
    auto spare = Item::create<Stairs>(kStairs);
    EXPECT_FALSE(spare->canPositionToLevelOnTile(*view->storeFloors[3], {1, 1}));
    EXPECT_TRUE(spare->canPositionToLevelOnTile(*view->storeFloors[2], {1, 1}));
}

}  // namespace
}  // namespace boutique::test
