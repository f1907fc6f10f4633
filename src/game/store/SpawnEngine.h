#pragma once
// Brings customers into the player's own store. Once an interval has gone by (10 s at
// reputation 0 down to 1 s from reputation 90, halved during a sale) it lets one spawn point
// of the floor on screen bring a customer in, as long as the floor holds fewer customers
// than a third of its free tiles (twice as many during a sale). A floor without stock brings
// nobody and costs reputation instead.

#include <memory>

#include "game/store/CustomerSpawner.h"

namespace boutique {

class SpawnEngine : public CustomerSpawner {
public:
    static constexpr const char* kCrowdedHint =
        "Your store is getting pretty crowded. You should consider expanding!";
    static constexpr const char* kCrowdedHintShownKey = "didShowExpandNotification";

    // Made on first use; none while the downloaded content is being fetched again.
    static std::shared_ptr<SpawnEngine> get();
    // Forgets the engine (between tests).
    static void purge();

    // A second engine is a programming error and stops the game.
    SpawnEngine();
    ~SpawnEngine() override;

    // Both lists emptied and the count set to 0, without any clean-up.
    void reset() { emptyLists(); }
    void unReset() {}

    // Seconds between two spawn attempts.
    float calculateTime() const;
    // 10 s at reputation 0 down to 1 s from 90, divided by the sale multiplier.
    static float intervalForReputation(int reputation, float saleMultiplier);
    // How many customers a floor with that many free tiles holds.
    static float capForFreeTiles(int freeTiles, float saleMultiplier);
    void engineUpdate(float dt) override;
    float cachedSpawnTime() const { return cachedSpawnTime_; }

private:
    void showCrowdedHint() const;

    float cachedSpawnTime_ = 0;
};

}  // namespace boutique
