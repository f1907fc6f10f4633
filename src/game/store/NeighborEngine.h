#pragma once
// Brings customers into a neighbour's store while the player visits it, paced by the
// neighbour's reputation in whole seconds, without a sale, a stock test, a tutorial gate or
// the crowding hint.

#include <memory>

#include "game/store/CustomerSpawner.h"

namespace boutique {

class GameState;

class NeighborEngine : public CustomerSpawner {
public:
    // Made on first use, for the visit that starts.
    static std::shared_ptr<NeighborEngine> get();
    // Switched off and forgotten when the visit ends; the next get makes a fresh one.
    static void remove();

    NeighborEngine();
    ~NeighborEngine() override;

    const std::shared_ptr<GameState>& neighborState() const { return neighborState_; }
    void setNeighborState(std::shared_ptr<GameState> state) { neighborState_ = std::move(state); }

    // Whole seconds between two spawn attempts.
    int calculateTime() const;
    void engineUpdate(float dt) override;
    int cachedSpawnTime() const { return cachedSpawnTime_; }

private:
    std::shared_ptr<GameState> neighborState_;
    int cachedSpawnTime_ = 0;
};

}  // namespace boutique
