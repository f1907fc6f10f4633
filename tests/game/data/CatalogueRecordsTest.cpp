/*
 * Checks how the catalogue record classes read their source dictionaries: word tables, defaults
 * for missing or wrongly typed keys, and values that the fixture's fake environment, UserDefaults
 * or settings.plist replace when the record is read. Every test reads `environment`, UserDefaults
 * and the settings resource, so overrides set partway through a test change later reads of a
 * record that was already built. The archive tests send records through KeyedArchiver and
 * KeyedUnarchiver with an explicit list of allowed classes. They check which fields survive, that
 * the concrete record class comes back, and that an external plistlib script can read the written
 * files.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <typeinfo>

#include "foundation/KeyedArchiver.h"
#include "foundation/KeyedUnarchiver.h"
#include "game/data/ArchivedCustomerObject.h"
#include "game/data/ArchivedProfileObject.h"
#include "game/data/CategoryObject.h"
#include "game/data/CustomerObject.h"
#include "game/data/ExpandObject.h"
#include "game/data/ItemObject.h"
#include "game/data/MerchandiseObject.h"
#include "game/data/ObjectiveObject.h"
#include "game/data/TileWallObject.h"
#include "support/CatalogueFixture.h"
#include "support/LogCapture.h"
#include "support/PythonPeer.h"

namespace boutique::test {
namespace {

namespace fs = std::filesystem;

using RecordsTest = CatalogueFixture;

// Words match regardless of case ("Shoes", "PERFUME"), yet merchandise and machine items use
// different tables: "bottom" is 1 for an item but 0 for merchandise, "bottoms" the reverse, and a
// word outside a table such as "hats" reads 0.
TEST_F(RecordsTest, ClassWordsDifferBetweenMerchandiseAndMachines) {
    struct Case {
        const char* word;
        int merchandise;
        int item;
    };
    for (const Case& c : {Case{"bottom", 0, 1}, Case{"bottoms", 1, 0}, Case{"TOPS", 0, 0},
                          Case{"top", 0, 0}, Case{"Shoes", 2, 2}, Case{"accessories", 3, 3},
                          Case{"PERFUME", 4, 4}, Case{"hats", 0, 0}}) {
        // Puts the word into any failure message raised in this pass.
        SCOPED_TRACE(c.word);
        EXPECT_EQ(MerchandiseObject(dict({{"merchClass", c.word}})).merchClass(), c.merchandise);
        EXPECT_EQ(ItemObject(dict({{"merchClass", c.word}})).merchClass(), c.item);
    }
}

TEST_F(RecordsTest, MerchandiseUsagesComeFromTheListThenTheOlderSwitch) {
    struct Case {
        const char* name;
        Value dict;
        std::vector<int> usages;
    };
    // First case: "Store" gives 20 and "AVATAR" gives 22, while "catwalk" and the null entry are
    // dropped; second case: an empty list counts as absent, so fashionShowItem true gives 21.
    const Case cases[] = {
        {"words, unknown and null skipped",
         dict({{"merchUsage", array({"Store", "catwalk", Value(), "AVATAR"})}}),
         {20, 22}},
        {"empty list falls back to the switch",
         dict({{"merchUsage", array({})}, {"fashionShowItem", true}}),
         {21}},
        {"switch off means the store", dict({{"fashionShowItem", false}}), {20}},
        {"neither key: usable nowhere", dict({}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MerchandiseObject piece(c.dict);
        EXPECT_EQ(piece.merchUsage(), c.usages);
        // Every usage code from 20 to 22 is tried, so isForMerchUsage must agree with merchUsage
        // both for the codes present and for those absent.
        for (int usage : {20, 21, 22}) {
            bool expected = std::find(c.usages.begin(), c.usages.end(), usage) != c.usages.end();
            EXPECT_EQ(piece.isForMerchUsage(usage), expected);
        }
    }
}

TEST_F(RecordsTest, WordTablesSkipOrDefaultUnknownWords) {
    MerchandiseObject piece(dict({{"occasionTypes", array({"Casual", "party", "sport", 7})},
                                  {"gender", "F"},
                                  {"color", "Gray"},
                                  {"avatarPart", "ArmTattoos"}}));
    // Within the list, "Casual" gives 0 and "sport" gives 2; "party" and the number 7 add nothing,
    // so unreadable entries are skipped, not turned into 0.
    EXPECT_EQ(piece.occasionTypes(), (std::vector<int>{0, 2}));
    EXPECT_TRUE(piece.isForOccasion(2));
    EXPECT_FALSE(piece.isForOccasion(1));
    EXPECT_EQ(piece.gender(), 1);
    EXPECT_EQ(piece.color(), 10);
    EXPECT_EQ(piece.avatarPart(), 116);

    // Single-valued word fields do not skip unknown words; each falls back to 0.
    MerchandiseObject unknown(dict({{"gender", "x"}, {"color", "teal"}, {"avatarPart", "tail"}}));
    EXPECT_EQ(unknown.gender(), 0);
    EXPECT_EQ(unknown.color(), 0);
    EXPECT_EQ(unknown.avatarPart(), 0);
}

TEST_F(RecordsTest, MissingOrWronglyTypedKeysReadAsDefaults) {
    // Each key holds a type its reader does not expect.
    Value odd = dict({{"id", "12"},
                      {"name", 5},
                      {"priceCoins", array({1})},
                      {"unlockLevel", dict({})},
                      {"className", Value()},
                      {"frame", "nowhere"},
                      {"objectives", "none"},
                      {"occasionTypes", "casual"}});
    ItemObject item(odd);
    EXPECT_EQ(item.objectId(), 12);  // numeric text reads as its number
    // A number under a text key reads as its text.
    EXPECT_EQ(item.objectName(), "5");
    // An array, a dictionary and null give 0 or the empty string rather than failing.
    EXPECT_EQ(item.cataloguePriceCoins(), 0);
    EXPECT_EQ(item.unlockLevel(), 0);
    EXPECT_EQ(item.className(), "");
    EXPECT_FALSE(item.hasObjectDescription());
    // A string where the frame dictionary belongs gives a default-constructed AtlasFrame.
    EXPECT_EQ(TileWallObject(odd).frame(), AtlasFrame{});
    EXPECT_TRUE(MerchandiseObject(odd).occasionTypes().empty());
    // With no "hide" key, a collection is shown.
    EXPECT_TRUE(CategoryObject(odd).showMe());
    EXPECT_TRUE(QuestObject(odd).objectives().empty());
}

TEST_F(RecordsTest, TileFramesAreHalved) {
    TileWallObject tile(
        dict({{"frame", dict({{"x", 64}, {"y", 32}, {"width", 128}, {"height", 64}})}}));
    // Every member is halved: 64,32,128,64 becomes 32,16,64,32.
    EXPECT_EQ(tile.frame(), (AtlasFrame{32, 16, 64, 32}));
}

// Priced in order: a running offer from "currentOffersDict", then the environment's server price
// pair (coins, gems), then the catalogue's own values.
TEST_F(RecordsTest, PricesFollowOfferThenAnalyticsThenCatalogue) {
    Value record = dict({{"id", 20001}, {"priceCoins", 500}, {"priceGems", 3}});
    ItemObject item(record);
    EXPECT_EQ(item.priceCoins(), 500);
    EXPECT_EQ(item.priceGems(), 3);

    // The server's price overrides currency by currency: a negative member keeps the
    // catalogue's price in that currency, never a price of -1.
    struct Case {
        std::pair<int, int> server;
        int coins, gems;
    };
    // Traced: {-1,7} keeps 500 coins and takes 7 gems; {0,0} shows that zero is a real server
    // price, not a missing one.
    for (const Case& c : {Case{{-1, 7}, 500, 7}, Case{{120, -1}, 120, 3}, Case{{-5, -1}, 500, 3},
                          Case{{0, 0}, 0, 0}}) {
        // The item is not rebuilt, so its prices are looked up on every call.
        environment->prices[20001] = c.server;
        EXPECT_EQ(item.priceCoins(), c.coins) << c.server.first << "," << c.server.second;
        EXPECT_EQ(item.priceGems(), c.gems) << c.server.first << "," << c.server.second;
    }
    environment->prices[20001] = {-1, 7};
    // priceGemsFromPlist gives the server's 7 here, not the catalogue's 3.
    EXPECT_EQ(item.priceGemsFromPlist(), 7);

    // A running offer wins; an offer without a gem price makes it 0.
    UserDefaults::standard().setObjectForKey(dict({{"20001", dict({{"priceCoins", 250}})}}),
                                             "currentOffersDict");
    EXPECT_EQ(item.priceCoins(), 250);
    EXPECT_EQ(item.priceGems(), 0);
    // While the offer runs, priceCoinsFromPlist and cataloguePriceCoins still give 500; only
    // priceCoins and priceGems see the offer.
    EXPECT_EQ(item.priceCoinsFromPlist(), 500);
    EXPECT_EQ(item.cataloguePriceCoins(), 500);
}

// Analytics values keyed by id and field name replace the catalogue's; an integer 0 for isHidden
// and an object false for isFeatured both turn the flag off.
TEST_F(RecordsTest, AnalyticsOverridesLevelHiddenAndFeatured) {
    ItemObject item(
        dict({{"id", 22001}, {"unlockLevel", 4}, {"isHidden", true}, {"isFeatured", true}}));
    EXPECT_EQ(item.unlockLevel(), 4);
    EXPECT_TRUE(item.isHidden());
    EXPECT_TRUE(item.isFeatured());
    environment->ints[{22001, "unlockLevel"}] = 9;
    environment->ints[{22001, "isHidden"}] = 0;
    environment->objects[{22001, "isFeatured"}] = false;
    EXPECT_EQ(item.unlockLevel(), 9);
    EXPECT_FALSE(item.isHidden());
    EXPECT_FALSE(item.isFeatured());
}

TEST_F(RecordsTest, FriendsRequirementCanBeSwitchedOffBySetting) {
    ExpandObject expansion(
        dict({{"numOfFriends", 3}, {"size_x", 18}, {"size_y", 22}, {"minimumLevel", 15}}));
    EXPECT_EQ(expansion.numOfFriends(), 3);
    EXPECT_EQ(expansion.size(), (FloorSize{18, 22}));
    EXPECT_EQ(expansion.minLevel(), 15);

    // Purging drops the cached settings so that the settings.plist written next is read on the
    // following call.
    QuorSettings::purge();
    writeResource("settings.plist", dict({{"kIgnoreFriendsRequirement", 1}}));
    // With kIgnoreFriendsRequirement set, the record's stored 3 is ignored and 0 is returned.
    EXPECT_EQ(expansion.numOfFriends(), 0);
}

TEST_F(RecordsTest, CollectionsAreShownUnlessTheFileHidesThem) {
    EXPECT_TRUE(CategoryObject(dict({{"hide", false}})).showMe());
    EXPECT_FALSE(CategoryObject(dict({{"hide", true}})).showMe());
}

TEST_F(RecordsTest, ObjectiveQuantityPrefersTheCorrectedKey) {
    EXPECT_EQ(ObjectiveObject(dict({{"quantity", 3}})).quantity(), 3);
    // newQuantity wins whenever it is present.
    EXPECT_EQ(ObjectiveObject(dict({{"quantity", 3}, {"newQuantity", 5}})).quantity(), 5);
}

TEST_F(RecordsTest, CustomerWithUnknownGenderIsLoggedAndMale) {
    // Capture starts before construction because the constructor writes the log line.
    LogCapture captured;
    CustomerObject customer(dict({{"id", 50002}, {"gender", "x"}, {"occasionType", "Sport"}}));
    EXPECT_NE(captured.stop().find("Unknown gender for customer."), std::string::npos);
    // Gender "x" falls back to 0, and "Sport" gives occasion 2.
    EXPECT_EQ(customer.gender(), 0);
    EXPECT_EQ(customer.occasionType(), 2);
}

// Every archived field of an item set, and every field that is not archived set as well.
ItemObject archivedItem() {
    // merchClass "bottom" reads 1 under the item table, which the restored record must keep.
    return ItemObject(dict({{"id", 22080},
                            {"name", "Bench"},
                            {"objectDescription", "Sit down"},
                            {"fbLock", true},
                            {"priceCoins", 10},
                            {"priceGems", 4},
                            {"unlockLevel", 3},
                            {"className", "Item"},
                            {"category", "furniture"},
                            {"merchClass", "bottom"},
                            {"failureFactor", 0.25},
                            {"timeReduceFactor", 1.5},
                            {"fashionShowPeriodSeconds", 600},
                            {"giftSize", 2},
                            {"isHidden", true},
                            {"shopDescription", "not kept"},
                            {"quantityBoost", 2.0},
                            {"saleBoost", 0.5},
                            {"extraXP", 7},
                            {"extraXPPeriod", 60},
                            {"airFreshenerBuyChanceAdd", 0.1},
                            {"airFreshenerTryChanceAdd", 0.2},
                            {"isFeatured", true}}));
}

CustomerObject archivedCustomer() {
    // "f" and "formal" should come back as gender 1 and occasion 1.
    return CustomerObject(
        dict({{"id", 50003}, {"name", "Noah"}, {"gender", "f"}, {"occasionType", "formal"}}));
}

// Encodes the object, then decodes it with only the listed classes allowed: allowIn registers the
// profile-record classes, and an entry named "CustomerObject" decodes as ArchivedCustomerObject; a
// failed decode is reported together with the unarchiver's error text.
std::shared_ptr<Archivable> throughArchive(const Archivable& object) {
    const Data bytes = KeyedArchiver::archivedDataWithRootObject(object);
    KeyedUnarchiver::AllowedClasses classes;
    ArchivedProfileObject::allowIn(classes);
    classes.add<ArchivedCustomerObject>("CustomerObject");
    std::string error;
    auto back = KeyedUnarchiver::unarchiveObjectWithData(bytes, classes, &error);
    EXPECT_TRUE(back) << error;
    return back;
}

TEST_F(RecordsTest, ArchivedRecordsKeepTheirCatalogueValues) {
    auto item = std::make_shared<ItemObject>(archivedItem());
    // Unlocked is set before archiving, so reading false afterwards proves the flag is not stored.
    item->setUnlocked(true);
    auto archived = std::dynamic_pointer_cast<ArchivedProfileObject>(
        throughArchive(ArchivedProfileObject(item)));
    ASSERT_TRUE(archived);
    // The wrapper must hand back its inner record as an ItemObject again.
    auto restored = std::dynamic_pointer_cast<ItemObject>(archived->record());
    ASSERT_TRUE(restored);
    EXPECT_TRUE(restored->fbLock());
    EXPECT_EQ(restored->objectId(), 22080);
    EXPECT_EQ(restored->objectName(), "Bench");
    EXPECT_EQ(restored->objectDescription(), "Sit down");
    EXPECT_EQ(restored->cataloguePriceCoins(), 10);
    EXPECT_EQ(restored->cataloguePriceGems(), 4);
    EXPECT_EQ(restored->unlockLevel(), 3);
    EXPECT_EQ(restored->className(), "Item");
    EXPECT_EQ(restored->category(), "furniture");
    EXPECT_EQ(restored->merchClass(), 1);
    EXPECT_FLOAT_EQ(restored->failureFactor(), 0.25f);
    EXPECT_FLOAT_EQ(restored->timeReduceFactor(), 1.5f);
    EXPECT_EQ(restored->fashionShowPeriodSeconds(), 600);
    EXPECT_EQ(restored->giftSize(), 2);
    // Not archived: back empty, zero or NO.
    EXPECT_FALSE(restored->isHidden());
    EXPECT_FALSE(restored->unlocked());
    EXPECT_EQ(restored->shopDescription(), "");
    EXPECT_EQ(restored->quantityBoost(), 0);
    EXPECT_EQ(restored->saleBoost(), 0);
    EXPECT_EQ(restored->extraXP(), 0);
    EXPECT_EQ(restored->extraXPPeriod(), 0);
    EXPECT_EQ(restored->airFreshenerBuyChanceAdd(), 0);
    EXPECT_EQ(restored->airFreshenerTryChanceAdd(), 0);
    EXPECT_FALSE(restored->isFeatured());

    auto customer = std::make_shared<CustomerObject>(archivedCustomer());
    auto back = std::dynamic_pointer_cast<ArchivedCustomerObject>(
        throughArchive(ArchivedCustomerObject(customer)));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->record()->objectId(), 50003);
    EXPECT_EQ(back->record()->objectName(), "Noah");
    EXPECT_EQ(back->record()->gender(), 1);
    EXPECT_EQ(back->record()->occasionType(), 1);
}

template <class T>
bool isA(const ProfileObject& p) {
    return typeid(p) == typeid(T);
}

TEST_F(RecordsTest, ArchivedRecordsComeBackAsTheirOwnKind) {
    // The same dictionary under five record classes; only id and fbLock are checked after the
    // round trip.
    const Value entry = dict({{"id", 9001}, {"name", "Thing"}, {"fbLock", true}});
    struct Case {
        std::shared_ptr<ProfileObject> record;
        const char* name;
        bool (*sameKind)(const ProfileObject&);
    };
    const Case cases[] = {
        {std::make_shared<MerchandiseObject>(entry), "MerchandiseObject", isA<MerchandiseObject>},
        {std::make_shared<CategoryObject>(entry), "CategoryObject", isA<CategoryObject>},
        {std::make_shared<ExpandObject>(entry), "ExpandObject", isA<ExpandObject>},
        {std::make_shared<TileWallObject>(entry), "TileWallObject", isA<TileWallObject>},
        {std::make_shared<ProfileObject>(entry), "ProfileObject", isA<ProfileObject>},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArchivedProfileObject archived(c.record);
        // The wrapper's className names the record's concrete class even before archiving.
        EXPECT_EQ(archived.className(), c.name);
        auto back = std::dynamic_pointer_cast<ArchivedProfileObject>(throughArchive(archived));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->className(), c.name);
        ASSERT_TRUE(back->record());
        // The restored record has exactly the original class, not merely a compatible one.
        EXPECT_TRUE(c.sameKind(*back->record()));
        EXPECT_EQ(back->record()->objectId(), 9001);
        EXPECT_TRUE(back->record()->fbLock());
    }
}

// The archive as the standard plistlib reads it: keys, their types and the class chain.
TEST_F(RecordsTest, PythonFindsTheArchiveKeysWithTheirTypes) {
    // Skips rather than fails on machines without python3 and plistlib.
    if (!havePython()) GTEST_SKIP() << "python3 with plistlib is not installed";
    const fs::path dir = world.path();
    const fs::path itemFile = dir / "item.archive", customerFile = dir / "customer.archive";
    // Writes real files in the fixture's scratch directory, because the script reads them from
    // disk.
    ASSERT_TRUE(KeyedArchiver::archiveRootObjectToFile(
        ArchivedProfileObject(std::make_shared<ItemObject>(archivedItem())), itemFile));
    ASSERT_TRUE(KeyedArchiver::archiveRootObjectToFile(
        ArchivedCustomerObject(std::make_shared<CustomerObject>(archivedCustomer())),
        customerFile));
    std::string output;
    // The two paths are passed in single quotes so that each stays one argument; exit status 0
    // means the script found the expected keys and types, and its output is shown on failure.
    EXPECT_EQ(runPeer("record_peer.py",
                      "'" + itemFile.string() + "' '" + customerFile.string() + "'", &output),
              0)
        << output;
}

}  // namespace
}  // namespace boutique::test
