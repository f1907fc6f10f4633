/*
 * Checks the LayoutValues parsers, which turn layout attribute values into anchors, points, sizes,
 * colours and booleans. It also checks the table that widens written class names to node kinds.
 * Every test is table-driven and prints the input on failure.
 */
#include <gtest/gtest.h>

#include "game/kit/Install.h"
#include "game/kit/layout/LayoutValues.h"
#include "game/kit/layout/QCLNodeKinds.h"
#include "support/TestWorld.h"

namespace boutique::test {
namespace {

// The kit installed, as the game runs it: its own node kinds are known.
class LayoutValuesTest : public ::testing::Test {
protected:
    void SetUp() override { kit::install(); }

    TestWorld world;
};

TEST_F(LayoutValuesTest, Anchors) {
    struct Case {
        const char* text;
        Point anchor;
    };
    // Two-letter anchors read horizontal then vertical, with l, m, r and b, m, t mapping to 0, 0.5
    // and 1. An unknown letter such as x drops the whole anchor to (0,0), as does a word. Two
    // comma-separated numbers are taken as they stand.
    const Case cases[] = {
        {"mm", {0.5f, 0.5f}},
        {"lb", {0, 0}},
        {"rt", {1, 1}},
        {"mt", {0.5f, 1}},
        {"xb", {0, 0}},
        {"rx", {0, 0}},
        {"0.5,0.5", {0.5f, 0.5f}},
        {"0.5,1", {0.5f, 1}},
        {"left", {0, 0}},
        {"zz", {0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(LayoutValues::anchor(Value(c.text)), c.anchor) << c.text;
}

TEST_F(LayoutValuesTest, PointsSizesAndColours) {
    EXPECT_EQ(LayoutValues::point(Value("10,20")), Point(10, 20));
    EXPECT_EQ(LayoutValues::point(Value("-1.5,2e1")), Point(-1.5f, 20));
    // A point needs exactly two numbers in a string; one number, a plain number value or three
    // numbers all give the origin.
    EXPECT_EQ(LayoutValues::point(Value("10")), Point());
    EXPECT_EQ(LayoutValues::point(Value(10)), Point());
    EXPECT_EQ(LayoutValues::point(Value("1,2,3")), Point());
    EXPECT_EQ(LayoutValues::size(Value("512,64")), Size(512, 64));

    struct Case {
        const char* text;
        Color3B color;
    };
    // Colours need exactly three components, and each keeps its low 8 bits: 300 becomes 44, -1
    // becomes 255 and 256 becomes 0.
    const Case cases[] = {
        {"300,0,0", {44, 0, 0}},     {"255,0", {0, 0, 0}},         {"1,2,3,4", {0, 0, 0}},
        {"-1,256,10", {255, 0, 10}}, {"109,74,92", {109, 74, 92}},
    };
    for (const Case& c : cases) EXPECT_EQ(LayoutValues::color(Value(c.text)), c.color) << c.text;
}

TEST_F(LayoutValuesTest, Booleans) {
    struct Case {
        Value value;
        bool yes;
    };
    // Strings read as true for YES or yes, for true after leading spaces, or for a number whose
    // first digit is 1 to 9, as +1, -7 and 9 show; 01 reads false. Number values are true when
    // nonzero, so 0.5 counts.
    const Case cases[] = {
        {Value("YES"), true}, {Value("yes"), true}, {Value(" true"), true},  {Value("+1"), true},
        {Value("-7"), true},  {Value("9"), true},   {Value("NO"), false},    {Value("0"), false},
        {Value("01"), false}, {Value(""), false},   {Value("maybe"), false}, {Value(2), true},
        {Value(0), false},    {Value(true), true},  {Value(0.5), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LayoutValues::boolean(c.value), c.yes) << c.value.describe();
    }
}

TEST_F(LayoutValuesTest, KindNamesAreWidenedFromTheirShortForms) {
    struct Case {
        const char* written;
        const char* kind;
    };
    // A MenuItem or Particle prefix widens to that family, and ProgressBar, ImageMenu and
    // BitmapFont are short forms. Anything else, even a near miss like Sprites or an empty name,
    // becomes Node.
    const Case cases[] = {
        {"Sprite", "Sprite"},
        {"ProgressBar", "ProgressTimer"},
        {"ImageMenu", "ImageMenuItem"},
        {"SpriteMenuItem", "SpriteMenuItem"},
        {"BitmapFont", "BitmapFontLabel"},
        {"ParticleSun", "ParticleSystem"},
        {"MenuItemFancy", "MenuItem"},
        {"Sprites", "Node"},
        {"system", "Node"},
        {"", "Node"},
        {"CEFlowLayout", "CEFlowLayout"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QCLNodeKinds::kindForClassName(c.written).name, c.kind) << c.written;
    }
}

}  // namespace
}  // namespace boutique::test
