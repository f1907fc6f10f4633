// Two players on the stand-in social server, each in a data folder of their own, played whole
// by the headless runner through the community pop-up as a player taps it: both register,
// Bob asks Anna to be his neighbour, Anna accepts it in her Inbox, Bob finds Anna among his
// friends, visits her store, likes her rack and writes in her guest book, and Anna finds his
// like in her Inbox and his message in her guest book.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/EchoServer.h"
#include "support/HeadlessScenario.h"

namespace boutique::test {
namespace {

namespace fs = std::filesystem;

// The tutorial as HeadlessScenario plays it (Play once the restorer of a first start lets it
// go) and the daily reward collected. Simulated time runs far ahead of the server's answers:
// the community pop-up (opened by the HUD's social button at 63 s) waits for the log-in the
// game sent at its start, whose answer would reach the pop-up as if it had asked.
const std::string kPastTutorial =
    "4.5 tap 405 190\n9 tap-node Design\n12 tap 131 301\n15 tap 81 260\n18 tap 242 219\n"
    "21 tap 242 219\n24 tap 448 256\n28 tap 70 202\n31 tap 158 130\n35 tap 70 202\n"
    "38 tap-node Instant Sew\n42 tap 70 202\n45 tap-node Place in Store\n49 tap 253 194\n"
    "53 tap 444 25\n56 tap 451 18\n60 tap-node Collect\n62 wait-idle\n";

class CommunityScenario : public HeadlessScenario {
protected:
    void SetUp() override {
        server = startSocialStandIn();
        if (!server) GTEST_SKIP() << "python3 is not installed";
        ASSERT_TRUE(server->running());
    }
    // One run of a player's data folder, the social server being the stand-in.
    int play(const std::string& player, double seconds, const std::string& script) {
        const fs::path folder = world.path() / player;
        fs::create_directories(folder);
        std::ofstream(folder / "servers.json")
            << R"({"social": {"host": "127.0.0.1", "port": )" << server->port() << "}}";
        std::ofstream(file("script.txt")) << script;
        RunnerOptions o;
        o.headless = true;
        o.dataDir = folder.string();
        o.device = "retina";
        o.seconds = seconds;
        o.seed = 7;
        // On the test's own day (a run past midnight would open with the next day's reward):
        // a player's first run starts at the test's time, each next one at the stamp of the
        // player's save, where the run before ended.
        o.startTime = now();
        o.script = file("script.txt").string();
        const int status = HeadlessRunner::run(o);
        world.reset();
        return status;
    }
    // Every text shown in a dump.
    std::vector<std::string> texts(const std::string& dump) {
        std::vector<Json> nodes;
        const Json d = load(dump);
        auto pick = [](const Json& n) { return n.contains("text"); };
        collect(d["scene"], pick, nodes);
        for (const auto& overlay : d["overlays"]) collect(overlay, pick, nodes);
        std::vector<std::string> out;
        for (const auto& n : nodes) out.push_back(n["text"].get<std::string>());
        return out;
    }
    bool shows(const std::string& dump, const std::string& text) {
        for (const auto& t : texts(dump)) {
            if (t.find(text) != std::string::npos) return true;
        }
        return false;
    }

    // What the stand-in holds, as its standInState() answers it.
    Json serverState() {
        const fs::path out = file("server-state.json");
        const std::string command =
            "python3 -c \"import json, xmlrpc.client; print(json.dumps(xmlrpc.client.ServerProxy("
            "'" +
            server->url() + "').standInState(), default=str))\" > " + out.string();
        if (std::system(command.c_str()) != 0) return {};
        return load(out.filename().string());
    }

