/*
 * Checks that UIImage crops and resizes in points multiplied by the screen scale chosen through
 * ScreenProfile, and that UIDevice names the machine in printable text.
 */
#include <gtest/gtest.h>

#include "engine/ScreenProfile.h"
#include "platform/UIDevice.h"
#include "platform/UIImage.h"
#include "support/TestWorld.h"

namespace boutique::test {
namespace {

// A picture whose every pixel tells its place: red = x, green = y.
UIImage ramp(int w, int h) {
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Four bytes per pixel in RGBA order, rows top to bottom; the channels wrap past 255,
            // so the pictures here stay at most 100 pixels wide.
            pixels.insert(pixels.end(), {std::uint8_t(x), std::uint8_t(y), 0, 255});
        }
    }
    return UIImage(w, h, std::move(pixels));
}

class UIImageTest : public ::testing::Test {
protected:
    TestWorld world;
};

TEST_F(UIImageTest, CropCutsPointsTimesTheScreenScale) {
    UIImage image = ramp(100, 80);
    ScreenProfile::initGameParameters(480, 320);
    auto plain = image.crop(Rect(10, 20, 30, 40));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->pixelWidth(), 30);
    EXPECT_EQ(plain->pixelHeight(), 40);
    EXPECT_EQ(plain->pixelAt(0, 0), (Color4B{10, 20, 0, 255}));

    ScreenProfile::initGameParameters(960, 640);
    // At 960 x 640 the test expects scale 2: the rect becomes x 20, y 40, 60 by 80 pixels, and the
    // 80-row picture leaves only 40 rows below y 40.
    auto retina = image.crop(Rect(10, 20, 30, 40));
    ASSERT_TRUE(retina);
    EXPECT_EQ(retina->pixelWidth(), 60);
    EXPECT_EQ(retina->pixelHeight(), 40);  // cut at the picture's bottom edge
    EXPECT_EQ(retina->pixelAt(0, 0), (Color4B{20, 40, 0, 255}));
    EXPECT_EQ(image.crop(Rect(200, 200, 10, 10)), nullptr);
}

TEST_F(UIImageTest, ResizeFillsTheSizeAtTheScreenScale) {
    UIImage image = ramp(60, 60);
    ScreenProfile::initGameParameters(960, 640);
    // 15 points at scale 2 is 30 pixels; pixel 15 of 30 maps to pixel 30 of 60, whose red is 30.
    auto small = image.resizeImageToSize(Size(15, 15));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->pixelWidth(), 30);
    EXPECT_EQ(small->scale(), 2.0f);
    EXPECT_EQ(small->size(), Size(15, 15));
    // The middle of the new picture samples the middle of the old one.
    EXPECT_NEAR(small->pixelAt(15, 15).r, 30, 1);
    // A zero or absurdly large size yields no image at all.
    EXPECT_EQ(image.resizeImageToSize(Size(0, 10)), nullptr);
    EXPECT_EQ(image.resizeImageToSize(Size(1e9f, 10)), nullptr);
}

TEST(UIDevice, NamesTheHardwareInPlainText) {
    std::string machine = UIDevice::machine();
    EXPECT_FALSE(machine.empty());
    for (char c : machine) EXPECT_TRUE(c > ' ' && c < 127) << machine;
}

}  // namespace
}  // namespace boutique::test
