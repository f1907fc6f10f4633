// The game's social server client on a fake transport: what each request carries as the stored
// account makes it, the guards that keep a request from going out, the periods of the featured
// players and the neighbours' pictures, the neighbours' picture files under hostile ids, and
// replies that are wrong in every way a server can be wrong.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "foundation/Clock.h"
#include "foundation/FakeTransport.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Paths.h"
#include "foundation/RunLoop.h"
#include "foundation/ServerEndpoints.h"
#include "foundation/UserDefaults.h"
#include "foundation/XmlRpcCodec.h"
#include "game/data/QuorSettings.h"
#include "game/kit/AppStatus.h"
#include "game/net/DeviceIdentities.h"
#include "game/social/Install.h"
#include "game/social/ServerCommunicator.h"
#include "game/social/SocialState.h"
#include "platform/BundleInfo.h"
#include "platform/Platform.h"
#include "platform/fake/FakeDeviceIdentity.h"
#include "support/LogCapture.h"
#include "support/RunLoopPump.h"
#include "support/ServerCommunicatorTestPeer.h"
#include "support/TestWorld.h"

namespace boutique::test {
namespace {

namespace fs = std::filesystem;

constexpr double kNow = 1.7e9;
const std::string kMac(40, 'c');

class ServerCommunicatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::useVirtualTime(kNow);
        BundleInfo::override(Value(Dictionary{{"CFBundleVersion", "1.4"}}));
        client = std::make_shared<ServerCommunicator>(SocialDeviceIds{"device-2", kMac}, transport);
        client->init();
    }
    void TearDown() override {
        client.reset();
        world.reset();
    }

    UserDefaults& defaults() { return UserDefaults::standard(); }
    void account() { social::state().setUsername("anna"); }
    static void crossPromotionOn() {
        QuorSettings::sharedQuorSettings().handleReply(Value(Dictionary{
            {"flags", Dictionary{{"returnSettings", true}}},
            {"data", Dictionary{{"settings", Array{Dictionary{{"key", "isCrossPromotionEnabled"},
                                                              {"value", R"({"value": 1})"}}}}}}}));
    }

    std::size_t sentCount() const { return transport->sent().size(); }
    XmlRpcCall sent(std::size_t index) const {
        auto call = XmlRpcCodec::decodeCall(transport->sent().at(index).request.body);
        return call ? *call : XmlRpcCall{};
    }
    // Answers the oldest request with `reply` as the server's result.
    void answer(const Value& reply) {
        ASSERT_TRUE(
            transport->answerOldest(FakeTransport::ok(*XmlRpcCodec::encodeResponse(reply))));
        RunLoop::main().poll();
    }
    Dictionary header() const {
        return Dictionary{{"udid", "device-2"}, {"newUdid", "device-2"}, {"gamecenterId", ""},
                          {"storeName", ""},    {"playerLevel", 0},      {"playerAlias", ""},
                          {"macid", kMac},      {"version", "1.4"}};
    }

    TestWorld world;
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::shared_ptr<ServerCommunicator> client;
};

TEST_F(ServerCommunicatorTest, GameRequestsCarryTheHeaderTheirFlagsAndTheirData) {
    account();
    ServerCommunicatorTestPeer::setConfirmedGifts(*client, {4, 9});
    crossPromotionOn();
    struct Case {
        const char* name;
        std::function<void(ServerCommunicator&)> send;
        Dictionary flags;
        Dictionary data;
    };
    const Case cases[] = {
        {"first communication",
         [](auto& c) { c.startFirstCommunication(); },
         {{"reqPendingGifts", true},
          {"reqNeighbors", true},
          {"reqFeaturedPlayers", true},
          {"rcvGiftConfirm", true}},
         {{"giftConfirm", Array{4, 9}}}},
        {"a neighbour's store",
         [](auto& c) { c.requestSaveFromUserWithUsername("n-1", "Nora"); },
         {{"reqOtherSaveGame", true}},
         {{"otherSaveGame", "n-1"}}},
        {"a like",
         [](auto& c) { c.sendFashionMessageWithTypeToUser(31012, 4, "n-1"); },
         {{"sendGift", true}},
         {{"sendGift",
           Array{Dictionary{{"userId", "n-1"}, {"giftType", 4}, {"giftValue", 31012}}}}}},
        {"confirmation",
         [](auto& c) { ServerCommunicatorTestPeer::sendGiftConfirmation(c); },
         {{"rcvGiftConfirm", true}},
         {{"giftConfirm", Array{4, 9}}}},
        {"guest book",
         [](auto& c) { c.getMessages("n-1"); },
         {{"getMessages", true}},
         {{"udid", "n-1"}}},
        {"guest-book post",
         [](auto& c) { c.sendMessageWithTypeToUser("Lovely shop", 0, "n-1"); },
         {{"sendMessage", true}},
         {{"message",
           Array{Dictionary{{"udid", "n-1"}, {"msgType", 0}, {"body", "Lovely shop"}}}}}},
        {"guest-book removal",
         [](auto& c) { c.removeMessage(77); },
         {{"removeMessage", true}},
         {{"messageId", 77}}},
        {"picture",
         [](auto& c) { ServerCommunicatorTestPeer::requestAvatar(c, "n-1"); },
         {{"reqUserAvatar", true}},
         {{"reqAvatar", "n-1"}}},
        {"statistics",
         [](auto& c) { ServerCommunicatorTestPeer::requestGameStatData(c); },
         {{"reqGameStatsData", true}},
         {}},
    };
    for (const Case& c : cases) {
        const std::size_t index = sentCount();
        c.send(*client);
        ASSERT_EQ(sentCount(), index + 1) << c.name;
        const XmlRpcCall call = sent(index);
        EXPECT_EQ(call.method, "fashionQuorConnect") << c.name;
        EXPECT_EQ(Value(call.params), Value(Array{header(), c.flags, c.data})) << c.name;
    }
    EXPECT_EQ(client->loadedUserUDID(), "n-1");
    EXPECT_EQ(client->loadedUserName(), "Nora");
}

