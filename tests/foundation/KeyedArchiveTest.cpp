#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "foundation/BinaryPlistWriter.h"
#include "foundation/Digest.h"
#include "foundation/InputBudget.h"
#include "foundation/KeyedArchiver.h"
#include "foundation/KeyedUnarchiver.h"
#include "foundation/PropertyList.h"
#include "support/ArchiveModel.h"
#include "support/LogCapture.h"
#include "support/PythonPeer.h"
#include "support/TestWorld.h"

using namespace boutique;
using namespace boutique::test;
namespace fs = std::filesystem;

namespace {

// The graph the Python peer also writes and checks (tests/peers/archive_peer.py).
std::shared_ptr<SaveRecord> sampleSave() {
    auto save = std::make_shared<SaveRecord>();
    save->currentPK = 57;
    save->playerMoney = -12345678901;
    save->boutiqueName = "Caf\u00e9 Chic \U0001F457";
    save->created = Date{358939815.5};
    save->activeQuests = Dictionary{{"0", -1}, {"1", 12}, {"2", 30}, {"3", -1}};
    save->areQuestsViewed = Dictionary{{"12", true}, {"quest", false}};
    save->usedFBItems = Array{5, 7, 9};

    auto ground = std::make_shared<FloorRecord>();
    ground->size = std::make_shared<SizeRecord>();
    ground->size->width = 7;
    ground->size->height = 9.5f;
    ground->items = {makeItem(30001, 250, "desk", Array{"new", "red"}),
                     makeItem(26002, 1200, "door", Array{})};
    ground->tiles = tileData(63, 40001);
    ground->floor = 0;
    ground->unlocked = true;
    ground->lastEarningsTime = 1700000000.25;
    auto upper = std::make_shared<FloorRecord>();
    upper->size = std::make_shared<SizeRecord>();
    upper->floor = 1;
    save->floors = {ground, upper};
    save->favourite = ground->items[0];
    save->byPK = {{101, ground->items[0]}, {102, ground->items[1]}};
    return save;
}

void expectSample(const SaveRecord& s) {
    EXPECT_EQ(s.currentPK, 57);
    EXPECT_EQ(s.playerMoney, -12345678901);
    EXPECT_EQ(s.boutiqueName, "Caf\u00e9 Chic \U0001F457");
    EXPECT_EQ(s.created, Value(Date{358939815.5}));
    EXPECT_EQ(s.activeQuests, Value(Dictionary{{"0", -1}, {"1", 12}, {"2", 30}, {"3", -1}}));
    EXPECT_EQ(s.areQuestsViewed, Value(Dictionary{{"12", true}, {"quest", false}}));
    EXPECT_EQ(s.usedFBItems, (Array{5, 7, 9}));
    ASSERT_EQ(s.floors.size(), 2u);
    const FloorRecord& g = *s.floors[0];
    ASSERT_TRUE(g.size);
    EXPECT_EQ(g.size->width, 7.0f);
    EXPECT_EQ(g.size->height, 9.5f);
    ASSERT_EQ(g.items.size(), 2u);
    EXPECT_EQ(g.items[0]->objectId, 30001);
    EXPECT_EQ(g.items[0]->price, 250);
    EXPECT_EQ(g.items[0]->rotation, 0.5f);
    EXPECT_TRUE(g.items[0]->onSale);
    EXPECT_EQ(g.items[0]->label, "desk");
    EXPECT_EQ(g.items[0]->tags, (Array{"new", "red"}));
    EXPECT_EQ(g.items[1]->objectId, 26002);
    EXPECT_FALSE(g.items[1]->onSale);
    EXPECT_TRUE(g.items[1]->tags.empty());
    EXPECT_EQ(g.tiles, tileData(63, 40001));
    EXPECT_TRUE(g.unlocked);
    EXPECT_EQ(g.lastEarningsTime, 1700000000.25);
    const FloorRecord& u = *s.floors[1];
    EXPECT_EQ(u.floor, 1);
    EXPECT_FALSE(u.unlocked);
    EXPECT_TRUE(u.items.empty());
    ASSERT_TRUE(u.size);
    EXPECT_EQ(u.size->width, 0.0f);
    // Shared objects come back as one object.
    EXPECT_EQ(s.favourite, g.items[0]);
    ASSERT_EQ(s.byPK.size(), 2u);
    EXPECT_EQ(s.byPK[0].first, 101);
    EXPECT_EQ(s.byPK[0].second, g.items[0]);
    EXPECT_EQ(s.byPK[1].second, g.items[1]);
}

// A chain of records for hostile archives: a child record, a plain payload and a counter.
struct Link : Archivable {
    std::shared_ptr<Link> child;
    Value payload;
    std::int32_t count = 0;
    std::string className() const override { return "Link"; }
    void encodeWithCoder(KeyedArchiver& c) const override {
        c.encodeObject(child, "child");
        c.encodeValue(payload, "payload");
        c.encodeInt32(count, "count");
    }
    void initWithCoder(KeyedUnarchiver& c) override {
        child = c.decodeObjectOfClass<Link>("child");
        payload = c.decodeValue("payload");
        count = c.decodeInt32("count");
    }
};

KeyedUnarchiver::AllowedClasses linkClasses() {
    KeyedUnarchiver::AllowedClasses classes;
    classes.add<Link>("Link");
    return classes;
}

Value classRecord(const std::string& name) {
    return Dictionary{{"$classname", name}, {"$classes", Array{name, "NSObject"}}};
}

Value record(std::uint64_t classUid, Dictionary fields) {
    fields.insert_or_assign("$class", Uid{classUid});
    return fields;
}

// A value written into a binary property list, its members first; a list or dictionary leaves
// out a member that is no value.
BinaryPlistWriter::Ref write(BinaryPlistWriter& out, const Value& value) {
    switch (value.type()) {
        case Value::Type::Null:
            break;
        case Value::Type::String:
            return out.addString(value.asString());
        case Value::Type::Bool:
            return out.addBool(value.asBool());
        case Value::Type::Integer:
            return out.addInteger(value.asInt());
        case Value::Type::Real:
            return out.addReal(value.asDouble());
        case Value::Type::Data:
            return out.addData(value.asData().data(), value.asData().size());
        case Value::Type::Date:
            return out.addDate(value.asDate().sinceReference);
        case Value::Type::Uid:
            return out.addUid(value.asUid().index);
        case Value::Type::Array: {
            std::vector<BinaryPlistWriter::Ref> items;
            items.reserve(value.asArray().size());
            for (const Value& item : value.asArray()) {
                if (!item.isNull()) items.push_back(write(out, item));
            }
            return out.addArray(items);
        }
        case Value::Type::Dictionary: {
            std::vector<BinaryPlistWriter::Ref> keys, values;
            for (const auto& [key, item] : value.asDictionary()) {
                if (item.isNull()) continue;
                keys.push_back(out.addString(key));
                values.push_back(write(out, item));
            }
            return out.addDictionary(keys, values);
        }
    }
    return out.addString("");
}

// A keyed archive assembled by hand from its object table, as a binary property list. (The
// game's writer, which grows its tables by doubling: the budgets' tables of a million entries
// written through libplist, which grows its lists a step at a time, took minutes under the
// address sanitizer.)
Data archiveOf(Array objects, Value root = Uid{1}) {
    Dictionary top{{"$archiver", "NSKeyedArchiver"},
                   {"$version", 100000},
                   {"$top", Dictionary{{"root", root}}},
                   {"$objects", std::move(objects)}};
    BinaryPlistWriter out;
    const BinaryPlistWriter::Ref at = write(out, Value(std::move(top)));
    return out.finish(at);
}

// "$null", a Link at 1 with the given fields, the Link class record at 2, then extra objects.
Data linkArchive(Dictionary fields, Array extra = {}) {
    Array objects{"$null", record(2, std::move(fields)), classRecord("Link")};
    for (Value& v : extra) objects.push_back(std::move(v));
    return archiveOf(std::move(objects));
}

std::shared_ptr<Link> decodeLink(const Data& bytes, std::string* error = nullptr) {
    return std::dynamic_pointer_cast<Link>(
        KeyedUnarchiver::unarchiveObjectWithData(bytes, linkClasses(), error));
}

}  // namespace

