// Level: coordinates, the questions asked about the floor's objects, and picking.

#include "game/store/Level.h"

#include <algorithm>
#include <cmath>

#include "foundation/Log.h"
#include "game/data/MerchandiseObject.h"
#include "game/store/Container.h"
#include "game/store/Doors.h"
#include "game/store/Item.h"
#include "game/store/Level.Internal.h"
#include "game/store/Merchandise.h"
#include "game/store/Trier.h"
#include "game/store/WallMirror.h"

namespace boutique {

using namespace level_internal;

// --- Coordinates -------------------------------------------------------------------------

float Level::offsetOfFloor() const {
    // Each floor rises by kFloorHeight, scaled by the device's reducing factor. Floor 2 at a
    // factor of 0.5 sits at 2 * 230 * 0.5 = 230.
    return float(floor_) * kFloorHeight * reducing();
}

FloorGeometry Level::geometry() const {
    // The geometry is built on each call from the current size, so it follows resizes.
    return FloorGeometry(mapSize(), tileSize_, getFloorOffset(), kFloorHeight, reducing());
}

Point Level::wallIdToTile(int index) const {
    return placement_.map_.wallTile(index);
}

bool Level::checkForBlockedDoors() const {
    auto doors = contents_.getChildrenByTag(kTagDoor);
    if (!doors) return false;
    for (const auto& door : *doors) {
        // True as soon as one Doors child tagged kTagDoor can open. No doors, or none that can
        // open, gives false.
        if (auto d = std::dynamic_pointer_cast<Doors>(door); d && d->canOpen()) return true;
    }
    return false;
}

// --- The store's view of the floor ---------------------------------------------------------

std::vector<StoreFloor::PlacedObject> Level::placedObjects() const {
    std::vector<PlacedObject> objects;
    for (const auto& item : contents_.itemsOnLevel()) {
        PlacedObject placed;
        // One record per item, in itemsOnLevel order, with each item filling in its own fields.
        item->describeForStore(placed);
        objects.push_back(placed);
    }
    return objects;
}

std::vector<int> Level::tileData() const {
    return {tileIds().begin(), tileIds().end()};
}

std::vector<int> Level::wallData() const {
    return {wallIds().begin(), wallIds().end()};
}

}  // namespace boutique
