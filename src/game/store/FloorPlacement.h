#pragma once
// The floor's maps and what fits where: every object placed on the floor is put on the map
// its kind belongs to (characters on tiles, items covering tiles, wall items on wall
// segments) with the footprint it has now, taken off when it leaves, and moved with it. The
// placement tests and the obstacle questions the figures' paths ask are answered here. The
// maps and their rules are the floor map's (FloorMap); the floor owns one placement and hands
// it out (Level::placement).

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/Geometry.h"
#include "game/store/FloorMap.h"

namespace boutique {

class Item;
class LevelObject;

class FloorPlacement {
public:
    using ObjectList = FloorMap<LevelObject>::Cell;

    FloorPlacement() = default;
    FloorPlacement(const FloorPlacement&) = delete;
    FloorPlacement& operator=(const FloorPlacement&) = delete;

    const FloorMap<LevelObject>& map() const { return map_; }

    bool addLevelObjectToMapMatrix(const std::shared_ptr<LevelObject>& object);
    void addWallItemToMapMatrixToPoint(const std::shared_ptr<Item>& wallItem, Point tile);
    void removeLevelObjectOnMapMatrix(const LevelObject& object);
    void removeWallItemOnMapMatrix(const Item& wallItem);
    bool updateLevelObjectOnMapMatrixToPoint(const std::shared_ptr<LevelObject>& object,
                                             Point tile);
    bool tryMoveItemOnMapMatrixToPoint(const std::shared_ptr<Item>& item, Point tile);

    // Placement tests; they change nothing.
    bool canPositionLevelObjectToPoint(const LevelObject& object, Point tile) const;
    bool canPositionItemToPointWithSize(const Item& item, Point tile, Size size) const;
    bool canPositionWallItemToPointWithSizeAndDirection(const Item& wallItem, Point tile, Size size,
                                                        int direction) const;
    bool isTileEmpty(Point tile) const { return map_.isTileEmpty(tile); }
    Point getEmptyPositionNearTile(Point tile) const { return map_.emptyTileNear(tile); }

    bool isInMap(Point tile) const { return map_.isInMap(tile); }
    bool checkBounds(Point tile) const { return map_.checkBounds(tile); }
    const ObjectList* getItemsAt(Point tile) const { return map_.itemsAt(tile); }
    const ObjectList* getCharactersAt(Point tile) const { return map_.charactersAt(tile); }
    // 1 where a figure cannot step: off the map or under an item other than a shop assistant.
    std::int32_t getObstacleTileAt(Point tile) const;
    bool isWall(Point tile) const { return getObstacleTileAt(tile) != 0; }
    // getObstacleTileAt for every tile of the map, cell x + W * y; built when first asked
    // after the items moved, valid until they move again.
    const std::vector<std::uint8_t>& obstacleCells() const;
    bool isTaken(Point tile) const { return map_.isTaken(tile); }
    int getNumOfFreeTiles() const { return map_.freeTileCount(); }

private:
    // The floor sets the map up, grows it and keeps its tile and wall ids.
    friend class Level;
    void addCharacterToMapMatrixToPoint(const std::shared_ptr<LevelObject>& character, Point tile);
    void addItemToMapMatrixToPoint(const std::shared_ptr<Item>& item, Point tile);
    void removeCharacterOnMapMatrix(const LevelObject& character);
    void removeItemOnMapMatrix(const Item& item);

    FloorMap<LevelObject> map_;  // the tile, wall and object maps and what fits where
    mutable std::vector<std::uint8_t> obstacleCells_;
    mutable std::uint64_t obstacleCellsVersion_ = ~std::uint64_t{0};  // map_'s items, or none
};

}  // namespace boutique