// The archiver's bytes are part of the save format: saves travel to the server and back and
// are compared there, so one game must archive to the same bytes whichever compiler built the
// client. These are the digests of fixed graphs, one for each way of writing (records, shared
// objects, number keys, mutable strings, sets, dates, text beyond ASCII, plain values in both
// container styles, a container shared by two places, and a save big enough for four-byte
// references), as the archiver has always written them.
TEST(KeyedArchive, FixedGraphsArchiveToTheSameBytesAsEver) {
    const Value shared(Array{1, -2, 3.25, "four", Data{5, 6}, Date{-7.5}});
    const Value plain(Dictionary{{"a", shared},
                                 {"b", shared},
                                 {"10", Dictionary{{"-3", true}, {"x", false}}},
                                 {"name", "Zo\u00eb \U0001F45C"},
                                 {"big", std::int64_t{1} << 40},
                                 {"small", -1}});
    const struct {
        const char* name;
        Data bytes;
        const char* sha1;
    } cases[] = {
        {"sample save", KeyedArchiver::archivedDataWithRootObject(*sampleSave()),
         "55aa4289f69e193bc5a9928205e2311e216c7ad5"},
        {"benchmark save", KeyedArchiver::archivedDataWithRootObject(*benchmarkSave()),
         "48b1835784503ee636c3076b16a5d11d06e267ca"},
        {"plain value, immutable",
         KeyedArchiver::archivedDataWithRootValue(plain, {.mutableContainers = false}),
         "8a19b0e96c6111316998a5c97fe8b346fd282c09"},
        {"plain value, mutable, number keys, mutable strings",
         KeyedArchiver::archivedDataWithRootValue(plain,
                                                  {.mutableStrings = true, .numberKeys = true}),
         "9b9af443f939b7613d6d4a7b250068f2aacea395"},
        {"a lone string", KeyedArchiver::archivedDataWithRootValue(Value("alone")),
         "ade6e99e2a4a3c9a58c5980126d4ae71c9321f05"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.empty());
        EXPECT_EQ(Digest::sha1Hex(c.bytes), c.sha1);
    }
}

