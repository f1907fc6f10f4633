// The colour table: which colours go together, read from "color_table" as the judging asks
// for it, the downloaded copy first; a table we cannot trust is refused and the bundled one
// (or, without any, "no pair goes together") takes its place.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/FileUtils.h"
#include "game/shows/ColorEvaluator.h"
#include "support/LogCapture.h"
#include "support/UiFixture.h"

namespace boutique::test {
namespace {

// An N x N table of zeros with the given (row, column, value) entries set.
std::string table(int n, std::initializer_list<std::array<int, 3>> set) {
    std::vector<int> cells(std::size_t(n) * std::size_t(n), 0);
    for (const auto& [row, column, value] : set) cells[std::size_t(row * n + column)] = value;
    std::string text = std::to_string(n) + "\n";
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) text += std::to_string(cells[std::size_t(r * n + c)]) + " ";
        text += "\n";
    }
    return text;
}

TEST(ColorTableTest, AGoodTableAnswersByRowThenColumn) {
    // Yellow (3) with black (1) yes; black with yellow is its own entry, left 0.
    auto parsed = ColorEvaluator::parse(table(11, {{3, 1, 1}, {2, 4, 256}, {4, 2, 257}}));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->numColors, 11);
    EXPECT_EQ(parsed->entries.size(), 121u);
    EXPECT_EQ(parsed->entries[3 * 11 + 1], 1);
}

TEST(ColorTableTest, TablesWeCannotTrustAreRefusedWithTheirReason) {
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    };
    const Case cases[] = {
        {"short", "3\n1 0 1\n0 1 0\n1 0", "only 8 of its 9 entries"},
        {"negative", "-4\n1 1 1 1", "a colour count of -4"},
        {"huge", "2147483647\n1 1 1", "a colour count of 2147483647"},
        {"zero", "0\n", "a colour count of 0"},
        {"past 32 bits", "99999999999\n1", "no colour count"},
        {"no number", "eleven\n1 1", "no colour count"},
        {"words inside", "2\n1 1\n1 x", "only 3 of its 4 entries"},
        {"empty", "", "no colour count"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(ColorEvaluator::parse(c.text, &why)) << c.name;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
    }
    // The largest table we take, and a count with a sign and spacing as "%d" reads it.
    std::string big = "64\n";
    for (int i = 0; i < 64 * 64; ++i) big += "1\t";
    EXPECT_TRUE(ColorEvaluator::parse(big));
    EXPECT_FALSE(ColorEvaluator::parse("65\n" + big.substr(3)));
    EXPECT_TRUE(ColorEvaluator::parse("  +2\r\n1 0\n0 1 trailing words are never read"));
}

class ColorEvaluatorTest : public UiFixture {
protected:
    void TearDown() override {
        ColorEvaluator::purge();
        UiFixture::TearDown();
    }
    void writeDownloaded(const std::string& text) {
        const std::filesystem::path path =
            FileUtils::mdrAbsolutePathFromRelativePath("color_table");
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
};

TEST_F(ColorEvaluatorTest, TheJudgingAsksTheSharedTableOnce) {
    writeText("color_table", table(11, {{3, 1, 1}, {2, 4, 256}, {4, 2, 257}}));
    EXPECT_TRUE(ColorEvaluator::testColor1AndColor2(3, 1));
    EXPECT_FALSE(ColorEvaluator::testColor1AndColor2(1, 3)) << "the table need not be symmetric";
    EXPECT_FALSE(ColorEvaluator::testColor1AndColor2(2, 4)) << "256 has its low 8 bits clear";
    EXPECT_TRUE(ColorEvaluator::testColor1AndColor2(4, 2));
    for (auto [a, b] : {std::pair{-1, 3}, {3, -1}, {11, 0}, {0, 11}, {INT32_MIN, 0}}) {
        EXPECT_FALSE(ColorEvaluator::testColor1AndColor2(a, b)) << a << "," << b;
    }
    // Read once: a newer file waits for the next start.
    writeText("color_table", table(11, {{1, 3, 1}}));
    EXPECT_FALSE(ColorEvaluator::testColor1AndColor2(1, 3));
}

TEST_F(ColorEvaluatorTest, ASmallTableRefusesColoursBeyondIt) {
    writeText("color_table", "5\n1 1 1 1 1\n1 1 1 1 1\n1 1 1 1 1\n1 1 1 1 1\n1 1 1 1 1\n");
    EXPECT_TRUE(ColorEvaluator::testColor1AndColor2(4, 0));
    EXPECT_FALSE(ColorEvaluator::testColor1AndColor2(6, 0)) << "purple lies outside";
    EXPECT_FALSE(ColorEvaluator::testColor1AndColor2(0, 6));
}

TEST_F(ColorEvaluatorTest, ADownloadedTableIsReadFirstAndABadOneGivesWayToTheBundledOne) {
    writeText("color_table", table(11, {{0, 1, 1}}));
    writeDownloaded(table(11, {{7, 8, 1}}));
    EXPECT_TRUE(ColorEvaluator::testColor1AndColor2(7, 8)) << "the downloaded table";
    EXPECT_FALSE(ColorEvaluator::testColor1AndColor2(0, 1));

    for (const char* bad : {"-5\n1 1", "1000000\n", "11\n1 1 1"}) {
        ColorEvaluator::purge();
        writeDownloaded(bad);
        LogCapture log;
        EXPECT_TRUE(ColorEvaluator::testColor1AndColor2(0, 1)) << bad << ": the bundled table";
        EXPECT_FALSE(ColorEvaluator::testColor1AndColor2(7, 8)) << bad;
        EXPECT_NE(log.text().find("ColorEvaluator: refused"), std::string::npos) << bad;
    }
}

TEST_F(ColorEvaluatorTest, WithoutAnyUsableTableNoTwoColoursGoTogether) {
    // Only the test's folder, with a broken table in it.
    FileUtils::setResourceDirectories({resources});
    writeText("color_table", "2\n1");
    LogCapture log;
    EXPECT_EQ(ColorEvaluator::get().numColors(), 0);
    EXPECT_FALSE(ColorEvaluator::testColor1AndColor2(0, 0));
    EXPECT_NE(log.text().find("no usable colour table"), std::string::npos) << log.text();
}

}  // namespace
}  // namespace boutique::test
