/*
 * Drives XmlRpcClient against a FakeTransport that records each HTTP request and lets the test
 * answer the oldest one still pending. The client encodes each call with XmlRpcCodec, posts it and
 * delivers one reply to its handler on the main thread, never from inside call(). Delivery happens
 * when the transport answers, at the next run-loop poll, or, for large bodies, once a worker
 * thread has decoded them. The tests cover each kind of reply, cancellation, the client going
 * away, the reply-size cap and a responder that answers by itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <thread>

#include "foundation/FakeTransport.h"
#include "foundation/RunLoop.h"
#include "foundation/XmlRpcClient.h"
#include "support/RunLoopPump.h"
#include "support/TestWorld.h"

using namespace boutique;

class XmlRpcClientTest : public ::testing::Test {
protected:
    test::TestWorld world;

    // Each reply raises the count, keeps the reply and notes the thread it arrived on, so tests
    // can check both how many replies came and where they ran.
    XmlRpcClient::ReplyHandler record() {
        return [this](const XmlRpcReply& reply) {
            ++replies;
            last = reply;
            replyThread = std::this_thread::get_id();
        };
    }

    // Wraps an encoded result in a successful HTTP response; the dereference expects the value to
    // be encodable.
    static HttpResponse xmlReply(const Value& result) {
        return FakeTransport::ok(*XmlRpcCodec::encodeResponse(result));
    }

    std::shared_ptr<FakeTransport> fake = std::make_shared<FakeTransport>();
    // Client and fake are fields, so a test can destroy the client and then watch the fake's
    // pending list empty.
    std::unique_ptr<XmlRpcClient> client =
        std::make_unique<XmlRpcClient>("http://localhost:6923/", fake);
    int replies = 0;
    std::optional<XmlRpcReply> last;
    std::thread::id replyThread;
};

TEST_F(XmlRpcClientTest, PostsTheCallAsXmlToTheEndpoint) {
    const Array params{Dictionary{{"game", "KV"}, {"hash", ""}, {"timestamp", 0.0}},
                       Dictionary{{"reqSettings", true}}, Dictionary{}};
    client->call("settings", params, record());

    ASSERT_EQ(fake->sent().size(), 1u);
    const HttpRequest& request = fake->lastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.url, "http://localhost:6923/");
    // With no explicit timeout, the request carries the client's default.
    EXPECT_EQ(request.timeoutSeconds, XmlRpcClient::kDefaultTimeoutSeconds);
    ASSERT_EQ(request.headers.size(), 1u);
    EXPECT_EQ(request.headers[0],
              (std::pair<std::string, std::string>{"Content-Type", "text/xml"}));
    // Decoding the posted body checks that the method name and all three parameters arrive intact,
    // including an empty struct and a zero real.
    auto call = XmlRpcCodec::decodeCall(request.body);
    ASSERT_TRUE(call);
    EXPECT_EQ(call->method, "settings");
    EXPECT_EQ(call->params, params);
}

TEST_F(XmlRpcClientTest, DeliversEachKindOfOutcomeOnce) {
    struct Case {
        const char* name;
        HttpResponse response;
        XmlRpcReply::Kind kind;
    };
    HttpResponse timedOut;
    timedOut.error = "Operation timed out";
    timedOut.timedOut = true;
    const Case cases[] = {
        {"Result", xmlReply(Dictionary{{"flags", Dictionary{{"returnSettings", true}}}}),
         XmlRpcReply::Kind::Success},
        {"Fault", FakeTransport::ok(XmlRpcCodec::encodeFault(7, "no such user")),
         XmlRpcReply::Kind::Fault},
        {"ServerError", FakeTransport::ok("<html>oops</html>", 500), XmlRpcReply::Kind::Failure},
        {"NotXmlRpc", FakeTransport::ok("<html>proxy login</html>"), XmlRpcReply::Kind::Failure},
        {"TimedOut", timedOut, XmlRpcReply::Kind::Failure},
    };
    // Each case resets the count, makes a call and answers it once, then expects exactly one reply
    // of the expected kind. A second answer must find nothing pending, and the client must track
    // no calls.
    for (const Case& c : cases) {
        replies = 0;
        client->call("settings", {}, record());
        EXPECT_EQ(replies, 0) << c.name << ": answered inside call()";
        ASSERT_TRUE(fake->answerOldest(c.response)) << c.name;
        ASSERT_EQ(replies, 1) << c.name;
        EXPECT_EQ(last->kind, c.kind) << c.name << ": " << last->message;
        EXPECT_FALSE(fake->answerOldest(c.response)) << c.name;  // nothing left waiting
        EXPECT_EQ(client->pendingCount(), 0u) << c.name;
    }
    // The timed-out case is last, so last holds its reply, and the timedOut flag must be set on
    // it.
    EXPECT_TRUE(last->timedOut);
}

TEST_F(XmlRpcClientTest, ReadsTheResultFaultAndStatus) {
    client->call("connect", {}, record());
    fake->answerOldest(xmlReply(Dictionary{{"additionalUpdatesPresent", true}}));
    EXPECT_EQ(last->result, Value(Dictionary{{"additionalUpdatesPresent", true}}));
    EXPECT_EQ(last->httpStatus, 200);

    client->call("connect", {}, record());
    fake->answerOldest(FakeTransport::ok(XmlRpcCodec::encodeFault(7, "no such user")));
    EXPECT_EQ(last->faultCode, 7);
    EXPECT_EQ(last->message, "no such user");

    client->call("connect", {}, record());
    // An empty 503 body still reports its HTTP status on the failed reply.
    fake->answerOldest(FakeTransport::ok("", 503));
    EXPECT_EQ(last->httpStatus, 503);
}

TEST_F(XmlRpcClientTest, CancelledCallsAndCallsOfAGoneClientAreNeverAnswered) {
    const auto id = client->call("settings", {}, record());
    client->call("offers", {}, record());
    // Cancelling withdraws the request from the transport and forgets it in the client, which
    // leaves only the second call.
    client->cancel(id);
    EXPECT_EQ(fake->pending().size(), 1u);  // the request itself was withdrawn
    EXPECT_EQ(client->pendingCount(), 1u);

    // Destroying the client withdraws its remaining request, so the fake has nothing to answer and
    // no reply arrives even after a poll.
    client.reset();
    EXPECT_TRUE(fake->pending().empty());
    EXPECT_FALSE(fake->answerOldest(xmlReply(1)));
    RunLoop::main().poll();
    EXPECT_EQ(replies, 0);
}

TEST_F(XmlRpcClientTest, ParametersThatCannotTravelFailWithoutARequest) {
    // NaN cannot be encoded, so no request is sent. The failure still arrives later, at the next
    // poll, with a message that names NaN.
    client->call("settings", Array{std::nan("")}, record());
    EXPECT_TRUE(fake->sent().empty());
    EXPECT_EQ(replies, 0);
    RunLoop::main().poll();
    ASSERT_EQ(replies, 1);
    EXPECT_TRUE(last->failed());
    EXPECT_NE(last->message.find("NaN"), std::string::npos) << last->message;
}

TEST_F(XmlRpcClientTest, LargeRepliesAreDecodedAwayFromTheMainThreadAndDeliveredOnIt) {
    // A data blob of kWorkerDecodeBytes makes the reply large enough to be decoded on the worker.
    const Value package(
        Dictionary{{"zip", Data(XmlRpcClient::kWorkerDecodeBytes, 7)}, {"version", 11.5}});
    client->call("connect", {}, record());
    fake->answerOldest(xmlReply(package));
    EXPECT_EQ(replies, 0);  // decoding elsewhere
    // pumpUntil runs the main loop until the reply lands, and the recorded thread id then shows it
    // was delivered here.
    ASSERT_TRUE(test::pumpUntil([&] { return replies > 0; }));
    EXPECT_EQ(replyThread, std::this_thread::get_id());
    EXPECT_EQ(last->result, package);

    // Cancelled while the worker decodes: the finished decode is dropped. The call's handler
    // holds an owner of its own, so the test sees when the worker and anything it posted have
    // let the call go, and only then looks for a reply.
    auto handlerHeld = std::make_shared<int>();
    const auto second = client->call(
        "connect", {}, [handlerHeld, recorded = record()](const XmlRpcReply& r) { recorded(r); });
    fake->answerOldest(xmlReply(package));
    client->cancel(second);
    EXPECT_EQ(client->pendingCount(), 0u);
    // Waits until the test is the only owner of handlerHeld, meaning the worker and any delivery
    // it posted have released the handler. The count must still be 1, from the first call alone.
    ASSERT_TRUE(test::pumpUntilSoleOwner(handlerHeld));
    EXPECT_EQ(replies, 1);
}

// A large reply's text is handed to the worker that decodes it, not copied: the transport's
// response is left without it, and the decode still reads it whole.
TEST_F(XmlRpcClientTest, ALargeReplyIsTakenFromTheTransportNotCopied) {
    // This transport only stores the reply handler, so the test can call it with a response the
    // test owns and inspect that response afterwards.
    struct HoldingTransport final : Transport {
        ReplyHandler handler;
        RequestId send(HttpRequest, ReplyHandler onReply) override {
            handler = std::move(onReply);
            return 1;
        }
        void cancel(RequestId) override {}
    };
    auto transport = std::make_shared<HoldingTransport>();
    XmlRpcClient holder("http://localhost:6923/", transport);
    const Value package(
        Dictionary{{"zip", Data(XmlRpcClient::kWorkerDecodeBytes, 7)}, {"version", 11.5}});
    holder.call("connect", {}, record());
    ASSERT_TRUE(transport->handler);

    HttpResponse response = xmlReply(package);
    transport->handler(response);
    // The client moved the body out of the response it was handed by reference, so nothing remains
    // in it.
    EXPECT_TRUE(response.body.empty()) << response.body.size() << " bytes were left behind";
    ASSERT_TRUE(test::pumpUntil([&] { return replies > 0; }));
    EXPECT_EQ(last->result, package);
    EXPECT_EQ(last->httpStatus, 200);
}

TEST_F(XmlRpcClientTest, RefusesRepliesOverItsCap) {
    // The cap travels on the request as maxResponseBytes. A reply wrapping 2000 characters exceeds
    // 1000 bytes and is delivered as a failure.
    client->setMaxReplyBytes(1000);
    client->call("connect", {}, record());
    EXPECT_EQ(fake->lastRequest().maxResponseBytes, 1000u);
    fake->answerOldest(xmlReply(std::string(2000, 'x')));
    ASSERT_EQ(replies, 1);
    EXPECT_TRUE(last->failed());
}

TEST_F(XmlRpcClientTest, AResponderAnswersAtTheNextPoll) {
    // The responder builds each answer from the decoded request and echoes the method name back.
    fake->setResponder([](const HttpRequest& request) {
        auto call = XmlRpcCodec::decodeCall(request.body);
        return xmlReply(Value(call ? call->method + " answered" : "?"));
    });
    client->call("promotions", {}, record());
    EXPECT_EQ(replies, 0);
    RunLoop::main().poll();
    ASSERT_EQ(replies, 1);
    EXPECT_EQ(last->result, Value("promotions answered"));
}
