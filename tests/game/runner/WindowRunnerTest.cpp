#include <SDL.h>
#include <gtest/gtest.h>

#include "game/runner/RunnerOptions.h"
#include "game/runner/WindowRunner.h"
#include "support/TestWorld.h"

namespace boutique::test {
namespace {

// Under SDL's dummy video driver the window runner launches the game on the device's
// screen and closes when the window is asked to.
TEST(WindowRunner, LaunchesAndClosesOnAQuitEvent) {
    TestWorld world;
    world.setEnvironment("SDL_VIDEODRIVER", "dummy");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        GTEST_SKIP() << "SDL has no dummy video driver here";
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    RunnerOptions options;
    options.dataDir = (world.path() / "data").string();
    options.device = "pad";
    EXPECT_EQ(WindowRunner::run(options), 0);
    SDL_Quit();
}

}  // namespace
}  // namespace boutique::test
