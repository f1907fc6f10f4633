#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "foundation/Log.h"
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

// Without a sound card ALSA prints a page of its own errors while the sound device opens:
// the terminal sees only the game's one line saying so.
TEST(WindowRunner, TheSoundLibrariesComplaintsAreSaidOnceByTheGame) {
    TestWorld world;
    const auto captured = world.path() / "terminal.txt";
    std::fflush(stderr);
    const int terminal = dup(STDERR_FILENO);
    const int file = open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    dup2(file, STDERR_FILENO);
    close(file);
    const LogSink previous = setLogSink({});
    const bool opened = WindowRunner::withLibraryNoiseMuted([] {
        for (int i = 0; i < 12; ++i) {
            std::fprintf(stderr, "ALSA lib confmisc.c:855:(parse_card) cannot find card '0'\n");
        }
        log("Audio: no sound device; playing silent");
        return false;
    });
    std::fflush(stderr);
    dup2(terminal, STDERR_FILENO);
    close(terminal);
    setLogSink(previous);
    EXPECT_FALSE(opened);
    std::ifstream in(captured);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "Audio: no sound device; playing silent\n");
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
