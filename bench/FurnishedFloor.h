#pragma once
// The fullest floor the store benchmarks measure: a 30 x 30 floor furnished the way a busy
// store is.

#include <memory>

#include "game/data/GameProfile.h"
#include "game/store/Container.h"
#include "game/store/ItemClasses.h"
#include "game/store/Level.h"
#include "game/store/Merchandise.h"

namespace boutique::bench {

// A catalogue object placed on the floor as the game places it; null when the floor refuses it.
template <class T = Item>
std::shared_ptr<T> placeOnFloor(Level& level, int id, Point tile, int direction) {
    auto record = GameProfile::get().getItemWithId(id);
    auto item = std::dynamic_pointer_cast<T>(
        ItemClasses::createWithClassNameAndId(record ? record->className() : "Item", id));
    if (item) level.addItemToTileWithDirection(item, tile, direction);
    return item;
}

// Aisles of racks and tables with deep stock, mirrors and changing rooms along the back,
// desks and shop assistants near the doors.
inline void furnishFloor(Level& level) {
    for (int y = 4; y < 24; y += 4) {
        for (int x = 4; x < 26; x += 5) {
            bool rack = (x / 5 + y / 4) % 2 == 0;
            auto container = placeOnFloor<Container>(level, rack ? 19001 : 20000, Point(x, y), 1);
            if (container) {
                container->setNewContainedItem(Merchandise::create(rack ? 10051 : 10201, 100000));
            }
        }
    }
    for (int x = 3; x < 27; x += 4) {
        placeOnFloor(level, 25005, Point(x, 0), 0);
        placeOnFloor(level, 32003, Point(x + 2, 0), 0);
    }
    for (int y = 8; y < 28; y += 6) {
        placeOnFloor(level, 30001, Point(27, y), 0);
        placeOnFloor(level, 26001, Point(0, y), 1);
    }
    placeOnFloor(level, 51001, Point(14, 26), 1);
    placeOnFloor(level, 51002, Point(20, 26), 1);
}

}  // namespace boutique::bench
