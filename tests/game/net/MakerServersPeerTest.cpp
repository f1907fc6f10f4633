// The three report clients on the real HTTP transport against the stand-in servers of
// tests/peers/maker_servers.py (Python's own http.server and xmlrpc.server) over loopback:
// what each server receives, what its answers do, and hostile answers, which must neither hold
// the game up nor cost a queued record.

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "foundation/Clock.h"
#include "foundation/HttpClient.h"
#include "foundation/Json.h"
#include "foundation/ServerEndpoints.h"
#include "game/net/AdReportClient.h"
#include "game/net/AnalyticsClient.h"
#include "game/net/EventReporter.h"
#include "support/EchoServer.h"
#include "support/RunLoopPump.h"
#include "support/TestWorld.h"

namespace boutique::test {
namespace {

namespace fs = std::filesystem;

// A reply the stand-in gives (FOLDER/reply.json) and what it stands for.
struct Hostile {
    const char* what;
    const char* reply;
};
const Hostile kHostile[] = {
    {"status 500", R"({"status": 500, "body": "{\"events\": []}"})"},
    {"status 404", R"({"status": 404, "body": "not here"})"},
    {"a page of garbage", R"({"status": 200, "body": "<html>\u0000\u00ff</html>"})"},
    {"an empty reply", R"({"status": 200, "body": ""})"},
    {"closed without a word", R"({"close": true})"},
    {"too slow", R"({"delay": 3})"},
};

class MakerServersPeer : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("python3 -c 'import xmlrpc.server, http.server' >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "python3 is not installed";
        folder = world.path() / "peer";
        fs::create_directories(folder);
        // Makes the real HTTP client the shared transport for the clients built in the tests;
        // TearDown clears it again.
        Transport::setShared(http);
    }
    void TearDown() override {
        Transport::setShared(nullptr);
        world.reset();
    }
    void point(ServerEndpoints::Server server, const EchoServer& peer) {
        ASSERT_TRUE(peer.running());
        const std::string name(ServerEndpoints::nameOf(server));
        ASSERT_TRUE(ServerEndpoints::get().loadText(R"({")" + name +
                                                    R"(": {"host": "127.0.0.1", "port": )" +
                                                    std::to_string(peer.port()) + "}}"));
    }
    std::vector<Value> received() const {
        std::vector<Value> lines;
        std::ifstream in(folder / "received.jsonl");
        for (std::string line; std::getline(in, line);)
            lines.push_back(Json::parse(line).value_or(Value()));
        return lines;
    }
    bool waitForReceived(std::size_t count) {
        // Passes the HTTP client to pumpUntil so its answers are processed while waiting.
        return pumpUntil([&] { return received().size() >= count; }, http.get());
    }
    void reply(const std::string& text) { std::ofstream(folder / "reply.json") << text; }
    void calm() { fs::remove(folder / "reply.json"); }

    TestWorld world;
    std::shared_ptr<HttpClient> http = std::make_shared<HttpClient>();
    fs::path folder;
};

TEST_F(MakerServersPeer, AdReportsReachTheirPaths) {
    EchoServer peer("tests/peers/maker_servers.py", "ads:" + folder.string());
    point(ServerEndpoints::Server::Events, peer);
    AdReportClient client;
    // Nine calls are made, one per report path, so the nine paths collected below show that each
    // report went where it belongs.
    client.reportInAppPurchase(0.69);
    client.reportStartQuest(3);
    client.reportCompleteQuest(3);
    client.reportOfferFirstAppearance({11, 12});
    client.reportOfferPurchased(20001, Value(11));
    client.reportInAppOfferFirstAppearance("T");
    client.reportInAppOfferPurchased("T");
    client.reportFlowOfferFirstAppearance("F");
    client.reportFlowOfferPurchased("F");
    ASSERT_TRUE(pumpUntil([&] { return client.inFlight() == 0; }, http.get()));
    const auto got = received();
    ASSERT_EQ(got.size(), 9u);
    std::set<std::string> paths;
    for (const Value& r : got) {
        paths.insert(r["path"].asString());
        // Every report carries the game code "KV", a forty-character macid and no "ifa".
        EXPECT_EQ(r["body"]["game"].asString(), "KV");
        EXPECT_EQ(r["body"]["macid"].asString().size(), 40u);
        EXPECT_FALSE(r["body"].contains("ifa"));
    }
    EXPECT_EQ(paths,
              (std::set<std::string>{"/client", "/quest_s", "/quest_c", "/offer_a", "/offer_p",
                                     "/i_offer_a", "/i_offer_p", "/f_offer_a", "/f_offer_p"}));

    // Whatever the server answers, a report is sent without waiting for the answer (it is
    // still on its way when the call returns: answers are handled only by the run loop) and
    // is then forgotten.
    for (const Hostile& h : kHostile) {
        // The reply is changed before the call, so this report meets the hostile answer.
        reply(h.reply);
        client.reportStartQuest(4);
        // inFlight is still 1 straight after the call, which shows the call returned before any
        // answer came.
        EXPECT_EQ(client.inFlight(), 1u) << h.what << ": the call waited for the answer";
        EXPECT_TRUE(pumpUntil([&] { return client.inFlight() == 0; }, http.get())) << h.what;
    }
}

