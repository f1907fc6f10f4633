#include <gtest/gtest.h>

#include <vector>

#include "EngineFixture.h"
#include "engine/Actions.h"
#include "engine/Node.h"

namespace boutique::test {
namespace {

class ActionTest : public EngineFixture {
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

TEST_F(ActionTest, IntervalUsesTheFirstFrameAndEndsExactlyAtItsDuration) {
    node->runAction(MoveTo::create(0.5f, Point(100, 50)));
    Director::get().step(0.1f);
    EXPECT_NEAR(node->getPosition().x, 20.0f, 1e-4);  // the first frame counts in full
    stepFrames(24);                                   // 0.1 + 24/60 = 0.5 s
    EXPECT_EQ(node->getPosition(), Point(100, 50));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, SixtyFramesOfASecondFinishOnTheSixtieth) {
    node->runAction(MoveBy::create(1.0f, Point(60, 0)));
    stepFrames(59);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    EXPECT_LT(node->getPosition().x, 60.0f);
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
    Director::get().step(0.15f);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FLOAT_EQ(calls[0], 10.0f);
    EXPECT_NEAR(node->getPosition().y, 5.0f, 1e-4);
    Director::get().step(0.05f);
    EXPECT_EQ(node->getPosition(), Point(10, 10));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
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
    Director::get().step(kFrame);
    EXPECT_EQ(order, (std::vector<int>{1}));
    stepFrames(28);
    EXPECT_EQ(order, (std::vector<int>{1}));
    stepFrames(1);  // 30 frames: half a second
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(ActionTest, RepeatAndRepeatForeverCarryOvershootIntoTheNextRun) {
    auto counted = std::make_shared<int>(0);
    node->runAction(Repeat::create(
        Sequence::create({DelayTime::create(0.2f), CallFunc::create([counted] { ++*counted; })}),
        3));
    Director::get().step(0.5f);
    EXPECT_EQ(*counted, 2);
    Director::get().step(0.5f);
    EXPECT_EQ(*counted, 3);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);

    auto other = Node::create();
    scene->addChild(other);
    other->runAction(RepeatForever::create(MoveBy::create(1.0f, Point(10, 0))));
    Director::get().step(2.5f);
    EXPECT_NEAR(other->getPosition().x, 25.0f, 1e-3);
    EXPECT_EQ(other->numberOfRunningActions(), 1u);
}

TEST_F(ActionTest, SpawnRunsTogetherAndLastsAsTheLongest) {
    node->runAction(Spawn::create(
        {ScaleTo::create(0.2f, 2.0f), FadeTo::create(0.4f, 55), RotateBy::create(0.4f, 90)}));
    Director::get().step(0.2f);
    EXPECT_FLOAT_EQ(node->getScale(), 2.0f);
    EXPECT_NEAR(node->getRotation(), 45.0f, 1e-3);
    Director::get().step(0.2f);
    EXPECT_FLOAT_EQ(node->getRotation(), 90.0f);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

struct EaseCase {
    const char* name;
    std::shared_ptr<ActionInterval> (*make)(std::shared_ptr<ActionInterval>);
    float at;
    float expected;
};

TEST_F(ActionTest, EasingsShapeTheProgress) {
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
        Director::get().step(1.0f);
        EXPECT_FLOAT_EQ(n->getPosition().x, 100.0f) << c.name << " ends on the target";
    }
}

TEST_F(ActionTest, RemovedWithoutCleanupActionsWaitAndResume) {
    node->runAction(MoveBy::create(1.0f, Point(100, 0)));
    Director::get().step(0.25f);
    scene->removeChild(node, false);
    Director::get().step(0.5f);
    EXPECT_NEAR(node->getPosition().x, 25.0f, 1e-3);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    scene->addChild(node);
    Director::get().step(0.25f);
    EXPECT_NEAR(node->getPosition().x, 50.0f, 1e-3);
}

TEST_F(ActionTest, RemovedWithCleanupActionsAndTimersEnd) {
    auto child = Node::create();
    node->addChild(child);
    child->runAction(MoveBy::create(1.0f, Point(100, 0)));
    int ticks = 0;
    child->schedule("tick", [&](float) { ++ticks; });
    scene->removeChild(node, true);
    EXPECT_EQ(child->numberOfRunningActions(), 0u);
    EXPECT_FALSE(child->isScheduled("tick"));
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
    EXPECT_EQ(node->getActionByTag(6), wait.get());
    EXPECT_EQ(node->numberOfRunningActions(), 2u);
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
    node.reset();
    stepFrames(10);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(ActionManager::get().numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ActionsStartedDuringAFrameBeginWithTheNext) {
    auto other = Node::create();
    scene->addChild(other);
    node->runAction(
        CallFunc::create([&] { other->runAction(MoveBy::create(1.0f, Point(60, 0))); }));
    Director::get().step(0.5f);
    EXPECT_EQ(other->getPosition().x, 0.0f);
    Director::get().step(0.5f);
    EXPECT_NEAR(other->getPosition().x, 30.0f, 1e-3);
}

}  // namespace
}  // namespace boutique::test
