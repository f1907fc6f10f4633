// A save damaged in an item's place or a store's price, through the real save and the real
// load: the item keeps the player's, on the free place nearest where it stood or in the
// storage, the price is the catalogue's, one log line says so, and the save written next holds
// only values the floor and the store can take.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <set>

#include "foundation/Paths.h"
#include "foundation/PropertyList.h"
#include "foundation/StringFormat.h"
#include "game/data/OrderedItem.h"
#include "game/data/SaveRange.h"
#include "game/data/StoreObject.h"
#include "game/store/Container.h"
#include "game/store/Machine.h"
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
        // The staircase on the empty first floor, leading to the second; stairs are placed
        // only to a floor bought.
        Level& first = floorOf(*state, 1);
        first.unlock();
        floorOf(*state, 2).unlock();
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
    // The saved bytes with the records `edit` changes in the archive's object list; `edit`
    // answers how many it changed.
    static Data editObjects(const Data& archive, const std::function<int(Array&)>& edit) {
        auto tree = PropertyList::parse(archive);
        EXPECT_TRUE(tree);
        if (!tree) return {};
        EXPECT_GE(edit(tree->dictionary()["$objects"].array()), 1);
        return PropertyList::serialize(*tree, PlistFormat::Binary);
    }
    // Every record holding `field`, given `value`; how many.
    static int setEverywhere(Array& objects, const char* field, const Value& value) {
        int changed = 0;
        for (Value& record : objects) {
            if (record.isDictionary() && record.contains(field)) {
                record.dictionary()[field] = value;
                ++changed;
            }
        }
        return changed;
    }
    // The record of the first store's floor saved with `number`, or null.
    static Dictionary* floorRecord(Array& objects, int number) {
        for (Value& record : objects) {
            if (record.isDictionary() && record.contains("map_size") &&
                record["floor"] == Value(number)) {
                return &record.dictionary();
            }
        }
        return nullptr;
    }
    // Where each item of the first store stands, by key: floor, tile and direction.
    static std::map<int, std::array<int, 4>> places(const GameState& s) {
        std::map<int, std::array<int, 4>> out;
        for (const auto& floor : s.stores[0]->levelFloors()) {
            const auto& level = static_cast<const Level&>(*floor);
            for (const auto& item : level.contents().itemsOnLevel()) {
                if (item->partType() != 0) continue;  // a staircase's upper part is its own
                out[item->itemPK()] = {level.floor(), item->tile_position_X(),
                                       item->tile_position_Y(), item->currentDir()};
            }
        }
        return out;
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
        {1, "priceCoins", 0.0, 250000, "0"},
        {1, "priceCoins", 0.5, 250000, "0.5"},
        {1, "priceCoins", 1.5, 250000, "1.5"},
        {1, "priceCoins", 257.0, 250000, "257"},
        {1, "priceGems", 3.0, 0, "3"},
        {2, "priceGems", 0.0, 50, "0"},
        {2, "priceCoins", 50.0, 0, "50"},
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

// A floor's size out of range, grown by two expansions to 10 x 12 before it was saved: the size
// is the one its tiles and walls were saved at, every item stands where it stood (none goes to
// the storage), the line names what was stored, and the next save holds the size.
TEST_F(DamagedPlaces, AFloorSizeOutOfRangeTakesTheSizeItsExpansionsGave) {
    for (int number = 0; number < StoreObject::kNumFloors; ++number) {
        floorOf(*state, number).resizeThisLevelTo(Size(10, 12));
    }
    // A table on the grown part of the floor, which a 7 x 9 floor would not hold.
    auto grown = putDown<Container>(ground(*state), kDamagedTable);
    ASSERT_NE(grown, nullptr);
    ASSERT_GE(grown->tile_position_X() + grown->tile_width_X(), 8);
    ASSERT_TRUE(GameStateBase::saveState(*state));
    const Data whole = readFile(written());
    const auto before = places(*state);
    struct Case {
        const char* side;
        Value stored;
        const char* said;  // as the line names the stored size
    };
    const Case cases[] = {
        {"width", 257, "257 x 12"},
        {"width", std::int64_t{2147483648}, "2147483648 x 12"},
        {"width", 1.5, "1.5 x 12"},
        {"width", 0, "0 x 12"},
        {"width", -5, "-5 x 12"},
        {"width", std::nan(""), "NaN x 12"},
        {"width", std::numeric_limits<double>::infinity(), "infinity x 12"},
        {"width", "wide", "\"wide\" x 12"},
        {"width", Value(Uid{0}), "null x 12"},
        {"height", 0, "10 x 0"},
        {"height", 1e300, "10 x 1e+300"},
        {"height", "tall", "10 x \"tall\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.side) + " = " + c.stored.describe());
        const Data damaged = editObjects(whole, [&](Array& objects) {
            Dictionary* ground = floorRecord(objects, 0);
            if (!ground) return 0;
            const auto size = (*ground)["map_size"].asUid().index;
            objects[size].dictionary()[c.side] = c.stored;
            return 1;
        });
        const std::string lines = loadAgain(damaged);
        ASSERT_TRUE(state->gameIsLoaded) << lines;
        EXPECT_EQ(ground(*state).mapSize(), Size(10, 12));
        EXPECT_EQ(places(*state), before);
        EXPECT_TRUE(state->inventory.storage.empty());
        EXPECT_EQ(lines, "Save values brought into range: map_size " + std::string(c.said) +
                             " -> 10 x 12\n");
        ASSERT_TRUE(GameStateBase::saveState(*state));
        EXPECT_EQ(loadAgain(readFile(written())), "");
        EXPECT_EQ(ground(*state).mapSize(), Size(10, 12));
        EXPECT_EQ(places(*state), before);
    }
}

// A date whose time is a text or null (a machine's end time), or a text where a date belongs:
// no date, with the line, and the rest of the save is read.
TEST_F(DamagedPlaces, ADateHoldingATextOrNullIsNoDate) {
    const auto before = places(*state);
    int machines = 0;
    for (const auto& item : ground(*state).contents().itemsOnLevel()) {
        machines += item->isKindOf(ObjectKind::Machine);
    }
    ASSERT_GT(machines, 0);
    // A time past the last day of the year 9999 names no date either, nor does an infinity.
    const std::pair<Value, const char*> cases[] = {{Value("soon"), "\"soon\""},
                                                   {Value(Uid{0}), "null"},
                                                   {Value(3e11), "300978307200"},
                                                   {Value(HUGE_VAL), "inf"}};
    for (const auto& [time, said] : cases) {
        SCOPED_TRACE(said);
        const Value& badTime = time;
        Data damaged = editObjects(
            saved, [&](Array& objects) { return setEverywhere(objects, "NS.time", badTime); });
        damaged = editSaveRoot(
            damaged, [](Dictionary& root) { root["prizeModeEndDate"] = Value("tomorrow"); });
        const std::string lines = loadAgain(damaged);
        ASSERT_TRUE(state->gameIsLoaded) << lines;
        EXPECT_EQ(places(*state), before);
        EXPECT_NE(lines.find("endTime " + std::string(said) + " -> no date"), std::string::npos)
            << lines;
        EXPECT_NE(lines.find("prizeModeEndDate \"tomorrow\" -> no date"), std::string::npos)
            << lines;
        EXPECT_FALSE(state->prizeMode.prizeModeEndDate.has_value());
        EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
        ASSERT_TRUE(GameStateBase::saveState(*state));
        EXPECT_EQ(loadAgain(readFile(written())), "");
        EXPECT_EQ(places(*state), before);
    }
}

// Decoding a save makes items of its own: a ground floor the save lost comes furnished, an item
// saved without a key (here the staircase) takes one, and so does the staircase's upper part. Each
// takes a key after every key the save holds, no two alike, and the running game's counter stays
// where it was (here a new process's, below the save's keys): only a save loaded moves it, once
// chosen.
TEST_F(DamagedPlaces, ItemsMadeWhileDecodingTakeTheSavesKeysAndLeaveTheGamesCounter) {
    Data damaged = editRecord(saved, "itemPK", Value(stairs->itemPK()), "itemPK", Value(0));
    damaged = editObjects(damaged, [](Array& objects) {
        const Dictionary* ground = floorRecord(objects, 0);
        for (Value& record : objects) {
            if (!record.isDictionary() || !record["NS.objects"].isArray()) continue;
            Array& list = record.dictionary()["NS.objects"].array();
            const auto at = std::find_if(list.begin(), list.end(), [&](const Value& uid) {
                return uid.isUid() && &objects[uid.asUid().index].asDictionary() == ground;
            });
            if (at == list.end()) continue;
            list.erase(at);
            return 1;
        }
        return 0;
    });
    std::set<std::int64_t> savedKeys;
    std::int64_t largestSaved = saveTree(written())["currentPK"].asInt();
    const auto tree = PropertyList::parse(damaged);
    ASSERT_TRUE(tree);
    for (const Value& record : (*tree)["$objects"].asArray()) {
        if (!record.isDictionary() || !record["itemPK"].isInteger()) continue;
        if (record["itemPK"].asInt() != 0) savedKeys.insert(record["itemPK"].asInt());
        largestSaved = std::max(largestSaved, record["itemPK"].asInt());
    }
    GameState::setCurrentItemPK(2);
    std::string error;
    auto decoded = GameStateBase::decodeSave(damaged, &error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(GameState::currentItemPK(), 2);
    std::multiset<std::int64_t> keys;
    for (const auto& floor : decoded->stores[0]->levelFloors()) {
        for (const auto& item : static_cast<const Level&>(*floor).contents().itemsOnLevel()) {
            keys.insert(item->itemPK());
        }
    }
    int made = 0;
    for (const std::int64_t key : keys) {
        EXPECT_EQ(keys.count(key), 1u) << "key " << key;
        if (savedKeys.count(key)) continue;
        ++made;
        EXPECT_GT(key, largestSaved) << "key " << key;
    }
    // The door, the window and the cash desk, the staircase and its upper part.
    EXPECT_EQ(made, 5);
}

// A save stamped years past now (at the last second a stamp can name, in 2038), its floors'
// earnings settled then too: each time is read as now, the line names the floors once, the
// clock stays where it is, and the save written next holds no earnings past now. The stamp
// itself, which orders the saves, is kept as written and said in a line of its own, and the
// save written next is stamped after it, so that it is the one the next start opens.
TEST_F(DamagedPlaces, ASaveStampedInTheFutureIsReadAsWrittenNow) {
    const double now = Clock::now();
    const std::int32_t nowStamp = SaveRange::stamp(now);
    Data damaged = editSaveRoot(
        saved, [](Dictionary& root) { root["timestamp"] = Value(std::int64_t{2147483647}); });
    damaged = editObjects(damaged, [](Array& objects) {
        return setEverywhere(objects, "lastEarningsTime", Value(2147483647.0));
    });
    const std::string lines = loadAgain(damaged);
    ASSERT_TRUE(state->gameIsLoaded) << lines;
    EXPECT_EQ(Clock::now(), now);
    EXPECT_EQ(state->lastSaveTimestamp, 2147483647);
    EXPECT_EQ(state->stampAsTime(), nowStamp);
    for (const auto& floor : state->stores[0]->levelFloors()) {
        EXPECT_EQ(static_cast<const Level&>(*floor).lastEarningsTime(), now);
    }
    EXPECT_NE(lines.find("its stamp 2147483647 lies more than a day past the clock"),
              std::string::npos)
        << lines;
    // Once for the four floors, naming them.
    const std::string earnings =
        "lastEarningsTime of floors 0, 1, 2 and 3 of store 0 2147483647 -> ";
    EXPECT_NE(lines.find(earnings), std::string::npos) << lines;
    EXPECT_EQ(lines.find("lastEarningsTime"), lines.rfind("lastEarningsTime")) << lines;
    ASSERT_TRUE(GameStateBase::saveState(*state));
    const Value tree = saveTree(written());
    EXPECT_EQ(tree["timestamp"].asInt(), std::int64_t{2147483647} + 1);
    for (const Value& floor :
         tree["stores"]["NS.objects"][0]["levelFloors"]["NS.objects"].asArray()) {
        EXPECT_LE(floor["lastEarningsTime"].asDouble(), now);
    }
}

// A game played with its clock past 2038, where dates outgrow 32-bit seconds, is no damage: a
// machine at work, the floors' earnings, the challenge, the sale and its pop-ups' day come back
// as saved, with no line, and the start a quarter of an hour on pays what the floors sold
// meanwhile.
TEST_F(DamagedPlaces, AGamePlayedPast2038KeepsEveryDate) {
    constexpr double kIn2039 = 2'180'000'000.0;  // 30 January 2039
    constexpr double kAway = 900;
    constexpr int kKimono = 10020;  // sewn in 1916 s: still at work after the time away
    Clock::set(kIn2039);
    auto machine = place<Machine>(floorOf(*state, 1), 31001, Point(0, 5), 0);
    ASSERT_NE(machine, nullptr);
    Random::seedArc4random(1);  // a production that does not break down
    ASSERT_TRUE(machine->startProduction(
        std::make_shared<OrderedItem>(kKimono, SaveRange::stamp(Clock::now()))));
    const double endTime = machine->endTime();
    ASSERT_GT(endTime, kIn2039 + kAway);
    ASSERT_FALSE(machine->brokenTime());
    for (const auto& floor : state->stores[0]->levelFloors()) {
        static_cast<Level&>(*floor).refreshLastEarningsTime();
    }
    state->checkForPrizeModeBetweenOldLlvAndNewLvl(2, 3);  // an hour's challenge
    state->offerPacing.lastLocalSpecialOffer = kIn2039 - 600;
    state->offerPacing.salePopupPeriod = kIn2039 - 300;
    state->lastSaveTimestamp = SaveRange::stamp(Clock::now());  // as a quick save stamps it
    ASSERT_TRUE(GameStateBase::saveState(*state));

    Clock::advance(kAway);
    const std::string lines = loadAgain(readFile(written()));
    ASSERT_TRUE(state->gameIsLoaded) << lines;
    EXPECT_EQ(lines, "");
    std::shared_ptr<Machine> loaded;
    for (const auto& item : floorOf(*state, 1).contents().itemsOnLevel()) {
        if (item->itemPK() == machine->itemPK()) loaded = std::dynamic_pointer_cast<Machine>(item);
    }
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->endTime(), endTime);
    loaded->updateProduction(0);
    EXPECT_EQ(loaded->currentState(), Machine::kProducing);
    EXPECT_EQ(ground(*state).lastEarningsTime(), kIn2039);
    state->stores[0]->checkFloorAvailability();
    EXPECT_GT(state->stores[0]->calculateTotalEarnings(), 0) << "the earnings while away";
    EXPECT_TRUE(state->prizeMode.isPrizeModeActive);
    EXPECT_EQ(state->prizeModeSecondsLeft(), 3600 - kAway);
    EXPECT_EQ(state->offerPacing.salePopupPeriod, kIn2039 - 300);
    EXPECT_TRUE(state->checkForLocalSpecialOffer()) << "the sale runs on";
    EXPECT_EQ(state->offerPacing.lastLocalSpecialOffer, kIn2039 - 600);
}

// Items the save puts on another's tiles, or a door on the shop window's stretch of wall: the
// one saved over another takes the nearest free place, the line says so, the door keeps a
// direction, and all stay where they were put through the next save.
TEST_F(DamagedPlaces, AnItemOnAnothersPlaceTakesTheNearestFreePlace) {
    Level& floor0 = ground(*state);
    std::shared_ptr<Item> desk, window, door;
    std::vector<std::shared_ptr<Item>> machines;
    for (const auto& item : floor0.contents().itemsOnLevel()) {
        if (item->isKindOf(ObjectKind::Cashier)) desk = item;
        if (item->isKindOf(ObjectKind::Doors)) {
            door = item;
        } else if (item->isKindOf(ObjectKind::WallItem)) {
            window = item;
        }
        if (item->isKindOf(ObjectKind::Machine)) machines.push_back(item);
    }
    ASSERT_TRUE(desk && window && door);
    ASSERT_EQ(machines.size(), 3u);
    auto rack = putDown<Container>(floor0, kRack);
    ASSERT_NE(rack, nullptr);
    // Three machines on the first floor beside its staircase, which the save puts over them.
    Level& floor1 = floorOf(*state, 1);
    std::vector<std::shared_ptr<Item>> under;
    for (int y : {5, 6, 7}) under.push_back(place<Machine>(floor1, 31001, Point(0, float(y)), 0));
    for (const auto& m : under) ASSERT_TRUE(onAFreePlace(floor1, *m));
    ASSERT_TRUE(GameStateBase::saveState(*state));
    const Data whole = readFile(written());

    struct Case {
        const char* name;
        std::shared_ptr<Item> moved;  // written onto
        std::shared_ptr<Item> onto;   // this one's place
        std::vector<int> displaced;   // the keys that must leave it
    };
    const Case cases[] = {
        {"a staircase over three machines",
         stairs,
         under[0],
         {under[0]->itemPK(), under[1]->itemPK(), under[2]->itemPK()}},
        {"a rack through a table", rack, table, {rack->itemPK()}},
        {"a machine on the cash desk", machines[0], desk, {machines[0]->itemPK()}},
        {"a door on the shop window's place", door, window, {door->itemPK()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Over the other's first tile, and wholly on the floor.
        const Level& at = floorOf(*state, c.onto == under[0] ? 1 : 0);
        const bool onWall = c.moved->isKindOf(ObjectKind::WallItem);
        const int x =
            onWall ? c.onto->tile_position_X()
                   : std::min(c.onto->tile_position_X(), at.mapWidth() - c.moved->tile_width_X());
        const int y =
            onWall ? c.onto->tile_position_Y()
                   : std::min(c.onto->tile_position_Y(), at.mapHeight() - c.moved->tile_height_Y());
        Data damaged = editRecord(whole, "itemPK", c.moved->itemPK(), "tile_position_X", x);
        damaged = editRecord(damaged, "itemPK", c.moved->itemPK(), "tile_position_Y", y);
        if (c.moved == door) {
            damaged =
                editRecord(damaged, "itemPK", door->itemPK(), "currentDir", c.onto->currentDir());
        }
        const std::string lines = loadAgain(damaged);
        ASSERT_TRUE(state->gameIsLoaded) << lines;
        // Every item is kept, each on a place of its own.
        const auto now = places(*state);
        EXPECT_TRUE(state->inventory.storage.empty());
        for (const auto& [pk, place] : places(*state)) {
            (void)place;
            const Level& level = floorOf(*state, place[0]);
            auto item = level.contents().getItemWithPK(pk);
            ASSERT_NE(item, nullptr);
            if (item->isKindOf(ObjectKind::WallItem)) {
                EXPECT_TRUE(place[3] == 0 || place[3] == 1) << pk << " turned " << place[3];
                const std::size_t cell = place[3] == 1 ? std::size_t(place[2])
                                                       : std::size_t(level.mapHeight() + place[1]);
                const auto& walls = LevelTestPeer::wallObjectMap(level);
                ASSERT_LT(cell, walls.size());
                EXPECT_EQ(walls[cell].size(), 1u) << pk;
            } else if (item->partType() == 0) {
                EXPECT_TRUE(onAFreePlace(level, *item)) << pk;
            }
        }
        EXPECT_EQ(now.size(), places(*state).size());
        for (int pk : c.displaced) {
            EXPECT_NE(now.at(pk)[1] * 1000 + now.at(pk)[2], -1) << pk;
            const std::string itemId = std::to_string(
                floorOf(*state, now.at(pk)[0]).contents().getItemWithPK(pk)->objectId());
            EXPECT_NE(lines.find("item " + itemId + " on another item's place on floor "),
                      std::string::npos)
                << lines;
        }
        // The staircase keeps the place it was saved at; the one saved over others moves.
        if (c.moved == stairs) {
            EXPECT_EQ(now.at(stairs->itemPK())[1], x);
            EXPECT_EQ(now.at(stairs->itemPK())[2], y);
        }
        ASSERT_TRUE(GameStateBase::saveState(*state));
        expectPlacesOnFloors(written());
        EXPECT_EQ(loadAgain(readFile(written())), "");
        EXPECT_EQ(places(*state), now);
    }
}

// Floors out of place: a ground floor numbered past any floor stays the ground floor; a bought
// floor the save lost comes back new, at the store's size, and open, since the staircase below
// it leads there. Each with the line; the next save says nothing more.
TEST_F(DamagedPlaces, FloorsNumberedOrLostAreSetRight) {
    const auto before = places(*state);
    {
        SCOPED_TRACE("ground floor 2^31");
        const std::string lines = loadAgain(editObjects(saved, [](Array& objects) {
            Dictionary* ground = floorRecord(objects, 0);
            if (!ground) return 0;
            (*ground)["floor"] = Value(std::int64_t{2147483648});
            return 1;
        }));
        ASSERT_TRUE(state->gameIsLoaded) << lines;
        EXPECT_EQ(ground(*state).floor(), 0);
        EXPECT_EQ(ground(*state).getFloorOffset(), 0.0f);
        EXPECT_EQ(places(*state), before);
        EXPECT_EQ(lines, "Save values brought into range: levelFloors[0].floor 2147483648 -> 0\n");
        ASSERT_TRUE(GameStateBase::saveState(*state));
        EXPECT_EQ(loadAgain(readFile(written())), "");
        EXPECT_EQ(ground(*state).floor(), 0);
    }
    // The first store's list of floors without the floor at `place`.
    const auto lose = [](std::size_t place) {
        return [place](Array& objects) {
            for (Value& record : objects) {
                if (!record.isDictionary() || !record.contains("levelFloors")) continue;
                const auto list = record["levelFloors"].asUid().index;
                Array& floors = objects[list].dictionary()["NS.objects"].array();
                if (floors.size() != 4) continue;
                floors.erase(floors.begin() + static_cast<std::ptrdiff_t>(place));
                return 1;
            }
            return 0;
        };
    };
    {
        SCOPED_TRACE("floor 2 lost");
        const std::string lines = loadAgain(editObjects(saved, lose(2)));
        ASSERT_TRUE(state->gameIsLoaded) << lines;
        const auto& floors = state->stores[0]->levelFloors();
        ASSERT_EQ(floors.size(), 4u);
        for (int n = 0; n < 4; ++n) EXPECT_EQ(floors[std::size_t(n)]->floor(), n);
        EXPECT_TRUE(floorOf(*state, 2).isUnlocked());
        EXPECT_EQ(floorOf(*state, 2).mapSize(), ground(*state).mapSize());
        EXPECT_FALSE(floorOf(*state, 2).contents().getUpStairsOnLevel().empty())
            << "the staircase on floor 1 leads to floor 2";
        EXPECT_EQ(places(*state), before);
        EXPECT_EQ(lines,
                  "Save values brought into range: levelFloors[2] none -> a new unlocked "
                  "floor\n");
        ASSERT_TRUE(GameStateBase::saveState(*state));
        EXPECT_EQ(loadAgain(readFile(written())), "");
        ASSERT_EQ(state->stores[0]->levelFloors().size(), 4u);
    }
    {
        // A new store's ground floor, plain: a door, a window and a cashier, and nothing the
        // player had put on the floor lost. The floors above keep their places and all on them.
        SCOPED_TRACE("ground floor lost");
        const std::string lines = loadAgain(editObjects(saved, lose(0)));
        ASSERT_TRUE(state->gameIsLoaded) << lines;
        // The new floor's items take the keys after the save's own: the next key is no value
        // brought into range.
        EXPECT_EQ(lines,
                  "Save values brought into range: levelFloors[0] none -> a new ground floor\n");
        const auto& floors = state->stores[0]->levelFloors();
        ASSERT_EQ(floors.size(), 4u);
        for (int n = 0; n < 4; ++n) EXPECT_EQ(floors[std::size_t(n)]->floor(), n);
        EXPECT_TRUE(ground(*state).isUnlocked());
        EXPECT_TRUE(ground(*state).checkForBlockedDoors());
        std::multiset<int> onGround;
        for (const auto& item : ground(*state).contents().itemsOnLevel()) {
            onGround.insert(item->objectId());
        }
        EXPECT_EQ(onGround, (std::multiset<int>{kDoor, kWindow, kCashier}));
        auto upstairs = before;
        std::erase_if(upstairs, [](const auto& entry) { return entry.second[0] == 0; });
        auto now = places(*state);
        std::erase_if(now, [](const auto& entry) { return entry.second[0] == 0; });
        EXPECT_EQ(now, upstairs);
        ASSERT_TRUE(GameStateBase::saveState(*state));
        EXPECT_EQ(loadAgain(readFile(written())), "");
    }
}

// A next-item key below the highest key on the floors would hand that key out again: it is
// read as the highest, and the next item's key is new.
TEST_F(DamagedPlaces, ANextItemKeyBelowTheHighestIsRaisedToIt) {
    const auto before = places(*state);
    const int highest = before.rbegin()->first;
    ASSERT_GT(highest, 1);
    for (const Value& stored : {Value(1), Value(0), Value(highest - 1)}) {
        SCOPED_TRACE(stored.describe());
        const std::string lines =
            loadAgain(editSaveRoot(saved, [&](Dictionary& root) { root["currentPK"] = stored; }));
        ASSERT_TRUE(state->gameIsLoaded) << lines;
        EXPECT_EQ(lines, "Save values brought into range: currentPK " +
                             std::to_string(stored.asInt()) + " -> " + std::to_string(highest) +
                             "\n");
        const int next = state->getNextItemPK();
        EXPECT_FALSE(before.count(next)) << next;
    }
}

// Floors saved with numbers that are not their places' (the ground floor with the number of the
// floor above it, beside that floor; the ground floor's and the first floor's numbers swapped):
// each floor keeps its place and all it holds (the door, the cash desk and the machines stay on
// the ground floor, the staircase on the first, the floor above it as it was), the line says
// which floor took which number, and the next save holds them so.
TEST_F(DamagedPlaces, FloorsSavedWithOthersNumbersKeepTheirPlaces) {
    const auto before = places(*state);
    const auto numbered = [](std::vector<std::pair<int, int>> numbers) {
        return [numbers](Array& objects) {
            std::vector<Dictionary*> floors;
            for (const auto& [from, to] : numbers) floors.push_back(floorRecord(objects, from));
            for (std::size_t n = 0; n < numbers.size(); ++n) {
                if (!floors[n]) return 0;
                (*floors[n])["floor"] = Value(numbers[n].second);
            }
            return int(numbers.size());
        };
    };
    struct Case {
        const char* name;
        std::function<int(Array&)> damage;
        const char* said;
    };
    const Case cases[] = {
        {"the ground floor saved as 1", numbered({{0, 1}}), "levelFloors[0].floor 1 -> 0"},
        {"the ground floor and the first floor swapped", numbered({{0, 1}, {1, 0}}),
         "levelFloors[0].floor 1 -> 0, levelFloors[1].floor 0 -> 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string lines = loadAgain(editObjects(saved, c.damage));
        ASSERT_TRUE(state->gameIsLoaded) << lines;
        EXPECT_EQ(lines, "Save values brought into range: " + std::string(c.said) + "\n");
        for (int n = 0; n < StoreObject::kNumFloors; ++n) EXPECT_EQ(floorOf(*state, n).floor(), n);
        EXPECT_EQ(places(*state), before);
        EXPECT_EQ(ground(*state).getFloorOffset(), 0.0f);
        EXPECT_TRUE(ground(*state).checkForBlockedDoors())
            << "customers come in on the ground floor";
        EXPECT_FALSE(floorOf(*state, 1).contents().getDownStairsOnLevel().empty());
        EXPECT_FALSE(floorOf(*state, 3).isUnlocked()) << "never bought";
        ASSERT_TRUE(GameStateBase::saveState(*state));
        EXPECT_EQ(loadAgain(readFile(written())), "");
        EXPECT_EQ(places(*state), before);
    }
}

// Ids the catalogue does not know in the player's own save: only what names one is left out
// (an item; a table's merchandise, the table staying empty; an item of the storage), a store of
// a type the game does not have is the store of its place on the map, and the rest is read
// whole, with the line. The next save holds the repair. A neighbour's save naming any of them on
// its floors or as its stores is still refused; its storage, which no visitor sees, only loses
// the item.
TEST_F(DamagedPlaces, AnUnknownIdInTheOwnSaveLeavesOutOnlyWhatItNames) {
    ASSERT_NE(GameStateBase::decodeNeighbourSave(saved), nullptr);
    const auto before = places(*state);
    const int tablePk = table->itemPK();
    const std::string tableAt = "(" + std::to_string(table->tile_position_X()) + ", " +
                                std::to_string(table->tile_position_Y()) + ")";
    // The same save with a rack in the storage.
    state->addToStorage(kRack);
    ASSERT_TRUE(GameStateBase::saveState(*state));
    const Data stored = readFile(written());
    struct Case {
        const char* name;
        Data damaged;
        std::string said;
        int goneKey;        // the item left out, or 0
        int piecesOnTable;  // what the table holds once loaded
        bool awaitsContent;
        bool neighbourRefused;
    };
    const Case cases[] = {
        {"an item", editRecord(saved, "itemPK", tablePk, "objectId", 99999),
         "item of unknown id 99999 on floor 0 of store 0 at " + tableAt + " -> dropped", tablePk, 0,
         true, true},
        {"a table's merchandise", editRecord(saved, "objectId", kDamagedShoes, "objectId", 99999),
         "merchandise of unknown id 99999 on item " + std::to_string(kDamagedTable) +
             " on floor 0 of store 0 at " + tableAt + " -> dropped, the item kept empty",
         0, 0, true, true},
        {"a store's type", editRecord(saved, "type", 2, "type", 99), "stores[2].type 99 -> 2", 0,
         40, false, true},
        {"an item of the storage",
         editRecord(stored, "storageItemId", kRack, "storageItemId", 99999),
         "item of unknown id 99999 in storage -> dropped", 0, 40, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The damaged save alone on disk, as when both save files carry the damage.
        for (const char* name : {"savefile.sav", "savefile1.sav"}) {
            fs::remove(Paths::documentPath(name));
        }
        const std::string lines = loadAgain(c.damaged);
        ASSERT_TRUE(state->gameIsLoaded) << lines;
        EXPECT_EQ(lines, "Save values brought into range: " + c.said + "\n");
        auto expected = before;
        expected.erase(c.goneKey);
        EXPECT_EQ(places(*state), expected);
        EXPECT_TRUE(state->inventory.storage.empty());
        for (int id = 0; id < GameState::kNumStores; ++id) {
            const StoreObject& store = *state->stores[static_cast<std::size_t>(id)];
            const StoreObject::CatalogueEntry& entry = StoreObject::catalogueEntry(id);
            EXPECT_EQ(store.type(), id);
            EXPECT_EQ(store.unlockLevel(), entry.unlockLevel);
            EXPECT_EQ(store.priceCoins(), entry.priceCoins);
            EXPECT_EQ(store.priceGems(), entry.priceGems);
        }
        if (!c.goneKey) {
            auto back = std::dynamic_pointer_cast<Container>(
                ground(*state).contents().getItemWithPK(tablePk));
            ASSERT_NE(back, nullptr);
            const auto& goods = back->containedItem();
            EXPECT_EQ(goods ? goods->available() : 0, c.piecesOnTable);
        }
        // While the catalogue lacks the content, a content repair keeps the title waiting.
        EXPECT_EQ(GameStateBase::saveAwaitsContent(), c.awaitsContent);
        if (c.neighbourRefused) {
            LogCapture refusal;
            EXPECT_EQ(GameStateBase::decodeNeighbourSave(c.damaged), nullptr);
            const std::string said = refusal.stop();
            EXPECT_NE(said.find(" of unknown "), std::string::npos) << said;
            EXPECT_NE(said.find("99"), std::string::npos) << said;
        } else {
            const auto neighbour = GameStateBase::decodeNeighbourSave(c.damaged);
            ASSERT_NE(neighbour, nullptr);
            EXPECT_TRUE(neighbour->inventory.storage.empty());
        }
        ASSERT_TRUE(GameStateBase::saveState(*state));
        EXPECT_EQ(loadAgain(readFile(written())), "");
        EXPECT_EQ(places(*state), expected);
    }
}

// A floor's size within the range but smaller than the tiles it was saved with (a new floor's
// 7 x 9 tiles read at 5 x 7 or 7 x 8, a floor grown to 10 x 12 read at the size of an earlier
// expansion): the floor keeps the size its tiles give, its items where they stood (the
// staircase on its floor, so the floor above stays reachable), and the line names the size.
TEST_F(DamagedPlaces, AFloorSizeSmallerThanItsTilesIsTheSizeItsTilesGive) {
    struct Case {
        int floor;
        int width, height;  // saved
        Size kept;
    };
    const auto check = [&](const Data& whole, const Case& c) {
        SCOPED_TRACE("floor " + std::to_string(c.floor) + " saved " + std::to_string(c.width) +
                     " x " + std::to_string(c.height));
        const auto before = places(*state);
        const std::string lines = loadAgain(editObjects(whole, [&](Array& objects) {
            Dictionary* floor = floorRecord(objects, c.floor);
            if (!floor) return 0;
            // A size record of the floor's own: floors of one size share theirs.
            Value size = objects[(*floor)["map_size"].asUid().index];
            size.dictionary()["width"] = Value(c.width);
            size.dictionary()["height"] = Value(c.height);
            (*floor)["map_size"] = Value(Uid{objects.size()});
            objects.push_back(std::move(size));
            return 1;
        }));
        ASSERT_TRUE(state->gameIsLoaded) << lines;
        EXPECT_EQ(floorOf(*state, c.floor).mapSize(), c.kept);
        EXPECT_EQ(places(*state), before);
        EXPECT_TRUE(state->inventory.storage.empty());
        EXPECT_EQ(lines, stringWithFormat("Save values brought into range: map_size %d x %d -> "
                                          "%g x %g\n",
                                          c.width, c.height, c.kept.width, c.kept.height));
        EXPECT_FALSE(floorOf(*state, 1).contents().getDownStairsOnLevel().empty());
        EXPECT_FALSE(floorOf(*state, 2).contents().getUpStairsOnLevel().empty());
        ASSERT_TRUE(GameStateBase::saveState(*state));
        EXPECT_EQ(loadAgain(readFile(written())), "");
        EXPECT_EQ(floorOf(*state, c.floor).mapSize(), c.kept);
        EXPECT_EQ(places(*state), before);
    };
    for (const Case& c : {Case{0, 5, 7, Size(7, 9)}, Case{1, 5, 7, Size(7, 9)},
                          Case{0, 7, 8, Size(7, 9)}, Case{1, 6, 9, Size(7, 9)}}) {
        check(saved, c);
    }
    // Grown by the catalogue's expansions to 10 x 12, with a table on the grown part.
    for (int number = 0; number < StoreObject::kNumFloors; ++number) {
        floorOf(*state, number).resizeThisLevelTo(Size(10, 12));
    }
    ASSERT_NE(putDown<Container>(ground(*state), kDamagedTable), nullptr);
    ASSERT_TRUE(GameStateBase::saveState(*state));
    const Data grown = readFile(written());
    for (const Case& c : {Case{0, 8, 10, Size(10, 12)}, Case{1, 7, 9, Size(10, 12)}}) {
        check(grown, c);
    }
}

// Flags and levels a damaged save may hold past what the game can reach: each is read within
// the range play reaches, with the line, and the next save holds it so and says nothing more.
TEST_F(DamagedPlaces, FlagsAndLevelsAreReadWithinWhatPlayReaches) {
    const auto before = places(*state);
    const int highest = before.rbegin()->first;
    const double now = Clock::now();
    // What runs for a length, as play leaves it in the save: a machine at work with a breakdown
    // ahead and a repair under way, and the hour's challenge.
    constexpr int kKimono = 10020;
    std::shared_ptr<Machine> machine;
    for (const auto& item : ground(*state).contents().itemsOnLevel()) {
        if (!machine) machine = std::dynamic_pointer_cast<Machine>(item);
    }
    ASSERT_NE(machine, nullptr);
    Random::seedArc4random(1);  // a production that does not break down by itself
    ASSERT_TRUE(machine->startProduction(
        std::make_shared<OrderedItem>(kKimono, SaveRange::stamp(Clock::now()))));
    machine->setBrokenTime(now + 600);
    machine->setRepairTime(now + Machine::kRepairSeconds);
    state->checkForPrizeModeBetweenOldLlvAndNewLvl(2, 3);
    ASSERT_TRUE(GameStateBase::saveState(*state));
    saved = readFile(written());
    const int machinePk = machine->itemPK();
    // The latest time the save can have been written, and the ends that far past it.
    const double saveWritten = std::max(static_cast<double>(state->lastSaveTimestamp), now);
    const double produced = saveWritten + machine->productionSeconds();
    const std::string machineAt = " of machine " + std::to_string(machine->objectId()) +
                                  " on floor 0 of store 0 at (" +
                                  std::to_string(machine->tile_position_X()) + ", " +
                                  std::to_string(machine->tile_position_Y()) + ") ";
    const auto loadedMachine = [&] {
        return std::dynamic_pointer_cast<Machine>(
            ground(*state).contents().getItemWithPK(machinePk));
    };
    // A moment of the year 9999, and how a line names a moment.
    constexpr double kIn9999 = 253402300000.0;
    const auto at = [](double t) { return stringWithFormat("%.0f", t); };
    // The date the record holding `match` at `key` keeps at `field`, set to `time`.
    const auto dateOf = [](const char* key, Value match, const char* field, double time) {
        return [=](const Data& archive) {
            return editObjects(archive, [&](Array& objects) {
                for (const Value& record : objects) {
                    if (!record.isDictionary() || !record.contains(key) ||
                        !(record[key] == match) || !record[field].isUid()) {
                        continue;
                    }
                    objects[record[field].asUid().index].dictionary()["NS.time"] =
                        Date::fromUnix(time).sinceReference;
                    return 1;
                }
                return 0;
            });
        };
    };
    const auto onFloor = [](int number, const char* field, Value value) {
        return [number, field, value](const Data& archive) {
            return editObjects(archive, [&](Array& objects) {
                Dictionary* floor = floorRecord(objects, number);
                if (!floor) return 0;
                (*floor)[field] = value;
                return 1;
            });
        };
    };
    const auto atRoot = [](const char* key, Value value) {
        return [key, value](const Data& archive) {
            return editSaveRoot(archive, [&](Dictionary& root) { root[key] = value; });
        };
    };
    struct Case {
        const char* name;
        std::function<Data(const Data&)> damage;
        std::string said;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"the first store saved as not bought",
         [](const Data& a) { return editRecord(a, "type", 0, "isBought", false); },
         "isBought NO -> YES",
         [&] {
             EXPECT_TRUE(state->stores[0]->isBought());
             EXPECT_EQ(places(*state), before);
         }},
        {"the floors with the staircase and above it saved locked",
         [&](const Data& a) {
             return onFloor(2, "isUnlocked", false)(onFloor(1, "isUnlocked", false)(a));
         },
         "levelFloors[1].isUnlocked NO -> YES, levelFloors[2].isUnlocked NO -> YES",
         [&] {
             EXPECT_TRUE(floorOf(*state, 1).isUnlocked());
             EXPECT_TRUE(floorOf(*state, 2).isUnlocked());
             EXPECT_FALSE(floorOf(*state, 3).isUnlocked()) << "never bought";
         }},
        {"the ground floor saved locked", onFloor(0, "isUnlocked", false),
         "levelFloors[0].isUnlocked NO -> YES", [&] { EXPECT_TRUE(ground(*state).isUnlocked()); }},
        {"a store's unlock level of 0",
         [](const Data& a) { return editRecord(a, "type", 1, "unlockLevel", 0); },
         "unlockLevel 0 -> 20", [&] { EXPECT_EQ(state->stores[1]->unlockLevel(), 20); }},
        {"a store's unlock level past the last level",
         [](const Data& a) { return editRecord(a, "type", 3, "unlockLevel", 500); },
         "unlockLevel 500 -> 45", [&] { EXPECT_EQ(state->stores[3]->unlockLevel(), 45); }},
        {"reputation past 100", atRoot("reputation", 1000000), "reputation 1000000 -> 100",
         [&] { EXPECT_EQ(state->reputation.repo, 100); }},
        {"storage capacity -1", atRoot("storageCapacity", -1), "storageCapacity -1 -> 100",
         [&] {
             EXPECT_EQ(state->inventory.storageCapacity, 100);
             EXPECT_TRUE(state->canAddToStorage());
         }},
        {"an earnings time before 1970", onFloor(0, "lastEarningsTime", -86400.0),
         "lastEarningsTime of floor 0 of store 0 -86400 -> " + stringWithFormat("%.17g", now),
         [&] { EXPECT_EQ(ground(*state).lastEarningsTime(), now); }},
        {"a machine's production ending in the year 9999",
         dateOf("itemPK", machinePk, "endTime", kIn9999),
         "endTime" + machineAt + at(kIn9999) + " -> " + at(produced),
         [&] {
             auto back = loadedMachine();
             ASSERT_NE(back, nullptr);
             EXPECT_EQ(back->currentState(), Machine::kProducing);
             EXPECT_EQ(back->endTime(), produced);
             // A neighbour's machine keeps the end its save gave it: a visitor only helps.
             LogCapture quiet;
             const auto neighbour = GameStateBase::decodeNeighbourSave(
                 dateOf("itemPK", machinePk, "endTime", kIn9999)(saved));
             ASSERT_NE(neighbour, nullptr);
             const auto& floor = static_cast<const Level&>(*neighbour->stores[0]->levelFloors()[0]);
             auto theirs =
                 std::dynamic_pointer_cast<Machine>(floor.contents().getItemWithPK(machinePk));
             ASSERT_NE(theirs, nullptr);
             EXPECT_EQ(theirs->endTime(), kIn9999);
             EXPECT_EQ(quiet.stop(), "");
         }},
        {"its breakdown in the year 9999", dateOf("itemPK", machinePk, "brokenTime", kIn9999),
         "brokenTime" + machineAt + at(kIn9999) + " -> " + at(produced),
         [&] {
             auto back = loadedMachine();
             ASSERT_NE(back, nullptr);
             EXPECT_EQ(back->brokenTime(), produced);
         }},
        {"its repair ending in the year 9999", dateOf("itemPK", machinePk, "repairTime", kIn9999),
         "repairTime" + machineAt + at(kIn9999) + " -> " +
             at(saveWritten + Machine::kRepairSeconds),
         [&] {
             auto back = loadedMachine();
             ASSERT_NE(back, nullptr);
             EXPECT_EQ(back->repairTime(), saveWritten + Machine::kRepairSeconds);
         }},
        {"the hour's challenge ending in the year 9999",
         dateOf("isPrizeModeActive", Value(true), "prizeModeEndDate", kIn9999),
         "prizeModeEndDate " + at(kIn9999) + " -> " +
             at(saveWritten + GameState::kHourChallengeSeconds),
         [&] {
             EXPECT_TRUE(state->prizeMode.isPrizeModeActive);
             EXPECT_EQ(state->prizeModeSecondsLeft(),
                       saveWritten + GameState::kHourChallengeSeconds - now);
         }},
        {"a next-item key of -1", atRoot("currentPK", -1),
         "currentPK -1 -> " + std::to_string(highest),
         [&] {
             auto item = Item::create<Container>(kDamagedTable);
             EXPECT_FALSE(before.count(item->itemPK())) << item->itemPK();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string lines = loadAgain(c.damage(saved));
        ASSERT_TRUE(state->gameIsLoaded) << lines;
        EXPECT_EQ(lines, "Save values brought into range: " + c.said + "\n");
        c.check();
        ASSERT_TRUE(GameStateBase::saveState(*state));
        EXPECT_EQ(loadAgain(readFile(written())), "");
        c.check();
    }
}

}  // namespace
}  // namespace boutique::test
