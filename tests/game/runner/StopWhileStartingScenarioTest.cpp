// Ctrl-C or SIGTERM while the game starts, at each moment of the start: before the game's first
// line, as its launch ends (before it reads the saved game), while it reads the save, and once
// it has read it. The game ends by itself with status 0 every time. Before the save is read it
// says it stops before the game was loaded and leaves the data folder as it was; from the read
// on it saves and stops as a closed window does, and the saved game keeps what it held. The
// start after either is a start as usual.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "foundation/Log.h"
#include "foundation/PropertyList.h"
#include "game/runner/StopSignals.h"
#include "platform/DesktopDeviceIdentity.h"
#include "support/HeadlessScenario.h"

namespace boutique::test {
namespace {

// The coins of the game played before, told apart from a new game's 30,000.
constexpr int kCoinsPlayed = 12345;

// How a start ended, as the game said it.
enum class Ended { BeforeTheGameWasLoaded, SavingAndStopping, Otherwise };

class StopWhileStartingScenario : public HeadlessScenario {
protected:
    // Every file of the data folder with its size and a hash of its bytes.
    std::map<std::string, std::string> filesAndBytesIn(const std::filesystem::path& folder) {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            const std::string read = bytes.str();
            files[std::filesystem::relative(entry.path(), folder).string()] =
                std::to_string(read.size()) + " bytes, hash " +
                std::to_string(std::hash<std::string>{}(read));
        }
        return files;
    }
    void expectTheCoinsPlayed() {
        ASSERT_NO_FATAL_FAILURE(
            lookAtTheSave([](GameState& state) { EXPECT_EQ(state.playerMoney(), kCoinsPlayed); }));
    }

