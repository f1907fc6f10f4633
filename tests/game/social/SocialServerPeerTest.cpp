// The game's social client against the stand-in social server (tests/peers/social_server.py,
// Python's own xmlrpc.server) over loopback: two players on one server register, ask each
// other to be neighbours, exchange messages that leave the server only when confirmed, write in
// a guest book, upload, visit and restore saves, fetch pictures and statistics; and a server
// whose certificate the game cannot check gets nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Compression.h"
#include "foundation/Paths.h"
#include "foundation/ServerEndpoints.h"
#include "foundation/UserDefaults.h"
#include "game/data/GameState.h"
#include "game/data/Install.h"
#include "game/data/QuorSettings.h"
#include "game/kit/Install.h"
#include "game/social/Install.h"
#include "game/social/ServerCommunicator.h"
#include "support/GameStateBaseTestPeer.h"
#include "support/LogCapture.h"
#include "support/RunLoopPump.h"
#include "support/ServerCommunicatorTestPeer.h"
#include "support/SocialStandIn.h"
#include "support/TestWorld.h"

namespace boutique::test {
namespace {

namespace fs = std::filesystem;

const std::string kAnnaMac(40, 'd');

class SocialServerPeer : public ::testing::Test {
protected:
    void SetUp() override {
        if (!SocialStandIn::canRun()) GTEST_SKIP() << "python3 is not installed";
    }
    void start(const std::string& folder = {}) {
        ASSERT_TRUE(standIn.start(folder));
        client = SocialStandIn::client("anna-device", kAnnaMac);
        ServerCommunicatorTestPeer::setReplyListener(
            *client, [this](const std::string&, const Value& reply) { replies.push_back(reply); });
    }
    void TearDown() override {
        client.reset();
        standIn.stop();
        world.reset();
    }

    static HttpClient* http() { return SocialStandIn::http(); }
    // Waits for the next reply the client hears and answers it.
    Value nextReply() {
        const std::size_t before = replies.size();
        EXPECT_TRUE(pumpUntil([&] { return replies.size() > before; }, http()));
        return replies.size() > before ? replies[before] : Value();
    }
    // Calls the stand-in directly, for what it holds and for seeding it.
    Value serverCall(const std::string& method, Array params = {}) {
        return standIn.call(method, std::move(params));
    }
    // Plays as one of the two players on this machine: their account and device id.
    static void as(const std::string& name, const std::string& udid) {
        SocialStandIn::as(name, udid);
    }

    TestWorld world;
    SocialStandIn standIn;
    std::shared_ptr<ServerCommunicator> client;
    std::vector<Value> replies;
};

TEST_F(SocialServerPeer, NeighboursComeFromARequestAndItsApproval) {
    start();
    as("", "anna-device");
    client->registerUserPassword("Anna");
    EXPECT_EQ(nextReply()["data"],
              Value(Dictionary{{"registerStatus", 0}, {"registeredUsername", "Anna"}}));
    as("", "bob-device");
    client->registerUserPassword("bob");
    EXPECT_EQ(nextReply()["data"]["registerStatus"], Value(0));
    client->registerUserPassword("BOB");  // taken, whatever the case
    EXPECT_EQ(nextReply()["data"]["registerStatus"], Value(1));

    // Anna asks Bob by his lower-cased name.
    as("Anna", "anna-device");
    client->sendFashionMessageWithTypeToUser(0, 5, "bob");
    EXPECT_EQ(nextReply()["data"]["giftStatus"], Value(0));

    // Bob sees the request until he confirms it.
    as("bob", "bob-device");
    client->startFirstCommunication();
    const Value first = nextReply()["data"]["pendingGifts"];
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]["giftType"], Value(5));
    EXPECT_EQ(first[0]["username"], Value("Anna"));
    client->startFirstCommunication();
    EXPECT_EQ(nextReply()["data"]["pendingGifts"], first);

    client->sendFashionMessageWithTypeToUser(0, 6, "Anna");
    EXPECT_EQ(nextReply()["data"]["giftStatus"], Value(0));
    ServerCommunicatorTestPeer::setConfirmedGifts(*client, {first[0]["serverID"].asInt()});
    ServerCommunicatorTestPeer::sendGiftConfirmation(*client);
    nextReply();
    const Value state = serverCall("standInState");
    EXPECT_TRUE(state["queues"]["bob-device"].asArray().empty());
    EXPECT_EQ(state["accounts"]["bob"]["neighbors"], Value(Array{"anna"}));
    EXPECT_EQ(state["accounts"]["anna"]["neighbors"], Value(Array{"bob"}));

