// Level: the object maps and the placement rules.

#include "game/store/Level.h"

#include <algorithm>

#include "game/store/Item.h"

namespace boutique {

namespace {

// Removes every entry that points at the object, so an object listed twice in one cell is gone
// from it entirely. It compares raw addresses, which lets callers that hold only a const reference
// use it.
template <class T>
void eraseAll(std::vector<std::shared_ptr<T>>& list, const void* object) {
    std::erase_if(list, [object](const auto& entry) { return entry.get() == object; });
}

// Returns true when the cell is empty or holds nothing but this object. An item can then test its
// own footprint without counting itself as an obstacle.
bool listsOnly(const Level::ObjectList& cell, const void* object) {
    for (const auto& entry : cell) {
        if (entry.get() != object) return false;
    }
    return true;
}

bool lists(const Level::ObjectList& cell, const void* object) {
    return std::any_of(cell.begin(), cell.end(),
                       [object](const auto& entry) { return entry.get() == object; });
}

}  // namespace

// --- Object maps -------------------------------------------------------------------------

int Level::mapIndex(Point tile) const {
    // Cells are stored row by row. On a 7-wide floor, tile (3, 2) is 3 + 7 * 2 = 17. Fractions are
    // truncated and nothing is bounds-checked, so callers test isInMap first.
    return static_cast<int>(tile.x) + mapWidth() * static_cast<int>(tile.y);
}

// The test is against mapSize_ itself. On a 7-wide floor, x = 6.5 counts as inside and truncates
// to column 6.
bool Level::isInMap(Point tile) const {
    return tile.x >= 0 && tile.x < mapSize_.width && tile.y >= 0 && tile.y < mapSize_.height;
}

// y is flipped before the test. With a height of 9, y = 0 becomes 8, and y = 9 becomes -1, which
// fails.
bool Level::checkBounds(Point tile) const {
    float flipped = mapSize_.height - 1 - tile.y;
    return tile.x >= 0 && tile.x < mapSize_.width && flipped >= 0 && flipped < mapSize_.height;
}

// Characters are filed by tile with no further type check, and other objects must be Items. The
// result is true even when the add below drops a footprint that runs off the map.
bool Level::addLevelObjectToMapMatrix(const std::shared_ptr<LevelObject>& object) {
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

void Level::addCharacterToMapMatrixToPoint(const std::shared_ptr<LevelObject>& character,
                                           Point tile) {
    // A figure off the map has no cell to stand in.
    if (!character || !isInMap(tile)) return;
    // Cells can hold several characters. Each call appends, so adding the same figure twice lists
    // it twice.
    charactersObjectMap_[mapIndex(tile)].push_back(character);
}

void Level::addItemToMapMatrixToPoint(const std::shared_ptr<Item>& item, Point tile) {
    if (!item) return;
    int x = static_cast<int>(tile.x), y = static_cast<int>(tile.y);
    int w = item->tile_width_X(), h = item->tile_height_Y();
    // The whole footprint must lie inside the map. A width below 1 adds nothing.
    if (tile.x < 0 || tile.y < 0 || x + w > mapWidth() || y + h > mapHeight() || w < 1) return;
    for (int i = 0; i < w; ++i) {
        for (int j = 0; j < h; ++j) {
            // A 2 x 3 item is listed in six cells. Other items in those cells are not checked
            // here; canPositionItemToPointWithSize does that.
            itemsObjectMap_[(x + i) + mapWidth() * (y + j)].push_back(item);
        }
    }
}

void Level::addWallItemToMapMatrixToPoint(const std::shared_ptr<Item>& wallItem, Point tile) {
    if (!wallItem) return;
    int x = static_cast<int>(tile.x), y = static_cast<int>(tile.y);
    int w = wallItem->tile_width_X(), h = wallItem->tile_height_Y();
    if (tile.x < 0 || tile.y < 0 || x + w > mapWidth() || y + h > mapHeight()) return;
    // The first mapHeight() entries of wallObjectMap_ are the x == 0 wall, one per y. The next
    // entries are the y == 0 wall, one per x. On a height-9 floor, a direction-0 item at x = 2
    // with width 2 fills entries 11 and 12. Any other direction or position files nothing.
    int direction = wallItem->currentDir();
    if (direction == 1 && x == 0) {
        for (int i = 0; i < h; ++i) wallObjectMap_[y + i].push_back(wallItem);
    } else if (direction == 0 && y == 0) {
        for (int i = 0; i < w; ++i) wallObjectMap_[mapHeight() + x + i].push_back(wallItem);
    }
}

void Level::removeLevelObjectOnMapMatrix(const LevelObject& object) {
    if (object.isKindOf(ObjectKind::Character)) {
        removeCharacterOnMapMatrix(object);
    } else if (object.isKindOf(ObjectKind::WallItem)) {
        if (auto item = dynamic_cast<const Item*>(&object)) removeWallItemOnMapMatrix(*item);
    } else if (auto item = dynamic_cast<const Item*>(&object)) {
        removeItemOnMapMatrix(*item);
    }
}

void Level::removeCharacterOnMapMatrix(const LevelObject& character) {
    // The cell is found from the character's current tilePosition. This must therefore run before
    // the position changes, or the old cell keeps the entry.
    Point tile = character.tilePosition();
    if (!isInMap(tile)) return;
    eraseAll(charactersObjectMap_[mapIndex(tile)], &character);
}

void Level::removeItemOnMapMatrix(const Item& item) {
    int x = item.tile_position_X(), y = item.tile_position_Y();
    for (int i = 0; i < item.tile_width_X(); ++i) {
        for (int j = 0; j < item.tile_height_Y(); ++j) {
            Point cell(float(x + i), float(y + j));
            // Cells off the map are skipped, so removing never indexes outside the array.
            if (isInMap(cell)) eraseAll(itemsObjectMap_[mapIndex(cell)], &item);
        }
    }
}

void Level::removeWallItemOnMapMatrix(const Item& wallItem) {
    int x = wallItem.tile_position_X(), y = wallItem.tile_position_Y();
    int w = wallItem.tile_width_X(), h = wallItem.tile_height_Y();
    int direction = wallItem.currentDir();
    int H = mapHeight();
    // This mirrors addWallItemToMapMatrixToPoint. Only an item on x == 0 facing 1, or on y == 0
    // facing 0, was ever filed.
    if (x == 0 && direction == 1 && h >= 1) {
        for (int i = 0; i < h; ++i) {
            int cell = y + i;
            if (cell >= 0 && cell < H) eraseAll(wallObjectMap_[cell], &wallItem);
        }
    } else if (y == 0 && direction == 0 && w >= 1) {
        for (int i = 0; i < w; ++i) {
            int cell = H + x + i;
            if (x + i >= 0 && x + i < mapWidth()) eraseAll(wallObjectMap_[cell], &wallItem);
        }
    }
}

bool Level::updateLevelObjectOnMapMatrixToPoint(const std::shared_ptr<LevelObject>& object,
                                                Point tile) {
    // The target is checked only for bounds, not occupancy, so moved items can end up sharing
    // cells.
    if (!object || !canPositionLevelObjectToPoint(*object, tile)) return false;
    if (object->isKindOf(ObjectKind::Character)) {
        removeCharacterOnMapMatrix(*object);
        addCharacterToMapMatrixToPoint(object, tile);
        return true;
    }
    auto item = std::dynamic_pointer_cast<Item>(object);
    if (!item) return false;
    // The old cells are cleared only when the current position fits the map, since an off-map item
    // was never filed.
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

bool Level::tryMoveItemOnMapMatrixToPoint(const std::shared_ptr<Item>& item, Point tile) {
    if (!item) return false;
    if (item->isKindOf(ObjectKind::WallItem)) {
        Size size{float(item->tile_width_X()), float(item->tile_height_Y())};
        // Wall items need a free run of wall at the target. Floor items below only need the target
        // tile itself inside the map.
        if (!canPositionWallItemToPointWithSizeAndDirection(*item, tile, size,
                                                            item->currentDir())) {
            return false;
        }
        removeWallItemOnMapMatrix(*item);
        addWallItemToMapMatrixToPoint(item, tile);
        return true;
    }
    if (!isInMap(tile)) return false;
    removeItemOnMapMatrix(*item);
    addItemToMapMatrixToPoint(item, tile);
    return true;
}

// Characters need their tile in the map, and items need their whole footprint inside it. Any other
// object passes. Occupancy is not checked.
bool Level::canPositionLevelObjectToPoint(const LevelObject& object, Point tile) const {
    if (object.isKindOf(ObjectKind::Character)) return isInMap(tile);
    if (auto item = dynamic_cast<const Item*>(&object)) {
        return tile.x >= 0 && tile.y >= 0 && tile.x + item->tile_width_X() <= mapSize_.width &&
               tile.y + item->tile_height_Y() <= mapSize_.height;
    }
    return true;
}

bool Level::canPositionItemToPointWithSize(const Item& item, Point tile, Size size) const {
    if (tile.x < 0 || tile.y < 0 || tile.x + size.width > mapSize_.width ||
        tile.y + size.height > mapSize_.height) {
        return false;
    }
    // Once bounds pass, a zero width has no cells to check. For example, a 2 x 2 item at (5, 7) on
    // a 7 x 9 floor passes bounds, since 7 <= 7 and 9 <= 9.
    if (size.width <= 0) return true;
    int x = static_cast<int>(tile.x), y = static_cast<int>(tile.y);
    for (int i = 0; i < size.width; ++i) {
        for (int j = 0; j < size.height; ++j) {
            if (!listsOnly(itemsObjectMap_[(x + i) + mapWidth() * (y + j)], &item)) return false;
        }
    }
    return true;
}

bool Level::canPositionWallItemToPointWithSizeAndDirection(const Item& wallItem, Point tile,
                                                           Size size, int direction) const {
    if (tile.x < 0 || tile.y < 0 || tile.x + size.width > mapSize_.width ||
        tile.y + size.height > mapSize_.height) {
        return false;
    }
    // A wall entry is free when it is empty or already lists this wall item, so an item may be
    // re-placed over its own span.
    auto free = [&](int cell) {
        const ObjectList& list = wallObjectMap_[cell];
        return list.empty() || lists(list, &wallItem);
    };
    if (tile.x == 0 && direction == 1) {
        if (size.height <= 0) return true;
        for (int i = 0; i < size.height; ++i) {
            if (!free(static_cast<int>(tile.y) + i)) return false;
        }
        return true;
    }
    if (tile.y == 0 && direction == 0) {
        if (size.width <= 0) return true;
        for (int i = 0; i < size.width; ++i) {
            // On a 7 x 9 floor, a width-2 item at x = 3 checks entries 12 and 13.
            if (!free(static_cast<int>(tile.x + mapSize_.height) + i)) return false;
        }
        return true;
    }
    // Any other position or direction lies on neither wall that the map keeps.
    return false;
}

bool Level::isTileEmpty(Point tile) const {
    // Only items count here. Characters make a tile taken (isTaken) but not non-empty.
    return isInMap(tile) && itemsObjectMap_[mapIndex(tile)].empty();
}

Point Level::getEmptyPositionNearTile(Point tile) const {
    // Neighbours are tried in this order: (x+1, y+1), (x+1, y), (x+1, y-1), then (x, y+1) and the
    // tile itself. (-1, -1) means none is free, and it fails isInMap.
    for (int dx : {1, 0, -1}) {
        for (int dy : {1, 0, -1}) {
            Point candidate(tile.x + float(dx), tile.y + float(dy));
            if (isTileEmpty(candidate)) return candidate;
        }
    }
    return Point(-1, -1);
}

const Level::ObjectList* Level::getItemsAt(Point tile) const {
    // The result is null off the map or before the maps are built. Otherwise it points into the
    // map's own storage.
    if (!isInMap(tile) || itemsObjectMap_.empty()) return nullptr;
    return &itemsObjectMap_[mapIndex(tile)];
}

const Level::ObjectList* Level::getCharactersAt(Point tile) const {
    if (!isInMap(tile) || charactersObjectMap_.empty()) return nullptr;
    return &charactersObjectMap_[mapIndex(tile)];
}

std::int32_t Level::getObstacleTileAt(Point tile) const {
    // 1 means blocked: off the map, maps not built, or any item other than a Seller on the tile.
    // An empty cell or one holding only Sellers gives 0.
    if (itemsObjectMap_.empty() || !isInMap(tile)) return 1;
    for (const auto& item : itemsObjectMap_[mapIndex(tile)]) {
        if (!item->isKindOf(ObjectKind::Seller)) return 1;
    }
    return 0;
}

bool Level::isTaken(Point tile) const {
    // Off-map tiles count as taken.
    if (!isInMap(tile)) return true;
    int index = mapIndex(tile);
    return !charactersObjectMap_[index].empty() || !itemsObjectMap_[index].empty();
}

int Level::getNumOfFreeTiles() const {
    // Counts cells with no items. Characters do not lower the count.
    return static_cast<int>(std::count_if(itemsObjectMap_.begin(), itemsObjectMap_.end(),
                                          [](const ObjectList& cell) { return cell.empty(); }));
}

}  // namespace boutique
