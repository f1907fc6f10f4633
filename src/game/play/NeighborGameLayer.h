#pragma once
// The view of a neighbour's store during a visit: the neighbour's first store, its ground
// floor on screen in the store view's default view, and the neighbour's customers brought in
// by the neighbour spawn engine. The social screens (liking, gifts) build on it.

#include <memory>
#include <vector>

#include "engine/Layer.h"

namespace boutique {

class GameState;
class Level;
class StoreObject;

class NeighborGameLayer : public Layer {
public:
    static constexpr int kLevelTag = 109;

    static std::shared_ptr<NeighborGameLayer> initWithNeighborSaveGame(
        std::shared_ptr<GameState> neighbor);

    const std::vector<std::shared_ptr<Level>>& floors() const { return floors_; }
    const std::shared_ptr<Level>& gameLevel() const { return gameLevel_; }
    const std::shared_ptr<GameState>& neighborState() const { return neighbor_; }
    // Shows the visited store's floor of that number; NO when none has it.
    bool changeToFloor(int floor);
    void deselectObject() {}

private:
    void showFloor(const std::shared_ptr<Level>& level);

    std::shared_ptr<GameState> neighbor_;
    std::shared_ptr<StoreObject> store_;
    std::vector<std::shared_ptr<Level>> floors_;
    std::shared_ptr<Level> gameLevel_;
};

}  // namespace boutique
