#include <gtest/gtest.h>

#include <algorithm>

#include "game/store/Mirror.h"
#include "game/store/Seller.h"
#include "support/LogCapture.h"
#include "support/SimulationFixture.h"

namespace boutique::test {
namespace {

class CustomerVisitTest : public SimulationFixture {
protected:
    // The ground floor of a new store (a desk at (1, 1) facing +y, a door at (0, 3)) with a
    // table of shoes and a mirror facing +x at (5, 1): shoes are tried at mirrors.
    void SetUp() override {
        SimulationFixture::SetUp();
        level = showFloor(newFloor(0));
        table = place<Container>(*level, kTable, {3, 5});
        mirror = place<Item>(*level, kMirror, {5, 1});
        shoes = stock(table, kShoes, 40);
    }

    std::shared_ptr<Level> level;
    std::shared_ptr<Container> table;
    std::shared_ptr<Item> mirror;
    std::shared_ptr<Merchandise> shoes;
};

TEST_F(CustomerVisitTest, WholeVisitFromDoorToDoor) {
    makeEveryoneBuy(*level);
    auto customer = customerAt(*level, {0, 3});
    int coins = state->playerMoney();
    int price = shoes->merchandiseObject()->itemSalePrice();

    auto states = followStates(customer, 120);

    EXPECT_TRUE(passesThrough(
        states, {Customer::kChoose, Customer::kWalkingToFirstBatch, Customer::kLookingForStock,
                 Customer::kTakingPiece, Customer::kDeciding, Customer::kTryItOn,
                 Customer::kLookingForTryOnPlace, Customer::kWalkingToTryOnPlace,
                 Customer::kAtTryOnPlace, Customer::kTryingAtMirror, Customer::kBuyIt,
                 Customer::kWalkingToCashier, Customer::kAtCashier, Customer::kPaying,
                 Customer::kPaid, Customer::kWalkingToExit, Customer::kAtExit}))
        << ::testing::PrintToString(states);
    EXPECT_EQ(customer->getParent(), nullptr) << "left by the door";
    EXPECT_EQ(state->playerMoney(), coins + price);
    EXPECT_EQ(shoes->available(), 39);
    EXPECT_EQ(shoes->taken(), 0);
    EXPECT_TRUE(std::static_pointer_cast<Mirror>(mirror)->claim()) << "the mirror was released";
    EXPECT_FALSE(onCharacterMap(*level, customer.get()));
}

// Without a shop assistant a customer that reached its first batch looks for stock at once.
TEST_F(CustomerVisitTest, NoAssistantMeansNoWaitingForOne) {
    auto customer = customerAt(*level, {0, 3});
    auto states = followStates(customer, 15);
    ASSERT_TRUE(
        passesThrough(states, {Customer::kWalkingToFirstBatch, Customer::kLookingForStock}));
    EXPECT_FALSE(passesThrough(states, {Customer::kWaitingForAssistant}));
}

// A customer taken off the floor while walking gives its reserved tile up with it; a tile
// kept in its name would be "taken" for every other figure for ever.
TEST_F(CustomerVisitTest, RemovedCustomerFreesItsReservedTile) {
    auto customer = customerAt(*level, {0, 3});
    ASSERT_TRUE(
        runUntil([&] { return customer->customerState() == Customer::kWalkingToFirstBatch; }, 5));
    run(0.2);
    ASSERT_TRUE(customer->reservedTile().has_value());
    Point reserved = *customer->reservedTile();
    ASSERT_NE(reserved, customer->tilePosition()) << "still on its way";
    ASSERT_TRUE(level->placement().isTaken(reserved));

    customer->die();
    run(kFrame);

    EXPECT_FALSE(level->placement().isTaken(reserved));
    EXPECT_FALSE(onCharacterMap(*level, customer.get()));
    EXPECT_EQ(customer->getParent(), nullptr);
}

// A customer that starts on an access tile reserves the tile it stands on, not a tile of an
// earlier walk it never made.
TEST_F(CustomerVisitTest, CustomerOnAnAccessTileReservesItsOwnTile) {
    auto customer = customerAt(*level, {3, 4});  // above the table
    ASSERT_TRUE(
        runUntil([&] { return customer->customerState() >= Customer::kWalkingToFirstBatch; }, 5));
    const auto* origin = level->placement().getCharactersAt({0, 0});
    ASSERT_NE(origin, nullptr);
    EXPECT_FALSE(cellLists(*origin, customer.get()));
    EXPECT_TRUE(cellLists(*level->placement().getCharactersAt({3, 4}), customer.get()));
}

// A customer whose way out is blocked stands in 1026; once its patience is spent it goes and
// no longer counts against the number of customers the floor may hold.
TEST_F(CustomerVisitTest, ACustomerWithoutAWayOutWaitsAndLooksAgain) {
    auto block = place<Item>(*level, kDecoration, {0, 3});  // over the door's tile
    auto engine = SpawnEngine::get();
    engine->setNumberOfCustomers(1);
    auto customer = customerAt(*level, {4, 3}, 12.0f);
    run(1.5);  // placed, then chooses
    customer->setCustomerState(Customer::kUnhappy);

    ASSERT_TRUE(runUntil([&] { return customer->customerState() == Customer::kWalkingToExit; }, 2));
    run(40);
    EXPECT_EQ(customer->getParent(), level.get()) << "waits however long the door is blocked";
    EXPECT_EQ(customer->customerState(), Customer::kWalkingToExit);

    // The door cleared, it finds the way out at its next look.
    block->destroy();
    run(0.1);
    EXPECT_TRUE(runUntil([&] { return customer->getParent() == nullptr; }, 15));
    EXPECT_EQ(engine->numberOfCustomers(), 0);
}

TEST_F(CustomerVisitTest, LeavingCustomersTakeOnlyADoorTheyCanUse) {
    auto second = place<Item>(*level, kDoor, {0, 6});
    ASSERT_NE(second, nullptr);
    place<Item>(*level, kDecoration, {0, 3});  // the first door blocked
    auto engine = SpawnEngine::get();
    engine->setNumberOfCustomers(6);
    LogCapture log;
    std::vector<std::shared_ptr<Customer>> leaving;
    const Point tiles[] = {{4, 3}, {5, 4}, {6, 6}, {2, 7}, {4, 8}, {6, 2}};
    for (Point tile : tiles) leaving.push_back(customerAt(*level, tile));
    run(1.5);
    for (auto& customer : leaving) customer->setCustomerState(Customer::kUnhappy);
    EXPECT_TRUE(runUntil(
        [&] {
            return std::all_of(leaving.begin(), leaving.end(),
                               [](const auto& c) { return c->getParent() == nullptr; });
        },
        40));
    EXPECT_EQ(engine->numberOfCustomers(), 0);
    EXPECT_EQ(log.stop().find("gave up"), std::string::npos);
}

// With a shop assistant on the floor, two customers wait at the table; the assistant takes
// one in charge, fetches a piece for it, and the other goes looking by itself after 4 s.
TEST_F(CustomerVisitTest, AssistantServesOneOfTwoWaitingCustomers) {
    auto seller = place<Seller>(*level, 51001, {6, 8});
    auto first = customerAt(*level, {2, 5});
    auto second = customerAt(*level, {4, 5});
    std::vector<int> firstStates{first->customerState()}, secondStates{second->customerState()};
    auto note = [](const std::shared_ptr<Customer>& c, std::vector<int>& states) {
        if (c->customerState() != states.back()) states.push_back(c->customerState());
    };
    int pieces = 40;
    for (double t = 0; t < 40; t += kFrame) {
        Director::get().step(kFrame);
        note(first, firstStates);
        note(second, secondStates);
        // Pieces only leave by being paid for, and at most the three figures hold one each.
        ASSERT_LE(shoes->available() + shoes->taken(), pieces);
        ASSERT_LE(shoes->taken(), 3);
        pieces = shoes->available() + shoes->taken();
    }

    ASSERT_TRUE(passesThrough(firstStates, {Customer::kWaitingForAssistant}));
    ASSERT_TRUE(passesThrough(secondStates, {Customer::kWaitingForAssistant}));
    ASSERT_NE(first->seen(), second->seen()) << "exactly one was served";
    const auto& served = first->seen() ? firstStates : secondStates;
    const auto& alone = first->seen() ? secondStates : firstStates;
    EXPECT_TRUE(
        passesThrough(served, {Customer::kWaitingForAssistant, Customer::kAssistantComing,
                               Customer::kTalkingWithAssistant, Customer::kWaitingForFetchedPiece,
                               Customer::kLookingForTryOnPlace}))
        << ::testing::PrintToString(served);
    EXPECT_FALSE(passesThrough(served, {Customer::kWaitingForFetchedPiece, Customer::kTakingPiece}))
        << "the assistant's piece is handed over, not fetched again";
    EXPECT_TRUE(passesThrough(alone, {Customer::kWaitingForAssistant, Customer::kLookingForStock,
                                      Customer::kTakingPiece}))
        << ::testing::PrintToString(alone);
}

// Calls from a shop assistant only count in the state they answer; a customer left waiting
// for a fetched piece gives up after 60 s and, at home, costs reputation.
TEST_F(CustomerVisitTest, AssistantCallsOutOfTurnChangeNothing) {
    state->setPlayerLevel(5);  // reputation moves from level 5 on
    auto customer = customerAt(*level, {6, 6});
    customer->setCustomerState(Customer::kTryItOn);
    customer->sellerArrived({6, 5});
    customer->sellerNoItems();
    customer->sellerWaitForItem();
    customer->sellerArrivedWithItemAndPosition(shoes, {6, 5});
    EXPECT_EQ(customer->customerState(), Customer::kTryItOn);
    EXPECT_EQ(shoes->taken(), 0);

    ASSERT_TRUE(customer->sellerComing());
    EXPECT_FALSE(customer->sellerComing()) << "one assistant, once in its life";
    customer->setCustomerState(Customer::kAssistantComing);
    customer->sellerArrived({6, 5});
    ASSERT_EQ(customer->customerState(), Customer::kTalkingWithAssistant);
    customer->sellerWaitForItem();
    ASSERT_EQ(customer->customerState(), Customer::kWaitingForFetchedPiece);
    int repo = state->reputation.repo;
    run(59.5);
    EXPECT_EQ(customer->customerState(), Customer::kWaitingForFetchedPiece);
    EXPECT_TRUE(runUntil([&] { return customer->mood() == "broken_heart.png"; }, 2));
    EXPECT_EQ(state->reputation.repo, repo - 1);
}

// An assistant whose batch was emptied under her and who finds no other tells the customer
// waiting for her piece at once; it does not stand there for its whole minute.
TEST_F(CustomerVisitTest, AWaitingCustomerHearsTheAssistantHasNothing) {
    auto customer = customerAt(*level, {6, 6});
    customer->setCustomerState(Customer::kAssistantComing);
    customer->sellerArrived({6, 5});
    customer->sellerWaitForItem();
    ASSERT_EQ(customer->customerState(), Customer::kWaitingForFetchedPiece);
    customer->sellerNoItems();
    EXPECT_EQ(customer->customerState(), Customer::kUnhappy);
}

// A customer who gives up on a neighbour's floor costs the player's own store nothing.
TEST_F(CustomerVisitTest, GivingUpOnANeighboursFloorCostsNoReputation) {
    state->setPlayerLevel(5);  // reputation moves from level 5 on
    view->neighbor = true;
    level->setBelongsToNeighbor(true);
    auto customer = customerAt(*level, {6, 6});
    customer->setCustomerState(Customer::kAssistantComing);
    customer->sellerArrived({6, 5});
    customer->sellerWaitForItem();
    ASSERT_EQ(customer->customerState(), Customer::kWaitingForFetchedPiece);
    const int repo = state->reputation.repo;
    EXPECT_TRUE(runUntil([&] { return customer->mood() == "broken_heart.png"; }, 62));
    EXPECT_EQ(state->reputation.repo, repo);
}

// In a neighbour's store the customer goes through the whole visit, but the piece goes back
// on the table and nobody is paid.
TEST_F(CustomerVisitTest, VisitorsStoreSellsNothing) {
    view->neighbor = true;
    level->setBelongsToNeighbor(true);
    makeEveryoneBuy(*level);
    auto customer = customerAt(*level, {0, 3});
    int coins = state->playerMoney();
    std::string lastMood;
    for (double t = 0; t < 120 && customer->getParent(); t += kFrame) {
        Director::get().step(kFrame);
        if (customer->moodSet()) lastMood = customer->mood();
    }
    EXPECT_EQ(customer->getParent(), nullptr);
    EXPECT_EQ(lastMood, "bag.png");
    EXPECT_EQ(state->playerMoney(), coins);
    EXPECT_EQ(shoes->available(), 40);
}

// A store run headless with goods on a rack, a mirror, the desk and the door: customers come
// in by the door, some buy, all leave, and the coins rise.
TEST_F(CustomerVisitTest, HeadlessStoreWithARackEarnsCoins) {
    auto rack = place<Container>(*level, kRack, {4, 7});
    auto pants = stock(rack, kPants, 60);
    auto engine = SpawnEngine::get();
    engine->collectSpawnPointsOnLevel(level);
    engine->turnOn();
    int coins = state->playerMoney();
    std::vector<std::shared_ptr<Customer>> arrived;
    for (int second = 0; second < 900; ++second) {
        run(1);
        for (const auto& c : customers(*level)) {
            if (std::find(arrived.begin(), arrived.end(), c) == arrived.end()) arrived.push_back(c);
        }
    }
    std::size_t left = std::count_if(arrived.begin(), arrived.end(),
                                     [](const auto& c) { return c->getParent() == nullptr; });
    EXPECT_GT(arrived.size(), 20u);
    EXPECT_GT(left, arrived.size() / 2);
    EXPECT_GT(state->playerMoney(), coins);
    EXPECT_LT(pants->available() + shoes->available(), 100) << "pieces were sold";
    EXPECT_EQ(engine->numberOfCustomers(), static_cast<int>(arrived.size() - left));
}

// The same seed and the same floor give the same customers, the same purchases and the same
// coins: everything runs on the game clock and the random streams the runner's --seed sets,
// whatever the streams held before.
TEST_F(CustomerVisitTest, SeededRunReplaysExactly) {
    struct Outcome {
        std::vector<int> looks;
        int coins = 0;
        int shoesLeft = 0;
        bool operator==(const Outcome&) const = default;
    };
    auto play = [this] {
        Random::seedAllFromEntropy();
        Random::seedAll(20261212);
        state->setPlayerLevel(9);  // customers wish an occasion from this level on
        Outcome outcome;
        auto engine = SpawnEngine::get();
        engine->collectSpawnPointsOnLevel(level);
        engine->turnOn();
        // Held, so that no later customer can take a departed one's address.
        std::vector<std::shared_ptr<Customer>> seen;
        for (int second = 0; second < 180; ++second) {
            run(1);
            for (const auto& c : customers(*level)) {
                if (std::find(seen.begin(), seen.end(), c) != seen.end()) continue;
                seen.push_back(c);
                outcome.looks.push_back(c->objectId() * 10 + c->occasion() + 1);
            }
        }
        outcome.coins = state->playerMoney();
        outcome.shoesLeft = shoes->available();
        return outcome;
    };

    Outcome first = play();
    ASSERT_GT(first.looks.size(), 3u);
    ASSERT_LT(first.shoesLeft, 40) << "something was sold";

    // Everything back to the start: a new game, a new floor, the streams seeded alike.
    TearDown();
    SetUp();
    Outcome second = play();
    EXPECT_EQ(second.looks, first.looks);
    EXPECT_EQ(second.coins, first.coins);
    EXPECT_EQ(second.shoesLeft, first.shoesLeft);
}

}  // namespace
}  // namespace boutique::test
