// A save damaged by hand, played in the whole game: a table of shoes written off the floor and
// the second store's price written as no number. The game opens the store, the table stands on
// a free tile of its floor and customers buy from it, and the save the game writes holds the
// table on the floor and the store at its catalogue price.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "foundation/Paths.h"
#include "foundation/PropertyList.h"
#include "game/data/StoreObject.h"
#include "game/store/Container.h"
#include "game/store/Level.h"
#include "game/store/Merchandise.h"
#include "support/HeadlessScenario.h"

namespace boutique::test {
namespace {

constexpr int kShopTable = 20000;
constexpr int kShopShoes = 10201;
constexpr int kShopMirror = 25005;
constexpr int kShopPieces = 200;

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

}  // namespace
}  // namespace boutique::test
