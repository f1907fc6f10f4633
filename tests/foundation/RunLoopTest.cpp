/*
 * Drives RunLoop under virtual time, where Clock::advance moves the clock and each poll() runs
 * what is due. Within a full poll the tests expect posted tasks first, then replies from
 * postReply, then due calls. Work added during a poll waits for the next one, and pollNetwork runs
 * only pollers and replies. record() builds a task that appends its name to ran, so each test
 * compares the order that came out.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "foundation/Clock.h"
#include "foundation/RunLoop.h"
#include "support/TestWorld.h"

using namespace boutique;

class RunLoopTest : public ::testing::Test {
protected:
    // Virtual time starts at 1.4e9 seconds before each test, so callAfter delays are measured on a
    // clock that only advance() moves.
    void SetUp() override { Clock::useVirtualTime(1'400'000'000.0); }

    test::TestWorld world;

    RunLoop loop;
    std::vector<std::string> ran;
    RunLoop::Task record(std::string name) {
        // The name is captured by value and ran through this, so the task must run before the
        // fixture is destroyed.
        return [this, name] { ran.push_back(name); };
    }
};

TEST_F(RunLoopTest, DelayedCallsRunOnceDueInOrderOfDueTime) {
    loop.callAfter(2.0, record("late"));
    loop.callAfter(1.0, record("early"));
    loop.callAfter(1.0, record("early-second"));
    // A zero delay is due at once, so the first poll runs it alone.
    loop.callAfter(0, record("now"));
    loop.poll();
    EXPECT_EQ(ran, (std::vector<std::string>{"now"}));
    // 0.999 s is just short of the two calls at 1.0 s.
    Clock::advance(0.999);
    loop.poll();
    EXPECT_EQ(ran.size(), 1u);
    // At 2.499 s all three remaining calls are due. The two at 1.0 run in the order they were
    // added, before the one at 2.0.
    Clock::advance(1.5);
    loop.poll();
    EXPECT_EQ(ran, (std::vector<std::string>{"now", "early", "early-second", "late"}));
    loop.poll();
    EXPECT_EQ(ran.size(), 4u);  // each call runs once
}

TEST_F(RunLoopTest, CancelStopsACallEvenFromAnEarlierCallInTheSamePoll) {
    RunLoop::TaskId second = 0;
    // After 2 s both this call and second are due in the same poll. This one runs first because it
    // is due earlier, and its cancel still stops second.
    loop.callAfter(1.0, [&] {
        ran.push_back("first");
        loop.cancel(second);
    });
    second = loop.callAfter(1.5, record("second"));
    RunLoop::TaskId third = loop.callAfter(1.0, record("third"));
    EXPECT_TRUE(loop.isPending(third));
    loop.cancel(third);
    EXPECT_FALSE(loop.isPending(third));
    loop.cancel(9999);  // unknown ids are ignored
    Clock::advance(2.0);
    loop.poll();
    EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
    EXPECT_FALSE(loop.isPending(second));
}

TEST_F(RunLoopTest, WorkAddedDuringAPollWaitsForTheNextPoll) {
    loop.post([&] {
        ran.push_back("posted");
        // Both are added while a poll is running, so they wait for the next poll even though
        // zero-delay is due at once.
        loop.post(record("posted-again"));
        loop.callAfter(0, record("zero-delay"));
    });
    loop.poll();
    EXPECT_EQ(ran, (std::vector<std::string>{"posted"}));
    loop.poll();
    EXPECT_EQ(ran, (std::vector<std::string>{"posted", "posted-again", "zero-delay"}));
}

TEST_F(RunLoopTest, TasksPostedFromWorkerThreadsRunOnThePollingThread) {
    const auto mainThread = std::this_thread::get_id();
    constexpr int kThreads = 4, kPerThread = 250;
    int count = 0;
    bool allOnMain = true;
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        // Four threads post 1000 tasks in all. The tasks run only in poll on the main thread, so
        // only that thread touches count and allOnMain.
        workers.emplace_back([&] {
            for (int i = 0; i < kPerThread; ++i) {
                loop.post([&] {
                    ++count;
                    allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
                });
            }
        });
    }
    for (auto& w : workers) w.join();
    EXPECT_EQ(count, 0);  // nothing runs before the main thread polls
    loop.poll();
    EXPECT_EQ(count, kThreads * kPerThread);
    EXPECT_TRUE(allOnMain);
}

TEST_F(RunLoopTest, PollersRunEveryPollAndMayRemoveEachOther) {
    int a = 0, b = 0;
    RunLoop::TaskId idB = 0;
    loop.addPoller([&] {
        ++a;
        if (a == 2) loop.removePoller(idB);
    });
    // B is added after A, so A runs first in each poll.
    idB = loop.addPoller([&] { ++b; });
    loop.poll();
    loop.poll();
    loop.poll();
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 1);  // removed by the first poller before its turn in the second poll
}

TEST_F(RunLoopTest, ResetDropsEverythingEvenMidPoll) {
    int poller = 0;
    loop.addPoller([&] { ++poller; });
    loop.post([&] {
        ran.push_back("resetter");
        // Resetting from inside a task drops the task queued behind it, the due call and the
        // poller. The poller still counted 1, so it ran before the posted tasks in that poll.
        loop.reset();
    });
    loop.post(record("after-reset"));
    loop.callAfter(0, record("call"));
    loop.poll();
    Clock::advance(10);
    loop.poll();
    EXPECT_EQ(ran, (std::vector<std::string>{"resetter"}));
    EXPECT_EQ(poller, 1);
}

TEST_F(RunLoopTest, TheMainLoopIsOneSharedInstance) {
    EXPECT_EQ(&RunLoop::main(), &RunLoop::main());
    // The shared instance keeps whatever earlier tests left in it, so it is emptied first.
    // record's task captures this, so it is polled before the test ends.
    RunLoop::main().reset();
    RunLoop::main().post(record("main"));
    RunLoop::main().poll();
    EXPECT_EQ(ran, (std::vector<std::string>{"main"}));
}

// The network's turn alone: the pollers and the replies handed back run, in their order; the
// game's own posted tasks and its due calls wait, in their places, for the next full poll.
TEST_F(RunLoopTest, TheNetworksTurnRunsPollersAndRepliesOnly) {
    int poller = 0;
    loop.addPoller([&] { ++poller; });
    loop.post(record("task 1"));
    loop.postReply(record("reply 1"));
    loop.post(record("task 2"));
    loop.callAfter(0, record("call"));
    loop.postReply(record("reply 2"));
    // The replies run in the order they were given; the posted tasks between them and the due call
    // are held.
    loop.pollNetwork();
    EXPECT_EQ(poller, 1);
    EXPECT_EQ(ran, (std::vector<std::string>{"reply 1", "reply 2"}));
    loop.pollNetwork();  // nothing of the game's is ever run so
    EXPECT_EQ(ran.size(), 2u);
    ran.clear();
    loop.postReply(record("reply 3"));
    loop.poll();
    // The full poll runs the held tasks first, then the new reply, then the due call.
    EXPECT_EQ(ran, (std::vector<std::string>{"task 1", "task 2", "reply 3", "call"}));
}
