// The object maps and placement rules: footprints, walls, obstacles, edit mode and picking.

#include "game/store/AStar.h"
#include "game/store/Cashier.h"
#include "game/store/Doors.h"
#include "game/store/TileWalk.h"
#include "game/store/WallItem.h"
#include "support/FloorFixture.h"
#include "support/LevelTestPeer.h"

namespace boutique::test {
namespace {

class LevelMapsTest : public FloorFixture {};

TEST_F(LevelMapsTest, FiguresNeverBlockButShopAssistantsTakeTheirTile) {
    auto level = newFloor(1);
    int free = level->placement().getNumOfFreeTiles();
    EXPECT_EQ(free, 63);
    auto seller = placeProbe(*level, ObjectKind::Seller, kTable, Point(2, 2));
    walkOn(*level, Point(4, 4));
    struct Case {
        Point tile;
        bool wall, taken, empty;
    } cases[] = {{Point(2, 2), false, true, false},  // shop assistant
                 {Point(4, 4), false, true, true},   // customer
                 {Point(5, 5), false, false, true},  // nothing
                 {Point(-1, 0), true, true, false},  // off the map
                 {Point(7, 0), true, true, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(level->placement().isWall(c.tile), c.wall) << c.tile.x << "," << c.tile.y;
        EXPECT_EQ(level->placement().isTaken(c.tile), c.taken) << c.tile.x << "," << c.tile.y;
        EXPECT_EQ(level->placement().isTileEmpty(c.tile), c.empty) << c.tile.x << "," << c.tile.y;
    }
    EXPECT_EQ(level->placement().getNumOfFreeTiles(), free - 1);
    EXPECT_EQ(level->placement().getItemsAt(Point(9, 9)), nullptr);
    EXPECT_EQ(level->placement().getCharactersAt(Point(0, -1)), nullptr);
    place(*level, kTable, Point(5, 5));
    EXPECT_TRUE(level->placement().isWall(Point(5, 5)));
}

TEST_F(LevelMapsTest, AnItemsOwnCellsNeverBlockIt) {
    auto level = newFloor(1);
    auto rack = place(*level, kRack, Point(2, 2), 0);  // 2 x 1: tiles (2, 2) and (3, 2)
    EXPECT_EQ(rack->tile_width_X(), 2);
    EXPECT_TRUE(rack->canMoveToTileWithDirection(Point(2, 2), 1));  // turning onto (2, 3)
    EXPECT_TRUE(rack->canMoveToTileWithDirection(Point(3, 2), 0));  // sliding over itself
    auto table = place(*level, kTable, Point(4, 2));
    EXPECT_FALSE(rack->canMoveToTileWithDirection(Point(3, 2), 0));
    EXPECT_FALSE(rack->canMoveToTileWithDirection(Point(6, 2), 0));  // off the edge
    // A cell that lists the item and a second one blocks it too.
    rack->moveToTile(Point(3, 2));
    EXPECT_TRUE(cellLists(*level->placement().getItemsAt(Point(4, 2)), rack.get()));
    EXPECT_TRUE(cellLists(*level->placement().getItemsAt(Point(4, 2)), table.get()));
    EXPECT_FALSE(cellLists(*level->placement().getItemsAt(Point(2, 2)), rack.get()));
    EXPECT_FALSE(rack->canMoveToTileWithDirection(Point(3, 2), 0));
    rack->moveToTile(Point(1, 1));
    EXPECT_TRUE(rack->canMoveToTileWithDirection(Point(1, 1), 0));
    // Turning re-lays the footprint.
    rack->setDirection(1);
    EXPECT_TRUE(cellLists(*level->placement().getItemsAt(Point(1, 2)), rack.get()));
    EXPECT_FALSE(cellLists(*level->placement().getItemsAt(Point(2, 1)), rack.get()));
}

TEST_F(LevelMapsTest, PlacingAtTheEdgeLeavesNothingBehind) {
    auto level = newFloor(1);
    // A new divider stands 1 x 2 before it is turned; at the last row only 2 x 1 fits.
    auto divider = place(*level, kDivider, Point(0, 8), 0);
    EXPECT_EQ(divider->tilePosition(), Point(0, 8));
    int covered = 0;
    for (const auto& cell : LevelTestPeer::itemsObjectMap(*level))
        covered += cellLists(cell, divider.get());
    EXPECT_EQ(covered, 2);
    EXPECT_TRUE(level->placement().isTileEmpty(Point(0, 0)));
    EXPECT_TRUE(level->placement().isTileEmpty(Point(0, 1)));
    EXPECT_FALSE(level->placement().isTileEmpty(Point(1, 8)));
}

TEST_F(LevelMapsTest, WallItemsHangOnTheWallTheirDirectionNames) {
    auto level = newFloor(1);
    int H = level->mapHeight();
    auto wide = place<WallItem>(*level, kWideWindow, Point(3, 0), 0);
    EXPECT_EQ(wide->currentDir(), 0);
    EXPECT_TRUE(cellLists(LevelTestPeer::wallObjectMap(*level)[H + 3], wide.get()));
    EXPECT_TRUE(cellLists(LevelTestPeer::wallObjectMap(*level)[H + 4], wide.get()));
    EXPECT_EQ(LevelTestPeer::wallObjectMap(*level)[H + 5].size(), 0u);
    EXPECT_FALSE(level->placement().canPositionWallItemToPointWithSizeAndDirection(
        *wide, Point(3, 0), Size(1, 2), 1));
    EXPECT_FALSE(level->placement().canPositionWallItemToPointWithSizeAndDirection(
        *wide, Point(2, 1), Size(2, 1), 0));
    auto window = place<WallItem>(*level, kWindow, Point(0, 4), 1);
    EXPECT_TRUE(cellLists(LevelTestPeer::wallObjectMap(*level)[4], window.get()));
    // A window cannot hang over part of the wide one.
    EXPECT_FALSE(level->placement().canPositionWallItemToPointWithSizeAndDirection(
        *window, Point(4, 0), Size(1, 1), 0));
    // Dragged where its own wall does not fit, it turns to the other wall.
    window->moveToTile(Point(5, 0));
    EXPECT_EQ(window->currentDir(), 0);
    EXPECT_EQ(window->tilePosition(), Point(5, 0));
    EXPECT_TRUE(cellLists(LevelTestPeer::wallObjectMap(*level)[H + 5], window.get()));
    EXPECT_FALSE(cellLists(LevelTestPeer::wallObjectMap(*level)[4], window.get()));
    // Direction 3 on a wall item is direction 1.
    window->moveToTile(Point(0, 6));
    window->setDirection(3);
    EXPECT_EQ(window->currentDir(), 1);
}

TEST_F(LevelMapsTest, EmptyPositionNearATileTriesTheNeighboursInOrder) {
    auto level = newFloor(1);
    EXPECT_EQ(level->placement().getEmptyPositionNearTile(Point(0, 0)), Point(1, 1));
    for (Point taken : {Point(4, 4), Point(4, 3), Point(4, 2), Point(3, 4)}) {
        place(*level, kTable, taken);
    }
    EXPECT_EQ(level->placement().getEmptyPositionNearTile(Point(3, 3)), Point(3, 3));
    place(*level, kTable, Point(3, 3));
    EXPECT_EQ(level->placement().getEmptyPositionNearTile(Point(3, 3)), Point(3, 2));
    EXPECT_EQ(level->placement().getEmptyPositionNearTile(Point(-5, -5)), Point(-1, -1));
}

TEST_F(LevelMapsTest, DoorsLetCustomersInOnlyThroughAFreeTile) {
    auto upper = newFloor(1);
    EXPECT_FALSE(upper->checkForBlockedDoors());
    auto ground = newFloor(0);
    EXPECT_TRUE(ground->checkForBlockedDoors());
    walkOn(*ground, Point(0, 3));
    placeProbe(*ground, ObjectKind::Seller, kTable, Point(0, 3));
    EXPECT_TRUE(ground->checkForBlockedDoors());
    EXPECT_TRUE(ground->contents().isBlocking(Point(0, 3)));
    auto table = place(*ground, kTable, Point(0, 3));
    EXPECT_FALSE(ground->checkForBlockedDoors());
    auto door = std::dynamic_pointer_cast<Doors>(ground->contents().getDoors()->front());
    EXPECT_FALSE(door->canSpawnCharacter());
    EXPECT_FALSE(door->canExitCharacter());
    EXPECT_FALSE(door->open());
    EXPECT_FALSE(door->isOpen());
}

TEST_F(LevelMapsTest, WallPositionsUnderAPoint) {
    auto level = newFloor(1);
    // Floor 1 stands 230 units up. At x = 128 the left wall (index 2) rises from 224 + 64
    // for 230 units; at x = 768 the right wall (index 12) from 512 - 96.
    float F = level->getFloorOffset();
    struct Case {
        Point point;
        int index;
    } cases[] = {{Point(128, F + 288), 2},  {Point(128, F + 518), 2},
                 {Point(128, F + 287), -1}, {Point(128, F + 519), -1},
                 {Point(768, F + 416), 12}, {Point(768, F + 415), -1},
                 {Point(-10, F + 300), -1}, {Point(64 * 16 + 1, F + 300), -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(level->geometry().getWallIndexAtPoint(c.point), c.index)
            << c.point.x << "," << c.point.y;
    }
    EXPECT_EQ(level->geometry().getPositionOfWall(2), Point(160, 224 + (128 + 230) / 2.0f + F));
    EXPECT_EQ(level->geometry().getPositionOfWall(16), Point());
}

TEST_F(LevelMapsTest, EditModeSendsCustomersAwayAndStopsSpawning) {
    auto level = newFloor(0);
    auto customer = walkOn(*level, Point(3, 3));
    auto assistant = walkOn(*level, Point(4, 4), false);
    auto machine = placeProbe(*level, ObjectKind::Machine, kTable, Point(5, 5));
    auto stairs = placeProbe(*level, ObjectKind::Stairs, kTable, Point(6, 6));
    auto plain = placeProbe(*level, ObjectKind::Item, kTable, Point(2, 6));
    spawnEngine().turnOn();
    spawnEngine().setNumberOfCustomers(3);
    level->setEditing(true);
    EXPECT_TRUE(level->editing());
    EXPECT_EQ(customer->entered, 1);
    EXPECT_EQ(assistant->entered, 0);  // a plain figure is no customer
    EXPECT_EQ(machine->entered, 1);
    EXPECT_EQ(stairs->entered, 1);
    EXPECT_EQ(plain->entered, 0);
    EXPECT_TRUE(level->placement().getCharactersAt(Point(3, 3))->empty());
    EXPECT_TRUE(level->placement().getCharactersAt(Point(4, 4))->empty());
    // Spawning stops and forgets its customers.
    EXPECT_FALSE(spawnEngine().isOn());
    EXPECT_EQ(spawnEngine().numberOfCustomers(), 0);
    EXPECT_FALSE(std::dynamic_pointer_cast<Cashier>(level->contents().getCashier())
                     ->cashLadySprite()
                     ->isVisible());
    level->setEditing(false);
    EXPECT_EQ(machine->exited, 1);
    EXPECT_EQ(stairs->exited, 0);
    EXPECT_TRUE(spawnEngine().isOn());
}

TEST_F(LevelMapsTest, PickingTakesTheFrontmostPictureUnderThePoint) {
    auto level = newFloor(1);
    auto back = place(*level, kDivider, Point(2, 2), 1);
    auto front = place(*level, kDivider, Point(3, 3), 1);
    level->update(0);
    // Dividers answer for their whole rectangle; find a point both pictures cover.
    Point corners[4];
    front->getCornersDest(front->getPosition(), corners);
    Point shared(corners[0].x + 2, corners[2].y - 2);
    ASSERT_TRUE(back->pointInside(shared));
    ASSERT_TRUE(front->pointInside(shared));
    EXPECT_EQ(level->contents().pickItemAt(shared), front);
    EXPECT_EQ(level->contents().pickItemAt(Point(-500, -500)), nullptr);
    // The edge of the rectangle is outside.
    EXPECT_FALSE(front->pointInside(corners[0]));
}

// The floor read straight off its item map, tile by tile, as the path search asked it before
// the floor kept its obstacles.
class ItemMapGrid : public AStarDelegate {
public:
    explicit ItemMapGrid(const Level& level) : level_(level) {}
    bool checkBounds(Point tile) const override { return level_.placement().checkBounds(tile); }
    bool isWall(Point tile) const override {
        const Level::ObjectList* cell = level_.placement().getItemsAt(tile);
        if (!cell) return true;
        return std::any_of(cell->begin(), cell->end(),
                           [](const auto& item) { return !item->isKindOf(ObjectKind::Seller); });
    }

private:
    const Level& level_;
};

// The obstacles the floor keeps follow its items as they are placed, moved, turned, taken
// off and as the floor grows: every tile answers as the item map does, and the walks found
// over the kept obstacles are the ones a search asking the item map tile by tile finds.
TEST_F(LevelMapsTest, KeptObstaclesFollowTheItemsAndTheWalksFollowThem) {
    auto level = newFloor(1);
    auto grid = std::make_shared<ItemMapGrid>(*level);
    auto agree = [&](const std::string& after) {
        int walls = 0;
        for (int y = -1; y <= level->mapHeight(); ++y) {
            for (int x = -1; x <= level->mapWidth(); ++x) {
                Point tile(x, y);
                ASSERT_EQ(level->placement().isWall(tile), grid->isWall(tile))
                    << after << ": " << x << "," << y;
                walls += level->placement().isWall(tile) && level->placement().isInMap(tile);
            }
        }
        const Point corners[] = {{0, 0},
                                 {0, float(level->mapHeight() - 1)},
                                 {float(level->mapWidth() - 1), 0},
                                 {float(level->mapWidth() - 1), float(level->mapHeight() - 1)},
                                 {3, 3},
                                 {2, 1}};
        AStar reference;
        reference.setAllowDiagonals(false);
        reference.setDelegate(grid);
        int walks = 0;
        for (Point from : corners) {
            for (Point to : corners) {
                TileWalk walk;
                std::vector<Point> expected;
                const bool found = reference.findStepsTo(from, to, expected);
                ASSERT_EQ(walk.findPath(*level, from, to), found)
                    << after << ": " << from.x << "," << from.y << " to " << to.x << "," << to.y;
                ASSERT_EQ(walk.path(), expected) << after;
                walks += found;
            }
        }
        // Something must stand in the way, and something must be walkable, to compare.
        EXPECT_GT(walls, 0) << after;
        EXPECT_GT(walks, 0) << after;
    };

    auto table = place(*level, kTable, Point(3, 2));
    auto rack = place(*level, kRack, Point(1, 3), 0);
    placeProbe(*level, ObjectKind::Seller, kTable, Point(2, 2));
    agree("placed");
    rack->moveToTile(Point(2, 4));
    agree("moved");
    rack->setDirection(1);
    agree("turned");
    level->placement().removeLevelObjectOnMapMatrix(*table);
    agree("taken off");
    level->resizeThisLevelTo(Size(float(level->mapWidth() + 2), float(level->mapHeight() + 3)));
    agree("grown");
}

}  // namespace
}  // namespace boutique::test
