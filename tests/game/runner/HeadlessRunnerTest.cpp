#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/Texture.h"
#include "foundation/Clock.h"
#include "foundation/Paths.h"
#include "foundation/Random.h"
#include "game/runner/HeadlessRunner.h"
#include "game/runner/RunnerOptions.h"
#include "support/TestWorld.h"

namespace boutique::test {
namespace {

class HeadlessRunnerTest : public ::testing::Test {
protected:
    RunnerOptions options(const std::string& device, double seconds) {
        RunnerOptions o;
        o.headless = true;
        o.dataDir = (world.path() / "data").string();
        o.device = device;
        o.seconds = seconds;
        o.seed = 1;
        return o;
    }
    std::filesystem::path file(const std::string& name) { return world.path() / name; }
    void writeScript(const std::string& text) { std::ofstream(file("script.txt")) << text; }

    // The splash is a portrait picture turned a quarter left onto the landscape screen.
    static void expectSplashAt(const Texture& shot, const Texture& splash, int x, int y) {
        Color4B seen = shot.pixelAt(x, y);
        Color4B drawn = splash.pixelAt(splash.getPixelsWide() - 1 - y, x);
        EXPECT_NEAR(seen.r, drawn.r, 8) << x << "," << y;
        EXPECT_NEAR(seen.g, drawn.g, 8) << x << "," << y;
        EXPECT_NEAR(seen.b, drawn.b, 8) << x << "," << y;
    }

    TestWorld world;
};

TEST_F(HeadlessRunnerTest, RunsAScriptAndWritesItsPictures) {
    writeScript(
        "0.2 tap 240 160\n0.3 drag 10 10 200 200 0.2\n0.4 pinch 240 160 0.5\n"
        "0.5 screenshot " +
        file("mid.png").string() +
        "\n0.6 background\n"
        "0.7 foreground\n0.8 shake\n0.9 memory-warning\n");
    RunnerOptions o = options("phone", 1.0);
    o.script = file("script.txt").string();
    o.screenshot = file("end.png").string();
    ASSERT_EQ(HeadlessRunner::run(o), 0);

    auto splash = Texture::fromFile(std::string(BOUTIQUE_RESOURCES_DIR) + "/Default.png");
    ASSERT_TRUE(splash);
    for (const char* name : {"mid.png", "end.png"}) {
        auto shot = Texture::fromFile(file(name));
        ASSERT_TRUE(shot) << name;
        ASSERT_EQ(shot->getPixelsWide(), 480);
        ASSERT_EQ(shot->getPixelsHigh(), 320);
        for (auto [x, y] : {std::pair{240, 160}, {20, 20}, {460, 300}, {100, 250}}) {
            expectSplashAt(*shot, *splash, x, y);
        }
    }
    // The game ran in the data folder it was given.
    EXPECT_TRUE(std::filesystem::exists(world.path() / "data" / "Documents"));
}

TEST_F(HeadlessRunnerTest, TheWaitingPanelLiesOverTheSplashUntilTheGameHasStarted) {
    writeScript("0.1 screenshot " + file("loading.png").string() + "\n");
    RunnerOptions o = options("phone", 0.5);
    o.script = file("script.txt").string();
    o.screenshot = file("started.png").string();
    ASSERT_EQ(HeadlessRunner::run(o), 0);
    auto splash = Texture::fromFile(std::string(BOUTIQUE_RESOURCES_DIR) + "/Default.png");
    auto loading = Texture::fromFile(file("loading.png"));
    auto started = Texture::fromFile(file("started.png"));
    ASSERT_TRUE(splash && loading && started);

    // In the panel's margin (the panel is about 156 points square in the middle of the
    // 480 x 320 view), clear of its spinner and texts; and a corner well outside it.
    const std::pair<int, int> inPanel{172, 92};
    const std::pair<int, int> outside{40, 300};
    auto [x, y] = inPanel;
    Color4B seen = loading->pixelAt(x, y);
    Color4B drawn = splash->pixelAt(splash->getPixelsWide() - 1 - y, x);
    // The dark panel, still fading in, takes a visible share off every channel.
    EXPECT_LT(int(seen.r) + int(seen.g) + int(seen.b),
              int(drawn.r) + int(drawn.g) + int(drawn.b) - 40);
    expectSplashAt(*loading, *splash, outside.first, outside.second);
    // Once the game has started the panel has faded away.
    expectSplashAt(*started, *splash, x, y);
}

TEST_F(HeadlessRunnerTest, TheDeviceSetsThePictureSize) {
    RunnerOptions o = options("tall", 0.1);
    o.screenshot = file("tall.png").string();
    ASSERT_EQ(HeadlessRunner::run(o), 0);
    auto shot = Texture::fromFile(file("tall.png"));
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->getPixelsWide(), 1136);
    EXPECT_EQ(shot->getPixelsHigh(), 640);
}

TEST_F(HeadlessRunnerTest, QuitEndsTheRunEarlyAndBadScriptsAreRefused) {
    writeScript("0.1 quit\n5 screenshot " + file("never.png").string() + "\n");
    RunnerOptions o = options("phone", 10);
    o.script = file("script.txt").string();
    EXPECT_EQ(HeadlessRunner::run(o), 0);
    EXPECT_FALSE(std::filesystem::exists(file("never.png")));

    writeScript("0.1 fly away\n");
    EXPECT_EQ(HeadlessRunner::run(o), 2);
    o.script.clear();
    o.screenshot = (world.path() / "no" / "such" / "folder" / "x.png").string();
    o.seconds = 0;
    EXPECT_EQ(HeadlessRunner::run(o), 1);
}

TEST_F(HeadlessRunnerTest, TheSameSeedReplaysTheSameDrawsWhateverTheStartTime) {
    // Start-up seeds the random sources again; with --seed it must not take the clock.
    auto drawsAfterRunStartingAt = [&](double unixTime) {
        Clock::useVirtualTime(unixTime);
        RunnerOptions o = options("phone", 0.5);
        o.seed = 3;
        EXPECT_EQ(HeadlessRunner::run(o), 0);
        return std::pair{Random::rand(), Random::random()};
    };
    auto first = drawsAfterRunStartingAt(1'500'000'000.0);
    auto second = drawsAfterRunStartingAt(1'700'000'123.0);
    Clock::useRealTime();
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace boutique::test
