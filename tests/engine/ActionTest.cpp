/*
 * Exercises actions as the Director's frame step drives them on nodes in a running scene:
 * Sequence, Spawn, Repeat, easing, tags, and how taking a node off the stage with or without
 * clean-up holds or ends its actions and timers. Many cases concern re-entry, where a call-back or
 * an action's own step stops actions, removes or drops its node, or starts new ones mid-frame.
 * StopCounter and StepLogger hook into their own step and stop to reach back into their node, and
 * keep counts and logs for the checks. Step sizes assume sixty frames a second, as the tests'
 * arithmetic does.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Actions.h"
#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "support/EngineFixture.h"

namespace boutique::test {
namespace {

// Counts its stops; the hooks let it reach back into the manager from its step or its stop.
class StopCounter : public ActionInterval {
public:
    explicit StopCounter(float duration) : ActionInterval(duration) {}
    // A clone takes only the duration: a fresh counter with no hooks and a count of zero.
    std::shared_ptr<Action> clone() const override {
        return std::make_shared<StopCounter>(duration_);
    }
    // t is the progress the manager passes in; the cases below treat 0.5 as halfway.
    void update(float t) override {
        if (onUpdate) onUpdate(t);
    }
    // Counting comes before the hook, so a hook that stops actions again still finds this stop
    // counted; the tests expect the count to end at exactly 1.
    void stop() override {
        ++stops;
        if (onStop) onStop();
        ActionInterval::stop();
    }
    std::function<void(float)> onUpdate;
    std::function<void()> onStop;
    int stops = 0;
};

class ActionTest : public EngineFixture {
protected:
    // The node joins the running scene before any test runs an action on it, since a node off the
    // stage holds its actions, as the removal tests show.
    void SetUp() override {
        EngineFixture::SetUp();
        scene = runScene();
        node = Node::create();
        scene->addChild(node);
    }
    std::shared_ptr<Scene> scene;
    std::shared_ptr<Node> node;
};

TEST_F(ActionTest, IntervalUsesTheFirstFrameAndEndsExactlyAtItsDuration) {
    node->runAction(MoveTo::create(0.5f, Point(100, 50)));
    Director::get().step(0.1f);
    EXPECT_NEAR(node->getPosition().x, 20.0f, 1e-4);  // the first frame counts in full
    stepFrames(24);                                   // 0.1 + 24/60 = 0.5 s
    // Exact equality: the final step lands on the target itself, not a float near it, and the
    // finished action leaves the node.
    EXPECT_EQ(node->getPosition(), Point(100, 50));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, SixtyFramesOfASecondFinishOnTheSixtieth) {
    node->runAction(MoveBy::create(1.0f, Point(60, 0)));
    // 59 frames make 59/60 s, short of the one-second duration, so the move is still running and x
    // is short of 60.
    stepFrames(59);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    EXPECT_LT(node->getPosition().x, 60.0f);
    // The sixtieth frame ends the action with x exactly 60, the target, rather than some float
    // near it.
    stepFrames(1);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    EXPECT_EQ(node->getPosition().x, 60.0f);
}

TEST_F(ActionTest, SequencePassesLeftoverTimeToTheNextAction) {
    std::vector<float> calls;
    node->runAction(Sequence::create({MoveBy::create(0.1f, Point(10, 0)), CallFunc::create([&] {
                                          calls.push_back(node->getPosition().x);
                                      }),
                                      MoveBy::create(0.1f, Point(0, 10))}));
    // 0.15 s finishes the first 0.1 s move and fires the call-back, which sees x already at 10.
    // The remaining 0.05 s goes to the second move: 10 * 0.05 / 0.1 = 5 on y.
    Director::get().step(0.15f);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FLOAT_EQ(calls[0], 10.0f);
    EXPECT_NEAR(node->getPosition().y, 5.0f, 1e-4);
    Director::get().step(0.05f);
    EXPECT_EQ(node->getPosition(), Point(10, 10));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ASequenceLeavesOutMissingActionsHoweverItIsMade) {
    // A factory, because each case needs its own fresh moves; the nullptr in the middle is what
    // every way of building must drop.
    auto parts = [] {
        return std::vector<std::shared_ptr<FiniteTimeAction>>{
            MoveBy::create(0.1f, Point(10, 0)), nullptr, MoveBy::create(0.1f, Point(0, 10))};
    };
    struct MadeCase {
        const char* name;
        std::function<std::shared_ptr<Action>()> make;
    };
    const MadeCase cases[] = {
        {"from a braced list",
         [] {
             return Sequence::create(
                 {MoveBy::create(0.1f, Point(10, 0)), nullptr, MoveBy::create(0.1f, Point(0, 10))});
         }},
        {"from a vector", [&] { return Sequence::create(parts()); }},
        {"as a clone", [&] { return Sequence::create(parts())->clone(); }},
        {"reversed twice", [&] { return Sequence::create(parts())->reverse()->reverse(); }},
    };
    for (const auto& c : cases) {
        auto n = Node::create();
        scene->addChild(n);
        auto action = c.make();
        // Two 0.1 s moves and nothing for the null give 0.2 s. A MoveBy reversed twice points the
        // original way again, so its positions match the other cases.
        EXPECT_FLOAT_EQ(std::static_pointer_cast<FiniteTimeAction>(action)->getDuration(), 0.2f)
            << c.name;
        n->runAction(action);
        // Same trace as the test above: after 0.15 s x is 10 and y is halfway at 5, and 0.05 s
        // more ends both moves.
        Director::get().step(0.15f);
        EXPECT_NEAR(n->getPosition().x, 10.0f, 1e-4) << c.name;
        EXPECT_NEAR(n->getPosition().y, 5.0f, 1e-4) << c.name;
        Director::get().step(0.05f);
        EXPECT_EQ(n->getPosition(), Point(10, 10)) << c.name;
        EXPECT_EQ(n->numberOfRunningActions(), 0u) << c.name;
    }
}

TEST_F(ActionTest, CallbacksFireAtTheirTimeInASequence) {
    std::vector<int> order;
    int three = 3;
    node->runAction(Sequence::create(
        {CallFunc::create([&] { order.push_back(1); }), DelayTime::create(0.5f),
         CallFuncN::create([&](Node* n) {
             EXPECT_EQ(n, node.get());
             order.push_back(2);
         }),
         CallFuncND::create([&](Node*, void* data) { order.push_back(*static_cast<int*>(data)); },
                            &three)}));
    // The first CallFunc fires in the very first frame; the delay then holds back the rest.
    Director::get().step(kFrame);
    EXPECT_EQ(order, (std::vector<int>{1}));
    // 1 + 28 = 29 frames is 29/60 s, still short of the 0.5 s delay.
    stepFrames(28);
    EXPECT_EQ(order, (std::vector<int>{1}));
    stepFrames(1);  // 30 frames: half a second
    // Both call-backs after the delay fire in the same frame, in order; CallFuncND passes back the
    // pointer given at creation, here to three.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(ActionTest, RepeatAndRepeatForeverCarryOvershootIntoTheNextRun) {
    auto counted = std::make_shared<int>(0);
    node->runAction(Repeat::create(
        Sequence::create({DelayTime::create(0.2f), CallFunc::create([counted] { ++*counted; })}),
        3));
    // Each run lasts 0.2 s, so 0.5 s completes two runs plus 0.1 s of the third, and that 0.1 s is
    // kept rather than lost.
    Director::get().step(0.5f);
    EXPECT_EQ(*counted, 2);
    // The third run needs only 0.1 s more, so it ends here and Repeat stops after 3 counts with
    // the rest of the step unused.
    Director::get().step(0.5f);
    EXPECT_EQ(*counted, 3);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);

    auto other = Node::create();
    scene->addChild(other);
    other->runAction(RepeatForever::create(MoveBy::create(1.0f, Point(10, 0))));
    // 2.5 s is two and a half runs of 10 each, 25 in all; RepeatForever never finishes, so it
    // stays on the node.
    Director::get().step(2.5f);
    EXPECT_NEAR(other->getPosition().x, 25.0f, 1e-3);
    EXPECT_EQ(other->numberOfRunningActions(), 1u);
}

TEST_F(ActionTest, SpawnRunsTogetherAndLastsAsTheLongest) {
    node->runAction(Spawn::create(
        {ScaleTo::create(0.2f, 2.0f), FadeTo::create(0.4f, 55), RotateBy::create(0.4f, 90)}));
    // At 0.2 s the ScaleTo is done and the 0.4 s rotation is half through, 45 of 90 degrees; the
    // Spawn keeps running for its longest member.
    Director::get().step(0.2f);
    EXPECT_FLOAT_EQ(node->getScale(), 2.0f);
    EXPECT_NEAR(node->getRotation(), 45.0f, 1e-3);
    // 0.4 s in total ends the rotation and the fade, and with them the Spawn.
    Director::get().step(0.2f);
    EXPECT_FLOAT_EQ(node->getRotation(), 90.0f);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

struct EaseCase {
    const char* name;
    // A plain function pointer, which the captureless lambdas below convert to; each wraps the
    // move it is given in one easing.
    std::shared_ptr<ActionInterval> (*make)(std::shared_ptr<ActionInterval>);
    float at;
    float expected;
};

TEST_F(ActionTest, EasingsShapeTheProgress) {
    // Each case moves x from 0 to 100 over 1 s, so x is 100 times the eased progress. The expected
    // values fit in at 0.5: 0.5^2 = 0.25. They fit out at 0.25: 0.25^(1/2) = 0.5. They fit in-out
    // at 0.25: 0.5 * (2 * 0.25)^2 = 0.125. They fit in-out at 0.75: 1 - 0.5 * (2 * 0.25)^2 =
    // 0.875.
    const EaseCase cases[] = {
        {"in", [](auto a) -> std::shared_ptr<ActionInterval> { return EaseIn::create(a, 2); }, 0.5f,
         25},
        {"out", [](auto a) -> std::shared_ptr<ActionInterval> { return EaseOut::create(a, 2); },
         0.25f, 50},
        {"in-out first half",
         [](auto a) -> std::shared_ptr<ActionInterval> { return EaseInOut::create(a, 2); }, 0.25f,
         12.5f},
        {"in-out second half",
         [](auto a) -> std::shared_ptr<ActionInterval> { return EaseInOut::create(a, 2); }, 0.75f,
         87.5f},
        {"back-out overshoots",
         [](auto a) -> std::shared_ptr<ActionInterval> { return EaseBackOut::create(a); }, 0.5f,
         108.77f},
    };
    for (const auto& c : cases) {
        auto n = Node::create();
        scene->addChild(n);
        n->runAction(c.make(MoveTo::create(1.0f, Point(100, 0))));
        Director::get().step(c.at);
        EXPECT_NEAR(n->getPosition().x, c.expected, 0.01) << c.name;
        // A further full second passes the end, and each easing, the overshooting one too, must
        // leave x exactly on 100.
        Director::get().step(1.0f);
        EXPECT_FLOAT_EQ(n->getPosition().x, 100.0f) << c.name << " ends on the target";
    }
}

TEST_F(ActionTest, RemovedWithoutCleanupActionsWaitAndResume) {
    node->runAction(MoveBy::create(1.0f, Point(100, 0)));
    // A quarter of the second gives x = 25 before the node leaves without clean-up.
    Director::get().step(0.25f);
    scene->removeChild(node, false);
    // Off the stage the move holds: the half second passes without it, and it stays on the node.
    Director::get().step(0.5f);
    EXPECT_NEAR(node->getPosition().x, 25.0f, 1e-3);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    scene->addChild(node);
    // Back on the stage it resumes from 25, and a further quarter gives 50, so the time spent away
    // is never caught up.
    Director::get().step(0.25f);
    EXPECT_NEAR(node->getPosition().x, 50.0f, 1e-3);
}

TEST_F(ActionTest, ANodeTakenOffTheStageByItsOwnActionHoldsItsOtherActionsAtOnce) {
    // The call-back takes its node off the stage without clean-up: the node's next action
    // does not step in that frame, and goes on from where it was once the node is back.
    node->runAction(CallFuncN::create([this](Node* n) { scene->removeChild(n, false); }));
    node->runAction(MoveBy::create(1.0f, Point(100, 0)));
    Director::get().step(0.25f);
    // The call-back runs first and takes the node off, so the move queued after it does not step:
    // x stays 0 and only the move remains.
    EXPECT_EQ(node->getPosition().x, 0.0f);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    scene->addChild(node);
    Director::get().step(0.25f);
    EXPECT_NEAR(node->getPosition().x, 25.0f, 1e-3);
}

TEST_F(ActionTest, ANodeTakenOffAndPutBackByItsOwnActionRunsItsOtherActionsOn) {
    // Off the stage and back within one call-back: the node never waits, so its next action
    // still steps in that frame, and the finished call-back leaves.
    node->runAction(CallFuncN::create([this](Node* n) {
        // keep is a shared owner taken from the raw Node* before the removal, and it is what is
        // handed back to addChild.
        auto keep = n->shared_from_this();
        scene->removeChild(n, false);
        scene->addChild(keep);
    }));
    node->runAction(MoveBy::create(1.0f, Point(100, 0)));
    Director::get().step(0.25f);
    // Within the same 0.25 s step the move ran, so x is 25 and only the move is left.
    EXPECT_NEAR(node->getPosition().x, 25.0f, 1e-3);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
}

TEST_F(ActionTest, RemovedWithCleanupActionsAndTimersEnd) {
    auto child = Node::create();
    node->addChild(child);
    child->runAction(MoveBy::create(1.0f, Point(100, 0)));
    int ticks = 0;
    child->schedule("tick", [&](float) { ++ticks; });
    // Clean-up on the parent reaches the child: its move and its tick timer end at once, before
    // any frame runs.
    scene->removeChild(node, true);
    EXPECT_EQ(child->numberOfRunningActions(), 0u);
    EXPECT_FALSE(child->isScheduled("tick"));
    // Re-adding does not revive them: three frames later no tick has happened and x is still 0.
    scene->addChild(node);
    stepFrames(3);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(child->getPosition().x, 0.0f);
}

TEST_F(ActionTest, TagsFindAndStopActions) {
    auto wait = DelayTime::create(5);
    wait->setTag(6);
    node->runAction(wait);
    node->runAction(RotateBy::create(5, 10));
    // getActionByTag hands back the raw pointer of the action that was run, so it compares with
    // wait.get().
    EXPECT_EQ(node->getActionByTag(6), wait.get());
    EXPECT_EQ(node->numberOfRunningActions(), 2u);
    // Only the tagged delay stops; the rotation keeps running until stopAllActions.
    node->stopActionByTag(6);
    EXPECT_EQ(node->getActionByTag(6), nullptr);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    node->stopAllActions();
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, AnActionMayRemoveItsOwnNodeAndStopItsSiblings) {
    std::weak_ptr<Node> watch = node;
    node->runAction(Sequence::create({DelayTime::create(0.1f), CallFuncN::create([](Node* n) {
                                          n->stopAllActions();
                                          n->removeFromParent(true);
                                      })}));
    node->runAction(MoveBy::create(1.0f, Point(10, 0)));
    // The test drops its own owner, so removal from the scene can end the node's life.
    node.reset();
    // Ten frames, 1/6 s, pass the 0.1 s delay. The call-back stops every action of its node, its
    // own sequence included, and removes the node with clean-up.
    stepFrames(10);
    EXPECT_TRUE(watch.expired());
    // Nothing is left running for the node that is gone, the unfinished move included.
    EXPECT_EQ(ActionManager::get().numberOfRunningActions(), 0u);
}

// Notes when it is destroyed.
class WatchedNode : public Node {
public:
    // The flag is held by reference and must outlive the node; the destructor sets it, so a test
    // can tell when the last owner has gone.
    explicit WatchedNode(bool& destroyed) : destroyed_(destroyed) {}
    ~WatchedNode() override { destroyed_ = true; }

private:
    bool& destroyed_;
};

TEST_F(ActionTest, ANodeDroppedByItsOwnCallbackLivesUntilItsActionsHaveRun) {
    // The call-back cleans the node up and lets go of its last owner; what follows in the
    // same step (the sequence's next call-back, the start of its move) still finds it whole,
    // and it goes once the frame is done with it.
    bool destroyed = false;
    auto watched = std::make_shared<WatchedNode>(destroyed);
    scene->addChild(watched);
    bool aliveForTheNextCall = false;
    watched->runAction(Sequence::create({CallFuncN::create([&](Node* n) {
                                             // Drops the test's owner; removeFromParent then drops
                                             // the scene's.
                                             watched.reset();
                                             n->removeFromParent(true);
                                         }),
                                         CallFuncN::create([&](Node* n) {
                                             // Reads the flag the destructor sets: it must still
                                             // be false here, in the same step, after the node
                                             // lost its owners.
                                             aliveForTheNextCall = !destroyed;
                                             n->setPosition(Point(5, 5));
                                         }),
                                         MoveBy::create(1.0f, Point(10, 0))}));
    // In one frame both call-backs run and the move starts; by the end of that frame the node is
    // destroyed and no action of it remains.
    Director::get().step(kFrame);
    EXPECT_TRUE(aliveForTheNextCall);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(ActionManager::get().numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, AnimationWithRestoreShowsItsFirstFrameHoweverItIsStopped) {
    // A 4 x 1 texture of 16 bytes, four per pixel, all set to 255; each frame below is one of its
    // pixels.
    auto texture = std::make_shared<Texture>(4, 1, std::vector<std::uint8_t>(16, 255));
    std::vector<std::shared_ptr<SpriteFrame>> frames;
    for (int i = 0; i < 4; ++i) frames.push_back(SpriteFrame::create(texture, Rect(i, 0, 1, 1)));
    // The animation shows frames 1, 2 and 3 at 0.1 s each; frame 0 is the sprite's own, the one
    // the restore must bring back.
    auto animation = std::make_shared<Animation>(
        std::vector<std::shared_ptr<SpriteFrame>>{frames[1], frames[2], frames[3]}, 0.1f);
    constexpr int kTag = 7;
    struct StopCase {
        const char* name;
        std::function<void(Sprite&)> stop;
    };
    const StopCase cases[] = {
        {"stopAction", [](Sprite& s) { s.stopAction(s.getActionByTag(kTag)); }},
        {"stopActionByTag", [](Sprite& s) { s.stopActionByTag(kTag); }},
        {"stopAllActions", [](Sprite& s) { s.stopAllActions(); }},
        {"removal with clean-up", [](Sprite& s) { s.removeFromParent(true); }},
        {"a call-back of another action",
         [](Sprite& s) {
             // The stop happens inside another action's call-back, so a frame is stepped to fire
             // it.
             s.runAction(CallFuncN::create([](Node* n) { n->stopActionByTag(kTag); }));
             Director::get().step(kFrame);
         }},
    };
    for (bool repeat : {false, true}) {
        for (const auto& c : cases) {
            auto sprite = Sprite::createWithSpriteFrame(frames[0]);
            scene->addChild(sprite);
            // The animation runs under kTag, repeating or not by the outer loop.
            sprite->animateTagRepeatRestore(animation, kTag, repeat, true);
            // 0.15 s falls in the second 0.1 s slot, so frames[2] shows; checking it first proves
            // the animation moved off frame 0 before the stop.
            Director::get().step(0.15f);
            ASSERT_TRUE(sprite->isFrameDisplayed(frames[2].get())) << c.name;
            c.stop(*sprite);
            // Every way of stopping, for a single and a repeating run, removes the tagged action
            // and puts frame 0 back.
            EXPECT_EQ(sprite->getActionByTag(kTag), nullptr) << c.name << " repeat " << repeat;
            EXPECT_TRUE(sprite->isFrameDisplayed(frames[0].get()))
                << c.name << " repeat " << repeat;
        }
    }
}

TEST_F(ActionTest, EveryActionThatLeavesIsStoppedOnceAfterItsStep) {
    using Reach = std::function<void(StopCounter&, Node&)>;
    struct StopOnceCase {
        const char* name;
        Reach inStep;  // halfway through, from inside its own step
        Reach inStop;  // from inside its stop
        Reach after;   // from outside, halfway through
    };
    const StopOnceCase cases[] = {
        {"ends by itself", nullptr, nullptr, nullptr},
        {"stops itself in its step", [](StopCounter& a, Node& n) { n.stopAction(&a); }, nullptr,
         nullptr},
        {"stops every action of its node in its step",
         [](StopCounter&, Node& n) { n.stopAllActions(); }, nullptr, nullptr},
        {"its node is cleaned up in its step",
         [](StopCounter&, Node& n) { n.removeFromParent(true); }, nullptr, nullptr},
        {"its own stop stops every action of its node", nullptr,
         [](StopCounter&, Node& n) { n.stopAllActions(); }, nullptr},
        {"stopped and then cleaned up", nullptr, nullptr,
         [](StopCounter& a, Node& n) {
             n.stopAction(&a);
             n.removeFromParent(true);
         }},
    };
    for (const auto& c : cases) {
        auto n = Node::create();
        scene->addChild(n);
        // 0.1 s long, so its step passes halfway at about 0.05 s, and it ends by itself well
        // inside the 12 frames (0.2 s) below.
        auto action = std::make_shared<StopCounter>(0.1f);
        StopCounter& a = *action;
        // -1 means no in-step hook has run; it stays -1 in cases without one, which the check
        // below still accepts.
        int stopsSeenInStep = -1;
        if (c.inStep) {
            a.onUpdate = [&](float t) {
                // Runs the hook once, at the first step at or past halfway; later steps find
                // stopsSeenInStep already set.
                if (t < 0.5f || stopsSeenInStep >= 0) return;
                c.inStep(a, *n);
                // Records how many stops had happened while still inside the step; a stop asked
                // for from its own step must wait until the step returns, so this must be 0.
                stopsSeenInStep = a.stops;
            };
        }
        if (c.inStop) a.onStop = [&] { c.inStop(a, *n); };
        n->runAction(action);
        if (c.after) {
            // Half of the 0.1 s passes first, so the outside stop and clean-up land on a running
            // action.
            Director::get().step(0.05f);
            c.after(a, *n);
        }
        stepFrames(12);
        // Exactly one stop in every case, even where a stop is asked for twice or the stop itself
        // stops every action again.
        EXPECT_EQ(a.stops, 1) << c.name;
        EXPECT_LT(stopsSeenInStep, 1) << c.name << ": stopped inside its own step";
        EXPECT_EQ(n->numberOfRunningActions(), 0u) << c.name;
    }
    EXPECT_EQ(ActionManager::get().numberOfRunningActions(), 0u);
}

// Writes its name into a shared log at every step; `onFirstStep` runs once, inside the first.
class StepLogger : public ActionInterval {
public:
    // Ten seconds long, so no logger ends within the two frames the test steps.
    StepLogger(char name, std::string& log) : ActionInterval(10.0f), name_(name), log_(log) {}
    std::shared_ptr<Action> clone() const override {
        // The clone writes into the same log but has no hook.
        return std::make_shared<StepLogger>(name_, log_);
    }
    void update(float) override {
        log_ += name_;
        if (auto hook = std::move(onFirstStep)) hook(*getTarget());
    }
    std::function<void(Node&)> onFirstStep;

private:
    char name_;
    std::string& log_;
};

TEST_F(ActionTest, AStepThatChangesItsOwnNodesActionsLeavesTheRestOfTheFrameInOrder) {
    // Three actions a, b, c on one node; in its first step one of them changes the node's
    // list. Each frame's log names the actions stepped, in order.
    struct ListChangeCase {
        const char* name;
        char who;  // the action whose first step makes the change
        std::function<void(Node&, std::vector<std::shared_ptr<Action>>&, std::string&)> change;
        const char* firstFrame;
        const char* secondFrame;
    };
    // Adding d in a's first step leaves this frame as abc, and d begins next frame at the end.
    // Stopping b from a skips b at once, giving ac. A stop by b of itself or of a shows only next
    // frame, since both already logged. Stopping all in b cuts c from this frame and leaves d
    // alone next. Pausing in a leaves this frame a and the next empty.
    const ListChangeCase cases[] = {
        {"adds an action to its node", 'a',
         [](Node& n, auto&, std::string& log) {
             n.runAction(std::make_shared<StepLogger>('d', log));
         },
         "abc", "abcd"},
        {"stops the action after it", 'a',
         [](Node& n, auto& list, std::string&) { n.stopAction(list[1].get()); }, "ac", "ac"},
        {"stops itself", 'b',
         [](Node& n, auto& list, std::string&) { n.stopAction(list[1].get()); }, "abc", "ac"},
        {"stops the action before it", 'b',
         [](Node& n, auto& list, std::string&) { n.stopAction(list[0].get()); }, "abc", "bc"},
        {"stops all and starts another", 'b',
         [](Node& n, auto&, std::string& log) {
             n.stopAllActions();
             n.runAction(std::make_shared<StepLogger>('d', log));
         },
         "ab", "d"},
        {"pauses its node", 'a', [](Node& n, auto&, std::string&) { n.pauseSchedulerAndActions(); },
         "a", ""},
    };
    for (const auto& c : cases) {
        auto n = Node::create();
        scene->addChild(n);
        std::string log;
        // Filled before any step, so list[0] is a and list[1] is b by the time a hook indexes it.
        std::vector<std::shared_ptr<Action>> list;
        for (char name : {'a', 'b', 'c'}) {
            auto action = std::make_shared<StepLogger>(name, log);
            if (name == c.who)
                action->onFirstStep = [&](Node& target) { c.change(target, list, log); };
            list.push_back(action);
            n->runAction(action);
        }
        Director::get().step(kFrame);
        EXPECT_EQ(log, c.firstFrame) << c.name;
        log.clear();
        Director::get().step(kFrame);
        EXPECT_EQ(log, c.secondFrame) << c.name;
        // Cleans up after each case so the final check finds the manager empty.
        n->removeFromParent(true);
    }
    EXPECT_EQ(ActionManager::get().numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ACallbackMayLetGoOfItsOwnCallFunc) {
    // Its function, captures and all, stays whole until the call returns, whether the call
    // lets go of the last owner of the action or the action has no shared owner at all.
    const std::string payload(64, 'x');  // long enough to live on the heap
    std::string seen;
    std::shared_ptr<CallFunc> owner;
    owner = CallFunc::create([&owner, &seen, payload] {
        // Drops the only owner of the CallFunc from inside its own function; payload is read after
        // that, so the captured copy must still be there.
        owner.reset();
        seen = payload;
    });
    // update is called directly, without a node or a frame, to run the function.
    owner->update(1.0f);
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(seen, payload);

    seen.clear();
    // No shared_ptr at all: the action lives on the stack.
    CallFunc unowned([&seen, payload] { seen = payload; });
    unowned.update(1.0f);
    EXPECT_EQ(seen, payload);
}

TEST_F(ActionTest, ActionsStartedDuringAFrameBeginWithTheNext) {
    auto other = Node::create();
    scene->addChild(other);
    // The CallFunc fires in the first 0.5 s step and starts a 1 s move on another node.
    node->runAction(
        CallFunc::create([&] { other->runAction(MoveBy::create(1.0f, Point(60, 0))); }));
    Director::get().step(0.5f);
    // That move did not step within the frame it was started in, so x is still 0.
    EXPECT_EQ(other->getPosition().x, 0.0f);
    Director::get().step(0.5f);
    // Its first step is the next frame's full 0.5 s: 60 * 0.5 / 1 = 30.
    EXPECT_NEAR(other->getPosition().x, 30.0f, 1e-3);
}

}  // namespace
}  // namespace boutique::test
