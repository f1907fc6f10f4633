/*
 * Checks GameProfile, which loads the catalogue lists (items, tiles, walls, merchandise,
 * categories, quests, parameters, themes, updates, comments) that the fixture stores through
 * setList, and then answers queries over them. Each test writes or overrides lists and
 * fake-environment values first and only then calls load(), because ordering, gift separation and
 * analytics unlock levels are fixed at load time. Other answers are computed per call from shared
 * state: the fake environment (player level, used FB items, analytics values, map size, collected
 * groups), UserDefaults counters and seeds, and settings.plist. Also covered are seeded theme
 * shuffling, mystery-box bookkeeping, the featured-items digest driven by a notification, and shop
 * page sizes chosen by screen type.
 */
#include <gtest/gtest.h>

#include "engine/ScreenProfile.h"
#include "foundation/Digest.h"
#include "foundation/RandomStream.h"
#include "support/CatalogueFixture.h"

namespace boutique::test {
namespace {

// Defaults give a level-gated "tables" Container that is not a gift box.
Value item(int id, int level, const char* category = "tables", const char* cls = "Container",
           int giftSize = 0) {
    return dict({{"id", id},
                 {"unlockLevel", level},
                 {"category", category},
                 {"className", cls},
                 {"giftSize", giftSize}});
}

// Occasion and usage words pass straight into arrays, so each record reads them through the
// merchandise word tables.
Value merch(int id, int level, const char* cls, const char* gender,
            std::initializer_list<Value> occasions, std::initializer_list<Value> usage) {
    return dict({{"id", id},
                 {"unlockLevel", level},
                 {"merchClass", cls},
                 {"gender", gender},
                 {"occasionTypes", array(occasions)},
                 {"merchUsage", array(usage)}});
}

Value tile(int id, int level) {
    return dict({{"id", id}, {"unlockLevel", level}});
}

class GameProfileTest : public CatalogueFixture {
protected:
    void SetUp() override {
        // The file order is not level order and several records share a level, so the tests can
        // tell a stable sort by level from other orders; the two "gifts" records and the
        // capitalised "Tables" are there for the lookups.
        setList("list-of-items.plist",
                dict({{"items", array({item(20003, 5), item(98001, 3, "gifts"), item(20001, 2),
                                       item(98000, 1, "gifts"), item(20002, 2, "Tables"),
                                       item(19001, 1, "racks", "Rack"), item(22080, 1, "tables")})},
                      {"tiles",
                       array({tile(40001, 1), tile(40002, 7), tile(40003, 2), tile(40004, 7)})},
                      {"walls", array({tile(45020, 1)})}}));
        // Categories come out of id order, with 3 hidden; 99000 and 99001 show up among the gifts
        // below, and 16001 is for the avatar only.
        setList(
            "list-of-merch.plist",
            dict({{"categories", array({dict({{"id", 2}, {"unlockLevel", 5}}),
                                        dict({{"id", 1}, {"unlockLevel", 1}}),
                                        dict({{"id", 3}, {"unlockLevel", 9}, {"hide", true}})})},
                  {"merchandise", array({merch(99001, 2, "tops", "f", {}, {"store"}),
                                         merch(10002, 3, "tops", "m", {"formal"}, {"store"}),
                                         merch(10001, 1, "tops", "f", {"casual", "formal"},
                                               {"store", "fashionshow"}),
                                         merch(99000, 1, "shoes", "f", {}, {"store"}),
                                         merch(10003, 1, "shoes", "f", {"sport"}, {"fashionshow"}),
                                         merch(16001, 1, "tops", "f", {}, {"avatar"})})}}));
        // Quests 5 and 7 share level 3 and appear in that file order.
        setList("list-of-quests.plist",
                dict({{"quests", array({dict({{"questId", 5}, {"unlockLevel", 3}}),
                                        dict({{"questId", 1}, {"unlockLevel", 1}}),
                                        dict({{"questId", 7}, {"unlockLevel", 3}}),
                                        dict({{"questId", 2}, {"unlockLevel", 2}})})}}));
    }

