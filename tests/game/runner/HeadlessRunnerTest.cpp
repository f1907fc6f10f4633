#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "engine/Texture.h"
#include "foundation/Clock.h"
#include "foundation/FolderLock.h"
#include "foundation/InputBudget.h"
#include "foundation/Paths.h"
#include "foundation/PropertyList.h"
#include "foundation/Random.h"
#include "game/data/GameState.h"
#include "game/runner/HeadlessRunner.h"
#include "game/runner/RunnerOptions.h"
#include "game/runner/WindowRunner.h"
#include "game/store/Install.h"
#include "support/CheckoutPaths.h"
#include "support/GameProcess.h"
#include "support/LogCapture.h"
#include "support/SaveTree.h"
#include "support/TestImages.h"
#include "support/TestWorld.h"

namespace boutique::test {
namespace {

// The most memory a minute of play may take with hostile files in place: about twice what the
// run below takes with every file refused (74 MB), so that a file that slips past its budget
// shows. A sanitizer build keeps an allowance of its own: there the game's
// figure comes with the sanitizer's shadow memory and, under AddressSanitizer, the quarantine of
// freed blocks (256 MB by default), some 800 MB on their own. A hostile picture decoded whole
// (16000 x 16000, 1 GB) goes far past either.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define BOUTIQUE_TEST_UNDER_SANITIZER 1
#endif
#endif
#ifdef BOUTIQUE_TEST_UNDER_SANITIZER
constexpr long kPlayMemoryBudgetMegabytes = 1200;
#else
constexpr long kPlayMemoryBudgetMegabytes = 150;
#endif

// A folder that exists and takes no file, even for root, and that no other process holds: the
// process's own folder of the system's process table (each process that reads the name finds
// its own there), so that two test runs side by side never meet on it.
constexpr const char* kFolderTakingNoFile = "/proc/self";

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
    return boutique::test::resourcesDir().parent_path() / "boutique";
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

