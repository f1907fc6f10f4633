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
    return float(floor_) * kFloorHeight * reducing();
}

Point Level::transformTileToTileSpace(Point tile) const {
    float W = mapSize().width, H = mapSize().height;
    return Point(tileSize_.width / 2 * (tile.x + H - tile.y),
                 tileSize_.height / 2 * (W + H - tile.x - tile.y - 1) + getFloorOffset());
}

Point Level::transformTilePointToTileSpace(Point p) const {
    float W = mapSize().width, H = mapSize().height;
    return Point(tileSize_.width / 2 * (p.x + H - p.y),
                 tileSize_.height / 2 * (W + H - p.x - p.y) + getFloorOffset());
}

Point Level::transformTileSpaceToTilePoint(Point p) const {
    float W = mapSize().width, H = mapSize().height;
    float across = p.x / tileSize_.width;
    float down = (p.y - getFloorOffset()) / tileSize_.height;
    return Point(W / 2 + across - down, W / 2 + H - across - down);
}

Point Level::transformTileSpaceToTile(Point p) const {
    double W = mapSize().width, H = mapSize().height;
    float across = p.x / tileSize_.width;
    float down = (p.y - getFloorOffset()) / tileSize_.height;
    double x = W / 2 + double(across) - double(down);
    double y = W / 2 + H - double(across) - double(down);
    // Below zero a value first loses one more, so points just off the map give -1, not 0.
    auto whole = [](double v) { return std::trunc(v < 0 ? v - 1 : v); };
    return Point(float(whole(x)), float(whole(y)));
}

Point Level::wallIdToTile(int index) const {
    return placement_.map_.wallTile(index);
}

Size Level::totalSize() const {
    float sum = mapSize().width + mapSize().height;
    return Size(tileSize_.width * sum / 2, tileSize_.height * sum / 2);
}

Size Level::getRealSize() const {
    Size total = totalSize();
    float r = reducing();
    return Size(total.width + 20 * r, total.height + 235 * r);
}

bool Level::checkForBlockedDoors() const {
    auto doors = contents_.getChildrenByTag(kTagDoor);
    if (!doors) return false;
    for (const auto& door : *doors) {
        if (auto d = std::dynamic_pointer_cast<Doors>(door); d && d->canOpen()) return true;
    }
    return false;
}

// --- Picking -------------------------------------------------------------------------------

void Level::getBaseRhombusForItem(std::array<std::array<float, 3>, 4>& v, const Item& item) const {
    float w = float(item.tile_width_X()), h = float(item.tile_height_Y());
    float c = (w + h) * 0.25f, d = (w - h) * 0.25f;
    float tw = tileSize_.width, th = tileSize_.height;
    v[0] = {-c * tw, d * th, 0};
    v[1] = {d * tw, -c * th, 0.1f};
    v[2] = {c * tw, -d * th, 0};
    v[3] = {-d * tw, c * th, -0.1f};
}

int Level::getWallIndexAtPoint(Point point) const {
    float W = mapSize().width, H = mapSize().height;
    float tw = tileSize_.width, th = tileSize_.height;
    float i = 2 * point.x / tw;
    float base;
    if (i >= 0 && i < H) {
        base = th * W / 2 + th * i / 2;
    } else if (i >= H && i < W + H) {
        base = th * (W + H) / 2 + th * (H - i) / 2;
    } else {
        return -1;
    }
    float height = point.y - getFloorOffset();
    if (base <= height && height <= base + kFloorHeight * reducing()) return static_cast<int>(i);
    return -1;
}

Point Level::getPositionOfWall(int index) const {
    float W = mapSize().width, H = mapSize().height;
    float tw = tileSize_.width, th = tileSize_.height;
    float i = float(index);
    float ground, edge;
    if (index >= 0 && i < H) {
        ground = th * W / 2;
        edge = i * th;
    } else if (i >= H && i < W + H) {
        ground = th * (W + H) / 2;
        edge = th * (H - i);
    } else {
        return Point();
    }
    return Point((i + 0.5f) * tw / 2,
                 ground + (edge + kFloorHeight * reducing()) / 2 + getFloorOffset());
}

// --- The store's view of the floor ---------------------------------------------------------

std::vector<StoreFloor::PlacedObject> Level::placedObjects() const {
    std::vector<PlacedObject> objects;
    for (const auto& item : contents_.itemsOnLevel()) {
        PlacedObject placed;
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
