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
    std::vector<std::shared_ptr<StorageItem>> storage;
    std::int32_t storageCapacity = 100;
    std::vector<std::shared_ptr<OrderedItem>> orders;
    std::int32_t availableOrderSlots = 4;
};

}  // namespace boutique
