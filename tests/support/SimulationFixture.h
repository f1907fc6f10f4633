#pragma once
// A store floor with live customers: the floors' test world (the kit, the player data and the
// store set up by their own install(), in FloorFixture), a fresh player state, the store's own
// spawn engines behind the floors' seams, and the floor on a running scene so that its frames,
// the customers' ticks and their walks run as the director steps. The play part above the
// store is not installed: FloorFixture's recording view answers for its store view and quests.

#include <memory>
#include <vector>

#include "engine/Director.h"
#include "engine/Scene.h"
#include "foundation/UserDefaults.h"
#include "game/data/GameState.h"
#include "game/data/GameStateBase.h"
#include "game/data/MerchandiseObject.h"
#include "game/store/Container.h"
#include "game/store/Customer.h"
#include "game/store/Merchandise.h"
#include "game/store/NeighborEngine.h"
#include "game/store/SpawnEngine.h"
#include "support/FloorFixture.h"
#include "support/LevelTestPeer.h"
#include "support/Stage.h"

namespace boutique::test {

class SimulationFixture : public FloorFixture {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        FloorFixture::SetUp();
        // The simulation needs no pictures drawn; frames without a renderer are far cheaper.
        Director::get().setRenderer(nullptr);
        hooks = view;
        state = GameState::get();
        ASSERT_NE(state, nullptr);
    }

    // A floor on a running scene, as the store view shows one.
    std::shared_ptr<Level> showFloor(std::shared_ptr<Level> level) {
        shown = onStage(std::move(level));
        return shown;
    }

    // A batch of merchandise put on a container as the store view puts one.
    std::shared_ptr<Merchandise> stock(const std::shared_ptr<Container>& container, int merchId,
                                       int pieces) {
        auto batch = Merchandise::create(merchId, pieces);
        container->setNewContainedItem(batch);
        return batch;
    }

    // A customer of a fixed look placed on a tile, as a door sets one down.
    std::shared_ptr<Customer> customerAt(Level& level, Point tile, float patience = 12.0f) {
        auto customer = Customer::create(Customer::kFirstLookId, patience);
        level.addChild(customer, 1);
        customer->setTile_position_X(static_cast<int>(tile.x));
        customer->setTile_position_Y(static_cast<int>(tile.y));
        level.placement().addLevelObjectToMapMatrix(customer);
        customer->setPosition(level.geometry().transformTileToTileSpace(tile));
        return customer;
    }

    // Steps the director frame by frame for `seconds` of game time.
    void run(double seconds) {
        int frames = static_cast<int>(seconds / kFrame + 0.5);
        for (int i = 0; i < frames; ++i) Director::get().step(kFrame);
    }

    // Steps until the condition holds or `limit` seconds have passed; whether it held.
    template <class Condition>
    bool runUntil(Condition condition, double limit) {
        for (double t = 0; t < limit; t += kFrame) {
            if (condition()) return true;
            Director::get().step(kFrame);
        }
        return condition();
    }

    // The states a customer passes through, one entry per change seen between frames, until
    // it has left the floor or `limit` seconds have passed.
    std::vector<int> followStates(const std::shared_ptr<Customer>& customer, double limit) {
        std::vector<int> states{customer->customerState()};
        for (double t = 0; t < limit && customer->getParent(); t += kFrame) {
            Director::get().step(kFrame);
            if (customer->customerState() != states.back()) {
                states.push_back(customer->customerState());
            }
        }
        return states;
    }

    // Every roll to try on and to buy succeeds on this floor.
    static void makeEveryoneBuy(Level& level) {
        level.airFreshener().present = true;
        level.airFreshener().tryChanceAdd = 0.2f;
        level.airFreshener().buyChanceAdd = 0.15f;
    }

    // Whether `milestones` appear in `states` in this order (others may come between).
    static bool passesThrough(const std::vector<int>& states, const std::vector<int>& milestones) {
        auto at = states.begin();
        for (int milestone : milestones) {
            at = std::find(at, states.end(), milestone);
            if (at == states.end()) return false;
        }
        return true;
    }

    // Whether any tile of the floor's character map lists the customer.
    static bool onCharacterMap(const Level& level, const LevelObject* figure) {
        for (const auto& cell : LevelTestPeer::charactersObjectMap(level)) {
            if (cellLists(cell, figure)) return true;
        }
        return false;
    }

    std::vector<std::shared_ptr<Customer>> customers(const Level& level) const {
        std::vector<std::shared_ptr<Customer>> out;
        for (const auto& object : level.contents().customersOnLevel()) {
            if (auto c = std::dynamic_pointer_cast<Customer>(object)) out.push_back(c);
        }
        return out;
    }

    // What the player state and the machines hear from above (the tutorial): the floors'
    // recording store view.
    std::shared_ptr<RecordingFloorView> hooks;
    std::shared_ptr<GameState> state;
    std::shared_ptr<Level> shown;
};

}  // namespace boutique::test