TEST(KeyedArchive, NestedRecordsAndContainersRoundTrip) {
    const Data bytes = KeyedArchiver::archivedDataWithRootObject(*sampleSave());
    ASSERT_FALSE(bytes.empty());
    std::string error;
    auto root = KeyedUnarchiver::unarchiveObjectWithData(bytes, sampleClasses(), &error);
    auto save = std::dynamic_pointer_cast<SaveRecord>(root);
    ASSERT_TRUE(save) << error;
    expectSample(*save);
    EXPECT_FALSE(save->special);
}

TEST(KeyedArchive, ArchiveHasThePlatformsLayout) {
    auto raw = PropertyList::parse(KeyedArchiver::archivedDataWithRootObject(*sampleSave()));
    ASSERT_TRUE(raw);
    EXPECT_EQ((*raw)["$archiver"].asString(), "NSKeyedArchiver");
    EXPECT_EQ((*raw)["$version"].asInt(), 100000);
    EXPECT_EQ((*raw)["$top"]["root"], Value(Uid{1}));
    const Array& objects = (*raw)["$objects"].asArray();
    EXPECT_EQ(objects[0].asString(), "$null");
    // Each class has one record however many objects name it.
    std::map<std::string, int> classRecords;
    for (const Value& o : objects)
        if (o.contains("$classname")) ++classRecords[o["$classname"].asString()];
    for (const auto& [name, count] : classRecords) EXPECT_EQ(count, 1) << name;
    EXPECT_EQ(classRecords.count("NSMutableArray"), 1u);
    EXPECT_EQ(classRecords.count("NSMutableDictionary"), 1u);
    EXPECT_EQ(classRecords.count("NSMutableSet"), 1u);
    EXPECT_EQ(classRecords.count("NSMutableString"), 1u);
    // Keys that are integers' text were written as numbers.
    const Value& save = objects[1];
    const Value& quests = objects[save["activeQuests"].asUid().index];
    for (const Value& k : quests["NS.keys"].asArray())
        EXPECT_TRUE(objects[k.asUid().index].isInteger());
    // Scalars are inline, objects by reference.
    EXPECT_TRUE(save["currentPK"].isInteger());
    EXPECT_TRUE(save["floors"].isUid());
    EXPECT_EQ(save["special"], Value(Uid{0}));
}

