/*
 * Keeps a single spawn engine in a function-local static pointer, with a flag that makes a second
 * construction fatal. engineUpdate waits out an interval computed from reputation and the sale
 * multiplier, then checks that the floor has stock. It then picks a spawn point and brings a
 * customer in while the floor holds fewer than its free-tile cap. When capped, it shows a crowded
 * hint once per installation.
 */
#include "game/store/SpawnEngine.h"

#include <algorithm>

#include "engine/ScreenProfile.h"
#include "foundation/Log.h"
#include "foundation/UserDefaults.h"
#include "game/data/GameState.h"
#include "game/kit/AppStatus.h"
#include "game/kit/services/GameServices.h"
#include "game/store/FloorNotices.h"
#include "game/store/Item.h"
#include "game/store/Level.h"

namespace boutique {

namespace {

std::shared_ptr<SpawnEngine>& spawnEngineInstance() {
    static std::shared_ptr<SpawnEngine> engine;
    return engine;
}

bool& spawnEngineAllocated() {
    static bool made = false;
    return made;
}

bool backupResolving() {
    return AppStatus::current().backupResolving;
}

}  // namespace

std::shared_ptr<SpawnEngine> SpawnEngine::get() {
    // While backups are being resolved it returns null and makes no engine.
    if (backupResolving()) return nullptr;
    if (!spawnEngineInstance()) spawnEngineInstance() = std::make_shared<SpawnEngine>();
    return spawnEngineInstance();
}

void SpawnEngine::purge() {
    // The global slot is empty before turnOff runs; the destructor clears the allocated flag once
    // the last owner lets go, allowing a new engine.
    std::shared_ptr<SpawnEngine> engine = std::move(spawnEngineInstance());
    spawnEngineInstance().reset();
    if (engine) engine->turnOff();
    engine.reset();
}

SpawnEngine::SpawnEngine() {
    if (spawnEngineAllocated()) fatalAssertion("There can only be one SpawnEngine");
    spawnEngineAllocated() = true;
}

SpawnEngine::~SpawnEngine() {
    spawnEngineAllocated() = false;
}

float SpawnEngine::intervalForReputation(int reputation, float saleMultiplier) {
    // Reputation 45 gives 4.5, so 10 - 4.5 = 5.5 s, and 2.75 s with multiplier 2; 90 or more gives
    // 1 s, and 0 or less gives 10 s.
    double r = std::clamp(reputation / 10.0, 0.0, 9.0);
    return (10.0f - static_cast<float>(r)) / saleMultiplier;
}

float SpawnEngine::capForFreeTiles(int freeTiles, float saleMultiplier) {
    // 30 free tiles give a cap of 10 customers, or 20 with multiplier 2.
    return saleMultiplier * static_cast<float>(freeTiles) / 3.0f;
}

float SpawnEngine::calculateTime() const {
    int reputation = 0;
    if (auto state = GameState::get()) reputation = state->overallReputation();
    return intervalForReputation(reputation, AppStatus::current().saleMultiplier);
}

void SpawnEngine::engineUpdate(float dt) {
    if (!intervalPassed(dt, cachedSpawnTime_)) return;
    // The interval is recomputed only after one has passed, so a change in reputation takes effect
    // one interval later.
    cachedSpawnTime_ = calculateTime();

    auto level = gameLevel();
    if (!level || level->contents().merchOnLevel().empty()) {
        // Nothing on display: nobody comes, and the store's name suffers (a neighbour's
        // floor is not the player's name).
        if (auto state = GameState::get(); state && !(level && level->belongsToNeighbor()))
            state->dropRepo();
        resetAccumulator();
        return;
    }

    // A floor without a door, staircase or elevator has nowhere to bring anyone in, so it is
    // neither capped nor crowded.
    if (auto point = chooseSpawnPoint()) {
        Level* floor = point->getLevel();
        int freeTiles = floor ? floor->placement().getNumOfFreeTiles() : 0;
        float cap = capForFreeTiles(freeTiles, AppStatus::current().saleMultiplier);
        bool spawned = false;
        // In the tutorial nobody spawns, and the hint appears only if the floor is already at its
        // cap.
        if (!GameServices::get().progression().isInTutorial() && numberOfCustomers() < cap) {
            spawned = spawnAt(point);
        }
        // The hint needs the cap reached; a spawn that fails for any other reason shows nothing.
        if (!spawned && numberOfCustomers() >= cap) showCrowdedHint();
    }
    resetAccumulator();
}

void SpawnEngine::showCrowdedHint() const {
    auto& defaults = UserDefaults::standard();
    // The flag lives in user defaults, so the hint shows once; a neighbour's floor returns before
    // the flag is set.
    if (defaults.boolForKey(kCrowdedHintShownKey)) return;
    auto level = gameLevel();
    if (level && level->belongsToNeighbor()) return;
    FloorNotices::toolTip(kCrowdedHint,
                          Point(240 * ScreenProfile::getHorizontalScaleFactor(),
                                180 * ScreenProfile::getVerticalScaleFactor()),
                          true);
    defaults.setBoolForKey(true, kCrowdedHintShownKey);
}

}  // namespace boutique
