// The end of the game and the social server, with the game's own executable and the stand-in
// server (tests/peers/social_server.py): a player with an account quits, and the save the quit
// wrote is the one the server keeps; a server away or silent does not hold the end past its few
// seconds; a save that never reached the server (the server away, the game killed) goes at the
// next start that reaches it.

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include "foundation/Compression.h"
#include "foundation/PropertyList.h"
#include "game/data/GameState.h"
#include "game/data/GameStateBase.h"
#include "game/social/SocialState.h"
#include "support/CheckoutPaths.h"
#include "support/GameProcess.h"
#include "support/HeadlessScenario.h"
#include "support/SocialStandIn.h"

namespace boutique::test {
namespace {

namespace fs = std::filesystem;

class SaveAtTheEndScenario : public HeadlessScenario {
protected:
    void SetUp() override {
        if (!SocialStandIn::canRun()) GTEST_SKIP() << "python3 is not installed";
        // Anna's game past the tutorial, the same for every case.
        if (!fs::exists(file("tutorial-save"))) {
            ASSERT_EQ(playTheTutorial(), 0);
            keepTheSave();
        }
        ASSERT_TRUE(standIn.start());
        standIn.seedNeighbours();
    }
    void TearDown() override { standIn.stop(); }

    fs::path data() { return world.path() / "data"; }

    // Anna's account on this device, as her user defaults hold it.
    void signIn() {
        const fs::path defaultsFile = data() / "UserDefaults.plist";
        std::optional<Value> defaults = PropertyList::readFile(defaultsFile);
        ASSERT_TRUE(defaults && defaults->isDictionary());
        defaults->set(SocialState::kUsernameKey, Value("Anna"));
        defaults->set(SocialState::kUdidKey, Value(SocialStandIn::kAnnaUdid));
        ASSERT_TRUE(PropertyList::writeFile(defaultsFile, *defaults, PlistFormat::Xml));
    }

    // The game's own executable plays `script` in Anna's data folder, its social server the
    // stand-in (`serverUp`) or the world's closed port. With `stopWhenShown`, the test sends
    // SIGTERM once the script's dump of that name is written (the line after it holds the game
    // there, at the pace of real time). The exit status; the game's log in gameLog.
    int play(const std::string& script, bool serverUp = true, const std::string& stopWhenShown = {},
             const std::function<void()>& beforeStop = {}) {
        std::ofstream(file("play.txt")) << script;
        GameProcess game(resourcesDir().parent_path() / "boutique",
                         {"--headless", "--data-dir", data().string(), "--seconds", "600",
                          "--script", file("play.txt").string()},
                         {.settings = serverUp ? TestWorld::closedServerSettingsBut(
                                                     "social", standIn.server().port())
                                               : TestWorld::closedServerSettings()});
        if (game.pid <= 0) {
            ADD_FAILURE() << "the game did not start";
            return -2;
        }
        bool dumped = true, ended = false;
        if (!stopWhenShown.empty()) {
            // A limit on waiting, not a measure: the line after the dump holds for 15 s.
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            while (!fs::exists(file(stopWhenShown)) && !(ended = hasEnded(game.pid)) &&
                   std::chrono::steady_clock::now() < limit) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            dumped = fs::exists(file(stopWhenShown));
            if (dumped && beforeStop) beforeStop();
            kill(game.pid, SIGTERM);
        }
        game.readUntil([](const std::string&) { return false; });
        const int status = game.wait();
        gameLog = game.output;
        EXPECT_TRUE(dumped) << "waited for the run to write " << stopWhenShown << "; "
                            << (ended ? "the game ended first" : "120 s passed without it")
                            << ". The game said:\n"
                            << gameLog;
        return status;
    }
    // Whether the process has ended (it is left for GameProcess::wait to reap).
    static bool hasEnded(pid_t pid) {
        siginfo_t info{};
        return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
               info.si_pid != 0;
    }

