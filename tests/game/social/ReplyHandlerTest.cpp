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
#include "game/data/SaveRange.h"
#include "game/play/NeighborGameLayer.h"
#include "game/social/Install.h"
#include "game/social/ServerCommunicator.h"
#include "game/social/SocialState.h"
#include "platform/BundleInfo.h"
#include "support/CutRun.h"
#include "support/LogCapture.h"
#include "support/PlayFixture.h"
#include "support/RunLoopPump.h"
#include "support/ServerCommunicatorTestPeer.h"

namespace boutique::test {
namespace {

using SC = ServerCommunicator;
namespace fs = std::filesystem;

// A fixed 40-character id that every client in this file is built with, so a client rebuilt in the
// middle of a test presents the same device ids as the one it replaces.
const std::string kHandlerMac(40, 'e');

// The community menu as the client sees it: every call-back, in order.
class RecordingMenu : public ServerCommunicatorDelegate {
public:
    // Every call-back in the order it came. Tests compare the whole vector, so an extra, missing
    // or reordered call fails them. For example, loginCompleteWithStatus(5) is kept as "login 5".
    std::vector<std::string> calls;
    void registerCompleteWithStatus(int s) override { add("register", s); }
    void updateCompleteWithStatus(int s) override { add("update", s); }
    void loginCompleteWithStatus(int s) override { add("login", s); }
    void removeFriendCompleteWithStatus(int s) override { add("removeFriend", s); }
    void friendRequestSentWithStatus(int s) override { add("friendRequestSent", s); }
    // Call-backs without a status are kept by their name alone.
    void friendRequestApproveSent() override { calls.push_back("approveSent"); }
    void friendRequestsReceived() override { calls.push_back("requestsReceived"); }
    void friendRequestsApproved() override { calls.push_back("requestsApproved"); }
    void reloadMenu() override { calls.push_back("reload"); }
    void exitMenu() override { calls.push_back("exit"); }
    // The user-facing text is kept whole after "saveFailed ", so a test can demand the exact
    // wording the menu was given.
    void neighborSaveFailed(const std::string& message) override {
        calls.push_back("saveFailed " + message);
    }

private:
    // Joins the call-back's name and its status with one space, as in "register 0".
    void add(const char* name, int status) {
        calls.push_back(std::string(name) + " " + std::to_string(status));
    }
};

// Counts both outcomes of a server-time request separately, so a test can tell which path ran. A
// refused time, for instance, must give failed 1 and continued 0.
class WaitingScene : public ServerTimeDelegate {
public:
    int continued = 0;
    int failed = 0;
    void continueLoading() override { ++continued; }
    void errorWithServerTimeRequest() override { ++failed; }
};

// Reports the restore state the client asks about. It starts at 4; one test moves it to 10 to show
// that a failed restore fetch posts its notification only in the first state.
class Restorer : public SavegameRestorerState {
public:
    int current = 4;
    int state() override { return current; }
};

// Each test runs on a started play scene, with a clothes machine and a rack on the ground floor. A
// client talks to a fake wire that the test answers request by request.
class ReplyHandlerTest : public PlayFixture {
public:
    // Item ids used to place the machine and to start its production.
    static constexpr int kClothesMachine = 31001;
    static constexpr int kTop = 10001;

    // The order matters. The bundle version is set before the scene starts, the scene must finish
    // loading before its floor can be taken, and the objects go on that floor before any message
    // names their ids.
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
        // The client uses the fixture's transport, so every request it makes can be read back
        // through transport->sent() and answered in order.
        client = std::make_shared<SC>(SocialDeviceIds{"anna-device", kHandlerMac}, transport);
        client->init();
        // Gives the client an account name. The tutorial-neighbour test clears it to show that
        // this path needs none.
        social::state().setUsername("Anna");
    }
    // The client is dropped before the play fixture tears down the scene and the state that
    // replies change.
    void TearDown() override {
        client.reset();
        PlayFixture::TearDown();
    }

    // One pending record in the wire's form. By default the sender is the device "nora-device"
    // named "Nora". The serverID is the id that confirmations carry back.
    static Value message(std::int64_t type, std::int64_t value, std::int64_t serverId,
                         const std::string& from = "nora-device",
                         const std::string& name = "Nora") {
        // Keys as the server sends them. Tests erase or overwrite single keys of this dictionary
        // to build damaged records.
        return Dictionary{{"giftType", type},
                          {"giftValue", value},
                          {"serverID", serverId},
                          {"udid", from},
                          {"username", name}};
    }
    // Sets the returnPendingGifts flag and also puts the records under data.pendingGifts, so the
    // reply reads like a server batch.
    static Value pending(Array records) {
        return Value(Dictionary{{"flags", Dictionary{{"returnPendingGifts", 1}}},
                                {"data", Dictionary{{"pendingGifts", std::move(records)}}}});
    }
    // A reply as the wire brings it, to the oldest request waiting.
    void answer(const Value& reply) {
        // The reply is encoded as XML-RPC and answers the oldest request still waiting. The
        // assertion fails if nothing waits.
        ASSERT_TRUE(
            transport->answerOldest(FakeTransport::ok(*XmlRpcCodec::encodeResponse(reply))));
        // The reply is handled from the main run loop, so this poll is what makes its effects
        // visible to the checks that follow.
        RunLoop::main().poll();
    }
    // Fails the earliest waiting request as a timeout, then polls so that the failure's handlers
    // run before the test goes on.
    void failOldest() {
        ASSERT_FALSE(transport->pending().empty());
        ASSERT_TRUE(transport->fail(transport->pending().front(), "timed out"));
        RunLoop::main().poll();
    }
    // A batch that answers a first communication, as the server sends one.
    void deliver(Array records) {
        // Each delivery sends one request of its own, and a batch that needs confirming adds
        // another. Tests that count or index sent requests rely on this.
        client->startFirstCommunication();
        answer(pending(std::move(records)));
    }
    // A body that does not decode gives an empty call. Its params are then too few for
    // confirmations() to count it.
    XmlRpcCall call(std::size_t index) const {
        auto decoded = XmlRpcCodec::decodeCall(transport->sent().at(index).request.body);
        return decoded ? *decoded : XmlRpcCall{};
    }
    // The message ids of every confirmation sent so far, request by request.
    std::vector<std::vector<std::int64_t>> confirmations() const {
        // Every request sent so far is scanned. Only those whose second parameter sets
        // rcvGiftConfirm are kept, each as the ids listed in its third parameter. For example, one
        // batch with ids 1, 2 and 3 confirmed together gives {{1, 2, 3}}. The same id sent again
        // in two requests gives {{7}, {7}}.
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
            // A request that sets the flag but lists no ids is not counted as a confirmation.
            if (!ids.empty()) found.push_back(ids);
        }
        return found;
    }
    // The player's gem count in the live state. Cases compare it with a snapshot taken before the
    // delivery.
    int gems() const { return GameState::get()->playerGems(); }
    // The next start: the user defaults and the save read again from the disk.
    static std::shared_ptr<GameState> restart() {
        // The defaults are reset and the cached state purged, so GameState::get() has to load from
        // the disk. Whatever was not written is gone, which is how tests see what survives.
        UserDefaults::resetStandard();
        GameStateBase::purge();
        return GameState::get();
    }
    // The object with this id on the ground floor of a state's first store.
    template <class Kind>
    static std::shared_ptr<Kind> objectIn(const GameState& state, std::int32_t pk) {
        // Returns null when there is no store, when floor 0 is not a Level, or when no object with
        // that id is of the requested kind.
        if (state.stores.empty()) return nullptr;
        auto level = std::dynamic_pointer_cast<Level>(state.stores.front()->levelFloors()[0]);
        return level ? std::dynamic_pointer_cast<Kind>(level->contents().getItemWithPK(pk))
                     : nullptr;
    }
    // The server takes every request waiting, answering nothing more.
    void answerAll() {
        while (!transport->pending().empty()) answer(Value(Dictionary{{"flags", Dictionary{}}}));
    }
    // True if any confirmation request so far listed the id, whichever request it was.
    bool confirmed(std::int64_t id) const {
        for (const auto& ids : confirmations()) {
            if (std::find(ids.begin(), ids.end(), id) != ids.end()) return true;
        }
        return false;
    }
    // Counts overlapping matches, because each search restarts one character after the last hit:
    // "aaa" holds "aa" twice. Tests use it to demand that a log line appears exactly once.
    static std::size_t count(const std::string& text, const std::string& part) {
        std::size_t found = 0;
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
            ++found;
        }
        return found;
    }
    // True only when the HUD exists, has its social button, and that button carries the mark
    // child. Any missing link gives false rather than a crash.
    bool socialMark() const {
        auto hud = HudLayer::existing();
        return hud && hud->getSocialBtn() &&
               hud->getSocialBtn()->getChildByTag(HudMarks::kSocialMarkTag) != nullptr;
    }
    // Help messages shorten only a machine that is producing, so tests call this before sending
    // help. The order is stamped with the current time.
    void produce() {
        ASSERT_TRUE(machine->startProduction(
            std::make_shared<OrderedItem>(kTop, SaveRange::stamp(Clock::now()))));
        ASSERT_EQ(machine->currentState(), Machine::kProducing);
    }
    // A fresh state is given the name and its first store is bought. It is then archived and
    // gzip-compressed, which is the form otherSaveGame takes in a reply.
    static Data neighbourSave(const std::string& name) {
        auto neighbour = std::make_shared<GameState>();
        neighbour->profile.boutiqueName = name;
        neighbour->stores.front()->buy();
        return *Compression::gzipDeflate(GameStateBase::archive(*neighbour));
    }
    // A reply to a request for another player's save, flag and data both set.
    static Value storeReply(const Data& save) {
        return Value(Dictionary{{"flags", Dictionary{{"returnOtherSaveGame", 1}}},
                                {"data", Dictionary{{"otherSaveGame", save}}}});
    }

    // Tests that loop replace this member and the client together. The lambdas read the member, so
    // they always see the current wire.
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::shared_ptr<GameScene> scene;
    std::shared_ptr<Level> floor;
    std::shared_ptr<Machine> machine;
    std::shared_ptr<Item> rack;
    std::shared_ptr<SC> client;
    // Snapshots taken per case after its setup, so check lambdas measure only what the delivery
    // changed.
    int gemsBefore = 0;
    double endBefore = 0;
};

