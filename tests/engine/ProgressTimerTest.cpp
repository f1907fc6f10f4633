/*
 * Renders a 40 x 40 white picture through a progress timer placed at (100, 100) and checks which
 * scene points the frame shows as lit. This covers each bar direction, both radial sweeps, and the
 * clamping of the percentage. litAt takes a new screenshot for every query and counts a point as
 * lit when its red channel is above 200. The last test draws a tinted sprite into a render
 * texture, reads its pixels directly, and then reads them again after the texture is added to the
 * scene.
 */
#include <gtest/gtest.h>

#include "engine/ProgressTimer.h"
#include "engine/RenderTexture.h"
#include "engine/ResourceFixture.h"
#include "engine/Sprite.h"

namespace boutique::test {
namespace {

class ProgressTimerTest : public ResourceFixture {
protected:
    void SetUp() override {
        ResourceFixture::SetUp();
        scene = runScene();
        // Every test draws from this file, and sprites made from it look it up by name.
        writePicture("dial.png", 40, 40, Color4B{255, 255, 255, 255});
    }

    // Whether the frame shows the timer's white at a scene point.
    bool litAt(Point p) {
        // Scene y is counted from the bottom; 320 - 1 - y turns it into the screenshot row.
        auto shot = Director::get().screenshotUIImage();
        return shot->pixelAt(int(p.x), 320 - 1 - int(p.y)).r > 200;
    }

    std::shared_ptr<Scene> scene;
};

// At 40 percent, a bar covers 16 of the picture's 40 points from its starting side. For left to
// right that is 80 to 96, so 85 is lit and 115 is dark; each case's two points mirror this about
// 100.
TEST_F(ProgressTimerTest, BarsGrowFromTheirSide) {
    auto timer = ProgressTimer::progressWithFile("dial.png");
    ASSERT_TRUE(timer);
    timer->setPosition(Point(100, 100));  // covers 80..120 both ways
    scene->addChild(timer);
    struct Case {
        ProgressTimer::Type type;
        Point lit;
        Point dark;
    };
    // The same timer is reused for each case, so a case's result depends only on setType and
    // setPercentage.
    for (const Case& c : {Case{ProgressTimer::Type::HorizontalBarLR, {85, 100}, {115, 100}},
                          Case{ProgressTimer::Type::HorizontalBarRL, {115, 100}, {85, 100}},
                          Case{ProgressTimer::Type::VerticalBarBT, {100, 85}, {100, 115}},
                          Case{ProgressTimer::Type::VerticalBarTB, {100, 115}, {100, 85}}}) {
        timer->setType(c.type);
        timer->setPercentage(40);
        EXPECT_TRUE(litAt(c.lit)) << int(c.type);
        EXPECT_FALSE(litAt(c.dark)) << int(c.type);
    }
}

TEST_F(ProgressTimerTest, RadialSweepsFromTwelveOClockEitherWay) {
    auto timer = ProgressTimer::progressWithFile("dial.png");
    timer->setPosition(Point(100, 100));
    scene->addChild(timer);
    timer->setType(ProgressTimer::Type::RadialCW);
    // At 25 percent, clockwise lights only the upper right quarter, (110, 110). Counter-clockwise
    // lights the upper left quarter, (90, 110), instead.
    timer->setPercentage(25);  // twelve to three o'clock
    EXPECT_TRUE(litAt(Point(110, 110)));
    EXPECT_FALSE(litAt(Point(90, 110)));
    EXPECT_FALSE(litAt(Point(110, 90)));
    timer->setType(ProgressTimer::Type::RadialCCW);
    EXPECT_TRUE(litAt(Point(90, 110)));
    EXPECT_FALSE(litAt(Point(110, 110)));
    timer->setPercentage(100);
    EXPECT_TRUE(litAt(Point(110, 90)));
    timer->setPercentage(0);
    EXPECT_FALSE(litAt(Point(90, 110)));
    // At 0 percent, no polygon is left to draw at all.
    EXPECT_EQ(timer->shownPolygon().size(), 0u);
    // Values above 100 are clamped to 100.
    timer->setPercentage(250);
    EXPECT_EQ(timer->getPercentage(), 100);
}

// The dial is centred on the render texture's corner, so only its quarter from 0 to 20 lands
// inside the 32 x 32 texture. Point (5, 5) is the dial tinted green; point (30, 30) keeps the
// opaque blue clear colour.
TEST_F(ProgressTimerTest, RenderTextureKeepsWhatWasDrawnIntoIt) {
    auto rt = RenderTexture::renderTextureWithWidthHeight(32, 32);
    ASSERT_TRUE(rt);
    auto sprite = Sprite::createWithFile("dial.png");
    sprite->setColor(Color3B{0, 255, 0});
    sprite->setPosition(Point(0, 0));  // its centre on the picture's lower-left corner
    rt->beginWithClear(0, 0, 1, 1);
    rt->visitNode(*sprite);
    rt->end();
    EXPECT_EQ(rt->readPixel(5, 5), (Color4B{0, 255, 0, 255}));
    EXPECT_EQ(rt->readPixel(30, 30), (Color4B{0, 0, 255, 255}));
    // The picture shows on the stage through its sprite.
    rt->setPosition(Point(200, 200));
    scene->addChild(rt);
    auto shot = Director::get().screenshotUIImage();
    // The same two colours appear on screen once the render texture is drawn at (200, 200).
    EXPECT_EQ(shot->pixelAt(203, 320 - 1 - 203), (Color4B{0, 255, 0, 255}));
    EXPECT_EQ(shot->pixelAt(228, 320 - 1 - 228), (Color4B{0, 0, 255, 255}));
    // A render texture with zero width is refused.
    EXPECT_EQ(RenderTexture::renderTextureWithWidthHeight(0, 5), nullptr);
}

}  // namespace
}  // namespace boutique::test
