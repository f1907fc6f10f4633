// Messages other players sent, end to end: the stand-in social server (tests/peers/
// social_server.py) holds them, the game's real client fetches them over loopback, the real
// player state and store floor take them, and the confirmation clears the server's queue, so
// the next fetch brings nothing again.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Director.h"
#include "foundation/Clock.h"
#include "foundation/RunLoop.h"
#include "foundation/XmlRpcCodec.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/play/HudLayer.h"
#include "game/social/GiftBackMenus.h"
#include "game/social/Install.h"
#include "game/social/ServerCommunicator.h"
#include "support/LogCapture.h"
#include "support/PlayFixture.h"
#include "support/RunLoopPump.h"
#include "support/ServerCommunicatorTestPeer.h"
#include "support/SocialStandIn.h"

namespace boutique::test {
namespace {

class GiftsThroughTheServer : public PlayFixture {
protected:
    void SetUp() override {
        if (!SocialStandIn::canRun()) GTEST_SKIP() << "python3 is not installed";
        PlayFixture::SetUp();
        // The stand-in answers for real, so the clock is the real one.
        Clock::useRealTime();
        ASSERT_TRUE(standIn.start({}, serverScript()));
        startScene();
        client = SocialStandIn::client(SocialStandIn::kAnnaUdid, std::string(40, 'a'));
        ServerCommunicatorTestPeer::setReplyListener(
            *client, [this](const std::string&, const Value&) { ++replies; });
        social::state().setUsername("Anna");
    }
    void TearDown() override {
        client.reset();
        standIn.stop();
        PlayFixture::TearDown();
    }
    virtual std::string serverScript() const { return SocialStandIn::kScript; }
    static HttpClient* http() { return SocialStandIn::http(); }
    Value serverCall(const std::string& method, Array params = {}) {
        return standIn.call(method, std::move(params));
    }
    // Waits, however long the stand-in takes, until every request is answered.
    void waitForReplies() {
        ASSERT_TRUE(pumpUntil([&] { return client->pendingCount() == 0; }, http()));
    }
    // Sends the first communication and waits until it and whatever it set off are answered.
    void fetch() {
        client->startFirstCommunication();
        waitForReplies();
    }