    auto splash = Texture::fromFile(boutique::test::resourcesDir().string() + "/Default.png");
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
    auto splash = Texture::fromFile(boutique::test::resourcesDir().string() + "/Default.png");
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
    auto splash = Texture::fromFile(boutique::test::resourcesDir().string() + "/Default-ipad.png");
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

// Each device's picture is the size the usage gives it: the retina pad draws as the pad does.
TEST_F(HeadlessRunnerTest, TheDeviceSetsThePictureSize) {
    struct Case {
        const char* device;
        int width;
        int height;
    };
    for (const Case& c :
         {Case{"phone", 480, 320}, Case{"retina", 960, 640}, Case{"tall", 1136, 640},
          Case{"pad", 1024, 768}, Case{"pad-retina", 1024, 768}}) {
        RunnerOptions o = options(c.device, 0.1);
        o.screenshot = file(std::string(c.device) + ".png").string();
        ASSERT_EQ(HeadlessRunner::run(o), 0) << c.device;
        auto shot = Texture::fromFile(o.screenshot);
        ASSERT_TRUE(shot) << c.device;
        EXPECT_EQ(shot->getPixelsWide(), c.width) << c.device;
        EXPECT_EQ(shot->getPixelsHigh(), c.height) << c.device;
    }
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

// A `shows` line fails the run unless its node shows on the frame: in the tutorial's shop the
// coin bar does, while the quest button, visible to the scene, lies under the guide's bubble.
TEST_F(HeadlessRunnerTest, AShowsLineFailsTheRunWhenItsPictureIsCoveredOrMissing) {
    struct Case {
        const char* query;
        int status;
        const char* logged;
    };
    const Case cases[] = {
        {"coins_bar.png", 0, ""},
        {"quest_button_0.png", 1, "\"quest_button_0.png\" is covered"},
        {"no_such_picture.png", 1, "no visible node is \"no_such_picture.png\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        std::filesystem::remove_all(world.path() / "data");
        writeScript("4.5 tap-node play_button.png\n7 tap-node Design\n10 shows " +
                    std::string(c.query) + "\n");
        RunnerOptions o = options("phone", 11);
        o.script = file("script.txt").string();
        LogCapture log;
        EXPECT_EQ(HeadlessRunner::run(o), c.status);
        const std::string said = log.stop();
        if (c.status != 0) {
            EXPECT_NE(said.find(std::string("shows at line 3: ") + c.logged), std::string::npos)
                << said;
        }
    }
}

TEST_F(HeadlessRunnerTest, RefusesAFolderItCannotWriteInAndAPictureItCannotWriteWhole) {
    {
        LogCapture log;
        RunnerOptions o = options("phone", 0.1);
        o.dataDir = kFolderTakingNoFile;
        EXPECT_EQ(HeadlessRunner::run(o), 2);
        const std::string text = log.text();
        EXPECT_EQ(text.rfind(std::string("Runner: cannot write in the data folder ") +
                                 kFolderTakingNoFile + ": ",
                             0),
                  0u)
            << text;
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

// Every file under `folder` with the size and hash of its bytes: what a run that must write nothing
// is held to.
std::map<std::string, std::string> folderContents(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const auto name = std::filesystem::relative(entry.path(), folder).string();
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string bytes(std::istreambuf_iterator<char>(in), {});
            files[name] = std::to_string(bytes.size()) + " bytes, hash " +
                          std::to_string(std::hash<std::string>{}(bytes));
        } else {
            files[name] = "<folder>";
        }
    }
    return files;
}

// Two copies on one data folder would each save their own game over the other's: the second
// stops at once and writes nothing there, whether the first is another process or not.
TEST_F(HeadlessRunnerTest, ASecondCopyOnAFolderInUseStopsWithoutWritingAnything) {
    const auto data = world.path() / "data";
    GameProcess first(builtGame(),
                      {"--headless", "--data-dir", data.string(), "--seconds", "86400"});
    ASSERT_GT(first.pid, 0);
    first.readUntil([](const std::string& line) {
        return line.find("a new game starts") != std::string::npos;
    });
    const auto before = folderContents(data);
    ASSERT_FALSE(before.empty());

    GameProcess second(builtGame(), {"--headless", "--data-dir", data.string(), "--seconds", "5"});
    ASSERT_GT(second.pid, 0);
    EXPECT_EQ(second.wait(), 2) << second.output;
    EXPECT_NE(second.output.find("Boutique is already running with this data folder"),
              std::string::npos)
        << second.output;
    kill(first.pid, SIGTERM);
    EXPECT_EQ(first.wait(), 0) << first.output;

    // The folder as the first copy left it, held here: the runner in this process refuses it
    // the same way, before anything is written.
    const auto settled = folderContents(data);
    std::unique_ptr<FolderLock> held;
    ASSERT_EQ(FolderLock::take(data, &held, nullptr), FolderLock::Result::Taken);
    {
        // A headless run says it in the log alone: no box is asked for.
        int boxes = 0;
        WindowRunner::setMessageBox([&](const std::string&, const std::string&) { ++boxes; });
        LogCapture log;
        EXPECT_EQ(HeadlessRunner::run(options("phone", 2.0)), 2);
        EXPECT_NE(log.text().find("Boutique is already running with this data folder"),
                  std::string::npos)
            << log.text();
        WindowRunner::setMessageBox({});
        EXPECT_EQ(boxes, 0);
    }
    EXPECT_EQ(folderContents(data), settled);
    held.reset();
    EXPECT_EQ(HeadlessRunner::run(options("phone", 0.5)), 0) << "the folder is free again";
}

// A kill in the middle of an atomic write leaves "<name>.XXXXXX" beside the file; the next
// start sweeps each such leftover, and nothing else.
TEST_F(HeadlessRunnerTest, TheNextStartSweepsTheWritesAKillLeftUnfinished) {
    const auto data = world.path() / "data";
    const auto documents = data / "Documents";
    const auto caches = data / "Caches";
    std::filesystem::create_directories(documents);
    std::filesystem::create_directories(caches);
    const std::vector<std::filesystem::path> leftovers{
        data / ".boutique-write-check.Ab12Cd", data / "stand-in-store.plist.Zz99Yy",
        documents / "avatar.jpg.Qq11Ww", caches / "friend-1.jpg.Rr22Tt"};
    const std::vector<std::filesystem::path> kept{
        caches / "friend-1.jpg", documents / "avatar.jpg.rejected", caches / "notes.txt.Ab12Cd"};
    for (const auto& path : leftovers) std::ofstream(path) << "partial";
    for (const auto& path : kept) std::ofstream(path) << "whole";

    ASSERT_EQ(HeadlessRunner::run(options("phone", 0.5)), 0);
    for (const auto& path : leftovers) EXPECT_FALSE(std::filesystem::exists(path)) << path;
    for (const auto& path : kept) EXPECT_TRUE(std::filesystem::exists(path)) << path;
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

// Every game a test starts asks none of its servers on this machine's own ports, where another
// program may answer: the start refuses a settings file that leaves any server the game knows
// on its default port, as it reads it.
TEST_F(HeadlessRunnerTest, AGameStartedFromATestIsRefusedServersOnTheirDefaultPorts) {
    const std::vector<std::string> all{"social", "updates", "settings", "events"};
    const struct {
        const char* settings;  // nullptr: no file
        std::vector<std::string> left;
    } cases[] = {
        {nullptr, all},
        {"{", all},
        {R"({"host": "127.0.0.1"})", all},
        {R"({"social": {"host": "127.0.0.1", "port": 40000}})", {"updates", "settings", "events"}},
        {R"({"social": {"port": 40000}, "updates": {"port": 40000}, "settings": {"port": 40000},
             "events": {"port": 5000}})",
         {"events"}},
    };
    const auto settings = file("servers.json");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings ? c.settings : "no file");
        std::filesystem::remove(settings);
        if (c.settings) std::ofstream(settings) << c.settings;
        EXPECT_EQ(GameProcess::serversOnTheirDefaultPorts(settings), c.left);
    }
    std::ofstream(settings) << TestWorld::closedServerSettings();
    EXPECT_TRUE(GameProcess::serversOnTheirDefaultPorts(settings).empty());
    std::ofstream(settings) << TestWorld::closedServerSettingsBut("social", 40000);
    EXPECT_TRUE(GameProcess::serversOnTheirDefaultPorts(settings).empty());
    std::ofstream(settings) << TestWorld::closedServerSettingsBut("social", 6255);
    EXPECT_EQ(GameProcess::serversOnTheirDefaultPorts(settings),
              std::vector<std::string>{"social"});

