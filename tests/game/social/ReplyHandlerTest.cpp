// The social client's reply handler with the real play scene, store floors and player state
// behind it: the pending-message batch type by type, the history's cap, one like per sender in
// the history, the batch held back during the tutorial, deliveries that come again applied
// once, a neighbour's store that comes late or damaged, account results with the community
// menu's call-backs, and failures tied to the request that failed.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Compression.h"
#include "foundation/FakeTransport.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "foundation/ServerEndpoints.h"
#include "foundation/UserDefaults.h"
#include "foundation/XmlRpcCodec.h"
#include "game/data/GameStateBase.h"
#include "game/data/OrderedItem.h"
#include "game/play/NeighborGameLayer.h"
#include "game/social/ServerCommunicator.h"
#include "platform/BundleInfo.h"
#include "support/LogCapture.h"
#include "support/PlayFixture.h"
#include "support/RunLoopPump.h"

namespace boutique::test {
namespace {

using SC = ServerCommunicator;
namespace fs = std::filesystem;

const std::string kHandlerMac(40, 'e');

// The community menu as the client sees it: every call-back, in order.
class RecordingMenu : public ServerCommunicatorDelegate {
public:
    std::vector<std::string> calls;
    void registerCompleteWithStatus(int s) override { add("register", s); }
    void updateCompleteWithStatus(int s) override { add("update", s); }
    void loginCompleteWithStatus(int s) override { add("login", s); }
    void removeFriendCompleteWithStatus(int s) override { add("removeFriend", s); }
    void friendRequestSentWithStatus(int s) override { add("friendRequestSent", s); }
    void friendRequestApproveSent() override { calls.push_back("approveSent"); }
    void friendRequestsReceived() override { calls.push_back("requestsReceived"); }
    void friendRequestsApproved() override { calls.push_back("requestsApproved"); }
    void reloadMenu() override { calls.push_back("reload"); }
    void exitMenu() override { calls.push_back("exit"); }
    void neighborSaveFailed() override { calls.push_back("saveFailed"); }

private:
    void add(const char* name, int status) {
        calls.push_back(std::string(name) + " " + std::to_string(status));
    }
};

class WaitingScene : public ServerTimeDelegate {
public:
    int continued = 0;
    int failed = 0;
    void continueLoading() override { ++continued; }
    void errorWithServerTimeRequest() override { ++failed; }
};

class Restorer : public SavegameRestorerState {
public:
    int current = 4;
    int state() override { return current; }
};

class ReplyHandlerTest : public PlayFixture {
public:
    static constexpr int kClothesMachine = 31001;
    static constexpr int kTop = 10001;

    void SetUp() override {
        PlayFixture::SetUp();
        BundleInfo::override(Value(Dictionary{{"CFBundleVersion", "1.4"}}));
        scene = startScene();
        ASSERT_TRUE(GameLayer::getDidFinishGameLayerLoad());
        floor = GameLayer::get()->getLevel();
        ASSERT_NE(floor, nullptr);
        machine = place<Machine>(*floor, kClothesMachine, {6, 6});
        rack = place<Item>(*floor, kRack, {9, 6});
        ASSERT_TRUE(machine && rack);
        client = std::make_shared<SC>(SocialDeviceIds{"anna-device", kHandlerMac}, transport);
        client->init();
        SC::setUsername("Anna");
    }
    void TearDown() override {
        client.reset();
        PlayFixture::TearDown();
    }