// Each type's rule, as the state shows it afterwards: what it changed, whether its record went
// to the inbox, and whether it was confirmed.
TEST_F(ReplyHandlerTest, EachMessageTypeAppliesItsRule) {
    // before prepares state ahead of the snapshots. confirmed says whether the record's id must
    // appear in exactly one confirmation. inbox is the count expected both in the client's gift
    // list and in the history.
    struct Case {
        const char* what;
        std::function<void(ReplyHandlerTest&)> before;
        std::function<Value(ReplyHandlerTest&)> record;
        bool confirmed;
        int inbox;
        std::function<void(ReplyHandlerTest&)> check;
    };
    // The check lambdas expect stored times to equal this value exactly, in some cases truncated
    // to an integer.
    const double now = Clock::now();
    const Case cases[] = {
        {"a gem gift is one gem", nullptr, [](auto&) { return message(kSocialGemGift, 1, 11); },
         true, 1, [](auto& t) { EXPECT_EQ(t.gems() - t.gemsBefore, 1); }},
        {"a gift of 50 is still one gem", nullptr,
         [](auto&) { return message(kSocialGemGift, 50, 12); }, true, 1,
         [](auto& t) {
             // A gift of 50 gives one gem, and the record kept in the inbox also has its giftValue
             // rewritten to 1.
             EXPECT_EQ(t.gems() - t.gemsBefore, 1);
             EXPECT_EQ(Value(ServerCommunicatorTestPeer::giftsArray(*t.client))[0]["giftValue"],
                       Value(1));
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
             // endBefore was taken after produce() ran in before, so this compares end times of
             // the same production.
             EXPECT_LT(t.machine->endTime(), t.endBefore);
             EXPECT_EQ(Value(ServerCommunicatorTestPeer::giftsArray(*t.client))[0]["merchId"],
                       Value(kTop));
         }},
        {"help on a machine that was sold", nullptr,
         [](auto&) { return message(kSocialHelpGiven, 999999, 23); }, true, 0, nullptr},
        {"a request for help", nullptr,
         [](auto&) { return message(kSocialHelpRequest, 30007, 31); }, true, 1,
         [now](auto&) {
             // The request is kept under the sender's device id with the value it named, and the
             // asked time is set to now.
             EXPECT_EQ(Value(*social::state().requestsForHelp())["nora-device"], Value(30007));
             EXPECT_EQ(Value(*social::state().friendsAskedForHelpTime())["nora-device"],
                       Value(now));
         }},
        {"a like of an item on the floor", nullptr,
         [](auto& t) { return message(kSocialLike, t.rack->itemPK(), 41); }, true, 1,
         [](auto& t) { EXPECT_EQ(t.rack->likesPending(), 1); }},
        {"a like of an item that is gone", nullptr,
         [](auto&) { return message(kSocialLike, 999999, 42); }, true, 0, nullptr},
        {"a friend request", nullptr, [](auto&) { return message(kSocialFriendRequest, 0, 51); },
         true, 0,
         [now](auto&) {
             // A received request is keyed by the sender's user name, not the device, with status
             // 30 and the message id. It makes no inbox record.
             EXPECT_EQ(Value(*social::state().friendRequestsReceived())["Nora"],
                       Value(Dictionary{{"receivedTime", static_cast<std::int64_t>(now)},
                                        {"status", 30},
                                        {"serverId", 51}}));
         }},
        {"a friend request crossing the player's own is approved at once",
         [](auto&) {
             // A request already sent to "nora" in lowercase matches the sender named "Nora". It
             // turns the incoming request into an approval instead of a received request.
             social::state().setFriendRequestsSent(Dictionary{
                 {"nora", Dictionary{{"lastRequest", 1}, {"status", 30}, {"requestCount", 2}}}});
         },
         [](auto&) { return message(kSocialFriendRequest, 0, 52); }, true, 0,
         [](auto& t) {
             // Nothing is left among the received requests. The sent entry moves from status 30 to
             // 31 and gains the message id, while its other fields are kept.
             EXPECT_FALSE(social::state().friendRequestsReceived().has_value());
             EXPECT_EQ(
                 Value(*social::state().friendRequestsSent())["nora"],
                 Value(Dictionary{
                     {"lastRequest", 1}, {"status", 31}, {"requestCount", 2}, {"serverId", 52}}));
             // Index 0 is the first communication, so the approval is the next request sent, ahead
             // of the confirmation. It sends type 6 with value 0 to "Nora".
             const XmlRpcCall approval = t.call(1);
             EXPECT_EQ(approval.params[2]["sendGift"][0],
                       Value(Dictionary{{"userId", "Nora"}, {"giftType", 6}, {"giftValue", 0}}));
         }},
        {"an approval",
         [](auto&) {
             // A pending request at status 30 is what an approval needs to find.
             social::state().setFriendRequestsSent(Dictionary{
                 {"nora", Dictionary{{"lastRequest", 5}, {"status", 30}, {"requestCount", 1}}}});
         },
         [](auto&) { return message(kSocialFriendApproval, 0, 61); }, true, 1,
         [](auto&) {
             // The approval moves the entry to status 31 and records the approving message's id.
             EXPECT_EQ(Value(*social::state().friendRequestsSent())["nora"]["status"], Value(31));
             EXPECT_EQ(Value(*social::state().friendRequestsSent())["nora"]["serverId"], Value(61));
         }},
        {"a request for an invitation", nullptr,
         [](auto&) { return message(kSocialInvitationRequest, 3, 71); }, true, 1,
         [now](auto&) {
             // Kept under the sender's device, then under the requested value as text ("3"), with
             // the current time truncated to an integer.
             EXPECT_EQ(Value(*social::state().receivedRequestsForInvitation())["nora-device"]["3"],
                       Value(static_cast<std::int64_t>(now)));
         }},
        {"an invitation",
         [](auto&) {
             // Two players were asked for invitation 3. The one from "nora-device" that comes in
             // adds one invitation and removes only that sender's entry, so "bob-device" stays.
             social::state().setSentRequestsForInvitation(Dictionary{
                 {"nora-device", Dictionary{{"3", 1.0}}}, {"bob-device", Dictionary{{"3", 1.0}}}});
         },
         [](auto&) { return message(kSocialInvitationSent, 3, 81); }, true, 1,
         [](auto&) {
             EXPECT_EQ(GameState::get()->numInvitationsWithId(3), 1);
             EXPECT_EQ(Value(*social::state().sentRequestsForInvitation()),
                       Value(Dictionary{{"bob-device", Dictionary{{"3", 1.0}}}}));
         }},
        {"a guest-book notice", nullptr,
         [](auto&) { return message(kSocialGuestBookNotice, 0, 91); }, true, 0,
         [](auto& t) {
             // A guest-book notice raises the flag and the HUD mark but makes no inbox or history
             // record.
             EXPECT_TRUE(social::state().newGuestBookMsg());
             EXPECT_TRUE(t.socialMark());
         }},
        {"type 0 is no message the game takes: confirmed only", nullptr,
         [](auto&) { return message(0, 1, 1); }, true, 0,
         [](auto& t) { EXPECT_EQ(t.gems(), t.gemsBefore); }},
        {"type 10 is no message the game knows: confirmed only", nullptr,
         [](auto&) { return message(10, 1, 2); }, true, 0, nullptr},
        {"a message without a server id", nullptr,
         [](auto&) {
             // With no serverID there is nothing to confirm, and the gift is not applied either.
             // That is why the expected confirmations are empty and the gems unchanged.
             Value record = message(kSocialGemGift, 1, 0);
             record.erase("serverID");
             return record;
         },
         false, 0, [](auto& t) { EXPECT_EQ(t.gems(), t.gemsBefore); }},
    };
    // The cases share the scene: the machine and the rack are not reset between them. "Help on a
    // machine at rest" only passes because it comes before the case that starts production.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case on a fresh social state and a fresh wire.
        UserDefaults::standard().removeObjectForKey(SocialState::kAppliedServerIdsKey);
        for (const char* key :
             {SocialState::kRequestsForHelpKey, SocialState::kFriendsAskedForHelpTimeKey,
              SocialState::kFriendRequestsSentKey, SocialState::kFriendRequestsReceivedKey,
              SocialState::kReceivedRequestsForInvitationKey,
              SocialState::kSentRequestsForInvitationKey, SocialState::kReceivedGiftsHistoryKey,
              SocialState::kHasNewInboxItemsKey}) {
            UserDefaults::standard().removeObjectForKey(key);
        }
        // A new wire and client make sent() start at index 0 again. The crossing-request case
        // reads call(1) and relies on that.
        transport = std::make_shared<FakeTransport>();
        client = std::make_shared<SC>(SocialDeviceIds{"anna-device", kHandlerMac}, transport);
        if (c.before) c.before(*this);
        // Taken after before runs, so produce() is not counted as the delivery's effect.
        gemsBefore = gems();
        endBefore = machine->endTime();
        const Value record = c.record(*this);
        deliver(Array{record});
        EXPECT_EQ(ServerCommunicatorTestPeer::giftsArray(*client).size(),
                  static_cast<std::size_t>(c.inbox));
        // The history was cleared above, so its size must match the inbox exactly.
        EXPECT_EQ(social::state().receivedGiftsHistory().value_or(Array{}).size(),
                  static_cast<std::size_t>(c.inbox));
        // One confirmation request holding just the record's id, or none at all.
        const std::vector<std::vector<std::int64_t>> expected =
            c.confirmed
                ? std::vector<std::vector<std::int64_t>>{{Value(record)["serverID"].asInt()}}
                : std::vector<std::vector<std::int64_t>>{};
        EXPECT_EQ(confirmations(), expected);
        if (c.check) c.check(*this);
    }
}