    // The game is not started, and the test fails; so is a game given no data folder (it would
    // run in the player's).
    const auto data = (world.path() / "data").string();
    pid_t pid = 0;
    EXPECT_NONFATAL_FAILURE(
        {
            GameProcess game(builtGame(), {"--headless", "--data-dir", data, "--seconds", "0"},
                             {.settings = R"({"social": {"host": "127.0.0.1", "port": 40000}})"});
            pid = game.pid;
        },
        "ports of its servers: updates settings events");
    EXPECT_EQ(pid, -1);
    EXPECT_NONFATAL_FAILURE(
        {
            GameProcess game(builtGame(), {"--headless", "--seconds", "0"});
            pid = game.pid;
        },
        "must be given its data folder");
    EXPECT_EQ(pid, -1);
    // A data folder said to be refused must refuse the file.
    EXPECT_NONFATAL_FAILURE(
        {
            GameProcess game(builtGame(), {"--headless", "--data-dir", data, "--seconds", "0"},
                             {.dataFolderRefused = true});
            pid = game.pid;
        },
        "takes a file");
    EXPECT_EQ(pid, -1);
}

// The game opens its HTTP library on a thread of its own as it starts. A run that ends at once,
// while that thread may still be setting the library up, still ends by itself with its own
// status: the game waits for the thread, so the library's exit handlers never run under it.
TEST_F(HeadlessRunnerTest, ARunEndingAtOnceEndsCleanlyWhileTheHttpLibraryOpens) {
    writeScript("0.1 fly away\n");
    const auto data = (world.path() / "data").string();
    const struct {
        std::vector<std::string> args;
        int status;
        const char* says;
        GameServers servers;
    } cases[] = {
        {{"--headless", "--data-dir", data, "--script", file("script.txt").string()},
         2,
         "refused",
         {}},
        {{"--headless", "--data-dir", kFolderTakingNoFile},
         2,
         "cannot write in the data folder",
         {.dataFolderRefused = true}},
        {{"--headless", "--data-dir", data, "--seconds", "0"}, 0, "", {}},
    };
    for (const auto& c : cases) {
        // Several times over: the end falls at a different point of the opening each time.
        for (int run = 0; run < 3; ++run) {
            GameProcess game(builtGame(), c.args, c.servers);
            EXPECT_EQ(game.wait(), c.status) << c.args.back() << " run " << run << "\n"
                                             << game.output;
            EXPECT_NE(game.output.find(c.says), std::string::npos) << game.output;
        }
    }
}

TEST_F(HeadlessRunnerTest, ATerminatedRunSavesAndExitsAsAClosedWindowDoes) {
    for (int signal : {SIGTERM, SIGINT}) {
        const auto data = world.path() / ("data-" + std::to_string(signal));
        GameProcess game(builtGame(),
                         {"--headless", "--data-dir", data.string(), "--seconds", "86400"});
        ASSERT_GT(game.pid, 0);
        // Once the game has loaded (a new player here), stop it.
        game.readUntil([](const std::string& line) {
            return line.find("a new game starts") != std::string::npos;
        });
        kill(game.pid, signal);
        EXPECT_EQ(game.wait(), 0) << game.output;
        EXPECT_NE(game.output.find("saving and stopping"), std::string::npos);
        EXPECT_NE(game.output.find("Session paused"), std::string::npos)
            << "the game went through its end";
        EXPECT_TRUE(std::filesystem::exists(data / "Documents" / "savefile1.sav"));
    }
}

// Every end of a run, at its time, on Ctrl-C or on SIGTERM, tells once that the session paused
// (none of the game's parts repeats it) and once where the save went, naming the file written.
TEST_F(HeadlessRunnerTest, EveryEndTellsOnceThatItPausedAndWhereItSaved) {
    struct Case {
        const char* name;
        int signal;  // 0: the run ends at its time
    };
    for (const Case& c : {Case{"time", 0}, Case{"Ctrl-C", SIGINT}, Case{"SIGTERM", SIGTERM}}) {
        const auto data = world.path() / (std::string("ends-") + std::to_string(c.signal));
        GameProcess game(builtGame(), {"--headless", "--data-dir", data.string(), "--seconds",
                                       c.signal ? "86400" : "8"});
        ASSERT_GT(game.pid, 0);
        game.readUntil([](const std::string& line) {
            return line.find("a new game starts") != std::string::npos;
        });
        if (c.signal) kill(game.pid, c.signal);
        EXPECT_EQ(game.wait(), 0) << c.name << "\n" << game.output;
        auto times = [&](const std::string& what) {
            return GameProcess::timesSaid(game.output, what);
        };
        EXPECT_EQ(times("Session paused"), 1) << c.name << "\n" << game.output;
        const std::string told = "Runner: the game was saved to ";
        EXPECT_EQ(times(told), 1) << c.name << "\n" << game.output;
        const auto at = game.output.find(told + data.string() + "/Documents/");
        ASSERT_NE(at, std::string::npos) << c.name << "\n" << game.output;
        const auto from = at + told.size();
        const std::string path = game.output.substr(from, game.output.find('\n', from) - from);
        EXPECT_TRUE(path.ends_with(".sav") && std::filesystem::exists(path)) << path;
    }
}

// Ctrl-C or SIGTERM while a line waits for its node is a stop asked for, not a line that
// failed: the game saves and the run ends as a quit does.
TEST_F(HeadlessRunnerTest, AStopWhileALineWaitsSavesAndExitsAsAQuitDoes) {
    writeScript("0.1 tap-node no-such-node\n");
    for (int signal : {SIGINT, SIGTERM}) {
        const auto data = world.path() / ("data-" + std::to_string(signal));
        GameProcess game(builtGame(), {"--headless", "--data-dir", data.string(), "--seconds",
                                       "86400", "--script", file("script.txt").string()});
        ASSERT_GT(game.pid, 0);
        // The line waits from the first frames on, and for 15 s: the game loads meanwhile.
        game.readUntil([](const std::string& line) {
            return line.find("a new game starts") != std::string::npos;
        });
        kill(game.pid, signal);
        EXPECT_EQ(game.wait(), 0) << game.output;
        EXPECT_NE(game.output.find("saving and stopping"), std::string::npos) << game.output;
        EXPECT_EQ(game.output.find("no visible node"), std::string::npos) << game.output;
        EXPECT_NE(game.output.find("Session paused"), std::string::npos)
            << "the game went through its end";
        EXPECT_TRUE(std::filesystem::exists(data / "Documents" / "savefile1.sav"));
    }
}

// Ctrl-C in the store: the game resigns, then ends; each local notification it leaves is
// told in the terminal once.
TEST_F(HeadlessRunnerTest, CtrlCInTheStoreTellsEachLocalNotificationOnce) {
    writeScript("4.5 tap-node play_button.png\n");
    GameProcess game(builtGame(), {"--headless", "--data-dir", (world.path() / "data").string(),
                                   "--seconds", "86400", "--script", file("script.txt").string()});
    ASSERT_GT(game.pid, 0);
    game.readUntil([](const std::string& line) {
        return line.find("the tutorial starts") != std::string::npos;
    });
    kill(game.pid, SIGINT);
    EXPECT_EQ(game.wait(), 0) << game.output;
    std::map<std::string, int> told;
    std::istringstream lines(game.output);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("Local notification for ")) ++told[line];
    }
    EXPECT_FALSE(told.empty()) << game.output;
    for (const auto& [line, times] : told) EXPECT_EQ(times, 1) << line;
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
    const auto fixture = boutique::test::sourceDir() / "tests/fixtures/save-before-records";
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
    // The first question about a sale starts the local special offer of a player past level
    // 10, stamped with the moment it is asked; that moment follows the content server's
    // answer (here its absence), not the seed. Both runs start one.
    EXPECT_EQ(first["lastLocalSpecialOffer"].isNull(), second["lastLocalSpecialOffer"].isNull());
    for (Value* tree : {&first, &second}) tree->dictionary().erase("lastLocalSpecialOffer");
    EXPECT_TRUE(first == second);
}

