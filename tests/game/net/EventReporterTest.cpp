// The event reporter on a fake transport: when reports go out, what a send carries, which
// replies take records off the queue, and the queue file across starts (also a damaged one).

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "foundation/Clock.h"
#include "foundation/FakeTransport.h"
#include "foundation/Json.h"
#include "foundation/KeyedArchiver.h"
#include "foundation/KeyedUnarchiver.h"
#include "foundation/PropertyList.h"
#include "foundation/ServerEndpoints.h"
#include "foundation/ServerReach.h"
#include "game/net/DeviceIdentities.h"
#include "game/net/EventReporter.h"
#include "support/LogCapture.h"
#include "support/TestWorld.h"

namespace boutique::test {
namespace {

class EventReporterTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::useVirtualTime(1'700'000'000); }
    void TearDown() override { world.reset(); }

    std::unique_ptr<EventReporter> make() {
        EventReporter::Hooks hooks;
        hooks.enabled = [this] { return gateOn; };
        hooks.udid = [this] { return udid; };
        return std::make_unique<EventReporter>(std::move(hooks), transport);
    }
    Value body(std::size_t index) const {
        return Json::parse(transport->sent().at(index).request.body).value_or(Value());
    }
    // The identifiers a send carried.
    std::set<std::string> sentIds(std::size_t index) const {
        std::set<std::string> ids;
        const Value sent = body(index);
        for (const Value& record : sent["events"].asArray())
            ids.insert(record["identifier"].asString());
        return ids;
    }
    static std::set<std::string> idsOf(const Dictionary& queue) {
        std::set<std::string> ids;
        for (const auto& [id, record] : queue) ids.insert(id);
        return ids;
    }
    static HttpResponse acknowledging(const std::vector<std::string>& ids) {
        Array list(ids.begin(), ids.end());
        return FakeTransport::ok(Json::serialize(Value(Dictionary{{"events", list}})));
    }

    TestWorld world;
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    bool gateOn = true;
    std::string udid = "server-udid-1";
};

TEST_F(EventReporterTest, BatchesOfFourAtMostOnceInFourSeconds) {
    // Each step: seconds to wait, then one report; the sends started so far, and how many
    // records the last one carried. Nothing is acknowledged, so the queue only grows.
    struct Step {
        double wait;
        std::size_t sends;
        std::size_t carried;
    };
    const Step steps[] = {
        {5, 0, 0},     // 1 queued
        {0, 0, 0},     // 2
        {0, 0, 0},     // 3: three reports send nothing
        {0, 1, 4},     // the 4th, more than 4 s after creation, sends all four
        {1, 1, 4},     // 5 queued, but the last send began 1 s ago
        {1, 1, 4},     // 6
        {2.5, 2, 7},   // 4.5 s after the last send the whole queue goes
        {4, 2, 7},     // exactly 4 s later: not yet
        {0.01, 3, 9},  // just past 4 s
    };
    auto reporter = make();
    int index = 0;
    for (const Step& s : steps) {
        Clock::advance(s.wait);
        reporter->reportEvent("STEP", index);
        ASSERT_EQ(transport->sent().size(), s.sends) << "step " << index;
        if (s.sends > 0) {
            EXPECT_EQ(sentIds(s.sends - 1).size(), s.carried) << "step " << index;
        }
        ++index;
    }
    EXPECT_EQ(reporter->events().size(), 9u);
}

TEST_F(EventReporterTest, TheFirstReportsWithinFourSecondsOfCreationWait) {
    auto reporter = make();
    for (int i = 0; i < 5; ++i) reporter->reportEvent("EARLY");
    EXPECT_TRUE(transport->sent().empty());
    Clock::advance(4.5);
    reporter->reportEvent("LATER");
    ASSERT_EQ(transport->sent().size(), 1u);
    EXPECT_EQ(sentIds(0).size(), 6u);
}

TEST_F(EventReporterTest, ASendCarriesTheHeaderAndEveryRecord) {
    auto reporter = make();
    Clock::advance(10);
    reporter->reportEvent("USER_ENTER_GAME");
    reporter->reportEvent("USER_REACHED_LEVEL", 7);
    reporter->reportEvent("PLAYER_STATS", Dictionary{{"level", 7}, {"coins", 120}});
    reporter->reportEvent("MONEY_SPENT", 0.69);
    ASSERT_EQ(transport->sent().size(), 1u);
    const HttpRequest& request = transport->sent()[0].request;
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.url, ServerEndpoints::get().url(ServerEndpoints::Server::Events, "/report"));
    ASSERT_EQ(request.headers.size(), 1u);
    EXPECT_EQ(request.headers[0].first, "Content-Length");
    EXPECT_EQ(request.headers[0].second, std::to_string(request.body.size()));

