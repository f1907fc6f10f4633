/*
 * Tests PictureHeader, which reads a picture's declared width and height from PNG or JPEG header
 * bytes and judges them against InputBudget before any decoding. read() gives no size for
 * truncated, unknown or empty input. readFile() refuses a file past the budget with one log line
 * and an error text, and otherwise returns the file's bytes and its size.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "foundation/InputBudget.h"
#include "foundation/PictureHeader.h"
#include "support/LogCapture.h"
#include "support/TestImages.h"
#include "support/TestWorld.h"

using namespace boutique;

namespace {

// Views the string's bytes as the unsigned buffer read() takes, so cases can be written as
// std::string.
std::optional<PictureSize> sizeOf(const std::string& bytes) {
    return PictureHeader::read(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

// The size comes from the header alone, for the two formats the game reads, and the budget
// takes the side and the pixel count.
TEST(PictureHeader, DeclaredSizesAreReadAndJudgedBeforeDecoding) {
    const int side = InputBudget::kMaxPictureSide;
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<std::pair<int, int>> size;
        bool withinBudget;
    };
    // This oversized PNG is reused below, cut to 20 bytes, to test a header that ends early.
    const std::string png = test::pngClaiming(20000, 20000);
    // A side of 0 can be read but is not within budget; a PNG side of 2^32 - 1 is larger than int
    // holds and is expected back as -1 by -1, also refused; the GIF is a format read() does not
    // accept.
    const std::vector<Case> cases = {
        {"PNG claiming 20000 x 20000", png, {{20000, 20000}}, false},
        {"PNG at the budget", test::pngClaiming(side, side), {{side, side}}, true},
        {"PNG one pixel too wide", test::pngClaiming(side + 1, 1), {{side + 1, 1}}, false},
        {"PNG of no pixels", test::pngClaiming(0, 10), {{0, 10}}, false},
        {"PNG claiming 2^32 - 1", test::pngClaiming(0xffffffffu, 1), {{-1, -1}}, false},
        {"JPEG of the largest shipped size", test::jpegClaiming(1304, 1044), {{1304, 1044}}, true},
        {"JPEG claiming 60000 x 60000", test::jpegClaiming(60000, 60000), {{60000, 60000}}, false},
        {"PNG cut before its header", png.substr(0, 20), std::nullopt, false},
        {"JPEG cut in its frame header", test::jpegClaiming(10, 10).substr(0, 24), std::nullopt,
         false},
        {"a GIF", "GIF89a\x10\x00\x10\x00", std::nullopt, false},
        {"nothing", "", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto size = sizeOf(c.bytes);
        ASSERT_EQ(size.has_value(), c.size.has_value());
        // A size that could not be read has nothing to compare or judge.
        if (!size) continue;
        EXPECT_EQ(size->width, c.size->first);
        EXPECT_EQ(size->height, c.size->second);
        EXPECT_EQ(PictureHeader::withinBudget(*size), c.withinBudget);
    }
}

// A file is refused whole with one log line naming it; a good one comes back with its bytes.
TEST(PictureHeader, FilesPastTheBudgetAreRefusedWithOneLine) {
    test::TestWorld world;
    const auto big = world.path() / "coins_bar.png";
    std::ofstream(big, std::ios::binary) << test::pngClaiming(20000, 20000);
    const auto good = world.path() / "good.png";
    ASSERT_TRUE(test::writeSolid(good, 3, 2, Color4B{1, 2, 3, 255}));

    test::LogCapture log;
    Data bytes;
    std::string error;
    // The size pointer may be null here; the refusal leaves bytes empty and fills error.
    EXPECT_FALSE(PictureHeader::readFile(big.string(), &bytes, nullptr, &error));
    EXPECT_TRUE(bytes.empty());
    // Exactly one log line: the path, then "refused: ", then the same error text handed to the
    // caller.
    EXPECT_EQ(log.stop(), "Picture " + big.string() + " refused: " + error + "\n");
    EXPECT_NE(error.find("20000 x 20000"), std::string::npos) << error;

    PictureSize size;
    ASSERT_TRUE(PictureHeader::readFile(good.string(), &bytes, &size));
    EXPECT_EQ(size.width, 3);
    EXPECT_EQ(size.height, 2);
    // The bytes returned are the whole file.
    EXPECT_EQ(bytes.size(), std::filesystem::file_size(good));
}
