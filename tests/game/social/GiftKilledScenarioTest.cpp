// A player past the tutorial, her neighbour's gem gift waiting on the stand-in social server:
// the game's own executable fetches it, the server takes its confirmation and the game is
// killed that moment. The next start shows the gem, and the server has nothing more to give.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "foundation/PropertyList.h"
#include "game/social/ServerCommunicator.h"
#include "support/CheckoutPaths.h"
#include "support/EchoServer.h"
#include "support/HeadlessScenario.h"

extern char** environ;

namespace boutique::test {
namespace {

namespace fs = std::filesystem;

class GiftKilledScenario : public HeadlessScenario {
protected:
    void SetUp() override {
        if (std::system("python3 -c 'import xmlrpc.server' >/dev/null 2>&1") != 0) {
            GTEST_SKIP() << "python3 is not installed";
        }
        server = std::make_unique<EchoServer>("tests/peers/social_server.py",
                                              (world.path() / "server").string());
        ASSERT_TRUE(server->running());
        fs::create_directories(data());
        std::ofstream(data() / "servers.json")
            << R"({"social": {"host": "127.0.0.1", "port": )" << server->port() << "}}";
    }
    fs::path data() { return world.path() / "data"; }

    // Runs Python against the stand-in; its exit status.
    int python(const std::string& code) {
        const std::string command =
            "python3 -c \"import sys, xmlrpc.client; s = "
            "xmlrpc.client.ServerProxy('" +
            server->url() + "'); " + code + "\"";
        return std::system(command.c_str());
    }

    // The gems the HUD's bar shows in a dump, -1 when it shows none.
    int gemsShown(const std::string& dump) {
        std::vector<Json> bars;
        collect(
            load(dump)["scene"], [](const Json& n) { return n["tag"] == 602; }, bars);
        if (bars.empty()) return -1;
        std::vector<Json> labels;
        collect(
            bars[0], [](const Json& n) { return n.contains("text"); }, labels);
        for (const auto& label : labels) {
            std::string text = label["text"];
            std::erase(text, ',');
            if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos) {
                return std::stoi(text);
            }
        }
        return -1;
    }

    std::unique_ptr<EchoServer> server;
};

TEST_F(GiftKilledScenario, AGiftConfirmedAndTheGameKilledAtOnceKeepsItsGem) {
    ASSERT_EQ(playTheTutorial("59 dump " + file("tutorial.json").string() + "\n"), 0);
    const int gems = gemsShown("tutorial.json");
    ASSERT_GT(gems, 0);

    // Anna has an account; Nora, her neighbour, has sent her a gem.
    const fs::path defaultsFile = data() / "UserDefaults.plist";
    auto defaults = PropertyList::readFile(defaultsFile);
    ASSERT_TRUE(defaults && defaults->isDictionary());
    defaults->set(ServerCommunicator::kUsernameKey, Value("Anna"));
    defaults->set(ServerCommunicator::kUdidKey, Value("anna-device"));
    ASSERT_TRUE(PropertyList::writeFile(defaultsFile, *defaults, PlistFormat::Xml));
    ASSERT_EQ(python("s.standInSeed({'accounts': [{'username': 'Anna', 'udid': 'anna-device'}, "
                     "{'username': 'Nora', 'udid': 'nora-device'}], 'neighbors': [['Anna', "
                     "'Nora']], 'messages': [{'to': 'anna-device', 'from': 'Nora', 'giftType': "
                     "1, 'giftValue': 1}]})"),
              0);

    // The game as a player starts it; killed the moment the server has the confirmation.
    std::ofstream(file("play.txt")) << "3 tap-node play_button.png\n";
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<std::string> args{(resourcesDir().parent_path() / "boutique").string(),
                                  "--headless",
                                  "--data-dir",
                                  data().string(),
                                  "--seconds",
                                  "600",
                                  "--script",
                                  file("play.txt").string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t game = -1;
    ASSERT_EQ(posix_spawn(&game, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    FILE* err = fdopen(fds[0], "r");
    std::string output;
    bool confirmed = false;
    char line[4096];
    while (!confirmed && std::fgets(line, sizeof line, err)) {
        output += line;
        confirmed =
            std::string(line).find("Social server took the confirmation") != std::string::npos;
        if (confirmed) kill(game, SIGKILL);
    }
    fclose(err);
    int status = 0;
    ASSERT_EQ(waitpid(game, &status, 0), game);
    ASSERT_TRUE(confirmed) << output;
    ASSERT_TRUE(WIFSIGNALED(status)) << "the game ended on its own:\n" << output;
    EXPECT_EQ(python("q = s.standInState()['queues'].get('anna-device', []); "
                     "sys.exit(1 if q else 0)"),
              0)
        << "the server still holds the gift";

    // The next start shows the gem, once.
    ASSERT_EQ(run(10, "3 tap-node play_button.png\n8 dump " + file("after.json").string() + "\n"),
              0);
    EXPECT_EQ(gemsShown("after.json"), gems + 1);
}

}  // namespace
}  // namespace boutique::test
