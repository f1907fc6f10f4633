#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/LayerColor.h"
#include "engine/Texture.h"
#include "engine/render/WindowRenderer.h"
#include "support/EngineFixture.h"

namespace boutique::test {
namespace {

using WindowScalingTest = EngineFixture;

// The device's 480 x 320 picture in a window of half the size: the game still sees its
// 480 x 320 view, and a screenshot still reads the picture, not the window.
TEST_F(WindowScalingTest, ASmallerWindowShowsTheWholeDevicePicture) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    auto window = WindowRenderer::create("test", 240, 160);
    if (!window) {
        unsetenv("SDL_VIDEODRIVER");
        GTEST_SKIP() << "SDL has no dummy video driver here";
    }
    window->setLogicalSize(480, 320);
    Director::get().setRenderer(std::move(window));
    EXPECT_EQ(Director::get().getWinSize(), Size(480, 320));
    auto scene = runScene();
    auto layer = LayerColor::create(Color4B{0, 255, 0, 255}, 100, 60);
    layer->setPosition(300, 200);
    scene->addChild(layer);
    Director::get().step(kFrame);
    auto shot = Director::get().screenshotUIImage();
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->getPixelsWide(), 480);
    EXPECT_EQ(shot->pixelAt(350, 320 - 230), (Color4B{0, 255, 0, 255}));
    EXPECT_EQ(shot->pixelAt(250, 320 - 230), (Color4B{0, 0, 0, 255}));
    EXPECT_EQ(shot->pixelAt(350, 320 - 150), (Color4B{0, 0, 0, 255}));
    Director::purge();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
}  // namespace boutique::test
