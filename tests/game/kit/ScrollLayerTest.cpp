/*
 * Drives ScrollLayer through UiFixture's simulated touches, wheel and frame steps. A touch that
 * stays within a dead zone is a tap on the item under it, and one that passes it drags the layer.
 * A release after a drag glides on, or, past an end, bounces back. Each test reads the layer's y
 * position, which starts at 40 and grows as the content is pulled up, up to 340 at the far end. A
 * TouchRecorder in the scene counts the touches the layer lets through, which is how the tests
 * tell a claimed touch from a refused one.
 */
#include <gtest/gtest.h>

#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "game/kit/ui/ScrollLayer.h"
#include "support/UiFixture.h"

namespace boutique::test {
namespace {

// A vertical list: a 200 x 200 window at (40, 40) over content reaching 300 points below it.
class ScrollLayerTest : public UiFixture {
protected:
    // With the layer at (40, 40), the item's corner (20, 100) lies at (60, 140) on screen,
    // covering x 60..159 and y 140..169, which is why taps use (80, 150).
    void SetUp() override {
        UiFixture::SetUp();
        scene = runScene();
        behind = addRecorder(*scene);
        scroll = ScrollLayer::menuWithPositionAndSize(Point(40, 40), Size(200, 200));
        // A bottom 300 points below the layer's origin gives it 300 points of travel, from y 40 to
        // 340.
        scroll->setLayerBottom(Point(0, -300));
        holder = Node::create();
        scroll->addChild(holder);
        item = addItem("item", Point(20, 100));
        scene->addChild(scroll);
    }

    // A 100 x 30 item with its lower-left corner at `corner` in the layer.
    std::shared_ptr<MenuItem> addItem(const std::string& name, Point corner) {
        // Each firing appends the item's name, so tests can tell which item fired and how often.
        auto it = MenuItem::create([this, name](MenuItem*) { fired.push_back(name); });
        it->setContentSize(Size(100, 30));
        it->setAnchorPoint(Point(0, 0));
        it->setPosition(corner);
        holder->addChild(it);
        return it;
    }

    // The layer's vertical position: 40 at rest, larger as the list is pulled upward.
    float y() const { return scroll->getPosition().y; }

