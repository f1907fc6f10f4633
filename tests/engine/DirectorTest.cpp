/*
 * Tests the order in which the director starts and ends scenes. ProbeScene writes each lifecycle
 * call into a Log owned by the fixture, and DirectorTest::scene wires that log in before a scene
 * is used. The tests cover run, push, pop and replace, which take effect only at the next step,
 * and a cross-fade that keeps the old scene until it ends. They also cover the virtual clock and
 * coordinate flips, and layouts that wait until the scene is next drawn, touched or read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Actions.h"
#include "engine/Node.h"
#include "engine/TransitionCrossFade.h"
#include "support/EngineFixture.h"

namespace boutique::test {
namespace {

using Log = std::vector<std::string>;

struct ProbeScene : Scene {
    // This must be set before the scene enters, since every callback writes through it; scene()
    // sets it.
    Log* log = nullptr;
    std::string name;
    void onEnter() override {
        Scene::onEnter();
        // Enter and finish are logged after the base call, and exit and cleanup before it, so each
        // entry marks the point where that phase is complete or about to start.
        log->push_back("enter " + name);
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        log->push_back("finish " + name);
    }
    void onExit() override {
        log->push_back("exit " + name);
        Scene::onExit();
    }
    void cleanup() override {
        log->push_back("cleanup " + name);
        Scene::cleanup();
    }
};

class DirectorTest : public EngineFixture {
protected:
    std::shared_ptr<ProbeScene> scene(const std::string& name) {
        auto s = std::make_shared<ProbeScene>();
        s->log = &log;
        s->name = name;
        return s;
    }
    Director& director() { return Director::get(); }
    Log log;
};

TEST_F(DirectorTest, SceneChangesTakeEffectAtTheNextFrame) {
    auto a = scene("a");
    director().runWithScene(a);
    // runWithScene only queues the scene. Nothing runs or enters until the first step.
    EXPECT_EQ(director().getRunningScene(), nullptr);
    EXPECT_TRUE(director().isAnimating());
    director().step(0);
    EXPECT_EQ(director().getRunningScene(), a);
    EXPECT_EQ(log, (Log{"enter a", "finish a"}));
}

TEST_F(DirectorTest, PushKeepsTheSceneBelowAndPopCleansUpTheTop) {
    auto a = scene("a");
    auto b = scene("b");
    director().runWithScene(a);
    director().step(0);
    auto mover = Node::create();
    a->addChild(mover);
    mover->runAction(MoveBy::create(1, Point(10, 0)));
    director().pushScene(b);
    // MoveBy covers 10 points in 1 s, so this half second moves the node to x = 5 before b covers
    // a.
    director().step(0.5f);  // the frame's time still reaches a, then b takes over
    log.clear();
    director().step(0.5f);
    EXPECT_NEAR(mover->getPosition().x, 5.0f, 1e-4);  // paused while a is covered
    EXPECT_EQ(director().sceneStackSize(), 2u);
    director().popScene();
    director().step(0);
    EXPECT_EQ(director().getRunningScene(), a);
    EXPECT_EQ(log, (Log{"exit b", "cleanup b", "enter a", "finish a"}));
    director().step(0.5f);
    // After the pop, a's actions resume from x = 5 and the remaining half second brings the node
    // to 10.
    EXPECT_NEAR(mover->getPosition().x, 10.0f, 1e-4);
}

TEST_F(DirectorTest, ReplaceCleansUpTheOldScene) {
    auto a = scene("a");
    director().runWithScene(a);
    director().step(0);
    log.clear();
    director().replaceScene(scene("b"));
    director().step(0);
    EXPECT_EQ(log, (Log{"exit a", "cleanup a", "enter b", "finish b"}));
    EXPECT_EQ(director().sceneStackSize(), 1u);
}

TEST_F(DirectorTest, ACrossFadeKeepsTheOldSceneOnStageUntilItEnds) {
    auto a = scene("a");
    auto b = scene("b");
    director().runWithScene(a);
    director().step(0);
    log.clear();
    director().replaceScene(TransitionCrossFade::create(0.5f, b));
    director().step(kFrame);
    // After one frame of the fade only b has entered. a exits and is cleaned up only once the fade
    // is over, after b's finish.
    EXPECT_EQ(log, (Log{"enter b"}));
    stepFrames(40);
    EXPECT_EQ(director().getRunningScene(), b);
    EXPECT_EQ(log, (Log{"enter b", "exit a", "finish b", "cleanup a"}));
}

TEST_F(DirectorTest, PoppingTheLastSceneEndsTheDirector) {
    director().runWithScene(scene("a"));
    director().step(0);
    director().popScene();
    EXPECT_EQ(director().getRunningScene(), nullptr);
    EXPECT_FALSE(director().isAnimating());
    EXPECT_EQ(log.back(), "cleanup a");
}

TEST_F(DirectorTest, StepsMoveTheVirtualClockAndViewPointsFlip) {
    double before = Clock::now();
    director().step(0.25f);
    EXPECT_NEAR(Clock::now() - before, 0.25, 1e-6);
    // The y axis flips between UI and GL coordinates: (10, 20) maps to (10, 300) and back.
    EXPECT_EQ(director().convertToGL(Point(10, 20)), Point(10, 300));
    EXPECT_EQ(director().convertToUI(Point(10, 300)), Point(10, 20));
    EXPECT_DOUBLE_EQ(director().getAnimationInterval(), 1.0 / 60.0);
}

// A layout put off to the frame: laid out once for each ask, when the scene is next looked
// at (a frame drawn, a touch, a reader asking), never by a step that draws nothing; one whose
// node is gone by then is passed over.
struct LaidOutNode : Node {
    // Counts calls to layOutForTheFrame, so each ask can be matched to exactly one layout.
    int layouts = 0;
    void layOutForTheFrame() override { ++layouts; }
};

TEST_F(DirectorTest, ALayoutPutOffToTheFrameWaitsForTheSceneToBeLookedAt) {
    auto node = std::make_shared<LaidOutNode>();
    director().setDrawsEveryFrame(false);
    director().layOutBeforeLooking(node);
    director().layOutBeforeLooking(std::make_shared<LaidOutNode>());  // gone at once
    stepFrames(3);
    EXPECT_EQ(node->layouts, 0) << "no frame drawn, nothing looked at";
    director().getTouchDispatcher().touchBegan(1, Point(5, 5));
    EXPECT_EQ(node->layouts, 1) << "a touch meets the scene laid out";
    director().getTouchDispatcher().touchEnded(1, Point(5, 5));
    // The touch already ran the pending layout, so nothing is left and the count stays at 1.
    director().layOutPending();
    EXPECT_EQ(node->layouts, 1) << "once for each ask";

    director().layOutBeforeLooking(node);
    director().layOutPending();
    EXPECT_EQ(node->layouts, 2) << "a reader asks";
    director().layOutBeforeLooking(node);
    director().setDrawsEveryFrame(true);
    stepFrames(1);
    EXPECT_EQ(node->layouts, 3) << "before the frame is drawn";
    // No new ask was made, so a second drawn frame does not lay out again.
    stepFrames(1);
    EXPECT_EQ(node->layouts, 3);
}

}  // namespace
}  // namespace boutique::test
