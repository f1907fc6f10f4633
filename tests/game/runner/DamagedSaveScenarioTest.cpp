// A save damaged by hand, played in the whole game: a table of shoes written off the floor and
// the second store's price written as no number. The game opens the store, the table stands on
// a free tile of its floor and customers buy from it, and the save the game writes holds the
// table on the floor and the store at its catalogue price.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Paths.h"
#include "foundation/PropertyList.h"
#include "game/data/StoreObject.h"
#include "game/store/Container.h"
#include "game/store/Level.h"
#include "game/store/Machine.h"
#include "game/store/Merchandise.h"
#include "game/store/Stairs.h"
#include "support/HeadlessScenario.h"
#include "support/SaveTree.h"

namespace boutique::test {
namespace {

constexpr int kShopTable = 20000;
constexpr int kShopShoes = 10201;
constexpr int kShopMirror = 25005;
constexpr int kShopPieces = 200;
constexpr int kShopStairs = 36000;

class DamagedSaveScenario : public HeadlessScenario {
protected:
    // The item put down at the free tile nearest the front of the floor, or none.
    template <class T>
    static std::shared_ptr<T> putDownNearTheFront(Level& level, int id, int direction) {
        auto item = Item::create<T>(id);
        for (int y = level.mapHeight() - 2; y >= 1; --y) {
            for (int x = level.mapWidth() - 2; x >= 1; --x) {
                if (item->canPositionToLevelOnTile(level, Point(float(x), float(y)))) {
                    level.addItemToTileWithDirection(item, Point(float(x), float(y)), direction);
                    return item;
                }
            }
        }
        return nullptr;
    }
    // A staircase up from the floor, at the first free place from the back of the shop;
    // whether one took a place.
    static bool putDownStairs(Level& level) {
        auto stairs = Item::create<Stairs>(kShopStairs);
        const Size steps(float(stairs->tile_width_X()), float(stairs->tile_height_Y()));
        for (int y = 2; y < level.mapHeight(); ++y) {
            for (int x = 2; x < level.mapWidth(); ++x) {
                const Point tile(static_cast<float>(x), static_cast<float>(y));
                if (level.placement().canPositionItemToPointWithSize(*stairs, tile, steps)) {
                    level.addItemToTileWithDirection(stairs, tile, 1);
                    return true;
                }
            }
        }
        return false;
    }
    // Changes, in both save files, what `edit` changes in the archive's object list; how many
    // records it changed.
    int damageObjects(const std::function<int(Array&)>& edit) {
        int changed = 0;
        for (const char* name : {"savefile.sav", "savefile1.sav"}) {
            const auto path = world.path() / "data" / "Documents" / name;
            auto tree = PropertyList::readFile(path);
            if (!tree) continue;
            changed += edit(tree->dictionary()["$objects"].array());
            EXPECT_TRUE(PropertyList::writeFile(path, *tree, PlistFormat::Binary));
        }
        return changed;
    }
    // Where each item of the first store's ground floor stands, by key.
    static std::map<int, std::pair<int, int>> groundPlaces(GameState& state) {
        std::map<int, std::pair<int, int>> out;
        auto level = std::dynamic_pointer_cast<Level>(state.stores.front()->levelFloors()[0]);
        if (!level) return out;
        for (const auto& item : level->contents().itemsOnLevel()) {
            out[item->itemPK()] = {item->tile_position_X(), item->tile_position_Y()};
        }
        return out;
    }
    // Changes, in both save files, the field of every record that holds it and `match` at
    // `key`; how many were changed.
    int damage(const char* key, const Value& match, const char* field, const Value& value) {
        int changed = 0;
        for (const char* name : {"savefile.sav", "savefile1.sav"}) {
            const auto path = world.path() / "data" / "Documents" / name;
            auto tree = PropertyList::readFile(path);
            if (!tree) continue;
            for (Value& record : tree->dictionary()["$objects"].array()) {
                if (record.isDictionary() && record.contains(field) && record.contains(key) &&
                    record[key] == match) {
                    record.dictionary()[field] = value;
                    ++changed;
                }
            }
            EXPECT_TRUE(PropertyList::writeFile(path, *tree, PlistFormat::Binary));
        }
        return changed;
    }
};

TEST_F(DamagedSaveScenario, ATableSavedOffTheFloorSellsFromAFreeTileAndAStoreKeepsItsPrice) {
    ASSERT_EQ(playTheTutorial(), 0);
    int pk = 0;
    {
        auto state = openTheSave();
        ASSERT_TRUE(state);
        state->setPlayerLevel(6);
        auto level = std::dynamic_pointer_cast<Level>(state->stores.front()->levelFloors()[0]);
        ASSERT_TRUE(level);
        auto table = putDownNearTheFront<Container>(*level, kShopTable, 0);
        ASSERT_TRUE(table);
        table->setNewContainedItem(Merchandise::create(kShopShoes, kShopPieces));
        ASSERT_TRUE(putDownNearTheFront<Item>(*level, kShopMirror, 1));
        pk = table->itemPK();
        // Both files hold the table, so whichever the start reads is the damaged one.
        ASSERT_TRUE(GameStateBase::saveState(*state));
        ASSERT_TRUE(GameStateBase::saveState(*state));
        state.reset();
        world.reset();
    }
    ASSERT_GE(damage("itemPK", pk, "tile_position_X", -5), 1);
    ASSERT_GE(damage("type", 1, "priceCoins", std::nan("")), 1);

    ASSERT_EQ(runGame(91, "3 tap 405 190\n7 tap-node-if ok\n8 tap-node-if Collect\n20 screenshot " +
                              file("table.png").string() + "\n90 quit\n"),
              0)
        << gameLog;
    EXPECT_NE(gameLog.find("item 20000 off floor 0 of store 0 at (-1, "), std::string::npos)
        << gameLog;
    EXPECT_NE(gameLog.find("priceCoins NaN -> 250000"), std::string::npos) << gameLog;

    lookAtTheSave([&](GameState& state) {
        auto level = std::dynamic_pointer_cast<Level>(state.stores.front()->levelFloors()[0]);
        ASSERT_TRUE(level);
        auto table = std::dynamic_pointer_cast<Container>(level->contents().getItemWithPK(pk));
        ASSERT_TRUE(table) << "the table is on its floor";
        const int x = table->tile_position_X(), y = table->tile_position_Y();
        EXPECT_GE(x, 0);
        EXPECT_GE(y, 0);
        EXPECT_LE(x + table->tile_width_X(), level->mapWidth());
        EXPECT_LE(y + table->tile_height_Y(), level->mapHeight());
        ASSERT_TRUE(table->containedItem());
        EXPECT_LT(table->containedItem()->available(), kShopPieces) << "customers bought shoes";
        EXPECT_EQ(state.stores[1]->priceCoins(), 250000.0f);
    });
}

// Floors saved with numbers that are not their places' (the ground floor with the number of the
// floor above it; the ground floor's and the first floor's numbers swapped): the game opens the
// store on its own ground floor, customers come in at its door and buy from its table, the floor
// above keeps its own table and the staircase up to it, and the second floor, never bought,
// stays locked; the save the game writes holds each floor at its place, and the next start says
// nothing more.
TEST_F(DamagedSaveScenario, FloorsSavedWithOthersNumbersStillSellOnTheGroundFloor) {
    ASSERT_EQ(playTheTutorial(), 0);
    int groundTable = 0, upperTable = 0;
    {
        auto state = openTheSave();
        ASSERT_TRUE(state);
        state->setPlayerLevel(6);
        const auto& floors = state->stores.front()->levelFloors();
        auto ground = std::dynamic_pointer_cast<Level>(floors[0]);
        auto upper = std::dynamic_pointer_cast<Level>(floors[1]);
        ASSERT_TRUE(ground && upper);
        auto table = putDownNearTheFront<Container>(*ground, kShopTable, 0);
        ASSERT_TRUE(table);
        table->setNewContainedItem(Merchandise::create(kShopShoes, kShopPieces));
        ASSERT_TRUE(putDownNearTheFront<Item>(*ground, kShopMirror, 1));
        groundTable = table->itemPK();
        upper->unlock();
        // A staircase up to it.
        ASSERT_TRUE(putDownStairs(*ground));
        auto other = putDownNearTheFront<Container>(*upper, kShopTable, 0);
        ASSERT_TRUE(other);
        upperTable = other->itemPK();
        ASSERT_FALSE(floors[2]->isUnlocked());
        ASSERT_TRUE(GameStateBase::saveState(*state));
        ASSERT_TRUE(GameStateBase::saveState(*state));
        state.reset();
        world.reset();
    }
    keepTheSave();
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> numbers;  // a floor's number, and the one it is saved with
        std::vector<const char*> said;
    };
    const Case cases[] = {
        {"the ground floor saved as 1", {{0, 1}}, {"levelFloors[0].floor 1 -> 0"}},
        {"the ground floor and the first floor swapped",
         {{0, 1}, {1, 0}},
         {"levelFloors[0].floor 1 -> 0", "levelFloors[1].floor 0 -> 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restoreTheSave();
        ASSERT_EQ(damageObjects([&](Array& objects) {
                      std::vector<std::pair<Dictionary*, int>> renumbered;
                      for (Value& record : objects) {
                          for (const auto& [number, saved] : c.numbers) {
                              if (record.isDictionary() && record.contains("map_size") &&
                                  record["floor"] == Value(number)) {
                                  renumbered.emplace_back(&record.dictionary(), saved);
                              }
                          }
                      }
                      for (auto& [floor, saved] : renumbered) (*floor)["floor"] = Value(saved);
                      return int(renumbered.size());
                  }),
                  int(2 * c.numbers.size()));

        ASSERT_EQ(runGame(91,
                          "3 tap 405 190\n7 tap-node-if ok\n8 tap-node-if Collect\n20 "
                          "screenshot " +
                              file("floors.png").string() + "\n90 quit\n"),
                  0)
            << gameLog;
        for (const char* said : c.said) {
            EXPECT_NE(gameLog.find(said), std::string::npos) << said << "\n" << gameLog;
        }
        EXPECT_EQ(gameLog.find("isUnlocked"), std::string::npos) << gameLog;

        const auto looked = [&](GameState& state) {
            const auto& floors = state.stores.front()->levelFloors();
            auto ground = std::dynamic_pointer_cast<Level>(floors[0]);
            auto upper = std::dynamic_pointer_cast<Level>(floors[1]);
            ASSERT_TRUE(ground && upper);
            for (int n = 0; n < StoreObject::kNumFloors; ++n) {
                EXPECT_EQ(floors[std::size_t(n)]->floor(), n);
            }
            EXPECT_TRUE(ground->checkForBlockedDoors()) << "the door is on the ground floor";
            EXPECT_TRUE(ground->contents().getCashiers().has_value());
            EXPECT_FALSE(ground->contents().getDownStairsOnLevel().empty());
            auto table =
                std::dynamic_pointer_cast<Container>(ground->contents().getItemWithPK(groundTable));
            ASSERT_TRUE(table) << "the ground floor's table is on the ground floor";
            ASSERT_TRUE(table->containedItem());
            EXPECT_LT(table->containedItem()->available(), kShopPieces) << "customers bought shoes";
            EXPECT_TRUE(upper->contents().getItemWithPK(upperTable));
            EXPECT_FALSE(floors[2]->isUnlocked()) << "the second floor was never bought";
        };
        lookAtTheSave(looked);
        ASSERT_EQ(runGame(10, "9 quit\n"), 0) << gameLog;
        EXPECT_EQ(gameLog.find("brought into range"), std::string::npos) << gameLog;
        lookAtTheSave(looked);
    }
}

// A save whose floors were settled an hour after the clock the game now starts on (the clock
// set back since): each floor earns nothing and starts again from now, and the log says so in
// one line naming the floors, not once a floor.
TEST_F(DamagedSaveScenario, AClockSetBackIsToldOnceForTheFloors) {
    ASSERT_EQ(playTheTutorial(), 0);
    const double ahead = std::floor(now()) + 3600;
    ASSERT_EQ(damageObjects([ahead](Array& objects) {
                  int changed = 0;
                  for (Value& record : objects) {
                      if (!record.isDictionary() || !record.contains("lastEarningsTime")) continue;
                      record.dictionary()["lastEarningsTime"] = ahead;
                      ++changed;
                  }
                  return changed;
              }),
              8)
        << "four floors in each of the two saves";
    ASSERT_EQ(runGame(12, "3 tap 405 190\n7 tap-node-if ok\n8 tap-node-if Collect\n11 quit\n"), 0)
        << gameLog;
    EXPECT_EQ(GameProcess::timesSaid(gameLog, "the clock went back"), 1) << gameLog;
    EXPECT_NE(gameLog.find("Floors 0, 1, 2 and 3: the clock went back "), std::string::npos)
        << gameLog;
    EXPECT_NE(gameLog.find(" s; earnings start again from now"), std::string::npos) << gameLog;
}

// A save damaged in its numbers as a hand or a broken disk leaves one, loaded by the game's own
// start: the ground floor's size past any floor's, a table saved on the cash desk, the machines'
// end times a text, a stamp and earnings times ten years past the test's own time, the park's
// price 0. The game reads it whole: the floor keeps its size and every item, the table stands on
// a free place with its shoes, the park costs what the catalogue asks, no earnings are booked
// for those ten years; and a quit and a second start keep all that without another word.
TEST_F(DamagedSaveScenario, ASaveDamagedInItsNumbersIsReadWholeAndKeptThroughAQuit) {
    ASSERT_EQ(playTheTutorial(), 0);
    int pk = 0;
    std::map<int, std::pair<int, int>> before;
    {
        auto state = openTheSave();
        ASSERT_TRUE(state);
        state->setPlayerLevel(20);
        auto level = std::dynamic_pointer_cast<Level>(state->stores.front()->levelFloors()[0]);
        ASSERT_TRUE(level);
        auto table = putDownNearTheFront<Container>(*level, kShopTable, 0);
        ASSERT_TRUE(table);
        table->setNewContainedItem(Merchandise::create(kShopShoes, kShopPieces));
        pk = table->itemPK();
        before = groundPlaces(*state);
        ASSERT_TRUE(GameStateBase::saveState(*state));
        ASSERT_TRUE(GameStateBase::saveState(*state));
        state.reset();
        world.reset();
    }
    const auto desk = std::find_if(before.begin(), before.end(), [&](const auto& entry) {
        return entry.first != pk && entry.second == std::pair(1, 1);
    });
    ASSERT_NE(desk, before.end()) << "the cash desk stands at (1, 1)";
    // Far past any clock the game ran on, whatever year the test runs in: a stamp holds whole
    // seconds.
    const std::int64_t farAhead = static_cast<std::int64_t>(now()) + 10 * 365 * 86400;
    ASSERT_GE(damage("itemPK", pk, "tile_position_X", 1), 1);
    ASSERT_GE(damage("itemPK", pk, "tile_position_Y", 1), 1);
    ASSERT_GE(damageObjects([farAhead](Array& objects) {
                  int changed = 0;
                  for (Value& record : objects) {
                      if (!record.isDictionary()) continue;
                      Dictionary& r = record.dictionary();
                      if (r.count("map_size") && r["floor"] == Value(0)) {
                          objects[r["map_size"].asUid().index].dictionary()["width"] = 257;
                          ++changed;
                      }
                      if (r.count("NS.time")) r["NS.time"] = Value("soon");
                      if (r.count("lastEarningsTime")) r["lastEarningsTime"] = double(farAhead);
                      if (r.count("currentPK") && r.count("stores")) r["timestamp"] = farAhead;
                  }
                  return changed;
              }),
              1);
    ASSERT_GE(damage("type", 1, "priceCoins", 0.0), 1);
    // The test's own time, where the run starts (past midnight when the local day is nearly
    // over), not the wall clock's.
    const double started = now();

    ASSERT_EQ(runGame(91, "3 tap 405 190\n7 tap-node-if ok\n8 tap-node-if Collect\n20 screenshot " +
                              file("damaged.png").string() + "\n90 quit\n"),
              0)
        << gameLog;
    EXPECT_EQ(gameLog.find("Not Read"), std::string::npos) << gameLog;
    const std::string far = std::to_string(farAhead);
    for (const std::string& said :
         {std::string("map_size 257 x 9 -> 7 x 9"),
          std::string("item 20000 on another item's place on floor 0 of store 0 at (1, 1)"),
          std::string("endTime \"soon\" -> no date"), std::string("priceCoins 0 -> 250000"),
          "its stamp " + far + " lies more than a day past the clock",
          "lastEarningsTime of floors 0, 1, 2 and 3 of store 0 " + far + " -> "}) {
        EXPECT_NE(gameLog.find(said), std::string::npos) << said << "\n" << gameLog;
    }
    EXPECT_EQ(gameLog.find("lastEarningsTime"), gameLog.rfind("lastEarningsTime")) << gameLog;

    const auto looked = [&](GameState& state) {
        auto level = std::dynamic_pointer_cast<Level>(state.stores.front()->levelFloors()[0]);
        ASSERT_TRUE(level);
        EXPECT_EQ(level->mapSize(), Size(7, 9));
        const auto after = groundPlaces(state);
        ASSERT_EQ(after.size(), before.size());
        for (const auto& [key, place] : before) {
            ASSERT_TRUE(after.count(key)) << key;
            if (key != pk) {
                EXPECT_EQ(after.at(key), place) << key;
            }
        }
        EXPECT_NE(after.at(pk), std::pair(1, 1)) << "the table left the cash desk";
        auto table = std::dynamic_pointer_cast<Container>(level->contents().getItemWithPK(pk));
        ASSERT_TRUE(table);
        for (int x = table->tile_position_X(); x < table->tile_position_X() + table->tile_width_X();
             ++x) {
            for (int y = table->tile_position_Y();
                 y < table->tile_position_Y() + table->tile_height_Y(); ++y) {
                const auto* cell = level->placement().map().itemsAt(Point(float(x), float(y)));
                ASSERT_NE(cell, nullptr) << x << ", " << y;
                EXPECT_EQ(cell->size(), 1u) << x << ", " << y;
            }
        }
        ASSERT_TRUE(table->containedItem()) << "the table keeps its shoes";
        EXPECT_EQ(table->containedItem()->objectId(), kShopShoes);
        EXPECT_GT(table->containedItem()->available(), 0);
        EXPECT_EQ(state.stores[1]->priceCoins(), 250000.0f);
        // The earnings are of the run; the stamp, which only orders the saves, goes on past the
        // one the save held, so that the save the game wrote is the one the next start opens.
        EXPECT_GT(state.lastSaveTimestamp, farAhead);
        EXPECT_LT(level->lastEarningsTime(), started + 3600);
    };
    lookAtTheSave(looked);

    // A quit and a second start: the save is read as it was written, with no word of damage.
    ASSERT_EQ(runGame(10, "9 quit\n"), 0) << gameLog;
    EXPECT_EQ(gameLog.find("brought into range"), std::string::npos) << gameLog;
    lookAtTheSave(looked);
}

// A save whose ground floor is lost, its items keyed from 1 as a game started anew keys them:
// the game's own start makes the store a new ground floor (a door, a window, a cash desk), and
// every item it makes while loading (those, a staircase's upper part) takes a key after the
// save's own. No two items share a key after the load, in the save the game writes, and through
// two more starts, so a neighbour's like or help finds the one item it was meant for.
TEST_F(DamagedSaveScenario, AGroundFloorTheSaveLostComesBackWithKeysOfItsOwn) {
    constexpr int kUpstairs = 20;
    ASSERT_EQ(playTheTutorial(), 0);
    {
        auto state = openTheSave();
        ASSERT_TRUE(state);
        const auto& floors = state->stores.front()->levelFloors();
        auto first = std::dynamic_pointer_cast<Level>(floors[1]);
        ASSERT_TRUE(first);
        first->unlock();
        floors[2]->unlock();
        ASSERT_TRUE(putDownStairs(*first));
        // Tables beside it: more items upstairs than the start hands keys out before it reads
        // the save (the floors each of the two save files makes anew).
        for (int n = 1; n < kUpstairs; ++n) {
            ASSERT_TRUE(putDownNearTheFront<Container>(*first, kShopTable, 0)) << n;
        }
        ASSERT_TRUE(GameStateBase::saveState(*state));
        ASSERT_TRUE(GameStateBase::saveState(*state));
        state.reset();
        world.reset();
    }
    // The first store loses its ground floor; the items left are keyed from 1 on, floor by
    // floor, and the next key follows the last of them.
    ASSERT_EQ(
        damageObjects([](Array& objects) {
            int changed = 0;
            for (Value& record : objects) {
                if (!record.isDictionary() || !record.contains("levelFloors")) continue;
                Array& floors =
                    objects[record["levelFloors"].asUid().index].dictionary()["NS.objects"].array();
                if (floors.size() != StoreObject::kNumFloors) continue;
                floors.erase(floors.begin());
                std::int64_t key = 0;
                for (const Value& floor : floors) {
                    const Value& items = objects[floor.asUid().index]["map_items"];
                    for (const Value& item : objects[items.asUid().index]["NS.objects"].asArray()) {
                        objects[item.asUid().index].dictionary()["itemPK"] = ++key;
                    }
                }
                if (key < kUpstairs) return 0;
                ++changed;
                for (Value& root : objects) {
                    if (root.isDictionary() && root.contains("currentPK") &&
                        root.contains("stores"))
                        root.dictionary()["currentPK"] = key;
                }
            }
            return changed;
        }),
        2);

    // Every item's key, and the next one, in the save file written last (the one stamped
    // latest).
    const auto expectKeysApart = [&](const char* when) {
        SCOPED_TRACE(when);
        Value tree;
        for (const char* name : {"savefile.sav", "savefile1.sav"}) {
            Value read = saveTree(world.path() / "data" / "Documents" / name);
            if (!tree.isDictionary() || read["timestamp"].asInt() > tree["timestamp"].asInt())
                tree = std::move(read);
        }
        ASSERT_TRUE(tree.isDictionary());
        std::multiset<std::int64_t> keys;
        std::function<void(const Value&)> walk = [&](const Value& v) {
            if (v.isArray()) {
                for (const Value& e : v.asArray()) walk(e);
            } else if (v.isDictionary()) {
                if (v.contains("itemPK")) keys.insert(v["itemPK"].asInt());
                for (const auto& [key, e] : v.asDictionary()) walk(e);
            }
        };
        walk(tree);
        ASSERT_FALSE(keys.empty());
        for (const std::int64_t key : keys) EXPECT_EQ(keys.count(key), 1u) << "key " << key;
        EXPECT_GE(tree["currentPK"].asInt(), *keys.rbegin()) << "the next key is a new one";
    };
    const std::string play = "3 tap 405 190\n7 tap-node-if ok\n8 tap-node-if Collect\n14 quit\n";
    ASSERT_EQ(runGame(15, play), 0) << gameLog;
    EXPECT_NE(gameLog.find("levelFloors[0] none -> a new ground floor"), std::string::npos)
        << gameLog;
    EXPECT_EQ(gameLog.find("currentPK"), std::string::npos) << gameLog;
    expectKeysApart("after the start that made the ground floor");
    for (const char* start : {"after a second start", "after a third start"}) {
        ASSERT_EQ(runGame(15, play), 0) << gameLog;
        EXPECT_EQ(gameLog.find("brought into range"), std::string::npos) << gameLog;
        expectKeysApart(start);
    }
    // Loaded as a new process loads it, with no key handed out yet: every item on the floors,
    // each staircase's upper part too, has a key of its own.
    GameState::setCurrentItemPK(0);
    lookAtTheSave([](GameState& state) {
        std::multiset<int> keys;
        for (const auto& floor : state.stores.front()->levelFloors()) {
            for (const auto& item :
                 std::static_pointer_cast<Level>(floor)->contents().itemsOnLevel()) {
                keys.insert(item->itemPK());
            }
        }
        for (const int key : keys) EXPECT_EQ(keys.count(key), 1u) << "key " << key;
        EXPECT_GT(GameState::getNextItemPK(), *keys.rbegin());
    });
}

}  // namespace
}  // namespace boutique::test
