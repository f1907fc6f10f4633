/*
 * Checks that PropertyList turns a Value into binary or XML bytes and back without loss, and that
 * it refuses truncated, corrupted, oversized or too deeply shared input with an error text. It
 * also checks that files are replaced whole and that binary lists pass both ways with a Python
 * plistlib peer. peerSample is the one set of values both sides compare against, so it must stay
 * in step with the peer script. binaryList and arrayOf build raw binary lists by hand, for inputs
 * the serializer itself would never write.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/InputBudget.h"
#include "foundation/PropertyList.h"
#include "support/LogCapture.h"
#include "support/PythonPeer.h"
#include "support/TestWorld.h"

using namespace boutique;
namespace fs = std::filesystem;

namespace {

// The values the Python peer writes and expects.
Value peerSample() {
    Data blob;
    // The blob holds every byte value once, 0 to 255, so a byte lost or escaped wrongly in either
    // form shows up.
    for (int i = 0; i < 256; ++i) blob.push_back(static_cast<std::uint8_t>(i));
    Value v;
    v.set("name", "Uptown Store");
    v.set("level", 12);
    v.set("negative", -40);
    // 2^62 does not fit in 32 bits, so the path for wide integers is exercised.
    v.set("huge", std::int64_t{1} << 62);
    v.set("ratio", 0.1);
    v.set("open", true);
    v.set("closed", false);
    v.set("blob", blob);
    v.set("opened", Date{358939815.5});
    // Dates past 2069 and before 1932, which 32-bit seconds from 2001 cannot hold.
    v.set("renewed", Date::fromUnix(3155760000.25));
    v.set("founded", Date::fromUnix(-2208988800.0));
    v.set("ref", Uid{42});
    // An array of dictionaries, one holding an empty array, checks containers nested inside
    // containers.
    v.set("floors", Array{Dictionary{{"id", 1}, {"tiles", Array{1, 2, 3}}},
                          Dictionary{{"id", 2}, {"tiles", Array{}}}});
    v.set("empty", Dictionary{});
    // Non-ASCII text, one letter from Latin-1 and one character outside it, checks that strings
    // keep their encoding.
    v.set("unicode", "caf\u00e9 \u2615");
    return v;
}

// Copies the characters as raw bytes, with no terminator.
Data textBytes(const std::string& s) {
    return Data(s.begin(), s.end());
}

// A hand-built binary list: each object is its raw bytes, references one byte wide.
Data binaryList(const std::vector<Data>& objects, std::uint64_t top = 0) {
    // Layout: the 8-byte header, the objects back to back, a table of 4-byte big-endian offsets,
    // then a 32-byte trailer. For example, binaryList({Data{0x09}}) puts the object at offset 8
    // and the table at 9, holding 00 00 00 08, with the trailer at 13, for 45 bytes in all.
    Data out = textBytes("bplist00");
    std::vector<std::uint32_t> offsets;
    for (const Data& o : objects) {
        offsets.push_back(static_cast<std::uint32_t>(out.size()));
        out.insert(out.end(), o.begin(), o.end());
    }
    // The table starts right after the last object, and its position goes into the trailer.
    const std::uint64_t table = out.size();
    for (std::uint32_t off : offsets)
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back((off >> shift) & 0xFF);
    // Trailer bytes 0 to 5 stay zero. Bytes 8, 16 and 24 start the object count, the top object
    // index and the table offset, each 8 bytes wide and big-endian.
    Data trailer(32, 0);
    trailer[6] = 4;  // offset size
    trailer[7] = 1;  // reference size
    for (int i = 0; i < 8; ++i) {
        trailer[8 + i] = (objects.size() >> (56 - 8 * i)) & 0xFF;
        trailer[16 + i] = (top >> (56 - 8 * i)) & 0xFF;
        trailer[24 + i] = (table >> (56 - 8 * i)) & 0xFF;
    }
    out.insert(out.end(), trailer.begin(), trailer.end());
    return out;
}

// The first byte carries the element count in its low four bits, so at most 15 references fit;
// each following byte is the index of an element object.
Data arrayOf(std::initializer_list<std::uint8_t> refs) {
    Data o;
    o.push_back(static_cast<std::uint8_t>(0xA0 | refs.size()));
    for (std::uint8_t r : refs) o.push_back(r);
    return o;
}

// dir_ is read from world, so world must be declared first for it to be built first.
class PropertyListFile : public ::testing::Test {
protected:
    test::TestWorld world;
    const fs::path dir_ = world.path();
};

}  // namespace

TEST(PropertyList, EveryTypeRoundTripsInBinary) {
    const Value sample = peerSample();
    // Comparing the whole Value covers every member of the sample at once, and describe() prints
    // what was read when it differs.
    auto back = PropertyList::parse(PropertyList::serialize(sample, PlistFormat::Binary));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, sample) << back->describe();
}

TEST(PropertyList, EveryTypeRoundTripsInXmlToTheSecond) {
    Value sample = peerSample();
    auto back = PropertyList::parse(PropertyList::serialize(sample, PlistFormat::Xml));
    ASSERT_TRUE(back);
    // XML dates carry whole seconds only.
    EXPECT_EQ((*back)["opened"].asDate().sinceReference, 358939815.0);
    // The two dates with fractions are trimmed to whole seconds in the expected sample; founded
    // has no fraction.
    sample.set("opened", Date{358939815.0});
    sample.set("renewed", Date::fromUnix(3155760000.0));
    EXPECT_EQ(*back, sample) << back->describe();
}

// Every date from the year 1 to 9999 keeps its second in both forms (and its fraction in
// binary); later or earlier ones, and NaN, are written as the nearest date a list can hold.
TEST(PropertyList, DatesKeepTheirSecondFromTheYear1To9999) {
    struct Case {
        const char* name;
        double written;  // Unix seconds
        double read;
    };
    // The last 32-bit second is 2147483647 (2^31 - 1) seconds after 978307200, the 2001 reference,
    // and the next day goes past it. The year 20000 and -1e15 come back as the last and the first
    // second a list can hold.
    const Case cases[] = {
        {"the first second of the year 1", -62135596800.0, -62135596800.0},
        {"1900", -2208988800.0, -2208988800.0},
        {"the last 32-bit second", 978307200.0 + 2147483647.0, 978307200.0 + 2147483647.0},
        {"the day after", 978307200.0 + 2147483647.0 + 86400.0,
         978307200.0 + 2147483647.0 + 86400.0},
        {"2070", 3155760000.0, 3155760000.0},
        {"the last second of 9999", 253402300799.0, 253402300799.0},
        {"the year 20000", 568971820800.0, 253402300799.0},
        {"before the year 1", -1e15, -62135596800.0},
        {"NaN", std::nan(""), Date::kUnixOffset},
    };
    for (const Case& c : cases) {
        for (const PlistFormat format : {PlistFormat::Xml, PlistFormat::Binary}) {
            Value v;
            v.set("when", Date::fromUnix(c.written));
            // A second date with a fraction goes along in every case, so a lost fraction is caught
            // whatever when holds: XML drops the .75 and binary keeps it.
            v.set("fraction", Date::fromUnix(3155760000.75));
            auto back = PropertyList::parse(PropertyList::serialize(v, format));
            ASSERT_TRUE(back) << c.name;
            EXPECT_EQ((*back)["when"].asDate().toUnix(), c.read)
                << c.name << (format == PlistFormat::Xml ? " in XML" : " in binary");
            EXPECT_EQ((*back)["fraction"].asDate().toUnix(),
                      format == PlistFormat::Xml ? 3155760000.0 : 3155760000.75);
        }
    }
}

TEST(PropertyList, NullMembersAreLeftOutAndANullRootIsNotWritten) {
    Value v;
    v.set("kept", 1);
    // A member set to a null Value is dropped when writing, without failing the whole list.
    v.set("gone", Value());
    v.set("list", Array{1, Value(), 2});
    auto back = PropertyList::parse(PropertyList::serialize(v, PlistFormat::Binary));
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->contains("gone"));
    // Null elements are dropped from arrays too, and the array closes up: [1, null, 2] reads back
    // as [1, 2].
    EXPECT_EQ((*back)["list"], Value(Array{1, 2}));
    // With nothing at the root there is no list to write, so serialize gives empty bytes.
    EXPECT_TRUE(PropertyList::serialize(Value(), PlistFormat::Xml).empty());
}

TEST(PropertyList, TruncatedInputIsRefusedAtEveryLength) {
    const Value sample = peerSample();
    for (PlistFormat format : {PlistFormat::Binary, PlistFormat::Xml}) {
        const Data full = PropertyList::serialize(sample, format);
        // XML may still close its last element a few bytes before the end of the file.
        const std::size_t tail = format == PlistFormat::Xml ? 10 : 0;
        // Every prefix from the empty one on must be refused and must set the error text. n stops
        // before full.size(), so the complete list is never tried here; for XML the last 10
        // lengths are left out as well.
        for (std::size_t n = 0; n + tail < full.size(); ++n) {
            std::string error;
            auto parsed = PropertyList::parse(Data(full.begin(), full.begin() + n), &error);
            EXPECT_FALSE(parsed) << "length " << n << " of " << full.size();
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(PropertyList, CorruptedBinaryNeverCrashes) {
    const Data full = PropertyList::serialize(peerSample(), PlistFormat::Binary);
    std::size_t refused = 0;
    // Starts at 8 to leave the header alone. Each later byte is flipped three ways, its lowest
    // bit, its highest bit and all bits, and every flip must return from parse.
    for (std::size_t i = 8; i < full.size(); ++i) {
        for (std::uint8_t flip : {0x01, 0x80, 0xFF}) {
            Data bad = full;
            bad[i] ^= flip;
            if (!PropertyList::parse(bad)) ++refused;
        }
    }
    // Flipping the trailer's sizes and offsets always breaks the list.
    EXPECT_GE(refused, 3u * 26);
}

TEST(PropertyList, HostileBinaryStructuresAreRefused) {
    struct Case {
        const char* what;
        Data bytes;
    };
    // Each of the 60 arrays names the next object twice, and the list ends in a one-byte leaf.
    // Used whole, the list unfolds to 2^60 paths to that leaf; doubling22, heavy and light are cut
    // from its first levels.
    std::vector<Data> doubling;
    for (int i = 0; i < 60; ++i) {
        const auto next = static_cast<std::uint8_t>(i + 1);
        doubling.push_back(arrayOf({next, next}));
    }
    doubling.push_back(Data{0x09});
    // 22 levels, each array holding the next twice: 332 bytes that unfold to 8 million nodes.
    std::vector<Data> doubling22(doubling.begin(), doubling.begin() + 22);
    doubling22.push_back(Data{0x09});
    // 13 levels over one 8 KB block of data: few nodes, 64 MB once unfolded.
    std::vector<Data> heavy(doubling.begin(), doubling.begin() + 13);
    // The block is 0x2000 = 8192 bytes of 'x' after a four-byte header; 2^13 = 8192 paths to it
    // make 8192 * 8192 bytes, 64 MB.
    Data block{0x4F, 0x11, 0x20, 0x00};
    block.resize(block.size() + 0x2000, 'x');
    heavy.push_back(block);
    // With one object the list is 45 bytes. The byte just before the trailer is the low byte of
    // that object's offset, and 0x7F (127) points past the end of the file.
    Data badOffset = binaryList({Data{0x09}});
    badOffset[badOffset.size() - 32 - 1] = 0x7F;
    // The top object index is 3 when only index 0 exists.
    Data badTop = binaryList({Data{0x09}}, 3);
    const std::vector<Case> cases = {
        {"self-reference", binaryList({arrayOf({0})})},
        {"two-step cycle", binaryList({arrayOf({1}), arrayOf({0})})},
        {"reference past the table", binaryList({arrayOf({5})})},
        {"dictionary key past the table", binaryList({Data{0xD1, 1, 2}, Data{0x51, 'k'}})},
        {"dictionary key holding NUL",
         binaryList({Data{0xD1, 1, 2}, Data{0x53, 'a', 0, 'b'}, Data{0x09}})},
        {"dictionary key that is a number",
         binaryList({Data{0xD1, 1, 2}, Data{0x10, 7}, Data{0x09}})},
        {"unfolds exponentially", binaryList(doubling)},
        {"unfolds to millions of nodes", binaryList(doubling22)},
        {"unfolds to too many bytes", binaryList(heavy)},
        {"object offset out of range", badOffset},
        {"top object out of range", badTop},
        {"container longer than the file", binaryList({Data{0xAF, 0x13, 0x7F, 0xFF, 0xFF, 0xFF}})},
        {"header only", textBytes("bplist00")},
    };
    // Each case must be refused with an error text, not only with an empty result.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(PropertyList::parse(c.bytes, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    // Sharing within the limits still reads: 10 levels, 1024 copies of the block.
    std::vector<Data> light(doubling.begin(), doubling.begin() + 10);
    light.push_back(block);
    auto shared = PropertyList::parse(binaryList(light));
    ASSERT_TRUE(shared);
    Value leaf = *shared;
    // Walks down ten levels, taking element 0 and element 1 in turn. Each array holds the same
    // object twice, so either index reaches the same block.
    for (int level = 0; level < 10; ++level) leaf = Value(leaf[level % 2]);
    EXPECT_EQ(leaf.size(), 0x2000u);
    // Depth within the limit still reads.
    auto shallow = PropertyList::parse(binaryList({arrayOf({1}), arrayOf({2}), Data{0x09}}));
    ASSERT_TRUE(shallow);
    EXPECT_TRUE((*shallow)[0][0].asBool());
}

TEST(PropertyList, HostileXmlIsRefused) {
    // 5000 nested arrays, well-formed and balanced, must fail on their depth alone.
    std::string deep = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    for (int i = 0; i < 5000; ++i) deep += "<array>";
    for (int i = 0; i < 5000; ++i) deep += "</array>";
    deep += "</plist>";
    const std::vector<std::string> cases = {
        deep,
        "",
        "not a property list",
        "<plist version=\"1.0\"><integer>12</string></plist>",
    };
    for (const std::string& c : cases) {
        std::string error;
        EXPECT_FALSE(PropertyList::parse(textBytes(c), &error)) << c.substr(0, 60);
        EXPECT_FALSE(error.empty());
    }
    // 65 MB of spaces must be refused too; no error text is asked for here.
    EXPECT_FALSE(PropertyList::parse(Data(65u * 1024 * 1024, ' ')));
}

TEST_F(PropertyListFile, WriteFileReplacesAtomicallyAndReadsBack) {
    const fs::path file = dir_ / "settings.plist";
    Value first;
    first.set("version", 1);
    // The first write uses the default format and the second writes binary, so the replacement
    // also changes the file's format.
    ASSERT_TRUE(PropertyList::writeFile(file, first));
    Value second;
    second.set("version", 2);
    ASSERT_TRUE(PropertyList::writeFile(file, second, PlistFormat::Binary));
    auto back = PropertyList::readFile(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, second);
    // No temporary file is left beside the target.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

    // A write that cannot happen leaves the old file as it was.
    EXPECT_FALSE(PropertyList::writeFile(dir_ / "missing" / "x.plist", first));
    // A null Value serializes to nothing, so writeFile refuses it and writes no empty file.
    EXPECT_FALSE(PropertyList::writeFile(file, Value()));
    // readFile must still succeed here, and the file must still hold version 2.
    EXPECT_EQ(*PropertyList::readFile(file), second);
    // A file that does not exist reads as an empty result.
    EXPECT_FALSE(PropertyList::readFile(dir_ / "absent.plist"));
}

TEST_F(PropertyListFile, PythonReadsOurBinaryList) {
    if (!test::havePython()) GTEST_SKIP() << "python3 with plistlib is not installed";
    const fs::path file = dir_ / "ours.plist";
    // The peer is given "check" and the path and must exit with 0; its output is printed when it
    // does not.
    ASSERT_TRUE(PropertyList::writeFile(file, peerSample(), PlistFormat::Binary));
    std::string output;
    EXPECT_EQ(test::runPeer("plist_peer.py", "check '" + file.string() + "'", &output), 0)
        << output;
}

TEST_F(PropertyListFile, WeReadPythonsBinaryList) {
    if (!test::havePython()) GTEST_SKIP() << "python3 with plistlib is not installed";
    const fs::path file = dir_ / "theirs.plist";
    std::string output;
    // "write" asks the peer for its own binary list of the same values, which must read back equal
    // to peerSample, fractions of seconds included.
    ASSERT_EQ(test::runPeer("plist_peer.py", "write '" + file.string() + "'", &output), 0)
        << output;
    auto back = PropertyList::readFile(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, peerSample()) << back->describe();
}

// The node budget holds for XML as for binary lists: an XML list of tiny elements (63 MB of
// "<true/>" once took 43 s and 1.4 GB) is refused from a count of its elements, and a list
// just inside the budget still reads.
TEST(PropertyList, XmlListsAreHeldToTheNodeBudget) {
    // Builds one array of the given number of <true/> elements; reserve allows 7 bytes for each
    // element plus the closing tags.
    const auto list = [](std::uint64_t trues) {
        std::string xml = "<?xml version=\"1.0\"?><!DOCTYPE plist><plist version=\"1.0\"><array>";
        xml.reserve(xml.size() + trues * 7 + 20);
        for (std::uint64_t i = 0; i < trues; ++i) xml += "<true/>";
        return xml + "</array></plist>";
    };
    // The plist and array elements are nodes too.
    std::string error;
    // kMaxListNodes - 2 trues, plus the plist and array elements, make exactly kMaxListNodes
    // nodes, which must still read.
    auto inside = PropertyList::parse(textBytes(list(InputBudget::kMaxListNodes - 2)), &error);
    ASSERT_TRUE(inside) << error;
    EXPECT_EQ(inside->size(), InputBudget::kMaxListNodes - 2);

    // LogCapture records the log until stop() returns its text, so the refusal must be logged as
    // well as returned.
    test::LogCapture log;
    // One more true makes kMaxListNodes + 1 nodes, one past the budget.
    EXPECT_FALSE(PropertyList::parse(textBytes(list(InputBudget::kMaxListNodes - 1)), &error));
    EXPECT_EQ(error, "XML list has too many nodes");
    EXPECT_EQ(log.stop(), "Property list refused: XML list has too many nodes\n");
}
