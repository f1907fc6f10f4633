// A floor in the save: every kind of object back where it stood, and saves whose floors do
// not fit together refused.

#include "foundation/NSSize.h"
#include "game/data/SaveRange.h"
#include "game/data/StoreObject.h"
#include "game/store/AirFreshener.h"
#include "game/store/ChangingRoom.h"
#include "game/store/Container.h"
#include "game/store/Doors.h"
#include "game/store/FloorEarnings.h"
#include "game/store/Gift.h"
#include "game/store/Merchandise.h"
#include "game/store/Mirror.h"
#include "game/store/MysteryItem.h"
#include "game/store/PerfumeStand.h"
#include "game/store/Pet.h"
#include "game/store/Rack.h"
#include "game/store/WallMirror.h"
#include "support/FloorFixture.h"
#include "support/LevelTestPeer.h"

namespace boutique::test {
namespace {

// A saved floor as a damaged or hostile save may hold one.
class ForgedFloor : public Archivable {
public:
    Size size;
    Data tiles, walls;
    std::string className() const override { return "Level"; }
    void encodeWithCoder(KeyedArchiver& coder) const override {
        coder.encodeObjects(std::vector<std::shared_ptr<Item>>{}, "map_items");
        coder.encodeValue(Value(tiles), "map_tiles");
        coder.encodeValue(Value(walls), "map_walls");
        coder.encodeObject(NSSize::sizeWithCGSize(size), "map_size");
        coder.encodeInt32(0, "floor");
    }
    void initWithCoder(KeyedUnarchiver&) override {}
};

class LevelArchiveTest : public FloorFixture {
protected:
    struct Placed {
        std::string kind;
        int id, x, y, direction, key, likes;
        bool operator==(const Placed&) const = default;
    };
    static std::vector<Placed> inventory(const Level& level) {
        std::vector<Placed> out;
        for (const auto& item : level.contents().itemsOnLevel()) {
            out.push_back({item->className(), item->objectId(), item->tile_position_X(),
                           item->tile_position_Y(), item->currentDir(), item->itemPK(),
                           item->likesPending()});
        }
        std::sort(out.begin(), out.end(),
                  [](const Placed& a, const Placed& b) { return a.key < b.key; });
        return out;
    }
    static std::vector<std::vector<int>> occupancy(const Level& level) {
        std::vector<std::vector<int>> cells;
        for (const auto* map :
             {&LevelTestPeer::itemsObjectMap(level), &LevelTestPeer::wallObjectMap(level)}) {
            for (const auto& cell : *map) {
                std::vector<int> keys;
                for (const auto& o : cell) keys.push_back(static_cast<const Item&>(*o).itemPK());
                std::sort(keys.begin(), keys.end());
                cells.push_back(keys);
            }
        }
        return cells;
    }
};

TEST_F(LevelArchiveTest, AFloorOfEveryKindComesBackAsItWas) {
    auto level = newFloor(0);  // desk, window and door
    level->unlock();
    level->setBackgroundType(1);
    level->setLastEarningsTime(1.6e9);
    place(*level, kDecoration, Point(5, 7), 0)->likeReceived();
    place<WallItem>(*level, kWideWindow, Point(2, 0), 0);
    place<WallMirror>(*level, kWallMirror, Point(0, 6), 1);
    place<Mirror>(*level, kMirror, Point(3, 3), 2);
    place<ChangingRoom>(*level, kChangingRoom, Point(4, 1), 3);
    auto table = place<Container>(*level, kTable, Point(1, 5));
    table->setNewContainedItem(Merchandise::create(kShoes, 8));
    auto rack = place<Rack>(*level, kRack, Point(4, 5), 1);
    rack->setNewContainedItem(Merchandise::create(kPants, 12));
    auto stand = place<PerfumeStand>(*level, kPerfumeStand, Point(6, 0));
    stand->setNewContainedItem(Merchandise::create(kPerfume, 10));
    place<AirFreshener>(*level, 34001, Point(2, 8));
    place<AirFreshener>(*level, 34002, Point(3, 8));
    auto pet = place<Pet>(*level, 21001, Point(6, 3));
    pet->setNextCuddle(1.7e9 - 10);
    place<Gift>(*level, 81000, Point(6, 6));
    place<MysteryItem>(*level, 83001, Point(2, 6));
    place(*level, kDivider, Point(0, 8), 0);
    level->setTileIdForTile(40003, Point(2, 2));
    level->setWallIdForWall(45063, 4);

    Data saved = archive(*level);
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(level->numSavedObjects(), 17);
    auto back = unarchive(saved);
    ASSERT_NE(back, nullptr);

    EXPECT_EQ(inventory(*back), inventory(*level));
    EXPECT_EQ(occupancy(*back), occupancy(*level));
    EXPECT_EQ(back->numSavedObjects(), 17);
    EXPECT_EQ(back->tileIds(), level->tileIds());
    EXPECT_EQ(back->wallIds(), level->wallIds());
    EXPECT_EQ(back->getTileIdforTile(Point(2, 2)), 40003);
    EXPECT_EQ(back->mapSize(), Size(7, 9));
    EXPECT_EQ(back->floor(), 0);
    EXPECT_TRUE(back->isUnlocked());
    EXPECT_EQ(back->backgroundType(), 1);
    EXPECT_DOUBLE_EQ(back->lastEarningsTime(), 1.6e9);
    // The fresheners' best bonuses, not their sum (0.05 and 0.1 to try, 0.03 and 0.06 to buy).
    EXPECT_TRUE(back->airFreshener().present);
    EXPECT_FLOAT_EQ(back->airFreshener().tryChanceAdd, 0.1f);
    EXPECT_FLOAT_EQ(back->airFreshener().buyChanceAdd, 0.06f);

    auto backTable = back->contents().containersOnLevelWithType(0).front();
    ASSERT_NE(backTable->containedItem(), nullptr);
    EXPECT_EQ(backTable->containedItem()->available(), 8);
    EXPECT_EQ(back->contents().containersOnLevelWithType(2).front()->containedItem()->objectId(),
              kPerfume);
    auto backPet = std::dynamic_pointer_cast<Pet>(back->contents().getItemWithPK(pet->itemPK()));
    ASSERT_NE(backPet, nullptr);
    EXPECT_DOUBLE_EQ(backPet->nextCuddle(), 1.7e9 - 10);
    EXPECT_NE(backPet->cloudMenu(), nullptr);  // its time has come: the cloud shows at once
    EXPECT_EQ(back->contents().getDoors()->size(), 1u);
    EXPECT_EQ(back->contents().getMirrors()->size(), 2u);
    EXPECT_EQ(back->contents().getCashiers()->size(), 1u);
    EXPECT_EQ(back->contents().getChangingRooms()->size(), 1u);

    // Saved again, the restored floor writes the same floor.
    EXPECT_EQ(inventory(*unarchive(archive(*back))), inventory(*level));
}

TEST_F(LevelArchiveTest, TheStoresKeepRealFloors) {
    auto store =
        StoreObject::storeWithNameUnlockLevelPriceCoinsPriceGemsType("Park Store", 5, 0, 0, 1);
    store->buy();
    ASSERT_EQ(store->levelFloors().size(), 4u);
    auto ground = std::dynamic_pointer_cast<Level>(store->levelFloors()[0]);
    ASSERT_NE(ground, nullptr);
    EXPECT_TRUE(ground->isUnlocked());
    EXPECT_EQ(ground->backgroundType(), 1);
    EXPECT_TRUE(ground->checkForBlockedDoors());
    EXPECT_EQ(ground->placedObjects().size(), 3u);
}

TEST_F(LevelArchiveTest, FloorsWhoseDataAreTooShortForTheirSizeAreRefused) {
    auto level = newFloor(0);
    Data tiles = LevelTestPeer::getTileData(*level);
    Data walls = LevelTestPeer::getWallData(*level);
    struct Case {
        const char* name;
        Size size;
        std::size_t tileBytes, wallBytes;
    } cases[] = {{"short tiles", Size(7, 9), tiles.size() - 4, walls.size()},
                 {"short walls", Size(7, 9), tiles.size(), walls.size() - 1},
                 {"bigger map", Size(8, 9), tiles.size(), walls.size()},
                 {"huge map", Size(100000, 100000), tiles.size(), walls.size()},
                 {"negative map", Size(-7, 9), tiles.size(), walls.size()}};
    for (const Case& c : cases) {
        Data t(c.tileBytes, 0), w(c.wallBytes, 0);
        EXPECT_EQ(LevelTestPeer::createWithSizeItemsTilesWallsFloor(c.size, {}, t, w, 0), nullptr)
            << c.name;
    }
    auto fits = LevelTestPeer::createWithSizeItemsTilesWallsFloor(Size(7, 9), {}, tiles, walls, 2);
    ASSERT_NE(fits, nullptr);
    EXPECT_EQ(fits->tileIds(), level->tileIds());
    EXPECT_EQ(fits->floor(), 2);

    // Longer data than the size needs: what the size needs is read, the rest left alone.
    Data longTiles = tiles, longWalls = walls;
    longTiles.insert(longTiles.end(), {9, 9, 9, 9, 9, 9, 9, 9});
    longWalls.insert(longWalls.end(), {7, 7, 7});
    auto longer =
        LevelTestPeer::createWithSizeItemsTilesWallsFloor(Size(7, 9), {}, longTiles, longWalls, 1);
    ASSERT_NE(longer, nullptr);
    EXPECT_EQ(longer->tileIds(), level->tileIds());
    EXPECT_EQ(longer->wallIds(), level->wallIds());

    // Inside a save such a floor is refused with the whole archive, not read past its end.
    for (float width : {7.0f, 8.0f}) {
        ForgedFloor forged;
        forged.size = Size(width, 9);
        forged.tiles = longTiles;
        forged.walls = walls;
        std::string error;
        auto decoded = unarchive(KeyedArchiver::archivedDataWithRootObject(forged), &error);
        EXPECT_EQ(decoded != nullptr, width == 7.0f) << width;
        if (width == 8.0f) {
            EXPECT_NE(error.find("map size"), std::string::npos) << error;
        }
    }
}

TEST_F(LevelArchiveTest, MissingValuesAndUnknownIdsFallBack) {
    // An empty map made in place; saved so, with no tiles or walls, it reads back as a new
    // floor, with a new floor's tiles and walls, since no floor is empty. A stored time of 0:
    // now.
    auto level = std::make_shared<Level>();
    ASSERT_TRUE(
        LevelTestPeer::initWithSizeItemsTilesWallsFloor(*level, Size(0, 0), {}, Data(), Data(), 1));
    EXPECT_EQ(level->mapSize(), Size(0, 0));
    EXPECT_EQ(level->getTileIdforTile(Point(0, 0)), 0);
    EXPECT_EQ(level->getWallIdAtIndex(0), 0);
    EXPECT_TRUE(level->placement().isWall(Point(0, 0)));
    auto restored = unarchive(archive(*level));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->mapSize(), Size(Level::kNewMapWidth, Level::kNewMapHeight));
    EXPECT_EQ(restored->tileIds(), newFloor(1)->tileIds());
    EXPECT_EQ(restored->wallIds(), newFloor(1)->wallIds());
    EXPECT_DOUBLE_EQ(restored->lastEarningsTime(), 1.7e9);

