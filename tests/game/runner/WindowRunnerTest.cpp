#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/runner/RunnerOptions.h"
#include "game/runner/WindowRunner.h"
#include "support/TempDataDirectory.h"

namespace boutique::test {
namespace {

// Under SDL's dummy video driver the window runner launches the game on the device's
// screen and closes when the window is asked to.
TEST(WindowRunner, LaunchesAndClosesOnAQuitEvent) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        unsetenv("SDL_VIDEODRIVER");
        GTEST_SKIP() << "SDL has no dummy video driver here";
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    TempDataDirectory dir;
    RunnerOptions options;
    options.dataDir = (dir.path() / "data").string();
    options.device = "pad";
    EXPECT_EQ(WindowRunner::run(options), 0);
    SDL_Quit();
    unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
}  // namespace boutique::test
