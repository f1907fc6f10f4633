// The social server's wire client: the request header from its values, what the transport is
// asked to do (address and scheme from the settings, no authentication answered), and the reply
// readers against hostile values. The requests themselves are checked through the game's client
// in tests/game/social, which builds them from the stored account.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "foundation/FakeTransport.h"
#include "foundation/RunLoop.h"
#include "foundation/ServerEndpoints.h"
#include "foundation/XmlRpcCodec.h"
#include "game/net/CustomNSURLConnection.h"
#include "game/net/GameServerClient.h"
#include "game/net/HTTP.h"
#include "support/LogCapture.h"
#include "support/TestWorld.h"

namespace boutique::test {
namespace {

// Every header value is set, non-empty and distinct from the others, so each case in the header
// test can clear or change one field and see which member of the header moves; the forty-letter
// hardware id comes back under "macid".
GameServerClient::HeaderValues fullValues() {
    GameServerClient::HeaderValues v;
    v.udid = "stored-1";
    v.deviceId = "device-2";
    v.gamecenterId = "G:7";
    v.storeName = "Velvet";
    v.playerLevel = 12;
    v.hardwareId = std::string(40, 'a');
    v.version = "1.4";
    return v;
}

TEST(GameServerClientHeader, HoldsTheEightMembersAndTheOptionalOnesOnlyWhenKnown) {
    // This is the header expected from fullValues. The device id travels as "newUdid" and the
    // hardware id as "macid", and "playerAlias" is expected empty because no value above supplies
    // one.
    const Dictionary eight{{"udid", "stored-1"},
                           {"newUdid", "device-2"},
                           {"gamecenterId", "G:7"},
                           {"storeName", "Velvet"},
                           {"playerLevel", 12},
                           {"playerAlias", ""},
                           {"macid", std::string(40, 'a')},
                           {"version", "1.4"}};
    // In one header case, change edits a fresh copy of fullValues, and an empty expected means
    // requestHeader must refuse to build a header at all.
    struct Case {
        const char* name;
        void (*change)(GameServerClient::HeaderValues&);
        std::optional<Dictionary> expected;
    };
    // Taken together, the cases show these rules: an empty device id falls back to the stored id,
    // and an empty stored id still builds a header with "udid" empty. Losing both ids, the
    // hardware id or the version builds no header. A push token adds a "device" member with
    // "debug" false.
    const Case cases[] = {
        {"all known", [](auto&) {}, eight},
        {"no device identifier: the stored id twice", [](auto& v) { v.deviceId.clear(); },
         [&] {
             // Copying eight and changing one member keeps each expectation to the single
             // difference its case makes.
             Dictionary d = eight;
             d["newUdid"] = "stored-1";
             return d;
         }()},
        {"first start: nothing stored yet", [](auto& v) { v.udid.clear(); },
         [&] {
             Dictionary d = eight;
             d["udid"] = "";
             return d;
         }()},
        {"no device id of either kind", [](auto& v) { v.udid.clear(), v.deviceId.clear(); },
         std::nullopt},
        {"no hardware id", [](auto& v) { v.hardwareId.clear(); }, std::nullopt},
        {"no version", [](auto& v) { v.version.clear(); }, std::nullopt},
        {"a push token", [](auto& v) { v.pushToken = "ab01"; },
         [&] {
             Dictionary d = eight;
             d["device"] = Dictionary{{"token", "ab01"}, {"debug", false}};
             return d;
         }()},
    };
    for (const Case& c : cases) {
        // The values are taken anew each round, so one case's change never leaks into the next.
        GameServerClient::HeaderValues values = fullValues();
        c.change(values);
        const auto header = GameServerClient::requestHeader(values);
        // This is checked with ASSERT first, so the dereferences below happen only when both
        // optionals hold a value.
        ASSERT_EQ(header.has_value(), c.expected.has_value()) << c.name;
        if (header) {
            EXPECT_EQ(Value(*header), Value(*c.expected)) << c.name;
        }
    }

    // The restore request's reduced header carries the same optional member.
    GameServerClient::HeaderValues values = fullValues();
    // restoreHeader keeps only "udid", "gamecenterId" and "macid" of the full header, plus the
    // same "device" member when a token is set.
    values.pushToken = "ab01";
    EXPECT_EQ(Value(*GameServerClient::restoreHeader(values)),
              Value(Dictionary{{"udid", "stored-1"},
                               {"gamecenterId", "G:7"},
                               {"macid", std::string(40, 'a')},
                               {"device", Dictionary{{"token", "ab01"}, {"debug", false}}}}));
}

TEST(GameServerClientReplies, ReadersRefuseWhatDoesNotFit) {
    // Installed games: two letters each; short codes and non-text are passed over.
    const Value installs(
        Dictionary{{"otherInstalls", Array{"KS", "", "K", 7, "KPX", Value(Dictionary{}), "AB"}}});
    EXPECT_EQ(GameServerClient::otherInstallsOf(installs),
              (std::vector<int>{256 * 'K' + 'S', 256 * 'K' + 'P', 256 * 'A' + 'B'}));
    // A reply that is not a record gives no codes rather than a failure, and so does an
    // "otherInstalls" that is not a list.
    EXPECT_TRUE(GameServerClient::otherInstallsOf(Value("KS")).empty());
    EXPECT_TRUE(
        GameServerClient::otherInstallsOf(Value(Dictionary{{"otherInstalls", "KS"}})).empty());

    struct TimeCase {
        Value time;
        std::optional<double> expected;
    };
    // Only a number is taken, and an integer widens to the same double. Text, a boolean, a
    // negative, NaN, infinity, an absent value and a finite but huge 1e300 all give no time.
    const TimeCase times[] = {
        {1.7e9, 1.7e9},
        {1700000000, 1.7e9},
        {"1700000000", std::nullopt},
        {true, std::nullopt},
        {-1.0, std::nullopt},
        {1e300, std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
        {Value(), std::nullopt},
    };
    for (const TimeCase& c : times) {
        EXPECT_EQ(GameServerClient::serverTimeOf(Value(Dictionary{{"serverTime", c.time}})),
                  c.expected)
            << c.time.describe();
    }

    // These are three arbitrary bytes, enough to tell a byte value from text.
    const Data jpeg{0xff, 0xd8, 0xff};
    // Wraps a record under "userAvatar" so each line below varies only the record.
    auto avatar = [](Value record) {
        return GameServerClient::avatarOf(Value(Dictionary{{"userAvatar", std::move(record)}}));
    };
    EXPECT_EQ(avatar(Dictionary{{"udid", "n1"}, {"avatar", jpeg}})->picture, jpeg);
    // Empty text is accepted as an empty picture, while any other text is refused on the next
    // line. The "udid" must be non-empty text, and the record itself must be a dictionary.
    EXPECT_TRUE(avatar(Dictionary{{"udid", "n1"}, {"avatar", ""}})->picture.empty());
    EXPECT_FALSE(avatar(Dictionary{{"udid", "n1"}, {"avatar", "not bytes"}}));
    EXPECT_FALSE(avatar(Dictionary{{"udid", 5}, {"avatar", jpeg}}));
    EXPECT_FALSE(avatar(Dictionary{{"udid", ""}, {"avatar", jpeg}}));
    EXPECT_FALSE(avatar(Value(Array{})));

    // Each game's stats may come as a record or as JSON text that parses to an object. Bad JSON, a
    // JSON array and a number are dropped, so two of the five entries survive.
    const Value stats(Dictionary{{"gameStatsData", Dictionary{{"KS", Dictionary{{"level", 9}}},
                                                              {"KP", R"({"level": 4})"},
                                                              {"KC", "{not json"},
                                                              {"KD", "[1, 2]"},
                                                              {"KX", 12}}}});
    EXPECT_EQ(
        Value(GameServerClient::gameStatsOf(stats)),
        Value(Dictionary{{"KS", Dictionary{{"level", 9}}}, {"KP", Dictionary{{"level", 4}}}}));
    // A reply without "gameStatsData" gives an empty map, not an error.
    EXPECT_TRUE(GameServerClient::gameStatsOf(Value(Dictionary{})).empty());

    EXPECT_TRUE(GameServerClient::flagSet(Value(Dictionary{{"flags", Dictionary{{"a", 1}}}}), "a"));
    EXPECT_TRUE(
        GameServerClient::flagSet(Value(Dictionary{{"flags", Dictionary{{"a", true}}}}), "a"));
    // Only 1 or true count as set; 2, the text "1", 0 and an absent value do not.
    for (const Value& flag : {Value(2), Value("1"), Value(0), Value()}) {
        EXPECT_FALSE(
            GameServerClient::flagSet(Value(Dictionary{{"flags", Dictionary{{"a", flag}}}}), "a"))
            << flag.describe();
    }
    EXPECT_FALSE(GameServerClient::flagSet(Value(Array{}), "a"));
}

// Records each reply and each failure as one line naming the method, so a test compares whole
// sequences of outcomes.
class GameServerClientTransport : public ::testing::Test {
protected:
    // Reads transport when called, so it relies on the member order below.
    std::unique_ptr<GameServerClient> makeClient() {
        return std::make_unique<GameServerClient>(
            [this](GameServerClient::RequestId, const std::string& method, const Value& r) {
                replies.push_back(method + " " + r.describe());
            },
            [this](GameServerClient::RequestId, const std::string& method, const std::string& why) {
                failures.push_back(method + ": " + why);
            },
            transport);
    }

    TestWorld world;
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::vector<std::string> replies;
    std::vector<std::string> failures;
    // Declared after transport, replies and failures, so the client is built only once the
    // transport exists and its callbacks point at vectors already constructed.
    std::unique_ptr<GameServerClient> client = makeClient();
};

TEST_F(GameServerClientTransport, GoesWhereTheSettingsSayAndAnswersNoChallenge) {
    // From the defaults, which the test world moved away; the fake transport connects nowhere.
    ServerEndpoints::get().reset();
    // send gives back a request id, and 0 for a missing request, so this reads as false and
    // nothing reaches the transport.
    EXPECT_FALSE(client->send(std::nullopt));
    EXPECT_TRUE(transport->sent().empty());

    ASSERT_TRUE(client->send(GameServerClient::getServerTime()));
    // With the defaults the scheme is http, the host is localhost and the port is 6255.
    EXPECT_EQ(transport->lastRequest().url, "http://localhost:6255/");

    // Only scheme and host are set, so the port stays 6255; setHostForAll then changes the host
    // and keeps the https scheme.
    ASSERT_TRUE(ServerEndpoints::get().loadText(
        R"({"social": {"scheme": "https", "host": "games.example.org"}})"));
    ASSERT_TRUE(client->send(GameServerClient::getServerTime()));
    EXPECT_EQ(transport->lastRequest().url, "https://games.example.org:6255/");
    ASSERT_TRUE(ServerEndpoints::get().setHostForAll("127.0.0.1"));
    ASSERT_TRUE(client->send(GameServerClient::getServerTime()));
    EXPECT_EQ(transport->lastRequest().url, "https://127.0.0.1:6255/");
    // Every request sent so far must carry no Authorization header and a timeout between 10 and 60
    // seconds.
    for (const auto& sent : transport->sent()) {
        for (const auto& [name, value] : sent.request.headers) EXPECT_NE(name, "Authorization");
        // A server that takes the call and never answers holds the session's uploads for no
        // more than tens of seconds.
        EXPECT_GE(sent.request.timeoutSeconds, 10);
        EXPECT_LE(sent.request.timeoutSeconds, 60);
    }

    // Moving the server dropped the calls to the old address: one call is waiting. A server
    // asking for credentials gets none: the call fails and is not repeated.
    ASSERT_EQ(transport->pending().size(), 1u);
    // When answered with 401, the call is reported as the failure "HTTP status 401" and is not
    // sent again, which the unchanged count of sent requests checks after the next answer.
    ASSERT_TRUE(transport->answerOldest(FakeTransport::ok("<html>log in</html>", 401)));
    ASSERT_TRUE(client->send(GameServerClient::getServerTime()));
    const std::size_t before = transport->sent().size();
    // An XML-RPC fault becomes the failure "fault 3": its code, without the message text.
    ASSERT_TRUE(transport->answerOldest(FakeTransport::ok(XmlRpcCodec::encodeFault(3, "no"))));
    // Answers are delivered only when the main run loop is polled, and in the order they came: the
    // 401 first, then the fault.
    RunLoop::main().poll();
    EXPECT_EQ(transport->sent().size(), before);
    EXPECT_EQ(failures, (std::vector<std::string>{"getServerTime: HTTP status 401",
                                                  "getServerTime: fault 3"}));
    EXPECT_TRUE(replies.empty());

    // A client that is gone hears nothing of its calls.
    client.reset();
    // No call is left waiting, so answerOldest finds nothing to answer and the poll brings no
    // reply.
    EXPECT_FALSE(transport->answerOldest(FakeTransport::ok(*XmlRpcCodec::encodeResponse(1))));
    RunLoop::main().poll();
    EXPECT_TRUE(replies.empty());
}

// Keeps each document the HTTP class hands over, in arrival order.
class Downloads : public HTTPDelegate {
public:
    void didFinishDownload(const Dictionary& document) override { got.push_back(Value(document)); }
    std::vector<Value> got;
};

TEST(HTTPClass, GetsAnXmlDocumentIntoADictionaryAndLogsOnlyTheHost) {
    TestWorld world;
    auto transport = std::make_shared<FakeTransport>();
    auto delegate = std::make_shared<Downloads>();
    HTTP http(transport);
    http.setDelegate(delegate);
    // Capturing starts before get, so the line logged for the request is caught.
    LogCapture capture;
    http.get("https://example.org/feed?udid=secret-id");
    ASSERT_EQ(transport->sent().size(), 1u);
    EXPECT_EQ(transport->lastRequest().method, "GET");
    EXPECT_EQ(transport->lastRequest().timeoutSeconds, 10);
    // The query, which holds a udid, is kept out of the log, while the scheme and host are
    // written.
    EXPECT_EQ(capture.text().find("secret-id"), std::string::npos) << capture.text();
    EXPECT_NE(capture.text().find("https://example.org"), std::string::npos);

    ASSERT_TRUE(transport->answerOldest(FakeTransport::ok(
        R"(<feed version="2"><item>a</item><item> b </item><title>T</title></feed>)")));
    ASSERT_EQ(delegate->got.size(), 1u);
    // The root element names the outer member, and attributes become text members. An element's
    // text goes under "text" with spaces trimmed (" b " becomes "b"). The repeated "item" becomes
    // a list, while the single "title" stays a record.
    EXPECT_EQ(delegate->got[0],
              Value(Dictionary{{"feed", Dictionary{{"version", "2"},
                                                   {"item", Array{Dictionary{{"text", "a"}},
                                                                  Dictionary{{"text", "b"}}}},
                                                   {"title", Dictionary{{"text", "T"}}}}}}));

    // Entities a document declares are never expanded.
    http.get("http://example.org/");
    ASSERT_TRUE(transport->answerOldest(
        FakeTransport::ok(R"(<!DOCTYPE a [<!ENTITY e "expanded">]><a>&e;</a>)")));
    ASSERT_EQ(delegate->got.size(), 2u);
    EXPECT_EQ(delegate->got[1].describe().find("expanded"), std::string::npos)
        << delegate->got[1].describe();

    // Not a document, too deep, or a failed exchange: the delegate hears nothing.
    std::string deep;
    // kMaxDepth + 2 opening tags, then as many closing ones, make a well-formed document nested
    // two levels past the limit.
    for (int i = 0; i < HTTP::kMaxDepth + 2; ++i) deep += "<a>";
    for (int i = 0; i < HTTP::kMaxDepth + 2; ++i) deep += "</a>";
    for (const std::string& body : {std::string("not xml <"), deep}) {
        http.get("http://example.org/");
        ASSERT_TRUE(transport->answerOldest(FakeTransport::ok(body)));
    }
    http.get("http://example.org/");
    // A valid document under status 500 is dropped as well, so the delegate still holds only the
    // first two.
    ASSERT_TRUE(transport->answerOldest(FakeTransport::ok("<a/>", 500)));
    EXPECT_EQ(delegate->got.size(), 2u);
}

TEST(CustomConnection, CarriesItsValuesToTheReply) {
    TestWorld world;
    auto transport = std::make_shared<FakeTransport>();
    CustomNSURLConnection connection(transport);
    // These values are read back from the connection the callback receives, so the reply can be
    // matched to what started it.
    connection.setUserId(42);
    connection.setMode(3);
    connection.setDescriptionID("avatar");
    std::string heard;
    connection.start("http://example.org/a",
                     [&](const CustomNSURLConnection& c, const HttpResponse& r) {
                         heard = std::to_string(c.userId()) + " " + std::to_string(c.mode()) + " " +
                                 c.descriptionID() + " " + r.body;
                     });
    ASSERT_TRUE(transport->answerOldest(FakeTransport::ok("ok")));
    EXPECT_EQ(heard, "42 3 avatar ok");

    // A cancelled connection is not heard from.
    heard.clear();
    connection.start("http://example.org/b", [&](auto&, auto&) { heard = "called"; });
    // Cancelling before the answer withdraws the pending call, so answerOldest has nothing to
    // answer and the callback never runs.
    connection.cancel();
    EXPECT_FALSE(transport->answerOldest(FakeTransport::ok("late")));
    EXPECT_TRUE(heard.empty());
}

// Each call's answer carries the id its send gave, whichever order the answers come in, so the
// owner can tie an answer to its request.
TEST_F(GameServerClientTransport, EachAnswerCarriesItsRequestsId) {
    std::vector<std::pair<GameServerClient::RequestId, std::string>> heard;
    // This is a second client on the fixture's transport; the fixture's own client sends nothing
    // here, so every pending call belongs to this one.
    GameServerClient tied([&](GameServerClient::RequestId id, const std::string&,
                              const Value& r) { heard.emplace_back(id, r.describe()); },
                          [&](GameServerClient::RequestId id, const std::string&,
                              const std::string&) { heard.emplace_back(id, "failed"); },
                          transport);
    // 0 marks a request that was never sent, so the real ids are checked to be non-zero.
    EXPECT_EQ(tied.send(std::nullopt), 0u);
    const auto first = tied.send(GameServerClient::getServerTime());
    const auto second = tied.send(GameServerClient::getServerTime());
    const auto third = tied.send(GameServerClient::getServerTime());
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);
    EXPECT_NE(second, third);
    // This is a copy in send order: pending[0] is first's call and pending[2] is third's.
    const auto pending = transport->pending();
    ASSERT_EQ(pending.size(), 3u);
    // The calls are answered out of order (third, then first failing, then second) and heard in
    // that same order after the poll, each with its own id.
    ASSERT_TRUE(transport->answer(pending[2], FakeTransport::ok(*XmlRpcCodec::encodeResponse(3))));
    ASSERT_TRUE(transport->fail(pending[0], "timed out"));
    ASSERT_TRUE(transport->answer(pending[1], FakeTransport::ok(*XmlRpcCodec::encodeResponse(2))));
    RunLoop::main().poll();
    EXPECT_EQ(heard, (std::vector<std::pair<GameServerClient::RequestId, std::string>>{
                         {third, "3"}, {first, "failed"}, {second, "2"}}));
}

}  // namespace
}  // namespace boutique::test
