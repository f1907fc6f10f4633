#pragma once
// A catwalk put on a saved store's ground floor, towards its front, clear of what the tutorial
// put at its back. The scenarios and the screen sweep start their shows from such a save.

#include <memory>

#include "foundation/Geometry.h"
#include "game/data/GameState.h"
#include "game/data/StoreObject.h"
#include "game/shows/Catwalk.h"
#include "game/store/Level.h"
#include "support/CatalogueIds.h"

namespace boutique::test {

// The catwalk placed, or none when the store or its ground floor is missing or has no room.
inline std::shared_ptr<Catwalk> placeCatwalkTowardsTheFront(GameState& state) {
    if (state.stores.empty()) return nullptr;
    auto level = std::dynamic_pointer_cast<Level>(state.stores.front()->levelFloors()[0]);
    if (!level) return nullptr;
    auto catwalk = Item::create<Catwalk>(kCatwalkId);
    const Size size = level->mapSize();
    for (int y = int(size.height) - 3; y >= 0; --y) {
        for (int x = int(size.width) - 3; x >= 0; --x) {
            if (catwalk->canPositionToLevelOnTile(*level, Point(float(x), float(y)))) {
                level->addItemToTileWithDirection(catwalk, Point(float(x), float(y)), 1);
                return catwalk;
            }
        }
    }
    return nullptr;
}

}  // namespace boutique::test