TEST_F(ServerCommunicatorTest, TheSaveUploadCarriesThePictureOnlyWithASave) {
    account();
    const Data save{0x1f, 0x8b, 1, 2};
    const Data picture{0xff, 0xd8, 0xff, 0xe0};
    ASSERT_TRUE(Paths::ensureDirectory(Paths::documentsDirectory()));
    std::ofstream(Paths::documentPath("avatar.jpg"), std::ios::binary)
        .write(reinterpret_cast<const char*>(picture.data()), 4);
    struct Case {
        const char* name;
        std::optional<Data> save;
        bool exiting;
        Dictionary flags;
        Dictionary data;
    };
    const Case cases[] = {
        {"save",
         save,
         false,
         {{"sendSaveGame", true},
          {"reqPendingGifts", true},
          {"reqNewMessages", true},
          {"reqSocialRating", true}},
         {{"saveGame", save}, {"avatar", picture}}},
        {"no save",
         std::nullopt,
         false,
         {{"sendSaveGame", false},
          {"reqPendingGifts", true},
          {"reqNewMessages", true},
          {"reqSocialRating", true}},
         {{"saveGame", ""}, {"avatar", ""}}},
        {"leaving",
         save,
         true,
         {{"sendSaveGame", true},
          {"reqPendingGifts", false},
          {"reqNewMessages", false},
          {"reqSocialRating", true}},
         {{"saveGame", save}, {"avatar", picture}}},
    };
    for (const Case& c : cases) {
        client->setExiting(c.exiting);
        const std::size_t index = sentCount();
        client->sendSaveGameRcvGiftsMessages(c.save);
        ASSERT_EQ(sentCount(), index + 1) << c.name;
        EXPECT_EQ(Value(sent(index).params), Value(Array{header(), c.flags, c.data})) << c.name;
        // Answered, so that the next save goes at once.
        answer(Dictionary{{"flags", Dictionary{}}});
    }
}

TEST_F(ServerCommunicatorTest, AccountRequestsCarryTheirMembersAndNeverAPassword) {
    social::state().setEmail("anna@example.com");
    social::state().setFacebookId("F1");
    social::state().setFacebookName("Anna A");
    social::state().setGamecenterId("G:7");
    // A password left in the defaults by anyone is never sent.
    defaults().setObjectForKey("hunter2", SocialState::kPasswordKey);
    struct Case {
        const char* name;
        std::function<void(ServerCommunicator&)> send;
        std::string method;
        Array params;
    };
    const Dictionary account{
        {"email", "anna@example.com"}, {"facebookId", "F1"}, {"gamecenterId", "G:7"}};
    auto with = [](Dictionary d, Dictionary more) {
        d.insert(more.begin(), more.end());
        return d;
    };
    // Without an account: registering, logging in and asking for other games go out.
    const Case before[] = {
        {"register",
         [](auto& c) { c.registerUserPassword("Anna", "secret"); },
         "quorConnect",
         {with(account,
               {{"udid", "device-2"}, {"username", "Anna"}, {"password", ""}, {"name", "Anna A"}}),
          Dictionary{{"registerUser", true}}}},
        {"login",
         [](auto& c) { c.login(); },
         "quorConnect",
         {Dictionary{{"udid", "device-2"}, {"facebookId", "F1"}, {"gamecenterId", "G:7"}},
          Dictionary{{"login", true}}}},
        {"other installs",
         [](auto& c) { c.checkOtherInstalls(); },
         "quorConnect",
         {Dictionary{{"udid", "device-2"}, {"game", "KV"}},
          Dictionary{{"checkOtherInstalls", true}}}},
    };
    const Case after[] = {
        {"update with friends, none new",
         [](auto& c) { c.updateUser(true); },
         "quorConnect",
         {with(account, {{"username", "anna"}, {"password", ""}, {"name", "Anna A"}}),
          Dictionary{{"updateUser", true}}}},
        {"remove friend",
         [](auto& c) { c.removeFriend("Bob"); },
         "quorConnect",
         {Dictionary{{"udid", "device-2"}, {"friendUsername", "Bob"}},
          Dictionary{{"removeFriend", true}}}},
        {"add friend",
         [](auto& c) { ServerCommunicatorTestPeer::addFriend(c, "Bob"); },
         "quorConnect",
         {Dictionary{{"udid", "device-2"}, {"friendUsername", "Bob"}},
          Dictionary{{"addFriend", true}}}},
    };
    auto run = [&](const Case& c) {
        const std::size_t index = sentCount();
        c.send(*client);
        ASSERT_EQ(sentCount(), index + 1) << c.name;
        EXPECT_EQ(sent(index).method, c.method) << c.name;
        EXPECT_EQ(Value(sent(index).params), Value(c.params)) << c.name;
    };
    for (const Case& c : before) run(c);
    social::state().setUsername("anna");
    for (const Case& c : after) run(c);
    // Exactly the six account members when no friend id is new.
    EXPECT_EQ(sent(3).params[0].size(), 6u);

    defaults().setObjectForKey(Array{"F9"}, SocialState::kNewFacebookFriendsIdsKey);
    client->updateUser(true);
    EXPECT_EQ(sent(sentCount() - 1).params[0]["facebookFriendsIds"], Value(Array{"F9"}));
    EXPECT_FALSE(sent(sentCount() - 1).params[0].contains("gamecenterFriendsIds"));
    client->updateUser(false);
    EXPECT_EQ(sent(sentCount() - 1).params[0].size(), 6u);

    // The device token: nothing before it is known; then the call and every later header.
    const std::size_t index = sentCount();
    client->sendDeviceToken();
    EXPECT_EQ(sentCount(), index);
    client->setPushNotificationToken("ab01ff");
    client->sendDeviceToken();
    ASSERT_EQ(sentCount(), index + 1);
    EXPECT_EQ(sent(index).method, "addDeviceToken");
    EXPECT_EQ(Value(sent(index).params),
              Value(Array{Dictionary{{"device", Dictionary{{"token", "ab01ff"}, {"debug", false}}},
                                     {"game", "KV"}}}));
    client->startFirstCommunication();
    EXPECT_EQ(sent(index + 1).params[0]["device"]["token"], Value("ab01ff"));
    EXPECT_FALSE(sent(index + 1).params[0].contains("ifa"));
}