    // A game played before: started once, its coins changed, kept aside for each case.
    void playAGameBefore() {
        ASSERT_EQ(runGame(2, ""), 0) << gameLog;
        ASSERT_NO_FATAL_FAILURE(lookAtTheSave([](GameState& state) {
            state.setPlayerMoney(kCoinsPlayed);
            ASSERT_TRUE(GameStateBase::saveState(state));
        }));
        std::filesystem::copy(file("data"), file("played"),
                              std::filesystem::copy_options::recursive);
    }
    // The data folder of a case: the game played before, or a new player's; `before` what it
    // then holds.
    void layTheFolder(bool newPlayer) {
        const auto data = file("data");
        std::filesystem::remove_all(data);
        if (!newPlayer)
            std::filesystem::copy(file("played"), data, std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(data);
        std::ofstream(data / "servers.json") << TestWorld::closedServerSettings();
        before = filesAndBytesIn(data);
    }

    // What the game said of the stop, and what the folder then holds to match it: as it was
    // before the game was loaded, a save keeping the coins played once it was.
    Ended checkTheEnd(const std::string& said, int signal, bool newPlayer) {
        const std::string runner = "Runner: " + StopSignals::said(signal);
        const bool stopped =
            said.find(runner + " before the game was loaded; stopping") != std::string::npos;
        const bool saved = said.find(runner + "; saving and stopping") != std::string::npos;
        EXPECT_NE(stopped, saved) << "one end, told once:\n" << said;
        const auto data = file("data");
        if (stopped) {
            auto now = filesAndBytesIn(data);
            // A first start makes the device's identifier as its launch asks for it, before any
            // stop: the one thing of its own a folder new to the game keeps.
            if (newPlayer && !before.contains(DesktopDeviceIdentity::kFileName))
                now.erase(DesktopDeviceIdentity::kFileName);
            EXPECT_EQ(now, before) << "the folder as it was";
            EXPECT_EQ(said.find("Runner: the game was saved"), std::string::npos) << said;
        } else if (saved) {
            EXPECT_TRUE(
                std::filesystem::exists(data / "Documents" / GameStateBase::kFirstSaveFile) ||
                std::filesystem::exists(data / "Documents" / GameStateBase::kSecondSaveFile));
        }
        if (!newPlayer) expectTheCoinsPlayed();
        return stopped ? Ended::BeforeTheGameWasLoaded
                       : (saved ? Ended::SavingAndStopping : Ended::Otherwise);
    }
    // The next start: the game as it was, played on and saved as usual.
    void expectTheNextStartAsUsual(bool newPlayer) {
        ASSERT_EQ(runGame(3, ""), 0) << gameLog;
        EXPECT_EQ(gameLog.find("could not be read"), std::string::npos) << gameLog;
        if (!newPlayer) {
            ASSERT_NO_FATAL_FAILURE(expectTheCoinsPlayed());
        }
    }

    std::map<std::string, std::string> before;
};

// The game's own executable, stopped as a player's terminal or the desktop's session stops it.
TEST_F(StopWhileStartingScenario, AStopAtAnyMomentOfTheStartEndsCleanlyAndLosesNothing) {
    ASSERT_NO_FATAL_FAILURE(playAGameBefore());

    // The moments: sent before the game's first line (it waits, held back, for the game to take
    // it, whatever the machine's pace), as the launch says its first line (its save is read in
    // the frames after: the stop may come before the read or after it, and the game says which),
    // and once a frame of the loaded game was looked at (the run holds there, waiting for a node
    // that never shows, at the pace of real time).
    enum class Moment { BeforeItsFirstLine, AsTheLaunchEnds, OnceLoaded };
    const struct {
        const char* name;
        Moment moment;
    } moments[] = {
        {"before its first line", Moment::BeforeItsFirstLine},
        {"as the launch ends", Moment::AsTheLaunchEnds},
        {"once loaded", Moment::OnceLoaded},
    };
    const auto loaded = file("loaded.json");
    std::ofstream(file("hold.txt"))
        << "1 dump " << loaded.string() << "\n1 tap-node no node is named so\n";
    for (const int signal : {SIGTERM, SIGINT}) {
        for (const auto& m : moments) {
            for (const bool newPlayer : {false, true}) {
                SCOPED_TRACE(std::string(m.name) + (signal == SIGINT ? ", Ctrl-C" : ", SIGTERM") +
                             (newPlayer ? ", a new player" : ", a game played before"));
                layTheFolder(newPlayer);
                std::filesystem::remove(loaded);
                std::vector<std::string> args{"--headless", "--data-dir", file("data").string(),
                                              "--seconds", "86400"};
                if (m.moment == Moment::OnceLoaded) {
                    args.push_back("--script");
                    args.push_back(file("hold.txt").string());
                }
                GameProcess game(resourcesDir().parent_path() / "boutique", args, {},
                                 m.moment == Moment::BeforeItsFirstLine ? signal : 0);
                ASSERT_GT(game.pid, 0);
                if (m.moment == Moment::AsTheLaunchEnds) {
                    game.readUntil([&](const std::string& said) {
                        return said.find("You're building for") != std::string::npos;
                    });
                    ASSERT_NE(game.output.find("You're building for"), std::string::npos)
                        << game.output;
                    kill(game.pid, signal);
                } else if (m.moment == Moment::OnceLoaded) {
                    // A bound on the wait, not a measure: the dump comes at once.
                    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
                    while (!std::filesystem::exists(loaded) &&
                           std::chrono::steady_clock::now() < limit) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    }
                    ASSERT_TRUE(std::filesystem::exists(loaded)) << "the run held once loaded";
                    kill(game.pid, signal);
                }
                ASSERT_EQ(game.wait(), 0) << game.output;
                const Ended ended = checkTheEnd(game.output, signal, newPlayer);
                EXPECT_NE(ended, Ended::Otherwise) << game.output;
                // The moment the stop reached, told in the test's record.
                RecordProperty(std::string(m.name) + (signal == SIGINT ? ", Ctrl-C" : ", SIGTERM") +
                                   (newPlayer ? ", a new player" : ", a game played before"),
                               ended == Ended::BeforeTheGameWasLoaded ? "before the save was read"
                                                                      : "after the save was read");
                if (m.moment == Moment::BeforeItsFirstLine) {
                    EXPECT_EQ(ended, Ended::BeforeTheGameWasLoaded) << game.output;
                } else if (m.moment == Moment::OnceLoaded) {
                    EXPECT_EQ(ended, Ended::SavingAndStopping) << game.output;
                }
                ASSERT_NO_FATAL_FAILURE(expectTheNextStartAsUsual(newPlayer));
            }
        }
    }
}

// The moments in between, each taken exactly: the stop comes as the game says a line of its
// start (the signal raised in the game's own process as the line is logged). As the launch ends
// the save is not read yet: the start stops there and writes nothing. While the save is read
// (a file of the two that cannot be read, or none there for a new player) the read goes on, and
// the game saves and stops with all it held.
TEST_F(StopWhileStartingScenario, AStopAsTheStartSaysALineEndsItAsTheMomentAsks) {
    ASSERT_NO_FATAL_FAILURE(playAGameBefore());
    const struct {
        const char* name;
        const char* line;  // the game's line the stop comes with
        bool newPlayer;
        Ended ended;
    } cases[] = {
        {"as the launch ends", "You're building for", false, Ended::BeforeTheGameWasLoaded},
        {"as the launch ends, a new player", "You're building for", true,
         Ended::BeforeTheGameWasLoaded},
        {"while the save is read", "Could not load", false, Ended::SavingAndStopping},
        {"while the save is read, a new player", "No saved game yet", true,
         Ended::SavingAndStopping},
    };
    for (const auto& c : cases) {
        for (const int signal : {SIGINT, SIGTERM}) {
            SCOPED_TRACE(std::string(c.name) + (signal == SIGINT ? ", Ctrl-C" : ", SIGTERM"));
            layTheFolder(c.newPlayer);
            if (!c.newPlayer) {
                // The file the start does not load is damaged, so that the read says so on its
                // way, and goes on to the other.
                const std::optional<Value> defaults =
                    PropertyList::readFile(file("data") / "UserDefaults.plist");
                ASSERT_TRUE(defaults && defaults->isDictionary());
                const bool second = (*defaults)[GameStateBase::kShouldTrySecondSaveKey].asBool();
                const auto other =
                    file("data") / "Documents" /
                    (second ? GameStateBase::kFirstSaveFile : GameStateBase::kSecondSaveFile);
                ASSERT_TRUE(std::filesystem::exists(other));
                std::ofstream(other, std::ios::binary | std::ios::trunc) << "not a saved game";
                before = filesAndBytesIn(file("data"));
            }
            std::string said;
            bool raised = false;
            const std::string line = c.line;
            setLogSink([&](const std::string& text) {
                said += text + "\n";
                if (!raised && text.find(line) != std::string::npos) {
                    raised = true;
                    std::raise(signal);
                }
            });
            EXPECT_EQ(run(5, ""), 0) << said;
            setLogSink({});
            ASSERT_TRUE(raised) << "the start never said \"" << line << "\":\n" << said;
            EXPECT_EQ(checkTheEnd(said, signal, c.newPlayer), c.ended) << said;
            ASSERT_NO_FATAL_FAILURE(expectTheNextStartAsUsual(c.newPlayer));
        }
    }
}

}  // namespace
}  // namespace boutique::test