// Three gifts give three gems and three inbox records, and all their ids go out in a single
// confirmation.
TEST_F(ReplyHandlerTest, GemGiftsAddUpOnceWithOneSoundAndTheInboxMark) {
    const int before = gems();
    deliver(Array{message(kSocialGemGift, 1, 1), message(kSocialGemGift, 1, 2),
                  message(kSocialGemGift, 1, 3)});
    EXPECT_EQ(gems(), before + 3);
    EXPECT_EQ(ServerCommunicatorTestPeer::giftsArray(*client).size(), 3u);
    EXPECT_TRUE(social::state().hasNewInboxItems());
    EXPECT_TRUE(socialMark());
    EXPECT_EQ(confirmations(), (std::vector<std::vector<std::int64_t>>{{1, 2, 3}}));
}

// Help for a machine that is gone is still confirmed, so the server drops it. It raises neither
// the inbox flag nor the HUD mark.
TEST_F(ReplyHandlerTest, HelpForASoldMachineAloneRaisesNothing) {
    deliver(Array{message(kSocialHelpGiven, 999999, 5)});
    EXPECT_FALSE(social::state().hasNewInboxItems());
    EXPECT_FALSE(socialMark());
    EXPECT_EQ(confirmations(), (std::vector<std::vector<std::int64_t>>{{5}}));
}

// Starting one gem below the integer limit and adding two gifts, the count must neither fall below
// its start nor wrap to a negative number.
TEST_F(ReplyHandlerTest, GemsNeverOverflow) {
    GameState::get()->setPlayerGems(INT32_MAX - 1);
    deliver(Array{message(kSocialGemGift, 1, 1), message(kSocialGemGift, 1, 2)});
    EXPECT_GE(gems(), INT32_MAX - 1);
    EXPECT_GT(gems(), 0);
}

// 50 old records with ids 1000 to 1049, index 0 being the newest, plus a batch of three make 53.
// The cap keeps 50, so ids 1047, 1048 and 1049 fall off the end.
TEST_F(ReplyHandlerTest, TheHistoryKeepsFiftyTheNewestFirst) {
    Array history;
    for (int i = 0; i < 50; ++i) history.push_back(message(kSocialGemGift, 1, 1000 + i));
    social::state().setReceivedGiftsHistory(history);
    deliver(Array{message(kSocialHelpRequest, 7, 1), message(kSocialGemGift, 1, 2),
                  message(kSocialInvitationRequest, 3, 3)});
    const Array kept = *social::state().receivedGiftsHistory();
    ASSERT_EQ(kept.size(), 50u);
    // The batch's last record first, then the others of the batch, then the old ones without
    // their three oldest.
    EXPECT_EQ(kept[0]["serverID"], Value(3));
    EXPECT_EQ(kept[1]["serverID"], Value(2));
    EXPECT_EQ(kept[2]["serverID"], Value(1));
    EXPECT_EQ(kept[3]["serverID"], Value(1000));
    EXPECT_EQ(kept[49]["serverID"], Value(1046));
}

// Two likes come from the default sender, ids 1 and 2, and one from "bob-device", id 3. All three
// are applied and confirmed. The history keeps one per sender: Bob's id 3 first, then the default
// sender's first like, id 1.
TEST_F(ReplyHandlerTest, TwoLikesFromOneSenderAreBothAppliedButOnlyTheFirstIsRemembered) {
    auto table = place<Item>(*floor, kTable, {3, 3});
    ASSERT_NE(table, nullptr);
    deliver(Array{message(kSocialLike, rack->itemPK(), 1), message(kSocialLike, table->itemPK(), 2),
                  message(kSocialLike, rack->itemPK(), 3, "bob-device", "Bob")});
    EXPECT_EQ(rack->likesPending(), 2);
    EXPECT_EQ(table->likesPending(), 1);
    EXPECT_EQ(ServerCommunicatorTestPeer::giftsArray(*client).size(), 3u);
    EXPECT_EQ(confirmations(), (std::vector<std::vector<std::int64_t>>{{1, 2, 3}}));
    const Array history = *social::state().receivedGiftsHistory();
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0]["serverID"], Value(3));
    EXPECT_EQ(history[1]["serverID"], Value(1));
}

