// The store records read from real floors: the machines counted at load, the machines at work
// and the price of finishing them, and the furnishing value behind the store reputation.

#include "game/data/OrderedItem.h"
#include "game/data/SaveRange.h"
#include "game/data/StoreObject.h"
#include "game/store/Machine.h"
#include "game/store/Seller.h"
#include "support/SimulationFixture.h"

namespace boutique::test {
namespace {

class StoreRecordsOnFloors : public SimulationFixture {
protected:
    static constexpr int kGemMachine = 31010;      // 30 gems
    static constexpr int kClothesMachine = 31001;  // 1000 coins
    static constexpr int kAssistant = 51003;       // 12 gems
    static constexpr int kTop = 10001;

    void SetUp() override {
        SimulationFixture::SetUp();
        GameStateBase::purge();
        state = GameState::get();
        state->stores[0]->buy();
        ground = std::dynamic_pointer_cast<Level>(state->stores[0]->levelFloors()[0]);
        ASSERT_NE(ground, nullptr);
    }

    std::shared_ptr<Level> ground;
};

TEST_F(StoreRecordsOnFloors, MachinesAndAssistantsAreKnownByWhatTheyAre) {
    state->refreshStoreReputation();
    const int before = state->storeReputation();
    // The furnished ground floor comes with a clothes machine of its own.
    int clothesBefore = 0;
    for (const auto& item : ground->contents().itemsOnLevel()) {
        clothesBefore += item->objectId() == kClothesMachine ? 1 : 0;
    }
    auto gemMachine = place<Machine>(*ground, kGemMachine, Point(6, 6));
    auto clothes = place<Machine>(*ground, kClothesMachine, Point(9, 6));
    auto assistant = place<Seller>(*ground, kAssistant, Point(6, 9));
    ASSERT_TRUE(gemMachine && clothes && assistant);

    // Priced machines and assistants add nothing to the furnishing value.
    state->refreshStoreReputation();
    EXPECT_EQ(state->storeReputation(), before);

    auto& store = *state->stores[0];
    EXPECT_TRUE(store.getAllProducingMachinesInStore().empty());
    Random::seedArc4random(1);
    ASSERT_TRUE(clothes->startProduction(
        std::make_shared<OrderedItem>(kTop, SaveRange::stamp(Clock::now()))));
    const auto producing = store.getAllProducingMachinesInStore();
    ASSERT_EQ(producing.size(), 1u);
    EXPECT_EQ(producing[0].objectId, kClothesMachine);
    EXPECT_DOUBLE_EQ(producing[0].endTime, clothes->endTime());
    EXPECT_EQ(store.getTotalPriceForInstantOnAllMachines(),
              GameState::priceInVCForInstant(clothes->endTime() - Clock::now()));
    EXPECT_GT(store.getTotalPriceForInstantOnAllMachines(), 0);

    // Saved and loaded, the store counts its machines by kind.
    ASSERT_TRUE(GameStateBase::saveState(*state));
    GameStateBase::purge();
    state = GameState::get();
    const auto& counted = state->stores[0]->machinesInStore();
    EXPECT_EQ(counted.count(kGemMachine) ? counted.at(kGemMachine) : 0, 1);
    EXPECT_EQ(counted.count(kClothesMachine) ? counted.at(kClothesMachine) : 0, clothesBefore + 1);
    EXPECT_EQ(counted.count(kAssistant), 0u);
    EXPECT_EQ(state->stores[0]->getAllProducingMachinesInStore().size(), 1u);
}

}  // namespace
}  // namespace boutique::test
