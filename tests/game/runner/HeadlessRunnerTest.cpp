#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "engine/Texture.h"
#include "foundation/Clock.h"
#include "foundation/Paths.h"
#include "foundation/PropertyList.h"
#include "foundation/Random.h"
#include "game/data/GameState.h"
#include "game/runner/HeadlessRunner.h"
#include "game/runner/RunnerOptions.h"
#include "game/store/Install.h"
#include "support/LogCapture.h"
#include "support/SaveTree.h"
#include "support/TestWorld.h"

extern char** environ;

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

// The game's executable started as a player would start it, its standard error read line by
// line; `onLine` may stop it (answering false stops the reading).
struct GameProcess {
    GameProcess(const std::filesystem::path& exe, const std::vector<std::string>& args) {
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<std::string> all{exe.string()};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        err = fdopen(fds[0], "r");
    }
    ~GameProcess() {
        if (err) fclose(err);
    }
    // Reads standard error until `stop` answers true for a line or the stream ends.
    template <class Stop>
    void readUntil(Stop stop) {
        char line[4096];
        while (err && std::fgets(line, sizeof line, err)) {
            output += line;
            if (stop(std::string(line))) return;
        }
    }
    // The exit status, -1 when the process did not exit on its own (a signal killed it).
    int wait() {
        readUntil([](const std::string&) { return false; });
        int status = 0;
        if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    pid_t pid = -1;
    FILE* err = nullptr;
    std::string output;
};

// Removes a key wherever it stands in a tree.
void eraseEverywhere(Value& tree, const std::string& key) {
    if (tree.isDictionary()) {
        tree.dictionary().erase(key);
        for (auto& entry : tree.dictionary()) eraseEverywhere(entry.second, key);
    } else if (tree.isArray()) {
        for (auto& element : tree.array()) eraseEverywhere(element, key);
    }
}

std::filesystem::path builtGame() {
    return std::filesystem::path(BOUTIQUE_RESOURCES_DIR).parent_path() / "boutique";
}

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
        // The title menu lies over the splash at the top and on the right: points clear of it.
        for (auto [x, y] : {std::pair{240, 160}, {20, 300}, {200, 200}, {100, 250}}) {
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

TEST_F(HeadlessRunnerTest, ThePadScreensShowTheirSplashWholeToTheCorners) {
    // A full-screen picture is as large as the software rasteriser gets; it once tore the
    // upper-left half along the diagonal.
    auto splash = Texture::fromFile(std::string(BOUTIQUE_RESOURCES_DIR) + "/Default-ipad.png");
    ASSERT_TRUE(splash);
    for (const char* device : {"pad", "pad-retina"}) {
        RunnerOptions o = options(device, 0.5);  // the waiting panel has gone by then
        o.screenshot = file(std::string(device) + ".png").string();
        ASSERT_EQ(HeadlessRunner::run(o), 0) << device;
        auto shot = Texture::fromFile(o.screenshot);
        ASSERT_TRUE(shot) << device;
        const int scale = shot->getPixelsWide() / 1024;
        ASSERT_EQ(shot->getPixelsHigh(), 768 * scale) << device;
        // Points of the 1024 x 768 screen: the corners, and both sides of the diagonal, clear
        // of the title menu over the splash.
        for (auto [x, y] : {std::pair{3, 3},
                            {1020, 3},
                            {3, 764},
                            {1020, 764},
                            {260, 190},
                            {300, 600},
                            {800, 150},
                            {512, 380}}) {
            SCOPED_TRACE(device);
            Color4B seen = shot->pixelAt(x * scale, y * scale);
            Color4B drawn = splash->pixelAt(splash->getPixelsWide() - 1 - y, x);
            EXPECT_NEAR(seen.r, drawn.r, 8) << x << "," << y;
            EXPECT_NEAR(seen.g, drawn.g, 8) << x << "," << y;
            EXPECT_NEAR(seen.b, drawn.b, 8) << x << "," << y;
        }
    }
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

TEST_F(HeadlessRunnerTest, RefusesAFolderItCannotWriteInAndAPictureItCannotWriteWhole) {
    {
        LogCapture log;
        RunnerOptions o = options("phone", 0.1);
        o.dataDir = "/proc";  // exists, and takes no files
        EXPECT_EQ(HeadlessRunner::run(o), 2);
        const std::string text = log.text();
        EXPECT_EQ(text.rfind("Runner: cannot write in the data folder /proc: ", 0), 0u) << text;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << "one clear line: " << text;
    }
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    LogCapture log;
    RunnerOptions o = options("phone", 0.1);
    o.screenshot = "/dev/full";  // every write fails as on a full disk
    EXPECT_EQ(HeadlessRunner::run(o), 1);
    EXPECT_NE(log.text().find("cannot save /dev/full: No space left on device"), std::string::npos)
        << log.text();
}

TEST_F(HeadlessRunnerTest, ScriptLinesAfterTheEndOfTheRunAreReported) {
    writeScript("0.1 tap 10 10\n2 screenshot " + file("late.png").string() + "\n");
    RunnerOptions o = options("phone", 0.5);
    o.script = file("script.txt").string();
    LogCapture log;
    EXPECT_EQ(HeadlessRunner::run(o), 0);
    EXPECT_NE(log.text().find("Runner: script line 2 at 2 s comes after the end of the run at "
                              "0.5 s and is not played"),
              std::string::npos)
        << log.text();
    EXPECT_EQ(log.text().find("line 1 at"), std::string::npos);
}

TEST_F(HeadlessRunnerTest, TheGameFindsItsResourcesBesideItselfAndNamesWhatIsMissing) {
    const auto moved = world.path() / "moved";
    std::filesystem::create_directories(moved);
    std::error_code ec;
    std::filesystem::create_hard_link(builtGame(), moved / "boutique", ec);
    if (ec) std::filesystem::copy_file(builtGame(), moved / "boutique");
    const std::vector<std::string> args{"--headless", "--data-dir",
                                        (world.path() / "data").string(), "--seconds", "0.1"};
    {
        GameProcess game(moved / "boutique", args);
        EXPECT_EQ(game.wait(), 2);
        EXPECT_EQ(game.output, "Runner: the game's resources are missing: no " +
                                   (moved / "content").string() + "\n");
    }
    const auto build = builtGame().parent_path();
    std::filesystem::create_directory_symlink(build / "content", moved / "content");
    std::filesystem::create_directory_symlink(build / "resources", moved / "resources");
    GameProcess game(moved / "boutique", args);
    EXPECT_EQ(game.wait(), 0) << game.output;
}

TEST_F(HeadlessRunnerTest, ATerminatedRunSavesAndExitsAsAClosedWindowDoes) {
    for (int signal : {SIGTERM, SIGINT}) {
        const auto data = world.path() / ("data-" + std::to_string(signal));
        GameProcess game(builtGame(),
                         {"--headless", "--data-dir", data.string(), "--seconds", "86400"});
        ASSERT_GT(game.pid, 0);
        // Once the game has loaded (a new player here), stop it.
        game.readUntil([](const std::string& line) {
            return line.find("Couldn't load game state") != std::string::npos;
        });
        kill(game.pid, signal);
        EXPECT_EQ(game.wait(), 0) << game.output;
        EXPECT_NE(game.output.find("saving and stopping"), std::string::npos);
        EXPECT_NE(game.output.find("Session paused"), std::string::npos)
            << "the game went through its end";
        EXPECT_TRUE(std::filesystem::exists(data / "Documents" / "savefile1.sav"));
    }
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

// Two processes of the real game, each in a fresh data folder holding the same furnished save,
// run with the same --seed: what they save about the stores (stock, machines, customers' takings),
// coins, gems and experience is the same, the save's own time apart.
TEST_F(HeadlessRunnerTest, TwoProcessesWithTheSameSeedSaveTheSameGame) {
    const auto fixture =
        std::filesystem::path(BOUTIQUE_SOURCE_DIR) / "tests/fixtures/save-before-records";
    // The player opens the store from the title menu, so customers come in, buy and pay.
    const auto script = world.path() / "play.txt";
    std::ofstream(script) << "1.5 tap-node play_button.png\n";
    std::vector<std::filesystem::path> dirs;
    std::vector<std::unique_ptr<GameProcess>> games;
    for (const char* name : {"first", "second"}) {
        const auto data = world.path() / name;
        std::filesystem::create_directories(data / "Documents");
        std::filesystem::copy_file(fixture / "savefile1.sav", data / "Documents" / "savefile1.sav");
        std::filesystem::copy_file(fixture / "UserDefaults.plist", data / "UserDefaults.plist");
        dirs.push_back(data);
        games.push_back(std::make_unique<GameProcess>(
            builtGame(),
            std::vector<std::string>{"--headless", "--data-dir", data.string(), "--seconds", "90",
                                     "--seed", "20261212", "--script", script.string()}));
        ASSERT_GT(games.back()->pid, 0);
    }
    boutique::store::install();  // the saves' floors are the game's own
    std::vector<std::shared_ptr<GameState>> saved;
    for (std::size_t i = 0; i < games.size(); ++i) {
        ASSERT_EQ(games[i]->wait(), 0) << games[i]->output;
        // The run's save is the newer of the two files: the first, the fixture being the second.
        const auto path = dirs[i] / "Documents" / GameStateBase::kFirstSaveFile;
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in) << path;
        Data bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string error;
        saved.push_back(GameStateBase::decodeSave(bytes, &error));
        ASSERT_TRUE(saved.back()) << error;
    }
    // Customers bought something, so the replay compares real sales.
    {
        std::ifstream in(fixture / "savefile1.sav", std::ios::binary);
        Data bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string error;
        auto before = GameStateBase::decodeSave(bytes, &error);
        ASSERT_TRUE(before) << error;
        EXPECT_GT(saved[0]->playerMoney(), before->playerMoney());
    }
    EXPECT_EQ(saved[0]->playerMoney(), saved[1]->playerMoney());
    EXPECT_EQ(saved[0]->playerGems(), saved[1]->playerGems());
    EXPECT_EQ(saved[0]->playerXp(), saved[1]->playerXp());
    // Everything else the saves hold, their stamps and the digest over them apart.
    Value first = saveTree(dirs[0] / "Documents" / GameStateBase::kFirstSaveFile);
    Value second = saveTree(dirs[1] / "Documents" / GameStateBase::kFirstSaveFile);
    ASSERT_TRUE(first.isDictionary() && second.isDictionary());
    for (Value* tree : {&first, &second}) {
        tree->dictionary().erase("timestamp");
        tree->dictionary().erase("savegameHash");
        // A floor books its earnings against the wall clock the run started from, which the
        // two processes cannot share.
        eraseEverywhere(*tree, "lastEarningsTime");
    }
    EXPECT_TRUE(first == second);
}

}  // namespace
}  // namespace boutique::test
