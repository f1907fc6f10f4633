// A save damaged in an item's place or a store's price, through the real save and the real
// load: the item keeps the player's, on the free place nearest where it stood or in the
// storage, the price is the catalogue's, one log line says so, and the save written next holds
// only values the floor and the store can take.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "foundation/Paths.h"
#include "foundation/PropertyList.h"
#include "game/data/StoreObject.h"
#include "game/store/Container.h"
#include "game/store/Merchandise.h"
#include "game/store/Stairs.h"
#include "support/LogCapture.h"
#include "support/SaveTree.h"
#include "support/SimulationFixture.h"

namespace boutique::test {
namespace {

namespace fs = std::filesystem;

constexpr int kDamagedTable = 20000;
constexpr int kDamagedShoes = 10201;
constexpr int kDamagedStairs = 36000;

class DamagedPlaces : public SimulationFixture {
protected:
    void SetUp() override {
        SimulationFixture::SetUp();
        if (!state->stores[0]->isBought()) state->stores[0]->buy();
        // The furnished ground floor, and a table of shoes and a staircase of the player's.
        table = putDown<Container>(ground(*state), kDamagedTable);
        ASSERT_NE(table, nullptr);
        table->setNewContainedItem(Merchandise::create(kDamagedShoes, 40));
        // The staircase on the empty first floor, leading to the second.
        Level& first = floorOf(*state, 1);
        first.unlock();
        stairs = place<Stairs>(first, kDamagedStairs, Point(2, 2), 1);
        ASSERT_NE(stairs, nullptr);
        ASSERT_TRUE(onAFreePlace(first, *stairs));
        state->inventory.storage.clear();
        ASSERT_TRUE(GameStateBase::saveState(*state));
        saved = readFile(written());
        ASSERT_FALSE(saved.empty());
    }