    static Value message(int type, std::int64_t value, std::int64_t serverId,
                         const std::string& from = "nora-device",
                         const std::string& name = "Nora") {
        return Dictionary{{"giftType", type},
                          {"giftValue", value},
                          {"serverID", serverId},
                          {"udid", from},
                          {"username", name}};
    }
    static Value pending(Array records) {
        return Value(Dictionary{{"flags", Dictionary{{"returnPendingGifts", 1}}},
                                {"data", Dictionary{{"pendingGifts", std::move(records)}}}});
    }
    // A reply as the wire brings it, to the oldest request waiting.
    void answer(const Value& reply) {
        ASSERT_TRUE(
            transport->answerOldest(FakeTransport::ok(*XmlRpcCodec::encodeResponse(reply))));
        RunLoop::main().poll();
    }
    void failOldest() {
        ASSERT_FALSE(transport->pending().empty());
        ASSERT_TRUE(transport->fail(transport->pending().front(), "timed out"));
        RunLoop::main().poll();
    }
    // A batch that answers a first communication, as the server sends one.
    void deliver(Array records) {
        client->startFirstCommunication();
        answer(pending(std::move(records)));
    }
    XmlRpcCall call(std::size_t index) const {
        auto decoded = XmlRpcCodec::decodeCall(transport->sent().at(index).request.body);
        return decoded ? *decoded : XmlRpcCall{};
    }
    // The message ids of every confirmation sent so far, request by request.
    std::vector<std::vector<std::int64_t>> confirmations() const {
        std::vector<std::vector<std::int64_t>> found;
        for (std::size_t i = 0; i < transport->sent().size(); ++i) {
            const XmlRpcCall sent = call(i);
            if (sent.params.size() < 3) continue;
            const Value& flags = sent.params[1];
            if (!flags["rcvGiftConfirm"].asBool()) continue;
            std::vector<std::int64_t> ids;
            for (const Value& id : sent.params[2]["giftConfirm"].asArray()) {
                ids.push_back(id.asInt());
            }
            if (!ids.empty()) found.push_back(ids);
        }
        return found;
    }
    int gems() const { return GameState::get()->playerGems(); }
    bool socialMark() const {
        auto hud = HudLayer::existing();
        return hud && hud->getSocialBtn() &&
               hud->getSocialBtn()->getChildByTag(HudLayer::kSocialMarkTag) != nullptr;
    }
    void produce() {
        ASSERT_TRUE(machine->startProduction(
            std::make_shared<OrderedItem>(kTop, static_cast<std::int32_t>(Clock::now()))));
        ASSERT_EQ(machine->currentState(), Machine::kProducing);
    }
    static Data neighbourSave(const std::string& name) {
        auto neighbour = std::make_shared<GameState>();
        neighbour->boutiqueName = name;
        neighbour->stores.front()->buy();
        return *Compression::gzipDeflate(GameStateBase::archive(*neighbour));
    }
    static Value storeReply(const Data& save) {
        return Value(Dictionary{{"flags", Dictionary{{"returnOtherSaveGame", 1}}},
                                {"data", Dictionary{{"otherSaveGame", save}}}});
    }

    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::shared_ptr<GameScene> scene;
    std::shared_ptr<Level> floor;
    std::shared_ptr<Machine> machine;
    std::shared_ptr<Item> rack;
    std::shared_ptr<SC> client;
    int gemsBefore = 0;
    double endBefore = 0;
};

// Each type's rule, as the state shows it afterwards: what it changed, whether its record went
// to the inbox, and whether it was confirmed.
TEST_F(ReplyHandlerTest, EachMessageTypeAppliesItsRule) {
    struct Case {
        const char* what;
        std::function<void(ReplyHandlerTest&)> before;
        std::function<Value(ReplyHandlerTest&)> record;
        bool confirmed;
        int inbox;
        std::function<void(ReplyHandlerTest&)> check;
    };
    const double now = Clock::now();
    const Case cases[] = {
        {"a gem gift is one gem", nullptr, [](auto&) { return message(kSocialGemGift, 1, 11); },
         true, 1, [](auto& t) { EXPECT_EQ(t.gems() - t.gemsBefore, 1); }},
        {"a gift of 50 is still one gem", nullptr,
         [](auto&) { return message(kSocialGemGift, 50, 12); }, true, 1,
         [](auto& t) {
             EXPECT_EQ(t.gems() - t.gemsBefore, 1);
             EXPECT_EQ(Value(t.client->giftsArray)[0]["giftValue"], Value(1));
         }},
        {"a gift of nothing is no gem", nullptr,
         [](auto&) { return message(kSocialGemGift, 0, 13); }, true, 0,
         [](auto& t) { EXPECT_EQ(t.gems(), t.gemsBefore); }},
        {"a negative gift takes nothing", nullptr,
         [](auto&) { return message(kSocialGemGift, -30, 14); }, true, 0,
         [](auto& t) { EXPECT_EQ(t.gems(), t.gemsBefore); }},
        {"help on a machine at rest is refused", nullptr,
         [](auto& t) { return message(kSocialHelpGiven, t.machine->itemPK(), 22); }, true, 0,
         [](auto& t) { EXPECT_EQ(t.machine->currentState(), Machine::kIdle); }},
        {"help on a producing machine", [](auto& t) { t.produce(); },
         [](auto& t) { return message(kSocialHelpGiven, t.machine->itemPK(), 21); }, true, 1,
         [](auto& t) {
             EXPECT_LT(t.machine->endTime(), t.endBefore);
             EXPECT_EQ(Value(t.client->giftsArray)[0]["merchId"], Value(kTop));
         }},
        {"help on a machine that was sold", nullptr,
         [](auto&) { return message(kSocialHelpGiven, 999999, 23); }, true, 0, nullptr},
        {"a request for help", nullptr,
         [](auto&) { return message(kSocialHelpRequest, 30007, 31); }, true, 1,
         [now](auto&) {
             EXPECT_EQ(Value(*SC::requestsForHelp())["nora-device"], Value(30007));
             EXPECT_EQ(Value(*SC::friendsAskedForHelpTime())["nora-device"], Value(now));
         }},
        {"a like of an item on the floor", nullptr,
         [](auto& t) { return message(kSocialLike, t.rack->itemPK(), 41); }, true, 1,
         [](auto& t) { EXPECT_EQ(t.rack->likesPending(), 1); }},
        {"a like of an item that is gone", nullptr,
         [](auto&) { return message(kSocialLike, 999999, 42); }, true, 0, nullptr},
        {"a friend request", nullptr, [](auto&) { return message(kSocialFriendRequest, 0, 51); },
         true, 0,
         [now](auto&) {
             EXPECT_EQ(Value(*SC::friendRequestsReceived())["Nora"],
                       Value(Dictionary{{"receivedTime", static_cast<std::int64_t>(now)},
                                        {"status", 30},
                                        {"serverId", 51}}));
         }},
        {"a friend request crossing the player's own is approved at once",
         [](auto&) {
             SC::setFriendRequestsSent(Dictionary{
                 {"nora", Dictionary{{"lastRequest", 1}, {"status", 30}, {"requestCount", 2}}}});
         },
         [](auto&) { return message(kSocialFriendRequest, 0, 52); }, true, 0,
         [](auto& t) {
             EXPECT_FALSE(SC::friendRequestsReceived().has_value());
             EXPECT_EQ(
                 Value(*SC::friendRequestsSent())["nora"],
                 Value(Dictionary{
                     {"lastRequest", 1}, {"status", 31}, {"requestCount", 2}, {"serverId", 52}}));
             const XmlRpcCall approval = t.call(1);
             EXPECT_EQ(approval.params[2]["sendGift"][0],
                       Value(Dictionary{{"userId", "Nora"}, {"giftType", 6}, {"giftValue", 0}}));
         }},
        {"an approval",
         [](auto&) {
             SC::setFriendRequestsSent(Dictionary{
                 {"nora", Dictionary{{"lastRequest", 5}, {"status", 30}, {"requestCount", 1}}}});
         },
         [](auto&) { return message(kSocialFriendApproval, 0, 61); }, true, 1,
         [](auto&) {
             EXPECT_EQ(Value(*SC::friendRequestsSent())["nora"]["status"], Value(31));
             EXPECT_EQ(Value(*SC::friendRequestsSent())["nora"]["serverId"], Value(61));
         }},
        {"a request for an invitation", nullptr,
         [](auto&) { return message(kSocialInvitationRequest, 3, 71); }, true, 1,
         [now](auto&) {
             EXPECT_EQ(Value(*SC::receivedRequestsForInvitation())["nora-device"]["3"],
                       Value(static_cast<std::int64_t>(now)));
         }},
        {"an invitation",
         [](auto&) {
             SC::setSentRequestsForInvitation(Dictionary{{"nora-device", Dictionary{{"3", 1.0}}},
                                                         {"bob-device", Dictionary{{"3", 1.0}}}});
         },
         [](auto&) { return message(kSocialInvitationSent, 3, 81); }, true, 1,
         [](auto&) {
             EXPECT_EQ(GameState::get()->numInvitationsWithId(3), 1);
             EXPECT_EQ(Value(*SC::sentRequestsForInvitation()),
                       Value(Dictionary{{"bob-device", Dictionary{{"3", 1.0}}}}));
         }},
        {"a guest-book notice", nullptr,
         [](auto&) { return message(kSocialGuestBookNotice, 0, 91); }, true, 0,
         [](auto& t) {
             EXPECT_TRUE(SC::newGuestBookMsg());
             EXPECT_TRUE(t.socialMark());
         }},
        {"type 0 is no message", nullptr, [](auto&) { return message(0, 1, 1); }, false, 0,
         [](auto& t) { EXPECT_EQ(t.gems(), t.gemsBefore); }},
        {"type 10 is no message", nullptr, [](auto&) { return message(10, 1, 2); }, false, 0,
         nullptr},
        {"a message without a server id", nullptr,
         [](auto&) {
             Value record = message(kSocialGemGift, 1, 0);
             record.erase("serverID");
             return record;
         },
         false, 0, [](auto& t) { EXPECT_EQ(t.gems(), t.gemsBefore); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case on a fresh social state and a fresh wire.
        UserDefaults::standard().removeObjectForKey(SC::kAppliedServerIdsKey);
        for (const char* key :
             {SC::kRequestsForHelpKey, SC::kFriendsAskedForHelpTimeKey, SC::kFriendRequestsSentKey,
              SC::kFriendRequestsReceivedKey, SC::kReceivedRequestsForInvitationKey,
              SC::kSentRequestsForInvitationKey, SC::kReceivedGiftsHistoryKey,
              SC::kHasNewInboxItemsKey}) {
            UserDefaults::standard().removeObjectForKey(key);
        }
        transport = std::make_shared<FakeTransport>();
        client = std::make_shared<SC>(SocialDeviceIds{"anna-device", kHandlerMac}, transport);
        if (c.before) c.before(*this);
        gemsBefore = gems();
        endBefore = machine->endTime();
        const Value record = c.record(*this);
        deliver(Array{record});
        EXPECT_EQ(client->giftsArray.size(), static_cast<std::size_t>(c.inbox));
        EXPECT_EQ(SC::receivedGiftsHistory().value_or(Array{}).size(),
                  static_cast<std::size_t>(c.inbox));
        const std::vector<std::vector<std::int64_t>> expected =
            c.confirmed
                ? std::vector<std::vector<std::int64_t>>{{Value(record)["serverID"].asInt()}}
                : std::vector<std::vector<std::int64_t>>{};
        EXPECT_EQ(confirmations(), expected);
        if (c.check) c.check(*this);
    }
}

TEST_F(ReplyHandlerTest, GemGiftsAddUpOnceWithOneSoundAndTheInboxMark) {
    const int before = gems();
    deliver(Array{message(kSocialGemGift, 1, 1), message(kSocialGemGift, 1, 2),
                  message(kSocialGemGift, 1, 3)});
    EXPECT_EQ(gems(), before + 3);
    EXPECT_EQ(client->giftsArray.size(), 3u);
    EXPECT_TRUE(SC::hasNewInboxItems());
    EXPECT_TRUE(socialMark());
    EXPECT_EQ(confirmations(), (std::vector<std::vector<std::int64_t>>{{1, 2, 3}}));
}

TEST_F(ReplyHandlerTest, HelpForASoldMachineAloneRaisesNothing) {
    deliver(Array{message(kSocialHelpGiven, 999999, 5)});
    EXPECT_FALSE(SC::hasNewInboxItems());
    EXPECT_FALSE(socialMark());
    EXPECT_EQ(confirmations(), (std::vector<std::vector<std::int64_t>>{{5}}));
}

TEST_F(ReplyHandlerTest, GemsNeverOverflow) {
    GameState::get()->setPlayerGems(INT32_MAX - 1);
    deliver(Array{message(kSocialGemGift, 1, 1), message(kSocialGemGift, 1, 2)});
    EXPECT_GE(gems(), INT32_MAX - 1);
    EXPECT_GT(gems(), 0);
}

TEST_F(ReplyHandlerTest, TheHistoryKeepsFiftyTheNewestFirst) {
    Array history;
    for (int i = 0; i < 50; ++i) history.push_back(message(kSocialGemGift, 1, 1000 + i));
    SC::setReceivedGiftsHistory(history);
    deliver(Array{message(kSocialHelpRequest, 7, 1), message(kSocialGemGift, 1, 2),
                  message(kSocialInvitationRequest, 3, 3)});
    const Array kept = *SC::receivedGiftsHistory();
    ASSERT_EQ(kept.size(), 50u);
    // The batch's last record first, then the others of the batch, then the old ones without
    // their three oldest.
    EXPECT_EQ(kept[0]["serverID"], Value(3));
    EXPECT_EQ(kept[1]["serverID"], Value(2));
    EXPECT_EQ(kept[2]["serverID"], Value(1));
    EXPECT_EQ(kept[3]["serverID"], Value(1000));
    EXPECT_EQ(kept[49]["serverID"], Value(1046));
}

TEST_F(ReplyHandlerTest, TwoLikesFromOneSenderAreBothAppliedButOnlyTheFirstIsRemembered) {
    auto table = place<Item>(*floor, kTable, {3, 3});
    ASSERT_NE(table, nullptr);
    deliver(Array{message(kSocialLike, rack->itemPK(), 1), message(kSocialLike, table->itemPK(), 2),
                  message(kSocialLike, rack->itemPK(), 3, "bob-device", "Bob")});
    EXPECT_EQ(rack->likesPending(), 2);
    EXPECT_EQ(table->likesPending(), 1);
    EXPECT_EQ(client->giftsArray.size(), 3u);
    EXPECT_EQ(confirmations(), (std::vector<std::vector<std::int64_t>>{{1, 2, 3}}));
    const Array history = *SC::receivedGiftsHistory();
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0]["serverID"], Value(3));
    EXPECT_EQ(history[1]["serverID"], Value(1));
}

TEST_F(ReplyHandlerTest, DuringTheTutorialOrBeforeTheStoreViewTheBatchWaitsWhole) {
    const int before = gems();
    TutorialManager::sharedTutorialManager().setIsInTutorial(true);
    deliver(Array{message(kSocialGemGift, 1, 1), message(kSocialFriendRequest, 0, 2)});
    TutorialManager::sharedTutorialManager().setIsInTutorial(false);
    EXPECT_EQ(gems(), before);
    EXPECT_FALSE(SC::friendRequestsReceived().has_value());
    EXPECT_TRUE(confirmations().empty());
    EXPECT_TRUE(client->confirmedGiftsArray.empty());
    // Once the tutorial is over, the same messages come again and are taken.
    deliver(Array{message(kSocialGemGift, 1, 1), message(kSocialFriendRequest, 0, 2)});
    EXPECT_EQ(gems(), before + 1);
    EXPECT_EQ(confirmations(), (std::vector<std::vector<std::int64_t>>{{1, 2}}));
}

TEST_F(ReplyHandlerTest, TheServerTimeForAWaitingSceneStopsTheReply) {
    auto waiting = std::make_shared<WaitingScene>();
    client->setTimeSceneDelegate(waiting);
    const int before = gems();
    client->getServerTime();
    answer(Value(
        Dictionary{{"flags", Dictionary{{"returnServerTime", 1}, {"returnPendingGifts", 1}}},
                   {"data", Dictionary{{"serverTime", Clock::now() + 5},
                                       {"pendingGifts", Array{message(kSocialGemGift, 1, 1)}}}}}));
    EXPECT_EQ(waiting->continued, 1);
    EXPECT_EQ(gems(), before);
    EXPECT_TRUE(confirmations().empty());
}

// A confirmation that is lost: the server delivers the same messages again, and they are
// confirmed again but applied once.
TEST_F(ReplyHandlerTest, ADeliveryThatComesAgainIsAppliedOnce) {
    const int before = gems();
    const Array batch{message(kSocialGemGift, 1, 7), message(kSocialLike, rack->itemPK(), 8)};
    deliver(batch);
    ASSERT_EQ(confirmations(), (std::vector<std::vector<std::int64_t>>{{7, 8}}));
    failOldest();  // the confirmation never arrives
    EXPECT_EQ(client->confirmedGiftsArray, (std::vector<std::int64_t>{7, 8}));
    // The next request carries them again, and the server sends the batch once more.
    deliver(batch);
    EXPECT_EQ(gems(), before + 1);
    EXPECT_EQ(rack->likesPending(), 1);
    EXPECT_EQ(SC::receivedGiftsHistory()->size(), 2u);
    EXPECT_EQ(call(2).params[2]["giftConfirm"], Value(Array{7, 8}));
    // Answered at last: nothing is left to confirm.
    while (!transport->pending().empty()) answer(Value(Dictionary{}));
    EXPECT_TRUE(client->confirmedGiftsArray.empty());
    EXPECT_EQ(SC::appliedServerIds(), (std::vector<std::int64_t>{7, 8}));
}

// A confirmation on its way to a server that moved is dropped unanswered; it goes out again with
// the next answer.
TEST_F(ReplyHandlerTest, AConfirmationDroppedWithAMovedServerGoesOutAgain) {
    deliver(Array{message(kSocialGemGift, 1, 7)});
    ASSERT_EQ(confirmations(), (std::vector<std::vector<std::int64_t>>{{7}}));
    ASSERT_TRUE(ServerEndpoints::get().loadText(R"({"social": {"host": "elsewhere.example"}})"));
    client->requestAvatar("nora-device");
    ASSERT_EQ(transport->pending().size(), 1u);
    answer(Value(Dictionary{}));
    EXPECT_EQ(confirmations(), (std::vector<std::vector<std::int64_t>>{{7}, {7}}));
    EXPECT_EQ(transport->lastRequest().url, "http://elsewhere.example:6255/");
}

TEST_F(ReplyHandlerTest, TheAppliedIdsStayBounded) {
    Array many;
    for (std::size_t i = 0; i < SC::kAppliedServerIdsLimit + 20; ++i) {
        many.push_back(message(kSocialGuestBookNotice, 0, static_cast<std::int64_t>(i)));
    }
    deliver(many);
    const std::vector<std::int64_t> kept = SC::appliedServerIds();
    ASSERT_EQ(kept.size(), SC::kAppliedServerIdsLimit);
    EXPECT_EQ(kept.front(), 20);
    EXPECT_EQ(kept.back(), static_cast<std::int64_t>(SC::kAppliedServerIdsLimit + 19));
}

// Replies whose members are 24 MB of text each (a neighbour's store name, a featured player's
// name, a message sender's name; together past what a defaults file may hold) leave the user
// defaults small and readable: after a restart the account, the applied message ids, the
// neighbours and the finished tutorial are all there.
TEST_F(ReplyHandlerTest, HugeRepliesLeaveTheDefaultsReadableAcrossARestart) {
    UserDefaults::standard().setBoolForKey(true, "tutorialFinished");
    deliver(Array{message(kSocialGemGift, 1, 7)});
    const std::string huge(24u << 20, 'x');
    Value nora = Dictionary{{"udid", "nora-device"}, {"username", "Nora"}, {"storeName", huge}};
    Value flood = message(kSocialGemGift, 1, 8);
    flood.set("username", Value(huge));
    LogCapture log;
    client->startFirstCommunication();
    answer(Value(Dictionary{{"flags", Dictionary{{"returnNeighbors", 1}}},
                            {"data", Dictionary{{"neighbors", Array{nora}}}}}));
    client->startFirstCommunication();
    answer(Value(Dictionary{
        {"flags", Dictionary{{"returnFeatured", 1}}},
        {"data", Dictionary{{"featuredPlayers",
                             Array{Dictionary{{"udid", "bob-device"}, {"username", huge}}}}}}}));
    client->startFirstCommunication();
    answer(pending(Array{flood}));
    // Large replies are decoded on a worker thread.
    ASSERT_TRUE(pumpUntil([] {
        return SC::appliedServerIds().size() == 2 && SC::friendsArray() && SC::featuredUsers();
    }));
    const std::string said = log.stop();
    EXPECT_NE(said.find("Social state __quorsocial_friends kept within bounds: 1 text(s) cut"),
              std::string::npos);
    ASSERT_TRUE(UserDefaults::standard().synchronize());
    EXPECT_LT(fs::file_size(UserDefaults::standard().file()), 64u << 10);

    UserDefaults::resetStandard();
    EXPECT_EQ(SC::username(), "Anna");
    EXPECT_EQ(SC::appliedServerIds(), (std::vector<std::int64_t>{7, 8}));
    EXPECT_TRUE(UserDefaults::standard().boolForKey("tutorialFinished"));
    const Array friends = SC::friendsArray().value_or(Array{});
    ASSERT_EQ(friends.size(), 1u);
    EXPECT_EQ(friends[0]["udid"], Value("nora-device"));
    EXPECT_EQ(friends[0]["storeName"], Value(huge.substr(0, SC::kStoredTextLimit)));
    EXPECT_EQ(Value(*SC::friendsNamesDict()), Value(Dictionary{{"Nora", "nora-device"}}));
    EXPECT_EQ(SC::featuredUsers().value_or(Array{}).at(0)["username"].asString().size(),
              SC::kStoredTextLimit);
    EXPECT_EQ(SC::receivedGiftsHistory().value_or(Array{}).at(0)["username"].asString().size(),
              SC::kStoredTextLimit);
}

// The player asks for Nora's store, then for Bob's before Nora's arrives: Nora's is dropped
// and Bob's opens.
TEST_F(ReplyHandlerTest, ALateNeighbourStoreIsDropped) {
    auto menu = std::make_shared<RecordingMenu>();
    client->setDelegate(menu);
    LogCapture capture;
    client->requestSaveFromUserWithUsername("nora-device", "Nora");
    client->requestSaveFromUserWithUsername("bob-device", "Bob");
    answer(storeReply(neighbourSave("Chez Nora")));
    EXPECT_FALSE(GameScene::isNeighbor());
    EXPECT_NE(capture.text().find("Neighbour store dropped"), std::string::npos);
    answer(storeReply(neighbourSave("Chez Bob")));
    ASSERT_TRUE(GameScene::isNeighbor());
    EXPECT_EQ(GameScene::getNeighborLayer()->neighborState()->boutiqueName,
              std::optional<std::string>("Chez Bob"));
    EXPECT_EQ(menu->calls, (std::vector<std::string>{"exit"}));
    // A store that comes while one is open is dropped too.
    client->requestSaveFromUserWithUsername("nora-device", "Nora");
    answer(storeReply(neighbourSave("Chez Nora")));
    EXPECT_EQ(GameScene::getNeighborLayer()->neighborState()->boutiqueName,
              std::optional<std::string>("Chez Bob"));
}

TEST_F(ReplyHandlerTest, ADamagedOrOversizedNeighbourStoreIsRefusedWithAMessage) {
    const Data bomb = *Compression::gzipDeflate(Data(GameScene::kMaxNeighborSaveBytes + 1, 0));
    const Data whole = neighbourSave("x");
    const struct {
        const char* what;
        Value save;
    } cases[] = {
        {"not compressed", Value(Data{1, 2, 3, 4})},
        {"cut short", Value(Data(whole.begin(), whole.begin() + 40))},
        {"inflates past any save", Value(bomb)},
        {"empty", Value(Data{})},
        {"text", Value("H4sI")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clearMessages();
        auto menu = std::make_shared<RecordingMenu>();
        client->setDelegate(menu);
        LogCapture capture;
        client->requestSaveFromUserWithUsername("nora-device", "Nora");
        answer(Value(Dictionary{{"flags", Dictionary{{"returnOtherSaveGame", 1}}},
                                {"data", Dictionary{{"otherSaveGame", c.save}}}}));
        EXPECT_FALSE(GameScene::isNeighbor());
        EXPECT_NE(capture.text().find("Neighbour store refused"), std::string::npos);
        EXPECT_EQ(menu->calls, (std::vector<std::string>{"saveFailed"}));
        ASSERT_FALSE(messages().empty());
        EXPECT_EQ(messages().front().first, "Visit");
    }
}

TEST_F(ReplyHandlerTest, TheTutorialNeighbourIsVisitedFromTheGamesOwnFiles) {
    SC::setUsername("");  // no account is needed for it
    auto menu = std::make_shared<RecordingMenu>();
    client->setDelegate(menu);
    client->requestSaveFromUserWithUsername(SC::kZunoUdid, "VevurudUvizi");
    EXPECT_TRUE(transport->sent().empty());
    RunLoop::main().poll();
    ASSERT_TRUE(GameScene::isNeighbor());
    EXPECT_EQ(GameScene::getNeighborLayer()->neighborState()->boutiqueName,
              std::optional<std::string>("Velmora"));
    EXPECT_EQ(GameScene::getNeighborLayer()->neighborState()->playerLevel(), 30);
    EXPECT_EQ(menu->calls, (std::vector<std::string>{"exit"}));
    EXPECT_TRUE(transport->sent().empty());
}

TEST_F(ReplyHandlerTest, AccountResultsReachTheMenuInOrder) {
    auto menu = std::make_shared<RecordingMenu>();
    client->setDelegate(menu);
    std::vector<std::string> posted;
    auto& center = NotificationCenter::defaultCenter();
    auto owner = std::make_shared<int>(0);
    for (const char* name : {"kSavegameEventQuorloginSuccess", "kSavegameEventQuorloginFailed"}) {
        center.addObserver(owner, name,
                           [&posted, name](const Notification&) { posted.push_back(name); });
    }
    struct Case {
        const char* flag;
        Dictionary data;
        std::string username;  // afterwards
        std::string call;
        std::vector<std::string> posted;
    };
    const Case cases[] = {
        {"registerResponse",
         {{"registerStatus", 0}, {"registeredUsername", "Anna2"}},
         "Anna2",
         "register 0",
         {}},
        {"registerResponse", {{"registerStatus", 1}}, "Anna2", "register 1", {}},
        {"loginResponse",
         {{"loginStatus", 0}, {"loginUsername", "Anna"}},
         "Anna",
         "login 0",
         {"kSavegameEventQuorloginSuccess"}},
        {"loginResponse", {{"loginStatus", 5}}, "Anna", "login 5", {}},
        {"loginResponse", {{"loginStatus", 2}}, "", "login 2", {"kSavegameEventQuorloginFailed"}},
        {"loginResponse",
         {{"loginStatus", 0}, {"loginUsername", "Anna"}},
         "Anna",
         "login 0",
         {"kSavegameEventQuorloginSuccess"}},
        {"removeFriendResponse", {{"removeFriendStatus", 1}}, "Anna", "removeFriend 1", {}},
        {"updateResponse", {{"updateStatus", 1}}, "", "update 1", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        menu->calls.clear();
        posted.clear();
        client->requestDidReceiveResponse(
            "quorConnect", Value(Dictionary{{"flags", Dictionary{{c.flag, 1}}}, {"data", c.data}}));
        EXPECT_EQ(SC::username(), c.username);
        EXPECT_EQ(menu->calls, (std::vector<std::string>{c.call}));
        EXPECT_EQ(posted, c.posted);
    }
}

// Friend ids that came after the update went out, or stayed home, are not lost with its answer.
TEST_F(ReplyHandlerTest, AnUpdateClearsOnlyTheFriendIdsItCarried) {
    SC::setNewFacebookFriendsIds(Array{"1", "2"});
    SC::setNewGameCenterFriendsIds(Array{"G:1"});
    client->updateUser(true);
    SC::setNewFacebookFriendsIds(Array{"1", "2", "3"});  // imported while it was on its way
    client->updateUser(false);                           // over the limit: no ids
    answer(Value(Dictionary{{"flags", Dictionary{{"updateResponse", 1}}},
                            {"data", Dictionary{{"updateStatus", 0}}}}));
    EXPECT_EQ(SC::newFacebookFriendsIds(), std::optional<Array>(Array{"3"}));
    EXPECT_EQ(SC::newGameCenterFriendsIds(), std::optional<Array>(Array{}));
    answer(Value(Dictionary{{"flags", Dictionary{{"updateResponse", 1}}},
                            {"data", Dictionary{{"updateStatus", 0}}}}));
    EXPECT_EQ(SC::newFacebookFriendsIds(), std::optional<Array>(Array{"3"}));
}

TEST_F(ReplyHandlerTest, ASentFriendRequestIsRecordedWithOrWithoutTheMenu) {
    SC::setFriendRequestsSent(
        Dictionary{{"bob", Dictionary{{"lastRequest", 1}, {"status", 32}, {"requestCount", 2}}}});
    client->sendFashionMessageWithTypeToUser(0, kSocialFriendRequest, "Nora");
    client->sendFashionMessageWithTypeToUser(0, kSocialFriendRequest, "bob");
    client->sendFashionMessageWithTypeToUser(0, kSocialFriendRequest, "nobody");
    const auto confirmGift = [](int status) {
        return Value(Dictionary{
            {"flags", Dictionary{{"confirmGift", 1}}},
            {"data", Dictionary{{"giftStatus", status}, {"gift", Dictionary{{"giftType", 5}}}}}});
    };
    answer(confirmGift(0));
    auto menu = std::make_shared<RecordingMenu>();
    client->setDelegate(menu);
    answer(confirmGift(0));
    answer(confirmGift(1));
    const std::int64_t now = static_cast<std::int64_t>(Clock::now());
    EXPECT_EQ(Value(*SC::friendRequestsSent()),
              Value(Dictionary{
                  {"nora", Dictionary{{"lastRequest", now}, {"status", 30}, {"requestCount", 1}}},
                  {"bob", Dictionary{{"lastRequest", now}, {"status", 30}, {"requestCount", 3}}}}));
    EXPECT_EQ(menu->calls,
              (std::vector<std::string>{"friendRequestSent 0", "friendRequestSent 1"}));
}

TEST_F(ReplyHandlerTest, FailuresReachOnlyWhatWaitsForThem) {
    auto waiting = std::make_shared<WaitingScene>();
    client->setTimeSceneDelegate(waiting);
    auto restorer = std::make_shared<Restorer>();
    SC::setSavegameRestorer(restorer);
    int restoreFailed = 0;
    auto owner = std::make_shared<int>(0);
    NotificationCenter::defaultCenter().addObserver(owner, "kSavegameEventSavegameFailed",
                                                    [&](const Notification&) { ++restoreFailed; });
    int ended = 0;
    SC::setSaveTaskEnder([&] { ++ended; });

    client->requestAvatar("nora-device");
    failOldest();
    EXPECT_EQ(waiting->failed, 0);
    EXPECT_EQ(restoreFailed, 0);
    client->getServerTime();
    failOldest();
    EXPECT_EQ(waiting->failed, 1);
    client->fetchRestoreSavegame();
    failOldest();
    EXPECT_EQ(restoreFailed, 1);
    restorer->current = 10;
    client->fetchRestoreSavegame();
    failOldest();
    EXPECT_EQ(restoreFailed, 1);
    // The save task ends with whatever answer comes first.
    EXPECT_EQ(ended, 4);
    SC::setSaveTaskEnder(nullptr);
}

}  // namespace
}  // namespace boutique::test
