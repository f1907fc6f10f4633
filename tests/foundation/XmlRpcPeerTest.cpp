// Our XML-RPC against Python's xmlrpc.server over real HTTP on loopback: it reads our
// calls as another implementation reads them, and we read what it writes.

#include <gtest/gtest.h>

#include <optional>

#include "foundation/HttpClient.h"
#include "foundation/RunLoop.h"
#include "foundation/XmlRpcClient.h"
#include "support/EchoServer.h"
#include "support/RunLoopPump.h"
#include "support/TestWorld.h"

using namespace boutique;

// Each test gets its own world, echo server, HTTP client and XML-RPC client. Members are built in
// declaration order, so server and http already exist when client takes the server's root URL and
// shares the HTTP client.
class XmlRpcPeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp skips the test body, so no test talks to a server that never
        // started.
        ASSERT_TRUE(server.running()) << "python3 and tools/xmlrpc_echo_server.py are needed";
    }

    // Makes one asynchronous call and pumps the run loop, watching the HTTP client, until the
    // callback has copied its reply into the optional captured by reference.
    XmlRpcReply call(const std::string& method, Array params = {}) {
        std::optional<XmlRpcReply> reply;
        client.call(method, std::move(params), [&](const XmlRpcReply& r) { reply = r; });
        // EXPECT rather than ASSERT, since gtest's fatal assertions only work in functions
        // returning void.
        EXPECT_TRUE(test::pumpUntil([&] { return reply.has_value(); }, http.get()));
        // If pumping gives up without a reply, a "no reply" failure is returned so the caller's
        // own checks still run.
        return reply.value_or(XmlRpcReply::failure("no reply"));
    }

    test::TestWorld world;
    test::EchoServer server;
    std::shared_ptr<HttpClient> http = std::make_shared<HttpClient>();
    XmlRpcClient client{server.url("/"), http};
};

// The server's describe method answers with Python's repr of what it received, so the string shows
// how Python read each type: the 2**40 integer, a datetime, bytes and None.
TEST_F(XmlRpcPeerTest, PythonReadsEveryTypeOfOurCall) {
    const Array params{
        Value(42),
        Value(1LL << 40),
        Value(true),
        Value(2.5),
        Value("Grüße <&> \U0001F457\r\n"),
        Value(Date::fromUnix(1704164645)),
        Value(Data{0, 1, 255}),
        Value(),
        Value(Array{1, "a"}),
        Value(Dictionary{{"header", Dictionary{{"game", "KV"}, {"playerLevel", 12}}}}),
    };
    XmlRpcReply reply = call("describe", params);
    ASSERT_TRUE(reply.succeeded()) << reply.message;
    EXPECT_EQ(reply.result.asString(),
              "[42, 1099511627776, True, 2.5, 'Grüße <&> \U0001F457\\r\\n', "
              "datetime.datetime(2024, 1, 2, 3, 4, 5), b'\\x00\\x01\\xff', None, [1, 'a'], "
              "{'header': {'game': 'KV', 'playerLevel': 12}}]");
}

TEST_F(XmlRpcPeerTest, WhatPythonSendsBackIsWhatWeSent) {
    // 2**40 is left out: Python refuses to write integers beyond 32 bits.
    const Array params{Value(-7),
                       Value(false),
                       Value(1704164645.123456),
                       Value("line\nbreak \U0001F460"),
                       Value(Date::fromUnix(-86400)),
                       Value(Data(300, 0xab)),
                       Value(),
                       Value(Dictionary{{"list", Array{Array{}, Dictionary{}}}})};
    XmlRpcReply reply = call("echo", params);
    ASSERT_TRUE(reply.succeeded()) << reply.message;
    // The echo method returns its whole parameter list, so the result is one array holding every
    // param.
    EXPECT_EQ(reply.result, Value(params));
}

TEST_F(XmlRpcPeerTest, ReadsPythonsStructOfEveryType) {
    XmlRpcReply reply = call("sample");
    ASSERT_TRUE(reply.succeeded()) << reply.message;
    const Value expected(Dictionary{
        {"int", 42},
        {"negative", -7},
        {"bool", true},
        {"double", 2.5},
        {"string", "Grüße <&>"},
        {"date", Date::fromUnix(1704164645)},
        {"data", Data{0, 1, 2, 250, 255}},
        {"nil", Value()},
        {"array", Array{1, "two", Array{3.0, false}}},
        {"struct", Dictionary{{"nested", Dictionary{{"deep", "yes"}}}}},
        {"empty", Dictionary{}},
    });
    EXPECT_EQ(reply.result, expected) << reply.result.describe();
}

TEST_F(XmlRpcPeerTest, ReadsFaults) {
    XmlRpcReply reply = call("fault", {Value(4), Value("Too many requests")});
    ASSERT_TRUE(reply.isFault()) << reply.message;
    EXPECT_EQ(reply.faultCode, 4);
    EXPECT_EQ(reply.message, "Too many requests");

    reply = call("noSuchMethod");
    EXPECT_TRUE(reply.isFault());
    EXPECT_NE(reply.message.find("noSuchMethod"), std::string::npos) << reply.message;
}

// 4000 members, each a struct with a 150-character name, make a large body in both directions; the
// reply is the struct wrapped in the echoed parameter array.
TEST_F(XmlRpcPeerTest, ALargeStructGoesThereAndBack) {
    Dictionary big;
    for (int i = 0; i < 4000; ++i) {
        big.emplace("record" + std::to_string(i),
                    Dictionary{{"id", i}, {"name", std::string(150, 'n')}, {"price", i * 0.5}});
    }
    XmlRpcReply reply = call("echo", {Value(big)});
    ASSERT_TRUE(reply.succeeded()) << reply.message;
    EXPECT_EQ(reply.result, Value(Array{Value(big)}));
}

TEST_F(XmlRpcPeerTest, ACallThatIsNeverAnsweredTimesOut) {
    client.setTimeout(0.3);
    // The hang method never answers, so only the 0.3 timeout set above can end the call, and the
    // reply must be marked as timed out, not just failed.
    XmlRpcReply reply = call("hang");
    EXPECT_TRUE(reply.failed());
    EXPECT_TRUE(reply.timedOut);
}