    std::unique_ptr<EchoServer> server;
};

TEST_F(CommunityScenario, TwoPlayersRegisterBecomeNeighboursAndVisit) {
    // The server answers in real time while the runner plays on simulated time: each step
    // that waits for an answer waits for what the answer shows (a tap-node waits for its
    // node) before the dump that checks it.
    //
    // Anna registers.
    ASSERT_EQ(play("anna", 90,
                   kPastTutorial +
                       "63 tap-node social_button.png\n"
                       "68 tap-node Choose your Quorin ID\n"
                       "69 type Anna\n"
                       "70 key return\n"
                       "71 tap-node Register\n"
                       "72 tap-node Success\n"
                       "73 dump " +
                       file("anna1.json").string() +
                       "\n"
                       "74 tap-node OK\n"),
              0);
    EXPECT_TRUE(shows("anna1.json", "Your Quorin ID:  Anna"));
    EXPECT_TRUE(shows("anna1.json", "Congratulations! You have registered with Quorin ID: Anna"));

    // Bob registers and asks Anna.
    ASSERT_EQ(play("bob", 95,
                   kPastTutorial +
                       "63 tap-node social_button.png\n"
                       "68 tap-node Choose your Quorin ID\n"
                       "69 type Bob\n"
                       "70 key return\n"
                       "71 tap-node Register\n"
                       "72 tap-node OK\n"
                       // A touch while the lists are on their way is held back: the entry
                       // is touched until the keyboard takes the name.
                       "76 tap-node bg_invite.png\n"
                       "78 tap-node bg_invite.png\n"
                       "80 tap-node bg_invite.png\n"
                       "81 type anna\n"
                       "82 key return\n"
                       "83 tap-node Invite\n"
                       "84 tap-node Waiting...\n"
                       "85 dump " +
                       file("bob1.json").string() + "\n"),
              0);
    EXPECT_TRUE(shows("bob1.json", "Your Quorin ID:  Bob"));
    EXPECT_TRUE(shows("bob1.json", "anna")) << "Bob's request waits for Anna";

    // Anna finds the request in her Inbox and accepts it; Bob is then her neighbour.
    ASSERT_EQ(play("anna", 55,
                   "3 tap-node play_button.png\n"
                   "7 wait-idle\n"
                   "8 tap-node social_button.png\n"
                   "25 tap-node Inbox\n"
                   "26 tap-node accept_request.png\n"
                   // The tab is touched again until the answers let the touch through.
                   "28 tap-node Friends\n"
                   "31 tap-node Friends\n"
                   "34 tap-node Friends\n"
                   "37 tap-node Friends\n"
                   "40 tap-node Friends\n"
                   "43 tap-node Friends\n"
                   "44 tap-node Bob\n"
                   "45 dump " +
                       file("anna2.json").string() + "\n"),
              0);
    EXPECT_TRUE(shows("anna2.json", "Bob"));
    EXPECT_TRUE(shows("anna2.json", "Visit"));
    // The pictures asked for are those of players on the server (Bob's among her friends),
    // never the default picture the request row shows.
    {
        const Json state = serverState();
        ASSERT_TRUE(state.contains("avatarsAsked")) << state.dump();
        std::vector<std::string> players;
        for (const auto& [name, account] : state["accounts"].items())
            players.push_back(account["udid"]);
        EXPECT_FALSE(state["avatarsAsked"].empty()) << "Bob's picture was asked for";
        for (const auto& udid : state["avatarsAsked"]) {
            EXPECT_NE(std::find(players.begin(), players.end(), udid.get<std::string>()),
                      players.end())
                << udid << " is no player's device";
        }
    }

    // Nora, a player of the street, has written in Anna's guest book.
    ASSERT_EQ(std::system(("python3 -c \"import xmlrpc.client; xmlrpc.client.ServerProxy("
                           "'http://127.0.0.1:" +
                           std::to_string(server->port()) +
                           "').standInSeed({'accounts': [{'username': 'Nora', 'udid': 'nora'}], "
                           "'guestbook': [{'to': 'Anna', 'from': 'Nora', 'body': "
                           "'Welcome to the street!'}]})\"")
                              .c_str()),
              0);

    // Bob finds Anna among his friends and visits her store. Her store comes from the server
    // in real time; her greeting's "ok" is tapped once it shows. He likes her rack, writes in
    // her guest book (the HUD's wall button), and goes home.
    ASSERT_EQ(play("bob", 60,
                   "3 tap-node play_button.png\n"
                   "7 wait-idle\n"
                   "8 tap-node social_button.png\n"
                   "25 tap-node Anna\n"
                   "26 dump " +
                       file("bob2.json").string() +
                       "\n"
                       "27 tap-node Visit\n"
                       "28 tap-node ok\n"
                       "31 dump " +
                       file("bob3.json").string() +
                       "\n"
                       "32 tap-node Rack\n"
                       "33 tap-node like_tap_again.png\n"
                       "36 tap-node wall_button.png\n"
                       // The book comes from the server in real time: Nora's entry shows
                       // once it is there (a tap-node waits at the pace of real time).
                       "37 tap-node Welcome to the street!\n"
                       "38 tap-node guestbook_edit_box.png\n"
                       "39 type Lovely shop, Anna!\n"
                       "40 dump " +
                       file("book1.json").string() +
                       "\n"
                       "40 screenshot " +
                       file("book1.png").string() +
                       "\n"
                       "41 tap-node post_button.png\n"
                       // The list comes again from the server with the new message.
                       "43 tap-node Lovely shop, Anna!\n"
                       "44 dump " +
                       file("book2.json").string() +
                       "\n"
                       "44 screenshot " +
                       file("book2.png").string() +
                       "\n"
                       "45 tap-node close_button.png\n"
                       "48 tap-node Home\n"
                       "52 dump " +
                       file("bob5.json").string() + "\n"),
              0);
    EXPECT_TRUE(shows("bob2.json", "Anna"));
    EXPECT_FALSE(shows("bob2.json", "Waiting...")) << "the request was answered";
    EXPECT_EQ(find(load("bob3.json"), "NeighborGameLayer").size(), 1u) << "Anna's store opened";
    EXPECT_TRUE(find(load("bob3.json"), "NeighborWelcomeMenu").empty()) << "her greeting closed";
    EXPECT_TRUE(shows("book1.json", "Lovely shop, Anna!")) << "the typed text is in the entry";
    EXPECT_FALSE(shows("book1.json", "Start typing to post a message"));
    EXPECT_TRUE(shows("book2.json", "Lovely shop, Anna!")) << "the message is in her book";
    EXPECT_TRUE(shows("book2.json", "Welcome to the street!"));
    EXPECT_TRUE(shows("book2.json", "Start typing to post a message")) << "the entry is empty";
    EXPECT_TRUE(find(load("bob5.json"), "GuestBookMenu").empty()) << "the guest book closed";
    EXPECT_TRUE(find(load("bob5.json"), "NeighborGameLayer").empty()) << "home again";
    EXPECT_EQ(find(load("bob5.json"), "GameLayer").size(), 1u);

    // Anna finds Bob's like in her Inbox.
    ASSERT_EQ(play("anna", 40,
                   "3 tap-node play_button.png\n"
                   "7 wait-idle\n"
                   "8 tap-node social_button.png\n"
                   // Bob's like comes with the messages the game fetches on its own.
                   "24 wait-idle\n"
                   "25 tap-node Inbox\n"
                   "27 dump " +
                       file("anna3.json").string() +
                       "\n"
                       "28 tap-node Guestbook\n"
                       "30 tap-node Lovely shop, Anna!\n"
                       "31 dump " +
                       file("anna4.json").string() + "\n"),
              0);
    EXPECT_TRUE(shows("anna3.json", "Bob liked your items!"));
    // And his message in her guest book.
    EXPECT_TRUE(shows("anna4.json", "Lovely shop, Anna!"));
    EXPECT_TRUE(shows("anna4.json", "Bob"));
}

// Without an account (and with no server at all) the tabs that need one look out of use,
// greyer than Friends yet readable, and a tap on one says what it waits for.
class CommunityWithoutAccount : public HeadlessScenario {};

TEST_F(CommunityWithoutAccount, TabsThatNeedAnAccountLookOutOfUseAndSayWhy) {
    // The log-in the pop-up sends finds no server: the wait ends with a notice.
    ASSERT_EQ(
        run(80, kPastTutorial + "64 tap-node social_button.png\n67 contrast " +
                    file("tabs.json").string() + "\n72 dump " + file("unanswered.json").string() +
                    "\n75 tap-node Inbox\n77 dump " + file("tapped.json").string() + "\n"),
        0);
    const Json labels = load("tabs.json");
    auto caption = [&](const std::string& text) {
        for (const auto& label : labels) {
            if (label["text"] == text) return label;
        }
        return Json();
    };
    const Json friends = caption("Friends");
    ASSERT_FALSE(friends.is_null()) << "the community pop-up did not open";
    for (const char* tab : {"Inbox", "Community", "Guestbook"}) {
        SCOPED_TRACE(tab);
        const Json label = caption(tab);
        ASSERT_FALSE(label.is_null());
        int apart = 0;
        for (int i = 0; i < 3; ++i)
            apart += std::abs(label["ink"][i].get<int>() - friends["ink"][i].get<int>());
        EXPECT_GE(apart, 60) << "its caption is drawn as Friends' is";
        EXPECT_GE(label["worst"].get<double>(), 4.5) << "it no longer reads";
    }
    auto says = [&](const std::string& dump, const std::string& words) {
        std::vector<Json> said;
        const Json shown = load(dump);
        collect(
            shown["scene"],
            [&](const Json& n) {
                return n.contains("text") &&
                       n["text"].get<std::string>().find(words) != std::string::npos;
            },
            said);
        for (const auto& overlay : shown["overlays"])
            collect(
                overlay,
                [&](const Json& n) {
                    return n.contains("text") &&
                           n["text"].get<std::string>().find(words) != std::string::npos;
                },
                said);
        return !said.empty();
    };
    EXPECT_TRUE(says("unanswered.json", "do not answer")) << "the wait ends without a word";
    EXPECT_TRUE(says("tapped.json", "Quorin ID")) << "a tap on the Inbox says nothing";
}

}  // namespace
}  // namespace boutique::test
