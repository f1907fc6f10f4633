// The analytics storage: the first start without files, its two files across starts, files
// without some members, and damaged or foreign files, which are refused.

#include <gtest/gtest.h>

#include "foundation/KeyedArchiver.h"
#include "foundation/PropertyList.h"
#include "game/net/AnalyticsStorage.h"
#include "support/LogCapture.h"
#include "support/TestWorld.h"

namespace boutique::test {
namespace {

std::shared_ptr<QAObjPurchase> purchase(const std::string& uuid, int id, int coins, int gems) {
    auto p = std::make_shared<QAObjPurchase>();
    p->uuid = uuid;
    p->price = std::make_shared<QAObjPrice>(id, coins, gems);
    p->purchaseTime = Date::fromUnix(1'700'000'123);
    return p;
}

// A record of a class no storage file may hold.
class Stranger final : public Archivable {
public:
    // The storage files are expected to refuse a record of this class name, wherever it sits: as a
    // cache entry or in place of the hash.
    std::string className() const override { return "NSURL"; }
    void encodeWithCoder(KeyedArchiver& coder) const override {
        coder.encodeValue(Value("file:///etc/passwd"), "NS.relative");
    }
    void initWithCoder(KeyedUnarchiver&) override {}
};

// A root of the storage's own name holding whatever the test gives it.
class ForgedRoot final : public Archivable {
public:
    // This lets a test write an archive whose root carries the storage's own class name
    // ("QAPrices" or "QACache") but holds only the members the given callback encodes. The storage
    // then loads content it did not write itself.
    ForgedRoot(std::string name, std::function<void(KeyedArchiver&)> fill)
        : name_(std::move(name)), fill_(std::move(fill)) {}
    std::string className() const override { return name_; }
    void encodeWithCoder(KeyedArchiver& coder) const override { fill_(coder); }
    void initWithCoder(KeyedUnarchiver&) override {}

private:
    std::string name_;
    std::function<void(KeyedArchiver&)> fill_;
};

class AnalyticsStorageTest : public ::testing::Test {
protected:
    // The world is reset after every test, so files written by one test are never read by the
    // next.
    void TearDown() override { world.reset(); }
    TestWorld world;
};

// A storage with no files yet still creates its folder. Every lookup then answers its empty value:
// -1 for prices and ints, "" for the hash, and null for objects.
TEST_F(AnalyticsStorageTest, TheFirstStartHasNothing) {
    AnalyticsStorage storage;
    EXPECT_TRUE(std::filesystem::is_directory(AnalyticsStorage::defaultFolder()));
    EXPECT_TRUE(storage.purchases().empty());
    EXPECT_TRUE(storage.infos().empty());
    EXPECT_EQ(storage.priceForItem(20001), (AnalyticsPrice{-1, -1}));
    EXPECT_EQ(storage.currentHash(), "");
    EXPECT_TRUE(storage.objectForKey(5, "unlockLevel").isNull());
    EXPECT_EQ(storage.intForKey(5, "unlockLevel"), -1);
}

TEST_F(AnalyticsStorageTest, EverythingComesBackAfterARestart) {
    {
        AnalyticsStorage storage;
        storage.addPurchase(purchase("P-1", 20001, 100, 0));
        storage.addPurchase(purchase("P-2", 210005, 0, 5));
        auto info = std::make_shared<QAObjItemInfo>();
        info->itemId = 9001;
        info->uuid = "I-1";
        info->name = "Lamp";
        info->thumbPicture = Data{0x89, 'P', 'N', 'G'};
        info->price = std::make_shared<QAObjPrice>(9001, 40, 2);
        info->extra = Dictionary{{"isNew", true}};
        storage.addInfo(info);
        AnalyticsStorage::Prices prices;
        // A gems value of -1 is stored as it is, and priceForItem answers {120, -1} for this item
        // after the restart.
        prices[9001] = std::make_shared<QAObjPrice>(9001, 120, -1);
        prices[9002] = std::make_shared<QAObjPrice>(9002, 0, 7);
        storage.processPrices(prices, "hash-2");
        storage.processExtras({{5, Dictionary{{"unlockLevel", 12}, {"isFeatured", true}}}});
        ASSERT_TRUE(storage.save());
        // The confirmation changes only memory, so the file still holds both purchases until the
        // next save.
        storage.confirmPurchase("P-2");  // confirmed after the write: gone at the next one
        EXPECT_EQ(storage.purchases().size(), 1u);
    }
    AnalyticsStorage storage;
    // Two purchases, not one: P-2 was confirmed after the only write.
    ASSERT_EQ(storage.purchases().size(), 2u);  // the unconfirmed purchase survived
    const auto& p = *storage.purchases().at("P-1");
    EXPECT_EQ(p.price->objectId, 20001);
    EXPECT_EQ(p.price->priceCoins, 100);
    EXPECT_EQ(p.purchaseTime->toUnix(), 1'700'000'123);
    const auto& info = *storage.infos().at("I-1");
    EXPECT_EQ(info.name, "Lamp");
    EXPECT_EQ(info.thumbPicture, (Data{0x89, 'P', 'N', 'G'}));
    EXPECT_EQ(info.price->priceGems, 2);
    EXPECT_EQ(info.extra, (Dictionary{{"isNew", true}}));
    EXPECT_EQ(storage.priceForItem(9001), (AnalyticsPrice{120, -1}));
    EXPECT_EQ(storage.priceForItem(9002), (AnalyticsPrice{0, 7}));
    EXPECT_EQ(storage.priceForItem(9003), (AnalyticsPrice{-1, -1}));
    EXPECT_EQ(storage.currentHash(), "hash-2");
    EXPECT_EQ(storage.intForKey(5, "unlockLevel"), 12);
    // A key with no value in item 5's extras answers -1, just like an item with no extras at all.
    EXPECT_EQ(storage.intForKey(5, "isHidden"), -1);
    EXPECT_EQ(storage.objectForKey(5, "isFeatured"), Value(true));

    // Once the confirmation is followed by a save, a fresh storage reads only P-1.
    storage.confirmPurchase("P-2");
    ASSERT_TRUE(storage.save());
    EXPECT_EQ(AnalyticsStorage().purchases().size(), 1u);
}

TEST_F(AnalyticsStorageTest, AFileWithoutSomeMembersKeepsTheirStartValues) {
    AnalyticsStorage made;
    // The path comes from a storage that reads the folder before any case runs. Each case then
    // overwrites only the prices file.
    const auto prices = made.pricesFile();
    struct Case {
        const char* what;
        std::function<void(KeyedArchiver&)> fill;
        bool hasPrices;
        std::string hash;
        std::int64_t unlockLevel;
    };
    const Case cases[] = {
        {"no extras",
         [](KeyedArchiver& c) {
             c.encodeValue(Value("h"), "hash");
             std::map<int, std::shared_ptr<QAObjPrice>> table{
                 {4, std::make_shared<QAObjPrice>(4, 9, 9)}};
             c.encodeObjectDictionary(table, "prices");
         },
         true, "h", -1},
        {"no hash",
         [](KeyedArchiver& c) {
             ArchiveStyle style;
             // With numberKeys set, the string key "4" is stored so that intForKey(4, ...) finds
             // it, and this case expects 3.
             style.numberKeys = true;
             c.encodeValue(Value(Dictionary{{"4", Dictionary{{"unlockLevel", 3}}}}), "extras",
                           style);
         },
         false, "", 3},
        {"nothing", [](KeyedArchiver&) {}, false, "", -1},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(KeyedArchiver::archiveRootObjectToFile(ForgedRoot("QAPrices", c.fill), prices));
        // A fresh storage per case reads that case's file, so values left over from an earlier
        // case cannot leak in.
        AnalyticsStorage storage;
        EXPECT_EQ(storage.hasPrices(), c.hasPrices) << c.what;
        EXPECT_EQ(storage.currentHash(), c.hash) << c.what;
        EXPECT_EQ(storage.intForKey(4, "unlockLevel"), c.unlockLevel) << c.what;
        // A priced item answers the stored coins and gems (9, 9). With no prices member it answers
        // AnalyticsPrice{}.
        EXPECT_EQ(storage.priceForItem(4), (c.hasPrices ? AnalyticsPrice{9, 9} : AnalyticsPrice{}))
            << c.what;
    }
}

TEST_F(AnalyticsStorageTest, DamagedOrForeignFilesAreRefused) {
    AnalyticsStorage made;
    const auto cacheFile = made.cacheFile();
    const auto pricesFile = made.pricesFile();
    auto archived = [](const Archivable& root) {
        return KeyedArchiver::archivedDataWithRootObject(root);
    };
    const std::map<int, std::shared_ptr<QAObjPrice>> goodTable{
        {4, std::make_shared<QAObjPrice>(4, 9, 9)}};
    struct Case {
        const char* what;
        Data cache;
        Data prices;
    };
    // The archive is built valid and then cut 20 bytes short, so it breaks mid-structure rather
    // than being garbage from the first byte.
    Data truncated = archived(ForgedRoot(
        "QAPrices", [&](KeyedArchiver& c) { c.encodeObjectDictionary(goodTable, "prices"); }));
    truncated.resize(truncated.size() - 20);
    // The garbage prices bytes look like the start of a binary property list, with nothing after
    // that header.
    const Case cases[] = {
        {"garbage", Data{'x', 'y', 'z'}, Data{'b', 'p', 'l', 'i', 's', 't', '0', '0'}},
        {"truncated", Data{}, truncated},
        {"a plain dictionary at the root",
         KeyedArchiver::archivedDataWithRootValue(Value(Dictionary{{"logCaches", Dictionary{}}})),
         KeyedArchiver::archivedDataWithRootValue(Value(Dictionary{{"hash", "h"}}))},
        {"each other's root", archived(ForgedRoot("QAPrices", [](KeyedArchiver&) {})),
         archived(ForgedRoot("QACache", [](KeyedArchiver&) {}))},
        {"a class no file may hold",
         archived(ForgedRoot("QACache",
                             [](KeyedArchiver& c) {
                                 std::map<std::string, std::shared_ptr<Stranger>> evil{
                                     {"P-1", std::make_shared<Stranger>()}};
                                 c.encodeObjectDictionary(evil, "logCaches");
                             })),
         archived(ForgedRoot(
             "QAPrices",
             [](KeyedArchiver& c) { c.encodeObject(std::make_shared<Stranger>(), "hash"); }))},
        {"a purchase where a price belongs", archived(ForgedRoot("QACache", [](KeyedArchiver&) {})),
         archived(ForgedRoot(
             "QAPrices",
             [](KeyedArchiver& c) {
                 std::map<int, std::shared_ptr<QAObjPurchase>> wrong{{4, purchase("P", 4, 1, 1)}};
                 c.encodeObjectDictionary(wrong, "prices");
             }))},
    };
    for (const Case& c : cases) {
        // Both files are replaced atomically before each case, so no case reads the previous
        // case's files.
        ASSERT_TRUE(PropertyList::writeBytesAtomically(cacheFile, c.cache));
        ASSERT_TRUE(PropertyList::writeBytesAtomically(pricesFile, c.prices));
        // The capture starts before the storage is built, so the messages logged while loading are
        // in it.
        LogCapture log;
        AnalyticsStorage storage;
        // Even when the cache loads, as in the last case, it holds no purchases.
        EXPECT_TRUE(storage.purchases().empty()) << c.what;
        EXPECT_FALSE(storage.hasPrices()) << c.what;
        EXPECT_EQ(storage.currentHash(), "") << c.what;
        EXPECT_EQ(storage.priceForItem(4), AnalyticsPrice{}) << c.what;
        const std::string text = log.text();
        if (std::string(c.what) != "a purchase where a price belongs") {
            EXPECT_NE(text.find("Analytics cache"), std::string::npos) << c.what << ": " << text;
        }
        EXPECT_NE(text.find("Analytics prices"), std::string::npos) << c.what << ": " << text;
        // The storage works on and its next write replaces the damaged files.
        storage.addPurchase(purchase("P-9", 1, 2, 3));
        ASSERT_TRUE(storage.save()) << c.what;
        EXPECT_EQ(AnalyticsStorage().purchases().size(), 1u) << c.what;
    }
}

TEST_F(AnalyticsStorageTest, StoredPricesOutOfRangeAreNoOverride) {
    AnalyticsStorage made;
    // Each stored price is checked against its own item id and by field. Item 4 has -7 coins and
    // 2'000'000'000 gems, so it gives no override. Item 7 keeps its 15 coins while its -3 gems
    // reads as -1.
    const std::map<int, std::shared_ptr<QAObjPrice>> table{
        {4, std::make_shared<QAObjPrice>(4, -7, 2'000'000'000)},
        {5, std::make_shared<QAObjPrice>(6, 1, 1)},  // filed under another id: passed over
        {7, std::make_shared<QAObjPrice>(7, 15, -3)}};
    // Only the prices file is forged here, and the cache file is left as the first storage made
    // it.
    ASSERT_TRUE(KeyedArchiver::archiveRootObjectToFile(
        ForgedRoot("QAPrices",
                   [&](KeyedArchiver& c) { c.encodeObjectDictionary(table, "prices"); }),
        made.pricesFile()));
    AnalyticsStorage storage;
    EXPECT_EQ(storage.priceForItem(4), AnalyticsPrice{});
    EXPECT_EQ(storage.priceForItem(5), AnalyticsPrice{});
    // The price filed under key 5 carries id 6, yet it is not found under 6 either, because
    // lookups go by the key it was filed under.
    EXPECT_EQ(storage.priceForItem(6), AnalyticsPrice{});
    EXPECT_EQ(storage.priceForItem(7), (AnalyticsPrice{15, -1}));
}

}  // namespace
}  // namespace boutique::test
