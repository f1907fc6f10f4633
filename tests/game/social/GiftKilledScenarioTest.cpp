// A player past the tutorial, her neighbour's gem gift waiting on the stand-in social server:
// the game's own executable fetches it, the server takes its confirmation and the game is
// killed that moment. The next start shows the gem, and the server has nothing more to give.

#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/PropertyList.h"
#include "game/social/ServerCommunicator.h"
#include "game/social/SocialState.h"
#include "support/CheckoutPaths.h"
#include "support/EchoServer.h"
#include "support/GameProcess.h"
#include "support/HeadlessScenario.h"
#include "support/LogCapture.h"

namespace boutique::test {
namespace {

namespace fs = std::filesystem;

class GiftKilledScenario : public HeadlessScenario {
protected:
    void SetUp() override {
        server = startSocialStandIn();
        if (!server) GTEST_SKIP() << "python3 is not installed";
        ASSERT_TRUE(server->running());
        fs::create_directories(data());
    }
    fs::path data() { return world.path() / "data"; }

    // Runs Python against a stand-in (the test's own by default); its exit status.
    int python(const std::string& code, EchoServer* on = nullptr) {
        const std::string command =
            "python3 -c \"import sys, xmlrpc.client; s = "
            "xmlrpc.client.ServerProxy('" +
            (on ? on : server.get())->url() + "'); " + code + "\"";
        return std::system(command.c_str());
    }

    // The gems the HUD's bar shows in a dump, -1 when it shows none.
    int gemsShown(const std::string& dump) { return numberOnTheBar(load(dump), 602); }

    // Anna's account on this device, as her user defaults in `folder` hold it.
    void signIn(const fs::path& folder) {
        const fs::path file = folder / "UserDefaults.plist";
        std::optional<Value> defaults =
            fs::exists(file) ? PropertyList::readFile(file) : Value(Dictionary{});
        ASSERT_TRUE(defaults && defaults->isDictionary());
        defaults->set(SocialState::kUsernameKey, Value("Anna"));
        defaults->set(SocialState::kUdidKey, Value("anna-device"));
        ASSERT_TRUE(PropertyList::writeFile(file, *defaults, PlistFormat::Xml));
    }
    // Anna and Nora, neighbours, on a stand-in (the test's own by default), and Nora's gem for
    // Anna waiting there unless told otherwise.
    void seedAGift(EchoServer* on = nullptr, bool gift = true) {
        const std::string message =
            gift ? "{'to': 'anna-device', 'from': 'Nora', 'giftType': 1, 'giftValue': 1}" : "";
        ASSERT_EQ(python("s.standInSeed({'accounts': [{'username': 'Anna', 'udid': 'anna-device'}, "
                         "{'username': 'Nora', 'udid': 'nora-device'}], 'neighbors': [['Anna', "
                         "'Nora']], 'messages': [" +
                             message + "]})",
                         on),
                  0);
    }
    bool serverHoldsAGift() {
        return python(
                   "q = s.standInState()['queues'].get('anna-device', []); "
                   "sys.exit(1 if q else 0)") != 0;
    }

    // The game's own executable plays `script` in the data folder, its social server the
    // stand-in (the others the world's closed port), and is killed (SIGKILL) the moment it says
    // the server took a confirmation; what it said until then. After the script's last line the
    // run keeps to the pace of the server's answers, so that the confirmation is waited for
    // however late a busy machine lets the stand-in answer.
    std::string playUntilConfirmed(const std::string& script) {
        // The time of the script's last line (each line ends with a newline).
        const double last = std::stod(script.substr(script.rfind('\n', script.size() - 2) + 1));
        std::ofstream(file("play.txt"))
            << script << paceOfTheServers(last + 0.5, kRunSeconds - 0.5);
        GameProcess game(
            resourcesDir().parent_path() / "boutique",
            {"--headless", "--data-dir", data().string(), "--seconds", std::to_string(kRunSeconds),
             "--script", file("play.txt").string()},
            {.settings = TestWorld::closedServerSettingsBut("social", server->port())});
        if (game.pid <= 0) {
            ADD_FAILURE() << "the game did not start";
            return {};
        }
        bool confirmed = false;
        game.readUntil([&](const std::string& line) {
            confirmed = line.find("Social server took the confirmation") != std::string::npos;
            if (confirmed) kill(game.pid, SIGKILL);
            return confirmed;
        });
        int status = 0;
        EXPECT_EQ(waitpid(game.pid, &status, 0), game.pid);
        if (!confirmed) {
            ADD_FAILURE() << "waited for the game to say that the social server took the "
                             "confirmation of the gift; it ended "
                          << (WIFSIGNALED(status)
                                  ? "by signal " + std::to_string(WTERMSIG(status))
                                  : "with status " + std::to_string(WEXITSTATUS(status)))
                          << " without it, the server "
                          << (serverHoldsAGift() ? "still holding" : "no longer holding")
                          << " the gift. The game said:\n"
                          << game.output;
        } else {
            EXPECT_TRUE(WIFSIGNALED(status)) << "the game ended on its own:\n" << game.output;
        }
        return game.output;
    }

