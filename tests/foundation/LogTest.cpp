/*
 * Tests the process-wide log sink: swapping it hands back the previous sink, an empty sink falls
 * back to standard error, and HeldLog scopes hold the calling thread's lines and nest. It also
 * checks that test::LogCapture scopes nest, that concurrent log() calls reach the sink one line at
 * a time, and that fatalAssertion writes through the sink before the process dies. Because most
 * tests install sinks that write into local vectors, the fixture's TearDown must restore the
 * default before those locals are destroyed. A last suite compares stringWithFormat output with
 * printf-style formatting.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "foundation/Log.h"
#include "foundation/StringFormat.h"
#include "support/LogCapture.h"

using namespace boutique;

namespace {

// Puts the standard-error sink back whatever a test did.
class LogTest : public ::testing::Test {
protected:
    // Resetting here matters because most tests' sinks capture local vectors by reference; a sink
    // left installed would let a later log() write into a destroyed vector.
    void TearDown() override { setLogSink({}); }
};

TEST_F(LogTest, ASwappedSinkGetsEachLineAndHandsBackThePreviousOne) {
    std::vector<std::string> first;
    std::vector<std::string> second;
    // This holds because TearDown left the empty standard-error sink in place, so the first swap
    // returns an empty LogSink.
    EXPECT_FALSE(setLogSink([&](const std::string& line) { first.push_back(line); }));
    boutique::log("one");
    // The handed-back sink stays callable after it is replaced, so calling it directly still
    // appends to first even though log() itself never sends "three" there.
    LogSink replaced = setLogSink([&](const std::string& line) { second.push_back(line); });
    boutique::log("two");
    ASSERT_TRUE(replaced);
    replaced("three");  // the sink handed back is the first one
    EXPECT_EQ(first, (std::vector<std::string>{"one", "three"}));
    EXPECT_EQ(second, (std::vector<std::string>{"two"}));
}

// A held log keeps its own thread's lines until it hands them on or forgets them; another
// thread's lines pass meanwhile, and an inner holder hands its lines to the outer one.
TEST_F(LogTest, HeldLinesWaitForTheirHolder) {
    std::vector<std::string> lines;
    setLogSink([&](const std::string& line) { lines.push_back(line); });
    {
        HeldLog outer;
        boutique::log("kept");
        // The worker thread has no HeldLog of its own, so its line reaches the sink while outer is
        // still open; joining before going on keeps the order fixed.
        std::thread([] { boutique::log("from a worker"); }).join();
        {
            HeldLog inner;
            boutique::log("said another way");
            // drop() discards what inner held so far, so "said another way" reaches neither outer
            // nor the sink, yet "after the drop" still ends up in outer's lines.
            inner.drop();
            boutique::log("after the drop");
        }
        {
            HeldLog inner;
            // This inner HeldLog is destroyed without drop(), so its line goes to outer rather
            // than to the sink, as the two expectations below show.
            boutique::log("inner");
        }
        EXPECT_EQ(lines, (std::vector<std::string>{"from a worker"}));
        EXPECT_EQ(outer.lines(), (std::vector<std::string>{"kept", "after the drop", "inner"}));
    }
    // Only when outer is destroyed do its held lines reach the sink, after the worker's line and
    // in the order they were logged.
    EXPECT_EQ(lines,
              (std::vector<std::string>{"from a worker", "kept", "after the drop", "inner"}));
    // With no HeldLog alive on this thread, log() goes straight to the sink again.
    boutique::log("free again");
    EXPECT_EQ(lines.back(), "free again");
}

TEST_F(LogTest, AnEmptySinkMeansStandardErrorAgain) {
    std::vector<std::string> lines;
    setLogSink([&](const std::string& line) { lines.push_back(line); });
    // Replacing a real sink with an empty one restores standard-error output, so the collecting
    // sink must get nothing afterwards.
    setLogSink({});
    testing::internal::CaptureStderr();
    boutique::log("Session paused");
    boutique::log("");
    // Each call adds one newline, so the empty message still prints as a lone newline, giving two
    // at the end.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Session paused\n\n");
    EXPECT_TRUE(lines.empty());
}

TEST_F(LogTest, CapturesNestAndGiveTheSinkBack) {
    // outer replaces the sink, and inner then replaces outer's, so "b" goes only to inner.
    test::LogCapture outer;
    boutique::log("a");
    {
        test::LogCapture inner;
        boutique::log("b");
        // stop() returns the gathered text and ends the capture before the scope does; the text
        // stays readable through text() afterwards.
        EXPECT_EQ(inner.stop(), "b\n");
        boutique::log("c");  // the outer capture takes the lines again
        EXPECT_EQ(inner.text(), "b\n");
    }
    // inner's destructor after an earlier stop() must leave the sink alone, so "d" still reaches
    // outer.
    boutique::log("d");
    EXPECT_EQ(outer.stop(), "a\nc\nd\n");
}

TEST_F(LogTest, LinesFromSeveralThreadsArriveWholeAndOneAtATime) {
    // The sink itself takes no lock: log() must hand it one line at a time.
    std::vector<std::string> lines;
    setLogSink([&](const std::string& line) { lines.push_back(line); });
    constexpr int kThreads = 4;
    constexpr int kLines = 500;
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) {
                boutique::log("worker " + std::to_string(t) + " line " + std::to_string(i));
            }
        });
    }
    for (auto& worker : workers) worker.join();
    setLogSink({});
    // 4 threads times 500 lines gives 2000; a shorter count would mean lines were lost between
    // concurrent calls.
    ASSERT_EQ(lines.size(), std::size_t{kThreads * kLines});
    std::vector<int> next(kThreads, 0);
    for (const std::string& line : lines) {
        int t = -1;
        int i = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "worker %d line %d", &t, &i), 2) << line;
        ASSERT_TRUE(t >= 0 && t < kThreads) << line;
        // next[t] is the index worker t should show next, so lines from different workers may
        // interleave but each worker's must run 0, 1, 2 and on; a torn line fails the sscanf check
        // first.
        EXPECT_EQ(i, next[t]++) << "each worker's lines keep their order";
    }
}

TEST_F(LogTest, TheFatalAssertionWritesThroughTheSinkAndStops) {
    // With the default sink the message goes to standard error, which EXPECT_DEATH matches in the
    // child process it runs.
    EXPECT_DEATH(fatalAssertion("The file 'list-of-quests.plist' must exist"),
                 "The file 'list-of-quests.plist' must exist");
    // The sink is installed inside the death statement, so only the child process has it; the
    // "sink<...>" wrapping in the expected output shows fatalAssertion routed its message through
    // the sink before stopping.
    EXPECT_DEATH(
        {
            setLogSink(
                [](const std::string& line) { std::fprintf(stderr, "sink<%s>\n", line.c_str()); });
            fatalAssertion("There can only be one GameState");
        },
        "sink<There can only be one GameState>");
}

// Holds the expected text beside what stringWithFormat produced, so all cases are formatted before
// any is compared.
struct FormatCase {
    std::string expected;
    std::string made;
};

TEST(StringFormatTest, ShowsNumbersTheWayPrintfDoes) {
    const std::string longName(1000, 'x');
    // 3599.6 under %.0f rounds to 3600; static_cast<std::size_t>(-1) is the largest size_t,
    // printed as 18446744073709551615 where size_t has 64 bits; %.*s takes 3 as precision and
    // prints "abc"; %% yields one '%'; longName checks that a 1002-character result comes back
    // whole.
    const FormatCase cases[] = {
        {"", stringWithFormat("%s", "")},
        {"Floor 2: the clock went back 3600 s",
         stringWithFormat("Floor %d: the clock went back %.0f s", 2, 3599.6)},
        {"map 0.1 x 1e+07", stringWithFormat("map %g x %g", 0.1, 1e7)},
        {"18446744073709551615 bytes", stringWithFormat("%zu bytes", static_cast<std::size_t>(-1))},
        {"frame 'abc'", stringWithFormat("frame '%.*s'", 3, "abcdef")},
        {"100%", stringWithFormat("%d%%", 100)},
        {"<" + longName + ">", stringWithFormat("<%s>", longName.c_str())},
    };
    for (const auto& c : cases) EXPECT_EQ(c.made, c.expected);
}

}  // namespace