// One save upload is on its way at a time: two at once may reach a busy server in either order,
// and it would keep the older. The save made meanwhile waits, the newest in place of an older
// one, and goes once the first is answered.
TEST_F(ServerCommunicatorTest, OneSaveIsOnItsWayAtATimeAndTheNewestFollows) {
    account();
    const Data first{1}, second{2}, third{3};
    client->sendSaveGameRcvGiftsMessages(first, 10);
    client->sendSaveGameRcvGiftsMessages(second, 11);
    client->sendSaveGameRcvGiftsMessages(third, 12);
    ASSERT_EQ(sentCount(), 1u);
    EXPECT_EQ(sent(0).params[2]["saveGame"], Value(first));
    EXPECT_TRUE(client->sendingSave());
    // A request that is no save is not held back by it.
    client->sendSaveGameRcvGiftsMessages(std::nullopt);
    ASSERT_EQ(sentCount(), 2u);
    answer(Dictionary{{"flags", Dictionary{}}});  // the first save
    ASSERT_EQ(sentCount(), 3u);
    EXPECT_EQ(sent(2).params[2]["saveGame"], Value(third));
    EXPECT_TRUE(client->saveReachedServer(10));
    EXPECT_FALSE(client->saveReachedServer(11));
    answer(Dictionary{{"flags", Dictionary{}}});  // the request without a save
    answer(Dictionary{{"flags", Dictionary{}}});  // the newest save
    EXPECT_TRUE(client->saveReachedServer(12));
    EXPECT_FALSE(client->sendingSave());
    EXPECT_EQ(sentCount(), 3u) << "the second save was never sent: the third holds it";
}

// The save the server keeps is noted only once the server answered its upload, for the account
// it went to; what failed on its way, or came back as no reply, leaves the save owed.
TEST_F(ServerCommunicatorTest, OnlyAnAnsweredSaveIsNotedAsOnTheServer) {
    account();
    struct Case {
        const char* name;
        std::function<void(FakeTransport&, FakeTransport::RequestId)> answer;
        bool noted;
    };
    const Case cases[] = {
        {"no server answers",
         [](FakeTransport& t, auto id) { t.fail(id, "Couldn't connect to server"); }, false},
        {"a fault",
         [](FakeTransport& t, auto id) {
             t.answer(id, FakeTransport::ok(XmlRpcCodec::encodeFault(1, "no header")));
         },
         false},
        {"no struct",
         [](FakeTransport& t, auto id) {
             t.answer(id, FakeTransport::ok(*XmlRpcCodec::encodeResponse(Value("ok"))));
         },
         false},
        {"an error page",
         [](FakeTransport& t, auto id) { t.answer(id, FakeTransport::ok("", 502)); }, false},
        {"a reply",
         [](FakeTransport& t, auto id) {
             t.answer(id, FakeTransport::ok(*XmlRpcCodec::encodeResponse(
                              Value(Dictionary{{"flags", Dictionary{}}}))));
         },
         true},
    };
    std::int64_t stamp = 100;
    for (const Case& c : cases) {
        ++stamp;
        client->sendSaveGameRcvGiftsMessages(Data{7}, stamp);
        ASSERT_EQ(transport->pending().size(), 1u) << c.name;
        c.answer(*transport, transport->pending().front());
        RunLoop::main().poll();
        EXPECT_FALSE(client->sendingSave()) << c.name;
        EXPECT_EQ(client->saveReachedServer(stamp), c.noted) << c.name;
    }
    // Kept in the user defaults with the account: another account signed in on this device
    // has no save there yet.
    EXPECT_EQ(defaults().objectForKey(SocialState::kUploadedSaveKey),
              Value(Dictionary{{"username", "anna"}, {"stamp", stamp}}));
    social::state().setUsername("bob");
    EXPECT_FALSE(client->saveReachedServer(stamp));
    // A note that is no such record reads as none: the save goes again, nothing is lost.
    social::state().setUsername("anna");
    defaults().setObjectForKey(Value("stamp 105"), SocialState::kUploadedSaveKey);
    EXPECT_FALSE(client->saveReachedServer(0));
}

