// The update server's wire client on a fake transport: what each request carries, how replies,
// faults and failures come back, and how the parts of a reply read into records.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/FakeTransport.h"
#include "foundation/RunLoop.h"
#include "foundation/ServerEndpoints.h"
#include "foundation/XmlRpcCodec.h"
#include "game/net/UpdateServerClient.h"
#include "support/LogCapture.h"
#include "support/TestWorld.h"

namespace boutique::test {
namespace {

class UpdateServerClientTest : public ::testing::Test {
protected:
    // Each reply and each failure reason is kept in order, so a test can check how many came and
    // what they said.
    std::unique_ptr<UpdateServerClient> makeClient() {
        return std::make_unique<UpdateServerClient>(
            [this](const Value& reply) { replies.push_back(reply); },
            [this](const std::string& reason) { failures.push_back(reason); }, transport);
    }
    // Decodes the XML-RPC body of the index-th sent request. Anything but exactly one parameter
    // gives an empty Value, which no expected dictionary matches.
    Value sentParameters(std::size_t index) const {
        auto call = XmlRpcCodec::decodeCall(transport->sent().at(index).request.body);
        return call && call->params.size() == 1 ? call->params[0] : Value();
    }
    std::string sentMethod(std::size_t index) const {
        auto call = XmlRpcCodec::decodeCall(transport->sent().at(index).request.body);
        // Gives an empty name when the body does not decode, so a method check fails instead of
        // throwing.
        return call ? call->method : "";
    }

    TestWorld world;
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::vector<Value> replies;
    std::vector<std::string> failures;
    std::unique_ptr<UpdateServerClient> client = makeClient();
};

// Read against the expected dictionary below, the values are coinsPurchased 12, gemsPurchased 3,
// moneySpent 9, playerDays 4, playerLevel 17 and udid "udid-7".
const UpdateServerClient::Header kHeader{12, 3, 9, 4, 17, "udid-7"};

TEST_F(UpdateServerClientTest, EachRequestCarriesTheHeaderAndItsOwnFields) {
    struct Case {
        const char* method;
        std::function<void(UpdateServerClient&)> send;
        Dictionary own;  // the fields besides the header's
    };
    // connect sends the float 10.9f as the text "10.9" and asks for sequential packages. flow
    // leaves out both prev_offer fields when there is no previous offer, whatever the purchased
    // flag says.
    const Case cases[] = {
        {"connect",
         [](auto& c) { c.requestPackages(kHeader, "2.3", 10.9f); },
         {{"game_version", "2.3"}, {"update_version", "10.9"}, {"reqSequential", true}}},
        {"offers", [](auto& c) { c.requestOffers(kHeader, "2.3"); }, {{"game_version", "2.3"}}},
        {"promotions", [](auto& c) { c.requestPromotions(kHeader); }, {}},
        {"flow", [](auto& c) { c.requestFlow(kHeader, std::nullopt, true); }, {}},
        {"flow",
         [](auto& c) { c.requestFlow(kHeader, std::string("offer-2"), false); },
         {{"prev_offer", "offer-2"}, {"prev_offer_purchased", false}}},
    };
    for (const Case& c : cases) {
        // Taken before sending, so each case checks only the one request it made.
        const std::size_t index = transport->sent().size();
        c.send(*client);
        ASSERT_EQ(transport->sent().size(), index + 1) << c.method;
        EXPECT_EQ(transport->sent()[index].request.url,
                  ServerEndpoints::get().url(ServerEndpoints::Server::Updates));
        EXPECT_EQ(sentMethod(index), c.method);
        // Every request carries the header's six values and the game code "KV", whatever the
        // method.
        Dictionary expected{{"coinsPurchased", 12}, {"gemsPurchased", 3}, {"moneySpent", 9},
                            {"playerDays", 4},      {"playerLevel", 17},  {"udid", "udid-7"},
                            {"game", "KV"}};
        // Each case's own fields share no key with the header, so insert adds them all.
        expected.insert(c.own.begin(), c.own.end());
        EXPECT_EQ(sentParameters(index), Value(expected)) << c.method;
    }
}

TEST_F(UpdateServerClientTest, RepliesAndFailuresArriveOnceAfterTheCall) {
    client->requestOffers(kHeader, "2.3");
    // Nothing is heard before the transport answers.
    EXPECT_TRUE(replies.empty());
    const Value reply(Dictionary{{"sale", Dictionary{{"isSale", true}}}});
    ASSERT_TRUE(transport->answerOldest(FakeTransport::ok(*XmlRpcCodec::encodeResponse(reply))));
    // Answers reach the callbacks only when the main run loop is polled.
    RunLoop::main().poll();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0], reply);
    EXPECT_TRUE(failures.empty());

    client->requestOffers(kHeader, "2.3");
    // A fault is reported by its message, "busy", not by its code.
    ASSERT_TRUE(transport->answerOldest(FakeTransport::ok(XmlRpcCodec::encodeFault(7, "busy"))));
    client->requestOffers(kHeader, "2.3");
    // The second request was already answered, so pending[0] here is the third one.
    ASSERT_TRUE(transport->fail(transport->pending().at(0), "Connection refused"));
    RunLoop::main().poll();
    EXPECT_EQ(replies.size(), 1u);
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0], "busy");
    EXPECT_NE(failures[1].find("Connection refused"), std::string::npos) << failures[1];
}