    // Anna gets the approval and finds Bob among her neighbours.
    as("Anna", "anna-device");
    ServerCommunicatorTestPeer::setConfirmedGifts(*client, {});
    client->startFirstCommunication();
    const Value reply = nextReply();
    ASSERT_EQ(reply["data"]["neighbors"].size(), 1u);
    EXPECT_EQ(reply["data"]["neighbors"][0]["udid"], Value("bob-device"));
    EXPECT_EQ(reply["data"]["pendingGifts"][0]["giftType"], Value(6));
    // The new neighbour's picture is asked for once a screen shows him, not with the list.
    const std::size_t listed = replies.size();
    EXPECT_FALSE(pumpUntil([&] { return replies.size() > listed; }, http(), 0.3));
    client->showAvatars({"bob-device"});
    EXPECT_EQ(nextReply()["data"]["userAvatar"]["udid"], Value("bob-device"));

    // A new installation logs in by Game Center id and is handed the account's device id.
    client->updateUser(false);
    EXPECT_EQ(nextReply()["data"]["updateStatus"], Value(0));
    social::state().setGamecenterId("G:anna");
    client->updateUser(false);
    nextReply();
    as("", "fresh-device");
    client->login();
    const Value login = nextReply();
    EXPECT_EQ(login["data"]["loginStatus"], Value(0));
    EXPECT_EQ(login["data"]["loginUsername"], Value("Anna"));
    EXPECT_EQ(login["data"]["newUDID"], Value("anna-device"));

    as("Anna", "anna-device");
    client->removeFriend("Bob");
    EXPECT_EQ(nextReply()["data"]["removeFriendStatus"], Value(0));
    EXPECT_TRUE(serverCall("standInState")["accounts"]["bob"]["neighbors"].asArray().empty());
}