// While the tutorial runs, the whole batch is left alone: nothing applied, nothing confirmed,
// nothing saved. The server therefore sends it again later.
TEST_F(ReplyHandlerTest, DuringTheTutorialOrBeforeTheStoreViewTheBatchWaitsWhole) {
    const int before = gems();
    TutorialManager::sharedTutorialManager().setIsInTutorial(true);
    deliver(Array{message(kSocialGemGift, 1, 1), message(kSocialFriendRequest, 0, 2)});
    TutorialManager::sharedTutorialManager().setIsInTutorial(false);
    // No save either: one on the disk would end the tutorial for good at the next start.
    EXPECT_FALSE(GameStateBase::saveExists());
    EXPECT_EQ(gems(), before);
    EXPECT_FALSE(social::state().friendRequestsReceived().has_value());
    EXPECT_TRUE(confirmations().empty());
    EXPECT_TRUE(ServerCommunicatorTestPeer::confirmedGifts(*client).empty());
    // Once the tutorial is over, the same messages come again and are taken.
    deliver(Array{message(kSocialGemGift, 1, 1), message(kSocialFriendRequest, 0, 2)});
    EXPECT_EQ(gems(), before + 1);
    EXPECT_EQ(confirmations(), (std::vector<std::vector<std::int64_t>>{{1, 2}}));
}

// For a scene waiting on the time, the reply ends once the time is handed over. The pending gift
// in the same reply is neither applied nor confirmed.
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
    // The second delivery carries a gem gift and a like, the two kinds whose applied ids go into
    // the player state.
    const int before = gems();
    const Array batch{message(kSocialGemGift, 1, 7), message(kSocialLike, rack->itemPK(), 8)};
    deliver(batch);
    // Index 0 is the first communication and index 1 this confirmation.
    ASSERT_EQ(confirmations(), (std::vector<std::vector<std::int64_t>>{{7, 8}}));
    failOldest();  // the confirmation never arrives
    // The failed ids are held by the client so that the next request can carry them.
    EXPECT_EQ(ServerCommunicatorTestPeer::confirmedGifts(*client),
              (std::vector<std::int64_t>{7, 8}));
    // The next request carries them again, and the server sends the batch once more.
    deliver(batch);
    // The second delivery confirms again but changes nothing: still one gem, one like and two
    // history records.
    EXPECT_EQ(gems(), before + 1);
    EXPECT_EQ(rack->likesPending(), 1);
    EXPECT_EQ(social::state().receivedGiftsHistory()->size(), 2u);
    // Index 2 is the second first communication, which carries the held ids.
    EXPECT_EQ(call(2).params[2]["giftConfirm"], Value(Array{7, 8}));
    // Answered at last: nothing is left to confirm.
    while (!transport->pending().empty()) answer(Value(Dictionary{}));
    // Answering the request that carried them clears the held ids.
    EXPECT_TRUE(ServerCommunicatorTestPeer::confirmedGifts(*client).empty());
    // A gem gift and a like change the player state: their ids are kept in it, not in the
    // user defaults.
    EXPECT_EQ(GameState::get()->appliedServerIds(), (std::vector<std::int64_t>{7, 8}));
    EXPECT_TRUE(social::state().appliedServerIds().empty());
}

// A confirmation on its way to a server that moved is dropped unanswered; it goes out again with
// the next answer.
TEST_F(ReplyHandlerTest, AConfirmationDroppedWithAMovedServerGoesOutAgain) {
    // The confirmation is still waiting when the social endpoint is moved.
    deliver(Array{message(kSocialGemGift, 1, 7)});
    ASSERT_EQ(confirmations(), (std::vector<std::vector<std::int64_t>>{{7}}));
    // The social host is moved, so a request waiting for the old one no longer counts.
    ASSERT_TRUE(ServerEndpoints::get().loadText(
        R"({"social": {"host": "elsewhere.example", "port": 6255}})"));
    // Only the avatar request is waiting after the move, which shows that the confirmation was
    // dropped rather than left pending.
    ServerCommunicatorTestPeer::requestAvatar(*client, "nora-device");
    ASSERT_EQ(transport->pending().size(), 1u);
    // The answer to the avatar request triggers a second confirmation of 7, sent to the new
    // endpoint.
    answer(Value(Dictionary{}));
    EXPECT_EQ(confirmations(), (std::vector<std::vector<std::int64_t>>{{7}, {7}}));
    EXPECT_EQ(transport->lastRequest().url, "http://elsewhere.example:6255/");
}

// The ids of guest-book notices are kept in the user defaults. Sending the limit plus 20 ids (0 up
// to limit + 19) must leave exactly the limit, with the 20 oldest dropped.
TEST_F(ReplyHandlerTest, TheAppliedIdsStayBounded) {
    // A reply's worth at a time, as the server sends what is left after each confirmation.
    const std::size_t total = SocialState::kAppliedServerIdsLimit + 20;
    // Batches never exceed the per-reply maximum, so every record is handled rather than left over
    // for a later reply.
    for (std::size_t from = 0; from < total; from += SC::kMessagesPerReply) {
        Array batch;
        for (std::size_t i = from; i < std::min(total, from + SC::kMessagesPerReply); ++i) {
            batch.push_back(message(kSocialGuestBookNotice, 0, static_cast<std::int64_t>(i)));
        }
        deliver(batch);
    }
    const std::vector<std::int64_t> kept = social::state().appliedServerIds();
    ASSERT_EQ(kept.size(), SocialState::kAppliedServerIdsLimit);
    EXPECT_EQ(kept.front(), 20);
    EXPECT_EQ(kept.back(), static_cast<std::int64_t>(SocialState::kAppliedServerIdsLimit + 19));
}

// A batch killed at each point of its handling, then the next start from the files it left
// and the server delivering again whatever it was not told of: every message applied exactly
// once. Each effect is written together with the id that marks it applied, before the
// confirmation goes out.
struct BatchCut {
    // A readable name for the case, which PrintTo prints.
    const char* what;
    const char* point;  // "save file": the save is on the disk, the user defaults not yet
    // When true, the server is taken to have the confirmation and sends nothing again after the
    // restart.
    bool serverHasTheConfirmation;
};

// Runs the same batch once for each cut point listed in the instantiation below.
class KilledBatch : public ReplyHandlerTest, public ::testing::WithParamInterface<BatchCut> {};