TEST_F(MakerServersPeer, TheEventServerAcknowledgesWhatItStored) {
    EchoServer peer("tests/peers/maker_servers.py", "events:" + folder.string());
    point(ServerEndpoints::Server::Events, peer);
    // Virtual time is set before the reporter is built and advanced before reporting, so event
    // times do not follow the wall clock.
    Clock::useVirtualTime(1'700'000'000);
    EventReporter reporter;
    Clock::advance(5);
    for (const char* name : {"A", "B", "C", "D"}) reporter.reportEvent(name);
    ASSERT_TRUE(pumpUntil([&] { return reporter.events().empty(); }, http.get()));
    const auto got = received();
    // The four events go out together as one /report call.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]["path"].asString(), "/report");
    EXPECT_EQ(got[0]["body"]["events"].asArray().size(), 4u);
    EXPECT_EQ(got[0]["body"]["header"]["game"].asString(), "KV");
    EXPECT_EQ(EventReporter().events().size(), 0u);  // the file was written after the reply
}

TEST_F(MakerServersPeer, HostileEventRepliesKeepTheQueue) {
    EchoServer peer("tests/peers/maker_servers.py", "events:" + folder.string());
    point(ServerEndpoints::Server::Events, peer);
    EventReporter::Hooks hooks;
    hooks.timeoutSeconds = 1;  // the "too slow" server answers after 3 s
    EventReporter reporter(hooks);
    EventReporter::Hooks silent;  // reads the file without sending
    silent.enabled = [] { return false; };
    for (const char* name : {"A", "B", "C", "D"}) reporter.reportEvent(name);
    // This is the queue before any send, which every hostile answer must leave as it is.
    const std::size_t queued = reporter.events().size();
    // This counts the requests received so far. Each round expects exactly one more, showing the
    // send reached the server even when its answer was hostile.
    std::size_t sends = received().size();
    for (const Hostile& h : kHostile) {
        reply(h.reply);
        reporter.send();
        // Sent without waiting for the answer, the queue kept until one comes.
        EXPECT_EQ(reporter.sendsInFlight(), 1u) << h.what << ": the send waited for the answer";
        EXPECT_EQ(reporter.events().size(), queued) << h.what;
        ASSERT_TRUE(pumpUntil([&] { return reporter.sendsInFlight() == 0; }, http.get())) << h.what;
        EXPECT_TRUE(waitForReceived(++sends)) << h.what;
        EXPECT_EQ(reporter.events().size(), queued) << h.what;
        EXPECT_EQ(EventReporter(silent).events().size(), queued) << h.what;  // and on disk
    }
    // An acknowledgement of none, then the server back to normal.
    reply(R"({"events": []})");
    reporter.send();
    // An acknowledgement that lists no events removes none of them.
    ASSERT_TRUE(pumpUntil([&] { return reporter.sendsInFlight() == 0; }, http.get()));
    EXPECT_EQ(reporter.events().size(), queued);
    calm();
    reporter.send();
    // With the reply file gone, the server acknowledges what it stored and the queue empties.
    ASSERT_TRUE(pumpUntil([&] { return reporter.events().empty(); }, http.get()));
}

TEST_F(MakerServersPeer, TheAnalyticsServerConfirmsAndSetsPrices) {
    EchoServer peer("tests/peers/maker_servers.py", "analytics:" + folder.string());
    point(ServerEndpoints::Server::Settings, peer);
    std::ofstream(folder / "prices.json")
        << R"([{"itemId": 9001, "priceCoins": 120, "priceGems": -1},
               {"itemId": 9002, "priceCoins": -3, "priceGems": 2000000000}])";
    int refreshed = 0;
    AnalyticsClient::Hooks hooks;
    hooks.onRefreshed = [&] { ++refreshed; };
    AnalyticsClient client(hooks);
    // The item lookup returns an empty ItemInfo for every id; the test only needs the session to
    // start.
    client.startSession("session-7", [](int) { return ItemInfo{}; });
    ASSERT_TRUE(pumpUntil([&] { return refreshed == 1; }, http.get()));
    EXPECT_EQ(client.priceForItem(9001), (AnalyticsPrice{120, -1}));
    EXPECT_EQ(client.priceForItem(9002), (AnalyticsPrice{-1, -1}));
    EXPECT_EQ(client.storage().currentHash(), "h1");

    // These are eleven purchases of 50 coins for items 20000 to 20010, all sent together in one
    // call, as params[2] shows.
    for (int i = 0; i < 11; ++i) client.logPurchase({50, 0}, 20000 + i);
    ASSERT_TRUE(pumpUntil([&] { return client.storage().purchases().empty(); }, http.get()));
    const auto got = received();
    const Value& call = got.back()["body"];
    EXPECT_EQ(call["method"].asString(), "analytics");
    EXPECT_EQ(call["params"][0]["deviceIdentifier"].asString(), "session-7");
    EXPECT_EQ(call["params"][2]["purchases"].asArray().size(), 11u);
    // A fresh storage reads the same empty list, so the confirmed purchases were removed from disk
    // as well.
    EXPECT_TRUE(AnalyticsStorage().purchases().empty());
}

