/*
 * Keeps at most one neighbour spawner alive. get makes it lazily, and remove empties the shared
 * slot before switching the engine off. The constructor's flag aborts a second construction until
 * the destructor clears it. Each update waits out the cached interval and then recomputes it from
 * the neighbour's reputation. It spawns only while the customers number fewer than a third of the
 * chosen floor's free tiles.
 */
#include "game/store/NeighborEngine.h"

#include <algorithm>

#include "foundation/Log.h"
#include "game/data/GameState.h"
#include "game/store/Item.h"
#include "game/store/Level.h"
#include "game/store/SpawnEngine.h"

namespace boutique {

namespace {

std::shared_ptr<NeighborEngine>& instance() {
    static std::shared_ptr<NeighborEngine> engine;
    return engine;
}

bool& allocated() {
    static bool made = false;
    return made;
}

}  // namespace

std::shared_ptr<NeighborEngine> NeighborEngine::get() {
    if (!instance()) instance() = std::make_shared<NeighborEngine>();
    return instance();
}

void NeighborEngine::remove() {
    // The local copy keeps the engine alive through turnOff after the slot has been emptied.
    std::shared_ptr<NeighborEngine> engine = std::move(instance());
    instance().reset();
    if (engine) engine->turnOff();
}

NeighborEngine::NeighborEngine() {
    // The game has always said SpawnEngine here.
    if (allocated()) fatalAssertion("There can only be one SpawnEngine");
    allocated() = true;
}

NeighborEngine::~NeighborEngine() {
    neighborState_.reset();
    emptyLists();
    allocated() = false;
}

int NeighborEngine::calculateTime() const {
    // Without a neighbour state the pace is the one for reputation 0.
    int reputation = neighborState_ ? neighborState_->overallReputation() : 0;
    // The same pace as at home without a sale, in whole seconds.
    return static_cast<int>(SpawnEngine::intervalForReputation(reputation, 1.0f));
}

void NeighborEngine::engineUpdate(float dt) {
    if (!intervalPassed(dt, static_cast<float>(cachedSpawnTime_))) return;
    cachedSpawnTime_ = calculateTime();
    if (auto point = chooseSpawnPoint()) {
        Level* floor = point->getLevel();
        // Integer division: 10 free tiles allow 3 customers and 2 allow none. A spawn point
        // without a floor allows none.
        int cap = (floor ? floor->placement().getNumOfFreeTiles() : 0) / 3;
        if (numberOfCustomers() < cap) spawnAt(point);
    }
    // The accumulator resets even when nothing spawned, so a full floor waits a whole interval
    // before it tries again.
    resetAccumulator();
}

}  // namespace boutique