TEST_P(KilledBatch, EachMessageIsAppliedExactlyOnceAfterTheRestart) {
    // Production is started and a sent friend request at status 30 is set up, so that the help and
    // the approval in the batch both take effect. The state is then written to the disk.
    produce();
    social::state().setFriendRequestsSent(
        Dictionary{{"nora", Dictionary{{"lastRequest", 5}, {"status", 30}, {"requestCount", 1}}}});
    ASSERT_TRUE(GameStateBase::saveState(*GameState::get()));
    // Object ids are kept because restart() rebuilds the objects from the save.
    const std::int32_t machinePK = machine->itemPK();
    const std::int32_t rackPK = rack->itemPK();
    // The game as the disk has it; the batch is applied to it.
    auto state = restart();
    ASSERT_NE(state, nullptr);
    // The starting point is the state loaded from the disk, not the in-memory one.
    const int gemsAtStart = state->playerGems();
    auto producing = objectIn<Machine>(*state, machinePK);
    ASSERT_TRUE(producing && producing->currentState() == Machine::kProducing);
    // Help takes off the larger of the minimum and a tenth of the production time. For 600 s of
    // production that is 60 s, unless the minimum is larger. A second application would land below
    // this exact value.
    const double helpedEnd = producing->endTime() - std::max(Machine::kMinimumHelpSeconds,
                                                             0.1 * producing->productionSeconds());
    // One message of each kind whose effect can be checked after a restart. The friend request
    // comes from another sender, so it is not taken as an answer to the request sent to "nora".
    const Array batch{message(kSocialGemGift, 1, 11),
                      message(kSocialHelpGiven, machinePK, 12),
                      message(kSocialLike, rackPK, 13),
                      message(kSocialFriendApproval, 0, 14),
                      message(kSocialInvitationSent, 3, 15),
                      message(kSocialFriendRequest, 0, 16, "bob-device", "Bob")};

    // Kept so that the body can mark its own cut point once the batch has been handled.
    std::function<void(const std::string&)> cutAt;
    // The setup lambda receives the cut call-back and fires it as the "save file" point whenever
    // the save file is written. The body fires "handled" after the delivery.
    ASSERT_NO_FATAL_FAILURE(runCutAt(
        GetParam().point,
        [&cutAt](auto cut) {
            cutAt = cut;
            GameStateBase::setSaveFileWrittenHookForTesting([cut] { cut("save file"); });
        },
        [&] {
            deliver(batch);
            // The reply is handled and its confirmation sent.
            cutAt("handled");
        }));

    // Each effect must appear exactly once. The end time is compared exactly because a repeated
    // help would shorten it further. The social entries are read from the user defaults loaded at
    // the restart.
    auto expectAppliedOnce = [&](const GameState& loaded) {
        EXPECT_EQ(loaded.playerGems(), gemsAtStart + 1);
        auto helped = objectIn<Machine>(loaded, machinePK);
        ASSERT_NE(helped, nullptr);
        EXPECT_DOUBLE_EQ(helped->endTime(), helpedEnd);
        auto liked = objectIn<Item>(loaded, rackPK);
        ASSERT_NE(liked, nullptr);
        EXPECT_EQ(liked->likesPending(), 1);
        EXPECT_EQ(
            Value(social::state().friendRequestsSent().value_or(Dictionary{}))["nora"]["status"],
            Value(31));
        EXPECT_EQ(loaded.numInvitationsWithId(3), 1);
        EXPECT_EQ(Value(social::state().friendRequestsReceived().value_or(
                      Dictionary{}))["Bob"]["serverId"],
                  Value(16));
    };
    // The next start; a server that never had the confirmation delivers the batch again.
    auto deliveredAgain = [&] {
        // A new wire and client stand for the next start's connection, which brings the batch
        // again.
        transport = std::make_shared<FakeTransport>();
        client = std::make_shared<SC>(SocialDeviceIds{"anna-device", kHandlerMac}, transport);
        deliver(batch);
        return restart();
    };
    // The state read back after the cut shows what the killed run left on the disk.
    state = restart();
    ASSERT_NE(state, nullptr);
    if (GetParam().serverHasTheConfirmation) {
        expectAppliedOnce(*state);
    } else {
        state = deliveredAgain();
        ASSERT_NE(state, nullptr);
        expectAppliedOnce(*state);
        // And once more, as when that confirmation was lost too.
        state = deliveredAgain();
        ASSERT_NE(state, nullptr);
        expectAppliedOnce(*state);
    }
}

// Lets gtest print a case's description in failure output in place of raw bytes.
void PrintTo(const BatchCut& cut, std::ostream* out) {
    *out << cut.what;
}

// Three cuts: one after the save file is written but before the user defaults, and two after the
// batch is handled, where either the server took the confirmation or it did not.
INSTANTIATE_TEST_SUITE_P(
    Points, KilledBatch,
    ::testing::Values(BatchCut{"between the save file and the user defaults", "save file", false},
                      BatchCut{"with the confirmation on its way", "handled", false},
                      BatchCut{"once the server took the confirmation", "handled", true}),
    [](const auto& info) {
        // Test names come from the cut point and the flag, for example SaveFileWritten for the
        // "save file" point.
        return std::string(info.param.point == std::string("save file") ? "SaveFileWritten"
                           : info.param.serverHasTheConfirmation        ? "ConfirmationTaken"
                                                                        : "ConfirmationOnItsWay");
    });

// A gift that comes while the player looks round a neighbour's store is the player's own: it
// is in the player's save, not the neighbour's, by the time it is confirmed.
TEST_F(ReplyHandlerTest, AGiftDuringAVisitIsInThePlayersOwnSaveBeforeItIsConfirmed) {
    // The player's own store is named first, so the save found after the restart can be told apart
    // from the neighbour's.
    GameState::get()->profile.boutiqueName = "Chez Anna";
    const int before = gems();
    client->requestSaveFromUserWithUsername("nora-device", "Nora");
    answer(storeReply(neighbourSave("Chez Nora")));
    ASSERT_TRUE(GameScene::isNeighbor());
    // The neighbour's gem count is taken before the gift, to show that the gift leaves it alone.
    const int norasGems = GameScene::getNeighborLayer()->neighborState()->playerGems();

    // The gift arrives while the neighbour's store is open.
    deliver(Array{message(kSocialGemGift, 1, 21)});
    ASSERT_EQ(confirmations(), (std::vector<std::vector<std::int64_t>>{{21}}));
    EXPECT_EQ(GameScene::getNeighborLayer()->neighborState()->playerGems(), norasGems);
    // After the restart it is the player's own save: its name, its gem count plus one, and the
    // gift's id kept as applied.
    auto saved = restart();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->profile.boutiqueName, std::optional<std::string>("Chez Anna"));
    EXPECT_EQ(saved->playerGems(), before + 1);
    EXPECT_EQ(saved->appliedServerIds(), (std::vector<std::int64_t>{21}));
}

// The community menu fetches again when it hears of an approval, and that request carries
// the confirmations of the batch that brought it: the batch is on the disk before any screen
// hears of it.
class FetchingMenu : public ServerCommunicatorDelegate {
public:
    // Runs when an approval is announced. The test uses it to start another request from inside
    // the call-back.
    std::function<void()> onApproval;
    void friendRequestsApproved() override { onApproval(); }
};

TEST_F(ReplyHandlerTest, TheBatchIsSavedBeforeAScreenThatFetchesAgainHearsOfIt) {
    // A sent request at status 30 is needed so that the approval in the batch has something to
    // apply to.
    social::state().setFriendRequestsSent(
        Dictionary{{"nora", Dictionary{{"lastRequest", 5}, {"status", 30}, {"requestCount", 1}}}});
    int writes = 0;
    GameStateBase::setSaveFileWrittenHookForTesting([&writes] { ++writes; });
    int writesWhenTold = -1;
    auto menu = std::make_shared<FetchingMenu>();
    // Counts the save writes at the moment the menu is told, then starts a request that must carry
    // the batch's confirmations.
    menu->onApproval = [&] {
        writesWhenTold = writes;
        client->startFirstCommunication();
    };
    client->setDelegate(menu);
    const int before = gems();
    deliver(Array{message(kSocialGemGift, 1, 71), message(kSocialFriendApproval, 0, 72)});
    GameStateBase::setSaveFileWrittenHookForTesting(nullptr);
    // Exactly one write happened before the menu heard of the approval, so the batch was already
    // on the disk.
    EXPECT_EQ(writesWhenTold, 1);
    EXPECT_TRUE(confirmed(71));
    EXPECT_TRUE(confirmed(72));
    EXPECT_EQ(restart()->playerGems(), before + 1);
}

// A save that fails keeps the gift unconfirmed: the server keeps it until one succeeds.
TEST_F(ReplyHandlerTest, AGiftWhoseSaveFailedWaitsOnTheServer) {
    // With the write limit at 0 every save fails. The gift is applied in memory, but its id cannot
    // reach the disk.
    const int before = gems();
    GameStateBase::setWriteLimitForTesting(0);
    deliver(Array{message(kSocialGemGift, 1, 31), message(kSocialGuestBookNotice, 0, 32)});
    answerAll();
    EXPECT_EQ(gems(), before + 1);
    EXPECT_FALSE(confirmed(31));
    // The guest-book notice is still confirmed.
    EXPECT_TRUE(confirmed(32)) << "the notice is kept in the user defaults, which were written";
    // Delivered again while saves still fail: applied once, still not confirmed.
    deliver(Array{message(kSocialGemGift, 1, 31)});
    answerAll();
    EXPECT_EQ(gems(), before + 1);
    EXPECT_FALSE(confirmed(31));
    // Once the save goes through, the gift is confirmed.
    GameStateBase::setWriteLimitForTesting(-1);
    deliver(Array{message(kSocialGemGift, 1, 31)});
    EXPECT_EQ(gems(), before + 1);
    EXPECT_TRUE(confirmed(31));
    EXPECT_EQ(restart()->playerGems(), before + 1);
}