    // The save Anna's account keeps on the server, inflated; none when it keeps none.
    std::optional<Data> serverSave() {
        const Value kept = standIn.call("standInState")["accounts"]["anna"]["save"];
        if (!kept.isData() || kept.asData().empty()) return std::nullopt;
        return Compression::gzipInflate(kept.asData());
    }
    // The bytes of the save file the next start loads (the user defaults name it).
    Data saveToLoad() {
        const std::optional<Value> defaults = PropertyList::readFile(data() / "UserDefaults.plist");
        const bool second =
            defaults && (*defaults)[GameStateBase::kShouldTrySecondSaveKey].asBool();
        std::ifstream in(
            data() / "Documents" /
                (second ? GameStateBase::kSecondSaveFile : GameStateBase::kFirstSaveFile),
            std::ios::binary);
        return Data(std::istreambuf_iterator<char>(in), {});
    }
    // The stamp and coins of a save: {stamp, coins}, {-1, -1} when it does not decode.
    std::pair<std::int64_t, int> stampAndCoins(const Data& archive) {
        std::pair<std::int64_t, int> found{-1, -1};
        lookAtTheSave([&](GameState&) {
            if (auto state = GameStateBase::decodeNeighbourSave(archive)) {
                found = {state->lastSaveTimestamp, state->playerMoney()};
            }
        });
        return found;
    }