TEST_F(MakerServersPeer, HostileAnalyticsRepliesKeepThePurchases) {
    EchoServer peer("tests/peers/maker_servers.py", "analytics:" + folder.string());
    point(ServerEndpoints::Server::Settings, peer);
    AnalyticsClient::Hooks hooks;
    hooks.timeoutSeconds = 1;
    AnalyticsClient client(hooks);
    // The reply is set before the session starts, so the session's first call also meets a 500.
    reply(R"({"status": 500})");
    client.startSession("session-8", [](int) { return ItemInfo{}; });
    for (int i = 0; i < 3; ++i) client.logPurchase({0, 2}, 30000 + i);
    // These are the shared hostile replies plus three that only an XML-RPC client meets: a fault,
    // a reply of the wrong shape, and a confirmation naming another device.
    std::vector<Hostile> hostile(std::begin(kHostile), std::end(kHostile));
    hostile.push_back({"a fault", R"({"fault": [3, "no"]})"});
    hostile.push_back({"a reply of the wrong shape", R"({"reply": [1, 2, 3]})"});
    hostile.push_back({"confirmations of others", R"({"reply": {"flags": {"confPurchase": true},
                       "data": {"confPurchase": ["someone-else"]}}})"});
    for (const Hostile& h : hostile) {
        reply(h.reply);
        client.flushInternalCache();
        ASSERT_TRUE(pumpUntil([&] { return client.callsInFlight() == 0; }, http.get(), 30))
            << h.what;
        EXPECT_EQ(client.storage().purchases().size(), 3u) << h.what;
        EXPECT_EQ(AnalyticsStorage().purchases().size(), 3u) << h.what;
        EXPECT_EQ(client.priceForItem(1), AnalyticsPrice{}) << h.what;
    }
    calm();
    client.flushInternalCache();
    ASSERT_TRUE(pumpUntil([&] { return client.storage().purchases().empty(); }, http.get()));
}

}  // namespace
}  // namespace boutique::test