// The end's wait comes after the game's last save: only the network turns meanwhile. A task the
// game posted and a call of its that falls due wait (they would change a game no save keeps any
// more), and of the server's answer only the save's fate is heard: the neighbours it brings are
// left for the next start.
TEST_F(ServerCommunicatorTest, TheEndsWaitRunsTheNetworkAndNothingOfTheGame) {
    account();
    transport->setResponder([](const HttpRequest&) {
        return FakeTransport::ok(*XmlRpcCodec::encodeResponse(Value(Dictionary{
            {"flags", Dictionary{{"returnNeighbors", 1}}},
            {"data", Dictionary{{"neighbors", Array{Dictionary{{"username", "bob"},
                                                               {"udid", "bob-device"},
                                                               {"playerLevel", 3}}}}}}})));
    });
    client->sendSaveGameRcvGiftsMessages(Data{1}, 30);
    bool taskRan = false;
    bool callRan = false;
    RunLoop::main().post([&] { taskRan = true; });
    RunLoop::main().callAfter(0, [&] { callRan = true; });
    EXPECT_TRUE(client->finishSendingSave(60));
    EXPECT_TRUE(client->saveReachedServer(30));
    EXPECT_FALSE(taskRan) << "a task of the game ran behind its last save";
    EXPECT_FALSE(callRan) << "a timer of the game ran behind its last save";
    EXPECT_FALSE(social::state().friendsArray().has_value() &&
                 !social::state().friendsArray()->empty())
        << "the reply's neighbours were taken in behind the last save";
    // Outside the end the same answer is heard whole.
    client->sendSaveGameRcvGiftsMessages(Data{2}, 31);
    ASSERT_TRUE(pumpUntil([&] { return !client->sendingSave(); }));
    ASSERT_TRUE(social::state().friendsArray().has_value());
    EXPECT_EQ(social::state().friendsArray()->size(), 1u);
}

// The player asks a second time to stop (a second Ctrl-C): the wait ends at once, says so, and
// the save goes at the next start. The watch hears once that the wait begins, with its bound.
TEST_F(ServerCommunicatorTest, TheEndsWaitEndsAtOnceWhenThePlayerAsksAgain) {
    account();
    client->sendSaveGameRcvGiftsMessages(Data{1}, 40);
    std::vector<double> begun;
    int asked = 0;
    EndWaitWatch watch;
    watch.begins = [&](double seconds) { begun.push_back(seconds); };
    watch.stopNow = [&] { return ++asked >= 3; };
    LogCapture capture;
    EXPECT_FALSE(client->finishSendingSave(20, watch));
    EXPECT_EQ(begun, (std::vector<double>{20}));
    EXPECT_EQ(asked, 3);
    EXPECT_FALSE(client->saveReachedServer(40));
    EXPECT_NE(capture.text().find("the save is sent at the next start"), std::string::npos)
        << capture.text();
    // Nothing on its way: no wait begins at all.
    begun.clear();
    transport->answerOldest(FakeTransport::ok(
        *XmlRpcCodec::encodeResponse(Value(Dictionary{{"flags", Dictionary{}}}))));
    RunLoop::main().poll();
    EXPECT_TRUE(client->finishSendingSave(20, watch));
    EXPECT_TRUE(begun.empty());
}

// A server that takes the call and says nothing holds a request tens of seconds, not minutes;
// a save given up so lets the save that waited go at once.
TEST_F(ServerCommunicatorTest, ASaveGivenUpLetsTheWaitingSaveGo) {
    account();
    client->sendSaveGameRcvGiftsMessages(Data{1}, 50);
    ASSERT_EQ(transport->pending().size(), 1u);
    const double bound = transport->lastRequest().timeoutSeconds;
    EXPECT_GE(bound, 10);
    EXPECT_LE(bound, 60);
    client->sendSaveGameRcvGiftsMessages(Data{2}, 51);
    client->sendSaveGameRcvGiftsMessages(Data{3}, 52);
    EXPECT_EQ(transport->pending().size(), 1u) << "a save went beside the one on its way";
    transport->fail(transport->pending().front(), "Operation timed out");
    RunLoop::main().poll();
    // The newest of the two that waited goes, alone.
    ASSERT_EQ(transport->pending().size(), 1u);
    EXPECT_EQ(sentCount(), 2u);
    transport->answerOldest(FakeTransport::ok(
        *XmlRpcCodec::encodeResponse(Value(Dictionary{{"flags", Dictionary{}}}))));
    RunLoop::main().poll();
    EXPECT_TRUE(client->saveReachedServer(52));
    EXPECT_FALSE(client->sendingSave());
}

// The calls on their way are dropped unanswered when the server moves: the save among them is
// given up, and the one that waited for its answer goes with the next request, not never (an
// end would then wait its whole bound for nothing).
TEST_F(ServerCommunicatorTest, ASaveDroppedWithTheOldServerLetsTheWaitingSaveGo) {
    account();
    ASSERT_TRUE(ServerEndpoints::get().setHostForAll("old.example"));
    client->sendSaveGameRcvGiftsMessages(Data{1}, 60);
    client->sendSaveGameRcvGiftsMessages(Data{2}, 61);
    ASSERT_EQ(sentCount(), 1u);
    ASSERT_TRUE(ServerEndpoints::get().setHostForAll("new.example"));
    transport->setResponder([](const HttpRequest&) {
        return FakeTransport::ok(
            *XmlRpcCodec::encodeResponse(Value(Dictionary{{"flags", Dictionary{}}})));
    });
    client->getServerTime();
    EXPECT_EQ(sentCount(), 3u) << "the waiting save did not go";
    EXPECT_NE(transport->lastRequest().url.find("new.example"), std::string::npos);
    EXPECT_TRUE(client->finishSendingSave(10));
    EXPECT_TRUE(client->saveReachedServer(61));
}

