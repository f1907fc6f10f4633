// The save-game restorer against the stand-in social server: the real shared client logs in
// and fetches the save the server keeps; the replies reach the restorer as the notifications
// the client's reply handling posts. Good, undecodable, hostile and late saves; the question
// across a reactivation and a kill; what the title menu reads from it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "foundation/Clock.h"
#include "foundation/Compression.h"
#include "foundation/HttpClient.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Paths.h"
#include "foundation/PropertyList.h"
#include "foundation/RunLoop.h"
#include "foundation/ServerEndpoints.h"
#include "foundation/UserDefaults.h"
#include "foundation/XmlRpcClient.h"
#include "game/data/GameState.h"
#include "game/data/Install.h"
#include "game/data/PlaceholderFloor.h"
#include "game/data/StoreObject.h"
#include "game/kit/Install.h"
#include "game/kit/services/GameServices.h"
#include "game/kit/ui/Alerts.h"
#include "game/social/Install.h"
#include "game/social/SavegameRestorer.h"
#include "game/social/ServerCommunicator.h"
#include "platform/BundleInfo.h"
#include "support/EchoServer.h"
#include "support/RunLoopPump.h"
#include "support/ServerCommunicatorTestPeer.h"
#include "support/TestWorld.h"

namespace boutique::test {
namespace {

using R = SavegameRestorer;

// Changes the root record of a keyed archive as a hand-edited save would.
Data editRoot(const Data& archive, const std::function<void(Dictionary&)>& edit) {
    auto tree = PropertyList::parse(archive);
    if (!tree) return {};
    const auto root = (*tree)["$top"]["root"].asUid().index;
    edit(tree->dictionary()["$objects"].array()[root].dictionary());
    return PropertyList::serialize(*tree, PlistFormat::Binary);
}

Data gzip(const Data& archive) {
    return Compression::gzipDeflate(archive).value_or(Data());
}

// A player's game as the server keeps it: coins, a name and a bought store with its floor.
Data playerArchive(int coins, const std::function<void(GameState&)>& change = {}) {
    GameState state;
    state.profile.boutiqueName = "Anna's";
    state.setPlayerMoney(coins);
    state.stores[0]->buy();
    if (change) change(state);
    return GameStateBase::archive(state);
}

class RestorerTest : public ::testing::Test {
public:
    void SetUp() override {
        if (std::system("python3 -c 'import xmlrpc.server' >/dev/null 2>&1") != 0) {
            GTEST_SKIP() << "python3 is not installed";
        }
        Clock::useVirtualTime(1.7e9);
        BundleInfo::override(Value(Dictionary{{"CFBundleVersion", "1.4"}}));
        kit::install();
        data::install();
        social::install();
        Alerts::set(alerts);
        server = std::make_unique<EchoServer>("tests/peers/social_server.py", "");
        ASSERT_TRUE(server->running());
        ASSERT_TRUE(ServerEndpoints::get().loadText(R"({"social": {"host": "127.0.0.1", "port": )" +
                                                    std::to_string(server->port()) + "}}"));
        social::state().setUdid("anna-device");
        // What the client's reply handling posts for the login and the restore replies.
        ServerCommunicatorTestPeer::setReplyListener(
            *ServerCommunicator::get(), [this](const std::string&, const Value& r) {
                ++replies;
                auto& center = NotificationCenter::defaultCenter();
                if (r["flags"]["loginResponse"].asInt() == 1) {
                    if (r["data"]["loginStatus"].asInt() == 0) {
                        social::state().setUsername(r["data"]["loginUsername"].asString());
                    }
                    center.postNotificationName(
                        r["data"]["loginStatus"].asInt() == 0 ? R::kLoginSuccess : R::kLoginFailed);
                }
                if (r["flags"]["returnRestoreSavegame"].asInt() == 1) {
                    const Data save = r["data"]["restoreSavegame"].asData();
                    if (save.empty()) {
                        center.postNotificationName(R::kSavegameFailed);
                    } else {
                        center.postNotificationName(R::kSavegameReceived,
                                                    std::make_shared<Data>(save));
                    }
                }
            });
    }
    void TearDown() override {
        server.reset();
        world.reset();
    }