    // Collects quest ids, since quests are compared by questId rather than through ids().
    static std::vector<int> questIds(const RecordList<QuestObject>& quests) {
        std::vector<int> result;
        for (const auto& quest : quests) result.push_back(quest->questId());
        return result;
    }
};

TEST_F(GameProfileTest, ListsKeepFileOrderWithinEachUnlockLevel) {
    GameProfile& profile = load();
    // Level 1: 19001 then 22080, in file order; level 2: 20001 then 20002; then 20003. The gift
    // records are left out.
    EXPECT_EQ(ids(profile.items()), (std::vector<int>{19001, 22080, 20001, 20002, 20003}));
    // Item gifts by level, then merchandise gifts by level.
    EXPECT_EQ(ids(profile.gifts()), (std::vector<int>{98000, 98001, 99000, 99001}));
    // The two merchandise gifts are left out; the level-1 pieces keep file order ahead of 10002 at
    // level 3.
    EXPECT_EQ(ids(profile.merchandise()), (std::vector<int>{10001, 10003, 16001, 10002}));
    EXPECT_EQ(ids(profile.merchCategories()), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(questIds(profile.quests()), (std::vector<int>{1, 2, 5, 7}));
}

TEST_F(GameProfileTest, AnalyticsUnlockLevelDecidesTheOrderAtLoad) {
    // The analytics level is read during load: moved to level 1, 20003 sorts ahead of the other
    // level-1 items because it comes first in the file.
    environment->ints[{20003, "unlockLevel"}] = 1;
    EXPECT_EQ(ids(load().items()), (std::vector<int>{20003, 19001, 22080, 20001, 20002}));
}

TEST_F(GameProfileTest, GiftsAreFoundByIdButNotAmongTheItems) {
    GameProfile& profile = load();
    // Lookup by id reaches item gifts even though items() leaves them out.
    EXPECT_EQ(profile.getItemWithId(98000)->objectId(), 98000);
    EXPECT_EQ(profile.getGiftWithId(98000)->objectId(), 98000);
    EXPECT_EQ(profile.getMerchandiseWithId(99000)->objectId(), 99000);
    EXPECT_EQ(profile.getItemWithId(99000), nullptr);  // a merchandise gift is no item
    EXPECT_EQ(profile.getMerchandiseWithId(98000), nullptr);
    EXPECT_EQ(profile.getItemWithId(12345), nullptr);
    auto all = ids(profile.getAllItems());
    EXPECT_EQ(std::count(all.begin(), all.end(), 98000), 0);
    // A category with no entries yields none, not an empty list.
    EXPECT_FALSE(profile.getAllItemsOfCategory("gifts").has_value());
}

TEST_F(GameProfileTest, CategoryListsIgnoreCaseAndLeaveOutUsedFacebookItems) {
    // 22080 is in the used FB items, so it is missing from every category list below.
    environment->usedFBItems = {22080};
    environment->level = 2;
    GameProfile& profile = load();
    // "TABLES" matches both "tables" and "Tables".
    EXPECT_EQ(ids(*profile.getAllItemsOfCategory("TABLES")),
              (std::vector<int>{20001, 20002, 20003}));
    EXPECT_FALSE(profile.getAllItemsOfCategory("chests").has_value());
    // Class names match whole names regardless of case: "RACK" finds "Rack", while "Racks" finds
    // nothing.
    EXPECT_FALSE(profile.getAllItemsOfClass("Racks").has_value());
    EXPECT_EQ(ids(*profile.getAllItemsOfClass("RACK")), (std::vector<int>{19001}));

    // At level 2, 20001 and 20002 count as unlocked by level, and 20003 (level 5) only through its
    // flag; clearing the flag puts it in the locked list.
    profile.getItemWithId(20003)->setUnlocked(true);
    EXPECT_EQ(ids(profile.getAllUnlockedItemsOfCatergory("tables")),
              (std::vector<int>{20001, 20002, 20003}));
    profile.getItemWithId(20003)->setUnlocked(false);
    EXPECT_EQ(ids(profile.getAllLockedItemsOfCatergory("tables")), (std::vector<int>{20003}));
    EXPECT_EQ(ids(profile.getAllUnlockedAndLockedItemsOfCategory("tables")),
              (std::vector<int>{20001, 20002, 20003}));
}

TEST_F(GameProfileTest, SortingSettingPutsTheRecordsOfThePlayersLevelFirst) {
    environment->level = 7;
    GameProfile& profile = load();
    // Without a sorting setting, tiles keep file order and are not sorted by level.
    EXPECT_EQ(ids(profile.getAllTiles()), (std::vector<int>{40001, 40002, 40003, 40004}));

    QuorSettings::purge();
    writeResource("settings.plist", dict({{"kSortingType", 1}}));
    // With kSortingType 1, records at the player's level 7 come first (40002, 40004), then the
    // rest, each group in file order.
    EXPECT_EQ(ids(profile.getAllTiles()), (std::vector<int>{40002, 40004, 40001, 40003}));
    environment->level = 2;
    // The level is read on each call: at level 2 the level-2 items come before 22080 at level 1,
    // and 20003 at level 5 is not unlocked.
    EXPECT_EQ(ids(profile.getAllUnlockedItemsOfCatergory("tables")),
              (std::vector<int>{20001, 20002, 22080}));
}

TEST_F(GameProfileTest, MerchandiseQueriesByClassOccasionAndGender) {
    GameProfile& profile = load();
    struct Case {
        int merchClass, occasion, gender;
        std::optional<std::vector<int>> expected;
    };
    // -1 means no filter; occasion 1 is formal, 0 casual, 2 sport, and gender 0 is "m", 1 "f";
    // only store pieces qualify.
    const Case cases[] = {
        {0, -1, -1, std::vector<int>{10001, 10002}},  // store usage only: no avatar piece
        {0, 1, -1, std::vector<int>{10001, 10002}},
        {0, 0, -1, std::vector<int>{10001}},
        {0, -1, 0, std::vector<int>{10002}},
        {0, 1, 1, std::vector<int>{10001}},
        {0, 2, 1, std::nullopt},   // nothing matches: none, not an empty list
        {2, 2, -1, std::nullopt},  // a show-only piece is not for the store
        {4, -1, -1, std::vector<int>{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.merchClass << " " << c.occasion << " " << c.gender);
        auto found = profile.getAllMerchandiseWithMerchClassOccasionTypeGender(
            c.merchClass, c.occasion, c.gender);
        // Presence is asserted first, so a wrong none or some is reported before the ids are
        // compared.
        ASSERT_EQ(found.has_value(), c.expected.has_value());
        if (found) {
            EXPECT_EQ(ids(*found), *c.expected);
        }
    }
    EXPECT_TRUE(profile.getAllMerchandiseWithMerchClass(4).empty());
    // Show pieces are chosen by the "fashionshow" usage and the avatar list by "avatar".
    EXPECT_EQ(ids(*profile.getMerchandiseForShow()), (std::vector<int>{10001, 10003}));
    EXPECT_EQ(ids(*profile.getMerchandiseForAvatar()), (std::vector<int>{16001}));
    // Gifts are left out, so 99001 is missing at level 2 and 98001 at level 3, and level 4 has
    // nothing at all.
    EXPECT_EQ(ids(*profile.getAllMerchAndItemsWithUnlockLevel(2)),
              (std::vector<int>{20001, 20002}));
    EXPECT_EQ(ids(*profile.getAllMerchAndItemsWithUnlockLevel(3)), (std::vector<int>{10002}));
    EXPECT_FALSE(profile.getAllMerchAndItemsWithUnlockLevel(4).has_value());
}

TEST_F(GameProfileTest, CollectionsByLevel) {
    GameProfile& profile = load();
    EXPECT_EQ(profile.getCategoryOnLevel(5)->objectId(), 2);
    EXPECT_EQ(profile.getCategoryOnLevel(4), nullptr);
    // To a level includes that level; from a level means strictly above it, which is why category
    // 1 (level 1) is missing from the from-1 list.
    EXPECT_EQ(ids(*profile.getAllCategoriesToLevel(5)), (std::vector<int>{1, 2}));
    // Hidden collections are not announced as coming.
    EXPECT_EQ(ids(*profile.getAllCategoriesFromLevel(1)), (std::vector<int>{2}));
    // The showMe flag is read per call, so un-hiding 3 adds it at once; even so, 3 at level 9 is
    // not above 9.
    profile.getCategoryWithId(3)->setShowMe(true);
    EXPECT_EQ(ids(*profile.getAllCategoriesFromLevel(1)), (std::vector<int>{2, 3}));
    EXPECT_FALSE(profile.getAllCategoriesFromLevel(9).has_value());
    EXPECT_FALSE(profile.getAllMerchandiseWithCategoryId(8).has_value());
}

TEST_F(GameProfileTest, HiddenRecordsAreRemovedInOrder) {
    // Items are hidden both by the file flag (1) and by an analytics integer (3), and the
    // survivors keep their order.
    setList("list-of-items.plist",
            dict({{"items", array({dict({{"id", 1}, {"isHidden", true}}), dict({{"id", 2}}),
                                   dict({{"id", 3}})})}}));
    environment->ints[{3, "isHidden"}] = 1;
    auto shown = GameProfile::removeHiddenObjects(load().items());
    EXPECT_EQ(ids(shown), (std::vector<int>{2}));
}

TEST_F(GameProfileTest, MissingCatalogueFileIsFatal) {
    files_.erase("list-of-quests.plist");
    // EXPECT_DEATH runs load in a child process; a missing file and an empty dictionary fail
    // alike.
    EXPECT_DEATH(load(), "The file 'list-of-quests.plist' must exist in the bundle resources");
    files_["list-of-quests.plist"] = Value(Dictionary{});
    EXPECT_DEATH(load(), "The file 'list-of-quests.plist' must exist in the bundle resources");
}

TEST_F(GameProfileTest, ParametersAreCopiedIntoTheUserDefaultsAndBuildCollections) {
    // The requirements mix numbers with numeric text, and "88002" must read as the integer.
    setList("list-of-parameters.plist",
            dict({{"soldItemsBoost", 1.05},
                  {"rewardItemDuration", 600},
                  {"rewardGroups", array({dict({{"groupId", 1},
                                                {"unlockLevel", 1},
                                                {"requirements", array({88001, "88002", 88003})},
                                                {"rewards", array({35003})}}),
                                          dict({{"groupId", 2},
                                                {"unlockLevel", 4},
                                                {"requirements", array({88011, 88002})}}),
                                          dict({{"groupId", 3}, {"unlockLevel", 1}})})}}));
    // Group 3 is collected and group 2 unlocks at level 4, leaving only group 1 open.
    environment->collectedGroups = {3};
    GameProfile& profile = load();
    UserDefaults& defaults = UserDefaults::standard();
    EXPECT_DOUBLE_EQ(defaults.doubleForKey("soldItemsBoost"), 1.05);
    EXPECT_EQ(defaults.integerForKey("rewardItemDuration"), 600);
    EXPECT_EQ(defaults.arrayForKey("rewardGroups").size(), 3u);

    ASSERT_EQ(profile.rewardGroups().size(), 3u);
    EXPECT_EQ(profile.rewardGroups()[0]->requirements(), (std::vector<int>{88001, 88002, 88003}));
    std::vector<int> open;
    for (const auto& group : profile.getAvailableRewardItemGroups())
        open.push_back(group->groupId());
    EXPECT_EQ(open, std::vector<int>{1});
    // With a single open group, the random pick is fixed.
    EXPECT_EQ(profile.getRandomRewardGroup()->groupId(), 1);
    EXPECT_EQ(profile.getRewardGroupForItem(88002)->groupId(), 1);
    // Groups are found by their requirements only; 35003 appears only among the rewards.
    EXPECT_EQ(profile.getRewardGroupForItem(35003), nullptr);
    environment->collectedGroups = {1, 3};
    // Collected groups are read per call, so once 1 is also collected nothing is left to pick.
    EXPECT_EQ(profile.getRandomRewardGroup(), nullptr);
}

TEST_F(GameProfileTest, ThemesFollowTheStoredSeedWithoutTouchingTheSharedStream) {
    Array themes;
    for (int id = 1; id <= 5; ++id) themes.push_back(dict({{"id", id}, {"title", "t"}}));
    setList("list-of-themes.plist", dict({{"themes", Value(themes)}}));
    UserDefaults::standard().setIntegerForKey(77, "fashionShowSeed");
    // The first value of a fresh stream seeded 1 is what the shared generator must still give
    // after load if load never drew from it.
    std::int32_t expectedShared = [] {
        RandomStream fresh(1);
        return fresh.random();
    }();

    GameProfile& profile = load();
    std::vector<int> expected{1, 2, 3, 4, 5};
    RandomStream stream(77);
    // Shuffles from the last index down, swapping position i with a draw in [0, i]; the unsigned
    // cast keeps the remainder non-negative when the draw is negative.
    for (std::size_t i = 4; i >= 1; --i) {
        std::swap(expected[i], expected[static_cast<std::uint32_t>(stream.random()) % (i + 1)]);
    }
    EXPECT_EQ(ids(profile.fashionShowThemes()), expected);
    EXPECT_EQ(Random::random(), expectedShared);

    // The same seed always gives the same order.
    profile.init();
    EXPECT_EQ(ids(profile.fashionShowThemes()), expected);

    // The counter picks a theme without advancing.
    UserDefaults::standard().setIntegerForKey(3, "currentFashionShowThemeNumber");
    // Counter 3 selects expected[3], and a second call gives the same theme, so reading the next
    // theme does not advance the counter.
    EXPECT_EQ(profile.getNextFashionShowTheme()->objectId(), expected[3]);
    EXPECT_EQ(profile.getNextFashionShowTheme()->objectId(), expected[3]);
}

TEST_F(GameProfileTest, UsedUpThemeListIsReshuffledWithTheGameTime) {
    Array themes;
    for (int id = 1; id <= 5; ++id) themes.push_back(dict({{"id", id}}));
    setList("list-of-themes.plist", dict({{"themes", Value(themes)}}));
    GameProfile& profile = load();
    Clock::useVirtualTime(1700000000.75);
    UserDefaults& defaults = UserDefaults::standard();
    // Counters 5 (past the last index 4) and -1 both count as used up: the counter resets to 0,
    // the seed becomes the whole seconds of the game time, and the first theme of the new order is
    // returned.
    for (std::int64_t counter : {5, -1}) {
        defaults.setIntegerForKey(counter, "currentFashionShowThemeNumber");
        auto theme = profile.getNextFashionShowTheme();
        EXPECT_EQ(defaults.integerForKey("currentFashionShowThemeNumber"), 0);
        EXPECT_EQ(defaults.integerForKey("fashionShowSeed"), 1700000000);
        EXPECT_EQ(theme, profile.fashionShowThemes()[0]);
    }
    std::vector<int> expected{1, 2, 3, 4, 5};
    // Rebuilds the order expected from the new seed by the same shuffle.
    RandomStream stream(1700000000u);
    for (std::size_t i = 4; i >= 1; --i) {
        std::swap(expected[i], expected[static_cast<std::uint32_t>(stream.random()) % (i + 1)]);
    }
    EXPECT_EQ(ids(profile.fashionShowThemes()), expected);
}

TEST_F(GameProfileTest, MysteryBoxesGiveEveryItemOnceThenRandomOnes) {
    setList("list-of-items.plist",
            dict({{"items", array({item(83001, 1, "mystery", "MysteryItem", 2),
                                   item(83009, 1, "mystery", "MysteryItem", 1),
                                   item(83002, 1, "mystery", "MysteryItem", 2),
                                   item(83003, 1, "Mystery", "MysteryItem", 2),
                                   item(83004, 1, "mystery", "MysteryItem", 2)})}}));
    GameProfile& profile = load();
    // Only category "mystery" with exactly this case counts: 83003 ("Mystery") and 83009 (size 1)
    // are left out, and file order is kept.
    EXPECT_EQ(ids(profile.getMysteryArray(2)), (std::vector<int>{83001, 83002, 83004}));
    EXPECT_EQ(profile.getMysteryBoxOfSize(5), nullptr);

    // The first pick is not fixed by the test; after it, the items not yet given come out in list
    // order.
    auto first = profile.getMysteryBoxOfSize(2)->objectId();
    std::vector<int> given{first};
    for (int id : {83001, 83002, 83004}) {
        if (id != first) {
            EXPECT_EQ(profile.getMysteryBoxOfSize(2)->objectId(), id);
            given.push_back(id);
        }
    }
    auto recorded = [] {
        std::vector<int> result;
        // The given ids are recorded under "mystery" plus the size, in the order they were given.
        for (const Value& id : UserDefaults::standard().arrayForKey("mystery2")) {
            result.push_back(static_cast<int>(id.asInt()));
        }
        return result;
    };
    EXPECT_EQ(recorded(), given);
    // Once every box has been given, a box of the size still comes back and the record is not
    // extended.
    EXPECT_NE(profile.getMysteryBoxOfSize(2), nullptr);
    EXPECT_EQ(recorded(), given);

    // A record longer than the list (from an older catalogue) has every item given, yet the
    // box still holds one of its size, and the record stays as it was.
    UserDefaults::standard().setObjectForKey(array({83009, 1, 2}), "mystery1");
    // The three-entry record is longer than the one-item list, so all items count as given and the
    // only size-1 box is returned.
    auto fromStale = profile.getMysteryBoxOfSize(1);
    ASSERT_NE(fromStale, nullptr);
    EXPECT_EQ(fromStale->objectId(), 83009);
    EXPECT_EQ(UserDefaults::standard().arrayForKey("mystery1").size(), 3u);
}

TEST_F(GameProfileTest, MysteryBoxCountsNeverGoBelowZero) {
    setList("list-of-items.plist",
            dict({{"items",
                   array({item(83001, 1, "mystery", "MysteryItem", 1),
                          item(84001, 1, "gifts", "Item", 1), item(84002, 1, "gifts", "Item", 1),
                          item(84003, 1, "Gifts", "Item", 1)})}}));
    GameProfile& profile = load();
    EXPECT_TRUE(profile.isMysteryBoxAvailable(1));
    // Buying the single size-1 box makes that size unavailable; two sells then leave the counter
    // at 0, not -1.
    profile.reportBuyMysteryBox(1);
    EXPECT_FALSE(profile.isMysteryBoxAvailable(1));
    profile.reportSellMysteryBox(1);
    profile.reportSellMysteryBox(1);
    EXPECT_EQ(UserDefaults::standard().integerForKey("numOfMysteryBoxesSize1"), 0);
    // "Gifts" with a capital G does not count.
    EXPECT_EQ(profile.numberOfGiftsForSize(1), 2);  // the category must match exactly
    int gift = profile.getRandomGiftOfSize(1)->objectId();
    EXPECT_TRUE(gift == 84001 || gift == 84002);
    // No gift has size 0, so nothing is returned.
    EXPECT_EQ(profile.getRandomGiftOfSize(0), nullptr);
}

TEST_F(GameProfileTest, FeaturedItemsDigestAndNewItemsFlags) {
    setList(
        "list-of-items.plist",
        dict({{"items",
               array({dict({{"id", 20001}, {"className", "Container"}}),
                      dict({{"id", 20002}, {"className", "Spaceship"}, {"isFeatured", true}})})}}));
    GameProfile& profile = load();
    // 20002 is marked featured but, with className Spaceship, it is not among the featured items.
    EXPECT_FALSE(profile.getAllFeaturedItems().has_value());
    EXPECT_EQ(profile.getFeatureItemsHash(), "da39a3ee5e6b4b0d3255bfef95601890afd80709");

    NotificationCenter::defaultCenter().postNotificationName("quorAnalyticsRefreshed");
    // The first refresh counts as a change, so the shop is marked once.
    EXPECT_EQ(environment->shopMarks, 1);
    UserDefaults::standard().setBoolForKey(false, "newItemsInShopMenu");
    // The digest has not changed, so neither the shop mark nor the cleared flag changes.
    NotificationCenter::defaultCenter().postNotificationName("quorAnalyticsRefreshed");
    EXPECT_EQ(environment->shopMarks, 1);  // unchanged digest: nothing new
    EXPECT_FALSE(UserDefaults::standard().boolForKey("newItemsInShopMenu"));

    // Making 20001 featured changes the digest to the SHA-1 hex of its id text, which is stored
    // and raises both new-item flags.
    environment->objects[{20001, "isFeatured"}] = true;
    NotificationCenter::defaultCenter().postNotificationName("quorAnalyticsRefreshed");
    EXPECT_EQ(environment->shopMarks, 2);
    EXPECT_TRUE(UserDefaults::standard().boolForKey("newItemsInShopMenu"));
    EXPECT_TRUE(UserDefaults::standard().boolForKey("newItemsInFeaturedTab"));
    EXPECT_EQ(UserDefaults::standard().stringForKey("feautedItemsHash"),
              Digest::sha1Hex(std::string_view("20001")));

    // A reload observes once, not twice.
    profile.init();
    environment->objects[{20001, "isFeatured"}] = false;
    NotificationCenter::defaultCenter().postNotificationName("quorAnalyticsRefreshed");
    // A third mark, not a fourth, shows that init does not add a second observer.
    EXPECT_EQ(environment->shopMarks, 3);
}

TEST_F(GameProfileTest, ExpansionsLargerThanTheFloorInBothDirections) {
    auto expansion = [](int id, int w, int h, int coins, int gems, int level) {
        return dict({{"id", id},
                     {"size_x", w},
                     {"size_y", h},
                     {"priceCoins", coins},
                     {"priceGems", gems},
                     {"minimumLevel", level}});
    };
    setList(
        "list-of-updates.plist",
        dict({{"updates", array({dict({{"level", 5}, {"updateId", 1}})})},
              {"expand", array({expansion(1, 24, 24, 100, 0, 10), expansion(2, 24, 28, 200, 0, 12),
                                expansion(3, 24, 28, 0, 30, 1)})}}));
    // An expansion must exceed the floor in both directions: 24x24 fails on height against 20x24,
    // so expansions 2 and 3 remain.
    environment->mapSize = {20, 24};
    GameProfile& profile = load();
    EXPECT_EQ(ids(*profile.getAllAvailableExpand()), (std::vector<int>{2, 3}));
    // Only one expansion per size is kept, so 3, the same size as 2, is dropped.
    EXPECT_EQ(ids(*profile.getAllAvailableExpandWithDifferntSize()), (std::vector<int>{2}));
    EXPECT_EQ(profile.getCoinsExpandObjectWithSize(24, 28)->objectId(), 2);
    EXPECT_EQ(profile.getGemsExpandObjectWithSize(24, 28)->objectId(), 3);
    // Expansion 1 costs coins only, so there is no gem expansion of that size.
    EXPECT_EQ(profile.getGemsExpandObjectWithSize(24, 24), nullptr);
    EXPECT_EQ(profile.getExpandOnLevel(12)->objectId(), 2);
    EXPECT_EQ(profile.getUpdateForLevel(5)->updateId(), 1);
    EXPECT_EQ(profile.getUpdateForLevel(6), nullptr);
    environment->mapSize = {24, 28};
    // Once the map reaches 24x28, nothing exceeds it, so the result is none.
    EXPECT_FALSE(profile.getAllAvailableExpand().has_value());
}

TEST_F(GameProfileTest, CommentsFitTheGradeRangeInclusively) {
    setList("list-of-comments.plist",
            dict({{"comments", array({dict({{"minGrade", 0}, {"maxGrade", 3}, {"text", "a"}}),
                                      dict({{"minGrade", 3}, {"maxGrade", 5}, {"text", "b"}}),
                                      dict({{"minGrade", 6}, {"maxGrade", 6}, {"text", "c"}})})}}));
    GameProfile& profile = load();
    auto texts = [&](int grade) {
        std::vector<std::string> result;
        // value_or turns none into an empty list, so each grade yields a plain list of texts.
        for (const auto& c : profile.getFashionShowCommentsForGrade(grade).value_or(
                 RecordList<FashionShowCommentObject>{})) {
            result.push_back(c->text());
        }
        return result;
    };
    // Grade 3 lies at the edge of both ranges, so both bounds count.
    EXPECT_EQ(texts(3), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(texts(6), (std::vector<std::string>{"c"}));
    EXPECT_FALSE(profile.getFashionShowCommentsForGrade(7).has_value());
}

TEST_F(GameProfileTest, ItemsPerShopPage) {
    struct Case {
        bool pad, tall;
        int tab, expected;
    };
    // The subclass changes only the two screen answers and keeps the rest of the fake environment.
    class Screen : public FakeCatalogueEnvironment {
    public:
        bool pad = false, tall = false;
        bool isPad() override { return pad; }
        bool isTallPhone() override { return tall; }
    };
    auto screen = std::make_shared<Screen>();
    // Installing it makes the static numOfItemPerPage ask this object about the screen.
    CatalogueEnvironment::install(screen);
    for (const Case& c :
         {Case{false, false, 5, 3}, Case{false, true, 6, 3}, Case{true, false, 15, 6},
          Case{false, false, 1, 5}, Case{false, true, 1, 6}, Case{true, true, 8, 10}}) {
        screen->pad = c.pad;
        screen->tall = c.tall;
        EXPECT_EQ(GameProfile::numOfItemPerPage(c.tab), c.expected) << c.tab;
    }
}

TEST_F(GameProfileTest, ItemsPerShopPageFollowTheScreenTheGameRunsOn) {
    // The real environment reads the screen profile that initGameParameters sets.
    CatalogueEnvironment::install(std::make_shared<CatalogueEnvironment>());
    for (const auto& [device, perPage] : std::vector<std::pair<std::string, int>>{
             {"phone", 5}, {"retina", 5}, {"tall", 6}, {"pad", 10}, {"pad-retina", 10}}) {
        ScreenProfile::initGameParameters(*ScreenProfile::deviceNamed(device));
        EXPECT_EQ(GameProfile::numOfItemPerPage(1), perPage) << device;
    }
    // Resets the screen profile so later tests do not run on the last device.
    ScreenProfile::reset();
}

}  // namespace
}  // namespace boutique::test

namespace boutique::test {
namespace {

TEST_F(GameProfileTest, DownloadedListsTakeThePlaceOfTheBundledOnes) {
    // A list with the same name under Documents/mdrData is read instead of the bundled one.
    std::filesystem::path downloaded = Paths::documentsDirectory() / "mdrData";
    std::filesystem::create_directories(downloaded);
    ASSERT_TRUE(PropertyList::writeFile(
        downloaded / "list-of-items.plist",
        dict({{"items", array({item(20009, 1)})}, {"tiles", array({tile(40009, 1)})}})));
    GameProfile& profile = load();
    EXPECT_EQ(ids(profile.items()), std::vector<int>{20009});
    EXPECT_EQ(ids(profile.tiles()), std::vector<int>{40009});
    // Only the items file was downloaded, so the other lists still come from the bundle: the four
    // non-gift merchandise pieces.
    EXPECT_EQ(profile.merchandise().size(), 4u);  // the bundled merchandise list
}

}  // namespace
}  // namespace boutique::test