// The end of the game waits for the save on its way, the run loop turning so its answer lands,
// and no longer than it is given when none comes.
TEST_F(ServerCommunicatorTest, TheEndWaitsForTheSaveOnItsWayWithinItsBound) {
    account();
    client->sendSaveGameRcvGiftsMessages(Data{1}, 20);
    client->sendSaveGameRcvGiftsMessages(Data{2}, 21);
    {
        LogCapture capture;
        EXPECT_FALSE(client->finishSendingSave(0.05));
        EXPECT_TRUE(client->sendingSave());
        EXPECT_NE(capture.text().find("did not answer the save within 0.05 s"), std::string::npos)
            << capture.text();
    }
    // A server that answers at the next turn of the run loop, as a real reply arrives.
    transport->setResponder([](const HttpRequest&) {
        return FakeTransport::ok(
            *XmlRpcCodec::encodeResponse(Value(Dictionary{{"flags", Dictionary{}}})));
    });
    transport->answerOldest(FakeTransport::ok(
        *XmlRpcCodec::encodeResponse(Value(Dictionary{{"flags", Dictionary{}}}))));
    LogCapture capture;
    EXPECT_TRUE(client->finishSendingSave(60));
    EXPECT_FALSE(client->sendingSave());
    EXPECT_TRUE(client->saveReachedServer(21));
    EXPECT_NE(capture.text().find("The save reached the social server"), std::string::npos);
}

TEST_F(ServerCommunicatorTest, GuardsKeepRequestsHome) {
    struct Case {
        const char* name;
        std::function<void(ServerCommunicator&)> send;
    };
    // Without an account none of the game requests goes out.
    const Case withoutAccount[] = {
        {"first", [](auto& c) { c.startFirstCommunication(); }},
        {"save", [](auto& c) { c.sendSaveGameRcvGiftsMessages(Data{1}); }},
        {"store", [](auto& c) { c.requestSaveFromUserWithUsername("n-1", "Nora"); }},
        {"restore", [](auto& c) { c.fetchRestoreSavegame(); }},
        {"gift", [](auto& c) { c.sendFashionMessageWithTypeToUser(1, 1, "n-1"); }},
        {"confirm", [](auto& c) { ServerCommunicatorTestPeer::sendGiftConfirmation(c); }},
        {"messages", [](auto& c) { c.getMessages("n-1"); }},
        {"post", [](auto& c) { c.sendMessageWithTypeToUser("hi", 0, "n-1"); }},
        {"remove", [](auto& c) { c.removeMessage(1); }},
        {"picture", [](auto& c) { ServerCommunicatorTestPeer::requestAvatar(c, "n-1"); }},
        {"update", [](auto& c) { c.updateUser(true); }},
        {"remove friend", [](auto& c) { c.removeFriend("Bob"); }},
        {"empty name, no account", [](auto& c) { c.registerUserPassword("", ""); }},
    };
    for (const Case& c : withoutAccount) {
        c.send(*client);
        EXPECT_EQ(sentCount(), 0u) << c.name;
    }
    account();
    const Case withAccount[] = {
        {"type 0", [](auto& c) { c.sendFashionMessageWithTypeToUser(1, 0, "n-1"); }},
        {"type 9", [](auto& c) { c.sendFashionMessageWithTypeToUser(1, 9, "n-1"); }},
        {"type 10", [](auto& c) { c.sendFashionMessageWithTypeToUser(1, 10, "n-1"); }},
        {"type -1", [](auto& c) { c.sendFashionMessageWithTypeToUser(1, -1, "n-1"); }},
        {"no recipient", [](auto& c) { c.sendFashionMessageWithTypeToUser(1, 5, ""); }},
        {"no store id", [](auto& c) { c.requestSaveFromUserWithUsername("", "Nora"); }},
        {"no guest book", [](auto& c) { c.getMessages(""); }},
        {"no post owner", [](auto& c) { c.sendMessageWithTypeToUser("hi", 0, ""); }},
        {"empty name", [](auto& c) { c.registerUserPassword("", ""); }},
        {"no friend", [](auto& c) { c.removeFriend(""); }},
        {"statistics switched off",
         [](auto& c) { ServerCommunicatorTestPeer::requestGameStatData(c); }},
    };
    for (const Case& c : withAccount) {
        c.send(*client);
        EXPECT_EQ(sentCount(), 0u) << c.name;
    }
    // Without the device ids no header is built and no game request goes out.
    ServerCommunicatorTestPeer::setDeviceIds(*client, {"", ""});
    social::state().setUdid("");
    client->startFirstCommunication();
    EXPECT_EQ(sentCount(), 0u);
    ServerCommunicatorTestPeer::setDeviceIds(*client, {"device-2", kMac});
    client->startFirstCommunication();
    EXPECT_EQ(sentCount(), 1u);

    // While the downloaded content is fetched again there is no shared client at all.
    AppStatus::current().backupResolving = true;
    EXPECT_FALSE(ServerCommunicator::get());
    AppStatus::current().backupResolving = false;
    EXPECT_TRUE(ServerCommunicator::get());
}

TEST_F(ServerCommunicatorTest, FeaturedPlayersAndPicturesWaitTheirPeriods) {
    account();
    const auto now = static_cast<std::int64_t>(kNow);
    struct Case {
        std::int64_t age;
        bool featuredDue;
        bool pictureDue;
    };
    const Case cases[] = {
        {7200, false, false}, {7201, true, false}, {86399, true, false}, {86400, true, true}};
    for (const Case& c : cases) {
        defaults().setIntegerForKey(now - c.age, SocialState::kTimeForFeaturedKey);
        defaults().setObjectForKey(Dictionary{{"n-1", now - c.age}},
                                   SocialState::kAvatarTimestampsKey);
        const std::size_t index = sentCount();
        client->startFirstCommunication();
        ServerCommunicatorTestPeer::processAvatarRequest(*client, "n-1");
        EXPECT_EQ(sent(index).params[1]["reqFeaturedPlayers"], Value(c.featuredDue)) << c.age;
        EXPECT_EQ(sentCount(), index + (c.pictureDue ? 2u : 1u)) << c.age;
    }
    // A neighbour whose picture never came is asked again every time.
    const std::size_t index = sentCount();
    ServerCommunicatorTestPeer::processAvatarRequest(*client, "n-2");
    ServerCommunicatorTestPeer::processAvatarRequest(*client, "n-2");
    EXPECT_EQ(sentCount(), index + 2);
}