// A gift whose own save failed is held by the next save the game writes: delivered again, it
// is confirmed without one more save.
TEST_F(ReplyHandlerTest, AGiftWhoseSaveFailedIsConfirmedOnceAnotherSaveHoldsIt) {
    // The first delivery fails to save and stays unconfirmed.
    const int before = gems();
    GameStateBase::setWriteLimitForTesting(0);
    deliver(Array{message(kSocialGemGift, 1, 33)});
    answerAll();
    EXPECT_FALSE(confirmed(33));
    GameStateBase::setWriteLimitForTesting(-1);
    // This later ordinary save writes the state that already holds the gift and its id.
    GameState::saveState();
    int writes = 0;
    GameStateBase::setSaveFileWrittenHookForTesting([&writes] { ++writes; });
    // The redelivered gift finds its id already on the disk. It is confirmed, and the hook counts
    // no new write.
    deliver(Array{message(kSocialGemGift, 1, 33)});
    GameStateBase::setSaveFileWrittenHookForTesting(nullptr);
    EXPECT_EQ(writes, 0);
    EXPECT_TRUE(confirmed(33));
    EXPECT_EQ(restart()->playerGems(), before + 1);
}

// A server time that is no time is refused on its own; the rest of the reply is handled.
TEST_F(ReplyHandlerTest, ABadServerTimeIsRefusedAloneAndTheRestIsHandled) {
    // Run once without a waiting scene and once with one. The message ids differ, 41 and 42, so
    // the second pass's gift is not treated as already applied.
    for (const bool sceneWaits : {false, true}) {
        SCOPED_TRACE(sceneWaits ? "the time scene waits" : "no scene waits");
        auto waiting = std::make_shared<WaitingScene>();
        transport = std::make_shared<FakeTransport>();
        client = std::make_shared<SC>(SocialDeviceIds{"anna-device", kHandlerMac}, transport);
        if (sceneWaits) client->setTimeSceneDelegate(waiting);
        const int before = gems();
        const std::int64_t id = sceneWaits ? 42 : 41;
        LogCapture capture;
        client->startFirstCommunication();
        answer(Value(Dictionary{
            {"flags", Dictionary{{"returnServerTime", 1}, {"returnPendingGifts", 1}}},
            {"data", Dictionary{{"serverTime", "noon"},
                                {"pendingGifts", Array{message(kSocialGemGift, 1, id)}}}}}));
        // A refused time leaves the clock offset at zero.
        EXPECT_EQ(ServerCommunicatorTestPeer::timeOffset(*client), 0.0);
        EXPECT_EQ(count(capture.text(), "Social server time refused"), 1u);
        // Only a scene that waits hears of the refusal, and none is told to continue.
        EXPECT_EQ(waiting->failed, sceneWaits ? 1 : 0);
        EXPECT_EQ(waiting->continued, 0);
        // The gift in the same reply is applied and confirmed anyway.
        EXPECT_EQ(gems(), before + 1);
        EXPECT_EQ(confirmations(), (std::vector<std::vector<std::int64_t>>{{id}}));
    }
}

// Members of another kind than the protocol's are passed over, each said in one line, and
// whatever else the reply holds is handled.
TEST_F(ReplyHandlerTest, MembersOfTheWrongKindAreSaidInOneLine) {
    // The records case mixes three malformed entries (a number, a text, and a record whose type is
    // text) with this gift, so one gem still arrives.
    const Value gift = message(kSocialGemGift, 1, 51);
    // The expected log line and the gems gained. Cases run in order on one client.
    const struct {
        const char* what;
        Value reply;
        const char* line;
        int gems;
    } cases[] = {
        {"flags that are text", Value(Dictionary{{"flags", "x"}, {"data", Dictionary{}}}),
         "its flags are no struct", 0},
        {"a reply without flags", Value(Dictionary{}), "it has no flags", 0},
        {"data that is a number",
         Value(Dictionary{{"flags", Dictionary{{"returnPendingGifts", 1}}}, {"data", 5}}),
         "data refused: it is no struct", 0},
        {"pending messages that are text",
         Value(Dictionary{{"flags", Dictionary{{"returnPendingGifts", 1}}},
                          {"data", Dictionary{{"pendingGifts", "notalist"}}}}),
         "\"pendingGifts\" refused: it is no list", 0},
        {"records that are no records beside a gift",
         Value(Dictionary{
             {"flags", Dictionary{{"returnPendingGifts", 1}}},
             {"data",
              Dictionary{{"pendingGifts", Array{5, "x", Dictionary{{"giftType", "1"}}, gift}}}}}),
         "3 of the pending ones are no message records", 1},
        {"a social rating that is text beside a gift",
         Value(
             Dictionary{{"flags", Dictionary{{"returnPendingGifts", 1}, {"returnSocialRating", 1}}},
                        {"data", Dictionary{{"pendingGifts", Array{message(kSocialGemGift, 1, 52)}},
                                            {"socialRating", "high"}}}}),
         "\"socialRating\" refused: it is no integer", 1},
        {"guest-book entries that are a struct",
         Value(Dictionary{{"flags", Dictionary{{"returnMessages", 1}}},
                          {"data", Dictionary{{"messages", Dictionary{}}}}}),
         "\"messages\" refused: it is no list", 0},
    };
    // answerAll clears the wire after each case. Otherwise the next case's reply would answer a
    // waiting confirmation instead of its own request.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = gems();
        LogCapture capture;
        client->startFirstCommunication();
        answer(c.reply);
        answerAll();
        EXPECT_EQ(count(capture.text(), c.line), 1u) << capture.text();
        EXPECT_EQ(gems(), before + c.gems);
    }
}

// Item, machine and invitation ids are 32-bit: a value beyond is refused, never cut down to
// another id.
TEST_F(ReplyHandlerTest, IdsBeyond32BitsAreRefused) {
    // Production is started so that a help message could change the end time, making its refusal
    // visible.
    produce();
    const double end = machine->endTime();
    // 2^32 is 4294967296. Adding it to an id leaves the same low 32 bits, so a cut-down value
    // would hit the real rack, machine or invitation 3. The test shows that none is touched. The
    // negative one keeps 3 in its low bits as well.
    const std::int64_t beyond = std::int64_t{1} << 32;
    LogCapture capture;
    deliver(Array{message(kSocialLike, beyond + rack->itemPK(), 61),
                  message(kSocialHelpGiven, beyond + machine->itemPK(), 62),
                  message(kSocialInvitationSent, beyond + 3, 63),
                  message(kSocialHelpRequest, beyond + machine->itemPK(), 64),
                  message(kSocialInvitationRequest, -beyond + 3, 65)});
    EXPECT_EQ(rack->likesPending(), 0);
    EXPECT_DOUBLE_EQ(machine->endTime(), end);
    EXPECT_EQ(GameState::get()->numInvitationsWithId(3), 0);
    // No invitation is added with the largest 32-bit id either, so out-of-range values are not
    // clamped.
    EXPECT_EQ(GameState::get()->numInvitationsWithId(INT32_MAX), 0);
    EXPECT_FALSE(social::state().requestsForHelp().has_value());
    EXPECT_FALSE(social::state().receivedRequestsForInvitation().has_value());
    EXPECT_TRUE(ServerCommunicatorTestPeer::giftsArray(*client).empty());
    // All five refusals are reported together in one log line.
    EXPECT_EQ(count(capture.text(), "5 name an item or invitation beyond 32 bits"), 1u);
    // Confirmed all the same, so the server lets them go.
    EXPECT_EQ(confirmations(), (std::vector<std::vector<std::int64_t>>{{61, 62, 63, 64, 65}}));

    // The answer to a friend request the player sent names its type: one beyond 32 bits is no
    // friend request.
    answerAll();
    // The wire was cleared above, so this answer goes to the friend request just sent.
    client->sendFashionMessageWithTypeToUser(0, kSocialFriendRequest, "Nora");
    answer(Value(Dictionary{
        {"flags", Dictionary{{"confirmGift", 1}}},
        {"data", Dictionary{{"giftStatus", 0},
                            {"gift", Dictionary{{"giftType", beyond + kSocialFriendRequest}}}}}}));
    // A type 2^32 above the friend-request type is not a friend request, so no sent request is
    // recorded.
    EXPECT_FALSE(social::state().friendRequestsSent().has_value());
}

