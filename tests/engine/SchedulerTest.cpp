/*
 * Exercises the engine's scheduler through nodes and the Director singleton. Each test schedules
 * keyed callbacks on a node in a running scene, advances virtual time with Director::get().step or
 * the fixture's stepFrames, and checks what the callbacks saw and when. Together the tests pin
 * down how intervals count, repeat and delay, the order of targets and timers, changes made from
 * inside a callback within the same frame, pausing and time scale, and how long nodes live while
 * timers and weak calls refer to them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Scheduler.h"
#include "support/EngineFixture.h"

namespace boutique::test {
namespace {

class SchedulerTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The node joins a running scene so it is on stage;
        // OffStageNodesArePausedAndTheirTimeDoesNotCount shows that timers of a node off stage
        // neither fire nor count time.
        scene = runScene();
        node = Node::create();
        scene->addChild(node);
    }
    std::shared_ptr<Scene> scene;
    std::shared_ptr<Node> node;
};

TEST_F(SchedulerTest, IntervalTimersFireWithTheTimeSinceTheyLastFired) {
    std::vector<float> passed;
    node->schedule(
        "spawn", [&](float dt) { passed.push_back(dt); }, 0.1f);
    stepFrames(15);  // 6 frames reach 0.1 s, then the count starts again from 0
    ASSERT_EQ(passed.size(), 2u);
    // The callback gets the sum of the frames it counted, not the 0.1 interval it asked for.
    EXPECT_NEAR(passed[0], 6 * kFrame, 1e-5);
    EXPECT_NEAR(passed[1], 6 * kFrame, 1e-5);
    // Unscheduled so that only the new timer adds to passed from here on.
    node->unschedule("spawn");
    node->schedule(
        "slow", [&](float dt) { passed.push_back(dt); }, 0.25f);
    Director::get().step(0.2f);
    Director::get().step(0.2f);  // handed the whole 0.4 s counted, the rest is not kept
    // The count restarted at 0 after the 0.4 firing, so this 0.2 stays under 0.25 and nothing more
    // fires.
    Director::get().step(0.2f);
    ASSERT_EQ(passed.size(), 3u);
    EXPECT_NEAR(passed[2], 0.4f, 1e-5);
}

TEST_F(SchedulerTest, AOneSecondTimerFiresOnTheSixtiethFrame) {
    int fired = 0;
    node->schedule(
        "tick", [&](float) { ++fired; }, 1.0f);
    // 59 frames fall just short of 1 s, so the timer fires only once the 60th frame's time is
    // added.
    stepFrames(59);
    EXPECT_EQ(fired, 0);
    stepFrames(1);
    EXPECT_EQ(fired, 1);
}

TEST_F(SchedulerTest, IntervalZeroFiresEveryFrameAndUpdateGetsTheFrameTime) {
    struct Ticker : Node {
        std::vector<float> dts;
        void update(float dt) override { dts.push_back(dt); }
    };
    auto ticker = std::make_shared<Ticker>();
    scene->addChild(ticker);
    ticker->scheduleUpdate();
    int every = 0;
    // With no interval the timer fires on every step.
    node->schedule("every", [&](float) { ++every; });
    Director::get().step(0.02f);
    Director::get().step(0.03f);
    EXPECT_EQ(every, 2);
    // Compared exactly: update gets each step's time unchanged, not a sum.
    EXPECT_EQ(ticker->dts, (std::vector<float>{0.02f, 0.03f}));
}

TEST_F(SchedulerTest, RepeatAndDelayCountFirings) {
    std::vector<float> once;
    node->scheduleOnce(
        "later", [&](float dt) { once.push_back(dt); }, 0.5f);
    int repeated = 0;
    // Interval 0.1 s, repeat 2, delay 0.3 s: the first firing comes once the delay has passed,
    // then two repeats follow, three firings in all.
    node->schedule(
        "thrice", [&](float) { ++repeated; }, 0.1f, 2, 0.3f);
    Director::get().step(0.25f);
    EXPECT_TRUE(once.empty());
    EXPECT_EQ(repeated, 0);
    Director::get().step(0.25f);  // 0.5 s: the delay of both has passed
    EXPECT_EQ(once.size(), 1u);
    EXPECT_EQ(repeated, 1);
    // Ten more steps of 0.1 s: the one-shot does not fire again, and the repeated timer adds its
    // two repeats and then ends.
    stepFrames(10, 0.1f);
    EXPECT_EQ(once.size(), 1u);
    EXPECT_EQ(repeated, 3);
    // Timers that have run out are removed, so their keys no longer count as scheduled.
    EXPECT_FALSE(node->isScheduled("later"));
    EXPECT_FALSE(node->isScheduled("thrice"));
}

TEST_F(SchedulerTest, AKeyNamesItsCallbackForUnschedulingAndRescheduling) {
    std::vector<std::string> log;
    node->schedule(
        "a", [&](float) { log.push_back("a"); }, 0);
    node->schedule("b", [&](float) {
        log.push_back("b");
        node->unschedule("b");  // a callback may end itself
    });
    // Each frame runs the node's timers in the order they were scheduled, and b runs only in the
    // first frame because it ended itself.
    stepFrames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a"}));
    // Scheduling a key again changes its interval, not the number of timers.
    node->schedule(
        "a", [&](float) { log.push_back("A"); }, 1.0f);
    log.clear();
    // 60 frames reach 1 s once and only the new function runs, so it replaced the old one instead
    // of running beside it.
    stepFrames(60);
    EXPECT_EQ(log, (std::vector<std::string>{"A"}));
}

TEST_F(SchedulerTest, TimersScheduledDuringAFrameStartCountingWithTheNext) {
    int inner = 0;
    node->schedule("outer", [&](float) {
        node->schedule("inner", [&](float) { ++inner; });
        node->unschedule("outer");
    });
    // inner is added during this step but does not run in it, even though it fires every frame.
    Director::get().step(0.5f);
    EXPECT_EQ(inner, 0);
    Director::get().step(0.5f);
    EXPECT_EQ(inner, 1);
}

TEST_F(SchedulerTest, TimersRunTargetByTargetInOrderOfArrivalWhereverTheyWereScheduled) {
    auto first = Node::create();
    auto second = Node::create();
    auto third = Node::create();
    for (const auto& n : {first, second, third}) scene->addChild(n);
    std::vector<std::string> log;
    auto logger = [&log](std::string name) { return [&log, name](float) { log.push_back(name); }; };
    first->schedule("a", logger("first.a"));
    second->schedule("b", [&](float) {
        log.push_back("second.b");
        // During the frame: one for a target earlier in the order, one for a new target,
        // one for a target whose only timer ended in this frame.
        first->schedule("c", logger("first.c"));
        third->schedule("d", logger("third.d"));
        second->unschedule("b");
        second->schedule("e", logger("second.e"));
    });
    Director::get().step(kFrame);
    // The three timers scheduled during the frame wait for the next step, and b does not run
    // again.
    EXPECT_EQ(log, (std::vector<std::string>{"first.a", "second.b"}));
    log.clear();
    Director::get().step(kFrame);
    // c runs after a within first. second keeps its place ahead of third even though its only
    // timer ended before e was scheduled, and third comes last although d was scheduled before e.
    EXPECT_EQ(log, (std::vector<std::string>{"first.a", "first.c", "second.e", "third.d"}));
    // a, c, e and d: b's removal left four timers.
    EXPECT_EQ(Scheduler::get().timerCount(), 4u);
}

TEST_F(SchedulerTest, ATargetWhoseTimersWereAllEndedComesLastWhenItSchedulesAgain) {
    auto other = Node::create();
    scene->addChild(other);
    std::vector<std::string> log;
    node->schedule("a", [&](float) {
        log.push_back("a");
        node->unscheduleAllSelectors();
        node->schedule("b", [&](float) { log.push_back("b"); });
    });
    other->schedule("o", [&](float) { log.push_back("o"); });
    // First frame: node arrived before other, so a runs before o, then node's timers are all ended
    // and b takes their place.
    Director::get().step(kFrame);
    // Second frame: o now runs before b, because node's ending all its timers sent it to the back.
    Director::get().step(kFrame);
    node->unscheduleAllSelectors();  // between frames as well
    node->schedule("c", [&](float) { log.push_back("c"); });
    Director::get().step(kFrame);
    // The third frame again puts other before node's new timer c.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "o", "o", "b", "o", "c"}));
    // Only o and c are left.
    EXPECT_EQ(Scheduler::get().timerCount(), 2u);
}

TEST_F(SchedulerTest, TheTimeHandedOnIsTheFrameTimesAddedOneFrameAtATime) {
    // Every timer sums the frame times since it last fired, one frame at a time from 0, in
    // double precision; it is handed that sum as a float.
    auto counted = [](std::initializer_list<float> frames) {
        double elapsed = 0;
        for (float dt : frames) elapsed += dt;
        return static_cast<float>(elapsed);
    };
    const float f[] = {kFrame, 0.013f, kFrame, 0.021f, kFrame, 0.0071f, 0.03f};
    std::vector<float> early, late;
    node->schedule(
        "early", [&](float dt) { early.push_back(dt); }, 0.05f);
    Director::get().step(f[0]);
    node->schedule(
        "late", [&](float dt) { late.push_back(dt); }, 0.05f);
    // early has counted f[0] already; late starts counting from f[1].
    for (int i = 1; i < 7; ++i) Director::get().step(f[i]);
    // Both pass 0.05 s on the fourth frame, and again on the last.
    EXPECT_EQ(early,
              (std::vector<float>{counted({f[0], f[1], f[2], f[3]}), counted({f[4], f[5], f[6]})}));
    EXPECT_EQ(late, (std::vector<float>{counted({f[1], f[2], f[3]}), counted({f[4], f[5], f[6]})}));
}

TEST_F(SchedulerTest, ACallbackMayRescheduleItsOwnKeyWithAnotherFunction) {
    std::vector<std::string> log;
    node->schedule(
        "job",
        [&](float) {
            log.push_back("old");
            node->schedule(
                "job", [&](float) { log.push_back("new"); }, 0.5f);
        },
        0.1f);
    node->schedule(
        "steady", [&](float) { log.push_back("steady"); }, 0.1f);
    // The first step runs the old function, which swaps in the new one at 0.5 s; the next two
    // steps leave it short of that.
    stepFrames(3, 0.1f);
    // The new function at the new interval; the other timer keeps its own.
    EXPECT_EQ(log, (std::vector<std::string>{"old", "steady", "steady", "steady"}));
    stepFrames(3, 0.1f);
    // The new function fires on the sixth step, 0.5 s of steps after the rescheduling, and still
    // ahead of steady, so the key kept its place among the node's timers.
    EXPECT_EQ(log, (std::vector<std::string>{"old", "steady", "steady", "steady", "steady",
                                             "steady", "new", "steady"}));
}

TEST_F(SchedulerTest, PausingAndResumingFromACallbackActsWithinTheFrame) {
    auto later = Node::create();
    scene->addChild(later);
    stepFrames(1);
    std::vector<std::string> log;
    node->schedule("pause", [&](float) {
        log.push_back("pause");
        node->pauseSchedulerAndActions();  // its other timer stops at once
        later->resumeSchedulerAndActions();
    });
    node->schedule("after", [&](float) { log.push_back("after"); });
    later->schedule("later", [&](float) { log.push_back("later"); });
    // later starts the frame paused; node's callback resumes it during the frame.
    later->pauseSchedulerAndActions();
    Director::get().step(kFrame);
    // after is skipped because node paused itself within the frame, and later runs in the same
    // frame it was resumed.
    EXPECT_EQ(log, (std::vector<std::string>{"pause", "later"}));
    node->resumeSchedulerAndActions();
    log.clear();
    Director::get().step(kFrame);
    // Resumed between frames, node runs pause again, which pauses it again before after is
    // reached.
    EXPECT_EQ(log, (std::vector<std::string>{"pause", "later"}));
    EXPECT_TRUE(Scheduler::get().isTargetPaused(node.get()));
}

TEST_F(SchedulerTest, ANodeRemovedByItsTimerLivesUntilItsTimersOfTheFrameAreThrough) {
    struct Watched : Node {
        std::vector<std::string>* log = nullptr;
        ~Watched() override { log->push_back("gone"); }
    };
    std::vector<std::string> log;
    auto watched = std::make_shared<Watched>();
    watched->log = &log;
    auto other = Node::create();
    scene->addChild(watched);
    scene->addChild(other);
    stepFrames(1);
    Watched* raw = watched.get();
    watched->schedule("leave", [&, raw](float) {
        log.push_back("leave");
        scene->removeChild(raw, true);
        log.push_back(raw->isRunning() ? "running" : "off stage");
    });
    watched->schedule("stay", [&](float) { log.push_back("stay"); });
    other->schedule("other", [&](float) { log.push_back("other"); });
    // From here the scene holds the only share of the watched node.
    watched.reset();
    Director::get().step(kFrame);
    // The node is already off stage inside its own callback yet still alive; it is destroyed once
    // its timers for the frame are through, before other's timer runs, and stay never runs.
    EXPECT_EQ(log, (std::vector<std::string>{"leave", "off stage", "gone", "other"}));
    // Removing the node ended its timers, leaving only other's.
    EXPECT_EQ(Scheduler::get().timerCount(), 1u);
}

TEST_F(SchedulerTest, OffStageNodesArePausedAndTheirTimeDoesNotCount) {
    int fired = 0;
    auto off = Node::create();
    off->schedule(
        "t", [&](float) { ++fired; }, 0.5f);
    Director::get().step(1.0f);
    EXPECT_EQ(fired, 0);
    scene->addChild(off);
    // The full second that passed off stage was not counted: 0.4 s on stage is still short of 0.5.
    Director::get().step(0.4f);
    EXPECT_EQ(fired, 0);
    Director::get().step(0.1f);
    EXPECT_EQ(fired, 1);
}

// Targets here are plain ints passed by address to the scheduler directly, with no node.
TEST_F(SchedulerTest, UpdatesRunByPriorityThenArrivalAndTimeScaleStretchesTime) {
    Scheduler& scheduler = Scheduler::get();
    std::vector<int> order;
    int t1 = 0, t2 = 0, t3 = 0;
    scheduler.scheduleUpdate(&t1, 5, [&](float) { order.push_back(1); });
    scheduler.scheduleUpdate(&t2, -5, [&](float) { order.push_back(2); });
    scheduler.scheduleUpdate(&t3, 5, [&](float) { order.push_back(3); });
    float seen = 0;
    scheduler.schedule(
        &t1, "scaled", [&](float dt) { seen = dt; }, 0);
    scheduler.setTimeScale(0.5f);
    Director::get().step(0.1f);
    // Priority -5 runs before 5, and the two at 5 run in the order they were scheduled.
    EXPECT_EQ(order, (std::vector<int>{2, 1, 3}));
    // A time scale of 0.5 halves the 0.1 s step before any timer sees it.
    EXPECT_FLOAT_EQ(seen, 0.05f);
    // The targets are locals, so every timer on them is removed before the test returns.
    scheduler.unscheduleAllForTarget(&t1);
    scheduler.unscheduleAllForTarget(&t2);
    scheduler.unscheduleAllForTarget(&t3);
}

TEST_F(SchedulerTest, DirectorPauseStopsTimeAndResumeStartsWithAZeroStep) {
    float total = 0;
    node->schedule("sum", [&](float dt) { total += dt; });
    Director::get().pause();
    Director::get().step(1.0f);
    EXPECT_EQ(total, 0.0f);
    Director::get().resume();
    Director::get().step(1.0f);
    // The first step after resume counts as zero time.
    EXPECT_EQ(total, 0.0f);
    Director::get().step(0.25f);
    EXPECT_EQ(total, 0.25f);
    Director::get().setNextDeltaTimeZero(true);
    Director::get().step(0.25f);
    // setNextDeltaTimeZero also turns the next step into zero time.
    EXPECT_EQ(total, 0.25f);
}

TEST_F(SchedulerTest, ACallbackMayDestroyItsOwnNode) {
    std::weak_ptr<Node> watch = node;
    Node* raw = node.get();
    // The callback captures the raw pointer only, so the timer keeps no share of the node.
    node->schedule("bye", [this, raw](float) { scene->removeChild(raw, true); });
    node.reset();
    stepFrames(2);
    // Once the scene drops the node, nothing else keeps it alive and its timer is gone.
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(Scheduler::get().timerCount(), 0u);
}

// A node kind with one operation that takes the timer's time and one that takes nothing.
struct Counter : Node {
    std::vector<float> ticks;
    int pokes = 0;
    // Takes the timer's time; the test below gives it to scheduleMember and to weakCall.
    void tick(float dt) { ticks.push_back(dt); }
    // Takes nothing, so it shows how the time is dropped for operations without arguments.
    void poke() { ++pokes; }
};

TEST_F(SchedulerTest, MemberTimersCallTheOperationWithOrWithoutTheTime) {
    auto counter = std::make_shared<Counter>();
    scene->addChild(counter);
    counter->scheduleMember("tick", &Counter::tick, 0.1f);
    counter->scheduleOnceMember("poke", &Counter::poke, 0.25f);
    // The two shares are this pointer and the one the scene took at addChild.
    EXPECT_EQ(counter.use_count(), 2) << "the timers hold no share of their node";
    for (int i = 0; i < 3; ++i) Director::get().step(0.1f);
    ASSERT_EQ(counter->ticks.size(), 3u);
    for (float dt : counter->ticks) EXPECT_NEAR(dt, 0.1f, 1e-5);
    // Three steps of 0.1 s pass 0.25 s once, so poke fires a single time.
    EXPECT_EQ(counter->pokes, 1);
    stepFrames(30);
    EXPECT_EQ(counter->pokes, 1);
    EXPECT_FALSE(counter->isScheduled("poke"));
    EXPECT_TRUE(counter->isScheduled("tick"));
}

TEST_F(SchedulerTest, AWeakCallReachesItsNodeOnlyWhileItLives) {
    auto counter = std::make_shared<Counter>();
    std::function<void(float)> tick = counter->weakCall(&Counter::tick);
    std::function<void(float)> pokeWithTime = counter->weakCall(&Counter::poke);
    // The same operation can be wrapped either with or without the time argument.
    std::function<void()> poke = counter->weakCall(&Counter::poke);
    tick(0.5f);
    pokeWithTime(0.5f);  // an operation without arguments ignores the time
    poke();
    EXPECT_EQ(counter->ticks, (std::vector<float>{0.5f}));
    EXPECT_EQ(counter->pokes, 2);

    std::weak_ptr<Counter> watch = counter;
    counter.reset();
    EXPECT_TRUE(watch.expired()) << "the calls hold no share of their node";
    tick(0.5f);  // nothing left to reach: they do nothing
    poke();
}

TEST_F(SchedulerTest, DelayedRunLoopCallsFollowVirtualFrames) {
    int called = 0;
    RunLoop::main().callAfter(0.5, [&] { ++called; });
    // 29 frames fall short of half a second and 31 pass it, so the delayed call runs on the time
    // the steps give.
    stepFrames(29);
    EXPECT_EQ(called, 0);
    stepFrames(2);
    EXPECT_EQ(called, 1);
}

}  // namespace
}  // namespace boutique::test
