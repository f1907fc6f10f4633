/*
 * Tests Compression's gzip deflate and inflate. It covers round trips at several sizes, the gzip
 * magic bytes, empty input, zlib-wrapped input and a python3 gzip reader run through a pipe. It
 * also checks that cut or damaged streams are refused and that an inflated size over a caller's
 * cap fails. Results are checked for success and then dereferenced.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "foundation/Compression.h"
#include "support/TestWorld.h"

using namespace boutique;

namespace {
Data bytesOf(const std::string& s) {
    return Data(s.begin(), s.end());
}

// Each byte is (i*7 + i/13) mod 251, so it fits in a byte; for example, i=13 gives (91+1)%251 =
// 92.
Data sampleSave(std::size_t size) {
    // Repetitive like a keyed archive, with some variety so it does not collapse to nothing.
    Data d(size);
    for (std::size_t i = 0; i < size; ++i) d[i] = static_cast<std::uint8_t>((i * 7 + i / 13) % 251);
    return d;
}
}  // namespace

TEST(Compression, GzipRoundTripsAndWritesTheGzipWrapper) {
    for (std::size_t size : {std::size_t{1}, std::size_t{100}, std::size_t{300'000}}) {
        Data original = sampleSave(size);
        auto packed = Compression::gzipDeflate(original);
        ASSERT_TRUE(packed);
        // A gzip member has at least a 10-byte header and an 8-byte trailer of CRC-32 and length.
        ASSERT_GE(packed->size(), 18u);
        EXPECT_EQ((*packed)[0], 0x1f);  // gzip magic, not a bare zlib header
        EXPECT_EQ((*packed)[1], 0x8b);
        auto unpacked = Compression::gzipInflate(*packed);
        ASSERT_TRUE(unpacked);
        EXPECT_EQ(*unpacked, original);
    }
}

TEST(Compression, EmptyInputIsAnsweredUnchanged) {
    // Empty input gives a successful empty result rather than a failure.
    EXPECT_EQ(Compression::gzipDeflate({}), Data{});
    EXPECT_EQ(Compression::gzipInflate({}), Data{});
}

TEST(Compression, InflateAcceptsZlibDataToo) {
    Data original = sampleSave(5000);
    // compressBound is zlib's worst-case size. The buffer is then cut down to the size compress2
    // reports.
    uLongf size = compressBound(original.size());
    Data packed(size);
    ASSERT_EQ(compress2(packed.data(), &size, original.data(), original.size(), 6), Z_OK);
    packed.resize(size);
    EXPECT_EQ(Compression::gzipInflate(packed), original);
}

// Another gzip reader must accept what we send to the server.
TEST(Compression, AnotherGzipReaderReadsOurOutput) {
    test::TestWorld world;
    Data original = bytesOf("the player's keyed archive, compressed for the upload");
    auto packed = Compression::gzipDeflate(original);
    ASSERT_TRUE(packed);
    auto file = world.path() / "save.gz";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(packed->data()), packed->size());
    std::string command =
        "python3 -c \"import gzip,sys; "
        "sys.stdout.write(gzip.open(sys.argv[1]).read().decode())\" " +
        file.string();
    // Needs python3 on the PATH. The script prints the decompressed text, which is read back
    // through the pipe.
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buf[256];
    while (std::size_t n = fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
    // A zero status from pclose means the reader exited without error.
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(out, "the player's keyed archive, compressed for the upload");
}

TEST(Compression, TruncatedOrCorruptDataIsRefused) {
    Data original = sampleSave(20'000);
    Data packed = *Compression::gzipDeflate(original);

    struct Case {
        const char* what;
        Data bytes;
    };
    Data flipped = packed;
    // Damages deflate data in the middle of the stream.
    flipped[packed.size() / 2] ^= 0x55;
    Data badCrc = packed;
    badCrc[packed.size() - 6] ^= 0x01;  // inside the trailer's CRC-32
    const Case cases[] = {
        {"header only", Data(packed.begin(), packed.begin() + 10)},
        {"cut in the middle", Data(packed.begin(), packed.begin() + packed.size() / 2)},
        {"trailer missing", Data(packed.begin(), packed.end() - 8)},
        {"last byte missing", Data(packed.begin(), packed.end() - 1)},
        {"flipped byte", flipped},
        {"wrong checksum", badCrc},
        {"not compressed at all", bytesOf("<?xml version=\"1.0\"?><plist/>")},
    };
    // Each case must fail, and the case name is printed if one is accepted.
    for (const auto& c : cases) EXPECT_FALSE(Compression::gzipInflate(c.bytes)) << c.what;
}

TEST(Compression, InflatedSizeIsCapped) {
    Data zeros(100'000, 0);  // a small file that would blow up
    Data packed = *Compression::gzipDeflate(zeros);
    EXPECT_LT(packed.size(), 1000u);
    // 100'000 zeros exceed both caps, so both calls fail.
    EXPECT_FALSE(Compression::gzipInflate(packed, 99'999));
    EXPECT_FALSE(Compression::gzipInflate(packed, 1));
    // A cap equal to the inflated size is accepted, so the limit is inclusive.
    auto exact = Compression::gzipInflate(packed, 100'000);
    ASSERT_TRUE(exact);
    EXPECT_EQ(exact->size(), 100'000u);
}
