// The ad-report client on a fake transport: each report's path and fields, the header, and
// first appearances reported once per kind.

#include <gtest/gtest.h>

#include <functional>

#include "foundation/Clock.h"
#include "foundation/FakeTransport.h"
#include "foundation/Json.h"
#include "foundation/ServerEndpoints.h"
#include "foundation/UserDefaults.h"
#include "game/net/AdReportClient.h"
#include "game/net/DeviceIdentities.h"
#include "support/TestWorld.h"

namespace boutique::test {
namespace {

class AdReportClientTest : public ::testing::Test {
protected:
    // The clock has a fractional part of .75, yet the header test expects the whole second
    // 1'700'000'000. The fraction is therefore dropped.
    void SetUp() override { Clock::useVirtualTime(1'700'000'000.75); }
    void TearDown() override { world.reset(); }

    // Gives an empty `Value` when the body is not valid JSON, so the checks fail instead of
    // throwing.
    Value report(std::size_t index) const {
        return Json::parse(transport->sent().at(index).request.body).value_or(Value());
    }
    std::string path(std::size_t index) const {
        const std::string& url = transport->sent().at(index).request.url;
        return url.substr(url.find('/', std::string("http://").size()));
    }
    // The report's own fields, without the header's.
    Dictionary fields(std::size_t index) const {
        // Removes the five header keys, including "ifa" when it is present, so only the report's
        // own fields are left to compare.
        Dictionary own = report(index).asDictionary();
        for (const char* key : {"timestamp", "macid", "udid", "game", "ifa"}) own.erase(key);
        return own;
    }

    TestWorld world;
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    // `transport` is declared above `client`, so it is already built when the client's initializer
    // uses it.
    AdReportClient client{transport};
};

// Each report method must send exactly one POST. Its URL must start with the Events server address
// and end in its own path, and the body must carry exactly its fields besides the header.
TEST_F(AdReportClientTest, EachReportGoesToItsPathWithItsFields) {
    struct Case {
        const char* path;
        std::function<void(AdReportClient&)> send;
        Dictionary own;
    };
    const Case cases[] = {
        {"/client", [](auto& c) { c.reportInAppPurchase(3.43); }, {{"money_spent", 3.43}}},
        {"/quest_s", [](auto& c) { c.reportStartQuest(12); }, {{"questId", 12}}},
        {"/quest_c", [](auto& c) { c.reportCompleteQuest(13); }, {{"questId", 13}}},
        {"/offer_a",
         [](auto& c) {
             c.reportOfferFirstAppearance({5, 6});
         },
         {{"offers", Array{5, 6}}}},
        {"/offer_p",
         [](auto& c) { c.reportOfferPurchased(20001, Value(7)); },
         {{"itemId", 20001}, {"offerId", 7}}},
        {"/i_offer_a",
         [](auto& c) { c.reportInAppOfferFirstAppearance("T-1"); },
         {{"offerUUID", "T-1"}}},
        {"/i_offer_p", [](auto& c) { c.reportInAppOfferPurchased("T-1"); }, {{"offerUUID", "T-1"}}},
        {"/f_offer_a",
         [](auto& c) { c.reportFlowOfferFirstAppearance("F-1"); },
         {{"offerUUID", "F-1"}}},
        {"/f_offer_p", [](auto& c) { c.reportFlowOfferPurchased("F-1"); }, {{"offerUUID", "F-1"}}},
    };
    for (const Case& c : cases) {
        // Taking the count before sending makes each case check only its own request.
        const std::size_t index = transport->sent().size();
        c.send(client);
        ASSERT_EQ(transport->sent().size(), index + 1) << c.path;
        const HttpRequest& request = transport->sent()[index].request;
        EXPECT_EQ(request.method, "POST");
        // `rfind(prefix, 0) == 0` is a prefix test: it only matches at position 0.
        EXPECT_EQ(request.url.rfind(ServerEndpoints::get().url(ServerEndpoints::Server::Events), 0),
                  0u)
            << request.url;
        EXPECT_EQ(path(index), c.path);
        EXPECT_EQ(fields(index), c.own) << c.path;
    }
}

TEST_F(AdReportClientTest, TheHeaderHasFourKeysAndNoHardwareHash) {
    client.reportStartQuest(1);
    const Value sent = report(0);
    // No advertising id on the desktop: four header keys.
    EXPECT_EQ(sent.asDictionary().size(), 5u);  // four of the header, one of the report
    EXPECT_FALSE(sent.contains("ifa"));
    EXPECT_EQ(sent["timestamp"], Value(1'700'000'000));
    EXPECT_EQ(sent["game"].asString(), "KV");
    EXPECT_EQ(sent["udid"].asString(), DeviceIdentities::deviceId());
    EXPECT_EQ(sent["macid"].asString(), DeviceIdentities::hardwareId());
    // "macid" carries the value of `hardwareId`, which must be an installation id.
    EXPECT_TRUE(DeviceIdentities::isInstallationId(sent["macid"].asString()));
}

// Ids are remembered across calls under `kSentOfferIdsKey`. A call sends only the ids not
// remembered before. 5.0 counts as 5, while "7" and 7.5 are skipped. The final list keeps
// first-seen order: 3, 4, 5, 6.
TEST_F(AdReportClientTest, SpecialOffersAppearOncePerId) {
    // Each showing of the pop-up with its ids: the ids the report carries (none: no request).
    struct Case {
        Array shown;
        Array reported;
    };
    const Case cases[] = {
        {{3, 4}, {3, 4}},
        {{3, 4}, {}},             // the same offers again: nothing
        {{4, 5, 3}, {5}},         // only the new id
        {{}, {}},                 // an empty list
        {{5, 5.0, 3}, {}},        // all reported before, as any number type
        {{6, 6, "7", 7.5}, {6}},  // a repeated id once; what is no whole number is passed over
    };
    auto& defaults = UserDefaults::standard();
    for (const Case& c : cases) {
        const std::size_t before = transport->sent().size();
        // The snapshot proves that a call which sends nothing also writes nothing.
        const Value storedBefore = defaults.objectForKey(AdReportClient::kSentOfferIdsKey);
        client.reportOfferFirstAppearance(c.shown);
        if (c.reported.empty()) {
            EXPECT_EQ(transport->sent().size(), before) << Value(c.shown).describe();
            EXPECT_EQ(defaults.objectForKey(AdReportClient::kSentOfferIdsKey), storedBefore);
        } else {
            ASSERT_EQ(transport->sent().size(), before + 1) << Value(c.shown).describe();
            EXPECT_EQ(fields(before), (Dictionary{{"offers", c.reported}}));
        }
    }
    EXPECT_EQ(defaults.arrayForKey(AdReportClient::kSentOfferIdsKey), (Array{3, 4, 5, 6}));
}

// The timed and flow lists are kept apart: the same id counts once in each. Purchases are sent
// every time. A second client over the same defaults remembers both lists.
TEST_F(AdReportClientTest, TimedAndFlowOffersAreRememberedApart) {
    client.reportInAppOfferFirstAppearance("SAME");
    client.reportInAppOfferFirstAppearance("SAME");
    client.reportFlowOfferFirstAppearance("SAME");
    client.reportFlowOfferFirstAppearance("SAME");
    ASSERT_EQ(transport->sent().size(), 2u);
    EXPECT_EQ(path(0), "/i_offer_a");
    EXPECT_EQ(path(1), "/f_offer_a");
    // Purchases carry no memory.
    client.reportInAppOfferPurchased("SAME");
    client.reportInAppOfferPurchased("SAME");
    EXPECT_EQ(transport->sent().size(), 4u);
    // The lists live in the defaults, so a new client (a new start) remembers them.
    AdReportClient later(transport);
    later.reportInAppOfferFirstAppearance("SAME");
    later.reportFlowOfferFirstAppearance("SAME");
    EXPECT_EQ(transport->sent().size(), 4u);
}

TEST_F(AdReportClientTest, AFailedReportIsForgottenAndItsAppearanceStaysReported) {
    client.reportOfferFirstAppearance({9});
    // `fail` returns true only for a request that was still pending.
    ASSERT_TRUE(transport->fail(transport->pending().at(0), "Couldn't connect to server"));
    EXPECT_EQ(client.inFlight(), 0u);
    // The failed report is not retried and id 9 stays remembered, so nothing more is sent. The
    // count of 1 is the failed request itself.
    client.reportOfferFirstAppearance({9});
    EXPECT_EQ(transport->sent().size(), 1u);
}

}  // namespace
}  // namespace boutique::test