    // The item put down, turned to direction 1, on the free place nearest the floor's far
    // corner, as the player puts one down; null when none takes it.
    template <class T>
    static std::shared_ptr<T> putDown(Level& level, int id) {
        auto item = Item::create<T>(id);
        for (int y = level.mapHeight() - 1; y >= 0; --y) {
            for (int x = level.mapWidth() - 1; x >= 0; --x) {
                if (item->canPositionToLevelOnTile(level, Point(float(x), float(y)))) {
                    level.addItemToTileWithDirection(item, Point(float(x), float(y)), 1);
                    return item;
                }
            }
        }
        return nullptr;
    }
    static Level& floorOf(const GameState& s, int number) {
        return static_cast<Level&>(*s.stores[0]->levelFloors()[static_cast<std::size_t>(number)]);
    }
    static Level& ground(const GameState& s) { return floorOf(s, 0); }
    // The file the last save went to.
    static fs::path written() {
        return Paths::documentPath(UserDefaults::standard().boolForKey("__shouldTrySecondSave")
                                       ? "savefile1.sav"
                                       : "savefile.sav");
    }
    static Data readFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return Data(std::istreambuf_iterator<char>(in), {});
    }
    // The saved bytes with one record's field changed: the record holding the field and
    // `match` at `key`.
    static Data editRecord(const Data& archive, const char* key, const Value& match,
                           const char* field, const Value& value) {
        auto tree = PropertyList::parse(archive);
        EXPECT_TRUE(tree);
        int edited = 0;
        for (Value& record : tree->dictionary()["$objects"].array()) {
            if (record.isDictionary() && record.contains(field) && record.contains(key) &&
                record[key] == match) {
                record.dictionary()[field] = value;
                ++edited;
            }
        }
        EXPECT_EQ(edited, 1) << key;
        return PropertyList::serialize(*tree, PlistFormat::Binary);
    }
    // Loads the save `bytes` as the next start does; the log it wrote.
    std::string loadAgain(const Data& bytes) {
        {
            std::ofstream out(written(), std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
        }
        state.reset();
        GameStateBase::purge();
        LogCapture log;
        state = GameState::get();
        return log.stop();
    }
    // Whether the item stands wholly on its floor, on cells that hold it alone.
    static bool onAFreePlace(const Level& level, const Item& item) {
        const int x = item.tile_position_X(), y = item.tile_position_Y();
        const int w = item.tile_width_X(), h = item.tile_height_Y();
        if (x < 0 || y < 0 || w < 1 || h < 1 || x + w > level.mapWidth() ||
            y + h > level.mapHeight()) {
            return false;
        }
        const auto& cells = LevelTestPeer::itemsObjectMap(level);
        for (int i = x; i < x + w; ++i) {
            for (int j = y; j < y + h; ++j) {
                const auto& cell = cells[static_cast<std::size_t>(i + level.mapWidth() * j)];
                if (cell.size() != 1 || cell.front().get() != &item) return false;
            }
        }
        return true;
    }
    // Every tile place the save file holds lies on a floor.
    static void expectPlacesOnFloors(const fs::path& file) {
        const Value tree = saveTree(file);
        ASSERT_TRUE(tree.isDictionary());
        int places = 0;
        std::function<void(const Value&)> walk = [&](const Value& v) {
            if (v.isArray()) {
                for (const Value& e : v.asArray()) walk(e);
            } else if (v.isDictionary()) {
                for (const char* key : {"tile_position_X", "tile_position_Y"}) {
                    if (!v.contains(key)) continue;
                    ++places;
                    EXPECT_GE(v[key].asInt(), 0) << key;
                    EXPECT_LT(v[key].asInt(), Level::kMaxMapSide) << key;
                }
                for (const auto& [key, e] : v.asDictionary()) walk(e);
            }
        };
        walk(tree);
        EXPECT_GT(places, 10);
    }

    std::shared_ptr<Container> table;
    std::shared_ptr<Stairs> stairs;
    Data saved;
};

// The table's place as a damaged save may hold it: each time the table stands on the free
// place nearest where it stood, with its shoes, the line names the move, and the next save
// holds places on the floor; nothing wraps.
TEST_F(DamagedPlaces, AnItemOffItsFloorTakesTheNearestFreePlaceAndTheNextSaveHoldsIt) {
    const int pk = table->itemPK();
    const int width = ground(*state).mapWidth();
    struct Case {
        const char* field;
        Value stored;
        const char* said;  // the stored value as the line names it
        const char* kept;  // and as read, one step off the floor
    };
    const Case cases[] = {
        {"tile_position_X", -5, "-5", "-1"},
        {"tile_position_X", 1e12, "1000000000000", "256"},
        {"tile_position_X", std::int64_t{2147483647}, "2147483647", "256"},
        {"tile_position_X", std::nan(""), "NaN", "-1"},
        {"tile_position_X", std::numeric_limits<double>::infinity(), "infinity", "256"},
        {"tile_position_X", width + 3, nullptr, nullptr},
        {"tile_position_Y", -5, "-5", "-1"},
        {"tile_position_Y", "far", "\"far\"", "-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.stored.describe());
        const std::string lines = loadAgain(editRecord(saved, "itemPK", pk, c.field, c.stored));
        ASSERT_TRUE(state->gameIsLoaded) << lines;
        auto back = ground(*state).contents().getItemWithPK(pk);
        ASSERT_NE(back, nullptr) << lines;
        EXPECT_TRUE(onAFreePlace(ground(*state), *back))
            << "at (" << back->tile_position_X() << ", " << back->tile_position_Y() << ")";
        auto goods = std::dynamic_pointer_cast<Container>(back)->containedItem();
        ASSERT_NE(goods, nullptr);
        EXPECT_EQ(goods->available(), 40);
        EXPECT_TRUE(state->inventory.storage.empty());
        const std::string moved =
            "item " + std::to_string(kDamagedTable) + " off floor 0 of store 0";
        EXPECT_NE(lines.find("Save values brought into range: "), std::string::npos) << lines;
        EXPECT_NE(lines.find(moved), std::string::npos) << lines;
        EXPECT_NE(lines.find("-> tile (" + std::to_string(back->tile_position_X()) + ", " +
                             std::to_string(back->tile_position_Y()) + ")"),
                  std::string::npos)
            << lines;
        if (c.said) {
            EXPECT_NE(lines.find(std::string(c.field) + " " + c.said + " -> " + c.kept),
                      std::string::npos)
                << lines;
        }
        EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;

        ASSERT_TRUE(GameStateBase::saveState(*state));
        expectPlacesOnFloors(written());
        // Saved again and loaded, it stands where it was put, and nothing more is said.
        const Data again = readFile(written());
        const int x = back->tile_position_X(), y = back->tile_position_Y();
        EXPECT_EQ(loadAgain(again), "");
        auto kept = ground(*state).contents().getItemWithPK(pk);
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->tile_position_X(), x);
        EXPECT_EQ(kept->tile_position_Y(), y);
    }
}

// A staircase reaches the floor above, which its floor cannot look at while it loads: off its
// floor, it goes to the storage of its store, whole.
TEST_F(DamagedPlaces, AStaircaseOffItsFloorGoesToTheStorage) {
    const std::string lines =
        loadAgain(editRecord(saved, "itemPK", stairs->itemPK(), "tile_position_Y", -40));
    ASSERT_TRUE(state->gameIsLoaded) << lines;
    EXPECT_EQ(floorOf(*state, 1).contents().getItemWithPK(stairs->itemPK()), nullptr);
    ASSERT_EQ(state->inventory.storage.size(), 1u);
    EXPECT_EQ(state->inventory.storage[0]->itemId(), kDamagedStairs);
    EXPECT_EQ(state->inventory.storage[0]->currentStoreType(), 0);
    EXPECT_EQ(lines, "Save values brought into range: item 36000 off floor 1 of store 0 at (" +
                         std::to_string(stairs->tile_position_X()) +
                         ", -1) -> storage, tile_position_Y -40 -> -1\n");
    // The next save keeps it in the storage, and the stairs stand nowhere else.
    ASSERT_TRUE(GameStateBase::saveState(*state));
    expectPlacesOnFloors(written());
    EXPECT_EQ(loadAgain(readFile(written())), "");
    ASSERT_EQ(state->inventory.storage.size(), 1u);
    EXPECT_EQ(state->inventory.storage[0]->itemId(), kDamagedStairs);
}

// A wall item off its wall hangs on the nearest free stretch of wall.
TEST_F(DamagedPlaces, AWallItemOffItsWallHangsOnTheNearestFreeWall) {
    std::shared_ptr<Item> door;
    for (const auto& item : ground(*state).contents().itemsOnLevel()) {
        if (item->isKindOf(ObjectKind::Doors)) door = item;
    }
    ASSERT_NE(door, nullptr);
    for (const Value& y : {Value(1e12), Value(-5), Value(std::nan(""))}) {
        SCOPED_TRACE(y.describe());
        const std::string lines =
            loadAgain(editRecord(saved, "itemPK", door->itemPK(), "tile_position_Y", y));
        ASSERT_TRUE(state->gameIsLoaded) << lines;
        auto back = ground(*state).contents().getItemWithPK(door->itemPK());
        ASSERT_NE(back, nullptr) << lines;
        // On its map of wall places: the left wall by row, the right wall after it.
        const Level& level = ground(*state);
        const int x = back->tile_position_X(), y0 = back->tile_position_Y();
        const auto& walls = LevelTestPeer::wallObjectMap(level);
        const std::size_t cell = back->currentDir() == 1
                                     ? static_cast<std::size_t>(y0)
                                     : static_cast<std::size_t>(level.mapHeight() + x);
        ASSERT_TRUE(x == 0 || y0 == 0) << x << ", " << y0;
        ASSERT_LT(cell, walls.size());
        ASSERT_EQ(walls[cell].size(), 1u);
        EXPECT_EQ(walls[cell].front().get(), back.get());
        EXPECT_NE(lines.find("item 26001 off floor 0 of store 0"), std::string::npos) << lines;
        ASSERT_TRUE(GameStateBase::saveState(*state));
        expectPlacesOnFloors(written());
    }
}

// A store's price is the catalogue's: a save holding one that is no price gets the catalogue's
// back rather than a store for nothing, and says so; the next save holds it.
TEST_F(DamagedPlaces, AStorePriceThatIsNoPriceIsTheCataloguesAgain) {
    const StoreObject::CatalogueEntry& park = StoreObject::catalogueEntry(1);
    ASSERT_EQ(park.priceCoins, 250000.0f);
    const StoreObject::CatalogueEntry& beach = StoreObject::catalogueEntry(2);
    ASSERT_EQ(beach.priceGems, 50.0f);
    struct Case {
        int store;
        const char* field;
        Value stored;
        float expected;
        const char* said;
    };
    const Case cases[] = {
        {1, "priceCoins", std::nan(""), 250000, "NaN"},
        {1, "priceCoins", std::numeric_limits<double>::infinity(), 250000, "infinity"},
        {1, "priceCoins", -std::numeric_limits<double>::infinity(), 250000, "-infinity"},
        {1, "priceCoins", -5.0, 250000, "-5"},
        {1, "priceCoins", 1e12, 250000, "1000000000000"},
        {1, "priceCoins", "free", 250000, "\"free\""},
        {2, "priceGems", std::nan(""), 50, "NaN"},
        {2, "priceGems", -1.0, 50, "-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.stored.describe());
        const std::string lines =
            loadAgain(editRecord(saved, "type", Value(c.store), c.field, c.stored));
        ASSERT_TRUE(state->gameIsLoaded) << lines;
        const StoreObject& store = *state->stores[static_cast<std::size_t>(c.store)];
        const float price =
            std::string(c.field) == "priceCoins" ? store.priceCoins() : store.priceGems();
        EXPECT_EQ(price, c.expected);
        char kept[32];
        std::snprintf(kept, sizeof kept, "%g", double(c.expected));
        EXPECT_EQ(lines, "Save values brought into range: " + std::string(c.field) + " " + c.said +
                             " -> " + kept + "\n");
        ASSERT_TRUE(GameStateBase::saveState(*state));
        EXPECT_EQ(loadAgain(readFile(written())), "");
        const StoreObject& again = *state->stores[static_cast<std::size_t>(c.store)];
        EXPECT_EQ(std::string(c.field) == "priceCoins" ? again.priceCoins() : again.priceGems(),
                  c.expected);
    }
}

// A place past what the stored number can name is kept at its end, never wrapped to the other
// end: a float holds 2147483647 only as 2147483648, one past the int's range.
TEST_F(DamagedPlaces, APlacePastTheIntsRangeIsHeldAtItsEndAndWrittenSo) {
    table->setTilePosition(Point(2147483647.0f, 1));
    EXPECT_EQ(table->tile_position_X(), std::numeric_limits<std::int32_t>::max());
    table->setTilePosition(Point(-1e12f, std::nanf("")));
    EXPECT_EQ(table->tile_position_X(), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(table->tile_position_Y(), -1);
    table->setTilePosition(Point(1e12f, 2));
    ASSERT_TRUE(GameStateBase::saveState(*state));
    const Value tree = saveTree(written());
    bool found = false;
    std::function<void(const Value&)> walk = [&](const Value& v) {
        if (v.isArray()) {
            for (const Value& e : v.asArray()) walk(e);
        } else if (v.isDictionary()) {
            if (v.contains("itemPK") && v["itemPK"].asInt() == table->itemPK()) {
                found = true;
                EXPECT_EQ(v["tile_position_X"].asInt(), 2147483647);
                EXPECT_EQ(v["tile_position_Y"].asInt(), 2);
            }
            for (const auto& [key, e] : v.asDictionary()) walk(e);
        }
    };
    walk(tree);
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace boutique::test