// Messages of a kind the game does not know are confirmed, so the server lets them go, change
// nothing, and are said in one line; they do not come back with the next reply.
TEST_F(ReplyHandlerTest, MessagesOfAnUnknownKindAreConfirmedWithoutEffect) {
    // Types 77, -1 and the gem type plus 2^32 are unknown. Only id 74, a real gem gift, takes
    // effect.
    const int before = gems();
    const std::int64_t beyond = std::int64_t{1} << 32;
    LogCapture capture;
    deliver(Array{message(77, 1, 71), message(-1, 1, 72), message(beyond + kSocialGemGift, 1, 73),
                  message(kSocialGemGift, 1, 74)});
    EXPECT_EQ(gems(), before + 1);
    EXPECT_EQ(ServerCommunicatorTestPeer::giftsArray(*client).size(), 1u);
    // The three unknown kinds are reported together in one log line.
    EXPECT_EQ(count(capture.text(), "Social messages refused: 3 are of a kind"), 1u)
        << capture.text();
    EXPECT_EQ(confirmations(), (std::vector<std::vector<std::int64_t>>{{71, 72, 73, 74}}));
    // The server took the confirmation: the next reply holds none of them.
    answerAll();
    // An empty batch sends no confirmation, so the count stays at one and nothing is left to
    // confirm.
    deliver(Array{});
    EXPECT_EQ(confirmations().size(), 1u);
    EXPECT_TRUE(ServerCommunicatorTestPeer::confirmedGifts(*client).empty());
}

// A reply brings at most a batch's worth of messages to handle; the rest stay on the server,
// unconfirmed, and come with the next reply.
TEST_F(ReplyHandlerTest, AReplyIsHandledABatchAtATime) {
    // Thirty more than one reply may take, to show where the cut falls.
    const int before = gems();
    const std::int64_t total = SC::kMessagesPerReply + 30;
    Array all;
    for (std::int64_t id = 1; id <= total; ++id) all.push_back(message(kSocialGemGift, 1, id));
    LogCapture capture;
    deliver(all);
    // Only the first kMessagesPerReply records are applied: ids 1 up to that number, in order.
    EXPECT_EQ(gems(), before + static_cast<int>(SC::kMessagesPerReply));
    ASSERT_EQ(confirmations().size(), 1u);
    EXPECT_EQ(confirmations()[0].size(), SC::kMessagesPerReply);
    EXPECT_EQ(confirmations()[0].back(), static_cast<std::int64_t>(SC::kMessagesPerReply));
    // The log counts the records left over, here exactly 30.
    EXPECT_EQ(count(capture.text(), "30 more records wait on the server for the next reply"), 1u);
    // The server takes the confirmation and sends what it still holds.
    answerAll();
    // The server sends back the 30 records it still holds, and they make up the total.
    deliver(Array(all.begin() + static_cast<std::ptrdiff_t>(SC::kMessagesPerReply), all.end()));
    EXPECT_EQ(gems(), before + static_cast<int>(total));
    ASSERT_EQ(confirmations().size(), 2u);
    EXPECT_EQ(confirmations()[1].size(), 30u);
}

// Replies whose members are 24 MB of text each (a neighbour's store name, a featured player's
// name, a message sender's name; together past what a defaults file may hold) leave the user
// defaults small and readable: after a restart the account, the applied message ids, the
// neighbours and the finished tutorial are all there.
TEST_F(ReplyHandlerTest, HugeRepliesLeaveTheDefaultsReadableAcrossARestart) {
    // A plain defaults key that must survive, to show the file stays readable.
    UserDefaults::standard().setBoolForKey(true, "tutorialFinished");
    // A gem's id is kept in the player state, an invitation's in the user defaults.
    deliver(Array{message(kSocialGemGift, 1, 7), message(kSocialInvitationSent, 3, 9)});
    // 24 << 20 is 25,165,824 bytes. Each of the three huge texts is that long.
    const std::string huge(24u << 20, 'x');
    // A neighbour whose store name is huge.
    Value nora = Dictionary{{"udid", "nora-device"}, {"username", "Nora"}, {"storeName", huge}};
    // A gem gift whose sender's name is huge. It reaches the history, which is kept in the user
    // defaults.
    Value flood = message(kSocialGemGift, 1, 8);
    flood.set("username", Value(huge));
    LogCapture log;
    // Three separate requests, each answered with one huge member: neighbours, featured players,
    // then the gift.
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
        // Waits for both gem ids (7 and 8) in the player state and for the friends and featured
        // lists, all written once the decoding thread finishes.
        return GameState::get()->appliedServerIds().size() == 2 && social::state().friendsArray() &&
               social::state().featuredUsers();
    }));
    const std::string said = log.stop();
    EXPECT_NE(said.find("Social state __quorsocial_friends kept within bounds: 1 text(s) cut"),
              std::string::npos);
    // The file is written out and must stay under 64 << 10, which is 65,536 bytes.
    ASSERT_TRUE(UserDefaults::standard().synchronize());
    EXPECT_LT(fs::file_size(UserDefaults::standard().file()), 64u << 10);

    // The defaults are read again from the file, as at the next start.
    UserDefaults::resetStandard();
    EXPECT_EQ(social::state().username(), "Anna");
    // Only the invitation's id is in the defaults. The gem ids 7 and 8 are kept in the player
    // state.
    EXPECT_EQ(social::state().appliedServerIds(), (std::vector<std::int64_t>{9}));
    EXPECT_TRUE(UserDefaults::standard().boolForKey("tutorialFinished"));
    const Array friends = social::state().friendsArray().value_or(Array{});
    ASSERT_EQ(friends.size(), 1u);
    EXPECT_EQ(friends[0]["udid"], Value("nora-device"));
    // Stored texts are cut to kStoredTextLimit characters rather than dropped, so the neighbour
    // and the name map stay usable.
    EXPECT_EQ(friends[0]["storeName"], Value(huge.substr(0, SocialState::kStoredTextLimit)));
    EXPECT_EQ(Value(*social::state().friendsNamesDict()),
              Value(Dictionary{{"Nora", "nora-device"}}));
    EXPECT_EQ(social::state().featuredUsers().value_or(Array{}).at(0)["username"].asString().size(),
              SocialState::kStoredTextLimit);
    EXPECT_EQ(social::state()
                  .receivedGiftsHistory()
                  .value_or(Array{})
                  .at(0)["username"]
                  .asString()
                  .size(),
              SocialState::kStoredTextLimit);
}

// The player asks for Nora's store, then for Bob's before Nora's arrives: Nora's is dropped
// and Bob's opens.
TEST_F(ReplyHandlerTest, ALateNeighbourStoreIsDropped) {
    // The menu records whether it was told to exit.
    auto menu = std::make_shared<RecordingMenu>();
    client->setDelegate(menu);
    LogCapture capture;
    client->requestSaveFromUserWithUsername("nora-device", "Nora");
    // The second request supersedes the first before either is answered.
    client->requestSaveFromUserWithUsername("bob-device", "Bob");
    // The first answer is for the superseded request, so it is dropped and logged.
    answer(storeReply(neighbourSave("Chez Nora")));
    EXPECT_FALSE(GameScene::isNeighbor());
    EXPECT_NE(capture.text().find("Neighbour store dropped"), std::string::npos);
    answer(storeReply(neighbourSave("Chez Bob")));
    ASSERT_TRUE(GameScene::isNeighbor());
    EXPECT_EQ(GameScene::getNeighborLayer()->neighborState()->profile.boutiqueName,
              std::optional<std::string>("Chez Bob"));
    // The menu is told to exit once, for the store that opened.
    EXPECT_EQ(menu->calls, (std::vector<std::string>{"exit"}));
    // A store that comes while one is open is dropped too.
    client->requestSaveFromUserWithUsername("nora-device", "Nora");
    // While Bob's store is open, a newly arriving store leaves it in place.
    answer(storeReply(neighbourSave("Chez Nora")));
    EXPECT_EQ(GameScene::getNeighborLayer()->neighborState()->profile.boutiqueName,
              std::optional<std::string>("Chez Bob"));
}

