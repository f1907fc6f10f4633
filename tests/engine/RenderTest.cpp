/*
 * Draws scenes with the software renderer and checks the resulting screenshots. The tests cover
 * the origin, sprite scaling, flipping, tint and opacity, the boxes sprites report, content scale,
 * large pictures, clip rectangles, partial screenshots, nodes drawn last, batching, additive
 * blending, saved screenshots, cross-fades and repeating textures. The fixture points file lookups
 * at a folder of pictures written by each test. pixelAt converts scene points to a screenshot
 * pixel and caches the screenshot until frame() steps the director. Tests that advance with
 * stepFrames must clear the cache themselves before reading pixels again.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/DrawContext.h"
#include "engine/LayerColor.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "engine/TransitionCrossFade.h"
#include "support/EngineFixture.h"
#include "support/TestImages.h"

namespace boutique::test {
namespace {

// The clear colour; it shows wherever nothing has been drawn.
constexpr Color4B kBlack{0, 0, 0, 255};

class RenderTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        folder = world.path() / "engine-render";
        std::filesystem::create_directories(folder);
        FileUtils::setResourceDirectories({folder});
        FileUtils::setDocumentsDirectory(folder / "Documents");
    }
    // The frame's pixel at (x, y) in points from the bottom left, as the scene counts.
    Color4B pixelAt(float x, float y) {
        // The cached screenshot is reused until frame() clears it, so many reads in one frame cost
        // one capture.
        if (!shot) shot = Director::get().screenshotUIImage();
        float scale = Director::get().getContentScaleFactor();
        int px = int(x * scale);
        int py = shot->getPixelsHigh() - 1 - int(y * scale);
        return shot->pixelAt(px, py);
    }
    void frame() {
        Director::get().step(kFrame);
        shot.reset();
    }
    std::filesystem::path folder;
    std::shared_ptr<Texture> shot;
};

// Compares only red, green and blue, so alpha never affects a match. A tolerance of 0 requires an
// exact match.
MATCHER_P2(Near, colour, tolerance, "is within the tolerance of the colour") {
    return std::abs(arg.r - colour.r) <= tolerance && std::abs(arg.g - colour.g) <= tolerance &&
           std::abs(arg.b - colour.b) <= tolerance;
}

// The layer covers points 0 to 100 across and 0 to 50 up. (99, 49) is just inside, while (101, 5)
// and (5, 51) are just outside.
TEST_F(RenderTest, TheOriginIsBottomLeftAndColourLayersFillTheirSize) {
    auto scene = runScene();
    scene->addChild(LayerColor::create(kRed, 100, 50));
    frame();
    EXPECT_THAT(pixelAt(5, 5), Near(kRed, 0));
    EXPECT_THAT(pixelAt(99, 49), Near(kRed, 0));
    EXPECT_THAT(pixelAt(101, 5), Near(kBlack, 0));
    EXPECT_THAT(pixelAt(5, 51), Near(kBlack, 0));
    EXPECT_THAT(pixelAt(5, 315), Near(kBlack, 0));
}

TEST_F(RenderTest, SpritesShowTheirPictureScaledFlippedAndFaded) {
    // Left half red, right half blue.
    ASSERT_TRUE(
        writePicture(folder / "halves.png", 4, 2, [](int x, int) { return x < 2 ? kRed : kBlue; }));
    auto scene = runScene();
    auto sprite = Sprite::createWithFile("halves.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(4, 2));
    sprite->setAnchorPoint(Point(0, 0));
    // With anchor (0, 0) and scale 10, the 4 x 2 picture covers 100 to 140 across and 100 to 120
    // up. Its red half covers 100 to 120 across.
    sprite->setPosition(100, 100);
    sprite->setScale(10);
    scene->addChild(sprite);
    frame();
    EXPECT_THAT(pixelAt(105, 105), Near(kRed, 0));
    EXPECT_THAT(pixelAt(135, 115), Near(kBlue, 0));
    EXPECT_THAT(pixelAt(145, 105), Near(kBlack, 0));

    sprite->setFlipX(true);
    frame();
    EXPECT_THAT(pixelAt(105, 105), Near(kBlue, 0));
    EXPECT_THAT(pixelAt(135, 115), Near(kRed, 0));

    sprite->setOpacity(128);
    // At opacity 128 over black, red comes out at about 255 * 128 / 255 = 128.
    sprite->setColor(Color3B{255, 255, 0});  // tints: blue * yellow is black, red stays red
    frame();
    EXPECT_THAT(pixelAt(135, 115), Near((Color4B{128, 0, 0, 255}), 2));
    EXPECT_THAT(pixelAt(105, 105), Near(kBlack, 2));
}

// What a sprite says it draws is where the renderer draws it: a blob off the middle of its
// frame, plain, flipped, from a turned or trimmed frame of a sheet, and as a scaled child.
TEST_F(RenderTest, ADrawnBoxIsWhereThePixelsFall) {
    // A 16 x 16 sheet, clear but for a red blob at columns 1-2, rows 5-7 (from the top).
    ASSERT_TRUE(writePicture(folder / "blob.png", 16, 16, [](int x, int y) {
        return x >= 1 && x <= 2 && y >= 5 && y <= 7 ? kRed : Color4B{0, 0, 0, 0};
    }));
    // Each case is placed with anchor (0, 0) at (100, 100) and scale 4. The box of red pixels
    // found on screen must then lie within one point of the sprite's drawnBox mapped to world
    // space.
    auto texture = TextureCache::get().addImage("blob.png");
    ASSERT_NE(texture, nullptr);
    struct Case {
        const char* name;
        std::function<std::shared_ptr<Node>()> make;
    };
    const Case cases[] = {
        {"plain", [&] { return Sprite::createWithTexture(texture, Rect(0, 0, 8, 10)); }},
        {"flipped",
         [&] {
             auto sprite = Sprite::createWithTexture(texture, Rect(0, 0, 8, 10));
             sprite->setFlipX(true);
             sprite->setFlipY(true);
             return sprite;
         }},
        {"turned",
         [&] {
             return Sprite::createWithSpriteFrame(std::make_shared<SpriteFrame>(
                 texture, Rect(0, 0, 10, 8), true, Point(0, 0), Size(10, 8)));
         }},
        {"trimmed",
         [&] {
             return Sprite::createWithSpriteFrame(std::make_shared<SpriteFrame>(
                 texture, Rect(0, 2, 6, 8), false, Point(3, -2), Size(14, 14)));
         }},
        {"child",
         [&] {
             // The parent's rectangle lies in the clear part of the sheet, so only the child's
             // blob shows red. The child's scale of 2 multiplies with the parent's scale of 4.
             auto parent = Sprite::createWithTexture(texture, Rect(10, 10, 4, 4));
             auto child = Sprite::createWithTexture(texture, Rect(0, 0, 8, 10));
             child->setScale(2);
             child->setPosition(Point(20, 6));
             parent->addChild(child);
             return parent;
         }},
    };
    auto scene = runScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto node = c.make();
        auto sprite = std::dynamic_pointer_cast<Sprite>(node);
        ASSERT_NE(sprite, nullptr);
        sprite->setAnchorPoint(Point(0, 0));
        sprite->setPosition(100, 100);
        sprite->setScale(4);
        scene->addChild(sprite);
        frame();
        // The box of the red the frame shows, in points.
        float x0 = 480, y0 = 320, x1 = 0, y1 = 0;
        // The box starts out inverted, so the first red pixel sets it. If no pixel is red, x0
        // stays above x1 and the assertion below stops the case.
        for (int y = 0; y < 320; ++y) {
            for (int x = 0; x < 480; ++x) {
                if (pixelAt(float(x), float(y)).r < 128) continue;
                x0 = std::min(x0, float(x));
                y0 = std::min(y0, float(y));
                x1 = std::max(x1, float(x + 1));
                y1 = std::max(y1, float(y + 1));
            }
        }
        const Rect box = sprite->drawnBox();
        // The minimum and maximum of both corners are compared, because flipping can swap which
        // corner lies lower.
        const Point low = sprite->convertToWorldSpace(Point(box.minX(), box.minY()));
        const Point high = sprite->convertToWorldSpace(Point(box.maxX(), box.maxY()));
        ASSERT_LT(x0, x1) << "nothing red was drawn";
        EXPECT_NEAR(std::min(low.x, high.x), x0, 1);
        EXPECT_NEAR(std::min(low.y, high.y), y0, 1);
        EXPECT_NEAR(std::max(low.x, high.x), x1, 1);
        EXPECT_NEAR(std::max(low.y, high.y), y1, 1);
        // Removing the node leaves the next case's frame with only its own red.
        sprite->removeFromParent(true);
    }
}

// The window stays 480 x 320 points while the frame doubles to 960 x 640 pixels. The layer at 10
// with size 10 covers pixels 20 to 40, so point 19.5 reads pixel 39, inside, and point 20.5 reads
// pixel 41, outside.
TEST_F(RenderTest, ContentScaleTwoDoublesThePixels) {
    Director::get().setRenderer(SoftwareRenderer::create(960, 640));
    Director::get().enableRetinaDisplay(true);
    EXPECT_EQ(Director::get().getWinSize(), Size(480, 320));
    EXPECT_EQ(Director::get().getWinSizeInPixels(), Size(960, 640));
    auto scene = runScene();
    auto layer = LayerColor::create(kBlue, 10, 10);
    layer->setPosition(10, 10);
    scene->addChild(layer);
    frame();
    ASSERT_EQ(Director::get().screenshotUIImage()->getPixelsWide(), 960);
    EXPECT_THAT(pixelAt(10, 10), Near(kBlue, 0));
    EXPECT_THAT(pixelAt(19.5f, 19.5f), Near(kBlue, 0));
    EXPECT_THAT(pixelAt(20.5f, 15), Near(kBlack, 0));
}

// A window-sized picture is cut into pieces before SDL's software rasteriser sees it; none of
// the pieces may go missing, on any screen (a message box's background is such a picture).
TEST_F(RenderTest, AWindowSizedPictureIsDrawnWholeOnEveryScreen) {
    // Each screen gets a picture of its own size under its own name. A 15 x 15 grid of sample
    // points inside it must all be red, so any piece left undrawn shows as black.
    struct Screen {
        int width, height;
    };
    for (Screen screen : {Screen{960, 640}, Screen{1136, 640}, Screen{2048, 1536}}) {
        SCOPED_TRACE(screen.width);
        const std::string name = "whole" + std::to_string(screen.width) + ".png";
        ASSERT_TRUE(writePicture(folder / name, screen.width, screen.height,
                                 [](int, int) { return kRed; }));
        Director::get().setRenderer(SoftwareRenderer::create(screen.width, screen.height));
        auto scene = runScene();
        auto sprite = Sprite::createWithFile(name);
        ASSERT_NE(sprite, nullptr);
        sprite->setAnchorPoint(Point(0, 0));
        scene->addChild(sprite);
        frame();
        for (int gx = 1; gx < 16; ++gx) {
            for (int gy = 1; gy < 16; ++gy) {
                float x = float(screen.width) * float(gx) / 16,
                      y = float(screen.height) * float(gy) / 16;
                ASSERT_THAT(pixelAt(x, y), Near(kRed, 0)) << x << ", " << y;
            }
        }
    }
}

// The clip is pushed before the node's children draw and popped after them. The red 200 x 200
// layer is therefore cut to the 50 x 50 square from (100, 100), and the blue layer added later is
// drawn unclipped.
TEST_F(RenderTest, ClipRectanglesFromDrawHooksCutChildren) {
    struct Clipped : Node {
        void beforeDraw(DrawContext& c) override {
            c.pushClip(Rect(convertToWorldSpace(Point()), Size(50, 50)));
        }
        void afterDraw(DrawContext& c) override { c.popClip(); }
    };
    auto scene = runScene();
    auto clipped = std::make_shared<Clipped>();
    clipped->setPosition(100, 100);
    clipped->addChild(LayerColor::create(kRed, 200, 200));
    scene->addChild(clipped);
    scene->addChild(LayerColor::create(kBlue, 20, 20));  // drawn after: not clipped
    frame();
    EXPECT_THAT(pixelAt(110, 110), Near(kRed, 0));
    EXPECT_THAT(pixelAt(160, 110), Near(kBlack, 0));
    EXPECT_THAT(pixelAt(110, 160), Near(kBlack, 0));
    EXPECT_THAT(pixelAt(5, 5), Near(kBlue, 0));
}

// A picture drawn only within a part of the screen (pixels from the bottom left) holds there
// what the whole frame holds, a node's own clip included, and the clear colour elsewhere; the
// next picture is whole again.
TEST_F(RenderTest, APictureDrawnWithinAPartMatchesTheWholeFrameThere) {
    // The part is given in pixels from the bottom left: columns 230 to 350 and rows 100 to 190
    // from the bottom, 120 * 90 = 10800 pixels in all. Inside it, the partial capture must match
    // the whole frame's colour; outside it, it must be black.
    struct Clipped : Node {
        void beforeDraw(DrawContext& c) override {
            c.pushClip(Rect(convertToWorldSpace(Point()), Size(30, 30)));
        }
        void afterDraw(DrawContext& c) override { c.popClip(); }
    };
    Director::get().setRenderer(SoftwareRenderer::create(960, 640));
    Director::get().enableRetinaDisplay(true);
    ASSERT_TRUE(writePicture(folder / "quarters.png", 8, 8, [](int x, int y) {
        return Color4B{std::uint8_t(x * 30), std::uint8_t(y * 30), 200, 255};
    }));
    auto scene = runScene();
    scene->addChild(LayerColor::create(kBlue, 480, 320));
    auto sprite = Sprite::createWithFile("quarters.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(100, 80);
    sprite->setScale(9);
    sprite->setRotation(20);
    scene->addChild(sprite);
    auto clipped = std::make_shared<Clipped>();
    // With a content scale of 2, the clip covers points 110 to 140 by 70 to 100. Pixel (240, 150)
    // is point (120, 75), so it shows the clipped red.
    clipped->setPosition(110, 70);
    clipped->addChild(LayerColor::create(kRed, 100, 100));
    scene->addChild(clipped);
    frame();
    const auto whole = Director::get().screenshotUIImage();
    const PixelRect part{230, 100, 120, 90};
    const auto within = Director::get().screenshotUIImage(part);
    ASSERT_TRUE(whole && within);
    const int high = whole->getPixelsHigh();
    int inside = 0, differing = 0, outsideDrawn = 0;
    for (int row = 0; row < high; ++row) {
        for (int x = 0; x < whole->getPixelsWide(); ++x) {
            // Screenshot rows count from the top, while the part counts from the bottom, so each
            // row is flipped before testing.
            const int fromBottom = high - 1 - row;
            const bool in = x >= part.x && x < part.x + part.width && fromBottom >= part.y &&
                            fromBottom < part.y + part.height;
            const Color4B got = within->pixelAt(x, row);
            if (in) {
                ++inside;
                const Color4B want = whole->pixelAt(x, row);
                if (got.r != want.r || got.g != want.g || got.b != want.b) ++differing;
            } else if (got.r != kBlack.r || got.g != kBlack.g || got.b != kBlack.b) {
                ++outsideDrawn;
            }
        }
    }
    EXPECT_EQ(inside, part.width * part.height);
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(outsideDrawn, 0);
    // The part held the sprite, the clipped red and the blue beside them.
    EXPECT_THAT(within->pixelAt(240, high - 1 - 150), Near(kRed, 0));
    EXPECT_THAT(within->pixelAt(340, high - 1 - 110), Near(kBlue, 0));
    // A capture without a part afterwards must cover the whole screen again, corners included.
    const auto again = Director::get().screenshotUIImage();
    EXPECT_THAT(again->pixelAt(5, 5), Near(kBlue, 0));
    EXPECT_THAT(again->pixelAt(900, 600), Near(kBlue, 0));
}

// A node drawn last goes over what its gathering ancestor draws after it, at its own place;
// without a gathering ancestor it is drawn in its turn.
TEST_F(RenderTest, ANodeDrawnLastIsDrawnOverTheRestOfItsGatherer) {
    // The sign is red from (50, 10) to (70, 30). The blue layer covers 10 to 110 by 10 to 60 and
    // is added after the holder, so without a gatherer it hides the sign. Once the host gathers,
    // the sign draws after all the host's other children, in the same place.
    auto scene = runScene();
    auto host = Node::create();
    host->setPosition(10, 10);
    auto holder = Node::create();
    holder->setPosition(40, 0);
    auto sign = LayerColor::create(kRed, 20, 20);  // at (50, 10) to (70, 30)
    sign->setDrawnLast(true);
    holder->addChild(sign);
    host->addChild(holder);
    host->addChild(LayerColor::create(kBlue, 100, 50));  // drawn after the holder
    scene->addChild(host);
    frame();
    EXPECT_THAT(pixelAt(55, 15), Near(kBlue, 0)) << "no gatherer: the sign in its turn";
    host->setGathersDrawnLast(true);
    frame();
    EXPECT_THAT(pixelAt(55, 15), Near(kRed, 0));
    EXPECT_THAT(pixelAt(69, 29), Near(kRed, 0));
    EXPECT_THAT(pixelAt(45, 15), Near(kBlue, 0));
    EXPECT_THAT(pixelAt(75, 15), Near(kBlue, 0));
}

// Both sprites sit at the same place, so the one with the higher z, blue at 2, must end up on top.
// The layer is not accepted into the batch, so the batch keeps two children and one draw call.
TEST_F(RenderTest, ABatchDrawsItsSpritesInOneSubmissionInChildOrder) {
    ASSERT_TRUE(
        writePicture(folder / "pair.png", 2, 1, [](int x, int) { return x == 0 ? kRed : kBlue; }));
    auto scene = runScene();
    auto batch = SpriteBatchNode::create("pair.png");
    ASSERT_NE(batch, nullptr);
    auto red = Sprite::createWithTexture(batch->getTexture(), Rect(0, 0, 1, 1));
    auto blue = Sprite::createWithTexture(batch->getTexture(), Rect(1, 0, 1, 1));
    for (auto& s : {red, blue}) {
        s->setScale(20);
        s->setPosition(50, 50);
    }
    batch->addChild(blue, 2);
    batch->addChild(red, 1);
    batch->addChild(LayerColor::create(kRed, 5, 5));  // refused: not a sprite of the batch
    scene->addChild(batch);
    frame();
    EXPECT_EQ(batch->getChildrenCount(), 2u);
    EXPECT_EQ(Director::get().getRenderer()->drawCallsLastFrame(), 1);
    EXPECT_THAT(pixelAt(50, 50), Near(kBlue, 0));
}

// Additive blending adds the sprite's green of 200 to the layer's red of 100 below it, giving
// (100, 200, 0).
TEST_F(RenderTest, AdditiveBlendingAddsToWhatIsBelow) {
    ASSERT_TRUE(writeSolid(folder / "green.png", 1, 1, Color4B{0, 200, 0, 255}));
    auto scene = runScene();
    scene->addChild(LayerColor::create(Color4B{100, 0, 0, 255}, 100, 100));
    auto glow = Sprite::createWithFile("green.png");
    glow->setBlendFunc(BlendMode::Additive);
    glow->setScale(20);
    glow->setPosition(50, 50);
    scene->addChild(glow);
    frame();
    EXPECT_THAT(pixelAt(50, 50), Near((Color4B{100, 200, 0, 255}), 1));
}

// The red layer fills the left 240 points, so (470, 10) is still the black clear colour in the
// saved file.
TEST_F(RenderTest, ScreenshotFileHoldsTheFrame) {
    auto scene = runScene();
    scene->addChild(LayerColor::create(kRed, 240, 320));
    frame();
    auto file = folder / "shot.png";
    ASSERT_TRUE(Director::get().saveScreenshot(file));
    auto read = Texture::fromFile(file);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->getPixelsWide(), 480);
    EXPECT_EQ(read->getPixelsHigh(), 320);
    EXPECT_EQ(read->pixelAt(10, 10), kRed);
    EXPECT_EQ(read->pixelAt(470, 10), kBlack);
}

// During the 0.5-second fade, both scenes are running and touches are not dispatched. Each screen
// pixel is red at 255 - in plus blue at in, taken from the fade's own opacity. 16 more frames
// finish the transition, and only the new scene is left running.
TEST_F(RenderTest, CrossFadeBlendsTheScenesThenLeavesTheNewOne) {
    auto first = runScene();
    first->addChild(LayerColor::create(kRed));
    auto second = Scene::create();
    second->addChild(LayerColor::create(kBlue));
    auto fade = TransitionCrossFade::create(0.5f, second);
    Director::get().replaceScene(fade);
    frame();  // the transition enters
    EXPECT_FALSE(TouchDispatcher::get().isDispatchEvents());
    EXPECT_TRUE(second->isRunning());
    EXPECT_TRUE(first->isRunning());
    stepFrames(15);  // about half the fade
    // stepFrames bypasses frame(), so the cached screenshot has to be cleared here.
    shot.reset();
    std::uint8_t in = fade->incomingOpacity();
    EXPECT_NEAR(in, 127, 10);
    EXPECT_THAT(pixelAt(240, 160), Near((Color4B{std::uint8_t(255 - in), 0, in, 255}), 2));
    stepFrames(16);
    EXPECT_EQ(Director::get().getRunningScene(), second);
    EXPECT_FALSE(first->isRunning());
    EXPECT_TRUE(TouchDispatcher::get().isDispatchEvents());
    shot.reset();
    EXPECT_THAT(pixelAt(240, 160), Near(kBlue, 0));
}

TEST_F(RenderTest, RepeatingTexturesTileWhatTheyCover) {
    // 2 x 2: red on the left column, blue on the right.
    ASSERT_TRUE(
        writePicture(folder / "tile.png", 2, 2, [](int x, int) { return x == 0 ? kRed : kBlue; }));
    auto scene = runScene();
    auto sprite = Sprite::createWithFile("tile.png");
    sprite->getTexture()->setAliasTexParameters();
    ASSERT_TRUE(sprite->getTexture()->canUseTexParameters(
        {Texture::kNearest, Texture::kNearest, Texture::kRepeat, Texture::kRepeat}));
    sprite->getTexture()->setTexParameters(
        {Texture::kNearest, Texture::kNearest, Texture::kRepeat, Texture::kRepeat});
    // A rectangle 8 wide over the 2-wide picture repeats it four times. At scale 10 each repeat is
    // 20 points wide: red from +0 to +10, then blue from +10 to +20.
    sprite->setTextureRect(Rect(0, 0, 8, 2));  // four times across
    sprite->setAnchorPoint(Point(0, 0));
    sprite->setScale(10);
    scene->addChild(sprite);
    frame();
    for (int i = 0; i < 4; ++i) {
        EXPECT_THAT(pixelAt(float(i * 20 + 5), 10), Near(kRed, 0)) << i;
        EXPECT_THAT(pixelAt(float(i * 20 + 15), 10), Near(kBlue, 0)) << i;
    }
    // The 1600 bytes are 100 * 4 pixels of RGBA. For this texture, these parameters must be
    // reported as unusable.
    EXPECT_FALSE(Texture(100, 4, std::vector<std::uint8_t>(1600))
                     .canUseTexParameters({Texture::kLinear, Texture::kLinear, Texture::kRepeat,
                                           Texture::kClampToEdge}));
}

}  // namespace
}  // namespace boutique::test