TEST_F(SocialServerPeer, SavesGuestBooksPicturesAndStatisticsTravel) {
    start();
    const Data noraSave{0x1f, 0x8b, 8, 0, 1, 2, 3};
    const Data noraPicture{0xff, 0xd8, 0xff, 0xe0, 9};
    serverCall("standInSeed",
               {Dictionary{{"accounts", Array{Dictionary{{"username", "Nora"},
                                                         {"udid", "nora-device"},
                                                         {"save", noraSave},
                                                         {"avatar", noraPicture}}}},
                           {"featured", Array{"Nora", "Anna"}},
                           {"otherInstalls", Dictionary{{"anna-device", Array{"KS", "K", "KV"}}}},
                           {"gameStats", Dictionary{{"KS", Dictionary{{"level", 14}}},
                                                    {"KP", R"({"level": 3})"}}}}});
    as("", "anna-device");
    client->registerUserPassword("Anna");
    nextReply();
    as("Anna", "anna-device");

    // The featured players, without the player herself.
    client->startFirstCommunication();
    const Value featured = nextReply()["data"]["featuredPlayers"];
    ASSERT_EQ(featured.size(), 1u);
    EXPECT_EQ(featured[0]["username"], Value("Nora"));
    EXPECT_EQ(featured[0]["udid"], Value("nora-device"));
    // Nora's picture is asked for once a screen shows her.
    client->showAvatars({"nora-device"});
    EXPECT_EQ(nextReply()["data"]["userAvatar"]["udid"], Value("nora-device"));

    // The save with the picture goes up; the restore brings the same bytes back.
    const Data save{0x1f, 0x8b, 8, 0, 42};
    const Data picture{0xff, 0xd8, 0xff, 0xe1};
    ASSERT_TRUE(Paths::ensureDirectory(Paths::documentsDirectory()));
    std::ofstream(Paths::documentPath("avatar.jpg"), std::ios::binary)
        .write(reinterpret_cast<const char*>(picture.data()), 4);
    client->sendSaveGameRcvGiftsMessages(save);
    nextReply();
    const Value stored = serverCall("standInState")["accounts"]["anna"];
    EXPECT_EQ(stored["save"], Value(save));
    EXPECT_EQ(stored["avatar"], Value(picture));
    client->fetchRestoreSavegame();
    EXPECT_EQ(nextReply()["data"]["restoreSavegame"], Value(save));

    // Nora's store and picture.
    client->requestSaveFromUserWithUsername("nora-device", "Nora");
    EXPECT_EQ(nextReply()["data"]["otherSaveGame"], Value(noraSave));
    const std::string file = ServerCommunicator::getAvatarForUser("nora-device");
    ASSERT_EQ(file, (Paths::cachesDirectory() / "nora-device.jpg").string());
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(Data(std::istreambuf_iterator<char>(in), {}), noraPicture);
    const std::size_t sent = replies.size();
    ServerCommunicatorTestPeer::processAvatarRequest(*client,
                                                     "nora-device");  // fresh: not asked again
    EXPECT_FALSE(pumpUntil([&] { return replies.size() > sent; }, http(), 0.3));

    // Nora's guest book: Anna writes, Nora reads and removes.
    client->sendMessageWithTypeToUser("Lovely shop", 0, "nora-device");
    EXPECT_EQ(nextReply()["confirm"]["sendMessageStatus"], Value(0));
    client->getMessages("nora-device");
    const Value entries = nextReply()["data"]["messages"];
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]["body"], Value("Lovely shop"));
    EXPECT_EQ(entries[0]["fromUsername"], Value("Anna"));
    EXPECT_TRUE(entries[0]["time"].isDate());
    as("Nora", "nora-device");
    client->removeMessage(entries[0]["messageId"].asInt());
    EXPECT_EQ(nextReply()["confirm"]["removeMessageStatus"], Value(0));
    EXPECT_EQ(serverCall("standInState")["queues"]["nora-device"][0]["giftType"], Value(9));

    // Other games: installs (this game's own code left out) and statistics.
    as("Anna", "anna-device");
    client->checkOtherInstalls();
    EXPECT_EQ(nextReply()["data"]["otherInstalls"], Value(Array{"KS", "K"}));
    QuorSettings::sharedQuorSettings().handleReply(Value(Dictionary{
        {"flags", Dictionary{{"returnSettings", true}}},
        {"data", Dictionary{{"settings", Array{Dictionary{{"key", "isCrossPromotionEnabled"},
                                                          {"value", R"({"value": 1})"}}}}}}}));
    ServerCommunicatorTestPeer::requestGameStatData(*client);
    nextReply();
    EXPECT_EQ(ServerCommunicatorTestPeer::levelReachedForGame(*client, 0), 14);
    EXPECT_EQ(ServerCommunicatorTestPeer::levelReachedForGame(*client, 1), 3);

    client->setPushNotificationToken("ab01ff");
    client->sendDeviceToken();
    nextReply();
    EXPECT_EQ(serverCall("standInState")["deviceTokens"],
              Value(Array{Dictionary{{"token", "ab01ff"}, {"game", "KV"}}}));

    client->getServerTime();
    nextReply();
    EXPECT_LT(std::abs(ServerCommunicatorTestPeer::timeOffset(*client)), 60.0);
}

TEST_F(SocialServerPeer, APlayerStateSaveGoesUpThroughTheInstalledSocialPart) {
    start();
    serverCall("standInSeed",
               {Dictionary{{"accounts",
                            Array{Dictionary{{"username", "Anna"}, {"udid", "anna-device"}}}}}});
    kit::install();
    data::install();
    social::install();
    as("Anna", "anna-device");
    auto state = GameState::get();
    ASSERT_TRUE(state);
    state->profile.boutiqueName = "Maison Anna";
    // What a quick save ends with: the player data asks the social part to upload.
    GameState::sendSaveRcvGiftsMsgs();
    ASSERT_TRUE(pumpUntil(
        [&] { return ServerCommunicator::get() && ServerCommunicator::get()->pendingCount() == 0; },
        http()));
    const Value stored = serverCall("standInState")["accounts"]["anna"];
    EXPECT_EQ(stored["storeName"], Value("Maison Anna"));
    const std::optional<Data> archive = Compression::gzipInflate(stored["save"].asData());
    ASSERT_TRUE(archive);
    EXPECT_EQ(std::string(archive->begin(), archive->begin() + 8), "bplist00");
}