TEST_F(ReplyHandlerTest, ADamagedOrOversizedNeighbourStoreIsRefusedWithAMessage) {
    // The zero bytes inflate to one more than GameScene::kMaxNeighborSaveBytes, just past the
    // limit, while staying small on the wire.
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
        // Old HUD messages are cleared, so that any message seen comes from this case.
        clearMessages();
        auto menu = std::make_shared<RecordingMenu>();
        client->setDelegate(menu);
        LogCapture capture;
        client->requestSaveFromUserWithUsername("nora-device", "Nora");
        answer(Value(Dictionary{{"flags", Dictionary{{"returnOtherSaveGame", 1}}},
                                {"data", Dictionary{{"otherSaveGame", c.save}}}}));
        EXPECT_FALSE(GameScene::isNeighbor());
        EXPECT_NE(capture.text().find("Neighbour store refused"), std::string::npos);
        // The open menu says it, over itself; the HUD's notice would wait behind it.
        EXPECT_EQ(menu->calls,
                  (std::vector<std::string>{"saveFailed Your neighbor's store could not be "
                                            "opened. Please try again later."}));
        // With a menu open, the HUD shows nothing.
        EXPECT_TRUE(messages().empty());
    }
    // With the menu closed while waiting, the HUD says it.
    clearMessages();
    // Without a delegate the failure goes to the HUD, as one message titled "Visit".
    client->setDelegate({});
    client->requestSaveFromUserWithUsername("nora-device", "Nora");
    answer(Value(Dictionary{{"flags", Dictionary{{"returnOtherSaveGame", 1}}},
                            {"data", Dictionary{{"otherSaveGame", Value(Data{1, 2, 3, 4})}}}}));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages().front().first, "Visit");
}

// The user name is cleared, so this visit works without an account.
TEST_F(ReplyHandlerTest, TheTutorialNeighbourIsVisitedFromTheGamesOwnFiles) {
    social::state().setUsername("");  // no account is needed for it
    auto menu = std::make_shared<RecordingMenu>();
    client->setDelegate(menu);
    client->requestSaveFromUserWithUsername(SC::kZunoUdid, "VevurudUvizi");
    // Nothing is sent, either before or after the poll, so the store comes from the game's own
    // files and not from the wire.
    EXPECT_TRUE(transport->sent().empty());
    RunLoop::main().poll();
    ASSERT_TRUE(GameScene::isNeighbor());
    EXPECT_EQ(GameScene::getNeighborLayer()->neighborState()->profile.boutiqueName,
              std::optional<std::string>("Velmora"));
    // The loaded neighbour is checked by its store name and its level, 30.
    EXPECT_EQ(GameScene::getNeighborLayer()->neighborState()->playerLevel(), 30);
    EXPECT_EQ(menu->calls, (std::vector<std::string>{"exit"}));
    EXPECT_TRUE(transport->sent().empty());
}

// The results are fed straight into the response handler, with no request behind them. The cases
// run in order and share the user name, so each case's expected name is the one the previous cases
// left.
TEST_F(ReplyHandlerTest, AccountResultsReachTheMenuInOrder) {
    auto menu = std::make_shared<RecordingMenu>();
    client->setDelegate(menu);
    std::vector<std::string> posted;
    auto& center = NotificationCenter::defaultCenter();
    // The owner handed to addObserver for both account notifications, which are recorded by name.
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
    // A successful registration takes the registered name, and a failed one leaves it. A
    // successful login sets the name and posts success. Status 5 leaves everything as it was.
    // Status 2 clears the name and posts failure. A failed update also clears the name.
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
        // Only the flag named in the case is set, so just that result is handled.
        ServerCommunicatorTestPeer::requestDidReceiveResponse(
            *client, "quorConnect",
            Value(Dictionary{{"flags", Dictionary{{c.flag, 1}}}, {"data", c.data}}));
        EXPECT_EQ(social::state().username(), c.username);
        EXPECT_EQ(menu->calls, (std::vector<std::string>{c.call}));
        EXPECT_EQ(posted, c.posted);
    }
}

// Friend ids that came after the update went out, or stayed home, are not lost with its answer.
TEST_F(ReplyHandlerTest, AnUpdateClearsOnlyTheFriendIdsItCarried) {
    // The first update carries these three ids.
    social::state().setNewFacebookFriendsIds(Array{"1", "2"});
    social::state().setNewGameCenterFriendsIds(Array{"G:1"});
    client->updateUser(true);
    social::state().setNewFacebookFriendsIds(
        Array{"1", "2", "3"});  // imported while it was on its way
    // The second update carries no ids.
    client->updateUser(false);  // over the limit: no ids
    answer(Value(Dictionary{{"flags", Dictionary{{"updateResponse", 1}}},
                            {"data", Dictionary{{"updateStatus", 0}}}}));
    // The first answer removes only the ids its own update carried. Id "3" came later and remains.
    EXPECT_EQ(social::state().newFacebookFriendsIds(), std::optional<Array>(Array{"3"}));
    EXPECT_EQ(social::state().newGameCenterFriendsIds(), std::optional<Array>(Array{}));
    // The second update carried no ids, so its answer removes nothing.
    answer(Value(Dictionary{{"flags", Dictionary{{"updateResponse", 1}}},
                            {"data", Dictionary{{"updateStatus", 0}}}}));
    EXPECT_EQ(social::state().newFacebookFriendsIds(), std::optional<Array>(Array{"3"}));
}

TEST_F(ReplyHandlerTest, ASentFriendRequestIsRecordedWithOrWithoutTheMenu) {
    // "bob" already has a request at status 32 with two sends.
    social::state().setFriendRequestsSent(
        Dictionary{{"bob", Dictionary{{"lastRequest", 1}, {"status", 32}, {"requestCount", 2}}}});
    // Three sends, answered in order. No menu is set for the first answer, the second and third
    // arrive with the menu.
    client->sendFashionMessageWithTypeToUser(0, kSocialFriendRequest, "Nora");
    client->sendFashionMessageWithTypeToUser(0, kSocialFriendRequest, "bob");
    client->sendFashionMessageWithTypeToUser(0, kSocialFriendRequest, "nobody");
    const auto confirmGift = [](int status) {
        return Value(Dictionary{
            {"flags", Dictionary{{"confirmGift", 1}}},
            {"data", Dictionary{{"giftStatus", status}, {"gift", Dictionary{{"giftType", 5}}}}}});
    };
    // Success with no menu still records the request, keyed by the lowercased name.
    answer(confirmGift(0));
    auto menu = std::make_shared<RecordingMenu>();
    client->setDelegate(menu);
    // Success for "bob" resets his status to 30 and raises his count from 2 to 3.
    answer(confirmGift(0));
    // Status 1 records nothing for "nobody", but the menu still hears the status.
    answer(confirmGift(1));
    const std::int64_t now = static_cast<std::int64_t>(Clock::now());
    EXPECT_EQ(Value(*social::state().friendRequestsSent()),
              Value(Dictionary{
                  {"nora", Dictionary{{"lastRequest", now}, {"status", 30}, {"requestCount", 1}}},
                  {"bob", Dictionary{{"lastRequest", now}, {"status", 30}, {"requestCount", 3}}}}));
    // Only the two answers that came after the menu was set reach it.
    EXPECT_EQ(menu->calls,
              (std::vector<std::string>{"friendRequestSent 0", "friendRequestSent 1"}));
}

TEST_F(ReplyHandlerTest, FailuresReachOnlyWhatWaitsForThem) {
    // Four requests fail in turn, each watched by a different listener.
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

    // An avatar failure tells neither the time scene nor the restore listener.
    ServerCommunicatorTestPeer::requestAvatar(*client, "nora-device");
    failOldest();
    EXPECT_EQ(waiting->failed, 0);
    EXPECT_EQ(restoreFailed, 0);
    // A failed time request reaches only the scene waiting for it.
    client->getServerTime();
    failOldest();
    EXPECT_EQ(waiting->failed, 1);
    // With the restorer at 4, a failed restore fetch posts the failure notification.
    client->fetchRestoreSavegame();
    failOldest();
    EXPECT_EQ(restoreFailed, 1);
    // At state 10 the same failure posts nothing, so the count stays at 1.
    restorer->current = 10;
    client->fetchRestoreSavegame();
    failOldest();
    EXPECT_EQ(restoreFailed, 1);
    // The save task ends with whatever answer comes first.
    EXPECT_EQ(ended, 4);
    // The ender is reset so that it does not outlive the counter it captures.
    SC::setSaveTaskEnder(nullptr);
}

}  // namespace
}  // namespace boutique::test
