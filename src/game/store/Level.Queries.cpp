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
    return map_.wallTile(index);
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

// --- Object queries ----------------------------------------------------------------------

std::optional<Level::ObjectList> Level::getChildrenByTag(int tag) const {
    if (tag == kInvalidTag) fatalAssertion("Invalid tag");
    ObjectList found;
    for (const auto& child : getChildren()) {
        if (child->getTag() != tag) continue;
        if (auto object = objectOf(child)) found.push_back(std::move(object));
    }
    if (found.empty()) return std::nullopt;
    return found;
}

std::shared_ptr<Item> Level::getCashier() const {
    return std::dynamic_pointer_cast<Item>(getChildByTag(kTagCashier));
}

std::shared_ptr<Item> Level::getChangingRoom() const {
    return std::dynamic_pointer_cast<Item>(getChildByTag(kTagChangingRoom));
}

Level::ObjectList Level::objectsOfKind(ObjectKind kind) const {
    ObjectList found;
    for (const auto& child : getChildren()) {
        LevelObject* object = objectOf(child.get());
        if (object && object->isKindOf(kind))
            found.push_back(std::static_pointer_cast<LevelObject>(child));
    }
    return found;
}

namespace {

Level::ItemList itemsOf(const Level::ObjectList& objects) {
    Level::ItemList items;
    for (const auto& object : objects) {
        if (auto item = std::dynamic_pointer_cast<Item>(object)) items.push_back(item);
    }
    return items;
}

}  // namespace

Level::ItemList Level::elevatorsOnLevel() const {
    return itemsOf(objectsOfKind(ObjectKind::Elevator));
}

Level::ItemList Level::catwalksOnLevel() const {
    return itemsOf(objectsOfKind(ObjectKind::Catwalk));
}

Level::ItemList Level::machinesOnLevel() const {
    return itemsOf(objectsOfKind(ObjectKind::Machine));
}

Level::ItemList Level::producingMachinesOnLevel() const {
    ItemList machines = machinesOnLevel();
    std::erase_if(machines, [](const auto& m) { return m->currentState() != 1; });
    return machines;
}

Level::ItemList Level::cashiersOnLevel() const {
    return itemsOf(objectsOfKind(ObjectKind::Cashier));
}

Level::ItemList Level::stairsOnLevel() const {
    return itemsOf(objectsOfKind(ObjectKind::Stairs));
}

Level::ItemList Level::getUpStairsOnLevel() const {
    ItemList stairs = stairsOnLevel();
    std::erase_if(stairs, [](const auto& s) { return s->partType() != 1; });
    return stairs;
}

Level::ItemList Level::getDownStairsOnLevel() const {
    ItemList stairs = stairsOnLevel();
    std::erase_if(stairs, [](const auto& s) { return s->partType() != 0; });
    return stairs;
}

Level::ItemList Level::itemsOnLevel() const {
    return itemsOf(objectsOfKind(ObjectKind::Item));
}

Level::ObjectList Level::customersOnLevel() const {
    return objectsOfKind(ObjectKind::Customer);
}

std::vector<std::shared_ptr<Container>> Level::containersOnLevelWithType(int type) const {
    std::vector<std::shared_ptr<Container>> found;
    for (const auto& child : getChildren()) {
        auto container = std::dynamic_pointer_cast<Container>(child);
        if (container && container->type() == type) found.push_back(container);
    }
    return found;
}

Level::ItemList Level::saveItemsOnLevel() const {
    ItemList items = itemsOnLevel();
    std::erase_if(items, [](const std::shared_ptr<Item>& item) {
        if (item->beingPlaced()) return true;
        bool parted = item->isKindOf(ObjectKind::Stairs) || item->isKindOf(ObjectKind::Elevator);
        return parted && item->partType() == 1;
    });
    return items;
}

std::shared_ptr<Item> Level::getItemWithPK(std::int32_t itemPK) const {
    for (const auto& item : itemsOnLevel()) {
        if (item->itemPK() == itemPK) return item;
    }
    return nullptr;
}

std::vector<std::shared_ptr<Merchandise>> Level::merchOnLevel() const {
    std::vector<std::shared_ptr<Merchandise>> batches;
    for (const auto& child : getChildren()) {
        LevelObject* object = objectOf(child.get());
        if (!object || !object->isKindOf(ObjectKind::Container)) continue;
        auto* container = dynamic_cast<Container*>(object);
        if (!container) continue;
        auto batch = container->containedItem();
        if (batch && batch->available() > 0) batches.push_back(batch);
    }
    return batches;
}

std::vector<std::shared_ptr<Merchandise>> Level::merchOnLevelWithType(int type) const {
    std::vector<std::shared_ptr<Merchandise>> batches;
    for (const auto& container : containersOnLevelWithType(type)) {
        auto batch = container->containedItem();
        if (batch && batch->available() > 0) batches.push_back(batch);
    }
    return batches;
}

std::vector<std::shared_ptr<Merchandise>> Level::merchOnLevelWithGenderAndOccasionType(
    int gender, int occasion) const {
    std::vector<std::shared_ptr<Merchandise>> batches;
    for (const auto& batch : merchOnLevel()) {
        auto record = batch->merchandiseObject();
        if (record && record->gender() == gender && record->isForOccasion(occasion)) {
            batches.push_back(batch);
        }
    }
    return batches;
}

std::vector<Point> Level::freePositionsOnLevel() const {
    std::vector<Point> free;
    for (int x = 0; x < mapWidth(); ++x) {
        for (int y = 0; y < mapHeight(); ++y) {
            if (!isWall(Point(float(x), float(y)))) free.emplace_back(float(x), float(y));
        }
    }
    return free;
}

bool Level::isBlocking(Point tile) const {
    for (const auto& child : getChildren()) {
        LevelObject* object = objectOf(child.get());
        if (!object) continue;
        // The kind sorts out the few that can block before any cast.
        auto* trier = object->isKindOf(ObjectKind::Trier) ? dynamic_cast<Trier*>(object) : nullptr;
        auto* wallMirror = !trier && object->isKindOf(ObjectKind::WallMirror)
                               ? dynamic_cast<WallMirror*>(object)
                               : nullptr;
        if (trier) {
            if (trier->getForwardPosition() == tile) return true;
        } else if (wallMirror) {
            if (wallMirror->getForwardPosition() == tile) return true;
        } else if (object->isKindOf(ObjectKind::Doors)) {
            if (object->tilePosition() == tile) return true;
        }
    }
    return false;
}

bool Level::checkForBlockedDoors() const {
    auto doors = getChildrenByTag(kTagDoor);
    if (!doors) return false;
    for (const auto& door : *doors) {
        if (auto d = std::dynamic_pointer_cast<Doors>(door); d && d->canOpen()) return true;
    }
    return false;
}

// --- Picking -------------------------------------------------------------------------------

std::shared_ptr<Item> Level::pickItemAt(Point point) const {
    std::shared_ptr<Item> best;
    for (const auto& item : itemsOnLevel()) {
        if (!item->pointInside(point)) continue;
        if (!best || item->getVertexZ() > best->getVertexZ()) best = item;
    }
    return best;
}

std::shared_ptr<Container> Level::pickContainerForMerchAtPoint(const Merchandise& batch,
                                                               Point point) const {
    std::shared_ptr<Container> best;
    for (const auto& child : getChildren()) {
        auto container = std::dynamic_pointer_cast<Container>(child);
        if (!container || !container->takes(batch) || !container->pointInside(point)) continue;
        if (!best || container->getVertexZ() > best->getVertexZ()) best = container;
    }
    return best;
}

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
    for (const auto& item : itemsOnLevel()) {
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