// A quick save encodes the game once, for the save file; a player with an account uploads
// those very bytes, compressed, and a player without one has nothing encoded for an upload.
TEST_F(SocialServerPeer, AQuickSaveEncodesTheGameOnceWhateverTheAccount) {
    start();
    serverCall("standInSeed",
               {Dictionary{{"accounts",
                            Array{Dictionary{{"username", "Anna"}, {"udid", "anna-device"}}}}}});
    kit::install();
    data::install();
    social::install();
    auto state = GameState::get();
    ASSERT_TRUE(state);
    const auto fileBytes = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return Data(std::istreambuf_iterator<char>(in), {});
    };
    struct Case {
        const char* account;
        bool uploads;
    };
    for (const Case& c : {Case{"", false}, Case{"Anna", true}}) {
        SCOPED_TRACE(std::string("account '") + c.account + "'");
        as(c.account, "anna-device");
        state->profile.boutiqueName = std::string("Maison ") + c.account;
        const long long before = GameStateBaseTestPeer::archivesMade();
        ASSERT_TRUE(GameState::quickSave(false));
        EXPECT_EQ(GameStateBaseTestPeer::archivesMade() - before, 1);
        ASSERT_TRUE(pumpUntil(
            [&] {
                return ServerCommunicator::get() && ServerCommunicator::get()->pendingCount() == 0;
            },
            http()));
        const Data uploaded = serverCall("standInState")["accounts"]["anna"]["save"].asData();
        if (!c.uploads) {
            EXPECT_TRUE(uploaded.empty());
            continue;
        }
        const std::optional<Data> archive = Compression::gzipInflate(uploaded);
        ASSERT_TRUE(archive);
        // Both files hold a save by now, and only the newest names "Maison Anna".
        const Data first = fileBytes(GameStateBase::makeSavePathFirst());
        const Data second = fileBytes(GameStateBase::makeSavePathSecond());
        EXPECT_NE(first, second);
        EXPECT_TRUE(*archive == first || *archive == second);
        auto decoded = GameStateBase::decodeSave(*archive);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->profile.boutiqueName, std::optional<std::string>("Maison Anna"));
    }
    // Sharing the save without an account encodes nothing at all.
    as("", "anna-device");
    const long long before = GameStateBaseTestPeer::archivesMade();
    GameState::sendSaveRcvGiftsMsgs();
    EXPECT_EQ(GameStateBaseTestPeer::archivesMade() - before, 0);
}

class Waiting : public ServerTimeDelegate {
public:
    void continueLoading() override { ++continued; }
    void errorWithServerTimeRequest() override { ++failed; }
    int continued = 0;
    int failed = 0;
};

TEST_F(SocialServerPeer, AServerWhoseCertificateCannotBeCheckedGetsNothing) {
    const fs::path folder = world.path() / "tls";
    fs::create_directories(folder);
    const std::string make =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
        "-keyout '" +
        (folder / "key.pem").string() + "' -out '" + (folder / "cert.pem").string() +
        "' >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) GTEST_SKIP() << "openssl cannot make a certificate";
    start(folder.string());
    ASSERT_TRUE(ServerEndpoints::get().loadText(
        R"({"social": {"scheme": "https", "host": "127.0.0.1", "port": )" +
        std::to_string(standIn.server().port()) + "}}"));
    auto waiting = std::make_shared<Waiting>();
    client->setTimeSceneDelegate(waiting);
    LogCapture capture;
    client->setPushNotificationToken("ab01ff");
    client->sendDeviceToken();
    client->getServerTime();
    ASSERT_TRUE(pumpUntil([&] { return client->pendingCount() == 0; }, http()));
    // Only the time request's own failure reaches the waiting scene.
    EXPECT_EQ(waiting->failed, 1);
    EXPECT_EQ(waiting->continued, 0);
    EXPECT_TRUE(replies.empty());
    EXPECT_NE(capture.text().find("certificate"), std::string::npos) << capture.text();
    // The log does not hold the token.
    EXPECT_EQ(capture.text().find("ab01ff"), std::string::npos);
    capture.stop();
    ASSERT_TRUE(ServerEndpoints::get().loadText(R"({"social": {"scheme": "http"}})"));
}

}  // namespace
}  // namespace boutique::test
