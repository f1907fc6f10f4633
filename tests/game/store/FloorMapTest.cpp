// The floor map on its own, with plain pieces for objects: bounds, footprints, walls, the
// walkers' obstacles and growing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/store/FloorMap.h"

namespace boutique {
namespace {

struct Piece {
    bool blocks = true;
};

using Map = FloorMap<Piece>;

// A 7 x 9 map (the size of a new floor) whose tile ids are 100 + cell and wall ids 500 + id.
Map newMap(int w = 7, int h = 9) {
    std::vector<std::int32_t> tiles(std::size_t(w) * h), walls(std::size_t(w + h));
    for (std::size_t i = 0; i < tiles.size(); ++i) tiles[i] = 100 + std::int32_t(i);
    for (std::size_t i = 0; i < walls.size(); ++i) walls[i] = 500 + std::int32_t(i);
    Map map;
    map.reset(Size(float(w), float(h)), tiles, walls);
    return map;
}

std::shared_ptr<Piece> piece(bool blocks = true) {
    return std::make_shared<Piece>(Piece{blocks});
}

// The cells that list the piece, once each.
std::vector<int> cellsOf(const std::vector<Map::Cell>& cells, const Piece* p) {
    std::vector<int> found;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        for (const auto& entry : cells[i]) {
            if (entry.get() == p) {
                found.push_back(int(i));
                break;
            }
        }
    }
    return found;
}

TEST(FloorMapTest, BoundsAndWhatFitsAtTheEdges) {
    Map map = newMap();
    struct Case {
        Point tile;
        bool inMap, pathBounds;
    } cases[] = {{Point(0, 0), true, true},      {Point(6, 8), true, true},
                 {Point(7, 0), false, false},    {Point(0, 9), false, false},
                 {Point(-1, 0), false, false},   {Point(0, -1), false, false},
                 {Point(0, -0.5f), false, true}, {Point(0, 8.5f), true, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(map.isInMap(c.tile), c.inMap) << c.tile.x << "," << c.tile.y;
        EXPECT_EQ(map.checkBounds(c.tile), c.pathBounds) << c.tile.x << "," << c.tile.y;
    }
    struct Fit {
        Point tile;
        int w, h;
        bool fits;
    } fits[] = {{Point(5, 8), 2, 1, true}, {Point(6, 8), 2, 1, false},  {Point(0, 8), 1, 2, false},
                {Point(0, 7), 1, 2, true}, {Point(-1, 0), 1, 1, false}, {Point(0, 0), 7, 9, true}};
    for (const Fit& f : fits) {
        EXPECT_EQ(map.fits(f.tile, f.w, f.h), f.fits) << f.tile.x << "," << f.tile.y;
    }
}

TEST(FloorMapTest, AnItemCoversItsFootprintOrNothing) {
    Map map = newMap();
    auto rack = piece(), wide = piece(), flat = piece();
    map.addItem(rack, Point(5, 8), 2, 1);
    map.addItem(wide, Point(6, 0), 2, 1);  // one column over the edge
    map.addItem(flat, Point(2, 2), 0, 1);  // no width
    map.addItem(piece(), Point(-1, 3), 1, 1);
    EXPECT_EQ(cellsOf(map.items(), rack.get()), (std::vector<int>{61, 62}));
    EXPECT_TRUE(cellsOf(map.items(), wide.get()).empty());
    EXPECT_TRUE(cellsOf(map.items(), flat.get()).empty());
    EXPECT_EQ(map.freeTileCount(), 63 - 2);
    // Taking it off clears only the footprint given, and only the cells on the map.
    map.addItem(wide, Point(4, 8), 1, 1);
    map.removeItem(rack.get(), 5, 8, 3, 2);
    EXPECT_TRUE(cellsOf(map.items(), rack.get()).empty());
    EXPECT_EQ(cellsOf(map.items(), wide.get()), (std::vector<int>{60}));
    EXPECT_EQ(map.itemsAt(Point(7, 8)), nullptr);
}

TEST(FloorMapTest, FootprintsMayOverlapOnlyTheirOwnItem) {
    Map map = newMap();
    auto rack = piece(), table = piece();
    map.addItem(rack, Point(2, 2), 2, 1);  // (2, 2) and (3, 2)
    map.addItem(table, Point(4, 2), 1, 1);
    struct Case {
        const Piece* item;
        Point tile;
        Size size;
        bool fits;
    } cases[] = {
        {rack.get(), Point(2, 2), Size(2, 1), true},    // where it stands
        {rack.get(), Point(2, 2), Size(1, 2), true},    // turned onto (2, 3)
        {rack.get(), Point(1, 2), Size(2, 1), true},    // sliding over itself
        {rack.get(), Point(3, 2), Size(2, 1), false},   // onto the table
        {table.get(), Point(3, 2), Size(1, 1), false},  // onto the rack
        {rack.get(), Point(6, 2), Size(2, 1), false},   // off the edge
        {rack.get(), Point(2, -1), Size(1, 2), false},
        {table.get(), Point(2, 2), Size(0, 0), true},  // no footprint at all
    };
    for (const Case& c : cases) {
        EXPECT_EQ(map.canPlaceItem(c.item, c.tile, c.size), c.fits)
            << c.tile.x << "," << c.tile.y << " " << c.size.width << "x" << c.size.height;
    }
    // A cell that lists the item beside another blocks it too.
    map.addItem(rack, Point(3, 2), 2, 1);
    EXPECT_FALSE(map.canPlaceItem(rack.get(), Point(4, 2), Size(1, 1)));
    EXPECT_TRUE(map.canPlaceItem(rack.get(), Point(3, 2), Size(1, 1)));  // listed twice, alone
    map.removeItem(rack.get(), 3, 2, 1, 1);
    EXPECT_TRUE(map.itemsAt(Point(3, 2))->empty());  // every listing goes
}

TEST(FloorMapTest, WallItemsHangOnlyOnTheWallTheirDirectionNames) {
    Map map = newMap();
    const int H = 9;
    auto left = piece(), right = piece(), corner = piece(), astray = piece();
    map.addWallItem(left, Point(0, 4), 1, 2, 1);
    map.addWallItem(right, Point(3, 0), 2, 1, 0);
    map.addWallItem(corner, Point(0, 0), 1, 1, 0);
    map.addWallItem(astray, Point(3, 0), 1, 1, 1);  // direction 1 names the left wall
    map.addWallItem(astray, Point(0, 2), 1, 1, 0);  // direction 0 names the right wall
    map.addWallItem(astray, Point(0, 8), 1, 2, 1);  // past the end of the wall
    EXPECT_EQ(cellsOf(map.walls(), left.get()), (std::vector<int>{4, 5}));
    EXPECT_EQ(cellsOf(map.walls(), right.get()), (std::vector<int>{H + 3, H + 4}));
    EXPECT_EQ(cellsOf(map.walls(), corner.get()), (std::vector<int>{H}));
    EXPECT_TRUE(cellsOf(map.walls(), astray.get()).empty());
    EXPECT_TRUE(map.items()[4 * 7].empty());  // walls leave the floor free

    struct Case {
        const Piece* item;
        Point tile;
        Size size;
        int direction;
        bool hangs;
    } cases[] = {
        {left.get(), Point(0, 5), Size(1, 2), 1, true},     // along its own segments
        {astray.get(), Point(0, 5), Size(1, 1), 1, false},  // onto the left one
        {astray.get(), Point(4, 0), Size(1, 1), 0, false},  // onto the right one
        {right.get(), Point(0, 0), Size(2, 1), 0, false},   // onto the corner one
        {astray.get(), Point(0, 6), Size(1, 1), 1, true},
        {astray.get(), Point(0, 6), Size(1, 1), 0, false},  // wrong wall for the tile
        {astray.get(), Point(2, 1), Size(1, 1), 0, false},  // no wall there
        {astray.get(), Point(5, 0), Size(3, 1), 0, false},  // past the corner
        {astray.get(), Point(0, 8), Size(1, 2), 1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(map.canHangWallItem(c.item, c.tile, c.size, c.direction), c.hangs)
            << c.tile.x << "," << c.tile.y << " direction " << c.direction;
    }
    // Taken off the wall its direction names: on the other wall it was never hung.
    map.removeWallItem(left.get(), 0, 4, 1, 2, 0);
    EXPECT_EQ(cellsOf(map.walls(), left.get()).size(), 2u);
    map.removeWallItem(left.get(), 0, 4, 1, 2, 1);
    map.removeWallItem(right.get(), 3, 0, 2, 1, 0);
    EXPECT_TRUE(cellsOf(map.walls(), left.get()).empty());
    EXPECT_TRUE(cellsOf(map.walls(), right.get()).empty());
    EXPECT_EQ(cellsOf(map.walls(), corner.get()), (std::vector<int>{H}));
}

TEST(FloorMapTest, WalkersAreStoppedByItemsThatBlockAndByTheEdge) {
    Map map = newMap();
    auto blocks = [](const Piece& p) { return p.blocks; };
    auto assistant = piece(false), table = piece(true), customer = piece();
    map.addItem(assistant, Point(2, 2), 1, 1);
    map.addItem(table, Point(3, 3), 1, 1);
    map.addItem(assistant, Point(3, 3), 1, 1);
    map.addCharacter(customer, Point(4, 4));
    map.addCharacter(customer, Point(9, 9));  // off the map: nowhere
    struct Case {
        Point tile;
        bool blocked, taken, empty;
    } cases[] = {{Point(2, 2), false, true, false}, {Point(3, 3), true, true, false},
                 {Point(4, 4), false, true, true},  {Point(5, 5), false, false, true},
                 {Point(-1, 0), true, true, false}, {Point(7, 0), true, true, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(map.blocksWalkers(c.tile, blocks), c.blocked) << c.tile.x << "," << c.tile.y;
        EXPECT_EQ(map.isTaken(c.tile), c.taken) << c.tile.x << "," << c.tile.y;
        EXPECT_EQ(map.isTileEmpty(c.tile), c.empty) << c.tile.x << "," << c.tile.y;
    }
    EXPECT_EQ(cellsOf(map.characters(), customer.get()), (std::vector<int>{4 + 7 * 4}));
    EXPECT_TRUE(Map().blocksWalkers(Point(0, 0), blocks));  // a map not yet laid out
    map.removeCharacter(customer.get(), Point(4, 5));       // not where it stands
    EXPECT_FALSE(map.charactersAt(Point(4, 4))->empty());
    map.addCharacter(customer, Point(1, 1));
    map.clearCharacters();
    EXPECT_TRUE(cellsOf(map.characters(), customer.get()).empty());
    EXPECT_EQ(map.itemsAt(Point(2, 2))->size(), 1u);  // items stay
}

TEST(FloorMapTest, TheEmptyTileNearestTriesTheNeighboursInOrder) {
    Map map = newMap();
    EXPECT_EQ(map.emptyTileNear(Point(0, 0)), Point(1, 1));
    for (Point taken : {Point(4, 4), Point(4, 3), Point(4, 2), Point(3, 4)}) {
        map.addItem(piece(), taken, 1, 1);
    }
    EXPECT_EQ(map.emptyTileNear(Point(3, 3)), Point(3, 3));
    map.addItem(piece(), Point(3, 3), 1, 1);
    EXPECT_EQ(map.emptyTileNear(Point(3, 3)), Point(3, 2));
    EXPECT_EQ(map.emptyTileNear(Point(-5, -5)), Point(-1, -1));
}

TEST(FloorMapTest, TileAndWallIdsAreReadAndWrittenOnTheMapOnly) {
    Map map = newMap();
    EXPECT_EQ(map.tileId(Point(2, 3)), 100 + 2 + 7 * 3);
    map.setTileId(Point(2, 3), 7);
    map.setTileId(Point(7, 0), 8);  // off the map: nothing
    EXPECT_EQ(map.tileId(Point(2, 3)), 7);
    EXPECT_EQ(map.tileId(Point(7, 0)), 0);
    EXPECT_EQ(std::count(map.tileIds().begin(), map.tileIds().end(), 8), 0);
    map.setWallId(15, 9);
    map.setWallId(16, 9);
    map.setWallId(-1, 9);
    EXPECT_EQ(map.wallId(15), 9);
    EXPECT_EQ(map.wallId(16), 0);
    EXPECT_EQ(std::count(map.wallIds().begin(), map.wallIds().end(), 9), 1);
    EXPECT_EQ(map.wallTile(0), Point(0, 8));
    EXPECT_EQ(map.wallTile(8), Point(0, 0));
    EXPECT_EQ(map.wallTile(9), Point(0, 0));
    EXPECT_EQ(map.wallTile(15), Point(6, 0));
    EXPECT_EQ(Map().tileId(Point(0, 0)), 0);
}

TEST(FloorMapTest, GrowingKeepsWhatStandsWhereItStands) {
    Map map = newMap();
    auto table = piece(), rack = piece(), left = piece(), right = piece(), customer = piece();
    map.addItem(table, Point(6, 8), 1, 1);
    map.addItem(rack, Point(0, 0), 2, 1);
    map.addWallItem(left, Point(0, 2), 1, 1, 1);
    map.addWallItem(right, Point(3, 0), 1, 1, 0);
    map.addCharacter(customer, Point(1, 1));

    auto kept = map.growTo(Size(8, 10), 40001, 45060);

    EXPECT_EQ(map.size(), Size(8, 10));
    EXPECT_EQ(cellsOf(map.items(), table.get()), (std::vector<int>{6 + 8 * 8}));
    EXPECT_EQ(cellsOf(map.items(), rack.get()), (std::vector<int>{0, 1}));
    EXPECT_EQ(cellsOf(map.walls(), left.get()), (std::vector<int>{2}));
    EXPECT_EQ(cellsOf(map.walls(), right.get()), (std::vector<int>{10 + 3}));
    EXPECT_TRUE(cellsOf(map.characters(), customer.get()).empty());
    EXPECT_EQ(map.freeTileCount(), 80 - 3);
    // The kept objects, once per cell that lists them, items column by column, then walls.
    std::vector<const Piece*> order;
    for (const auto& object : kept) order.push_back(object.get());
    EXPECT_EQ(order, (std::vector<const Piece*>{rack.get(), rack.get(), table.get(), left.get(),
                                                right.get()}));
    // Tiles keep their ids; the new ones take the default.
    EXPECT_EQ(map.tileId(Point(6, 8)), 100 + 6 + 7 * 8);
    EXPECT_EQ(map.tileId(Point(0, 0)), 100);
    EXPECT_EQ(map.tileId(Point(7, 3)), 40001);
    EXPECT_EQ(map.tileId(Point(2, 9)), 40001);
    // The left wall lengthens at its far end, so its ids move along; the right wall's follow.
    EXPECT_EQ(map.wallId(0), 45060);
    EXPECT_EQ(map.wallId(1), 500);
    EXPECT_EQ(map.wallId(9), 508);
    EXPECT_EQ(map.wallId(10), 509);
    EXPECT_EQ(map.wallId(16), 515);
    EXPECT_EQ(map.wallId(17), 45060);
    EXPECT_EQ(map.wallIds().size(), 18u);
}

TEST(FloorMapTest, AFloorNeverShrinksNorPassesTheLargestSide) {
    Map map = newMap();
    auto table = piece();
    map.addItem(table, Point(6, 8), 1, 1);
    for (Size size : {Size(6, 9), Size(7, 8), Size(257, 9), Size(7, 257)}) {
        EXPECT_FALSE(map.canGrowTo(size)) << size.width << "x" << size.height;
        EXPECT_TRUE(map.growTo(size, 1, 2).empty());
        EXPECT_EQ(map.size(), Size(7, 9));
    }
    EXPECT_EQ(cellsOf(map.items(), table.get()), (std::vector<int>{6 + 7 * 8}));
    EXPECT_TRUE(map.canGrowTo(Size(7, 9)));
    EXPECT_TRUE(map.canGrowTo(Size(256, 256)));
}

}  // namespace
}  // namespace boutique
