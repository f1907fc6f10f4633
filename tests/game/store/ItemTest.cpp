// Placeable items: access points, directions, keys, likes, and saving while one is dragged.

#include "game/data/GameState.h"
#include "game/store/Cashier.h"
#include "game/store/Mirror.h"
#include "game/store/WallMirror.h"
#include "support/FloorFixture.h"

namespace boutique::test {
namespace {

// Each test builds its own floor with newFloor and uses FloorFixture's helpers and its recording
// view as they are.
class ItemTest : public FloorFixture {};

TEST_F(ItemTest, AccessPointsRingTheFootprintWithoutCorners) {
    auto level = newFloor(1);
    auto rack = place(*level, kDivider, Point(3, 4), 0);
    ASSERT_EQ(rack->tile_width_X(), 2);
    ASSERT_EQ(rack->tile_height_Y(), 1);
    auto points = rack->getAccessPoints();
    ASSERT_TRUE(points.has_value());
    // The divider covers (3,4) and (4,4). Its access points are the tiles above and below each
    // column, in that order, then the left and right ends; the diagonal corners are left out.
    EXPECT_EQ(*points, (std::vector<Point>{Point(3, 3), Point(3, 5), Point(4, 3), Point(4, 5),
                                           Point(2, 4), Point(5, 4)}));
    // The main access point is the first one in the ring, here the tile above the left column.
    EXPECT_EQ(rack->getMainAccessPoint(), Point(3, 3));

    // Figures never block; a tile off the map is never one.
    walkOn(*level, Point(3, 3));
    placeProbe(*level, ObjectKind::Seller, kTable, Point(4, 3));
    auto corner = place(*level, kDivider, Point(0, 0), 0);
    // The corner divider covers (0,0) and (1,0). Of its six ring tiles, the three with a negative
    // coordinate drop out.
    EXPECT_EQ(corner->getAccessPoints()->size(), 3u);  // (0, 1), (1, 1), (2, 0)
    // The walker at (3,3) and the seller probe at (4,3) leave the rack with all six points.
    EXPECT_EQ(rack->getAccessPoints()->size(), 6u);

    // Surrounded on all four sides: none at all.
    auto boxed = place(*level, kTable, Point(5, 7));
    for (Point side : {Point(5, 6), Point(5, 8), Point(4, 7), Point(6, 7)}) {
        place(*level, kTable, side);
    }
    // When no side is free, the result is an empty optional rather than an empty list, and the
    // main access point falls back to (0,0).
    EXPECT_FALSE(boxed->getAccessPoints().has_value());
    EXPECT_EQ(boxed->getMainAccessPoint(), Point(0, 0));
}

TEST_F(ItemTest, ForwardTilesOfTryOnPlacesAndDesks) {
    auto level = newFloor(1);
    auto mirror = place<Mirror>(*level, kMirror, Point(2, 3), 1);
    EXPECT_EQ(mirror->getTag(), Level::kTagMirror);
    // At direction 1 the mirror's forward tile is one step along x; at direction 2 it is one step
    // along y.
    EXPECT_EQ(mirror->getForwardPosition(), Point(3, 3));
    mirror->setDirection(2);
    EXPECT_EQ(mirror->getForwardPosition(), Point(2, 4));

    // A desk two tiles wide, turned each way.
    auto desk = std::make_shared<Cashier>();
    desk->initWithId(kWideCashier);
    level->addItemToTileWithDirection(desk, Point(4, 4), 0);
    struct Case {
        int direction;
        Point forward;
    } cases[] = {{0, Point(4, 5)}, {1, Point(3, 4)}, {2, Point(4, 3)}, {3, Point(6, 4)}};
    for (const Case& c : cases) {
        desk->setDirection(c.direction);
        EXPECT_EQ(desk->getForwardPosition(), c.forward) << c.direction;
    }
    auto wallMirror = place<WallMirror>(*level, kWallMirror, Point(0, 5), 1);
    // A wall mirror's forward position is its own tile.
    EXPECT_EQ(wallMirror->getForwardPosition(), Point(0, 5));
    // Both the floor mirror and the wall mirror count toward the floor's mirrors.
    EXPECT_EQ(level->contents().getMirrors()->size(), 2u);
    EXPECT_TRUE(level->contents().isBlocking(Point(2, 4)));
    EXPECT_TRUE(level->contents().isBlocking(Point(0, 5)));
    EXPECT_FALSE(level->contents().isBlocking(Point(4, 5)));
}

TEST_F(ItemTest, ClaimsAreOneAtATime) {
    auto level = newFloor(1);
    auto mirror = place<Mirror>(*level, kMirror, Point(2, 3));
    auto wallMirror = place<WallMirror>(*level, kWallMirror, Point(0, 2));
    // Both mirror kinds follow the same rule: claim succeeds only when unclaimed, and unClaim
    // succeeds only when claimed, so a second call in a row fails.
    for (auto [claim, unClaim] :
         {std::pair<std::function<bool()>, std::function<bool()>>{
              [&] { return mirror->claim(); }, [&] { return mirror->unClaim(); }},
          {[&] { return wallMirror->claim(); }, [&] { return wallMirror->unClaim(); }}}) {
        EXPECT_TRUE(claim());
        EXPECT_FALSE(claim());
        EXPECT_TRUE(unClaim());
        EXPECT_FALSE(unClaim());
        EXPECT_TRUE(claim());
    }
}

TEST_F(ItemTest, DirectionsWrapAndKeysAreUnique) {
    auto level = newFloor(1);
    auto a = place(*level, kDivider, Point(1, 1), 5);
    // Direction 5 wraps to 1, and direction 1 swaps the divider's footprint from 2x1 to 1x2.
    EXPECT_EQ(a->currentDir(), 1);
    EXPECT_EQ(a->tile_width_X(), 1);
    EXPECT_EQ(a->tile_height_Y(), 2);
    auto b = place(*level, kDivider, Point(4, 1), 1);
    // Every placed item gets a nonzero key that differs from the others on the floor.
    EXPECT_NE(a->itemPK(), 0);
    EXPECT_NE(a->itemPK(), b->itemPK());
}

TEST_F(ItemTest, OneTapCollectsEveryPendingLike) {
    auto level = newFloor(1);
    auto item = place(*level, kDecoration, Point(2, 2));
    auto state = GameState::get();
    ASSERT_NE(state, nullptr);
    int xp = state->playerXp();
    // With no likes pending, a tap collects nothing and reports false.
    EXPECT_FALSE(item->applyCollectLike());
    for (int i = 0; i < 3; ++i) item->likeReceived();
    std::size_t children = item->getChildrenCount();
    ASSERT_NE(item->likeButton(), nullptr);
    EXPECT_TRUE(item->likeButton()->isVisible());
    // One tap takes all three pending likes. It adds XP, clears the count, hides the button, plays
    // one XP animation and adds one particle child.
    EXPECT_TRUE(item->applyCollectLike());
    EXPECT_EQ(state->playerXp(), xp + 2);
    EXPECT_EQ(item->likesPending(), 0);
    EXPECT_FALSE(item->likeButton()->isVisible());
    EXPECT_EQ(view->xpAnimations, 1);
    EXPECT_EQ(item->getChildrenCount(), children + 1);  // the hearts' particles

    // On a visit, a tap marks the like instead.
    view->neighbor = true;
    level->setBelongsToNeighbor(true);
    // On a neighbour's floor, the tap sets neighborLiked and grants no XP, and the button stays
    // visible.
    EXPECT_TRUE(item->applyCollectLike());
    EXPECT_TRUE(item->neighborLiked());
    EXPECT_TRUE(item->likeButton()->isVisible());
    EXPECT_EQ(state->playerXp(), xp + 2);
}

TEST_F(ItemTest, SavingWhileDraggingKeepsTheLastValidPlaceWithoutTouchingTheFloor) {
    auto level = newFloor(1);
    auto table = place(*level, kTable, Point(2, 2), 1);
    auto other = place(*level, kTable, Point(5, 5), 1);
    // The player drags the table onto the other one and turns it; the store view remembers
    // where it last stood validly.
    table->setEditing(true);
    table->moveToTile(Point(5, 5));
    table->setDirection(2);
    view->goodPosition = Point(2, 2);
    view->goodDirection = 1;
    // Archiving writes the view's last valid place and direction, while the live table keeps its
    // dragged tile, direction and editing flag.
    Data saved = archive(*level);
    EXPECT_EQ(table->tilePosition(), Point(5, 5));
    EXPECT_EQ(table->currentDir(), 2);
    EXPECT_TRUE(table->editing());
    EXPECT_TRUE(level->placement().getItemsAt(Point(2, 2))->empty());
    // The placement map was not changed by saving, so (5,5) lists the dragged table alongside the
    // other one.
    EXPECT_TRUE(cellLists(*level->placement().getItemsAt(Point(5, 5)), table.get()));

    auto restored = unarchive(saved);
    ASSERT_NE(restored, nullptr);
    auto back = restored->contents().getItemWithPK(table->itemPK());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->tilePosition(), Point(2, 2));
    EXPECT_EQ(back->currentDir(), 1);
    // In the restored floor, only the other table stands at (5,5), because the dragged one went
    // back to (2,2).
    EXPECT_EQ(restored->placement().getItemsAt(Point(5, 5))->size(), 1u);
}

}  // namespace
}  // namespace boutique::test
