// A save written by an earlier build of the game, kept as it was written in
// tests/fixtures/save-before-records beside the user defaults the loader reads: three bought
// stores with furnished floors, quests under way, the level-12 challenge running, offer
// pacing and cross-promotion ids. It must load with everything the player had, and saved
// again it must hold the same records, their keys in the same order.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "foundation/Paths.h"
#include "foundation/PropertyList.h"
#include "game/data/StoreObject.h"
#include "game/store/Container.h"
#include "game/store/Machine.h"
#include "game/store/Pet.h"
#include "support/CheckoutPaths.h"
#include "support/PythonPeer.h"
#include "support/SaveTree.h"
#include "support/SimulationFixture.h"

namespace boutique::test {
namespace {

namespace fs = std::filesystem;

const fs::path kFixture = boutique::test::sourceDir() / "tests/fixtures/save-before-records";
constexpr double kWritten = 1.7e9;  // the game clock when the save was written

class EarlierSave : public SimulationFixture {
protected:
    void SetUp() override {
        SimulationFixture::SetUp();
        // The game as a player starts it (the fixture has the real floors in place), then the
        // files the earlier build left.
        GameStateBase::purge();
        GameState::setCurrentItemPK(0);
        Paths::ensureDirectory(Paths::documentsDirectory());
        UserDefaults::resetStandard();
        fs::copy_file(kFixture / "savefile1.sav", Paths::documentPath("savefile1.sav"));
        fs::copy_file(kFixture / "UserDefaults.plist", Paths::userDefaultsFile(),
                      fs::copy_options::overwrite_existing);
    }