// The run's clock starts from the stamp of the save the game loads, and only from it: a save
// the loader refuses (here one whose stores are not a list) says nothing about the time, or
// its stamp of 2030 would credit years of takings "earned while away".
TEST_F(HeadlessRunnerTest, TheClockComesOnlyFromTheSaveThatIsLoaded) {
    const auto fixture = boutique::test::sourceDir() / "tests/fixtures/save-before-records";
    const auto documents = world.path() / "data" / "Documents";
    auto withRoot = [&](const std::function<void(Dictionary&)>& edit) {
        auto tree = PropertyList::readFile(fixture / "savefile1.sav");
        EXPECT_TRUE(tree);
        const auto root = (*tree)["$top"]["root"].asUid().index;
        edit(tree->dictionary()["$objects"].array()[root].dictionary());
        std::filesystem::create_directories(documents);
        ASSERT_TRUE(
            PropertyList::writeFile(documents / "savefile1.sav", *tree, PlistFormat::Binary));
        std::filesystem::copy_file(fixture / "UserDefaults.plist",
                                   world.path() / "data" / "UserDefaults.plist",
                                   std::filesystem::copy_options::overwrite_existing);
    };
    // The stamp of the save the run wrote at its end (the other slot): the run's game time.
    const auto writtenStamp = [&] {
        auto tree = PropertyList::readFile(documents / "savefile.sav");
        if (!tree) return 0.0;
        return (*tree)["$objects"][(*tree)["$top"]["root"].asUid().index]["timestamp"].asDouble();
    };
    const double wall = Clock::now();
    withRoot([](Dictionary& root) {
        root["timestamp"] = 1900000000;
        root["stores"] = 5;
    });
    // Beside it the fixture's own save, stamped long ago, which loads: a new game never
    // writes over a refused save the player did not give up, so the run's end writes the
    // loaded game, into the refused slot once it is kept aside.
    std::filesystem::copy_file(fixture / "savefile1.sav", documents / "savefile.sav");
    const auto stampOfTheRefusedSlot = [&] {
        auto tree = PropertyList::readFile(documents / "savefile1.sav");
        if (!tree) return 0.0;
        return (*tree)["$objects"][(*tree)["$top"]["root"].asUid().index]["timestamp"].asDouble();
    };
    LogCapture log;
    ASSERT_EQ(HeadlessRunner::run(options("phone", 0.5)), 0);
    EXPECT_NE(log.stop().find("Could not load savefile1.sav"), std::string::npos);
    EXPECT_GT(stampOfTheRefusedSlot(), wall - 600);
    EXPECT_LT(stampOfTheRefusedSlot(), wall + 600) << "the refused save's stamp set the clock";

    // A stamp ahead of the wall clock in a save that loads: the clock starts from it.
    std::filesystem::remove_all(world.path() / "data");
    const double ahead = std::floor(wall) + 5000;
    withRoot([&](Dictionary& root) { root["timestamp"] = static_cast<std::int64_t>(ahead); });
    ASSERT_EQ(HeadlessRunner::run(options("phone", 0.5)), 0);
    EXPECT_GE(writtenStamp(), ahead);
    EXPECT_LT(writtenStamp(), ahead + 60);
    Clock::useRealTime();
}