    const Value sent = body(0);
    EXPECT_EQ(sent.asDictionary().size(), 2u);
    // No "ifa" on the desktop; the social client's device id.
    EXPECT_EQ(sent["header"], Value(Dictionary{{"udid", "server-udid-1"}, {"game", "KV"}}));
    std::map<std::string, Value> byName;
    for (const Value& record : sent["events"].asArray()) {
        EXPECT_EQ(record["identifier"].asString().size(), 36u);
        EXPECT_DOUBLE_EQ(record["timestamp"].asDouble(), 1'700'000'010);
        byName[record["event"].asString()] = record;
    }
    ASSERT_EQ(byName.size(), 4u);
    EXPECT_FALSE(byName["USER_ENTER_GAME"].contains("value"));
    EXPECT_EQ(byName["USER_REACHED_LEVEL"]["value"].asDouble(), 7);
    EXPECT_EQ(byName["PLAYER_STATS"]["value"]["coins"].asInt(), 120);
    EXPECT_DOUBLE_EQ(byName["MONEY_SPENT"]["value"].asDouble(), 0.69);

    // Without a device id from the social client, the installation's own.
    udid.clear();
    EXPECT_EQ(reporter->header()["udid"].asString(), DeviceIdentities::deviceId());
}

TEST_F(EventReporterTest, OnlyAcknowledgedRecordsLeaveTheQueue) {
    // The reply to a send of four records, and which of them stay queued (by position).
    struct Case {
        const char* what;
        std::function<HttpResponse(const std::vector<std::string>& ids)> reply;
        std::set<std::size_t> stay;
    };
    const Case cases[] = {
        {"two acknowledged",
         [](auto& ids) {
             return acknowledging({ids[0], ids[2]});
         },
         {1, 3}},
        {"all acknowledged", [](auto& ids) { return acknowledging(ids); }, {}},
        {"unknown ids",
         [](auto&) {
             return acknowledging({"nobody", "else"});
         },
         {0, 1, 2, 3}},
        {"not JSON", [](auto&) { return FakeTransport::ok("<html>oops</html>"); }, {0, 1, 2, 3}},
        {"no events member", [](auto&) { return FakeTransport::ok("{\"ok\": 1}"); }, {0, 1, 2, 3}},
        {"events not a list",
         [](auto& ids) { return FakeTransport::ok("{\"events\": \"" + ids[0] + "\"}"); },
         {0, 1, 2, 3}},
        {"ids of other kinds",
         [](auto&) { return FakeTransport::ok("{\"events\": [1, null, {}]}"); },
         {0, 1, 2, 3}},
        {"a JSON list",
         [](auto& ids) { return FakeTransport::ok("[\"" + ids[0] + "\"]"); },
         {0, 1, 2, 3}},
        // An error status fails the send, whatever the page says.
        {"status 500 listing ids",
         [](auto& ids) {
             HttpResponse r = acknowledging(ids);
             r.status = 500;
             return r;
         },
         {0, 1, 2, 3}},
        {"no connection",
         [](auto&) {
             HttpResponse r;
             r.error = "Couldn't connect to server";
             return r;
         },
         {0, 1, 2, 3}},
        {"timed out",
         [](auto&) {
             HttpResponse r;
             r.error = "Operation timed out";
             r.timedOut = true;
             return r;
         },
         {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(EventReporter::queueFile());
        transport = std::make_shared<FakeTransport>();
        auto reporter = make();
        Clock::advance(5);
        for (int i = 0; i < 4; ++i) reporter->reportEvent("E" + std::to_string(i));
        ASSERT_EQ(transport->sent().size(), 1u) << c.what;
        std::vector<std::string> ids;
        const Value sent = body(0);
        for (const Value& record : sent["events"].asArray())
            ids.push_back(record["identifier"].asString());
        LogCapture log;
        ASSERT_TRUE(transport->answerOldest(c.reply(ids))) << c.what;
        std::set<std::string> expected;
        for (std::size_t i : c.stay) expected.insert(ids[i]);
        EXPECT_EQ(idsOf(reporter->events()), expected) << c.what;
        EXPECT_EQ(reporter->sendsInFlight(), 0u) << c.what;
        // Every reply that is no acknowledgement leaves a line; a well-formed one need not.
        const std::string what = c.what;
        if (c.stay.size() == 4 && what != "unknown ids" && what != "ids of other kinds") {
            EXPECT_NE(log.text(), "") << c.what;
        }

        // What stays goes out again with the next send, and the file holds the queue.
        Clock::advance(5);
        reporter->send();
        if (!expected.empty()) {
            ASSERT_EQ(transport->sent().size(), 2u) << c.what;
            EXPECT_EQ(sentIds(1), expected) << c.what;
        }
        auto again = make();
        EXPECT_EQ(idsOf(again->events()), expected) << c.what;
    }
}

TEST_F(EventReporterTest, TheQueueSurvivesARestartAndLeftoversGoAtOnce) {
    std::set<std::string> left;
    {
        auto reporter = make();
        reporter->reportEvent("A");
        reporter->reportEvent("B", 2);
        left = idsOf(reporter->events());
        EXPECT_TRUE(transport->sent().empty());
    }  // the process ends without going to the background
    ASSERT_TRUE(std::filesystem::exists(EventReporter::queueFile()));

    auto reporter = make();
    EXPECT_EQ(idsOf(reporter->events()), left);
    // Two records, fewer than a batch, go at creation.
    ASSERT_EQ(transport->sent().size(), 1u);
    EXPECT_EQ(sentIds(0), left);
    transport->answerOldest(acknowledging({left.begin(), left.end()}));
    EXPECT_TRUE(reporter->events().empty());
    EXPECT_TRUE(make()->events().empty());
}

// The queue file is the whole queue: it is written for a batch, a send, the background and
// the reporter's end, not at every report. A kill loses at most the records of one batch.
TEST_F(EventReporterTest, TheQueueFileIsWrittenWhenItMattersNotAtEveryReport) {
    auto onDisk = [] {
        std::ifstream in(EventReporter::queueFile(), std::ios::binary);
        const Data bytes{std::istreambuf_iterator<char>(in), {}};
        const auto queue = KeyedUnarchiver::unarchiveValueWithData(bytes);
        return queue && queue->isDictionary() ? queue->asDictionary().size() : 0u;
    };
    auto reporter = make();
    // Each step: seconds to wait, then what happens; the records on disk after it.
    struct Step {
        double wait;
        std::function<void()> act;
        std::size_t written;
    };
    auto report = [&] { reporter->reportEvent("E"); };
    const Step steps[] = {
        {0, report, 0}, {0, report, 0},
        {0, report, 0}, {0, report, 4},   // a batch waits unwritten
        {0, report, 4}, {5, report, 6},   // a send begins: what it carries is on disk first
        {0, report, 6}, {0, [&] { reporter->pauseSession(); }, 7},  // the background
        {0, report, 7}, {0, [&] { reporter.reset(); }, 8},  // the reporter's end
    };
    int index = 0;
    for (const Step& step : steps) {
        Clock::advance(step.wait);
        step.act();
        EXPECT_EQ(onDisk(), step.written) << "step " << index;
        ++index;
    }
    EXPECT_EQ(transport->sent().size(), 2u);
}

// Sends that keep failing are told once: a server that is not there as every client tells
// it, another failure until a send gets through again.
TEST_F(EventReporterTest, FailedSendsAreToldOnce) {
    const struct {
        const char* what;
        HttpResponse response;
        const char* told;
    } cases[] = {
        {"nothing listens",
         [] {
             HttpResponse r;
             r.error =
                 "Failed to connect to localhost port 5000 after 0 ms: Couldn't connect "
                 "to server";
             return r;
         }(),
         "nothing answers at localhost:5000"},
        {"status 503", FakeTransport::ok("busy", 503),
         "QuorConnection Has Failed! HTTP status 503"},
        {"timed out",
         [] {
             HttpResponse r;
             r.error = "Operation timed out";
             r.timedOut = true;
             return r;
         }(),
         "QuorConnection Has Failed! Operation timed out"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(EventReporter::queueFile());
        ServerReach::reset();
        transport = std::make_shared<FakeTransport>();
        auto reporter = make();
        reporter->reportEvent("E");
        LogCapture log;
        for (int i = 0; i < 10; ++i) {
            Clock::advance(5);
            reporter->send();
            ASSERT_TRUE(transport->answerOldest(c.response));
        }
        const std::string text = log.text();
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        EXPECT_NE(text.find(c.told), std::string::npos) << text;
    }
    // Once a send gets through, the next failure is told again.
    auto reporter = make();
    LogCapture log;
    for (const HttpResponse& reply :
         {FakeTransport::ok("busy", 503), acknowledging({}), FakeTransport::ok("busy", 503)}) {
        reporter->reportEvent("E");
        Clock::advance(5);
        reporter->send();
        ASSERT_TRUE(transport->answerOldest(reply));
    }
    const std::string text = log.text();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
}

TEST_F(EventReporterTest, WithTheGateOffNothingIsQueuedOrSent) {
    {
        auto reporter = make();
        reporter->reportEvent("KEPT");
    }
    gateOn = false;
    auto reporter = make();  // the leftover is not sent at creation
    Clock::advance(10);
    for (int i = 0; i < 6; ++i) reporter->reportEvent("DROPPED");
    reporter->pauseSession();  // nor on entering the background
    EXPECT_TRUE(transport->sent().empty());
    ASSERT_EQ(reporter->events().size(), 1u);
    EXPECT_EQ(reporter->events().begin()->second["event"].asString(), "KEPT");

    gateOn = true;  // records kept while the gate was off go once it is on
    reporter->pauseSession();
    EXPECT_EQ(transport->sent().size(), 1u);
}

TEST_F(EventReporterTest, TheBackgroundSendsWhateverIsQueued) {
    auto reporter = make();
    reporter->reportEvent("ONE");
    EXPECT_TRUE(transport->sent().empty());
    reporter->pauseSession();
    ASSERT_EQ(transport->sent().size(), 1u);
    EXPECT_EQ(sentIds(0), idsOf(reporter->events()));
}

TEST_F(EventReporterTest, ADamagedQueueFileIsRefusedAndTheQueueStartsEmpty) {
    auto archive = [](const Value& root) { return KeyedArchiver::archivedDataWithRootValue(root); };
    const Value good(
        Dictionary{{"X", Dictionary{{"identifier", "X"}, {"timestamp", 1.0}, {"event", "E"}}}});
    struct Case {
        const char* what;
        Data bytes;
        std::size_t kept;
        bool logged;
    };
    Data truncated = archive(good);
    truncated.resize(truncated.size() / 2);
    const Case cases[] = {
        {"garbage", Data{'n', 'o', 't', ' ', 'a', 'n', ' ', 'a', 'r', 'c', 'h', 'i', 'v', 'e'}, 0,
         true},
        {"empty file", Data{}, 0, true},
        {"truncated archive", truncated, 0, true},
        {"root is a list", archive(Value(Array{1, 2})), 0, true},
        {"root is a string", archive(Value("events")), 0, true},
        {"records of the wrong form",
         archive(Value(
             Dictionary{{"X", Dictionary{{"identifier", "X"}, {"timestamp", 1.0}, {"event", "E"}}},
                        {"Y", Dictionary{{"identifier", "Z"}, {"timestamp", 1.0}, {"event", "E"}}},
                        {"W", Dictionary{{"identifier", "W"}, {"event", "E"}}},
                        {"V", 12}})),
         1, true},
        {"a good file", archive(good), 1, false},
    };
    for (const Case& c : cases) {
        std::filesystem::create_directories(EventReporter::queueFile().parent_path());
        ASSERT_TRUE(PropertyList::writeBytesAtomically(EventReporter::queueFile(), c.bytes));
        LogCapture log;
        gateOn = false;  // keep the loaded queue where the test can see it
        auto reporter = make();
        EXPECT_EQ(reporter->events().size(), c.kept) << c.what;
        EXPECT_EQ(log.text().find("Event queue") != std::string::npos, c.logged)
            << c.what << ": " << log.text();
        // The reporter goes on working: a new report is queued and written (at its end).
        gateOn = true;
        reporter->reportEvent("AFTER");
        reporter.reset();
        EXPECT_EQ(make()->events().size(), c.kept + 1) << c.what;
        std::filesystem::remove(EventReporter::queueFile());
    }
}

}  // namespace
}  // namespace boutique::test
