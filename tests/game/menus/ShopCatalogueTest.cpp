// What each shop tab holds and in which order: on the authored catalogue, and on a small
// catalogue of the test's own that holds the cases the authored one lacks (hidden records,
// Facebook rewards already used, items bought early, a group name in another case); the
// remote sorting setting; the tab the bar starts with; the air freshener's sale boost.

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "game/data/GameProfile.h"
#include "game/data/QuorSettings.h"
#include "game/menus/ShopCatalogue.h"
#include "support/PlayFixture.h"

namespace boutique::test {
namespace {

// Keeps the records' order, so each comparison checks both which ids a tab holds and their order.
std::vector<int> ids(const GameProfile::ProfileList& list) {
    std::vector<int> out;
    for (const auto& record : list) out.push_back(record->objectId());
    return out;
}

// Wraps one key and JSON string into the reply shape that handleReply reads: flags.returnSettings
// set, one settings entry and an empty abtests array.
Value setting(const char* key, const char* json) {
    Dictionary entry, flags, data, reply;
    entry["key"] = Value(std::string(key));
    entry["value"] = Value(std::string(json));
    flags["returnSettings"] = Value(true);
    data["settings"] = Value(Array{Value(std::move(entry))});
    data["abtests"] = Value(Array{});
    reply["flags"] = Value(std::move(flags));
    reply["data"] = Value(std::move(data));
    return Value(std::move(reply));
}

// A minimal record with a fixed price of 100 and the name "item <id>". Fields it leaves out keep
// whatever ItemObject defaults to.
std::shared_ptr<ItemObject> item(int id, const char* category, int level,
                                 const char* className = "Item") {
    Dictionary d;
    d["id"] = Value(id);
    d["name"] = Value("item " + std::to_string(id));
    d["category"] = Value(std::string(category));
    d["className"] = Value(std::string(className));
    d["unlockLevel"] = Value(level);
    d["priceCoins"] = Value(100);
    return std::make_shared<ItemObject>(Value(std::move(d)));
}

class ShopCatalogueTest : public PlayFixture {};

// The level is set on the player before the tab is queried, so it decides which entries count as
// unlocked.
struct TabCase {
    const char* name;
    int level;
    int tab;
    std::vector<int> expected;
    friend void PrintTo(const TabCase& c, std::ostream* os) { *os << c.name; }
};

class AuthoredTabs : public PlayFixture, public ::testing::WithParamInterface<TabCase> {};

TEST_P(AuthoredTabs, HoldTheirGroupsUnlockedFirstInCatalogueOrder) {
    const TabCase& c = GetParam();
    state->setPlayerLevel(c.level);
    EXPECT_EQ(ids(ShopCatalogue::entries(c.tab)), c.expected);
}

// For example, at level 20 the Tables tab puts 23001 first, then 20000–20007, and the locked 23002
// last. The Storage tab and tab 17 both give an empty list instead of failing.
INSTANTIATE_TEST_SUITE_P(
    Shop, AuthoredTabs,
    ::testing::Values(
        TabCase{"tables at level 20: those of the level, the unlocked, the locked",
                20,
                ShopCatalogue::kTables,
                {23001, 20000, 20001, 20002, 20003, 20004, 20005, 20006, 20007, 23002}},
        TabCase{"mirrors at level 4: an unlocked changing room before a locked mirror",
                4,
                ShopCatalogue::kMirrors,
                {25005, 25001, 32001, 32003, 25002, 25003, 25004, 32002, 32004}},
        TabCase{"stairs 36000 lead even locked and come once",
                1,
                ShopCatalogue::kElevators,
                {36000, 37002, 37001, 36001}},
        TabCase{"stairs 36000 lead when unlocked too",
                13,
                ShopCatalogue::kElevators,
                {36000, 37002, 37001, 36001}},
        TabCase{"sellers, then cashiers",
                10,
                ShopCatalogue::kSellers,
                {51002, 51001, 51003, 51004, 30001, 30002}},
        TabCase{"fresheners, sale boosters, pets",
                9,
                ShopCatalogue::kEnhancement,
                {34001, 34002, 30005, 30006, 21001, 21002}},
        TabCase{"gift types, then chests", 4, ShopCatalogue::kGifts, {81000, 81001, 81002, 81010}},
        TabCase{"windows, then doors",
                3,
                ShopCatalogue::kWindows,
                {27001, 27013, 27002, 27003, 27004, 26001, 26002, 26003}},
        TabCase{"the featured items", 5, ShopCatalogue::kFeatured, {33001, 19005, 31004, 22030}},
        TabCase{"storage is not a catalogue query", 5, ShopCatalogue::kStorage, {}},
        TabCase{"outside the tabs", 5, 17, {}}));

TEST_F(ShopCatalogueTest, TabsFollowTheirQueriesOnASmallCatalogue) {
    Dictionary hiddenRack;
    hiddenRack["id"] = Value(19011);
    hiddenRack["category"] = Value(std::string("racks"));
    hiddenRack["unlockLevel"] = Value(1);
    hiddenRack["isHidden"] = Value(true);
    // Built by hand because item() cannot set isHidden. The Racks case below leaves 19011 out
    // although its level of 1 is within reach.
    auto hidden = std::make_shared<ItemObject>(Value(std::move(hiddenRack)));
    auto boughtEarly = item(19020, "racks", 30);
    // Level 30 is far above the player's 5, yet it sorts among the unlocked racks: 19020 comes
    // before 19030, whose level 9 keeps it locked.
    boughtEarly->setUnlocked(true);
    GameProfile::get().setItems({
        item(19030, "racks", 9),
        hidden,
        item(19001, "Racks", 1),  // the group is found whatever its case
        boughtEarly,
        item(22080, "racks", 1),  // a Facebook reward already used: left out
        item(32001, "try", 1),
        item(25003, "mirrors", 8),
        item(25001, "mirrors", 2),
        item(36001, "stairs", 1),
        item(36000, "stairs", 7),
        item(37001, "elevators", 3),
    });
    state->setPlayerLevel(5);
    // With 22080 marked as used, its rack record is dropped from the Racks tab.
    state->unlocks.usedFBItems.insert(22080);

    struct Case {
        int tab;
        std::vector<int> expected;
    };
    for (const Case& c : {
             // Mirrors draws on both "mirrors" and "try": 25001 comes before 32001 though it is
             // listed after it, and the level-8 25003 comes last. In Elevators, 36000 leads
             // although its level 7 is above 5. Catwalk has no records here.
             Case{ShopCatalogue::kRacks, {19001, 19020, 19030}},
             Case{ShopCatalogue::kMirrors, {25001, 32001, 25003}},
             Case{ShopCatalogue::kElevators, {36000, 37001, 36001}},
             Case{ShopCatalogue::kCatwalk, {}},
         }) {
        // Labels a failure with the tab number, because every case shares one assertion line.
        SCOPED_TRACE(c.tab);
        EXPECT_EQ(ids(ShopCatalogue::entries(c.tab)), c.expected);
    }

    // Without the stairs 36000 the tab holds what there is.
    GameProfile::get().setItems({item(36001, "stairs", 1), item(37001, "elevators", 3)});
    EXPECT_EQ(ids(ShopCatalogue::entries(ShopCatalogue::kElevators)),
              (std::vector<int>{37001, 36001}));
}

TEST_F(ShopCatalogueTest, SortingSettingPutsWhatUnlocksAtTheLevelFirst) {
    state->setPlayerLevel(11);
    // Sorting 0 keeps the racks in catalogue order; sorting 1 moves 19006 to the front, the rack
    // the test name marks as unlocking at level 11.
    QuorSettings::sharedQuorSettings().handleReply(setting("kSortingType", R"({"value": 0})"));
    EXPECT_EQ(ids(ShopCatalogue::entries(ShopCatalogue::kRacks)),
              (std::vector<int>{19001, 19002, 19003, 19004, 19005, 19006, 19007, 19008, 19009}));
    QuorSettings::sharedQuorSettings().handleReply(setting("kSortingType", R"({"value": 1})"));
    EXPECT_EQ(ids(ShopCatalogue::entries(ShopCatalogue::kRacks)),
              (std::vector<int>{19006, 19001, 19002, 19003, 19004, 19005, 19007, 19008, 19009}));
    // Tiles are not split by lock: the one of level 11 first, then every other.
    const auto tiles = ShopCatalogue::entries(ShopCatalogue::kTiles);
    // Every tile is returned, locked or not, so the count matches the profile's full tile list.
    ASSERT_EQ(tiles.size(), GameProfile::get().tiles().size());
    EXPECT_EQ(tiles.front()->unlockLevel(), 11);
    EXPECT_EQ(tiles[1]->unlockLevel(), 1);
}

TEST(ShopCatalogue, TheBarStartsAtFeaturedOnlyOutsideTheTutorialWithSomethingFeatured) {
    // Only the call with both arguments false starts on kFeatured; either true gives kTables.
    EXPECT_EQ(ShopCatalogue::firstTab(false, false), ShopCatalogue::kFeatured);
    EXPECT_EQ(ShopCatalogue::firstTab(true, false), ShopCatalogue::kTables);
    EXPECT_EQ(ShopCatalogue::firstTab(false, true), ShopCatalogue::kTables);
    EXPECT_EQ(ShopCatalogue::title(ShopCatalogue::kMirrors), "Mirrors and Changing Rooms");
    // An out-of-range tab gets an empty title, not an error.
    EXPECT_EQ(ShopCatalogue::title(-1), "");
}

TEST(ShopCatalogue, SaleBoostRoundsToFivesWithThreeAndFourUp) {
    struct Case {
        float buy, tryOn;
        int expected;
    };
    for (const Case& c :
         {Case{0.05f, 0.05f, 10}, Case{0.02f, 0.02f, 5}, Case{0.05f, 0.1f, 20}, Case{0, 0, 0}}) {
        Dictionary d;
        d["id"] = Value(34001);
        d["className"] = Value(std::string("AirFreshener"));
        d["airFreshenerBuyChanceAdd"] = Value(double(c.buy));
        d["airFreshenerTryChanceAdd"] = Value(double(c.tryOn));
        // Only the id, the class and the two adds are set; the boost is computed from these alone.
        const ItemObject freshener{Value(std::move(d))};
        EXPECT_EQ(ShopCatalogue::calculateSaleBoost(freshener), c.expected)
            << c.buy << " / " << c.tryOn;
    }
}

}  // namespace
}  // namespace boutique::test
