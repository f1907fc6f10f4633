// Each object's kind picks its map and its footprint is read off it.

#include "game/store/FloorPlacement.h"

#include <algorithm>
#include <memory>

#include "game/store/Item.h"
#include "game/store/LevelObject.h"

namespace boutique {

// Characters go on the character map at their tile position. Any other object must be an Item; the
// WallItem kind sends it to the wall map, anything else to the item map. False only for null or
// for a non-character that is not an Item. True does not mean it was laid anywhere, since the map
// drops a footprint that does not fit.
bool FloorPlacement::addLevelObjectToMapMatrix(const std::shared_ptr<LevelObject>& object) {
    if (!object) return false;
    if (object->isKindOf(ObjectKind::Character)) {
        addCharacterToMapMatrixToPoint(object, object->tilePosition());
        return true;
    }
    auto item = std::dynamic_pointer_cast<Item>(object);
    if (!item) return false;
    if (item->isKindOf(ObjectKind::WallItem)) {
        addWallItemToMapMatrixToPoint(item, item->tilePosition());
    } else {
        addItemToMapMatrixToPoint(item, item->tilePosition());
    }
    return true;
}

void FloorPlacement::addCharacterToMapMatrixToPoint(const std::shared_ptr<LevelObject>& character,
                                                    Point tile) {
    map_.addCharacter(character, tile);
}

void FloorPlacement::addItemToMapMatrixToPoint(const std::shared_ptr<Item>& item, Point tile) {
    if (!item) return;
    map_.addItem(item, tile, item->tile_width_X(), item->tile_height_Y());
}

void FloorPlacement::addWallItemToMapMatrixToPoint(const std::shared_ptr<Item>& wallItem,
                                                   Point tile) {
    if (!wallItem) return;
    // The item's current direction picks the wall: 1 is the left wall and 0 the right wall, as
    // FloorMap reads it.
    map_.addWallItem(wallItem, tile, wallItem->tile_width_X(), wallItem->tile_height_Y(),
                     wallItem->currentDir());
}

// Each removal reads the object's current position and footprint, so it must run before these
// change. Otherwise the cells it clears are not the ones the object was laid on.
void FloorPlacement::removeLevelObjectOnMapMatrix(const LevelObject& object) {
    if (object.isKindOf(ObjectKind::Character)) {
        removeCharacterOnMapMatrix(object);
    } else if (object.isKindOf(ObjectKind::WallItem)) {
        if (auto item = dynamic_cast<const Item*>(&object)) removeWallItemOnMapMatrix(*item);
    } else if (auto item = dynamic_cast<const Item*>(&object)) {
        removeItemOnMapMatrix(*item);
    }
}

void FloorPlacement::removeCharacterOnMapMatrix(const LevelObject& character) {
    map_.removeCharacter(&character, character.tilePosition());
}

void FloorPlacement::removeItemOnMapMatrix(const Item& item) {
    map_.removeItem(&item, item.tile_position_X(), item.tile_position_Y(), item.tile_width_X(),
                    item.tile_height_Y());
}

void FloorPlacement::removeWallItemOnMapMatrix(const Item& wallItem) {
    map_.removeWallItem(&wallItem, wallItem.tile_position_X(), wallItem.tile_position_Y(),
                        wallItem.tile_width_X(), wallItem.tile_height_Y(), wallItem.currentDir());
}

// The target is checked first, so a refused move leaves the maps untouched. For items, the old
// listing is taken off only when the current position fits the map, since that is the only case in
// which addItem could have laid it. The object's own position is not changed here, and later
// removals read that position.
bool FloorPlacement::updateLevelObjectOnMapMatrixToPoint(const std::shared_ptr<LevelObject>& object,
                                                         Point tile) {
    if (!object || !canPositionLevelObjectToPoint(*object, tile)) return false;
    if (object->isKindOf(ObjectKind::Character)) {
        removeCharacterOnMapMatrix(*object);
        addCharacterToMapMatrixToPoint(object, tile);
        return true;
    }
    auto item = std::dynamic_pointer_cast<Item>(object);
    if (!item) return false;
    bool placed = canPositionLevelObjectToPoint(*item, item->tilePosition());
    if (item->isKindOf(ObjectKind::WallItem)) {
        if (placed) removeWallItemOnMapMatrix(*item);
        addWallItemToMapMatrixToPoint(item, tile);
    } else {
        if (placed) removeItemOnMapMatrix(*item);
        addItemToMapMatrixToPoint(item, tile);
    }
    return true;
}

bool FloorPlacement::tryMoveItemOnMapMatrixToPoint(const std::shared_ptr<Item>& item, Point tile) {
    if (!item) return false;
    // Wall items must find every segment at the new tile empty or holding only themselves.
    if (item->isKindOf(ObjectKind::WallItem)) {
        Size size{float(item->tile_width_X()), float(item->tile_height_Y())};
        if (!canPositionWallItemToPointWithSizeAndDirection(*item, tile, size,
                                                            item->currentDir())) {
            return false;
        }
        removeWallItemOnMapMatrix(*item);
        addWallItemToMapMatrixToPoint(item, tile);
        return true;
    }
    // Floor items are tested only on their anchor tile.
    if (!isInMap(tile)) return false;
    removeItemOnMapMatrix(*item);
    addItemToMapMatrixToPoint(item, tile);
    return true;
}

// Only bounds are tested here, not whether cells are already taken. For example, a 2 x 1 item at
// (9, 0) on a 10-wide map fails because 9 + 2 > 10. Objects that are neither characters nor Items
// always pass.
bool FloorPlacement::canPositionLevelObjectToPoint(const LevelObject& object, Point tile) const {
    if (object.isKindOf(ObjectKind::Character)) return isInMap(tile);
    if (auto item = dynamic_cast<const Item*>(&object)) {
        return map_.fits(tile, item->tile_width_X(), item->tile_height_Y());
    }
    return true;
}

bool FloorPlacement::canPositionItemToPointWithSize(const Item& item, Point tile, Size size) const {
    return map_.canPlaceItem(&item, tile, size);
}

bool FloorPlacement::canPositionWallItemToPointWithSizeAndDirection(const Item& wallItem,
                                                                    Point tile, Size size,
                                                                    int direction) const {
    return map_.canHangWallItem(&wallItem, tile, size, direction);
}

namespace {

// Shop assistants stand among the items but let figures through.
bool blocksFigures(const LevelObject& item) {
    return !item.isKindOf(ObjectKind::Seller);
}

}  // namespace

// A map that was never reset has no cells, and every tile then counts as blocked. Example on a
// 10-wide map: tile (3, 2) reads cell 3 + 10 * 2 = 23.
std::int32_t FloorPlacement::getObstacleTileAt(Point tile) const {
    if (!map_.isInMap(tile)) return 1;
    const auto& cells = obstacleCells();
    if (cells.empty()) return 1;
    return cells[static_cast<std::size_t>(static_cast<int>(tile.x) +
                                          map_.width() * static_cast<int>(tile.y))];
}

const std::vector<std::uint8_t>& FloorPlacement::obstacleCells() const {
    // The cache starts at the all-ones version, which no map version reaches in practice, so the
    // first call always builds it. After that it is rebuilt only when FloorMap's item version has
    // moved.
    if (obstacleCellsVersion_ != map_.itemsVersion()) {
        const auto& items = map_.items();
        obstacleCells_.resize(items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            // A cell is 1 if any item listed there blocks figures; an item listed twice counts
            // once.
            obstacleCells_[i] = std::any_of(items[i].begin(), items[i].end(),
                                            [](const auto& item) { return blocksFigures(*item); });
        }
        obstacleCellsVersion_ = map_.itemsVersion();
    }
    return obstacleCells_;
}

}  // namespace boutique