    // The gems the HUD shows at `when` seconds of `script` played as above, but on a stand-in
    // of its own where no gift waits, in a data folder of its own: what the same taps earn
    // without the gift. (Read in the run that fetches the gift, that moment would race the
    // gift, which comes in real time while the run's clock is simulated.) -1 when it shows none.
    int gemsWithoutTheGift(const std::string& script, double when) {
        auto twin = startSocialStandIn();
        if (!twin || !twin->running()) {
            ADD_FAILURE() << "a second stand-in did not start";
            return -1;
        }
        const fs::path folder = world.path() / "without-the-gift";
        fs::create_directories(folder);
        signIn(folder);
        seedAGift(twin.get(), false);
        if (HasFailure()) return -1;
        std::ofstream(file("without-the-gift.txt"))
            << script << when << " dump " << file("without-the-gift.json").string() << "\n";
        GameProcess game(
            resourcesDir().parent_path() / "boutique",
            {"--headless", "--data-dir", folder.string(), "--seconds", std::to_string(when + 1),
             "--script", file("without-the-gift.txt").string()},
            {.settings = TestWorld::closedServerSettingsBut("social", twin->port())});
        game.readUntil([](const std::string&) { return false; });
        EXPECT_EQ(game.wait(), 0) << game.output;
        return gemsShown("without-the-gift.json");
    }

    // The length of a run that waits for the confirmation, in simulated seconds: the server's
    // answers are waited for within it (paceOfTheServers), so it only has to hold the saves
    // that fetch the gift.
    static constexpr double kRunSeconds = 600;
    std::unique_ptr<EchoServer> server;
};

TEST_F(GiftKilledScenario, AGiftConfirmedAndTheGameKilledAtOnceKeepsItsGem) {
    ASSERT_EQ(playTheTutorial("59 dump " + file("tutorial.json").string() + "\n"), 0);
    const int gems = gemsShown("tutorial.json");
    ASSERT_GT(gems, 0);

    // Anna has an account; Nora, her neighbour, has sent her a gem.
    ASSERT_NO_FATAL_FAILURE(signIn(data()));
    ASSERT_NO_FATAL_FAILURE(seedAGift());

    // The game as a player starts it; killed the moment the server has the confirmation.
    playUntilConfirmed("3 tap-node play_button.png\n");
    ASSERT_FALSE(HasFailure());
    EXPECT_FALSE(serverHoldsAGift()) << "the server took the confirmation";

    // The next start shows the gem, once.
    ASSERT_EQ(run(10, "3 tap-node play_button.png\n8 dump " + file("after.json").string() + "\n"),
              0);
    EXPECT_EQ(gemsShown("after.json"), gems + 1);
}

// Anna signs in on a new device and starts a new game while Nora's gem waits on the server:
// nothing of it is applied, confirmed or saved while the tutorial runs (a save would end the
// tutorial for good). The save written as the tutorial ends (or the next quick save) brings the
// gem; the game is killed the moment the server has the confirmation. The next start has the
// tutorial's gems and the gift's one, and a finished tutorial, which does not run again.
TEST_F(GiftKilledScenario, AGiftWaitingDuringTheTutorialComesAfterItOnce) {
    // The save-game restorer finds her account and asks; she starts anew. The tutorial's taps
    // follow as HeadlessScenario plays them, two seconds later.
    const std::string taps =
        "4 tap-node Start new\n6.5 tap 405 190\n11 tap-node Design\n14 tap 131 301\n"
        "17 tap 81 260\n20 tap 242 219\n23 tap 242 219\n26 tap 448 256\n30 tap 70 202\n"
        "33 tap 158 130\n37 tap 70 202\n40 tap-node Instant Sew\n44 tap 70 202\n"
        "47 tap-node Place in Store\n51 tap 253 194\n55 tap 444 25\n";
    // What the tutorial earns, read before its last tap.
    const int gems = gemsWithoutTheGift(taps, 57.5);
    ASSERT_GT(gems, 0);

    ASSERT_NO_FATAL_FAILURE(signIn(data()));
    ASSERT_NO_FATAL_FAILURE(seedAGift());
    const std::string output = playUntilConfirmed(taps + "58 tap 451 18\n62 tap-node Collect\n");
    ASSERT_FALSE(HasFailure());
    const auto over = output.find("TutorialManager: the tutorial is over");
    ASSERT_NE(over, std::string::npos) << output;
    EXPECT_GT(output.find("Social server took the confirmation"), over);
    EXPECT_FALSE(serverHoldsAGift());

    LogCapture capture;
    ASSERT_EQ(run(10, "3 tap-node play_button.png\n8 dump " + file("after.json").string() + "\n"),
              0);
    EXPECT_EQ(gemsShown("after.json"), gems + 1);
    ASSERT_NE(capture.text().find("Session paused"), std::string::npos) << "the run's log was read";
    EXPECT_EQ(capture.text().find("the tutorial starts"), std::string::npos);
    const std::optional<Value> defaults = PropertyList::readFile(data() / "UserDefaults.plist");
    ASSERT_TRUE(defaults);
    EXPECT_EQ((*defaults)["tutorialFinished"], Value(true));
}

}  // namespace
}  // namespace boutique::test
