#pragma once
// What the player holds beside the stores: the storage and the room in it, and the orders the
// machines are making with the slots they may take. The floors, the menus and the machines
// read and write it; GameState saves it under the keys a save has always had.

#include <cstdint>
#include <memory>
#include <vector>

#include "game/data/OrderedItem.h"
#include "game/data/StorageItem.h"

namespace boutique {

struct Inventory {
    // The room every game has in its storage; nothing in the game changes it.
    static constexpr std::int32_t kStorageCapacity = 100;
    std::vector<std::shared_ptr<StorageItem>> storage;
    std::int32_t storageCapacity = kStorageCapacity;
    std::vector<std::shared_ptr<OrderedItem>> orders;
    std::int32_t availableOrderSlots = 4;
};

}  // namespace boutique