    struct Placed {
        std::string kind;
        int id, x, y, direction, key;
        bool operator==(const Placed&) const = default;
    };
    static std::vector<Placed> inventory(const StoreFloor& floor) {
        std::vector<Placed> out;
        for (const auto& item : dynamic_cast<const Level&>(floor).contents().itemsOnLevel()) {
            out.push_back({item->className(), item->objectId(), item->tile_position_X(),
                           item->tile_position_Y(), item->currentDir(), item->itemPK()});
        }
        std::sort(out.begin(), out.end(),
                  [](const Placed& a, const Placed& b) { return a.key < b.key; });
        return out;
    }
    static std::shared_ptr<Level> floorOf(const GameState& state, int store, int floor) {
        return std::dynamic_pointer_cast<Level>(
            state.stores[static_cast<std::size_t>(store)]
                ->levelFloors()[static_cast<std::size_t>(floor)]);
    }
};

TEST_F(EarlierSave, LoadsWithWhatThePlayerHad) {
    auto loaded = GameState::get();
    ASSERT_TRUE(loaded->gameIsLoaded);
    // The digest matched: the currencies stand as saved.
    EXPECT_EQ(loaded->playerLevel(), 12);
    EXPECT_EQ(loaded->playerXp(), 2400);
    EXPECT_EQ(loaded->playerMoney(), 87654);
    EXPECT_EQ(loaded->playerGems(), 42);
    EXPECT_EQ(GameState::currentItemPK(), 28);
    EXPECT_EQ(loaded->profile.boutiqueName, std::optional<std::string>("Maison R\u00e9cord"));
    EXPECT_EQ(loaded->reputation.repo, 81);
    EXPECT_EQ(loaded->reputation.likesRepoPer10DayInterval, 6);
    EXPECT_EQ(loaded->reputation.last10DayTimeIntervalForLikeRepo, 1967);
    EXPECT_EQ(loaded->inventory.storageCapacity, 120);
    EXPECT_EQ(loaded->inventory.availableOrderSlots, 5);
    EXPECT_EQ(loaded->lastSaveTimestamp, 1699999940);
    ASSERT_EQ(loaded->inventory.storage.size(), 2u);
    EXPECT_EQ(loaded->inventory.storage[0]->itemId(), 20005);
    EXPECT_EQ(loaded->inventory.storage[1]->itemId(), 22025);
    ASSERT_EQ(loaded->inventory.orders.size(), 2u);
    EXPECT_EQ(loaded->inventory.orders[0]->merchId(), 10013);
    EXPECT_EQ(loaded->inventory.orders[1]->timeOfOrder(), 1699996400);
    EXPECT_EQ(loaded->unlocks.unlocked, (std::vector<int>{3, 4}));
    EXPECT_EQ(loaded->unlocks.unlockedMerch, (std::vector<int>{10051, 10201}));
    EXPECT_EQ(loaded->unlocks.unlockedItems, (std::vector<int>{20001, 40003}));
    EXPECT_EQ(loaded->gameCenter.achievements, Array{Value("FASHION_2")});
    EXPECT_EQ(loaded->gameCenter.achievementsCounters, Value(Dictionary{{"3", 14}}));
    EXPECT_EQ(loaded->unlocks.usedFBItems, std::set<int>{20006});
    EXPECT_EQ(loaded->rewards.collectedRewardItems, (std::set<int>{5, 9}));
    EXPECT_EQ(loaded->rewards.collectedRewardGroups, std::set<int>{2});
    EXPECT_EQ(loaded->profile.avatarParts->hatId(), 16200);
    EXPECT_TRUE(loaded->offerPacing.hideCoinsBuyDisableAdsLbl);
    EXPECT_FALSE(loaded->offerPacing.hideGemsBuyDisableAdsLbl);
    EXPECT_TRUE(loaded->storedConnectedWithFB());

    // Quests.
    EXPECT_EQ(loaded->questBook.numFinishedQuests, 9);
    EXPECT_EQ(loaded->questBook.completedQuests, (std::vector<int>{1, 2, 7}));
    EXPECT_EQ(loaded->questBook.activeQuests,
              (std::map<int, int>{{0, 12}, {1, -1}, {2, 30}, {3, 41}}));
    EXPECT_EQ(loaded->questBook.questProgressArray,
              (Array{Value(Dictionary{{"12", Value(Array{true, false})}}), Value(Dictionary{}),
                     Value(Dictionary{}), Value(Dictionary{{"41", Value(Array{false})}})}));
    EXPECT_EQ(loaded->questBook.questsActivity,
              (Array{Value(Dictionary{}), Value(Dictionary{}), Value(Dictionary{{"30", 1}}),
                     Value(Dictionary{})}));
    EXPECT_EQ(loaded->questBook.areQuestsViewed, Value(Dictionary{{"12", true}}));
    EXPECT_FALSE(loaded->questBook.hasNewQuest);

    // The level-12 challenge, a day long, started when the save was written.
    EXPECT_TRUE(loaded->prizeMode.isPrizeModeActive);
    EXPECT_EQ(loaded->prizeMode.prizeModeEndDate, std::optional<double>(kWritten + 86400));
    EXPECT_TRUE(loaded->prizeMode.prizeNotificationDisplayed);
    EXPECT_EQ(loaded->rewards.numOfFreeWheelSpins, 2);

    // Offer pacing.
    EXPECT_EQ(loaded->offerPacing.lastLocalSpecialOffer, std::optional<double>(kWritten - 600));
    EXPECT_EQ(loaded->offerPacing.salePopupPeriod, std::optional<double>(kWritten - 3000.5));
    EXPECT_EQ(loaded->numOfDisplayedSalePopups(), 2);

    // Cross-promotion.
    EXPECT_EQ(loaded->crossPromotion.completedCrossPromotions, (std::vector<int>{2, 3}));
    EXPECT_EQ(loaded->crossPromotion.activeCrossPromotionID, 4);

    // The menus were left on other tabs, but the menu memory is not saved: it starts over.
    EXPECT_EQ(loaded->menuMemory.functionalItemsMenuTab, 1);
    EXPECT_EQ(loaded->menuMemory.clothesMenuPage, 0);
    EXPECT_TRUE(loaded->menuMemory.shopMenuFirstOpen);
}

TEST_F(EarlierSave, TheStoresComeBackFloorByFloor) {
    auto loaded = GameState::get();
    ASSERT_TRUE(loaded->gameIsLoaded);
    ASSERT_EQ(loaded->stores.size(), 4u);
    for (int store = 0; store < 3; ++store) {
        ASSERT_TRUE(loaded->stores[static_cast<std::size_t>(store)]->isBought()) << store;
        ASSERT_EQ(loaded->stores[static_cast<std::size_t>(store)]->levelFloors().size(), 4u);
    }
    EXPECT_FALSE(loaded->stores[3]->isBought());
    EXPECT_TRUE(loaded->stores[3]->levelFloors().empty());

    // The decoration the earlier build stood at (6, 7) turned to direction 0 reached one tile
    // past the floor's edge (it is two tiles wide, the floor seven): off its floor, it now takes
    // the free place beside it.
    const std::vector<Placed> uptownGround = {
        {"Cashier", 30001, 1, 1, 0, 1},    {"WallItem", 27013, 0, 1, 1, 2},
        {"Doors", 26001, 0, 3, 1, 3},      {"Container", 20000, 3, 0, 0, 4},
        {"Mirror", 25005, 2, 0, 0, 5},     {"ChangingRoom", 32003, 5, 0, 0, 6},
        {"Machine", 31001, 0, 7, 0, 7},    {"Machine", 31002, 0, 6, 0, 8},
        {"Machine", 31008, 0, 5, 0, 9},    {"Rack", 19001, 4, 5, 1, 16},
        {"Container", 20000, 2, 6, 1, 17}, {"Machine", 31001, 5, 2, 0, 18},
        {"Seller", 51001, 3, 3, 2, 19},    {"Item", 22002, 5, 7, 0, 20},
        {"Pet", 21001, 1, 8, 1, 21}};
    const std::vector<Placed> uptownFirst = {{"Mirror", 25005, 3, 3, 2, 22},
                                             {"ChangingRoom", 32003, 4, 1, 3, 23},
                                             {"PerfumeStand", 23001, 6, 0, 1, 24},
                                             {"WallMirror", 25002, 0, 6, 1, 25}};
    const std::vector<Placed> parkGround = {
        {"Cashier", 30001, 1, 1, 0, 10}, {"WallItem", 27013, 0, 1, 1, 11},
        {"Doors", 26001, 0, 3, 1, 12},   {"Cashier", 30005, 3, 3, 0, 26},
        {"Machine", 31002, 5, 5, 1, 27}, {"Container", 20001, 2, 5, 1, 28}};
    const std::vector<Placed> beachGround = {{"Cashier", 30001, 1, 1, 0, 13},
                                             {"WallItem", 27013, 0, 1, 1, 14},
                                             {"Doors", 26001, 0, 3, 1, 15}};
    struct Floor {
        int store, floor;
        bool unlocked;
        double lastEarnings;
        const std::vector<Placed>* items;
    };
    const std::vector<Placed> none;
    const Floor floors[] = {
        {0, 0, true, kWritten - 1800, &uptownGround},
        {0, 1, true, kWritten - 1200, &uptownFirst},
        {0, 2, false, kWritten, &none},
        {0, 3, false, kWritten, &none},
        {1, 0, true, kWritten - 600, &parkGround},
        {1, 1, false, kWritten, &none},
        {2, 0, true, kWritten - 300, &beachGround},
        {2, 3, false, kWritten, &none},
    };
    for (const Floor& f : floors) {
        SCOPED_TRACE("store " + std::to_string(f.store) + " floor " + std::to_string(f.floor));
        auto level = floorOf(*loaded, f.store, f.floor);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->floor(), f.floor);
        EXPECT_EQ(level->isUnlocked(), f.unlocked);
        EXPECT_DOUBLE_EQ(level->lastEarningsTime(), f.lastEarnings);
        EXPECT_EQ(inventory(*level), *f.items);
    }

