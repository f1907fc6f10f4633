// Messages other players sent, end to end: the stand-in social server (tests/peers/
// social_server.py) holds them, the game's real client fetches them over loopback, the real
// player state and store floor take them, and the confirmation clears the server's queue, so
// the next fetch brings nothing again.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/Director.h"
#include "foundation/HttpClient.h"
#include "foundation/ServerEndpoints.h"
#include "foundation/XmlRpcClient.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/play/HudLayer.h"
#include "game/social/GiftBackMenus.h"
#include "game/social/ServerCommunicator.h"
#include "platform/BundleInfo.h"
#include "support/EchoServer.h"
#include "support/PlayFixture.h"
#include "support/RunLoopPump.h"

namespace boutique::test {
namespace {

class GiftsThroughTheServer : public PlayFixture {
protected:
    void SetUp() override {
        if (std::system("python3 -c 'import xmlrpc.server' >/dev/null 2>&1") != 0) {
            GTEST_SKIP() << "python3 is not installed";
        }
        PlayFixture::SetUp();
        // The stand-in answers for real, so the clock is the real one.
        Clock::useRealTime();
        BundleInfo::override(Value(Dictionary{{"CFBundleVersion", "1.4"}}));
        server = std::make_unique<EchoServer>("tests/peers/social_server.py");
        ASSERT_TRUE(server->running());
        ASSERT_TRUE(ServerEndpoints::get().loadText(R"({"social": {"host": "127.0.0.1", "port": )" +
                                                    std::to_string(server->port()) + "}}"));
        startScene();
        client = std::make_shared<ServerCommunicator>(
            SocialDeviceIds{"anna-device", std::string(40, 'a')});
        client->init();
        client->setReplyListener([this](const std::string&, const Value&) { ++replies; });
        ServerCommunicator::setUsername("Anna");
    }
    void TearDown() override {
        client.reset();
        server.reset();
        PlayFixture::TearDown();
    }
    HttpClient* http() { return dynamic_cast<HttpClient*>(Transport::shared().get()); }
    Value serverCall(const std::string& method, Array params = {}) {
        XmlRpcClient direct(server->url());
        std::optional<Value> result;
        direct.call(method, std::move(params),
                    [&](const XmlRpcReply& reply) { result = reply.result; });
        EXPECT_TRUE(pumpUntil([&] { return result.has_value(); }, http()));
        return result.value_or(Value());
    }
    // Sends the first communication and waits until it and whatever it set off are answered.
    void fetch() {
        client->startFirstCommunication();
        ASSERT_TRUE(pumpUntil([&] { return client->pendingCount() == 0; }, http()));
    }

    std::unique_ptr<EchoServer> server;
    std::shared_ptr<ServerCommunicator> client;
    int replies = 0;
};

TEST_F(GiftsThroughTheServer, AGiftAndALikeArriveOnceAndLeaveTheServer) {
    auto rack = place<Item>(*GameLayer::get()->getLevel(), kRack, {9, 6});
    ASSERT_NE(rack, nullptr);
    serverCall(
        "standInSeed",
        {Dictionary{
            {"accounts", Array{Dictionary{{"username", "Anna"}, {"udid", "anna-device"}},
                               Dictionary{{"username", "Nora"}, {"udid", "nora-device"}}}},
            {"neighbors", Array{Value(Array{"Anna", "Nora"})}},
            {"messages",
             Array{Dictionary{
                       {"to", "anna-device"}, {"from", "Nora"}, {"giftType", 1}, {"giftValue", 1}},
                   Dictionary{{"to", "anna-device"},
                              {"from", "Nora"},
                              {"giftType", 4},
                              {"giftValue", rack->itemPK()}}}}}});
    const int gems = GameState::get()->playerGems();

    fetch();
    EXPECT_EQ(GameState::get()->playerGems(), gems + 1);
    EXPECT_EQ(rack->likesPending(), 1);
    ASSERT_EQ(ServerCommunicator::receivedGiftsHistory().value_or(Array{}).size(), 2u);
    EXPECT_EQ(ServerCommunicator::receivedGiftsHistory()->front()["username"], Value("Nora"));
    EXPECT_EQ(Value(*ServerCommunicator::friendsNamesDict()),
              Value(Dictionary{{"Nora", "nora-device"}}));
    EXPECT_TRUE(ServerCommunicator::hasNewInboxItems());
    // The confirmation went out with the reply and was answered: the server's queue is empty.
    EXPECT_TRUE(serverCall("standInState")["queues"]["anna-device"].asArray().empty());
    EXPECT_TRUE(client->confirmedGiftsArray.empty());

    fetch();
    EXPECT_EQ(GameState::get()->playerGems(), gems + 1);
    EXPECT_EQ(rack->likesPending(), 1);
}

TEST_F(GiftsThroughTheServer, AGiftFromTheGiftShopIsOneGemForTheNeighbour) {
    serverCall(
        "standInSeed",
        {Dictionary{{"accounts", Array{Dictionary{{"username", "Anna"}, {"udid", "anna-device"}},
                                       Dictionary{{"username", "Nora"}, {"udid", "nora-device"}}}},
                    {"neighbors", Array{Value(Array{"Anna", "Nora"})}}}});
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
    ServerCommunicator::setUsername("Nora");
    ServerCommunicator::setUdid("nora-device");
    client =
        std::make_shared<ServerCommunicator>(SocialDeviceIds{"nora-device", std::string(40, 'b')});
    client->init();
    const int gems = GameState::get()->playerGems();
    fetch();
    EXPECT_EQ(GameState::get()->playerGems(), gems + 1);
    EXPECT_TRUE(serverCall("standInState")["queues"]["nora-device"].asArray().empty());
}

}  // namespace
}  // namespace boutique::test
