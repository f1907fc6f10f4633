#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/LayerColor.h"
#include "engine/Texture.h"
#include "engine/render/WindowRenderer.h"
#include "support/EngineFixture.h"

namespace boutique::test {
namespace {

using WindowRendererTest = EngineFixture;

// SDL's dummy video driver gives a real window object without a display, so the window
// back end draws the same frame as the software one.
TEST_F(WindowRendererTest, TheWindowShowsWhatTheSoftwareSurfaceShows) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    auto window = WindowRenderer::create("test", 480, 320);
    if (!window) {
        unsetenv("SDL_VIDEODRIVER");
        GTEST_SKIP() << "SDL has no dummy video driver here";
    }
    Director::get().setRenderer(std::move(window));
    auto scene = runScene();
    auto layer = LayerColor::create(Color4B{0, 255, 0, 255}, 100, 50);
    layer->setPosition(10, 10);
    scene->addChild(layer);
    Director::get().step(kFrame);
    auto shot = Director::get().screenshotUIImage();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->pixelAt(20, 320 - 20), (Color4B{0, 255, 0, 255}));
    EXPECT_EQ(shot->pixelAt(5, 320 - 5), (Color4B{0, 0, 0, 255}));
    Director::purge();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
}  // namespace boutique::test