    auto ground = floorOf(*loaded, 0, 0);
    EXPECT_EQ(ground->getTileIdforTile(Point(2, 2)), 40003);
    EXPECT_EQ(ground->getWallIdAtIndex(4), 45063);
    auto rack = std::dynamic_pointer_cast<Container>(ground->contents().getItemWithPK(16));
    ASSERT_NE(rack, nullptr);
    ASSERT_NE(rack->containedItem(), nullptr);
    EXPECT_EQ(rack->containedItem()->objectId(), 10051);
    EXPECT_EQ(rack->containedItem()->available(), 12);
    auto table = std::dynamic_pointer_cast<Container>(ground->contents().getItemWithPK(17));
    ASSERT_NE(table->containedItem(), nullptr);
    EXPECT_EQ(table->containedItem()->objectId(), 10201);
    EXPECT_EQ(table->containedItem()->available(), 8);
    auto machine = std::dynamic_pointer_cast<Machine>(ground->contents().getItemWithPK(18));
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->currentState(), Machine::kProducing);
    EXPECT_EQ(machine->merchId(), 10001);
    EXPECT_GT(machine->endTime(), kWritten);
    auto pet = std::dynamic_pointer_cast<Pet>(ground->contents().getItemWithPK(21));
    ASSERT_NE(pet, nullptr);
    EXPECT_DOUBLE_EQ(pet->nextCuddle(), kWritten + 900);
    auto stand =
        std::dynamic_pointer_cast<Container>(floorOf(*loaded, 0, 1)->contents().getItemWithPK(24));
    ASSERT_NE(stand, nullptr);
    EXPECT_EQ(stand->containedItem()->objectId(), 10401);

    // Worked out again on load: the lucky desk's boost.
    EXPECT_NEAR(loaded->saleBoost, 0.05f, 1e-6);  // one lucky desk
}

TEST_F(EarlierSave, SavedAgainItHoldsTheSame) {
    auto loaded = GameState::get();
    ASSERT_TRUE(loaded->gameIsLoaded);
    ASSERT_TRUE(GameStateBase::saveState(*loaded));
    const fs::path again = Paths::documentPath("savefile.sav");  // the file written next

    auto written = saveTree(kFixture / "savefile1.sav");
    auto rewritten = saveTree(again);
    ASSERT_TRUE(written.isDictionary());
    ASSERT_TRUE(rewritten.isDictionary());
    // Saved again in the same second, the save is stamped a second later so the two files
    // still tell which is newer.
    EXPECT_EQ(rewritten["timestamp"].asInt(), written["timestamp"].asInt() + 1);
    written.set("timestamp", rewritten["timestamp"]);
    // Save for the decoration that reached past its floor's edge, now on the tile beside.
    int moved = 0;
    std::function<void(Value&)> moveTheDecoration = [&](Value& v) {
        if (v.isArray()) {
            for (Value& e : v.array()) moveTheDecoration(e);
        } else if (v.isDictionary()) {
            if (v.contains("tile_position_X") && v["objectId"].asInt() == 22002 &&
                v["tile_position_X"].asInt() == 6) {
                v.set("tile_position_X", Value(5));
                ++moved;
            }
            for (auto& [key, e] : v.dictionary()) moveTheDecoration(e);
        }
    };
    moveTheDecoration(written);
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(rewritten, written);

    // The keys of each record in the order the save has always written them.
    if (!havePython()) GTEST_SKIP() << "python3 with plistlib is not installed";
    std::string output;
    EXPECT_EQ(runPeer("save_peer.py", "check '" + again.string() + "'", &output), 0) << output;
}

}  // namespace
}  // namespace boutique::test