    SocialStandIn standIn;
};

// Anna takes what came while she was away, plays on for 20 s (the periodic save came before
// and the next is 45 s away) and stops the game with SIGTERM: the server keeps the save the stop
// wrote, byte for byte.
TEST_F(SaveAtTheEndScenario, AQuitLeavesItsOwnSaveOnTheServer) {
    restoreTheSave();
    ASSERT_NO_FATAL_FAILURE(signIn());
    const int status = play(
        "3 tap-node play_button.png\n"
        "13 tap-node-if ok\n14 tap-node-if Collect\n17 tap-node-if ok\n"
        "18 tap-node-if Collect\n21 tap-node-if Collect\n"
        "35 dump " +
            file("stop.json").string() + "\n35 tap-node no-such-node\n",
        true, "stop.json");
    ASSERT_EQ(status, 0) << gameLog;
    EXPECT_NE(gameLog.find("The save reached the social server"), std::string::npos) << gameLog;
    const std::optional<Data> kept = serverSave();
    ASSERT_TRUE(kept) << "the server keeps a save of Anna's";
    EXPECT_TRUE(*kept == saveToLoad()) << "the server keeps the save the stop wrote";
}

// A quit sends the save it wrote, once: the server that answers has it from that one upload,
// and the log says it arrived. The uploads are counted from the dump on, which the run writes
// once the start's own uploads are answered (it keeps to the pace of the server until then).
TEST_F(SaveAtTheEndScenario, AQuitSendsItsSaveOnce) {
    restoreTheSave();
    ASSERT_NO_FATAL_FAILURE(signIn());
    auto uploads = [this] {
        return standIn.call("standInState")["accounts"]["anna"]["saveUploads"].asInt();
    };
    long long before = -1;
    const int status =
        play("3 tap-node play_button.png\n13 tap-node-if ok\n14 tap-node-if Collect\n" +
                 paceOfTheServers(3.5, 20) + "20 dump " + file("stop.json").string() +
                 "\n20 tap-node no-such-node\n",
             true, "stop.json", [&] { before = uploads(); });
    ASSERT_EQ(status, 0) << gameLog;
    ASSERT_GE(before, 0) << "the server's count was never read";
    const long long after = uploads();
    EXPECT_EQ(after - before, 1) << "the server had counted " << before
                                 << " uploads of Anna's save once the start's calls were "
                                    "answered, and "
                                 << after << " after the stop. The game said:\n"
                                 << gameLog;
    EXPECT_NE(gameLog.find("The save reached the social server"), std::string::npos) << gameLog;
    const std::optional<Data> kept = serverSave();
    ASSERT_TRUE(kept);
    EXPECT_TRUE(*kept == saveToLoad()) << "the server keeps the save the stop wrote";
}

// Stopped with SIGTERM while the server takes the call and says nothing: the terminal says the
// save is being sent and that a second SIGTERM or a Ctrl-C stops at once; a second signal ends
// the wait there, and the save, already on the disk, is the one the next start loads.
TEST_F(SaveAtTheEndScenario, ASecondStopSignalEndsTheWaitForTheUploadAtOnce) {
    restoreTheSave();
    ASSERT_NO_FATAL_FAILURE(signIn());
    std::ofstream(file("play.txt")) << "3 tap-node play_button.png\n13 tap-node-if ok\n"
                                       "14 tap-node-if Collect\n20 dump "
                                    << file("stop.json").string() << "\n20 tap-node no-such-node\n";
    GameProcess game(
        resourcesDir().parent_path() / "boutique",
        {"--headless", "--data-dir", data().string(), "--seconds", "600", "--script",
         file("play.txt").string()},
        {.settings = TestWorld::closedServerSettingsBut("social", standIn.server().port())});
    ASSERT_GT(game.pid, 0);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!fs::exists(file("stop.json")) && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(fs::exists(file("stop.json"))) << "the run never reached its dump";
    standIn.server().pause();
    kill(game.pid, SIGTERM);
    bool told = false;
    game.readUntil([&told](const std::string& line) {
        told =
            line.find("; send SIGTERM again or press Ctrl-C to stop at once") != std::string::npos;
        return told;
    });
    if (told) kill(game.pid, SIGTERM);
    game.readUntil([](const std::string&) { return false; });
    const int status = game.wait();
    standIn.server().resume();
    ASSERT_TRUE(told) << "the terminal was not told of the wait\n" << game.output;
    EXPECT_EQ(status, 0) << game.output;
    EXPECT_NE(game.output.find("Stopped without waiting for the social server"), std::string::npos)
        << game.output;
    EXPECT_EQ(game.output.find("did not answer the save within"), std::string::npos) << game.output;
    EXPECT_NE(stampAndCoins(saveToLoad()).first, -1) << "the stop's save is not on the disk";
}

// The server away (the port refuses) or silent (it takes the call and never answers): the
// quit waits no longer than its few seconds, says so, and ends as any quit does. While it waits
// the terminal says that the run is over and that Ctrl-C stops at once: no Ctrl-C came before.
TEST_F(SaveAtTheEndScenario, AQuitEndsWithinItsBoundWhenTheServerIsAwayOrSilent) {
    struct Case {
        const char* name;
        bool serverUp;
        bool paused;
        const char* says;
    };
    const char* const waitTold =
        "Runner: the run is over; the game is sending the save to the social server (5 s at "
        "most) before it ends; press Ctrl-C to stop at once";
    const Case cases[] = {
        {"away", false, false, "The social server could not take the save"},
        {"silent", true, true, "The social server did not answer the save within 5 s"},
    };
    for (const Case& c : cases) {
        restoreTheSave();
        ASSERT_NO_FATAL_FAILURE(signIn());
        if (c.paused) standIn.server().pause();
        const int status = play("3 tap-node play_button.png\n20 quit\n", c.serverUp);
        if (c.paused) standIn.server().resume();
        EXPECT_EQ(status, 0) << c.name << "\n" << gameLog;
        EXPECT_NE(gameLog.find(c.says), std::string::npos) << c.name << "\n" << gameLog;
        // Each step of the end told once: the pause, the save written, the wait for the server.
        auto times = [&](const std::string& what) { return GameProcess::timesSaid(gameLog, what); };
        EXPECT_EQ(times("Session paused"), 1) << c.name << "\n" << gameLog;
        EXPECT_EQ(times("Runner: the game was saved to "), 1) << c.name << "\n" << gameLog;
        if (c.paused) {
            EXPECT_NE(gameLog.find(waitTold), std::string::npos) << gameLog;
            EXPECT_EQ(times("5 s at most"), 1) << gameLog;
        }
        EXPECT_EQ(gameLog.find("Ctrl-C again"), std::string::npos) << c.name << "\n" << gameLog;
    }
}

// The server resets the connection of every save upload while the save is still on its way
// (the start's, the quick save's and the quit's): the quit stops waiting as soon as its upload
// has failed, says the save goes at the next start, and does not tell of a server that did not
// answer within its 5 s.
TEST_F(SaveAtTheEndScenario, AnUploadTheServerCutsOffEndsTheWaitAtOnce) {
    standIn.stop();
    ASSERT_TRUE(standIn.start({}, SocialStandIn::kResettingScript));
    standIn.seedNeighbours();
    restoreTheSave();
    ASSERT_NO_FATAL_FAILURE(signIn());
    standIn.call("standInSeed", {Value(Dictionary{{"resetSaves", true}})});
    const int status =
        play("3 tap-node play_button.png\n13 tap-node-if ok\n14 tap-node-if Collect\n20 quit\n");
    EXPECT_EQ(status, 0) << gameLog;
    EXPECT_GE(standIn.call("standInState")["savesReset"].asInt(), 1) << "no upload was cut off";
    EXPECT_NE(gameLog.find("The social server could not take the save; it is sent at the next "
                           "start"),
              std::string::npos)
        << gameLog;
    EXPECT_EQ(gameLog.find("did not answer the save within"), std::string::npos) << gameLog;
    EXPECT_NE(stampAndCoins(saveToLoad()).first, -1) << "the stop's save is not on the disk";
}

// The server goes away as the quit begins, its save still to be sent: the game is stopping, so
// the terminal hears what the stop does (the save goes at the next start), and not that the game
// plays on without the server.
TEST_F(SaveAtTheEndScenario, AServerGoneAsTheQuitBeginsIsToldAsTheStopsOwnWord) {
    restoreTheSave();
    ASSERT_NO_FATAL_FAILURE(signIn());
    std::ofstream(file("play.txt")) << "3 tap-node play_button.png\n20 quit\n";
    GameProcess game(
        resourcesDir().parent_path() / "boutique",
        {"--headless", "--data-dir", data().string(), "--seconds", "600", "--script",
         file("play.txt").string()},
        {.settings = TestWorld::closedServerSettingsBut("social", standIn.server().port())});
    ASSERT_GT(game.pid, 0);
    game.readUntil(
        [](const std::string& line) { return line.find("Session paused") != std::string::npos; });
    ASSERT_NE(game.output.find("Session paused"), std::string::npos) << game.output;
    const std::size_t stopping = game.output.size();
    standIn.stop();
    EXPECT_EQ(game.wait(), 0) << game.output;
    const std::string end = game.output.substr(stopping);
    EXPECT_NE(end.find("the game is sending the save to the social server"), std::string::npos)
        << end;
    EXPECT_NE(end.find("The social server could not take the save; it is sent at the next start"),
              std::string::npos)
        << end;
    EXPECT_EQ(end.find("plays on"), std::string::npos) << end;
    EXPECT_EQ(end.find("Servers:"), std::string::npos) << end;
}

// A save the server never got (the game ended with the server away, or killed while it was
// away) goes at the next start that reaches the server, before the player leaves the title.
TEST_F(SaveAtTheEndScenario, ASaveThatNeverReachedTheServerGoesAtTheNextStart) {
    struct Case {
        const char* name;
        const char* end;
    };
    const Case cases[] = {
        {"quit with the server away", "20 quit\n"},
        {"killed with the server away", "20 kill\n"},
    };
    for (const Case& c : cases) {
        restoreTheSave();
        ASSERT_NO_FATAL_FAILURE(signIn());
        play(
            std::string("3 tap-node play_button.png\n13 tap-node-if ok\n14 tap-node-if Collect\n") +
                c.end,
            false);
        const Data left = saveToLoad();
        ASSERT_FALSE(left.empty()) << c.name;
        // The server keeps nothing of Anna's yet (or what an earlier case sent).
        standIn.stop();
        ASSERT_TRUE(standIn.start());
        standIn.seedNeighbours();
        ASSERT_FALSE(serverSave()) << c.name;

        // The next start, with the server there; killed once the title's calls are answered,
        // so that no save of its own is made.
        play("1 wait-idle\n2 kill\n");
        EXPECT_NE(gameLog.find("has not reached the social server yet"), std::string::npos)
            << c.name << "\n"
            << gameLog;
        const std::optional<Data> kept = serverSave();
        ASSERT_TRUE(kept) << c.name << "\n" << gameLog;
        EXPECT_EQ(stampAndCoins(*kept), stampAndCoins(left)) << c.name;
        EXPECT_NE(stampAndCoins(*kept).first, -1) << c.name;

        // Known to be there now: the start after sends nothing again.
        standIn.stop();
        ASSERT_TRUE(standIn.start());
        standIn.seedNeighbours();
        play("1 wait-idle\n2 kill\n");
        EXPECT_EQ(gameLog.find("has not reached the social server yet"), std::string::npos)
            << c.name << "\n"
            << gameLog;
        EXPECT_FALSE(serverSave()) << c.name;
    }
}

}  // namespace
}  // namespace boutique::test