// A run killed while a content package was put in place leaves the package's journal, the
// files still waiting in the download folder and the temporaries of its writes. The game
// started again puts the rest in place and records the package with its new-item marks before
// anything reads the downloaded content, and clears what else was left.
TEST_F(HeadlessRunnerTest, TheNextStartFinishesAPackageAKilledRunLeftHalfInPlace) {
    const auto fixture = boutique::test::sourceDir() / "tests/fixtures/save-before-records";
    const auto data = world.path() / "data";
    const auto documents = data / "Documents";
    const auto mdr = documents / "mdrData";
    const auto downloads = documents / "downloadData";
    std::filesystem::create_directories(mdr);
    std::filesystem::create_directories(downloads / "11.0");
    std::filesystem::copy_file(fixture / "savefile1.sav", documents / "savefile1.sav");
    {
        // A game started before, with its version recorded, so "mdrData" is kept.
        auto defaults = PropertyList::readFile(fixture / "UserDefaults.plist");
        ASSERT_TRUE(defaults);
        defaults->set("appVersion", 1000000.0);
        defaults->set("updateVersion", 10.9);
        ASSERT_TRUE(PropertyList::writeFile(data / "UserDefaults.plist", *defaults));
    }
    std::ofstream(mdr / "a.txt") << "a";  // the first file was in place
    std::ofstream(downloads / "11.0" / "b.txt") << "b";
    std::ofstream(downloads / "11.0.zip") << "zip";
    std::ofstream(mdr / "c.txt.incoming") << "c";
    std::ofstream(mdr / "list-of-items.plist.Ab12Cd") << "partial";
    ASSERT_TRUE(PropertyList::writeFile(documents / "downloadJournal.plist",
                                        Value(Dictionary{{"version", 11.0},
                                                         {"texturesChanged", false},
                                                         {"newIds", Array{20000}},
                                                         {"folder", "11.0"}})));

    LogCapture log;
    ASSERT_EQ(HeadlessRunner::run(options("phone", 2.0)), 0);
    const std::string lines = log.stop();
    EXPECT_NE(lines.find("Content package 11 was being applied when the game stopped; it is in "
                         "place now"),
              std::string::npos)
        << lines;
    EXPECT_TRUE(std::filesystem::exists(mdr / "a.txt"));
    EXPECT_TRUE(std::filesystem::exists(mdr / "b.txt"));
    EXPECT_FALSE(std::filesystem::exists(mdr / "c.txt.incoming"));
    EXPECT_FALSE(std::filesystem::exists(mdr / "list-of-items.plist.Ab12Cd"));
    EXPECT_FALSE(std::filesystem::exists(documents / "downloadJournal.plist"));
    EXPECT_TRUE(std::filesystem::is_empty(downloads));
    auto defaults = PropertyList::readFile(data / "UserDefaults.plist");
    ASSERT_TRUE(defaults);
    EXPECT_EQ((*defaults)["updateVersion"].asDouble(), 11.0);
    EXPECT_EQ((*defaults)["listOfNewUpdateId"], Value(Array{20000}));
}