// Pictures are asked for only as a screen shows neighbours, a few at a time: a neighbour list
// of 2,000 asks for none, a screen of ten asks for three and the next as each is answered.
TEST_F(ServerCommunicatorTest, PicturesAreAskedForAsShownAFewAtATime) {
    account();
    auto pictureOf = [this](std::size_t index) {
        const XmlRpcCall call = sent(index);
        return call.params[1]["reqUserAvatar"].asBool() ? call.params[2]["reqAvatar"].asString()
                                                        : std::string();
    };
    auto picturesAsked = [&] {
        std::vector<std::string> ids;
        for (std::size_t i = 0; i < sentCount(); ++i) {
            if (const std::string id = pictureOf(i); !id.empty()) ids.push_back(id);
        }
        return ids;
    };
    Array neighbours;
    std::vector<std::string> shown;
    for (int i = 0; i < 2000; ++i) {
        neighbours.emplace_back(Dictionary{{"udid", "n-" + std::to_string(i)}});
        if (i < 10) shown.push_back("n-" + std::to_string(i));
    }
    client->startFirstCommunication();
    answer(Value(Dictionary{
        {"flags", Dictionary{{"returnNeighbors", 1}, {"returnFeatured", 1}}},
        {"data", Dictionary{{"neighbors", neighbours}, {"featuredPlayers", neighbours}}}}));
    // A reply this large is decoded on a worker thread.
    ASSERT_TRUE(pumpUntil(
        [] { return social::state().friendsArray() && social::state().featuredUsers(); }));
    EXPECT_TRUE(picturesAsked().empty());

    // The tutorial neighbour and a picture that came within its period are never asked for.
    defaults().setObjectForKey(Dictionary{{"n-1", static_cast<std::int64_t>(kNow)}},
                               SocialState::kAvatarTimestampsKey);
    shown.insert(shown.begin(), ServerCommunicator::kZunoUdid);
    client->showAvatars(shown);
    EXPECT_EQ(picturesAsked(), (std::vector<std::string>{"n-0", "n-2", "n-3"}));
    // One answered with its picture, one failed: two more go out.
    const Data jpeg{0xff, 0xd8, 0xff, 0xe0};
    answer(Value(Dictionary{
        {"flags", Dictionary{{"returnAvatar", 1}}},
        {"data", Dictionary{{"userAvatar", Dictionary{{"udid", "n-0"}, {"avatar", jpeg}}}}}}));
    ASSERT_TRUE(transport->fail(transport->pending().front(), "timed out"));
    RunLoop::main().poll();
    EXPECT_EQ(picturesAsked(), (std::vector<std::string>{"n-0", "n-2", "n-3", "n-4", "n-5"}));

    // The player scrolls on: those still waiting give way to the rows now shown, and a picture
    // asked for a moment ago (answered or not) is not asked for again.
    // Only players kept as neighbours or featured have pictures to ask for: not the default
    // picture's name, nor one past the lists the state keeps.
    client->showAvatars(
        {"n-2", "fakeUdidForDefaultAvatar", "n-0", "n-400", "n-1500", "n-401", "n-402"});
    while (!transport->pending().empty()) answer(Value(Dictionary{}));
    EXPECT_EQ(picturesAsked(), (std::vector<std::string>{"n-0", "n-2", "n-3", "n-4", "n-5", "n-400",
                                                         "n-401", "n-402"}));
    // Once the pause is over a picture that never came is asked for again.
    Clock::advance(ServerCommunicator::kAvatarRetryPause);
    client->showAvatars({"n-2", "n-0"});
    EXPECT_EQ(picturesAsked().back(), "n-2");
    EXPECT_EQ(picturesAsked().size(), 9u);
}

TEST_F(ServerCommunicatorTest, APictureFileIsNamedOnlyBySafeIds) {
    const Data jpeg{0xff, 0xd8, 0xff, 0xe0};
    const std::string longest(64, 'x');
    for (const std::string& id : {std::string("n-1"), std::string("A_b-9"), longest}) {
        EXPECT_EQ(ServerCommunicatorTestPeer::avatarFileName(id), id + ".jpg");
        ServerCommunicatorTestPeer::saveAvatarForUser(*client, jpeg, id);
        EXPECT_EQ(ServerCommunicator::getAvatarForUser(id),
                  (Paths::cachesDirectory() / (id + ".jpg")).string());
    }
    const Value kept(defaults().dictionaryForKey(SocialState::kAvatarTimestampsKey));
    const std::string hostile[] = {"",
                                   "../escape",
                                   "..",
                                   ".",
                                   "a/b",
                                   "a\\b",
                                   "/etc/passwd",
                                   std::string(65, 'x'),
                                   "x.jpg",
                                   "n 1",
                                   std::string("n\0x", 3),
                                   "\xc3\xa9t\xc3\xa9"};
    LogCapture capture;
    for (const std::string& id : hostile) {
        EXPECT_FALSE(ServerCommunicatorTestPeer::avatarFileName(id)) << id;
        ServerCommunicatorTestPeer::saveAvatarForUser(*client, jpeg, id);
        EXPECT_EQ(ServerCommunicator::getAvatarForUser(id), "avatar_default.png") << id;
    }
    // Nothing was written anywhere else, and no time noted for the refused ids.
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(world.path())) {
        if (entry.is_regular_file() && entry.path().extension() == ".jpg") {
            ++files;
            EXPECT_EQ(entry.path().parent_path(), Paths::cachesDirectory()) << entry.path();
        }
    }
    EXPECT_EQ(files, 3u);
    EXPECT_EQ(Value(defaults().dictionaryForKey(SocialState::kAvatarTimestampsKey)), kept);
    EXPECT_EQ(capture.text().find("escape"), std::string::npos) << "ids are not logged";

    // An empty picture takes the neighbour's file away, so the default shows.
    ServerCommunicatorTestPeer::saveAvatarForUser(*client, {}, "n-1");
    EXPECT_EQ(ServerCommunicator::getAvatarForUser("n-1"), "avatar_default.png");
}