    SocialStandIn standIn;
    std::shared_ptr<ServerCommunicator> client;
    int replies = 0;
};

TEST_F(GiftsThroughTheServer, AGiftAndALikeArriveOnceAndLeaveTheServer) {
    auto rack = place<Item>(*GameLayer::get()->getLevel(), kRack, {9, 6});
    ASSERT_NE(rack, nullptr);
    standIn.seedNeighbours(
        std::nullopt,
        Array{
            Dictionary{{"to", "anna-device"}, {"from", "Nora"}, {"giftType", 1}, {"giftValue", 1}},
            Dictionary{{"to", "anna-device"},
                       {"from", "Nora"},
                       {"giftType", 4},
                       {"giftValue", rack->itemPK()}}});
    const int gems = GameState::get()->playerGems();

    fetch();
    EXPECT_EQ(GameState::get()->playerGems(), gems + 1);
    EXPECT_EQ(rack->likesPending(), 1);
    ASSERT_EQ(social::state().receivedGiftsHistory().value_or(Array{}).size(), 2u);
    EXPECT_EQ(social::state().receivedGiftsHistory()->front()["username"], Value("Nora"));
    EXPECT_EQ(Value(*social::state().friendsNamesDict()),
              Value(Dictionary{{"Nora", "nora-device"}}));
    EXPECT_TRUE(social::state().hasNewInboxItems());
    // The confirmation went out with the reply and was answered: the server's queue is empty.
    EXPECT_TRUE(serverCall("standInState")["queues"]["anna-device"].asArray().empty());
    EXPECT_TRUE(ServerCommunicatorTestPeer::confirmedGifts(*client).empty());

    fetch();
    EXPECT_EQ(GameState::get()->playerGems(), gems + 1);
    EXPECT_EQ(rack->likesPending(), 1);
}

// A queue longer than a reply's array may be: the reply crosses the real transport and
// decoder cut to its first messages, the first batch of them pays and is confirmed, and the
// server keeps the rest, in order, for the next replies.
TEST_F(GiftsThroughTheServer, AFloodOfPendingGiftsIsReadInPartAndPaysItsFirstBatch) {
    const std::size_t total = XmlRpcCodec::kMaxArrayElements + 150;
    Array messages;
    for (std::size_t i = 0; i < total; ++i) {
        messages.push_back(
            Dictionary{{"to", "anna-device"}, {"from", "Nora"}, {"giftType", 1}, {"giftValue", 1}});
    }
    standIn.seedNeighbours(std::nullopt, std::move(messages));
    const int gems = GameState::get()->playerGems();

    LogCapture logs;
    fetch();
    const std::string said = logs.stop();
    EXPECT_NE(said.find("(the longest holds " + std::to_string(total) + ") read in part"),
              std::string::npos)
        << said;
    EXPECT_EQ(GameState::get()->playerGems(),
              gems + static_cast<int>(ServerCommunicator::kMessagesPerReply));
    const Array left = standIn.queue("anna-device");
    ASSERT_EQ(left.size(), total - ServerCommunicator::kMessagesPerReply);
    EXPECT_EQ(left.front()["serverID"].asInt(),
              static_cast<std::int64_t>(ServerCommunicator::kMessagesPerReply) + 1);
}

TEST_F(GiftsThroughTheServer, AGiftFromTheGiftShopIsOneGemForTheNeighbour) {
    standIn.seedNeighbours();
    auto gift = GameProfile::get().getAllGifts().at(0);
    GameState::get()->setPlayerMoney(gift->priceCoins() + 100);

    // Anna gives Nora a gift back from the gift shop; the server takes it.
    auto shop = SendGiftMenu::create("nora-device", client);
    HudLayer::get()->addChild(shop, 50);
    Director::get().step(0.1f);
    MenuItem* cell = nullptr;
    for (const auto& c : shop->cells()) {
        if (c->getTag() == gift->objectId()) cell = c.get();
    }
    ASSERT_NE(cell, nullptr);
    shop->giftSelected(cell);
    ASSERT_TRUE(pumpUntil([&] { return !shop->sending(); }, http()));
    EXPECT_EQ(coins(), 100);
    EXPECT_TRUE(GiftBackLimit::lastGiftTo("nora-device"));
    const Value toNora = serverCall("standInState")["queues"]["nora-device"];
    ASSERT_EQ(toNora.asArray().size(), 1u);
    EXPECT_EQ(toNora[0]["username"], Value("Anna"));

    // On Nora's device the gift is exactly one gem, whatever the gift cost.
    client.reset();
    SocialStandIn::as("Nora", "nora-device");
    client = SocialStandIn::client("nora-device", std::string(40, 'b'));
    const int gems = GameState::get()->playerGems();
    fetch();
    EXPECT_EQ(GameState::get()->playerGems(), gems + 1);
    EXPECT_TRUE(serverCall("standInState")["queues"]["nora-device"].asArray().empty());
}

// A server that takes every confirmation and forgets it, so that each reply brings the same
// messages back: the game pays them once, confirms them again only after a wait that grows
// while the server keeps them, asks for no messages meanwhile, and says so once.
class StubbornServer : public GiftsThroughTheServer {
protected:
    std::string serverScript() const override { return SocialStandIn::kStubbornScript; }
    std::int64_t gameRequests() { return serverCall("standInState")["gameRequests"].asInt(); }
    // What the game has sent, counted as it goes out: a reply from the stand-in may come back
    // in the same turns of the run loop, so what is still pending tells nothing.
    std::uint64_t sent() const { return ServerCommunicatorTestPeer::requestsSent(*client); }
    // Lets the run loop's due tasks run: the game clock is moved by the test alone.
    void runDueTasks() {
        for (int i = 0; i < 3; ++i) RunLoop::main().poll();
    }
    static std::size_t count(const std::string& text, const std::string& line) {
        std::size_t found = 0;
        for (auto at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
            ++found;
        }
        return found;
    }
};

TEST_F(StubbornServer, ConfirmsAgainOnlyAfterAGrowingWait) {
    standIn.seedNeighbours(
        std::nullopt,
        Array{Dictionary{
            {"to", "anna-device"}, {"from", "Nora"}, {"giftType", 1}, {"giftValue", 1}}});
    Clock::useVirtualTime(Clock::now());
    const int gems = GameState::get()->playerGems();
    LogCapture logs;

    // The first fetch and its confirmation; the confirmation's reply brings the gift back, which
    // may be a server that answers before it reads the confirmation, so it is confirmed once
    // more; that reply brings it back again, and there the game stops.
    client->startFirstCommunication();
    ASSERT_NO_FATAL_FAILURE(waitForReplies());
    EXPECT_EQ(gameRequests(), 3);
    EXPECT_EQ(sent(), 3u);
    EXPECT_EQ(GameState::get()->playerGems(), gems + 1);

    // Each wait is longer than the one before; nothing goes out before it ends, and the
    // confirmation goes out as it ends. Its reply, which brings the gift back once more, sets
    // the next wait: the test goes on once it is in.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const double wait = ServerCommunicator::kConfirmationPause * (1 << round);
        const std::uint64_t before = sent();
        Clock::advance(wait - 1);
        runDueTasks();
        EXPECT_EQ(sent(), before);
        Clock::advance(1);
        runDueTasks();
        EXPECT_EQ(sent(), before + 1);
        ASSERT_NO_FATAL_FAILURE(waitForReplies());
    }
    EXPECT_EQ(gameRequests(), 6);

    // A poll meanwhile asks for no messages, so it brings none back.
    std::vector<Value> answers;
    ServerCommunicatorTestPeer::setReplyListener(
        *client, [&](const std::string&, const Value& reply) { answers.push_back(reply); });
    client->startFirstCommunication();
    ASSERT_NO_FATAL_FAILURE(waitForReplies());
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0]["data"].contains("pendingGifts"));
    EXPECT_EQ(GameState::get()->playerGems(), gems + 1);

    const std::string said = logs.stop();
    EXPECT_EQ(count(said, "Social server keeps"), 1u) << said;
    EXPECT_EQ(count(said, "Social server took the confirmation"), 1u) << said;

    // Once the server lets the messages go, the next confirmation is the last, and the waits
    // start from the beginning.
    serverCall("standInSeed", {Dictionary{{"stubborn", false}}});
    const std::uint64_t before = sent();
    Clock::advance(ServerCommunicator::kConfirmationPause * 8);
    runDueTasks();
    EXPECT_EQ(sent(), before + 1);
    ASSERT_NO_FATAL_FAILURE(waitForReplies());
    EXPECT_TRUE(standIn.queue("anna-device").empty());
    EXPECT_TRUE(ServerCommunicatorTestPeer::confirmedGifts(*client).empty());
    answers.clear();
    client->startFirstCommunication();
    ASSERT_NO_FATAL_FAILURE(waitForReplies());
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]["data"]["pendingGifts"], Value(Array{}));
}

}  // namespace
}  // namespace boutique::test
