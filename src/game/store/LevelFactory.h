#pragma once
// Makes the stores' floors real floors: new ones, the first store's furnished ground floor,
// and every class a saved floor may name (the floor, its items, their stock batches, the
// size record). The store's install() puts it in place of the player state's stand-in.

#include <memory>

#include "game/data/StoreFloor.h"

namespace boutique {

class LevelFactory : public StoreFloorFactory {
public:
    std::shared_ptr<StoreFloor> makeFloor(int number, const ItemKeys& keys) override;
    std::shared_ptr<StoreFloor> makeTutorialFloor() override;
    void addArchiveClasses(KeyedUnarchiver::AllowedClasses& classes) override;
    void addNeighborArchiveClasses(KeyedUnarchiver::AllowedClasses& classes) override;
};

}  // namespace boutique