TEST(KeyedArchive, AbsentKeysDecodeAsZeroAndNull) {
    auto link = decodeLink(linkArchive({}));
    ASSERT_TRUE(link);
    EXPECT_FALSE(link->child);
    EXPECT_TRUE(link->payload.isNull());
    EXPECT_EQ(link->count, 0);
}

TEST(KeyedArchive, NumberKeyedDictionariesKeepTheirNumbers) {
    struct Pairs : Archivable {
        Value quests;
        std::vector<std::pair<Value, Value>> pairs;
        bool hasQuests = false, hasOther = false;
        std::string className() const override { return "Pairs"; }
        void encodeWithCoder(KeyedArchiver& c) const override {
            c.encodeValue(quests, "quests", {.mutableContainers = false, .numberKeys = true});
        }
        void initWithCoder(KeyedUnarchiver& c) override {
            hasQuests = c.containsValueForKey("quests");
            hasOther = c.containsValueForKey("other");
            pairs = c.decodeDictionaryPairs("quests");
        }
    };
    Pairs p;
    p.quests = Dictionary{{"-1", "a"}, {"10", "b"}, {"007", "c"}, {"x", "d"}};
    KeyedUnarchiver::AllowedClasses classes;
    classes.add<Pairs>("Pairs");
    auto back = std::dynamic_pointer_cast<Pairs>(KeyedUnarchiver::unarchiveObjectWithData(
        KeyedArchiver::archivedDataWithRootObject(p), classes));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->hasQuests);
    EXPECT_FALSE(back->hasOther);
    std::map<std::string, Value> keys;
    for (const auto& [k, v] : back->pairs) keys[v.asString()] = k;
    EXPECT_EQ(keys["a"], Value(-1));
    EXPECT_EQ(keys["b"], Value(10));
    EXPECT_EQ(keys["c"], Value("007"));
    EXPECT_EQ(keys["d"], Value("x"));
}

TEST(KeyedArchive, PlainValuesRoundTripAsRoot) {
    const Value value(Dictionary{{"list", Array{1, 2.5, "three", true, Data{1, 2}}},
                                 {"when", Date{-86400.5}},
                                 {"nested", Dictionary{{"empty", Array{}}}}});
    auto back = KeyedUnarchiver::unarchiveValueWithData(
        KeyedArchiver::archivedDataWithRootValue(value, {.mutableContainers = false}));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, value) << back->describe();

    // Bytes that are not UTF-8 are stored as replacement characters, not dropped.
    auto text = KeyedUnarchiver::unarchiveValueWithData(
        KeyedArchiver::archivedDataWithRootValue(Value("a\xff\xc3")));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->asString(), "a\uFFFD\uFFFD");
}

TEST(KeyedArchive, UnknownSubclassDecodesAsItsFirstKnownClass) {
    Array objects{"$null", record(2, {{"count", 3}}),
                  Dictionary{{"$classname", "GoldLink"},
                             {"$classes", Array{"GoldLink", "Link", "NSObject"}}}};
    auto link = decodeLink(archiveOf(objects));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->count, 3);
}

TEST(KeyedArchive, ArchiverRefusesACycle) {
    auto a = std::make_shared<Link>();
    auto b = std::make_shared<Link>();
    a->child = b;
    b->child = a;
    EXPECT_TRUE(KeyedArchiver::archivedDataWithRootObject(*a).empty());
    b->child = nullptr;  // let the pair be freed
}

TEST(KeyedArchive, SharedValuesDoNotUnfold) {
    // Sixty levels of arrays each holding the next one twice: 2^60 leaves if unfolded.
    Array objects{"$null", record(2, {{"payload", Uid{4}}}), classRecord("Link"),
                  classRecord("NSArray")};
    for (std::uint64_t i = 4; i < 64; ++i)
        objects.push_back(record(3, {{"NS.objects", Array{Uid{i + 1}, Uid{i + 1}}}}));
    objects.push_back(1);
    auto link = decodeLink(archiveOf(objects));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->payload.size(), 2u);
}