// Everything the client keeps: the user defaults, the files of the data folder, its clock offset
// and the statistics.
std::string snapshotOf(const fs::path& folder, const ServerCommunicator& client) {
    UserDefaults::standard().synchronize();
    std::string text = Value(UserDefaults::standard().dictionaryRepresentation()).describe();
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().filename() == "UserDefaults.plist") continue;
        text += "\n" + entry.path().string();
    }
    return text + "\n" + std::to_string(ServerCommunicatorTestPeer::timeOffset(client)) + "\n" +
           Value(ServerCommunicatorTestPeer::gameStatsDict(client)).describe();
}

TEST_F(ServerCommunicatorTest, HostileRepliesChangeNothingStored) {
    account();
    ServerCommunicatorTestPeer::processGameStatsData(
        *client,
        Value(Dictionary{{"gameStatsData", Dictionary{{"KS", Dictionary{{"level", 3}}}}}}));
    ServerCommunicatorTestPeer::saveAvatarForUser(*client, Data{1, 2}, "n-1");
    const std::string before = snapshotOf(world.path(), *client);

    auto flags = [](std::initializer_list<const char*> names) {
        Dictionary d;
        for (const char* n : names) d[n] = 1;
        return d;
    };
    const Data huge(3u << 20, 0xff);
    const Value replies[] = {
        Value(),
        Value(7),
        Value("returnServerTime"),
        Value(Array{Dictionary{{"flags", flags({"returnServerTime"})}}}),
        Value(Dictionary{{"flags", "returnServerTime"}}),
        Value(Dictionary{{"flags", flags({"returnServerTime"})}}),
        Value(Dictionary{{"flags", flags({"returnServerTime"})}, {"data", Array{}}}),
        Value(Dictionary{{"flags", flags({"returnServerTime"})},
                         {"data", Dictionary{{"serverTime", "soon"}}}}),
        Value(Dictionary{{"flags", flags({"returnServerTime"})},
                         {"data", Dictionary{{"serverTime", 1e308}}}}),
        Value(Dictionary{{"flags", flags({"returnServerTime"})},
                         {"data", Dictionary{{"serverTime", -5.0}}}}),
        Value(Dictionary{{"flags", flags({"returnAvatar"})}, {"data", "x"}}),
        Value(Dictionary{{"flags", flags({"returnAvatar"})},
                         {"data", Dictionary{{"userAvatar", Dictionary{{"udid", "../../x"},
                                                                       {"avatar", Data{1}}}}}}}),
        Value(Dictionary{
            {"flags", flags({"returnAvatar"})},
            {"data", Dictionary{{"userAvatar", Dictionary{{"udid", "n-1"}, {"avatar", huge}}}}}}),
        Value(Dictionary{
            {"flags", flags({"returnAvatar"})},
            {"data", Dictionary{{"userAvatar", Dictionary{{"udid", 12}, {"avatar", Data{1}}}}}}}),
        Value(Dictionary{{"flags", flags({"returnAvatar"})},
                         {"data", Dictionary{{"userAvatar", Array{"n-1"}}}}}),
        Value(Dictionary{{"flags", flags({"checkOtherInstalls"})},
                         {"data", Dictionary{{"otherInstalls", Array{"", "K", 4, Value()}}}}}),
        Value(Dictionary{{"flags", flags({"checkOtherInstalls"})},
                         {"data", Dictionary{{"otherInstalls", "KS"}}}}),
        Value(
            Dictionary{{"flags", Dictionary{{"returnGameStatsData", 2}}}, {"data", Dictionary{}}}),
        Value(Dictionary{{"flags", Dictionary{{"returnGameStatsData", "1"}}},
                         {"data", Dictionary{}}}),
        Value(Dictionary{
            {"flags", flags({"returnNeighbors", "returnPendingGifts", "loginResponse",
                             "returnUpdateUDIDStatus", "registerResponse"})},
            {"data", Dictionary{{"neighbors", 5},
                                {"pendingGifts", Dictionary{}},
                                {"newUDID", Array{}},
                                {"loginStatus", std::numeric_limits<std::int64_t>::max()},
                                {"registeredUsername", Data{0}}}}}),
    };
    for (const Value& reply : replies) {
        ServerCommunicatorTestPeer::requestDidReceiveResponse(*client, "fashionQuorConnect", reply);
        EXPECT_EQ(snapshotOf(world.path(), *client), before) << reply.describe().substr(0, 200);
    }

    // The same through the wire: faults and documents that are no reply.
    for (const std::string& body :
         {XmlRpcCodec::encodeFault(9, "down"), std::string("<methodResponse><params>"),
          std::string("not xml"), std::string()}) {
        client->startFirstCommunication();
        ASSERT_TRUE(transport->answerOldest(FakeTransport::ok(body)));
        RunLoop::main().poll();
    }
    EXPECT_EQ(snapshotOf(world.path(), *client), before);
}

