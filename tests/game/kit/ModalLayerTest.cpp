/*
 * Tests the modal layers: MenuLayer's touch swallowing and PopUpLayer's scale-in and scale-out
 * with its dimming backdrop. It also covers the pop-up's removal through the HUD removal hook and
 * how a pop-up's dimming stacks over MenuLayerBlackBackground. The fixture runs a scene with a
 * touch recorder added first, so a tap counted in below->began has passed every layer the test
 * added.
 */
#include <gtest/gtest.h>

#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "game/kit/ui/MenuLayer.h"
#include "game/kit/ui/MenuLayerBlackBackground.h"
#include "game/kit/ui/PopUpLayer.h"
#include "support/UiFixture.h"

namespace boutique::test {
namespace {

// Counts appearFinished calls, so the test can check that it fires once for each appear.
class CountingPopUp : public PopUpLayer {
public:
    void appearFinished() override { ++finished; }
    int finished = 0;
};

class ModalLayerTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        scene = runScene();
        below = addRecorder(*scene);
    }

    std::shared_ptr<Scene> scene;
    std::shared_ptr<TouchRecorder> below;
};

TEST_F(ModalLayerTest, MenuLayerTakesEveryTouchOnlyOnceItsTouchesAreOn) {
    auto layer = MenuLayer::create();
    scene->addChild(layer);
    tap(Point(10, 10));
    EXPECT_EQ(below->began, 1) << "touches never turned on: the layer blocks nothing";

    layer->setIsTouchEnabled(true);
    tap(Point(400, 300));
    EXPECT_EQ(below->began, 1) << "a modal layer swallows every touch";
}

TEST_F(ModalLayerTest, PopUpScalesInWithOvershootAndReportsOnce) {
    auto popUp = std::make_shared<CountingPopUp>();
    scene->addChild(popUp);
    const auto& box = popUp->getPopUpNode();
    EXPECT_FLOAT_EQ(box->getScale(), 0);
    EXPECT_EQ(box->getPosition(), Point(240, 160));
    EXPECT_EQ(popUp->getBackColor()->getOpacity(), 0);

    // Traced: 0.18 s in, the box has overshot to 1.1; 0.05 s later it has settled at 1.0 and
    // appearFinished has fired.
    Director::get().step(0.18f);
    EXPECT_NEAR(box->getScale(), 1.1f, 1e-4);
    EXPECT_EQ(popUp->finished, 0);
    Director::get().step(0.05f);
    EXPECT_NEAR(box->getScale(), 1.0f, 1e-4);
    EXPECT_EQ(popUp->finished, 1) << "appearFinished 0.23 s after appear";
    // By 0.5 s the backdrop has faded in to 180, and appearFinished has not fired again.
    Director::get().step(0.27f);
    EXPECT_EQ(popUp->getBackColor()->getOpacity(), 180);
    EXPECT_EQ(popUp->finished, 1);

    // appear can be called again on a shown pop-up and reports once more.
    popUp->appear();
    stepFrames(20);
    EXPECT_EQ(popUp->finished, 2) << "each appear reports once";
}

TEST_F(ModalLayerTest, ClosingPopUpLetsTouchesThroughAndLeavesItsParentAfterHalfASecond) {
    int hudCalls = 0;
    // The hook returns false, so the HUD has not removed the pop-up, and the pop-up leaves its
    // parent by itself.
    HudRemoval::install([&hudCalls](PopUpLayer&) {
        ++hudCalls;
        return false;
    });
    auto popUp = PopUpLayer::create();
    scene->addChild(popUp);
    stepFrames(30);
    tap(Point(100, 100));
    EXPECT_EQ(below->began, 0) << "an open pop-up takes every touch";

    // exitMenu stops the swallowing at once, before the close animation has run.
    popUp->exitMenu();
    tap(Point(100, 100));
    EXPECT_EQ(below->began, 1) << "a closing pop-up no longer swallows";

    // 0.18 s in, the box has shrunk to 0 and the backdrop is clear, but removal waits until the
    // half-second mark.
    Director::get().step(0.18f);
    EXPECT_NEAR(popUp->getPopUpNode()->getScale(), 0, 1e-4);
    EXPECT_EQ(popUp->getBackColor()->getOpacity(), 0);
    EXPECT_EQ(popUp->getParent(), scene.get());
    Director::get().step(0.33f);
    EXPECT_EQ(popUp->getParent(), nullptr);
    EXPECT_EQ(hudCalls, 1) << "asked once, and the HUD did not own it";
}

TEST_F(ModalLayerTest, PopUpOwnedByTheHudLeavesThroughIt) {
    std::vector<PopUpLayer*> removed;
    // Returning true tells the pop-up that the HUD has already taken it out, which this hook does
    // itself.
    HudRemoval::install([&removed](PopUpLayer& popUp) {
        removed.push_back(&popUp);
        popUp.removeFromParent(true);
        return true;
    });
    auto popUp = PopUpLayer::create();
    scene->addChild(popUp, 250);
    popUp->exitMenu();
    stepFrames(31);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0], popUp.get());
    EXPECT_EQ(popUp->getParent(), nullptr);
}

TEST_F(ModalLayerTest, PopUpOverBlackBackgroundDimsMoreAndLeavesTheLowerOneAlone) {
    auto lower = MenuLayerBlackBackground::create();
    scene->addChild(lower);
    auto popUp = PopUpLayer::create();
    scene->addChild(popUp);
    stepFrames(40);
    EXPECT_EQ(lower->getBackdrop()->getOpacity(), 140);
    EXPECT_EQ(lower->getBackdrop()->getContentSize(), Size(480, 320));
    EXPECT_EQ(popUp->getBackColor()->getOpacity(), 180);

    // Drawn: black at 140 then at 180 over a white clear colour.
    Director::get().setClearColor(Color4B{255, 255, 255, 255});
    Color4B pixel = pixelAt(10, 10);
    // Each black layer keeps (255 - opacity)/255 of the light below. With integer steps that is
    // 255 * 115 / 255 = 115, then 115 * 75 / 255 = 33.
    int expected = 255 * (255 - 140) / 255 * (255 - 180) / 255;
    EXPECT_NEAR(pixel.r, expected, 3);
}

}  // namespace
}  // namespace boutique::test
