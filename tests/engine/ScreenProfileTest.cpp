/*
 * Checks ScreenProfile's process-wide screen state. initGameParameters, given a pixel size or a
 * named device, sets retina, pad and HD flags and a set of scale factors, and the getters and
 * resource choosers read them back. A table of sizes covers phones, pads, a wider HD size, a
 * portrait reading and a zero size, and further tests check each named device's point size and
 * which file each kind of screen picks. Because the state outlives each test, the tests that set
 * it call reset at the end.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <ostream>

#include "engine/ScreenProfile.h"
#include "support/TestWorld.h"

namespace boutique::test {
namespace {

struct ScreenCase {
    float width;
    float height;
    bool retina, pad, padRetina, hd, iPhone5;
    bool padFactors;
    float reducing;
    float retinaFactor;
    // Gives each case a width by height label in test output.
    friend void PrintTo(const ScreenCase& c, std::ostream* os) {
        *os << c.width << "x" << c.height;
    }
};

class ScreenProfileTest : public ::testing::TestWithParam<ScreenCase> {
protected:
    TestWorld world;
};

TEST_P(ScreenProfileTest, FlagsAndFactorsFollowTheLandscapePixelWidth) {
    const ScreenCase& c = GetParam();
    // Every case reinitialises the shared state, so no earlier case's flags carry over.
    ScreenProfile::initGameParameters(c.width, c.height);
    EXPECT_EQ(ScreenProfile::isRetina(), c.retina);
    EXPECT_EQ(ScreenProfile::isPad(), c.pad);
    EXPECT_EQ(ScreenProfile::isPadRetina(), c.padRetina);
    EXPECT_EQ(ScreenProfile::isHD(), c.hd);
    EXPECT_EQ(ScreenProfile::isIPhone5(), c.iPhone5);
    // Compared exactly: the factors are fixed values, not results with rounding.
    EXPECT_EQ(ScreenProfile::getReducingScaleFactor(), c.reducing);
    EXPECT_EQ(ScreenProfile::getRetinaScaleFactor(), c.retinaFactor);
    if (c.padFactors) {
        // Compared by bit pattern through bit_cast, so only that exact float passes.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(ScreenProfile::getHorizontalScaleFactor()),
                  0x4008888Bu);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(ScreenProfile::getEnlargingScaleFactor()),
                  0x4008888Bu);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(ScreenProfile::getImageScaleFactor()), 0x3F88888Bu);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(ScreenProfile::getImageHorizontalScaleFactor()),
                  0x3F88888Bu);
        EXPECT_EQ(ScreenProfile::getVerticalScaleFactor(), 2.4f);
        // On pads the image vertical factor is half the vertical one.
        EXPECT_EQ(ScreenProfile::getImageVerticalScaleFactor(), 1.2f);
        EXPECT_EQ(ScreenProfile::getDoubleOnIpadScaleFactor(), 2.0f);
        EXPECT_EQ(ScreenProfile::getFontScaleFactor(), 2.0f);
    } else {
        // Every case that is not a pad, including HD phones, leaves all eight factors at 1.
        for (float f :
             {ScreenProfile::getHorizontalScaleFactor(), ScreenProfile::getEnlargingScaleFactor(),
              ScreenProfile::getVerticalScaleFactor(), ScreenProfile::getImageScaleFactor(),
              ScreenProfile::getImageHorizontalScaleFactor(),
              ScreenProfile::getImageVerticalScaleFactor(),
              ScreenProfile::getDoubleOnIpadScaleFactor(), ScreenProfile::getFontScaleFactor()}) {
            EXPECT_EQ(f, 1.0f);
        }
    }
}

// For example, 1136x640 adds the iPhone5 flag to the retina flags. 1334x750 counts as HD but
// neither retina nor pad, so its reducing factor stays 1 and its retina factor 0.5, the same as a
// plain phone.
INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenProfileTest,
    ::testing::Values(
        // width, height, retina, pad, padRetina, hd, iPhone5, pad factors, reducing, retina
        ScreenCase{480, 320, false, false, false, false, false, false, 1.0f, 0.5f},
        ScreenCase{960, 640, true, false, false, true, false, false, 0.5f, 1.0f},
        ScreenCase{1136, 640, true, false, false, true, true, false, 0.5f, 1.0f},
        ScreenCase{1024, 768, false, true, false, true, false, true, 1.0f, 0.5f},
        ScreenCase{2048, 1536, false, true, true, true, false, true, 1.0f, 0.5f},
        ScreenCase{1334, 750, false, false, false, true, false, false, 1.0f, 0.5f},
        // A portrait reading is turned to landscape first.
        ScreenCase{640, 960, true, false, false, true, false, false, 0.5f, 1.0f},
        // No screen mode at all.
        ScreenCase{0, 0, false, false, false, false, false, false, 1.0f, 0.5f}));

// What each device draws: retina phones draw their points at twice the pixels, and both pads
// draw theirs at scale 1, the retina pad's picture as large as the plain pad's.
TEST(ScreenProfileDevices, DevicesGiveTheirPointsScaleDrawnSizeAndMiddle) {
    struct Expect {
        const char* name;
        Size points;
        float contentScale;
        Size drawn;
    };
    for (const Expect& e :
         {Expect{"phone", {480, 320}, 1, {480, 320}}, Expect{"retina", {480, 320}, 2, {960, 640}},
          Expect{"tall", {568, 320}, 2, {1136, 640}}, Expect{"pad", {1024, 768}, 1, {1024, 768}},
          Expect{"pad-retina", {1024, 768}, 1, {1024, 768}}}) {
        auto device = ScreenProfile::deviceNamed(e.name);
        ASSERT_TRUE(device) << e.name;
        // The same initGameParameters entry point as in the table, given a device instead of a
        // size.
        ScreenProfile::initGameParameters(*device);
        EXPECT_EQ(ScreenProfile::pointSize(), e.points) << e.name;
        EXPECT_EQ(ScreenProfile::contentScaleFactor(), e.contentScale) << e.name;
        EXPECT_EQ(ScreenProfile::drawnSize(), e.drawn) << e.name;
        // The middle is half the point size, not half the drawn size.
        EXPECT_EQ(ScreenProfile::getScreenMiddle(), Point(e.points.width / 2, e.points.height / 2))
            << e.name;
    }
    // An unknown name gives nothing to initialise from.
    EXPECT_FALSE(ScreenProfile::deviceNamed("watch"));
    ScreenProfile::reset();
}

TEST(ScreenProfileResources, PadsAndHDScreensPickTheirOwnFiles) {
    ScreenProfile::initGameParameters(960, 640);
    // An HD phone keeps the phone picture but takes the larger font.
    EXPECT_EQ(ScreenProfile::chooseResourceHdImage("Default.png", "Default-ipad.png"),
              "Default.png");
    EXPECT_EQ(ScreenProfile::chooseFontResourceHdImage("a_15.fnt", "a_30.fnt"), "a_30.fnt");
    ScreenProfile::initGameParameters(1024, 768);
    EXPECT_EQ(ScreenProfile::chooseResourceHdImage("Default.png", "Default-ipad.png"),
              "Default-ipad.png");
    ScreenProfile::initGameParameters(480, 320);
    EXPECT_EQ(ScreenProfile::chooseFontResourceHdImage("a_15.fnt", "a_30.fnt"), "a_15.fnt");
    // Compared exactly as a float.
    EXPECT_EQ(ScreenProfile::idealInterval(), 0.016666668f);
    // Clears the state these calls left behind.
    ScreenProfile::reset();
}

}  // namespace
}  // namespace boutique::test
