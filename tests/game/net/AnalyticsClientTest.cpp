// The analytics client on a fake transport: batches of purchases, flushes, confirmations,
// descriptions, price overrides and their schedule, and replies that make no sense.

#include <gtest/gtest.h>

#include <functional>

#include "foundation/Clock.h"
#include "foundation/FakeTransport.h"
#include "foundation/ServerEndpoints.h"
#include "foundation/UserDefaults.h"
#include "foundation/XmlRpcCodec.h"
#include "game/net/AnalyticsClient.h"
#include "support/LogCapture.h"
#include "support/TestWorld.h"

namespace boutique::test {
namespace {

class AnalyticsClientTest : public ::testing::Test {
protected:
    // Whole seconds here, so purchase timestamps and the four-hour schedule compare exactly.
    void SetUp() override { Clock::useVirtualTime(1'700'000'000); }
    void TearDown() override {
        // The client is dropped first, then the world.
        client.reset();
        world.reset();
    }

    // Tests call `make` again to act as a new start. The hook counts each `onRefreshed`.
    std::unique_ptr<AnalyticsClient> make() {
        AnalyticsClient::Hooks hooks;
        hooks.onRefreshed = [this] { ++refreshed; };
        return std::make_unique<AnalyticsClient>(std::move(hooks), transport);
    }
    void start() {
        // The describe callback records every id it is asked for. It fills an `ItemInfo` only for
        // 9001; any other id gets a default one, which the description test expects to produce no
        // send.
        client->startSession("session-1", [this](int id) {
            asked.push_back(id);
            ItemInfo info;
            if (id == 9001) {
                info.itemId = 9001;
                info.name = "Lamp";
                info.desc = "A lamp";
                info.category = "decor";
                info.priceCoins = 40;
                info.thumbPicture = Data{1, 2, 3};
                info.extra = Dictionary{{"isNew", true}};
            }
            return info;
        });
    }
    // The (flags, data) of a call the client sent.
    std::optional<XmlRpcCall> call(std::size_t index) const {
        // Gives nullopt when the body does not decode as an XML-RPC call.
        return XmlRpcCodec::decodeCall(transport->sent().at(index).request.body);
    }
    std::string flagOf(std::size_t index) const {
        // The flag is the first key of the second parameter. Calls without three parameters, or
        // with no flags, give "".
        auto c = call(index);
        return c && c->params.size() == 3 && !c->params[1].asDictionary().empty()
                   ? c->params[1].asDictionary().begin()->first
                   : "";
    }
    Value dataOf(std::size_t index) const {
        auto c = call(index);
        return c && c->params.size() == 3 ? c->params[2] : Value();
    }
    // The sizes of the `sendPurchase` batches in the order they were sent. Other calls are
    // skipped.
    std::vector<std::size_t> purchaseBatches() const {
        std::vector<std::size_t> sizes;
        for (std::size_t i = 0; i < transport->sent().size(); ++i) {
            if (flagOf(i) == "sendPurchase")
                sizes.push_back(dataOf(i)["purchases"].asArray().size());
        }
        return sizes;
    }
    // Answers every pending call with `reply` (an XML-RPC value).
    void answerAll(const Value& reply) {
        // Encodes the reply once and answers the pending calls oldest first until none is left.
        // The poll then runs the queued completions on the main loop.
        const std::string body = *XmlRpcCodec::encodeResponse(reply);
        while (transport->answerOldest(FakeTransport::ok(body))) {
        }
        RunLoop::main().poll();
    }
    void answerNothing() {
        // Fails every pending call, then polls so the client sees the failures.
        for (auto id : transport->pending()) transport->fail(id, "Couldn't connect to server");
        RunLoop::main().poll();
    }

    TestWorld world;
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    // Declared after `transport`, which `make` reads, so the transport exists first.
    std::unique_ptr<AnalyticsClient> client = make();
    std::vector<int> asked;
    int refreshed = 0;
};

TEST_F(AnalyticsClientTest, EveryCallCarriesTheHeader) {
    start();
    ASSERT_FALSE(transport->sent().empty());
    auto c = call(0);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->method, "analytics");
    EXPECT_EQ(transport->sent()[0].request.url,
              ServerEndpoints::get().url(ServerEndpoints::Server::Settings));
    const Value& header = c->params[0];
    EXPECT_EQ(header["deviceIdentifier"].asString(), "session-1");
    EXPECT_EQ(header["sessionType"], Value(0));
    EXPECT_TRUE(header["gameIdentifier"].isString());
    EXPECT_TRUE(header["gameVersion"].isString());
}

TEST_F(AnalyticsClientTest, PurchasesGoInBatchesOfEleven) {
    // Purchases logged in a row: the batches sent after each.
    struct Step {
        int purchases;
        std::vector<std::size_t> batches;
    };
    // Ten purchases send nothing. The 11th sends a batch of 11. Ten more (21) still make one
    // batch, and the 22nd makes the second.
    const Step steps[] = {{10, {}}, {1, {11}}, {10, {11}}, {1, {11, 11}}};
    for (const Step& s : steps) {
        for (int i = 0; i < s.purchases; ++i) client->logPurchase({100, 0}, 20000 + i);
        EXPECT_EQ(purchaseBatches(), s.batches);
    }
    // None remains queued, yet storage keeps all 22 purchases, since none has been confirmed.
    EXPECT_EQ(client->queued(), 0u);
    EXPECT_EQ(client->storage().purchases().size(), 22u);

    // The batch carries each purchase's wire form.
    const Value first = dataOf(0)["purchases"][0];
    EXPECT_EQ(first["timestamp"], Value(1'700'000'000));
    EXPECT_EQ(first["isDebug"], Value(0));
    EXPECT_EQ(first["price"],
              Value(Dictionary{{"objectId", 20000}, {"priceCoins", 100}, {"priceGems", 0}}));
    // The identifier is 36 characters long.
    EXPECT_EQ(first["transactionIdentifier"].asString().size(), 36u);
}

TEST_F(AnalyticsClientTest, AFlushSendsTheCacheInBatches) {
    // Unconfirmed purchases left by earlier runs, and how a session start sends them.
    struct Case {
        int cached;
        std::vector<std::size_t> batches;
        std::size_t stayQueued;
    };
    // Full batches of 11 leave the queue. A shorter tail (3 of 25, or all 3 of 3) is sent but
    // stays queued. An empty cache sends nothing.
    const Case cases[] = {{25, {11, 11, 3}, 3}, {22, {11, 11}, 0}, {3, {3}, 3}, {0, {}, 0}};
    for (const Case& c : cases) {
        // Clears the saved cache so each case starts only from the purchases it logs.
        std::filesystem::remove_all(AnalyticsStorage::defaultFolder());
        {
            // The inner scope destroys the earlier client before the new one loads the same
            // folder.
            auto earlier = make();
            for (int i = 0; i < c.cached; ++i) {
                earlier->logPurchase({0, 5}, 30000 + i);
                // None confirmed: the replies fail.
            }
        }
        // A new transport, so `purchaseBatches` counts only what this start sends.
        transport = std::make_shared<FakeTransport>();
        client = make();
        EXPECT_EQ(client->storage().purchases().size(), static_cast<std::size_t>(c.cached));
        start();
        EXPECT_EQ(purchaseBatches(), c.batches) << c.cached;
        EXPECT_EQ(client->queued(), c.stayQueued) << c.cached;
    }
}

TEST_F(AnalyticsClientTest, ConfirmationsRemoveExactlyTheirPurchases) {
    for (int i = 0; i < 3; ++i) client->logPurchase({10, 0}, 100 + i);
    std::vector<std::string> ids;
    for (const auto& [id, p] : client->storage().purchases()) ids.push_back(id);
    // Confirms only `ids[1]`. The other two must stay.
    client->handleReply(Value(Dictionary{{"flags", Dictionary{{"confPurchase", true}}},
                                         {"data", Dictionary{{"confPurchase", Array{ids[1]}}}}}));
    EXPECT_EQ(client->storage().purchases().size(), 2u);
    EXPECT_FALSE(client->storage().purchases().count(ids[1]));
    // Already on disk: a new start finds two.
    EXPECT_EQ(AnalyticsStorage().purchases().size(), 2u);
    // The flag is needed.
    client->handleReply(Value(Dictionary{{"data", Dictionary{{"confPurchase", Array{ids[0]}}}}}));
    EXPECT_EQ(client->storage().purchases().size(), 2u);
}

TEST_F(AnalyticsClientTest, TheServerAsksForDescriptions) {
    start();
    const std::size_t before = transport->sent().size();
    client->handleReply(
        Value(Dictionary{{"flags", Dictionary{{"reqInfo", true}}},
                         {"data", Dictionary{{"infoRequests", Array{9001, 0, 77}}}}}));
    // Of 9001, 0 and 77 the callback sees 9001 and 77. Only 9001 gets a description sent, because
    // 77 comes back with default info.
    EXPECT_EQ(asked, (std::vector<int>{9001, 77}));   // 0 is no object id
    ASSERT_EQ(transport->sent().size(), before + 1);  // 77 is unknown to the game
    EXPECT_EQ(flagOf(before), "sendInfo");
    const Value info = dataOf(before)["info"];
    EXPECT_EQ(info["itemId"], Value(9001));
    EXPECT_EQ(info["name"].asString(), "Lamp");
    EXPECT_EQ(info["picture"], Value(Data{1, 2, 3}));
    EXPECT_EQ(info["price"],
              Value(Dictionary{{"objectId", 9001}, {"priceCoins", 40}, {"priceGems", 0}}));
    // The description is kept until the server confirms it.
    ASSERT_EQ(client->storage().infos().size(), 1u);

    // Unconfirmed, it goes again at the next flush; confirmed, it is gone.
    client->flushInternalCache();
    // The flush resends the unconfirmed description.
    EXPECT_EQ(flagOf(transport->sent().size() - 1), "sendInfo");
    client->handleReply(Value(
        Dictionary{{"flags", Dictionary{{"confInfo", true}}},
                   {"data", Dictionary{{"confInfo", Array{info["transactionIdentifier"]}}}}}));
    EXPECT_TRUE(client->storage().infos().empty());
}

TEST_F(AnalyticsClientTest, PricesOverrideMemberByMemberWithinRange) {
    // A server entry and the price the client answers for it.
    struct Case {
        Value entry;
        AnalyticsPrice price;
    };
    // -1 means no override. Each member stands alone: a valid member is kept even when its partner
    // is missing. Negative numbers, 2'000'000'000, 1.5 and "3" give -1, while 30.0 becomes 30. An
    // entry with a negative id, no id, or that is not a dictionary stores nothing.
    const Case cases[] = {
        {Dictionary{{"itemId", 9001}, {"priceCoins", 120}, {"priceGems", -1}}, {120, -1}},
        {Dictionary{{"itemId", 9002}, {"priceCoins", -1}, {"priceGems", 4}}, {-1, 4}},
        {Dictionary{{"itemId", 9003}, {"priceCoins", 0}, {"priceGems", 0}}, {0, 0}},
        {Dictionary{{"itemId", 9004}, {"priceCoins", -50}, {"priceGems", 2'000'000'000}}, {-1, -1}},
        {Dictionary{{"itemId", 9005}, {"priceCoins", 1.5}, {"priceGems", "3"}}, {-1, -1}},
        {Dictionary{{"itemId", 9006}, {"priceCoins", 30.0}}, {30, -1}},
        {Dictionary{{"itemId", -9007}, {"priceCoins", 30}, {"priceGems", 1}}, {-1, -1}},
        {Dictionary{{"priceCoins", 30}, {"priceGems", 1}}, {-1, -1}},
        {Value("9008"), {-1, -1}},
    };
    Array entries;
    for (const Case& c : cases) entries.push_back(c.entry);
    LogCapture log;
    client->handleReply(
        Value(Dictionary{{"flags", Dictionary{{"returnPrices", true}}},
                         {"data", Dictionary{{"prices", entries}, {"hash", "h-7"}}}}));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Lookup ids run 9001 upwards with the cases. Ids 9007 to 9009 match no stored entry,
        // since those entries carry −9007, no id, or are a string; so they must find no override.
        const std::int32_t id = 9001 + static_cast<std::int32_t>(i);
        EXPECT_EQ(client->priceForItem(id), cases[i].price) << cases[i].entry.describe();
    }
    // At least one unusable entry is logged.
    EXPECT_NE(log.text().find("unusable"), std::string::npos);
    EXPECT_EQ(client->storage().currentHash(), "h-7");
    EXPECT_EQ(refreshed, 1);
    // The time of the price reply is stored, and the schedule of the next request is measured from
    // it.
    EXPECT_DOUBLE_EQ(UserDefaults::standard().doubleForKey(AnalyticsClient::kLastPricesKey),
                     1'700'000'000);
    // Written: a new start has them.
    EXPECT_EQ(AnalyticsStorage().priceForItem(9001), (AnalyticsPrice{120, -1}));
}

// The first start asks with hash "". Each resume asks again until a reply comes. After the reply,
// 14400 s later is still too soon and 14401 s asks, sending the stored hash "h-1".
TEST_F(AnalyticsClientTest, PricesAreAskedForAtMostOnceInFourHours) {
    auto priceRequests = [this] {
        std::vector<std::string> hashes;
        for (std::size_t i = 0; i < transport->sent().size(); ++i)
            if (flagOf(i) == "reqPrices") hashes.push_back(dataOf(i)["hash"].asString());
        return hashes;
    };
    start();  // the first start: no time stamp, hash ""
    EXPECT_EQ(priceRequests(), (std::vector<std::string>{""}));
    client->resumeSession();  // no reply yet: every activation asks again
    EXPECT_EQ(priceRequests().size(), 2u);
    client->handleReply(
        Value(Dictionary{{"flags", Dictionary{{"returnPrices", true}}},
                         {"data", Dictionary{{"prices", Array{}}, {"hash", "h-1"}}}}));
    Clock::advance(14400);
    client->resumeSession();  // exactly 14400 s: not yet
    EXPECT_EQ(priceRequests().size(), 2u);
    Clock::advance(1);
    client->resumeSession();
    EXPECT_EQ(priceRequests(), (std::vector<std::string>{"", "", "h-1"}));
}

TEST_F(AnalyticsClientTest, ExtrasAloneWriteAndTellWithoutTouchingPrices) {
    client->handleReply(Value(Dictionary{
        {"flags", Dictionary{{"returnPrices", true}}},
        {"data", Dictionary{{"prices", Array{Dictionary{{"itemId", 5}, {"priceCoins", 9}}}},
                            {"hash", "h"}}}}));
    // Deleting the file lets the test see whether the `returnExtras` reply writes it back.
    std::filesystem::remove(client->storage().pricesFile());
    // A reply with only `returnExtras` triggers the refresh hook a second time and rewrites the
    // prices file, but keeps the price of item 5.
    client->handleReply(Value(Dictionary{{"flags", Dictionary{{"returnExtras", true}}}}));
    EXPECT_EQ(refreshed, 2);
    EXPECT_EQ(client->priceForItem(5), (AnalyticsPrice{9, -1}));
    EXPECT_TRUE(std::filesystem::exists(client->storage().pricesFile()));
}

TEST_F(AnalyticsClientTest, HostileRepliesChangeNothing) {
    for (int i = 0; i < 2; ++i) client->logPurchase({10, 0}, 100 + i);
    start();
    client->handleReply(Value(Dictionary{
        {"flags", Dictionary{{"returnPrices", true}}},
        {"data", Dictionary{{"prices", Array{Dictionary{{"itemId", 5}, {"priceCoins", 9}}}},
                            {"hash", "h"}}}}));
    const std::string uuid = client->storage().purchases().begin()->first;
    const std::size_t sentBefore = transport->sent().size();
    // Each reply is malformed in one way: wrong types, a false flag, a bare string where a list is
    // expected, or ids that are strings, negative, too large or dictionaries. None of them may
    // change storage, prices or the hash, or send anything.
    const Value hostile[] = {
        Value(),
        Value("not a struct"),
        Value(Array{1, 2}),
        Value(Dictionary{{"flags", "reqInfo"}, {"data", Dictionary{}}}),
        Value(Dictionary{{"flags", Dictionary{{"confPurchase", true}}}, {"data", "everything"}}),
        Value(Dictionary{{"flags", Dictionary{{"confPurchase", true}}},
                         {"data", Dictionary{{"confPurchase", uuid}}}}),  // not a list
        Value(Dictionary{{"flags", Dictionary{{"confPurchase", "yes"}}},
                         {"data", Dictionary{{"confPurchase", Array{uuid}}}}}),
        Value(Dictionary{{"flags", Dictionary{{"confPurchase", true}}},
                         {"data", Dictionary{{"confPurchase", Array{1, Value(), Array{uuid}}}}}}),
        Value(Dictionary{
            {"flags", Dictionary{{"reqInfo", true}}},
            {"data", Dictionary{{"infoRequests", Array{"9001", -4, 1e12, Dictionary{}}}}}}),
        Value(Dictionary{{"flags", Dictionary{{"returnPrices", false}}},
                         {"data", Dictionary{{"prices", Array{}}, {"hash", "evil"}}}}),
    };
    for (const Value& reply : hostile) {
        client->handleReply(reply);
        EXPECT_EQ(client->storage().purchases().size(), 2u) << reply.describe();
        EXPECT_EQ(client->priceForItem(5), (AnalyticsPrice{9, -1})) << reply.describe();
        EXPECT_EQ(client->storage().currentHash(), "h") << reply.describe();
    }
    EXPECT_EQ(transport->sent().size(), sentBefore);

    // A flood of description requests is answered only in part.
    Array flood(1000, Value(9001));
    const std::size_t before = transport->sent().size();
    client->handleReply(Value(Dictionary{{"flags", Dictionary{{"reqInfo", true}}},
                                         {"data", Dictionary{{"infoRequests", flood}}}}));
    EXPECT_EQ(transport->sent().size() - before, AnalyticsClient::kMaxInfoRequests);

    // Faults and failures over the wire: the caches stay.
    client->flushInternalCache();
    // Answers each pending call with an XML-RPC fault (code 4).
    for (auto id : transport->pending())
        transport->answer(id, FakeTransport::ok(XmlRpcCodec::encodeFault(4, "go away")));
    RunLoop::main().poll();
    // Fails whatever is still pending; the purchase cache must still hold both entries.
    answerNothing();
    EXPECT_EQ(client->storage().purchases().size(), 2u);
}

}  // namespace
}  // namespace boutique::test