    std::shared_ptr<Scene> scene;
    std::shared_ptr<TouchRecorder> behind;
    std::shared_ptr<ScrollLayer> scroll;
    std::shared_ptr<Node> holder;
    std::shared_ptr<MenuItem> item;
    std::vector<std::string> fired;
};

// The dead zone adds each move's distance from the touch's start, not from the previous move: 3
// then 5 stay inside, and 4 more makes 12 and starts scrolling. The step that crosses moves
// nothing. The next one, to 80, moves the layer the full 20 from the start at 60, to y 60; later
// steps add only their own increment.
TEST_F(ScrollLayerTest, DeadZoneSumsDistancesFromTheStartThenTheFirstStepCoversTheWholeWay) {
    down(Point(100, 60));
    move(Point(100, 63));
    move(Point(100, 65));
    EXPECT_FALSE(scroll->isScrolling()) << "3 + 5 = 8 points: still in the dead zone";
    move(Point(100, 64));
    EXPECT_TRUE(scroll->isScrolling()) << "3 + 5 + 4 = 12 points";
    EXPECT_FLOAT_EQ(y(), 40) << "the event that passes the dead zone moves nothing";
    move(Point(100, 80));
    EXPECT_FLOAT_EQ(y(), 60) << "the first drag step runs from where the touch began";
    move(Point(100, 90));
    EXPECT_FLOAT_EQ(y(), 70);
    up(Point(100, 90));
    EXPECT_TRUE(fired.empty());
}

// Each case taps the item with a 3-point wiggle inside the dead zone. It fires only when the item
// is enabled, visible, and either no tutorial runs or the item is marked for it, and the item is
// never left highlighted.
TEST_F(ScrollLayerTest, TapFiresTheItemUnderTheFingerOnceAndOnlyWhenFindable) {
    struct Case {
        const char* what;
        bool enabled;
        bool visible;
        bool inTutorial;
        bool tutorialEnabled;
        bool fires;
    };
    const Case cases[] = {
        {"plain tap", true, true, false, false, true},
        {"disabled", false, true, false, false, false},
        {"hidden", true, false, false, false, false},
        {"tutorial, not marked", true, true, true, false, false},
        {"tutorial, marked", true, true, true, true, true},
    };
    for (const Case& c : cases) {
        fired.clear();
        item->setIsEnabled(c.enabled);
        item->setVisible(c.visible);
        item->setTutorialEnabled(c.tutorialEnabled);
        tutorial->inTutorial = c.inTutorial;
        down(Point(80, 150));
        move(Point(80, 153));  // within the dead zone
        up(Point(80, 153));
        EXPECT_EQ(fired.size(), c.fires ? 1u : 0u) << c.what;
        EXPECT_FALSE(item->isSelected()) << c.what;
    }
}

// Touch-down highlights the item at once; passing the dead zone with the 20-point move must take
// the highlight away so the release fires nothing.
TEST_F(ScrollLayerTest, ReleaseAfterADragUnhighlightsAndFiresNothing) {
    down(Point(80, 150));
    EXPECT_TRUE(item->isSelected());
    move(Point(80, 170));
    move(Point(80, 172));
    up(Point(80, 172));
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(fired.empty());
}

// Finger 1 passes the dead zone at 170 and at 180 has moved the layer 30 from its start, to y 70.
// Finger 2, also inside the window, is claimed but moves nothing. After it lifts, finger 1's move
// to 190 adds 10 more, to 80.
TEST_F(ScrollLayerTest, ASecondFingerNeitherTurnsTheDragIntoATapNorMovesTheList) {
    down(Point(80, 150), 1);
    move(Point(80, 170), 1);  // dead zone passed
    move(Point(80, 180), 1);
    EXPECT_FLOAT_EQ(y(), 70);
    down(Point(200, 100), 2);
    move(Point(200, 200), 2);
    EXPECT_FLOAT_EQ(y(), 70) << "the second finger moves nothing";
    up(Point(200, 200), 2);
    EXPECT_TRUE(scroll->isScrolling()) << "the first finger's drag goes on";
    move(Point(80, 190), 1);
    EXPECT_FLOAT_EQ(y(), 80);
    up(Point(80, 190), 1);
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(behind->began, 0) << "both fingers began in the window";
    // The layer has risen 40, so the item now spans y 180..209 and (80, 150) misses it.
    tap(Point(80, 150));
    EXPECT_EQ(fired.size(), 0u) << "the list moved: the item is no longer under (80, 150)";
}

// One notch moves 40 points, and negative values move further down the list. So -1 takes y from 40
// to 80, -20 would pass the far end and stops at 340, and 2.5 comes back 100 to 240. Outside the
// window (y 20 is below its bottom at 40) the wheel returns false and moves nothing.
TEST_F(ScrollLayerTest, TheWheelScrollsWithinTheEndsAndFiresNothing) {
    EXPECT_TRUE(wheel(Point(80, 150), -1));
    EXPECT_FLOAT_EQ(y(), 80) << "rolled towards the player: 40 points further down the list";
    EXPECT_TRUE(wheel(Point(80, 150), -20));
    EXPECT_FLOAT_EQ(y(), 340) << "no further than the far end, no allowance";
    EXPECT_TRUE(wheel(Point(80, 150), 2.5f));
    EXPECT_FLOAT_EQ(y(), 240);
    EXPECT_TRUE(wheel(Point(80, 150), 20));
    EXPECT_FLOAT_EQ(y(), 40);
    stepFrames(60);
    EXPECT_FLOAT_EQ(y(), 40) << "nothing glides or bounces after a notch";
    EXPECT_FALSE(wheel(Point(80, 20), -1)) << "outside the window";
    EXPECT_FLOAT_EQ(y(), 40);
    EXPECT_TRUE(fired.empty());
    EXPECT_FALSE(item->isSelected());
    EXPECT_EQ(behind->began, 0);
}

// The extra item sits at screen y 10..39, below the window and under the first tap. That tap is
// refused, so the recorder behind counts it and the clipped item stays silent.
TEST_F(ScrollLayerTest, TouchOutsideTheWindowIsLeftToWhatLiesBehind) {
    // An item drawn below the window (clipped away) is not reachable either.
    addItem("below", Point(20, -30));
    tap(Point(80, 20));
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(behind->began, 1);
    tap(Point(80, 150));
    EXPECT_EQ(behind->began, 1) << "a claimed touch is swallowed";
}

// Down at 50, the move to 70 passes the dead zone, 90 moves the layer 40 to y 80, and 110 adds a
// latest step of 20, to 100. After release the layer glides from that step, ending 95 points on at
// 195 within 19 frames, then stays still.
TEST_F(ScrollLayerTest, GlideCountsFramesFromTheLatestDragStep) {
    down(Point(100, 50));
    move(Point(100, 70));   // dead zone passed
    move(Point(100, 90));   // +40 from the start
    move(Point(100, 110));  // the latest step: 20
    EXPECT_FLOAT_EQ(y(), 100);
    up(Point(100, 110));
    stepFrames(19);
    EXPECT_FLOAT_EQ(y(), 195) << "(20 - 1) * 20 / 4 = 95 points over 19 frames";
    stepFrames(10);
    EXPECT_FLOAT_EQ(y(), 195);
    EXPECT_FALSE(scroll->isGliding());
}

// The first step past the dead zone, to 80, counts the whole 30 from the start at 50, so it is the
// latest step. Thirty still frames before release do not lose it, and the glide carries y from 70
// to 287.5.
TEST_F(ScrollLayerTest, SlowReleaseAfterHoldingStillStillGlidesWithTheLatestStep) {
    down(Point(100, 50));
    move(Point(100, 70));
    move(Point(100, 80));
    stepFrames(30);  // the finger rests
    up(Point(100, 80));
    stepFrames(30);
    EXPECT_FLOAT_EQ(y(), 70 + 217.5f) << "the latest step of 30 glides (30 - 1) * 30 / 4 points";
}

// With the bottom at the origin the layer has no travel, so y 40 is both ends. Dragging from 200
// to 20 would reach y -140 but stops at the 100-point allowance, -60. The 1-point move before
// release leaves only a tiny latest step, and the return to 40 takes half a second. Pulling the
// other way, from 50 to 270, would reach 260 and stops at 140.
TEST_F(ScrollLayerTest, PullPastTheStartStopsAtTheAllowanceAndReturnsInHalfASecond) {
    scroll->setLayerBottom(Point(0, 0));
    down(Point(100, 200));
    move(Point(100, 180));
    move(Point(100, 20));
    EXPECT_FLOAT_EQ(y(), -60) << "100 points of allowance below the start";
    move(Point(100, 21));
    up(Point(100, 21));
    Director::get().step(1.0f / 60);
    Director::get().step(0.25f);
    EXPECT_GT(y(), -60);
    EXPECT_LT(y(), 40);
    Director::get().step(0.25f);
    EXPECT_FLOAT_EQ(y(), 40);

    down(Point(100, 50));
    move(Point(100, 70));
    move(Point(100, 270));
    EXPECT_FLOAT_EQ(y(), 140) << "and 100 above, when the content is no taller than the window";
    up(Point(100, 270));
    stepFrames(60);
    EXPECT_FLOAT_EQ(y(), 40);
}

// With bounce off the allowance is zero, so the same pull that stopped at -60 above stops at 40,
// and nothing runs afterwards.
TEST_F(ScrollLayerTest, WithoutBounceTheContentStopsExactlyAtItsEnds) {
    scroll->setIsBounceEnabled(false);
    EXPECT_EQ(scroll->getBounceOffset(), Point());
    down(Point(100, 200));
    move(Point(100, 180));
    move(Point(100, 20));
    EXPECT_FLOAT_EQ(y(), 40);
    up(Point(100, 20));
    stepFrames(60);
    EXPECT_FLOAT_EQ(y(), 40);
    EXPECT_EQ(scroll->numberOfRunningActions(), 0u) << "no return movement";
}

// With scrolling off, the 50-point drag moves nothing, and the release at 160, still over the
// item's y 140..169, fires it.
TEST_F(ScrollLayerTest, WithScrollingOffEveryReleaseIsATapAndNothingGlides) {
    scroll->setIsScrollingEnabled(false);
    down(Point(80, 150));
    move(Point(80, 200));
    up(Point(80, 160));
    EXPECT_EQ(fired, std::vector<std::string>{"item"});
    stepFrames(10);
    EXPECT_FLOAT_EQ(y(), 40);
}

// The cancelled drag left the layer 25 up, at y 65, neither dragging nor gliding. The tap below is
// raised by the same distance so it lands on the item again, showing the next touch starts afresh.
TEST_F(ScrollLayerTest, CancelledDragLeavesNothingBehind) {
    down(Point(80, 150));
    move(Point(80, 170));
    move(Point(80, 175));
    cancel(Point(80, 175));
    EXPECT_FALSE(item->isSelected());
    EXPECT_FALSE(scroll->isScrolling());
    EXPECT_FALSE(scroll->isGliding());
    float rest = y();
    tap(Point(80, 150 + (rest - 40)));
    EXPECT_EQ(fired, std::vector<std::string>{"item"});
}

// disappear hides the holder at once; appearWithDelay(0.35) keeps it hidden at 0.3 seconds and
// shows it by 0.36.
TEST_F(ScrollLayerTest, AppearWithDelayShowsTheChildrenLater) {
    scroll->disappear();
    EXPECT_FALSE(holder->isVisible());
    scroll->appearWithDelay(0.35f);
    Director::get().step(0.3f);
    EXPECT_FALSE(holder->isVisible());
    Director::get().step(0.06f);
    EXPECT_TRUE(holder->isVisible());
}

// The 300 × 300 red picture at (-40, -100) in the layer covers screen x 0..299 and y -60..239,
// spilling past the window's left and bottom edges at 40. With the clip on, only the part inside
// the window is drawn.
TEST_F(ScrollLayerTest, DrawingIsClippedToTheWindow) {
    writePicture("red.png", 300, 300, Color4B{255, 0, 0, 255});
    auto picture = Sprite::createWithFile("red.png");
    picture->setAnchorPoint(Point(0, 0));
    picture->setPosition(-40, -100);
    holder->addChild(picture);
    scroll->setIsClipEnabled(false);
    EXPECT_EQ(pixelAt(100, 30).r, 255) << "drawn there without the clip";
    scroll->setIsClipEnabled(true);
    EXPECT_EQ(pixelAt(100, 100).r, 255);
    EXPECT_EQ(pixelAt(100, 30).r, 0) << "below the window";
    EXPECT_EQ(pixelAt(30, 100).r, 0) << "left of the window";
}

// A nested ScrollLayer sets up its own clip. The sprite drawn after it must still be clipped to
// the outer window, so the outer clip has to be in force again once the inner layer finishes
// drawing.
TEST_F(ScrollLayerTest, AnInnerClipDoesNotLiftTheOuterOne) {
    writePicture("red.png", 300, 300, Color4B{255, 0, 0, 255});
    auto inner = ScrollLayer::menuWithPositionAndSize(Point(10, 10), Size(50, 50));
    holder->addChild(inner);
    auto later = Sprite::createWithFile("red.png");
    later->setAnchorPoint(Point(0, 0));
    later->setPosition(-40, -100);
    holder->addChild(later, 1);  // drawn after the inner layer
    EXPECT_EQ(pixelAt(100, 100).r, 255);
    EXPECT_EQ(pixelAt(100, 30).r, 0) << "still clipped by the outer window";
}

}  // namespace
}  // namespace boutique::test
