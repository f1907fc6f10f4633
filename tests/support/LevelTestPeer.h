/*
 * Gives tests access to a floor's insides through static forwarders. Each one takes a Level, or
 * builds one, and hands back what Level or its contents() and geometry() parts return. The peer
 * keeps no state of its own, and no call depends on another having run first. The maker and the
 * tile, wall and item savers together let a test rebuild a floor from what it saved.
 */
#pragma once
// What tests read of a floor beyond what the game asks of it: its meshes and textures as it
// keeps them, its object maps, its archive data, its walk notes, and the setters and makers
// only a test needs.

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "game/store/Level.h"

namespace boutique {

// Each member is a one-line pass-through, so Level's own preconditions and results hold here
// unchanged.
class LevelTestPeer {
public:
    using ObjectList = Level::ObjectList;
    using ItemList = Level::ItemList;

    // --- Making and archiving ----------------------------------------------------------
    static std::shared_ptr<Level> createWithSizeItemsTilesWallsFloor(Size mapSize,
                                                                     const ItemList& items,
                                                                     const Data& tiles,
                                                                     const Data& walls, int floor) {
        // Builds a new floor with Level's own maker; the init variant below fills a Level the test
        // already holds.
        return Level::createWithSizeItemsTilesWallsFloor(mapSize, items, tiles, walls, floor);
    }
    static bool initWithSizeItemsTilesWallsFloor(Level& level, Size mapSize, const ItemList& items,
                                                 const Data& tiles, const Data& walls, int floor) {
        // Returns Level's own success flag, so a test can assert whether the init took.
        return level.initWithSizeItemsTilesWallsFloor(mapSize, items, tiles, walls, floor);
    }
    // Tile and wall data come back as Data, the same type the maker takes, so a test can feed them
    // back in to rebuild the floor.
    static Data getTileData(const Level& level) { return level.getTileData(); }
    static Data getWallData(const Level& level) { return level.getWallData(); }
    // Items are saved through the level's contents() part, not through Level itself.
    static ItemList saveItemsOnLevel(const Level& level) {
        return level.contents().saveItemsOnLevel();
    }

    // --- Fields --------------------------------------------------------------------------
    static void setFloor(Level& level, int floor) { level.setFloor(floor); }
    // These setters call Level's own, so any rule Level keeps on them still applies.
    static void setIsUnlocked(Level& level, bool unlocked) { level.setIsUnlocked(unlocked); }
    static bool showAddingTile(const Level& level) { return level.showAddingTile(); }
    static bool showAddingWall(const Level& level) { return level.showAddingWall(); }
    // Goes through the level's geometry() part, passing the point on as given.
    static Point transformTileSpaceToTilePoint(const Level& level, Point point) {
        return level.geometry().transformTileSpaceToTilePoint(point);
    }

    // --- Objects -------------------------------------------------------------------------
    static const std::vector<ObjectList>& charactersObjectMap(const Level& level) {
        // The object maps come back as Level's getters give them, one ObjectList per vector entry.
        return level.charactersObjectMap();
    }
    static const std::vector<ObjectList>& itemsObjectMap(const Level& level) {
        return level.itemsObjectMap();
    }
    static const std::vector<ObjectList>& wallObjectMap(const Level& level) {
        return level.wallObjectMap();
    }
    static std::shared_ptr<Item> getChangingRoom(const Level& level) {
        return level.contents().getChangingRoom();
    }
    // Hands on contents()'s optional as it is, so a test sees its empty case directly.
    static std::optional<ObjectList> getChildrenByTag(const Level& level, int tag) {
        return level.contents().getChildrenByTag(tag);
    }
    static bool walkNotesHold(const Level& level) { return level.walkNotesHold(); }

    // --- Meshes and textures -----------------------------------------------------------
    static const std::vector<Point>& mapVertArray(const Level& level) {
        // A test should keep these references no longer than the level they came from.
        return level.mapVertArray();
    }
    static const std::vector<Point>& mapTexCoordArray(const Level& level) {
        return level.mapTexCoordArray();
    }
    static const std::vector<Point>& wallVertArray(const Level& level) {
        return level.wallVertArray();
    }
    static const std::vector<Point>& wallTexCoordArray(const Level& level) {
        return level.wallTexCoordArray();
    }
    // The adding mesh is a fixed array of six points, unlike the vectors of the other meshes.
    static const std::array<Point, 6>& addVertArray(const Level& level) {
        return level.addVertArray();
    }
    static const std::vector<Point>& backVertArray(const Level& level) {
        return level.backVertArray();
    }
    static const std::vector<Point>& backTexCoordArray(const Level& level) {
        return level.backTexCoordArray();
    }
    // Returned by value, each segment a pair of end points.
    static std::vector<std::array<Point, 2>> gridSegments(const Level& level) {
        return level.gridSegments();
    }
    // The background comes back as a single shared Node rather than a list.
    static const std::shared_ptr<Node>& backgroundSprites(const Level& level) {
        return level.backgroundSprites();
    }
    static const std::shared_ptr<Texture>& mapTexture(const Level& level) {
        return level.mapTexture();
    }
    static const std::shared_ptr<Texture>& wallTexture(const Level& level) {
        return level.wallTexture();
    }
    static const std::shared_ptr<Texture>& facadeTexture(const Level& level) {
        return level.facadeTexture();
    }
};

}  // namespace boutique