TEST_F(ServerCommunicatorTest, OtherGamesStatisticsAreLookedUpByGame) {
    EXPECT_FALSE(client->isLevelReachedForGame(0, 0));
    EXPECT_EQ(ServerCommunicatorTestPeer::levelReachedForGame(*client, 3), -1);
    int heard = 0;
    auto owner = std::make_shared<int>(0);
    NotificationCenter::defaultCenter().addObserver(owner, "notificationCheckedForCrossPromotion",
                                                    [&](const Notification&) { ++heard; });
    // Asked for on the return to the foreground, once cross-promotion is switched on.
    NotificationCenter::defaultCenter().postNotificationName("ApplicationWillEnterForeground");
    EXPECT_EQ(sentCount(), 0u);
    crossPromotionOn();
    NotificationCenter::defaultCenter().postNotificationName("ApplicationWillEnterForeground");
    ASSERT_EQ(sentCount(), 1u);
    answer(Value(Dictionary{
        {"flags", Dictionary{{"returnGameStatsData", 1}}},
        {"data", Dictionary{{"gameStatsData", Dictionary{{"KS", Dictionary{{"level", 12}}},
                                                         {"KP", R"({"level": 4, "coins": 7})"},
                                                         {"KC", Dictionary{{"xp", 5}}}}}}}}));
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(ServerCommunicatorTestPeer::levelReachedForGame(*client, 0), 12);
    EXPECT_TRUE(client->isLevelReachedForGame(12, 0));
    EXPECT_FALSE(client->isLevelReachedForGame(13, 0));
    EXPECT_EQ(ServerCommunicatorTestPeer::levelReachedForGame(*client, 1), 4);  // sent as JSON text
    EXPECT_EQ(ServerCommunicatorTestPeer::levelReachedForGame(*client, 2),
              -1);  // statistics without a level
    EXPECT_EQ(ServerCommunicatorTestPeer::levelReachedForGame(*client, 7),
              -1);  // every other index: the fourth game

    // A reply without statistics empties them and is still announced.
    ServerCommunicatorTestPeer::requestDidReceiveResponse(
        *client, "fashionQuorConnect",
        Value(
            Dictionary{{"flags", Dictionary{{"returnGameStatsData", 1}}}, {"data", Dictionary{}}}));
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(ServerCommunicatorTestPeer::levelReachedForGame(*client, 0), -1);

    // The game scene's first start asks only for a player with an account.
    const Value firstRun(Dictionary{{"kUserInfoKeyApplicationFirstRun", true}});
    NotificationCenter::defaultCenter().postNotificationName("SwitchedToGameScene", nullptr,
                                                             firstRun);
    EXPECT_EQ(sentCount(), 1u);
    account();
    NotificationCenter::defaultCenter().postNotificationName("SwitchedToGameScene");
    EXPECT_EQ(sentCount(), 1u);
    NotificationCenter::defaultCenter().postNotificationName("SwitchedToGameScene", nullptr,
                                                             firstRun);
    EXPECT_EQ(sentCount(), 2u);
}

TEST_F(ServerCommunicatorTest, TheServerTimeSetsTheOffsetAndTheStoredIdStaysTheFirstOne) {
    // The first start stored the device identifier; a later one keeps what is stored.
    EXPECT_EQ(social::state().udid(), "device-2");
    auto second =
        std::make_shared<ServerCommunicator>(SocialDeviceIds{"device-9", kMac}, transport);
    second->init();
    EXPECT_EQ(social::state().udid(), "device-2");
    EXPECT_EQ(ServerCommunicatorTestPeer::createHeader(*second)->at("newUdid"), Value("device-9"));

    client->getServerTime();
    ASSERT_EQ(sent(0).method, "getServerTime");
    EXPECT_TRUE(sent(0).params.empty());
    answer(Value(Dictionary{{"flags", Dictionary{{"returnServerTime", 1}}},
                            {"data", Dictionary{{"serverTime", kNow + 90.5}}}}));
    EXPECT_DOUBLE_EQ(ServerCommunicatorTestPeer::timeOffset(*client), 90.5);
    // The game clock stays the device's.
    EXPECT_DOUBLE_EQ(ServerCommunicator::time(), kNow);
}

TEST(SocialDeviceIdsTest, TheDesktopAlwaysHasBothIds) {
    TestWorld world;
    auto identity = std::make_shared<FakeDeviceIdentity>();
    Platform::get().setDeviceIdentity(identity);
    const SocialDeviceIds given = socialDeviceIds();
    EXPECT_EQ(given.deviceId, identity->identifier);
    // Never the hash of the hardware address: the installation's own random id.
    EXPECT_NE(given.hardwareId, identity->hashedAddress);
    EXPECT_EQ(given.hardwareId, DeviceIdentities::hardwareId());

    // A device identity that answers nothing: an installation id of our own, kept.
    identity->identifier.clear();
    identity->hashedAddress.clear();
    const SocialDeviceIds first = socialDeviceIds();
    EXPECT_EQ(first.deviceId.size(), 36u);
    EXPECT_TRUE(DeviceIdentities::isInstallationId(first.hardwareId));
    ASSERT_TRUE(UserDefaults::standard().synchronize());
    UserDefaults::resetStandard();  // as after a restart
    const SocialDeviceIds again = socialDeviceIds();
    EXPECT_EQ(again.deviceId, first.deviceId);
    EXPECT_EQ(again.hardwareId, first.hardwareId);
    EXPECT_NE(first.hardwareId, first.deviceId);
}

}  // namespace
}  // namespace boutique::test