    // Ids the catalogue does not know: tiles become 40001, left-wall paper 45020.
    auto floor = newFloor(1);
    std::vector<std::int32_t> tiles = floor->tileIds(), walls = floor->wallIds();
    tiles[5] = 49999;
    walls[2] = 48888;
    auto bytes = [](const std::vector<std::int32_t>& ids) {
        Data d;
        for (auto id : ids) {
            for (int b = 0; b < 4; ++b) d.push_back(std::uint8_t(std::uint32_t(id) >> (8 * b)));
        }
        return d;
    };
    auto odd = LevelTestPeer::createWithSizeItemsTilesWallsFloor(Size(7, 9), {}, bytes(tiles),
                                                                 bytes(walls), 1);
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->getTileIdforTile(Point(5, 0)), 40001);
    EXPECT_EQ(odd->getWallIdAtIndex(2), 45020);
}

// Times and counts a hand-edited save may hold come into range: a time that is not a number
// or lies beyond a 32-bit stamp starts the floor's earnings from now, a stock past any rack's
// the count cap, and the earnings reckoned on such a floor stay whole numbers.
TEST_F(LevelArchiveTest, HostileTimesAndStockAreBroughtIntoRange) {
    // Each stored time, and whether it stands (an honest time a little in the past) or is
    // replaced by the time of the load.
    const std::pair<double, bool> cases[] = {
        {std::nan(""), false}, {-1e300, false},
        {1e300, false},        {std::numeric_limits<double>::infinity(), false},
        {3e9, false},          {-100, true},
    };
    for (const auto& [given, stands] : cases) {
        SCOPED_TRACE(given);
        const double now = Clock::now();
        const double stored = stands ? now + given : given;
        auto level = newFloor(0);
        level->unlock();
        level->setLastEarningsTime(stored);
        auto table = place<Container>(*level, kTable, Point(1, 5));
        table->setNewContainedItem(Merchandise::create(kShoes, std::numeric_limits<int>::max()));
        auto back = unarchive(archive(*level));
        ASSERT_NE(back, nullptr);
        EXPECT_DOUBLE_EQ(back->lastEarningsTime(), stands ? stored : now);
        auto stock = back->contents().containersOnLevelWithType(0).front()->containedItem();
        ASSERT_NE(stock, nullptr);
        EXPECT_EQ(stock->available(), SaveRange::kMaxCount);
        Clock::advance(3600);
        const auto earned = FloorEarnings::calculateEarningsAndResolve(*back, true);
        EXPECT_GE(earned.coins, 0);
        EXPECT_LE(stock->available(), SaveRange::kMaxCount);
    }
}

}  // namespace
}  // namespace boutique::test