    HttpClient* http() { return dynamic_cast<HttpClient*>(Transport::shared().get()); }
    void waitForReply() {
        const int before = replies;
        EXPECT_TRUE(pumpUntil([&] { return replies > before; }, http()));
    }
    // Puts Anna's account, with this save, on the server.
    void seed(const Data& compressedSave, const std::string& udid = "anna-device") {
        XmlRpcClient direct(server->url());
        bool done = false;
        Dictionary account{{"username", "Anna"}, {"udid", udid}, {"save", compressedSave}};
        direct.call("standInSeed", {Value(Dictionary{{"accounts", Array{Value(account)}}})},
                    [&](const XmlRpcReply&) { done = true; });
        ASSERT_TRUE(pumpUntil([&] { return done; }, http()));
    }
    std::shared_ptr<R> restorer() { return R::sharedInstance(); }
    void signIn() { NotificationCenter::defaultCenter().postNotificationName(R::kGamecenterLogin); }
    // From a fresh start to the question on screen.
    void reachQuestion() {
        restorer()->start();
        signIn();
        waitForReply();
        ASSERT_EQ(restorer()->state(), R::kAsking);
        ASSERT_TRUE(alerts->hasWaiting());
    }
    bool flag(const char* key) { return UserDefaults::standard().boolForKey(key); }
    int restoredCoins() {
        GameStateBase::purge();
        auto state = GameState::get();
        return state->gameIsLoaded ? state->playerMoney() : -1;
    }

