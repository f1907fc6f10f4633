/*
 * Tests drive HttpClient against a local echo server: each one sends requests, pumps the run loop
 * until the reply callback fires, and then checks status, body, error text, timeouts, size caps,
 * cancellation and refusals. The fixture owns one TestWorld, one EchoServer and one HttpClient per
 * test. exchange wraps send and test::pumpUntil, so each test reads like a blocking call. Two
 * tests swap in their own log sink to check that ServerReach reports an unreachable address once,
 * until it answers again, and they restore the previous sink before returning.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "foundation/HttpClient.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "foundation/ServerReach.h"
#include "support/EchoServer.h"
#include "support/RunLoopPump.h"
#include "support/TestWorld.h"

using namespace boutique;

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SetUp fails the test early when the echo server did not start, so that later failures
        // are not taken for client faults.
        ASSERT_TRUE(server.running()) << "python3 and tools/xmlrpc_echo_server.py are needed";
    }

    // Only the URL is set, pointing at the echo server; every other field keeps HttpRequest's
    // defaults, so the method is whatever HttpRequest starts with.
    HttpRequest get(const std::string& path) {
        HttpRequest request;
        request.url = server.url(path);
        return request;
    }

    // Sends and drives the run loop until the reply is in.
    HttpResponse exchange(HttpRequest request) {
        // The callback captures reply by reference, and reply stays empty until the client
        // answers.
        std::optional<HttpResponse> reply;
        http.send(std::move(request), [&](const HttpResponse& r) { reply = r; });
        // The client is passed to pumpUntil as the thing to drive. If the wait returns false, the
        // test records a failure and an empty HttpResponse is returned, so later checks fail on it
        // rather than crash.
        EXPECT_TRUE(test::pumpUntil([&] { return reply.has_value(); }, &http));
        return reply.value_or(HttpResponse{});
    }

    // Members are built in this order and destroyed in reverse, so the client goes away before the
    // server and the world.
    test::TestWorld world;
    test::EchoServer server;
    HttpClient http;
};

TEST_F(HttpClientTest, PostsJsonAndReadsTheJsonReply) {
    // The echo server is expected to send this report back under "received", list the event
    // identifiers (E1, E2) under "events", and echo the content headers it was sent.
    const nlohmann::json report = {
        {"header", {{"udid", "abc"}, {"game", "KV"}}},
        {"events",
         {{{"identifier", "E1"}, {"event", "USER_ENTER_GAME"}, {"timestamp", 1.5}},
          {{"identifier", "E2"}, {"event", "MONEY_SPENT"}, {"value", 0.69}}}}};
    HttpRequest request;
    request.method = "POST";
    request.url = server.url("/report");
    request.body = report.dump();
    // Content-Length is set from the serialized body, so the echoed value must equal body.size()
    // written as decimal text.
    request.headers = {{"Content-Type", "application/json"},
                       {"Content-Length", std::to_string(request.body.size())}};

    HttpResponse response = exchange(request);
    ASSERT_TRUE(response.succeeded()) << response.error;
    const auto answer = nlohmann::json::parse(response.body);
    EXPECT_EQ(answer["received"], report);
    EXPECT_EQ(answer["events"], nlohmann::json({"E1", "E2"}));
    EXPECT_EQ(answer["contentType"], "application/json");
    EXPECT_EQ(answer["contentLength"], std::to_string(request.body.size()));
}

TEST_F(HttpClientTest, TheLibraryOpenedAheadOnItsOwnThreadCarriesTheTransfers) {
    // Nothing started yet: the wait returns at once.
    HttpClient::finishLoading();
    // finishLoading after these calls waits for the one opening started here, and only then does
    // the transfer run.
    HttpClient::startLoading();
    HttpClient::startLoading();  // the opening is started once
    HttpClient::finishLoading();
    // A 500 reply still counts as completed, because the server did answer.
    HttpResponse response = exchange(get("/status/500"));
    EXPECT_TRUE(response.completed()) << response.error;
    EXPECT_EQ(response.status, 500);
}

TEST_F(HttpClientTest, AnErrorStatusStillCarriesItsBody) {
    HttpResponse response = exchange(get("/status/500"));
    // completed and succeeded differ here: a 500 reply is completed because an HTTP answer
    // arrived, but it has not succeeded, and its body is still delivered.
    EXPECT_TRUE(response.completed());
    EXPECT_FALSE(response.succeeded());
    EXPECT_EQ(response.status, 500);
    EXPECT_EQ(response.body, "status 500");
}

TEST_F(HttpClientTest, RefusesRepliesOverTheCapAndReportsProgress) {
    HttpRequest exact = get("/bytes/100000");
    // The cap equals the body size exactly, so the 100000-byte reply must pass, and the last
    // progress call reports 100000 received of 100000 expected.
    exact.maxResponseBytes = 100000;
    std::vector<std::pair<std::uint64_t, std::int64_t>> progress;
    exact.onProgress = [&](std::uint64_t received, std::int64_t expected) {
        progress.emplace_back(received, expected);
    };
    HttpResponse response = exchange(exact);
    ASSERT_TRUE(response.succeeded()) << response.error;
    EXPECT_EQ(response.body, std::string(100000, 'b'));
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), (std::pair<std::uint64_t, std::int64_t>{100000, 100000}));

    // This body is one byte past the cap (100001 > 100000), so the transfer is refused, the error
    // names the cap, and no partial body is kept.
    HttpRequest over = get("/bytes/100001");
    over.maxResponseBytes = 100000;
    response = exchange(over);
    EXPECT_FALSE(response.completed());
    EXPECT_NE(response.error.find("larger than 100000"), std::string::npos) << response.error;
    EXPECT_TRUE(response.body.empty());
}

TEST_F(HttpClientTest, GivesUpAfterItsTimeout) {
    HttpRequest request = get("/hang");
    // /hang never answers, so the 0.3-second timeout ends the transfer with timedOut set and
    // completed false.
    request.timeoutSeconds = 0.3;
    HttpResponse response = exchange(request);
    EXPECT_FALSE(response.completed());
    EXPECT_TRUE(response.timedOut);
}

TEST_F(HttpClientTest, ACancelledRequestIsNeverAnsweredAndOthersCarryOn) {
    bool cancelledAnswered = false;
    const auto id = http.send(get("/hang"), [&](const HttpResponse&) { cancelledAnswered = true; });
    // Cancelling right after send removes the transfer at once, so activeCount is 0 before any
    // pumping. The later exchange pumps the loop, which would deliver a stray callback for the
    // cancelled transfer if one were still queued.
    http.cancel(id);
    EXPECT_EQ(http.activeCount(), 0u);
    EXPECT_EQ(exchange(get("/status/204")).status, 204);
    EXPECT_FALSE(cancelledAnswered);
}

TEST_F(HttpClientTest, ManyTransfersAtOnceEachGetTheirOwnReply) {
    std::map<int, HttpResponse> replies;
    // There are twelve transfers in flight at once, sized 1000 to 12000 bytes. Each callback
    // captures its own n, so a reply filed under the wrong key shows up as a size mismatch: n = 7
    // must hold exactly 7000 bytes.
    for (int n = 1; n <= 12; ++n) {
        http.send(get("/bytes/" + std::to_string(n * 1000)),
                  [&replies, n](const HttpResponse& r) { replies[n] = r; });
    }
    ASSERT_TRUE(test::pumpUntil([&] { return replies.size() == 12; }, &http));
    for (const auto& [n, response] : replies) {
        EXPECT_TRUE(response.succeeded()) << n << ": " << response.error;
        EXPECT_EQ(response.body.size(), static_cast<std::size_t>(n * 1000));
    }
}

TEST_F(HttpClientTest, AClosedPortIsAFailure) {
    // A port that was free a moment ago: bind, read the number, release it.
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    close(probe);

    HttpRequest request;
    request.url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/";
    HttpResponse response = exchange(request);
    // A refused connection is no HTTP answer: completed is false, status stays 0 and the error
    // text is filled.
    EXPECT_FALSE(response.completed());
    EXPECT_FALSE(response.error.empty());
    EXPECT_EQ(response.status, 0);
}

// A server that is not there is said once, not at every request, and again only after it
// answered in between.
TEST_F(HttpClientTest, AServerThatIsNotThereIsSaidOnceUntilItAnswers) {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    close(probe);
    const std::string port = std::to_string(ntohs(address.sin_port));
    HttpRequest away;
    away.url = "http://127.0.0.1:" + port + "/";
    auto linesAbout = [](const std::vector<std::string>& lines, const std::string& what) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(what) != std::string::npos;
        });
    };
    std::vector<std::string> lines;
    // setLogSink returns the sink it replaces, and that sink is put back at the end so later tests
    // log as before.
    const LogSink previous = setLogSink([&](const std::string& line) { lines.push_back(line); });
    // Three failed exchanges to the same address must produce exactly one "nothing answers" line
    // and no generic "failed" line.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(exchange(away).completed());
    EXPECT_EQ(linesAbout(lines, "nothing answers at 127.0.0.1:" + port), 1);
    EXPECT_EQ(linesAbout(lines, "failed"), 0);

    // The echo server answering says nothing of the one away.
    EXPECT_TRUE(exchange(get("/status/200")).completed());
    // Still only one line: a successful answer from a different address adds nothing to the log.
    EXPECT_EQ(lines.size(), 1u);
    // An answer from the address that was away is news, and so is its next absence.
    ServerReach::quiet("Failed to connect to 127.0.0.1 port " + std::to_string(server.port()) +
                       " after 0 ms: Couldn't connect to server");
    // The quiet call just above marked the echo server's own address as away, so this successful
    // exchange must log that it answers again.
    EXPECT_TRUE(exchange(get("/status/200")).completed());
    EXPECT_EQ(linesAbout(lines, "127.0.0.1:" + std::to_string(server.port()) + " answers again"),
              1);
    setLogSink(previous);
}

// While the game ends, a server that cannot be reached is kept quiet without a word, and is not
// noted: once the end is over, its absence is told as usual.
TEST(ServerReachTest, AServerAwayWhileTheGameEndsIsNotToldNorNoted) {
    // ServerReach keeps shared static state, so it is reset before and after this test to keep
    // other tests independent.
    ServerReach::reset();
    std::vector<std::string> lines;
    const LogSink previous = setLogSink([&](const std::string& line) { lines.push_back(line); });
    const std::string refused =
        "Failed to connect to 127.0.0.1 port 9 after 0 ms: Couldn't connect to server";
    // quiet returns true in both phases. While ending is set it logs nothing, and the first line
    // appears only after ending is cleared, which shows the address was not recorded as away
    // during the end.
    ServerReach::setEnding(true);
    EXPECT_TRUE(ServerReach::quiet(refused));
    EXPECT_TRUE(lines.empty()) << lines.front();
    ServerReach::setEnding(false);
    EXPECT_TRUE(ServerReach::quiet(refused));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("nothing answers at 127.0.0.1:9"), std::string::npos) << lines[0];
    setLogSink(previous);
    ServerReach::reset();
}

TEST_F(HttpClientTest, RefusesUnsafeRequestsAfterSendReturns) {
    // Four requests must be refused: a file URL, an ftp URL, a header value carrying CR LF, and
    // the DELETE method.
    struct Case {
        const char* name;
        HttpRequest request;
    };
    HttpRequest file;
    file.url = "file:///etc/passwd";
    HttpRequest ftp;
    ftp.url = "ftp://127.0.0.1/";
    HttpRequest injected = get("/status/200");
    injected.headers = {{"X-Name", "shop\r\nX-Admin: yes"}};
    HttpRequest method = get("/status/200");
    method.method = "DELETE";
    const Case cases[] = {
        {"File", file}, {"Ftp", ftp}, {"HeaderInjection", injected}, {"Method", method}};
    for (const Case& c : cases) {
        std::optional<HttpResponse> reply;
        http.send(c.request, [&](const HttpResponse& r) { reply = r; });
        // The refusal must not arrive inside send; it may come only once the run loop is pumped,
        // so a caller's callback never runs before send has returned.
        EXPECT_FALSE(reply) << c.name << ": answered inside send()";
        ASSERT_TRUE(test::pumpUntil([&] { return reply.has_value(); }, &http)) << c.name;
        EXPECT_FALSE(reply->completed()) << c.name;
        EXPECT_EQ(reply->status, 0) << c.name;
    }
}

TEST_F(HttpClientTest, KeepsWorkingAfterTheRunLoopIsReset) {
    EXPECT_EQ(exchange(get("/status/200")).status, 200);
    RunLoop::main().reset();  // forgets every poller, as between tests
    // A reply carrying the new status 201 shows that the client still completes transfers after
    // the run loop has forgotten its pollers.
    EXPECT_EQ(exchange(get("/status/201")).status, 201);
}
