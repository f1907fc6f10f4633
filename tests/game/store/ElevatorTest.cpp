/*
 * Tests an elevator placed on the first of four store floors, where only the ground and first
 * floors are bought. SetUp places the elevator and then hands it every floor through addToLevels,
 * so each floor holds a part at the same tile. The first floor is shown, so customers are spawned
 * and act there. The tests move simulated time with run and runUntil and follow the cabin through
 * its states: taking a customer away, down, bringing a new one back, and at the floor.
 */
#include <gtest/gtest.h>

#include "game/store/Elevator.h"
#include "support/LevelTestPeer.h"
#include "support/SimulationFixture.h"

namespace boutique::test {
namespace {

// An elevator at (3, 3) facing +x on every floor of a store whose ground and first floors are
// bought; the first floor is on screen.
class ElevatorTest : public SimulationFixture {
protected:
    static constexpr int kElevator = 37002;

    void SetUp() override {
        SimulationFixture::SetUp();
        for (int i = 0; i < 4; ++i) view->storeFloors.push_back(newFloor(i));
        view->storeFloors[0]->unlock();
        view->storeFloors[1]->unlock();
        upper = view->storeFloors[1];
        elevator = place<Elevator>(*upper, kElevator, {3, 3});
        ASSERT_NE(elevator, nullptr);
        // Called after placement with all four floors, including the two still locked.
        elevator->addToLevels(view->storeFloors);
        showFloor(upper);
    }

    std::shared_ptr<Level> upper;
    std::shared_ptr<Elevator> elevator;
};

TEST_F(ElevatorTest, EveryFloorGetsAPart) {
    ASSERT_EQ(elevator->counterparts()->size(), 4u);
    for (int i = 0; i < 4; ++i) {
        auto part = (*elevator->counterparts())[static_cast<std::size_t>(i)].lock();
        ASSERT_NE(part, nullptr) << i;
        EXPECT_EQ(part->getLevel(), view->storeFloors[static_cast<std::size_t>(i)].get());
        EXPECT_EQ(part->tilePosition(), Point(3, 3));
        // Only the floor the elevator was placed on holds the main part.
        EXPECT_EQ(part->partType(), i == 1 ? Elevator::kMainPart : Elevator::kOtherPart);
    }
}

TEST_F(ElevatorTest, LeavingCustomerRidesDownAndTheCabinComesBackWithANewOne) {
    auto engine = SpawnEngine::get();
    engine->setNumberOfCustomers(1);
    auto customer = customerAt(*upper, {1, 6});
    run(1.5);
    customer->setCustomerState(Customer::kUnhappy);
    // The customer counts as boarded once its parent is the cabin; runUntil gives up after 20 s of
    // simulated time.
    ASSERT_TRUE(runUntil([&] { return customer->getParent() == elevator->cabin().get(); }, 20));
    EXPECT_EQ(elevator->cabinState(), Elevator::kTakingAway);
    EXPECT_FALSE(elevator->isClaimed());

    // Only the floor below is bought: down it goes, after 1 s and a 2 s ride.
    run(3.1);
    // 3.1 s covers the 1 s wait plus the 2 s ride. The customer then leaves the game, so the count
    // drops from 1 to 0.
    EXPECT_EQ(elevator->cabinState(), Elevator::kWentDown);
    EXPECT_EQ(customer->getParent(), nullptr);
    EXPECT_EQ(engine->numberOfCustomers(), 0);
    EXPECT_FALSE(elevator->canExitCharacter());
    EXPECT_TRUE(elevator->canSpawnCharacter());

    // Sends the cabin back up carrying a new customer; the 2.1 s run below covers the 2 s ride.
    ASSERT_TRUE(elevator->spawnCharacter());
    EXPECT_EQ(elevator->cabinState(), Elevator::kBringing);
    auto arriving = elevator->cabinCustomer();
    ASSERT_NE(arriving, nullptr);
    run(2.1);
    EXPECT_EQ(elevator->cabinState(), Elevator::kAtFloor);
    EXPECT_EQ(arriving->getParent(), upper.get());
    EXPECT_EQ(arriving->cameFrom(), 2) << "came up from below";
    EXPECT_EQ(arriving->tilePosition(), elevator->getMainAccessPoint());
}

TEST_F(ElevatorTest, ACustomerWaitsForABusyElevatorAndRidesWhenItIsBack) {
    auto engine = SpawnEngine::get();
    engine->setNumberOfCustomers(2);
    auto first = customerAt(*upper, {1, 6});
    run(1.5);
    first->setCustomerState(Customer::kUnhappy);
    ASSERT_TRUE(runUntil([&] { return first->getParent() == elevator->cabin().get(); }, 20));
    run(3.1);
    ASSERT_EQ(elevator->cabinState(), Elevator::kWentDown);

    // The only way down is away: the next customer to leave stands and waits.
    auto second = customerAt(*upper, {1, 5});
    run(1.5);
    second->setCustomerState(Customer::kUnhappy);
    // Forty seconds with the cabin still below: the second customer must not have left the first
    // floor.
    run(40);
    EXPECT_EQ(second->getParent(), upper.get());

    // The cabin comes back with a new customer; the waiting one rides down in it.
    ASSERT_TRUE(elevator->spawnCharacter());
    EXPECT_TRUE(runUntil([&] { return second->getParent() != upper.get(); }, 20));
    EXPECT_EQ(second->getParent(), elevator->cabin().get());
}

TEST_F(ElevatorTest, OnlyFloorBoughtMeansTheCustomerSimplyGoes) {
    // With the ground floor locked, and floors 2 and 3 never bought, no floor is left to ride to.
    LevelTestPeer::setIsUnlocked(*view->storeFloors[0], false);
    auto customer = customerAt(*upper, {4, 3});
    ASSERT_TRUE(elevator->exitCharacter(customer));
    EXPECT_EQ(customer->getParent(), nullptr);
    EXPECT_EQ(elevator->cabinState(), Elevator::kAtFloor);
}

TEST_F(ElevatorTest, EditModeBringsTheCabinBack) {
    auto customer = customerAt(*upper, {4, 3});
    elevator->exitCharacter(customer);
    // Leaving the cabin down with its customer here would break editing, so entering edit mode
    // resets the elevator to the floor with no one inside.
    elevator->editingModeEnter();
    EXPECT_EQ(elevator->cabinState(), Elevator::kAtFloor);
    EXPECT_EQ(elevator->cabinCustomer(), nullptr);
    EXPECT_EQ(customer->getParent(), nullptr);
    EXPECT_TRUE(elevator->canExitCharacter());
}

}  // namespace
}  // namespace boutique::test