TEST(KeyedArchive, HostileArchivesAreRefused) {
    const Value string = "text";
    struct Case {
        const char* what;
        Data bytes;
    };
    // Records 1..400 each hold the next; the Link class record sits at 402.
    Array deepLinks{"$null"};
    for (std::uint64_t i = 1; i <= 400; ++i)
        deepLinks.push_back(record(402, {{"child", Uid{i + 1}}}));
    deepLinks.push_back(record(402, {}));
    deepLinks.push_back(classRecord("Link"));
    Array deepArrays{"$null", record(2, {{"payload", Uid{4}}}), classRecord("Link"),
                     classRecord("NSArray")};
    for (std::uint64_t i = 4; i < 404; ++i)
        deepArrays.push_back(record(3, {{"NS.objects", Array{Uid{i + 1}}}}));
    deepArrays.push_back(1);
    Array noNull{"nothing", record(2, {}), classRecord("Link")};
    Dictionary noVersion{{"$archiver", "NSKeyedArchiver"},
                         {"$top", Dictionary{{"root", Uid{1}}}},
                         {"$objects", Array{"$null", record(2, {}), classRecord("Link")}}};

    const std::vector<Case> cases = {
        {"reference past the table", linkArchive({{"child", Uid{99}}})},
        {"root past the table", archiveOf({"$null", record(2, {}), classRecord("Link")}, Uid{7})},
        {"object containing itself", linkArchive({{"child", Uid{1}}})},
        {"two objects containing each other",
         linkArchive({{"child", Uid{3}}}, {record(2, {{"child", Uid{1}}})})},
        {"class record used as an object", linkArchive({{"child", Uid{2}}})},
        {"class that is a string", archiveOf({"$null", record(2, {}), "Link"})},
        {"class not allowed", archiveOf({"$null", record(2, {}), classRecord("Evil")})},
        {"inline number where an object belongs", linkArchive({{"child", 5}})},
        {"string where an object belongs", linkArchive({{"child", Uid{3}}}, {string})},
        {"object where a value belongs", linkArchive({{"payload", Uid{3}}}, {record(2, {})})},
        {"null inside a collection",
         linkArchive({{"payload", Uid{3}}},
                     {record(4, {{"NS.objects", Array{Uid{0}}}}), classRecord("NSArray")})},
        {"collection list that is no list",
         linkArchive({{"payload", Uid{3}}},
                     {record(4, {{"NS.objects", "x"}}), classRecord("NSArray")})},
        {"dictionary with more keys than values",
         linkArchive({{"payload", Uid{3}}}, {record(4, {{"NS.keys", Array{Uid{5}, Uid{5}}},
                                                        {"NS.objects", Array{Uid{5}}}}),
                                             classRecord("NSDictionary"), "k"})},
        {"dictionary keyed by data",
         linkArchive({{"payload", Uid{3}}},
                     {record(4, {{"NS.keys", Array{Uid{5}}}, {"NS.objects", Array{Uid{5}}}}),
                      classRecord("NSDictionary"), Data{1}})},
        {"number field referring outside the table", linkArchive({{"count", Uid{99}}})},
        {"records nested too deeply", archiveOf(deepLinks)},
        {"values nested too deeply", archiveOf(deepArrays)},
        {"table without $null", archiveOf(noNull)},
        {"no version", PropertyList::serialize(Value(noVersion), PlistFormat::Binary)},
        {"a plain property list", PropertyList::serialize(Value(Array{1}), PlistFormat::Binary)},
        {"no bytes", Data{}},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(decodeLink(c.bytes, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(KeyedArchive, TruncatedArchivesAreRefusedAtEveryLength) {
    const Data full = KeyedArchiver::archivedDataWithRootObject(*sampleSave());
    for (std::size_t n = 0; n < full.size(); ++n) {
        std::string error;
        EXPECT_FALSE(KeyedUnarchiver::unarchiveObjectWithData(Data(full.begin(), full.begin() + n),
                                                              sampleClasses(), &error))
            << "length " << n;
    }
}

TEST(KeyedArchive, CorruptedArchivesNeverCrash) {
    const Data full = KeyedArchiver::archivedDataWithRootObject(*sampleSave());
    std::size_t refused = 0;
    for (std::size_t i = 0; i < full.size(); ++i) {
        Data bad = full;
        bad[i] ^= 0x5A;
        if (!KeyedUnarchiver::unarchiveObjectWithData(bad, sampleClasses())) ++refused;
    }
    // Damage to the header, the trailer or any reference is caught.
    EXPECT_GT(refused, full.size() / 4);
}

class KeyedArchivePeer : public ::testing::Test {
protected:
    void SetUp() override {
        if (!havePython()) GTEST_SKIP() << "python3 with plistlib is not installed";
    }
    test::TestWorld world;
    const fs::path dir_ = world.path();
};

TEST_F(KeyedArchivePeer, PythonReadsOurArchive) {
    const fs::path file = dir_ / "ours.sav";
    ASSERT_TRUE(KeyedArchiver::archiveRootObjectToFile(*sampleSave(), file));
    std::string output;
    EXPECT_EQ(runPeer("archive_peer.py", "check '" + file.string() + "'", &output), 0) << output;
}

TEST_F(KeyedArchivePeer, PythonReadsAnArchiveWithWideReferences) {
    // Past 65536 objects references and offsets take four bytes.
    Array numbers;
    for (int i = 0; i < 70000; ++i) numbers.emplace_back(i);
    const Data bytes = KeyedArchiver::archivedDataWithRootValue(numbers);
    auto back = KeyedUnarchiver::unarchiveValueWithData(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->asArray(), numbers);
    const fs::path file = dir_ / "large.sav";
    ASSERT_TRUE(PropertyList::writeBytesAtomically(file, bytes));
    std::string output;
    EXPECT_EQ(runPeer("archive_peer.py", "large '" + file.string() + "'", &output), 0) << output;
}

TEST_F(KeyedArchivePeer, WeReadPythonsArchive) {
    const fs::path file = dir_ / "theirs.sav";
    std::string output;
    ASSERT_EQ(runPeer("archive_peer.py", "write '" + file.string() + "'", &output), 0) << output;
    std::string error;
    auto save = std::dynamic_pointer_cast<SaveRecord>(
        KeyedUnarchiver::unarchiveObjectWithFile(file, sampleClasses(), &error));
    ASSERT_TRUE(save) << error;
    expectSample(*save);
    // Python's archive adds an item of a subclass we do not know.
    ASSERT_TRUE(save->special);
    EXPECT_EQ(save->special->objectId, 99);
}

// The object table is held to the save budget before a single object is decoded: a save of a
// million storage items once took 32.6 s to reach the title.
TEST(KeyedArchive, ObjectTablesAreHeldToTheSaveBudget) {
    const auto withObjects = [](std::size_t count) {
        Array filler;
        for (std::size_t i = 3; i < count; ++i) filler.push_back(static_cast<std::int64_t>(i));
        return linkArchive({{"count", 5}}, std::move(filler));
    };
    std::string error;
    auto inside = decodeLink(withObjects(InputBudget::kMaxSaveObjects), &error);
    ASSERT_NE(inside, nullptr) << error;
    EXPECT_EQ(inside->count, 5);

    test::LogCapture log;
    EXPECT_EQ(decodeLink(withObjects(InputBudget::kMaxSaveObjects + 1), &error), nullptr);
    EXPECT_NE(error.find("more than the 250000 of the save budget"), std::string::npos) << error;
    const std::string lines = log.stop();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
}

// References are held to the save budget as well as objects: a list naming one object millions
// of times is a few hundred objects and megabytes on disk, and was decoded into hundreds of
// megabytes. The list is refused from its length, before its references are copied out.
TEST(KeyedArchive, ReferencesAreHeldToTheSaveBudget) {
    // The archiver writes a text met again as a reference to the one written first.
    const auto naming = [](std::size_t times) {
        return KeyedArchiver::archivedDataWithRootValue(Value(Array(times, Value("item"))));
    };
    // The root list is one reference followed, each of its members one more.
    const std::size_t inside = InputBudget::kMaxSaveReferences - 1;
    std::string error;
    auto decoded = KeyedUnarchiver::unarchiveValueWithData(naming(inside), &error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->size(), inside);

    test::LogCapture log;
    EXPECT_FALSE(KeyedUnarchiver::unarchiveValueWithData(naming(inside + 1), &error));
    EXPECT_EQ(log.stop(), "Keyed archive refused: archive refers to its objects more than " +
                              std::to_string(InputBudget::kMaxSaveReferences) +
                              " times, past the save budget\n");
    // Objects met again in a record count each time too.
    Array shared{"$null",
                 record(2, {{"payload", Uid{3}}}),
                 classRecord("Link"),
                 record(4, {{"NS.objects", Array(InputBudget::kMaxSaveReferences, Uid{5})}}),
                 classRecord("NSArray"),
                 "item"};
    EXPECT_FALSE(decodeLink(archiveOf(shared), &error));
    EXPECT_NE(error.find("past the save budget"), std::string::npos) << error;
}

// A number field that holds what it cannot keep never refuses the archive: the structure
// around it was read. The field takes the nearest bound, or 0 where there is none, and one
// line names each such field with what it held and what it keeps; a fraction is cut without
// a word.
TEST(KeyedArchive, DamagedNumbersAreBroughtIntoRangeByName) {
    const struct {
        Value stored;
        Array extra;  // objects after the Link's class record, from 3 on
        std::int32_t kept;
        std::string said;
    } cases[] = {
        {std::nan(""), {}, 0, "count NaN -> 0"},
        {HUGE_VAL, {}, INT32_MAX, "count infinity -> 2147483647"},
        {-HUGE_VAL, {}, INT32_MIN, "count -infinity -> -2147483648"},
        {4294967296.0, {}, INT32_MAX, "count 4294967296 -> 2147483647"},
        {std::int64_t{1} << 40, {}, INT32_MAX, "count 1099511627776 -> 2147483647"},
        {"inline", {}, 0, "count \"inline\" -> 0"},
        {Uid{3}, {"text"}, 0, "count \"text\" -> 0"},
        {Uid{0}, {}, 0, "count null -> 0"},
        {Uid{3}, {record(2, {})}, 0, "count an object -> 0"},
        {Uid{3}, {42}, 42, ""},
        {-7.9, {}, -7, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.describe());
        std::string error;
        test::LogCapture log;
        auto link = decodeLink(linkArchive({{"count", c.stored}}, c.extra), &error);
        const std::string lines = log.stop();
        ASSERT_NE(link, nullptr) << error;
        EXPECT_EQ(link->count, c.kept);
        EXPECT_EQ(lines, c.said.empty()
                             ? std::string()
                             : "Keyed archive values brought into range: " + c.said + "\n");
    }
}

// A date whose time is no number names no moment: it is no date, as one never set is, and the
// line says what the date held; the rest of the archive is read.
TEST(KeyedArchive, ADateWhoseTimeIsNoNumberIsNoDate) {
    const struct {
        Dictionary date;  // the date record's fields
        Array extra;      // objects after its class record, from 5 on
        Value kept;
        std::string said;
    } cases[] = {
        {{}, {}, Value(), "payload null -> no date"},
        {{{"NS.time", "soon"}}, {}, Value(), "payload \"soon\" -> no date"},
        {{{"NS.time", Uid{5}}}, {"later"}, Value(), "payload \"later\" -> no date"},
        {{{"NS.time", Uid{0}}}, {}, Value(), "payload null -> no date"},
        {{{"NS.time", Array{1}}}, {}, Value(), "payload no number -> no date"},
        {{{"NS.time", 12.5}}, {}, Value(Date{12.5}), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Value(c.date).describe());
        Array extra{record(4, c.date), classRecord("NSDate")};
        for (const Value& v : c.extra) extra.push_back(v);
        std::string error;
        test::LogCapture log;
        auto link = decodeLink(linkArchive({{"payload", Uid{3}}, {"count", 7}}, extra), &error);
        const std::string lines = log.stop();
        ASSERT_NE(link, nullptr) << error;
        EXPECT_EQ(link->payload, c.kept);
        EXPECT_EQ(link->count, 7);
        EXPECT_EQ(lines, c.said.empty()
                             ? std::string()
                             : "Keyed archive values brought into range: " + c.said + "\n");
    }
}

namespace {

// A record that reads a plain value, then a dictionary by its pairs.
struct ValueThenPairs : Archivable {
    Value label;
    std::vector<std::pair<Value, Value>> pairs;
    std::string className() const override { return "ValueThenPairs"; }
    void encodeWithCoder(KeyedArchiver&) const override {}
    void initWithCoder(KeyedUnarchiver& c) override {
        label = c.decodeValue("label");
        pairs = c.decodeDictionaryPairs("pairs");
    }
};

}  // namespace

// A date reached after a plain value was read, by a way that names no key of the record (a
// dictionary's pairs), is noted by its own field, never under the key of the value before.
TEST(KeyedArchive, ADateReadAfterAValueIsNotNotedUnderThatValuesKey) {
    KeyedUnarchiver::AllowedClasses classes;
    classes.add<ValueThenPairs>("ValueThenPairs");
    const Data bytes = archiveOf(
        {"$null", record(2, {{"label", "shop"}, {"pairs", Uid{3}}}), classRecord("ValueThenPairs"),
         Dictionary{{"$class", Uid{4}}, {"NS.keys", Array{Uid{5}}}, {"NS.objects", Array{Uid{6}}}},
         classRecord("NSDictionary"), "opening", record(7, {{"NS.time", "soon"}}),
         classRecord("NSDate")});
    test::LogCapture log;
    std::string error;
    auto read = std::dynamic_pointer_cast<ValueThenPairs>(
        KeyedUnarchiver::unarchiveObjectWithData(bytes, classes, &error));
    const std::string lines = log.stop();
    ASSERT_NE(read, nullptr) << error;
    EXPECT_EQ(read->label, Value("shop"));
    ASSERT_EQ(read->pairs.size(), 1u);
    EXPECT_EQ(read->pairs[0], std::make_pair(Value("opening"), Value()));
    EXPECT_EQ(lines, "Keyed archive values brought into range: NS.time \"soon\" -> no date\n");
}

// Each record's fields are named once in the line, however many records a damaged archive
// holds: past the first few the line only counts them.
TEST(KeyedArchive, TheLineOfNumbersBroughtIntoRangeIsBounded) {
    const std::size_t records = KeyedUnarchiver::kMaxNumberNotes + 5;
    // Link 1 holds link 3, which holds link 4, ...; each count NaN.
    Array objects{"$null", record(2, {{"child", Uid{3}}, {"count", std::nan("")}}),
                  classRecord("Link")};
    for (std::uint64_t i = 3; i < records + 2; ++i) {
        Dictionary fields{{"count", std::nan("")}};
        if (i + 1 < records + 2) fields.insert_or_assign("child", Uid{i + 1});
        objects.push_back(record(2, std::move(fields)));
    }
    test::LogCapture log;
    std::string error;
    ASSERT_NE(decodeLink(archiveOf(std::move(objects)), &error), nullptr) << error;
    const std::string lines = log.stop();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
    EXPECT_NE(lines.find(", 5 more\n"), std::string::npos) << lines;
}

// The look for the largest key a save holds walks every record once, held to the save's budget
// of references: an archive past it is looked at only that far, and one line says so, with
// the largest found by then; one within it is looked at whole, without a word.
TEST(KeyedArchive, TheLookForTheLargestKeySaysWhenItsBudgetStopsIt) {
    struct KeyHolder : Archivable {
        std::optional<std::int64_t> largest;
        std::string className() const override { return "KeyHolder"; }
        void encodeWithCoder(KeyedArchiver&) const override {}
        void initWithCoder(KeyedUnarchiver& c) override { largest = c.largestStoredUnder("key"); }
    };
    KeyedUnarchiver::AllowedClasses classes;
    classes.add<KeyHolder>("KeyHolder");
    // The root holds a key of its own and a list of `filler` numbers, each one step of the walk.
    const auto look = [&](std::size_t filler) {
        Array objects{"$null",
                      record(2, {{"key", 41}, {"numbers", Array(filler, Value(std::int64_t{7}))}}),
                      classRecord("KeyHolder")};
        std::string error;
        auto holder = std::dynamic_pointer_cast<KeyHolder>(KeyedUnarchiver::unarchiveObjectWithData(
            archiveOf(std::move(objects)), classes, &error));
        EXPECT_TRUE(holder) << error;
        return holder ? holder->largest : std::nullopt;
    };
    test::LogCapture within;
    EXPECT_EQ(look(1000), 41);
    EXPECT_EQ(within.stop(), "");

    test::LogCapture past;
    EXPECT_EQ(look(InputBudget::kMaxSaveReferences), 41);
    EXPECT_EQ(past.stop(), "Keyed archive: the look for the largest \"key\" stopped after " +
                               std::to_string(InputBudget::kMaxSaveReferences) +
                               " records and values, at 41; a larger one past them was not "
                               "seen\n");
}