    TestWorld world;
    std::shared_ptr<ScriptedAlerts> alerts = std::make_shared<ScriptedAlerts>();
    std::unique_ptr<EchoServer> server;
    int replies = 0;
};

TEST_F(RestorerTest, AGoodSaveIsAskedForFetchedWrittenAndFixedUp) {
    seed(gzip(playerArchive(4321)));
    EXPECT_FALSE(GameStateBase::saveExists());
    restorer()->start();
    EXPECT_EQ(restorer()->state(), R::kWaitingForGameCenter);
    EXPECT_TRUE(restorer()->waitingForLogin());
    signIn();
    EXPECT_EQ(restorer()->state(), R::kLoggingIn);
    waitForReply();
    EXPECT_EQ(restorer()->state(), R::kAsking);
    EXPECT_FALSE(restorer()->waitingForLogin());
    ASSERT_EQ(alerts->titles(), (std::vector<std::string>{R::kQuestionTitle}));
    EXPECT_EQ(alerts->shown()[0].request.buttons,
              (std::vector<std::string>{"Start new", "Load game"}));
    EXPECT_TRUE(flag(R::kDialogActiveKey));

    int restoredNotices = 0;
    auto owner = std::make_shared<int>();
    NotificationCenter::defaultCenter().addObserver(
        owner, R::kRestored, [&](const Notification&) { ++restoredNotices; });
    alerts->answer(1);
    EXPECT_FALSE(flag(R::kDialogActiveKey));
    EXPECT_TRUE(flag(R::kUserAskedKey));
    EXPECT_EQ(restorer()->state(), R::kFetching);
    waitForReply();
    EXPECT_EQ(restorer()->state(), R::kEnded);
    EXPECT_TRUE(restorer()->didCompleteRestoring());
    EXPECT_EQ(restoredNotices, 1);
    auto& d = UserDefaults::standard();
    EXPECT_EQ(d.integerForKey("fashionShowSeed"), 1700000000);
    EXPECT_EQ(d.integerForKey("currentFashionShowThemeNumber"), 0);
    EXPECT_TRUE(d.boolForKey("someCoinsGiven_1"));
    EXPECT_TRUE(d.boolForKey("__backupResolver_isResolving"));
    EXPECT_EQ(restoredCoins(), 4321);

    // Ended for good: the next activation asks nothing.
    R::purge();
    restorer()->start();
    EXPECT_EQ(restorer()->state(), R::kEnded);
    EXPECT_EQ(alerts->shown().size(), 1u);
}

// A save that cannot be used writes nothing, keeps the offer open and tells the player; a
// second try with a good save on the server restores it.
TEST_F(RestorerTest, UnusableSavesWriteNothingAndKeepTheOfferOpen) {
    const Data good = playerArchive(4321);
    const std::vector<std::pair<std::string, Data>> cases = {
        {"not compressed", good},
        {"truncated",
         [&] {
             Data z = gzip(good);
             return Data(z.begin(), z.begin() + static_cast<long>(z.size() / 2));
         }()},
        {"not an archive", gzip(Data{'h', 'e', 'l', 'l', 'o'})},
        {"root of another class",
         gzip(PropertyList::serialize(Value(Dictionary{{"a", 1}}), PlistFormat::Binary))},
        {"coins changed by hand",
         gzip(editRoot(good, [](Dictionary& r) { r["playerMoney"] = 99999999; }))},
        {"unknown item on the floor",
         gzip(playerArchive(10,
                            [](GameState& s) {
                                auto floor = std::dynamic_pointer_cast<PlaceholderFloor>(
                                    s.stores[0]->levelFloors()[0]);
                                using Kind = StoreFloor::PlacedObject::Kind;
                                floor->setObjects({{Kind::Other, 7, std::nullopt, false, 0}});
                            }))},
        {"no store", gzip(playerArchive(10, [](GameState& s) { s.stores.clear(); }))},
        {"store without floors",
         gzip(playerArchive(10, [](GameState& s) { s.stores[0]->setLevelFloors({}); }))},
        {"floor 0 wide", gzip(playerArchive(10,
                                            [](GameState& s) {
                                                auto floor =
                                                    std::dynamic_pointer_cast<PlaceholderFloor>(
                                                        s.stores[0]->levelFloors()[0]);
                                                floor->setMap(0, 0, {}, {});
                                            }))},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(R::checkSave(bytes).archive);
    }
    EXPECT_TRUE(R::checkSave(gzip(good)).archive);

    // Through the server: the coins changed by hand.
    seed(cases[4].second);
    reachQuestion();
    alerts->answer(1);
    waitForReply();
    EXPECT_FALSE(GameStateBase::saveExists());
    EXPECT_FALSE(restorer()->didCompleteRestoring());
    EXPECT_FALSE(flag("__backupResolver_isResolving"));
    EXPECT_FALSE(flag(R::kUserAskedKey));
    EXPECT_EQ(restorer()->state(), R::kAsking);
    ASSERT_EQ(alerts->titles(), (std::vector<std::string>{R::kQuestionTitle, R::kUnusableTitle}));
    EXPECT_TRUE(flag(R::kDialogActiveKey));

    // The server's copy is mended; "Try again" takes it.
    seed(gzip(playerArchive(777)));
    alerts->answer(1);
    waitForReply();
    EXPECT_EQ(restorer()->state(), R::kEnded);
    EXPECT_EQ(restoredCoins(), 777);
}

// A restore request that gets no answer at all (the server went away after the question)
// ends the wait, as an empty answer does: the title menu stops holding Play and the game
// starts anew.
TEST_F(RestorerTest, ARestoreRequestThatFailsEndsTheWait) {
    seed(gzip(playerArchive(4321)));
    reachQuestion();
    server.reset();
    alerts->answer(1);
    ASSERT_EQ(restorer()->state(), R::kFetching);
    EXPECT_TRUE(pumpUntil([&] { return restorer()->state() != R::kFetching; }, http(), 10));
    EXPECT_EQ(restorer()->state(), R::kEnded);
    EXPECT_FALSE(GameStateBase::saveExists());
}

// A log-in that never reaches the server (nothing listens) is a failed log-in: the restorer
// ends at once, before the wait for the log-in's answer runs out, and the title lets Play go.
TEST_F(RestorerTest, ALogInThatReachesNoServerEndsTheRestorerAtOnce) {
    server.reset();
    restorer()->start();
    signIn();
    ASSERT_EQ(restorer()->state(), R::kLoggingIn);
    EXPECT_TRUE(pumpUntil([&] { return restorer()->state() != R::kLoggingIn; }, http(), 10));
    EXPECT_EQ(restorer()->state(), R::kEnded);
    EXPECT_FALSE(restorer()->waitingForLogin());
    EXPECT_TRUE(alerts->shown().empty());
}

TEST_F(RestorerTest, NothingToAskForEndsWithoutAQuestion) {
    struct Case {
        std::string what;
        std::function<void(RestorerTest&)> before;
    };
    const std::vector<Case> cases = {
        {"a save on the device",
         [](RestorerTest&) { ASSERT_TRUE(GameStateBase::saveState(*GameState::get())); }},
        {"no account on the server (status 1)", [](RestorerTest&) {}},
        {"no ids at all (status 2)", [](RestorerTest&) { social::state().setUdid(""); }},
        {"an empty save",
         [](RestorerTest& t) {
             t.seed({});
             t.alerts->script({1});
         }},
        {"Start new",
         [](RestorerTest& t) {
             t.seed(gzip(playerArchive(4321)));
             t.alerts->script({0});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.reset();
        world.reset();
        std::filesystem::remove_all(world.path());
        std::filesystem::create_directories(world.path());
        SetUp();
        c.before(*this);
        restorer()->start();
        if (restorer()->state() != R::kEnded) {
            signIn();
            waitForReply();
            if (restorer()->state() == R::kFetching) waitForReply();
        }
        EXPECT_EQ(restorer()->state(), R::kEnded);
        EXPECT_TRUE(restorer()->didCompleteRestoring());
        EXPECT_FALSE(flag("__backupResolver_isResolving"));
        const bool asked = c.what == "Start new" || c.what == "an empty save";
        EXPECT_EQ(alerts->shown().size(), asked ? 1u : 0u);
        alerts->clear();
    }
}

// A reactivation while the question shows asks nothing new, and the first answer still
// works; a reactivation while the save is fetched starts over and the late reply is ignored.
TEST_F(RestorerTest, ReactivationsKeepOneQuestionAndIgnoreALateSave) {
    seed(gzip(playerArchive(4321)));
    reachQuestion();
    restorer()->start();
    EXPECT_EQ(restorer()->state(), R::kWaitingForGameCenter);
    signIn();
    waitForReply();
    EXPECT_EQ(restorer()->state(), R::kAsking);
    EXPECT_EQ(alerts->shown().size(), 1u);
    alerts->answer(1);
    EXPECT_EQ(restorer()->state(), R::kFetching);

    // Back to the foreground before the save arrives.
    restorer()->start();
    EXPECT_EQ(restorer()->state(), R::kWaitingForGameCenter);
    waitForReply();  // the late save
    EXPECT_EQ(restorer()->state(), R::kWaitingForGameCenter);
    EXPECT_FALSE(GameStateBase::saveExists());
    signIn();
    waitForReply();
    EXPECT_EQ(restorer()->state(), R::kAsking);
    EXPECT_EQ(alerts->shown().size(), 2u);
    alerts->answer(1);
    waitForReply();
    EXPECT_EQ(restoredCoins(), 4321);
}

// A kill while the question shows: the next launch asks again, and the application's stop
// quick-saves again (the flag does not outlive the process).
TEST_F(RestorerTest, AKillWhileTheQuestionShowsDoesNotStopTheRestoreForGood) {
    seed(gzip(playerArchive(4321)));
    reachQuestion();
    EXPECT_TRUE(flag(R::kDialogActiveKey));
    UserDefaults::standard().synchronize();
    R::purge();  // the process ends; the defaults stay
    alerts->clear();
    reachQuestion();
    R::purge();
    EXPECT_TRUE(flag(R::kDialogActiveKey));
    restorer();
    EXPECT_FALSE(flag(R::kDialogActiveKey));
}

// What the title menu reads: Play is held while the log-in is awaited (up to 4 s after the
// sign-in) and while an asked-for restore runs.
TEST_F(RestorerTest, TheTitleMenuHoldsPlayWhileTheRestoreIsPending) {
    seed(gzip(playerArchive(4321)));
    auto& social = GameServices::get().social();
    auto blocked = [&] {
        const bool asked = flag(R::kUserAskedKey);
        const int state = social.savegameRestorerState();
        return (asked ? state <= 9 : state <= 2 && social.savegameRestorerWaitingForLogin()) &&
               !social.savegameRestorerDidCompleteRestoring();
    };
    restorer()->start();
    EXPECT_TRUE(blocked());
    server->pause();  // the login's reply waits until the 4 s are over
    signIn();
    Clock::advance(3.9);
    RunLoop::main().poll();
    EXPECT_TRUE(social.savegameRestorerWaitingForLogin());
    Clock::advance(0.2);
    RunLoop::main().poll();
    EXPECT_FALSE(social.savegameRestorerWaitingForLogin());
    EXPECT_FALSE(blocked());
    server->resume();
    waitForReply();  // the login answers late: the question still comes
    EXPECT_EQ(social.savegameRestorerState(), R::kAsking);
    alerts->answer(1);
    EXPECT_TRUE(blocked());
    waitForReply();
    EXPECT_FALSE(blocked());
    EXPECT_TRUE(social.savegameRestorerDidCompleteRestoring());
}

}  // namespace
}  // namespace boutique::test
