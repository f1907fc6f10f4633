// Growing every floor of a store: what stays where, what is new, the expand buttons, and the
// edit state kept across the resize.

#include "engine/Layer.h"
#include "foundation/KeyedArchiver.h"
#include "foundation/KeyedUnarchiver.h"
#include "game/data/CatalogueEnvironment.h"
#include "game/data/GameState.h"
#include "game/store/LevelFactory.h"
#include "game/store/WallItem.h"
#include "support/FloorFixture.h"
#include "support/LevelTestPeer.h"

namespace boutique::test {
namespace {

class ExpansionTest : public FloorFixture {
protected:
    // The catalogue's view of the floor on screen.
    class Environment : public CatalogueEnvironment {
    public:
        std::pair<float, float> size{7, 9};
        std::pair<float, float> currentFloorMapSize() override { return size; }
    };

    void SetUp() override {
        FloorFixture::SetUp();
        environment = std::make_shared<Environment>();
        CatalogueEnvironment::install(environment);
    }

    std::vector<std::shared_ptr<Level>> store() {
        std::vector<std::shared_ptr<Level>> floors;
        for (int n = 0; n < 4; ++n) floors.push_back(newFloor(n));
        view->storeFloors = floors;
        return floors;
    }

    std::shared_ptr<Environment> environment;
};

TEST_F(ExpansionTest, EveryFloorGrowsKeepingWhatStandsOnIt) {
    auto floors = store();
    auto& ground = *floors[0];
    ground.setTileIdForTile(40005, Point(6, 8));
    ground.setWallIdForWall(45063, 0);  // tile (0, 8)
    ground.setWallIdForWall(45064, 9);  // tile (0, 0), the first of the right wall
    auto table = place(ground, kTable, Point(6, 8));
    auto left = place<WallItem>(ground, kWindow, Point(0, 2), 1);
    auto right = place<WallItem>(ground, kWindow, Point(3, 0), 0);
    ASSERT_TRUE(cellLists(LevelTestPeer::wallObjectMap(ground)[2], left.get()));
    ASSERT_TRUE(cellLists(LevelTestPeer::wallObjectMap(ground)[12], right.get()));

    ground.resizeAllLevelsTo(Size(8, 10));

    for (const auto& floor : floors) EXPECT_EQ(floor->mapSize(), Size(8, 10));
    EXPECT_EQ(ground.getTileIdforTile(Point(6, 8)), 40005);
    EXPECT_EQ(ground.getTileIdforTile(Point(7, 3)), 40001);
    EXPECT_EQ(ground.getTileIdforTile(Point(2, 9)), 40001);
    EXPECT_EQ(ground.getWallIdAtIndex(0), 45060);   // new: tile (0, 9)
    EXPECT_EQ(ground.getWallIdAtIndex(1), 45063);   // tile (0, 8), one further along
    EXPECT_EQ(ground.getWallIdAtIndex(10), 45064);  // tile (0, 0)
    EXPECT_EQ(ground.getWallIdAtIndex(17), 45060);  // new: tile (7, 0)
    EXPECT_TRUE(cellLists(LevelTestPeer::wallObjectMap(ground)[2], left.get()));
    EXPECT_TRUE(cellLists(LevelTestPeer::wallObjectMap(ground)[13], right.get()));
    EXPECT_FALSE(cellLists(LevelTestPeer::wallObjectMap(ground)[12], right.get()));
    EXPECT_TRUE(cellLists(*ground.placement().getItemsAt(Point(6, 8)), table.get()));
    EXPECT_TRUE(ground.placement().isTileEmpty(Point(7, 9)));
    // Objects stand where their tiles now are.
    EXPECT_EQ(table->getPosition(), ground.geometry().transformTileToTileSpace(Point(6, 8)));
    EXPECT_EQ(right->getPosition(), ground.geometry().transformTileToTileSpace(Point(3, 0)));
    EXPECT_EQ(LevelTestPeer::mapVertArray(ground).size(), 8u * 10 * 6);
    EXPECT_EQ(LevelTestPeer::wallVertArray(ground).size(), (8u + 10 + 6) * 6);
    EXPECT_EQ(view->quests, (std::vector<std::tuple<int, int, int>>{{6, 26, 8}}));
}

TEST_F(ExpansionTest, TheViewMovesSoThatTheOldFloorStaysInPlace) {
    auto floors = store();
    auto layer = Layer::create();
    layer->setScale(0.5f);
    layer->setPosition(100, 100);
    layer->addChild(floors[0]);
    Point tile(2, 3);
    Point before =
        floors[0]->convertToWorldSpace(floors[0]->geometry().transformTileToTileSpace(tile));
    floors[0]->resizeAllLevelsTo(Size(10, 12));
    Point after =
        floors[0]->convertToWorldSpace(floors[0]->geometry().transformTileToTileSpace(tile));
    EXPECT_NEAR(after.x, before.x, 0.01);
    EXPECT_NEAR(after.y, before.y, 0.01);
}

TEST_F(ExpansionTest, EditingGoesOnAcrossTheResize) {
    auto floors = store();
    view->editing = true;
    floors[0]->setEditing(true);
    ASSERT_FALSE(spawnEngine().isOn());
    floors[0]->resizeAllLevelsTo(Size(8, 10));
    // Spawning stays off while the player edits: no floor turned it back on.
    EXPECT_FALSE(spawnEngine().isOn());
    EXPECT_TRUE(floors[0]->editing());
    for (int n = 1; n < 4; ++n) EXPECT_FALSE(floors[n]->editing()) << n;

    // Out of edit mode the resize starts spawning again, as it stopped it.
    view->editing = false;
    floors[0]->setEditing(false);
    spawnEngine().turnOff();
    floors[0]->resizeAllLevelsTo(Size(10, 12));
    EXPECT_TRUE(spawnEngine().isOn());
    EXPECT_FALSE(floors[0]->editing());
}

TEST_F(ExpansionTest, TheFirstExpansionPastSixteenEarnsTheSpaceAchievementOnce) {
    class Unlocks : public ProgressionService {
    public:
        void unlockAchievement(const std::string& id) override { unlocked.push_back(id); }
        std::vector<std::string> unlocked;
    };
    auto unlocks = std::make_shared<Unlocks>();
    GameServices::get().setProgression(unlocks);
    auto floors = store();
    floors[0]->resizeAllLevelsTo(Size(8, 10));  // from 7 + 9
    floors[0]->resizeAllLevelsTo(Size(10, 12));
    EXPECT_EQ(unlocks->unlocked, std::vector<std::string>{"FASHION_35"});
}

TEST_F(ExpansionTest, TheExpandButtonsOfferTheNextExpansion) {
    auto level = newFloor(0);
    ASSERT_NE(level->expandWidth(), nullptr);
    // The left arrow near the left corner of its edge, clear of the HUD's lower left buttons.
    EXPECT_EQ(level->expandHeight()->getPosition(),
              Point(0.15f * 7 * 128 / 2 - 20, 0.85f * 7 * 64 / 2));
    EXPECT_EQ(level->expandWidth()->getPosition(),
              Point(128 * (7 + 4.5f) / 2 + 50, 9 * 64 / 4.0f - 25));

    auto state = GameState::get();
    state->setPlayerLevel(1);
    level->clickExpand();
    ASSERT_EQ(view->expandMenus.size(), 1u);
    EXPECT_EQ(view->expandMenus[0], Size(8, 10));  // the first one open at level 1

    // The buttons ask the same.
    level->expandHeight()->activate();
    EXPECT_EQ(view->expandMenus.size(), 2u);

    // Below every expansion's level: the last of the list.
    state->setPlayerLevel(0);
    level->clickExpand();
    EXPECT_EQ(view->expandMenus.back(), Size(24, 28));

    environment->size = {24, 28};
    level->clickExpand();
    EXPECT_EQ(view->expandMenus.size(), 3u);
    ASSERT_EQ(view->notifications.size(), 1u);
    EXPECT_EQ(view->notifications[0].first, "Sorry!");
    EXPECT_EQ(view->notifications[0].second, "You can't expand your store any more.");

    // A neighbour's store offers no expansion: its floors come from the neighbour's save.
    view->neighbor = true;
    KeyedUnarchiver::AllowedClasses classes;
    LevelFactory().addNeighborArchiveClasses(classes);
    auto visited = std::dynamic_pointer_cast<Level>(KeyedUnarchiver::unarchiveObjectWithData(
        KeyedArchiver::archivedDataWithRootObject(*newFloor(0)), classes));
    ASSERT_NE(visited, nullptr);
    EXPECT_TRUE(visited->belongsToNeighbor());
    EXPECT_EQ(visited->expandWidth(), nullptr);
}

}  // namespace
}  // namespace boutique::test
