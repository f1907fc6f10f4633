#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "game/runner/RunnerOptions.h"
#include "game/runner/WindowRunner.h"
#include "support/LogCapture.h"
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

// Without a display SDL would fall back to drawing nowhere: the window refuses to run unseen
// and says what to do instead. The off-screen drivers count only when asked for by name.
TEST(WindowRunner, WithoutADisplayItSaysSoAndStops) {
    TestWorld world;
    for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) {
        world.setEnvironment(name, std::nullopt);
    }
    LogCapture log;
    RunnerOptions options;
    options.dataDir = (world.path() / "data").string();
    EXPECT_EQ(WindowRunner::run(options), 1);
    EXPECT_NE(log.text().find("no display"), std::string::npos) << log.text();
    EXPECT_NE(log.text().find("try --headless"), std::string::npos) << log.text();
    EXPECT_FALSE(std::filesystem::exists(world.path() / "data")) << "nothing made before";
}

}  // namespace
}  // namespace boutique::test
