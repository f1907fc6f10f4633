/*
 * Tests the touch dispatcher's ordering and delivery rules by registering recording handlers and
 * comparing the log they write. Targeted and Standard append lines such as "name phase id" to a
 * Log that the fixture owns and passes to them by pointer. The fixture's `keep` vector holds
 * strong references because the dispatcher holds handlers weakly, so clearing it lets a handler
 * disappear. Later tests attach Layer probes to a running scene, where registration follows stage
 * membership, touch depth and open modal layers. The last test covers wheel dispatch.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/TouchDispatcher.h"
#include "support/EngineFixture.h"

namespace boutique::test {
namespace {

using Log = std::vector<std::string>;

// Appends piecewise: GCC 12 warns falsely on chains of string + at -O3.
std::string entry(const std::string& name, const char* phase, int id) {
    // Builds the exact text the tests compare against; for example, entry("a", "began", 1) gives
    // "a began 1".
    std::string text = name;
    text += ' ';
    text += phase;
    text += ' ';
    text += std::to_string(id);
    return text;
}

// A targeted handler that logs each phase of one touch and answers began with `claims`, which
// decides whether it takes that touch.
struct Targeted : TargetedTouchDelegate {
    Targeted(Log* log, std::string name, bool claims)
        : log(log), name(std::move(name)), claims(claims) {}
    bool ccTouchBeganWithEvent(Touch* touch, TouchEvent*) override {
        log->push_back(entry(name, "began", touch->getID()));
        // The hook runs before `claims` is read, so a hook that changes `claims` decides this same
        // touch, and a hook that adds or removes handlers does so in the middle of dispatch.
        if (onBegan) onBegan();
        return claims;
    }
    void ccTouchMovedWithEvent(Touch* touch, TouchEvent*) override {
        log->push_back(entry(name, "moved", touch->getID()));
    }
    void ccTouchEndedWithEvent(Touch* touch, TouchEvent*) override {
        log->push_back(entry(name, "ended", touch->getID()));
    }
    Log* log;
    std::string name;
    bool claims;
    std::function<void()> onBegan;
};

// A standard handler that logs all touches of one call on a single line, for example "layer began
// 1 3".
struct Standard : StandardTouchDelegate {
    Standard(Log* log, std::string name) : log(log), name(std::move(name)) {}
    void record(const char* phase, const TouchSet& touches) {
        std::string text = name;
        text += ' ';
        text += phase;
        for (const auto& t : touches) {
            text += ' ';
            text += std::to_string(t->getID());
        }
        log->push_back(text);
    }
    void ccTouchesBeganWithEvent(const TouchSet& t, TouchEvent*) override { record("began", t); }
    void ccTouchesEndedWithEvent(const TouchSet& t, TouchEvent*) override { record("ended", t); }
    Log* log;
    std::string name;
};

class TouchDispatcherTest : public EngineFixture {
protected:
    TouchDispatcher& dispatcher() { return TouchDispatcher::get(); }
    // Registers a targeted handler and keeps it alive for the rest of the test; `swallows` decides
    // whether a claimed touch is hidden from the handlers after it.
    std::shared_ptr<Targeted> targeted(const std::string& name, int priority, bool claims,
                                       bool swallows) {
        // The handler writes into the fixture's log through a raw pointer, so it must not outlive
        // the fixture.
        auto d = std::make_shared<Targeted>(&log, name, claims);
        dispatcher().addTargetedDelegate(d, priority, swallows);
        // The dispatcher keeps only a weak hold, so this entry is what keeps the handler
        // registered (see HandlersAreHeldWeakly).
        keep.push_back(d);
        return d;
    }
    std::shared_ptr<Standard> standard(const std::string& name, int priority) {
        auto d = std::make_shared<Standard>(&log, name);
        dispatcher().addStandardDelegate(d, priority);
        keep.push_back(d);
        return d;
    }
    Log log;
    // shared_ptr<void> can hold handlers of any type in one list.
    std::vector<std::shared_ptr<void>> keep;
};

// -10 comes before 0. Among the two at 0, c was registered after a and is asked first.
TEST_F(TouchDispatcherTest, LowerPriorityFirstAndTheNewestOfEqualsFirst) {
    targeted("a", 0, false, true);
    targeted("b", -10, false, true);
    targeted("c", 0, false, true);
    dispatcher().touchBegan(1, Point(5, 5));
    EXPECT_EQ(log, (Log{"b began 1", "c began 1", "a began 1"}));
}

// front, at -5, claims and swallows, so back and layer never see began, moved or ended.
TEST_F(TouchDispatcherTest, ASwallowingClaimHidesTheTouchFromEveryoneAfter) {
    targeted("front", -5, true, true);
    targeted("back", 0, true, true);
    standard("layer", 0);
    dispatcher().touchBegan(1, Point(5, 5));
    dispatcher().touchMoved(1, Point(6, 6));
    dispatcher().touchEnded(1, Point(6, 6));
    EXPECT_EQ(log, (Log{"front began 1", "front moved 1", "front ended 1"}));
}

// flow claims without swallowing, so menu and layer still see began. menu declines, so it gets no
// ended call. flow and layer both get ended.
TEST_F(TouchDispatcherTest, ANonSwallowingClaimLetsOthersSeeTheTouchToo) {
    targeted("flow", -5, true, false);
    targeted("menu", 0, false, true);
    standard("layer", 0);
    dispatcher().touchBegan(1, Point(5, 5));
    dispatcher().touchEnded(1, Point(5, 5));
    EXPECT_EQ(log, (Log{"flow began 1", "menu began 1", "layer began 1", "flow ended 1",
                        "layer ended 1"}));
}

TEST_F(TouchDispatcherTest, StandardHandlersGetTheTouchesLeftOfOneEventTogether) {
    auto menu = targeted("menu", 0, false, true);
    standard("layer", 0);
    // The menu takes only the second finger of the event.
    int calls = 0;
    // The hook runs once per offered touch of the event. The second call, for touch 2, sets claims
    // to true, which leaves touches 1 and 3 to reach the layer together in one call.
    menu->onBegan = [&] { menu->claims = ++calls == 2; };
    dispatcher().handleTouches(TouchPhase::Began,
                               {{1, Point(1, 1)}, {2, Point(2, 2)}, {3, Point(3, 3)}});
    EXPECT_EQ(log.back(), "layer began 1 3");
    log.clear();
    dispatcher().handleTouches(TouchPhase::Ended,
                               {{1, Point(1, 1)}, {2, Point(2, 2)}, {3, Point(3, 3)}});
    // Ended goes to menu only for the touch it claimed. The layer gets the rest in one call.
    EXPECT_EQ(log, (Log{"menu ended 2", "layer ended 1 3"}));
}

TEST_F(TouchDispatcherTest, HandlersAddedDuringDispatchWaitRemovedOnesStopAtOnce) {
    auto first = targeted("first", -1, false, true);
    auto second = targeted("second", 0, false, true);
    // During the began of touch 1, this adds late at -5 and removes second. late is not asked
    // about the touch already being dispatched, and second is skipped at once.
    first->onBegan = [&] {
        targeted("late", -5, false, true);
        dispatcher().removeDelegate(second.get());
    };
    dispatcher().touchBegan(1, Point(1, 1));
    EXPECT_EQ(log, (Log{"first began 1"}));
    log.clear();
    // Without clearing the hook, touch 2 would add another late handler and remove second again.
    first->onBegan = nullptr;
    dispatcher().touchBegan(2, Point(1, 1));
    // late now comes first because -5 is lower than first's -1.
    EXPECT_EQ(log, (Log{"late began 2", "first began 2"}));
}

TEST_F(TouchDispatcherTest, HandlersAreHeldWeakly) {
    targeted("gone", 0, true, true);
    // This drops the last strong reference, so the claiming handler never sees the touch and is
    // pruned from the count.
    keep.clear();
    standard("layer", 0);
    dispatcher().touchBegan(1, Point(1, 1));
    EXPECT_EQ(log, (Log{"layer began 1"}));
    EXPECT_EQ(dispatcher().targetedDelegateCount(), 0u);
}

TEST_F(TouchDispatcherTest, LayersRegisterAtTheirTouchDepthWhileOnStage) {
    auto scene = runScene();
    struct Probe : Layer {
        Log* log;
        std::string name;
        void ccTouchesBeganWithEvent(const TouchSet&, TouchEvent*) override {
            log->push_back(name);
        }
    };
    auto parent = Node::create();
    parent->setVertexZ(5);
    scene->addChild(parent);
    auto make = [&](const char* name, float z) {
        auto layer = std::make_shared<Probe>();
        layer->log = &log;
        layer->name = name;
        layer->setVertexZ(z);
        layer->setIsTouchEnabled(true);
        parent->addChild(layer);
        return layer;
    };
    auto near = make("near", 20);
    auto far = make("far", 10);
    auto fractional = make("fractional", 2.9f);
    // The expected priority is minus the summed vertex z of parent and layer: 5+20 gives -25, 5+10
    // gives -15, and 5+2.9=7.9 gives -7, with the fraction dropped.
    EXPECT_EQ(near->touchDepthPriority(), -25);
    EXPECT_EQ(far->touchDepthPriority(), -15);
    EXPECT_EQ(fractional->touchDepthPriority(), -7);
    dispatcher().touchBegan(1, Point(1, 1));
    // The lowest priority is asked first, so the nearest layer hears the touch first.
    EXPECT_EQ(log, (Log{"near", "far", "fractional"}));
    // Leaving the stage unregisters a layer, and so does switching touch off.
    parent->removeChild(near, false);
    EXPECT_EQ(dispatcher().standardDelegateCount(), 2u);
    far->setIsTouchEnabled(false);
    EXPECT_EQ(dispatcher().standardDelegateCount(), 1u);
}

// A targeted layer that notes each touch asked of it; `modal` claims every touch.
struct TargetedProbe : Layer {
    // Registers as a swallowing targeted handler at the layer's depth priority, so when a modal
    // layer claims a touch, no later handler sees it.
    void registerWithTouchDispatcher() override {
        TouchDispatcher::get().addTargetedDelegate(asTargetedDelegate(), touchDepthPriority(),
                                                   true);
    }
    bool ccTouchBeganWithEvent(Touch*, TouchEvent*) override {
        log->push_back(name);
        return modal;
    }
    // The dispatcher reads this. The test below shows that a true answer keeps layers registered
    // later under it from being asked before it.
    bool takesEveryTouch() const override { return modal; }
    Log* log = nullptr;
    std::string name;
    bool modal = false;
};

// Among equal priorities the newest is asked first, but not ahead of an open modal layer
// drawn over it: a panel's cards built again under an open pop-up stay under it.
TEST_F(TouchDispatcherTest, AnOpenModalLayerKeepsTheTouchesOfWhatRegistersUnderIt) {
    auto scene = runScene();
    // Adds a touch-enabled probe under `parent` at draw order z.
    auto probe = [&](const char* name, bool modal, Node& parent, int z) {
        auto layer = std::make_shared<TargetedProbe>();
        layer->log = &log;
        layer->name = name;
        layer->modal = modal;
        layer->setIsTouchEnabled(true);
        parent.addChild(layer, z);
        return layer;
    };
    // Runs one full began/ended and returns only what that touch produced.
    const auto touch = [&] {
        log.clear();
        dispatcher().touchBegan(1, Point(1, 1));
        dispatcher().touchEnded(1, Point(1, 1));
        return log;
    };
    auto panel = probe("panel", false, *scene, 5);
    probe("cards", false, *panel, 1);
    auto popUp = probe("pop-up", true, *scene, 10);
    probe("buttons", false, *popUp, 1);
    // buttons, a child of the pop-up, is asked before it. The pop-up claims and swallows, so panel
    // and cards never hear the touch.
    ASSERT_EQ(touch(), (Log{"buttons", "pop-up"}));

    // The cards built again, and the panel itself registering again, stay under the pop-up.
    panel->removeAllChildren(true);
    // new cards registers after the pop-up, yet it stays behind it.
    probe("new cards", false, *panel, 1);
    panel->setIsTouchEnabled(false);
    // Switching touch off and on re-registers the panel, which still does not get ahead of the
    // open pop-up.
    panel->setIsTouchEnabled(true);
    EXPECT_EQ(touch(), (Log{"buttons", "pop-up"}));
    // The pop-up's own buttons built again still come before it, at any z.
    probe("new buttons", false, *popUp, -1);
    EXPECT_EQ(touch(), (Log{"new buttons", "buttons", "pop-up"}));
    // A pop-up over it is asked first; a handler that is no node keeps the newest-first rule.
    auto second = probe("second pop-up", true, *scene, 10);
    EXPECT_EQ(touch(), (Log{"second pop-up"}));
    // A handler that is no node keeps newest-first ordering at priority 0. It declines the touch,
    // so the second pop-up still gets it.
    targeted("nodeless", 0, false, true);
    EXPECT_EQ(touch(), (Log{"nodeless began 1", "second pop-up"}));

    // Once the pop-ups close, the cards under them answer, the newest first.
    scene->removeChild(second, true);
    scene->removeChild(popUp, true);
    // The panel registered again after new cards, so it is the newer of the two and is asked
    // first. Neither claims the touch, so both are logged.
    EXPECT_EQ(touch(), (Log{"nodeless began 1", "panel", "new cards"}));
}

TEST_F(TouchDispatcherTest, NoTouchesReachHandlersWhileDispatchIsOff) {
    targeted("menu", 0, true, true);
    // The began is dropped. The ended that follows has no began before it, so menu logs nothing.
    dispatcher().setDispatchEvents(false);
    dispatcher().touchBegan(1, Point(1, 1));
    dispatcher().setDispatchEvents(true);
    dispatcher().touchEnded(1, Point(1, 1));
    EXPECT_TRUE(log.empty());
}

// A wheel handler on a layer, taking the notches it is told to and noting where they were.
struct WheelProbe : Layer {
    // Logs the location truncated to whole points and the notches as std::to_string prints them,
    // for example "front 10,30 -1.500000". Returning `takes` decides whether the wheel stops here.
    bool wheelScrolledAt(Point location, float notches) override {
        std::string text = name;
        text += ' ';
        text += std::to_string(int(location.x));
        text += ',';
        text += std::to_string(int(location.y));
        text += ' ';
        text += std::to_string(notches);
        log->push_back(text);
        return takes;
    }
    Log* log = nullptr;
    std::string name;
    bool takes = false;
};

TEST_F(TouchDispatcherTest, TheWheelGoesToWheelHandlersOnlyUntilOneTakesIt) {
    auto scene = runScene();
    // Touch handlers at a very low priority show that wheel events never reach them.
    targeted("menu", -100, true, true);
    standard("layer", -100);
    auto make = [&](const char* name, float z, bool takes) {
        auto layer = std::make_shared<WheelProbe>();
        layer->log = &log;
        layer->name = name;
        layer->takes = takes;
        layer->setVertexZ(z);
        layer->setIsWheelEnabled(true);
        scene->addChild(layer);
        return layer;
    };
    auto back = make("back", 1, true);
    auto front = make("front", 5, false);
    // handleWheel gets y counted from the top, while handlers see scene points counted from the
    // bottom. With y = height-30, a handler sees 30.
    const float height = Director::get().getWinSize().height;

    // front, at z 5, is asked first and declines. back takes the wheel, so both are logged and the
    // call returns true.
    EXPECT_TRUE(dispatcher().handleWheel(Point(10, height - 30), -1.5f));
    EXPECT_EQ(log, (Log{"front 10,30 -1.500000", "back 10,30 -1.500000"}))
        << "nearest first, in scene points; touch handlers see nothing";

    log.clear();
    front->takes = true;
    // front now takes the wheel, so back is never asked. The point (10,10) arrives as (10,
    // height-10).
    EXPECT_TRUE(dispatcher().handleWheel(Point(10, 10), 1));
    EXPECT_EQ(log, (Log{"front 10," + std::to_string(int(height) - 10) + " 1.000000"}));

    log.clear();
    scene->removeChild(front, false);
    back->setIsWheelEnabled(false);
    // With front off the stage and back switched off, no wheel handler remains.
    EXPECT_FALSE(dispatcher().handleWheel(Point(10, 10), 1)) << "off the stage or switched off";
    back->setIsWheelEnabled(true);
    dispatcher().setDispatchEvents(false);
    EXPECT_FALSE(dispatcher().handleWheel(Point(10, 10), 1)) << "dropped during a transition";
    dispatcher().setDispatchEvents(true);
    // Zero notches returns false before any handler is asked.
    EXPECT_FALSE(dispatcher().handleWheel(Point(10, 10), 0)) << "no turn, no event";
    EXPECT_TRUE(log.empty());
    // back is enabled again and takes the wheel, so it is the only entry logged.
    EXPECT_TRUE(dispatcher().handleWheel(Point(10, 10), 1));
    EXPECT_EQ(log.size(), 1u);
}

}  // namespace
}  // namespace boutique::test
