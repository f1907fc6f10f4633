/*
 * Checks that gestures scheduled on a TouchInjector reach a layer as touch events in the right
 * order, frame and view point. Each test schedules a tap, drag or pinch at a start time, steps the
 * injector with update, and compares the Recorder's log of "phase x,y" lines. SetUp puts the
 * touch-enabled Recorder on a freshly run scene, so injected touches are sent to it.
 */
#include <gtest/gtest.h>

#include "engine/Layer.h"
#include "game/runner/TouchInjector.h"
#include "support/EngineFixture.h"

namespace boutique::test {
namespace {

// A layer that writes down what it is told, in view points.
struct Recorder : Layer {
    std::vector<std::string> events;
    // Adds one line per touch in the set, so a two-finger pinch frame adds two entries.
    void note(const char* phase, const TouchSet& touches) {
        for (const auto& t : touches) {
            Point p = t->getLocationInView();
            // The int casts cut coordinates to whole points, which keeps the expected strings
            // exact.
            events.push_back(std::string(phase) + " " + std::to_string(int(p.x)) + "," +
                             std::to_string(int(p.y)));
        }
    }
    void ccTouchesBeganWithEvent(const TouchSet& t, TouchEvent*) override { note("began", t); }
    void ccTouchesMovedWithEvent(const TouchSet& t, TouchEvent*) override { note("moved", t); }
    void ccTouchesEndedWithEvent(const TouchSet& t, TouchEvent*) override { note("ended", t); }
    void ccTouchesCancelledWithEvent(const TouchSet& t, TouchEvent*) override {
        note("cancelled", t);
    }
};

class TouchInjectorTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        auto scene = runScene();
        recorder = std::make_shared<Recorder>();
        recorder->setIsTouchEnabled(true);
        scene->addChild(recorder);
    }
    std::shared_ptr<Recorder> recorder;
    TouchInjector touches;
};

TEST_F(TouchInjectorTest, ATapGoesDownAndUpInOneFrame) {
    touches.tap(1.0, Point(40, 50));
    touches.update(0.5);
    // Half a second in, the tap scheduled at 1.0 has not fired yet.
    EXPECT_TRUE(recorder->events.empty());
    touches.update(1.0);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"began 40,50", "ended 40,50"}));
    EXPECT_FALSE(touches.busy());
}

TEST_F(TouchInjectorTest, ADragMovesAlongItsLineAndLiftsAtTheEnd) {
    touches.drag(0, Point(0, 10), Point(100, 10), 1.0);
    touches.update(0);
    touches.update(0.5);
    touches.update(1.0);
    // The middle frame moves the finger to 50,10; the last frame both moves it to the end and
    // lifts it there.
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"began 0,10", "moved 50,10",
                                                          "moved 100,10", "ended 100,10"}));
}

TEST_F(TouchInjectorTest, APinchSpreadsTwoFingersAboutItsCentre) {
    touches.pinch(0, Point(200, 100), 2.0f);
    touches.update(0);
    touches.update(TouchInjector::kPinchSeconds);
    ASSERT_EQ(recorder->events.size(), 6u);
    // With centre 200,100 and scale 2, the fingers start 40 points either side (160 and 240) and
    // end 80 either side (120 and 280).
    EXPECT_EQ(recorder->events[0], "began 160,100");
    EXPECT_EQ(recorder->events[1], "began 240,100");
    EXPECT_EQ(recorder->events[4], "ended 120,100");
    EXPECT_EQ(recorder->events[5], "ended 280,100");
}

TEST_F(TouchInjectorTest, CancellingLiftsFingersStillDown) {
    touches.drag(0, Point(0, 0), Point(10, 0), 5);
    touches.update(0);
    touches.cancelAll();
    // Only the first frame has run, yet the cancel reports the drag's end point 10,0.
    EXPECT_EQ(recorder->events.back(), "cancelled 10,0");
    EXPECT_FALSE(touches.busy());
}

}  // namespace
}  // namespace boutique::test
