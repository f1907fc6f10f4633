#include <gtest/gtest.h>

#include <functional>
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
    EXPECT_NEAR(passed[0], 6 * kFrame, 1e-5);
    EXPECT_NEAR(passed[1], 6 * kFrame, 1e-5);
    node->unschedule("spawn");
    node->schedule(
        "slow", [&](float dt) { passed.push_back(dt); }, 0.25f);
    Director::get().step(0.2f);
    Director::get().step(0.2f);  // handed the whole 0.4 s counted, the rest is not kept
    Director::get().step(0.2f);
    ASSERT_EQ(passed.size(), 3u);
    EXPECT_NEAR(passed[2], 0.4f, 1e-5);
}

TEST_F(SchedulerTest, AOneSecondTimerFiresOnTheSixtiethFrame) {
    int fired = 0;
    node->schedule(
        "tick", [&](float) { ++fired; }, 1.0f);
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
    node->schedule("every", [&](float) { ++every; });
    Director::get().step(0.02f);
    Director::get().step(0.03f);
    EXPECT_EQ(every, 2);
    EXPECT_EQ(ticker->dts, (std::vector<float>{0.02f, 0.03f}));
}

TEST_F(SchedulerTest, RepeatAndDelayCountFirings) {
    std::vector<float> once;
    node->scheduleOnce(
        "later", [&](float dt) { once.push_back(dt); }, 0.5f);
    int repeated = 0;
    node->schedule(
        "thrice", [&](float) { ++repeated; }, 0.1f, 2, 0.3f);
    Director::get().step(0.25f);
    EXPECT_TRUE(once.empty());
    EXPECT_EQ(repeated, 0);
    Director::get().step(0.25f);  // 0.5 s: the delay of both has passed
    EXPECT_EQ(once.size(), 1u);
    EXPECT_EQ(repeated, 1);
    stepFrames(10, 0.1f);
    EXPECT_EQ(once.size(), 1u);
    EXPECT_EQ(repeated, 3);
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
    stepFrames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a"}));
    // Scheduling a key again changes its interval, not the number of timers.
    node->schedule(
        "a", [&](float) { log.push_back("A"); }, 1.0f);
    log.clear();
    stepFrames(60);
    EXPECT_EQ(log, (std::vector<std::string>{"A"}));
}

TEST_F(SchedulerTest, TimersScheduledDuringAFrameStartCountingWithTheNext) {
    int inner = 0;
    node->schedule("outer", [&](float) {
        node->schedule("inner", [&](float) { ++inner; });
        node->unschedule("outer");
    });
    Director::get().step(0.5f);
    EXPECT_EQ(inner, 0);
    Director::get().step(0.5f);
    EXPECT_EQ(inner, 1);
}

TEST_F(SchedulerTest, OffStageNodesArePausedAndTheirTimeDoesNotCount) {
    int fired = 0;
    auto off = Node::create();
    off->schedule(
        "t", [&](float) { ++fired; }, 0.5f);
    Director::get().step(1.0f);
    EXPECT_EQ(fired, 0);
    scene->addChild(off);
    Director::get().step(0.4f);
    EXPECT_EQ(fired, 0);
    Director::get().step(0.1f);
    EXPECT_EQ(fired, 1);
}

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
    EXPECT_EQ(order, (std::vector<int>{2, 1, 3}));
    EXPECT_FLOAT_EQ(seen, 0.05f);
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
    EXPECT_EQ(total, 0.0f);
    Director::get().step(0.25f);
    EXPECT_EQ(total, 0.25f);
    Director::get().setNextDeltaTimeZero(true);
    Director::get().step(0.25f);
    EXPECT_EQ(total, 0.25f);
}

TEST_F(SchedulerTest, ACallbackMayDestroyItsOwnNode) {
    std::weak_ptr<Node> watch = node;
    Node* raw = node.get();
    node->schedule("bye", [this, raw](float) { scene->removeChild(raw, true); });
    node.reset();
    stepFrames(2);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(Scheduler::get().timerCount(), 0u);
}

// A node kind with one operation that takes the timer's time and one that takes nothing.
struct Counter : Node {
    std::vector<float> ticks;
    int pokes = 0;
    void tick(float dt) { ticks.push_back(dt); }
    void poke() { ++pokes; }
};

TEST_F(SchedulerTest, MemberTimersCallTheOperationWithOrWithoutTheTime) {
    auto counter = std::make_shared<Counter>();
    scene->addChild(counter);
    counter->scheduleMember("tick", &Counter::tick, 0.1f);
    counter->scheduleOnceMember("poke", &Counter::poke, 0.25f);
    EXPECT_EQ(counter.use_count(), 2) << "the timers hold no share of their node";
    for (int i = 0; i < 3; ++i) Director::get().step(0.1f);
    ASSERT_EQ(counter->ticks.size(), 3u);
    for (float dt : counter->ticks) EXPECT_NEAR(dt, 0.1f, 1e-5);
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
    stepFrames(29);
    EXPECT_EQ(called, 0);
    stepFrames(2);
    EXPECT_EQ(called, 1);
}

}  // namespace
}  // namespace boutique::test
