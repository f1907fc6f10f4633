// Ctrl-C or SIGTERM while the game starts, each at several moments of the start, sent to the
// game's own executable as a player's terminal or the desktop's session sends it: the game ends
// by itself with status 0 every time. Before a game is loaded it says it stops and leaves the
// data folder as it was; once the game is being loaded it saves and stops as a closed window
// does, and the saved game keeps what it held. The start after either is a start as usual.

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "game/runner/StopSignals.h"
#include "support/HeadlessScenario.h"

namespace boutique::test {
namespace {

// The coins of the game played before, told apart from a new game's 30,000.
constexpr int kCoinsPlayed = 12345;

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
};

TEST_F(StopWhileStartingScenario, AStopAtAnyMomentOfTheStartEndsCleanlyAndLosesNothing) {
    // A game played before: started once, its coins changed, kept aside for each case.
    ASSERT_EQ(runGame(2, ""), 0) << gameLog;
    ASSERT_NO_FATAL_FAILURE(lookAtTheSave([](GameState& state) {
        state.setPlayerMoney(kCoinsPlayed);
        ASSERT_TRUE(GameStateBase::saveState(state));
    }));
    const auto data = file("data");
    const auto played = file("played");
    std::filesystem::copy(data, played, std::filesystem::copy_options::recursive);

    // The moments: sent at once to a game that holds the signals back until its first line
    // (none of the game is loaded then), as the launch says its first line (its save is read
    // in the frames after), and once the title shows (the game loaded).
    enum class Moment { AtOnce, AsTheLaunchBegins, OnTheTitle };
    const struct {
        const char* name;
        Moment moment;
        const char* line;  // the game's line the stop follows
    } moments[] = {
        {"at once", Moment::AtOnce, nullptr},
        {"as the launch begins", Moment::AsTheLaunchBegins, "You're building for"},
        {"on the title", Moment::OnTheTitle, "Servers: nothing answers"},
    };
    for (const int signal : {SIGTERM, SIGINT}) {
        for (const auto& m : moments) {
            for (const bool newPlayer : {false, true}) {
                SCOPED_TRACE(std::string(m.name) + (signal == SIGINT ? ", Ctrl-C" : ", SIGTERM") +
                             (newPlayer ? ", a new player" : ", a game played before"));
                std::filesystem::remove_all(data);
                if (!newPlayer)
                    std::filesystem::copy(played, data, std::filesystem::copy_options::recursive);
                std::filesystem::create_directories(data);
                std::ofstream(data / "servers.json") << TestWorld::closedServerSettings();
                const auto before = filesAndBytesIn(data);

                GameProcess game(resourcesDir().parent_path() / "boutique",
                                 {"--headless", "--data-dir", data.string(), "--seconds", "86400"},
                                 {}, m.moment == Moment::AtOnce);
                ASSERT_GT(game.pid, 0);
                if (m.line) {
                    game.readUntil([&](const std::string& said) {
                        return said.find(m.line) != std::string::npos;
                    });
                    ASSERT_NE(game.output.find(m.line), std::string::npos) << game.output;
                }
                kill(game.pid, signal);
                ASSERT_EQ(game.wait(), 0) << game.output;
                const std::string said = "Runner: " + StopSignals::said(signal);
                if (m.moment == Moment::AtOnce) {
                    EXPECT_NE(game.output.find(said + " before the game was loaded; stopping"),
                              std::string::npos)
                        << game.output;
                    EXPECT_EQ(filesAndBytesIn(data), before) << "the folder as it was";
                } else {
                    EXPECT_NE(game.output.find(said + "; saving and stopping"), std::string::npos)
                        << game.output;
                    EXPECT_TRUE(std::filesystem::exists(data / "Documents" / "savefile1.sav") ||
                                std::filesystem::exists(data / "Documents" / "savefile2.sav"));
                }
                if (!newPlayer) {
                    ASSERT_NO_FATAL_FAILURE(expectTheCoinsPlayed());
                }

                // The next start: the game as it was, played on and saved as usual.
                ASSERT_EQ(runGame(3, ""), 0) << gameLog;
                EXPECT_EQ(gameLog.find("Could not load"), std::string::npos) << gameLog;
                EXPECT_EQ(gameLog.find("could not be read"), std::string::npos) << gameLog;
                if (!newPlayer) {
                    ASSERT_NO_FATAL_FAILURE(expectTheCoinsPlayed());
                }
            }
        }
    }
}

}  // namespace
}  // namespace boutique::test