TEST_F(UpdateServerClientTest, ProgressFollowsTheReplyAndAGoneClientHearsNothing) {
    client->requestPackages(kHeader, "2.3", 10.9);
    const auto& progress = transport->sent()[0].request.onProgress;
    ASSERT_TRUE(progress);
    // 50 of 200 bytes gives 0.25.
    progress(50, 200);
    EXPECT_FLOAT_EQ(client->percentDownloaded(), 0.25f);
    progress(50, -1);  // the size is not known yet
    EXPECT_FLOAT_EQ(client->percentDownloaded(), 0.0f);
    // 150 of 200 would give 0.75, but the next request resets the figure to 0.
    progress(150, 200);
    client->requestOffers(kHeader, "2.3");  // a new request starts from nothing
    EXPECT_FLOAT_EQ(client->percentDownloaded(), 0.0f);

    client.reset();
    // Both requests were still waiting, yet answerOldest finds none once the client is gone, and
    // neither callback runs.
    EXPECT_FALSE(transport->answerOldest(FakeTransport::ok(*XmlRpcCodec::encodeResponse(1))));
    RunLoop::main().poll();
    EXPECT_TRUE(replies.empty());
    EXPECT_TRUE(failures.empty());
}

TEST_F(UpdateServerClientTest, PackagesWithoutAVersionAreRefusedAndWithoutBytesPassedOver) {
    const Data bytes{1, 2, 3};
    const Value list(Array{
        Dictionary{{"version", 11.5}, {"zip", bytes}, {"filename", "b.zip"}},
        Dictionary{{"zip", bytes}},                       // no version: refused
        Dictionary{{"version", "11.2"}, {"zip", bytes}},  // a version that is text: refused
        Dictionary{{"version", 11.1}},                    // no bytes: passed over
        Value(7),                                         // not a record: refused
        Dictionary{{"version", 11}, {"zip", bytes}, {"filename", 4}},
    });
    // Captured so that the refusals' log lines can be compared below.
    LogCapture capture;
    const auto packages = UpdateServerClient::packagesOf(list);
    ASSERT_EQ(packages.size(), 2u);
    EXPECT_EQ(packages[0].version, 11.5);
    EXPECT_EQ(packages[0].filename, "b.zip");
    EXPECT_EQ(packages[0].zip, bytes);
    // An integer version 11 reads as 11.0, and a filename that is not text reads as empty.
    EXPECT_EQ(packages[1].version, 11.0);
    EXPECT_EQ(packages[1].filename, "");
    // Three refusals share the reason "no version": the missing version, the version given as
    // text, and the entry that is not a record. The entry without bytes is dropped without a log
    // line.
    EXPECT_EQ(capture.text(),
              "Package refused: no version\nPackage refused: no version\n"
              "Package refused: no version\n");
    EXPECT_TRUE(UpdateServerClient::packagesOf(Value("not a list")).empty());
}

TEST_F(UpdateServerClientTest, OffersWithoutAnItemOrWithANegativePriceAreRefused) {
    const Value list(Array{
        Dictionary{{"itemId", 20000}, {"offerId", 3}, {"name", "A"}, {"priceCoins", 10}},
        Dictionary{{"itemId", "20001"}, {"offerId", 3}},                  // id as text
        Dictionary{{"itemId", 20002}, {"priceCoins", -1}},                // pays the player
        Dictionary{{"itemId", 20003}, {"priceGems", -5}},                 // pays the player
        Value("offer"),                                                   // not a record
        Dictionary{{"itemId", 20004}, {"offerId", 4}, {"priceGems", 2}},  // no name
    });
    LogCapture capture;
    // Of six entries, two are kept: 20000, whose missing gem price reads as 0, and 20004, whose
    // missing name reads as empty.
    const auto offers = UpdateServerClient::offersOf(list);
    ASSERT_EQ(offers.size(), 2u);
    EXPECT_EQ(offers[0].itemId, 20000);
    EXPECT_EQ(offers[0].offerId, 3);
    EXPECT_EQ(offers[0].name, "A");
    EXPECT_EQ(offers[0].priceCoins, 10);
    EXPECT_EQ(offers[0].priceGems, 0);
    EXPECT_EQ(offers[1].itemId, 20004);
    EXPECT_EQ(offers[1].name, "");
    EXPECT_EQ(offers[1].priceGems, 2);
    // Counts every occurrence; ++at moves past each match so the same one is not found twice.
    std::size_t refusals = 0;
    for (std::size_t at = 0;
         (at = capture.text().find("Offer record refused", at)) != std::string::npos; ++at)
        ++refusals;
    EXPECT_EQ(refusals, 4u);
}

TEST_F(UpdateServerClientTest, ASaleAndAVersionReadAsTheServerMeansThem) {
    const auto sale =
        UpdateServerClient::saleOf(Value(Dictionary{{"isSale", true}, {"saleEndTimestamp", 99}}));
    EXPECT_TRUE(sale.isSale);
    EXPECT_EQ(sale.endTimestamp, 99);
    // A missing sale reads as no sale, with an end time of 0.
    const auto none = UpdateServerClient::saleOf(Value());
    EXPECT_FALSE(none.isSale);
    EXPECT_EQ(none.endTimestamp, 0);

    EXPECT_EQ(UpdateServerClient::versionText(10.9), "10.9");
    // The float 10.9f is printed as "10.9", not as its full binary value. Whole numbers lose the
    // decimal point, and 11.25 keeps both decimal places.
    EXPECT_EQ(UpdateServerClient::versionText(10.9f), "10.9");  // as the start-up stores it
    EXPECT_EQ(UpdateServerClient::versionText(11), "11");
    EXPECT_EQ(UpdateServerClient::versionText(11.25), "11.25");
}

}  // namespace
}  // namespace boutique::test