// A minute of play with every hostile file of the issue in place, as a download or a hand
// leaves them: each is refused from its budget (the log says so, and the downloaded ones are
// gone afterwards), so the run takes the time and memory of an ordinary one. The bounds are
// the refusals; the memory ceiling is about twice the run's own figure and the time's far
// above it (a few seconds), both far below what the files cost before (1.3 to 2 GB, 15 to 33 s
// each).
TEST_F(HeadlessRunnerTest, AMinuteOfPlayWithHostileFilesInPlaceStaysWithinBudget) {
    const auto fixture = boutique::test::sourceDir() / "tests/fixtures/save-before-records";
    const auto data = world.path() / "hostile";
    const auto documents = data / "Documents";
    const auto mdr = documents / "mdrData";
    std::filesystem::create_directories(mdr);
    std::filesystem::copy_file(fixture / "savefile1.sav", documents / "savefile1.sav");
    {
        // The defaults of a game started before: with its version recorded, the start keeps
        // "mdrData" rather than clearing it for a new version of the game.
        auto defaults = PropertyList::readFile(fixture / "UserDefaults.plist");
        ASSERT_TRUE(defaults);
        defaults->set("appVersion", 1000000.0);
        ASSERT_TRUE(PropertyList::writeFile(data / "UserDefaults.plist", *defaults));
    }
    {
        // Settings of more nodes than any list may hold.
        std::ofstream out(mdr / "settings.plist", std::ios::binary);
        out << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>k</key><array>";
        for (std::uint64_t i = 0; i < InputBudget::kMaxListNodes; ++i) out << "<true/>";
        out << "</array></dict></plist>";
    }
    // A HUD picture claiming 16000 x 16000, and a sheet's picture claiming 20000 x 20000.
    std::ofstream(mdr / "coins_bar.png", std::ios::binary) << pngClaiming(16000, 16000);
    std::ofstream(mdr / "Default.png", std::ios::binary) << pngClaiming(20000, 20000);
    {
        // A catalogue list of more records than a merge may leave.
        Array items;
        const auto bogus = [](int id) {
            return Value(Dictionary{{"id", id}, {"className", "Decoration"}});
        };
        for (int i = 0; i < int(InputBudget::kMaxMergeRecords) + 1; ++i)
            items.push_back(bogus(100000 + i));
        ASSERT_TRUE(PropertyList::writeFile(mdr / "list-of-items.plist",
                                            Value(Dictionary{{"items", items}})));
    }
    {
        // The newer save slot: the fixture with more objects than a save may hold.
        auto tree = PropertyList::readFile(fixture / "savefile1.sav");
        ASSERT_TRUE(tree);
        Array& objects = tree->dictionary()["$objects"].array();
        for (std::size_t i = objects.size(); i <= InputBudget::kMaxSaveObjects; ++i)
            objects.push_back(static_cast<std::int64_t>(i));
        ASSERT_TRUE(
            PropertyList::writeFile(documents / "savefile.sav", *tree, PlistFormat::Binary));
    }
    const auto script = world.path() / "play.txt";
    std::ofstream(script) << "1.5 tap-node play_button.png\n";

    const auto started = std::chrono::steady_clock::now();
    GameProcess game(builtGame(), {"--headless", "--data-dir", data.string(), "--seconds", "60",
                                   "--seed", "7", "--script", script.string()});
    ASSERT_GT(game.pid, 0);
    ASSERT_EQ(game.wait(), 0) << game.output;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const long peakMegabytes = game.usage.ru_maxrss / 1024;
    RecordProperty("peakMegabytes", static_cast<int>(peakMegabytes));

    for (const char* refusal :
         {"Property list refused: XML list has too many nodes",
          "Removed the refused downloaded file settings.plist",
          "refused: it declares 16000 x 16000 pixels, past the picture budget",
          "Removed the refused downloaded file coins_bar.png",
          "Removed the refused downloaded file Default.png",
          "The downloaded list-of-items.plist holds more records than the budget",
          "Could not load savefile.sav: archive holds"}) {
        EXPECT_NE(game.output.find(refusal), std::string::npos) << refusal;
    }
    for (const char* gone :
         {"settings.plist", "coins_bar.png", "Default.png", "list-of-items.plist"})
        EXPECT_FALSE(std::filesystem::exists(mdr / gone)) << gone;
    EXPECT_TRUE(std::filesystem::exists(documents / "savefile.sav.rejected"));
    EXPECT_LT(peakMegabytes, kPlayMemoryBudgetMegabytes) << "peak memory of the run";
    // The servers it looked for are the test world's closed port, none of their own ports on
    // this machine, where another program may answer.
    EXPECT_EQ(game.output.find("localhost:"), std::string::npos) << game.output;
    EXPECT_NE(
        game.output.find("nothing answers at 127.0.0.1:" + std::to_string(TestWorld::closedPort())),
        std::string::npos)
        << game.output;
    EXPECT_LT(seconds, 120) << "time of the run";
}

}  // namespace
}  // namespace boutique::test
