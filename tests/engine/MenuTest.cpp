/*
 * Exercises menus and their items from touch to callback. It covers how taps are routed and
 * swallowed, which item answers a point, what tutorial mode allows, the order menus are asked by
 * depth, item states and cropping, hit tests through see-through pixels, label feedback and
 * alignment. SetUp starts a running scene and writes the two pictures the items load, so each test
 * can build items by file name. The helpers `tap` and `item` turn scene-space corners and points
 * into the view coordinates and menu positions the engine uses.
 */
#include <gtest/gtest.h>

#include "engine/ImageMenuItem.h"
#include "engine/LabelMenuItem.h"
#include "engine/Layer.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ProgressTimer.h"
#include "engine/ResourceFixture.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "engine/TouchDispatcher.h"
#include "engine/TransparentMenu.h"
#include "engine/TransparentMenuItem.h"

namespace boutique::test {
namespace {

// Touches in scene points (origin bottom left) on the 480 x 320 view.
class MenuTest : public ResourceFixture {
protected:
    // The base SetUp must run first, since the scene and the picture files depend on the resources
    // it prepares.
    void SetUp() override {
        ResourceFixture::SetUp();
        scene = runScene();
        writePicture("button.png", 40, 20, Color4B{200, 0, 0, 255});
        // Opaque only in its right half.
        writePicture("half.png", 40, 20, Color4B{0, 0, 200, 255}, Rect(0, 0, 20, 20));
    }

    void tap(Point p) {
        TouchDispatcher& touches = Director::get().getTouchDispatcher();
        // Touches arrive with a top-left origin on a 320-point-high view, so y is flipped: scene
        // (110, 105) becomes view (110, 215).
        Point view(p.x, 320 - p.y);
        // Each tap reuses touch id 1, so a begin and its end pair up as one touch.
        touches.touchBegan(1, view);
        touches.touchEnded(1, view);
    }

    // An item of 40 x 20 points whose lower-left corner is at `corner` in the scene.
    std::shared_ptr<ImageMenuItem> item(Point corner, std::vector<std::string>* log,
                                        const std::string& name) {
        auto it = ImageMenuItem::itemFromNormalImage(
            "button.png", {}, {}, [log, name](MenuItem*) { log->push_back(name); });
        // The item's anchor is its centre, hence the half-size offset, and the menu's origin sits
        // at the view centre (240, 160). For example, corner (100, 100) gives position (-120,
        // -50), so the item spans scene x 100..140 and y 100..120.
        it->setPosition(corner + Point(20, 10) - Point(240, 160));
        return it;
    }

    std::shared_ptr<Scene> scene;
    std::vector<std::string> fired;
};

TEST_F(MenuTest, ATapOnAnItemFiresItAndIsSwallowed) {
    // The menu only receives touches once it is running and a frame has passed, which is why
    // stepFrames(1) comes before the taps.
    auto menu = Menu::menuWithArray({item(Point(100, 100), &fired, "a")});
    scene->addChild(menu);
    bool layerSaw = false;
    struct Below : Layer {
        bool* saw = nullptr;
        void ccTouchesBeganWithEvent(const TouchSet&, TouchEvent*) override { *saw = true; }
    };
    auto below = std::make_shared<Below>();
    below->saw = &layerSaw;
    below->setIsTouchEnabled(true);
    scene->addChild(below);
    stepFrames(1);
    // This tap lands inside the item, so the menu claims the touch and the layer added after it
    // never sees the touch begin.
    tap(Point(110, 105));
    EXPECT_EQ(fired, std::vector<std::string>{"a"});
    EXPECT_FALSE(layerSaw);
    // (10, 10) misses every item, so the menu lets the touch go and it reaches the touch-enabled
    // layer.
    tap(Point(10, 10));
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_TRUE(layerSaw);
}

TEST_F(MenuTest, MovingOffTheItemBeforeLiftingDoesNotFire) {
    auto a = item(Point(100, 100), &fired, "a");
    auto menu = Menu::menuWithArray({a});
    scene->addChild(menu);
    stepFrames(1);
    TouchDispatcher& touches = Director::get().getTouchDispatcher();
    // This point is already in view coordinates: (110, 210) is scene (110, 110), which lies inside
    // the item.
    touches.touchBegan(1, Point(110, 210));
    EXPECT_TRUE(a->isSelected());
    // Moving outside the item deselects it, and the later touchEnded then fires nothing.
    touches.touchMoved(1, Point(300, 20));
    EXPECT_FALSE(a->isSelected());
    touches.touchEnded(1, Point(300, 20));
    EXPECT_TRUE(fired.empty());
}

TEST_F(MenuTest, OverlappingItemsAnswerTheLaterChildAndHiddenParentsDoNotHide) {
    auto menu = Menu::create();
    menu->addChild(item(Point(100, 100), &fired, "first"));
    // A plain node, itself invisible, holding an item: only the item's own state counts.
    auto holder = Node::create();
    holder->setVisible(false);
    holder->addChild(item(Point(110, 100), &fired, "nested"));
    menu->addChild(holder);
    // (125, 105) lies in both items, "first" spanning x 100..140 and "nested" spanning 110..150.
    // The child added later answers, even though its holder is invisible.
    auto hit = menu->itemForTouchPoint(Point(125, 105));
    ASSERT_TRUE(hit);
    auto* found = dynamic_cast<MenuItem*>(hit.get());
    ASSERT_TRUE(found);
    found->activate();
    EXPECT_EQ(fired, std::vector<std::string>{"nested"});
    // (105, 105) lies only in "first", which is a direct child of the menu.
    EXPECT_EQ(menu->itemForTouchPoint(Point(105, 105))->getParent(), menu.get());
}

TEST_F(MenuTest, DisabledOrInvisibleItemsAreNotHit) {
    auto a = item(Point(100, 100), &fired, "a");
    auto menu = Menu::menuWithArray({a});
    a->setIsEnabled(false);
    EXPECT_EQ(menu->itemForTouchPoint(Point(110, 105)), nullptr);
    a->setIsEnabled(true);
    a->setVisible(false);
    EXPECT_EQ(menu->itemForTouchPoint(Point(110, 105)), nullptr);
}

TEST_F(MenuTest, TheTutorialLetsOnlyTutorialEnabledItemsFireAndTheyClick) {
    bool inTutorial = false;
    int clicks = 0;
    // Both hooks are static and are set once for every case. The lambdas capture the loop's locals
    // by reference, so each case only has to change those locals.
    MenuItem::setTutorialCheck([&] { return inTutorial; });
    MenuItem::setClickSound([&] { ++clicks; });
    struct Case {
        bool tutorial, enabled, tutorialEnabled, fires;
    };
    // Read from the cases, an item fires when it is tutorial-enabled, or when it is enabled and no
    // tutorial is running. Every firing also plays the click, so clicks always equals calls.
    for (const Case& c : {Case{false, true, false, true}, Case{false, false, false, false},
                          Case{true, true, false, false}, Case{true, false, true, true},
                          Case{true, true, true, true}, Case{false, false, true, true}}) {
        inTutorial = c.tutorial;
        int calls = 0;
        clicks = 0;
        auto it = MenuItem::create([&](MenuItem*) { ++calls; });
        it->setIsEnabled(c.enabled);
        it->setTutorialEnabled(c.tutorialEnabled);
        it->activate();
        EXPECT_EQ(calls, c.fires ? 1 : 0) << c.tutorial << c.enabled << c.tutorialEnabled;
        EXPECT_EQ(clicks, calls);
    }
}

TEST_F(MenuTest, MenusAreAskedByTheirSummedDepth) {
    auto parent = Node::create();
    parent->setVertexZ(5);
    scene->addChild(parent);
    auto lower = Menu::menuWithArray({item(Point(100, 100), &fired, "lower")});
    lower->setVertexZ(10);
    auto upper = Menu::menuWithArray({item(Point(100, 100), &fired, "upper")});
    upper->setVertexZ(20);
    parent->addChild(upper);
    parent->addChild(lower);  // added last, yet further from the viewer
    stepFrames(1);
    // The priority is the negated sum of the menu's depth and its parent's: -(5 + 20) = -25 for
    // upper and -(5 + 10) = -15 for lower. The lower number is asked first, so upper wins even
    // though it was added earlier.
    EXPECT_EQ(upper->touchDepthPriority(), -25);
    EXPECT_EQ(lower->touchDepthPriority(), -15);
    tap(Point(110, 105));
    EXPECT_EQ(fired, std::vector<std::string>{"upper"});
    auto fractional = Menu::create();
    fractional->setVertexZ(7.9f);
    // The sum is truncated toward zero, so a depth of 7.9 gives -7.
    EXPECT_EQ(fractional->touchDepthPriority(), -7);
}

TEST_F(MenuTest, ACallbackMayRemoveItsOwnMenu) {
    std::shared_ptr<Menu> menu;
    auto it = ImageMenuItem::itemFromNormalImage("button.png", {}, {}, [&](MenuItem*) {
        // The callback detaches the menu and drops the test's last outside reference, so the tap
        // must still finish while the menu is being released.
        menu->removeFromParent();
        menu.reset();
    });
    it->setPosition(Point(-130, -55));
    menu = Menu::menuWithArray({it});
    scene->addChild(menu);
    // After this reset, only the menu keeps the item alive.
    it.reset();
    stepFrames(1);
    tap(Point(110, 105));
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(MenuTest, SpriteItemsShowThePictureOfTheirStateAndCropToTheFrame) {
    auto normal = Sprite::createWithFile("button.png");
    auto selected = Sprite::createWithFile("button.png");
    auto it = SpriteMenuItem::itemFromNormalSprite(normal, selected, nullptr);
    // The item takes its size from the normal sprite, which is 40 x 20.
    EXPECT_EQ(it->getContentSize(), Size(40, 20));
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(selected->isVisible());
    it->selected();
    EXPECT_FALSE(normal->isVisible());
    EXPECT_TRUE(selected->isVisible());
    it->unselected();
    it->setColor(Color3B{1, 2, 3});
    // Colour passes through to the sprites the item holds, including the hidden selected one.
    EXPECT_EQ(selected->getColor(), (Color3B{1, 2, 3}));

    // With crop, the hit test follows the picture's own rectangle, not the item's size.
    it->setContentSize(Size(100, 100));
    it->setAnchorPoint(Point(0, 0));
    // With no crop, the enlarged 100 x 100 content size decides the hit.
    EXPECT_TRUE(it->isPointInRect(Point(80, 80)));
    it->setCropToTextureRect(true);
    // With crop, only the 40 x 20 texture rectangle counts, so (80, 80) misses and (30, 10) hits.
    EXPECT_FALSE(it->isPointInRect(Point(80, 80)));
    EXPECT_TRUE(it->isPointInRect(Point(30, 10)));

    // Empty file names give an item with no picture and zero size, and cropping it leaves nothing
    // to hit, not even the origin.
    auto none = ImageMenuItem::itemFromNormalImage("", "", "");
    EXPECT_EQ(none->getContentSize(), Size());
    none->setCropToTextureRect(true);
    EXPECT_FALSE(none->isPointInRect(Point(0, 0)));
}

TEST_F(MenuTest, TransparentPixelsPassTheTouchToTheItemBelow) {
    auto below = item(Point(100, 100), &fired, "below");
    auto above = TransparentMenuItem::itemFromNormalImage(
        "half.png", {}, {}, [&](MenuItem*) { fired.push_back("above"); });
    above->setPosition(below->getPosition());
    // "above" is added after "below" and sits over the same spot, so it is asked first. Where its
    // pixel is see-through, the touch falls through to "below".
    auto menu = TransparentMenu::menuWithArray({below, above});
    scene->addChild(menu);
    stepFrames(1);
    tap(Point(105, 105));  // the see-through left half
    tap(Point(135, 105));  // the opaque right half
    EXPECT_EQ(fired, (std::vector<std::string>{"below", "above"}));
    // The item's own test: only visible pixels count.
    EXPECT_FALSE(above->isPointInRect(Point(105, 105)));
    EXPECT_TRUE(above->isPointInRect(Point(135, 105)));
}

// What a node and all it holds draws, for a touch that must not reach what lies under it: a
// sprite's pixels that are not see-through, the part of its picture a bar shows, a colour
// layer while it can be seen; nothing of a hidden node.
TEST_F(MenuTest, ANodeDrawsWherePixelsItsBarShowsAndColourLayersAre) {
    // The node sits at (100, 100). The sprite covers 100..140 x 100..120 and is opaque only where
    // x is 120 or more. The bar covers 100..140 x 140..160, and at 50% left-to-right it shows only
    // x 100..120. The colour layer covers 160..180 x 100..110.
    auto piece = std::make_shared<Node>();
    piece->setPosition(Point(100, 100));
    auto half = Sprite::createWithFile("half.png");
    ASSERT_TRUE(half);
    half->setAnchorPoint(Point(0, 0));
    piece->addChild(half);
    auto bar = ProgressTimer::progressWithFile("button.png");
    ASSERT_TRUE(bar);
    bar->setType(ProgressTimer::Type::HorizontalBarLR);
    bar->setPercentage(50);
    bar->setAnchorPoint(Point(0, 0));
    bar->setPosition(Point(0, 40));
    piece->addChild(bar);
    auto layer = LayerColor::create(Color4B{0, 0, 0, 128}, 20, 10);
    layer->setPosition(Point(60, 0));
    piece->addChild(layer);
    scene->addChild(piece);
    stepFrames(1);

    struct Case {
        Point at;
        bool drawn;
        const char* where;
    };
    const Case cases[] = {
        {{135, 110}, true, "the picture's opaque half"},
        {{105, 110}, false, "its see-through half"},
        {{105, 150}, true, "the half the bar shows"},
        {{135, 150}, false, "the half the bar does not show yet"},
        {{70, 105}, false, "beside them all"},
        {{165, 105}, true, "the colour layer"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TransparentMenuItem::drawsAt(*piece, c.at), c.drawn) << c.where;
    }
    // A colour layer whose opacity is 0 no longer counts as drawn.
    layer->setOpacity(0);
    EXPECT_FALSE(TransparentMenuItem::drawsAt(*piece, Point(165, 105))) << "a layer faded out";
    piece->setVisible(false);
    EXPECT_FALSE(TransparentMenuItem::drawsAt(*piece, Point(135, 110))) << "a hidden node";
}

TEST_F(MenuTest, LabelItemsSwellWhileHeldAndGreyWhenDisabled) {
    auto label = TextLabel::labelWithString("Go", "Helvetica", 12);
    auto it = LabelMenuItem::itemWithLabel(label);
    auto menu = Menu::menuWithArray({it});
    scene->addChild(menu);
    EXPECT_EQ(it->getContentSize(), label->getContentSize());
    it->selected();
    // The swell is animated, so frames must pass before the scale reaches 1.2 and later returns to
    // 1.0.
    stepFrames(10);
    EXPECT_FLOAT_EQ(it->getScale(), 1.2f);
    it->unselected();
    stepFrames(10);
    EXPECT_FLOAT_EQ(it->getScale(), 1.0f);
    it->setIsEnabled(false);
    // Disabling greys the label to 126, and enabling restores white.
    EXPECT_EQ(label->getColor(), (Color3B{126, 126, 126}));
    it->setIsEnabled(true);
    EXPECT_EQ(label->getColor(), Color3B::white());
}

TEST_F(MenuTest, AlignmentLinesItemsUpAboutTheOrigin) {
    auto a = MenuItem::create();
    a->setContentSize(Size(20, 10));
    auto b = MenuItem::create();
    b->setContentSize(Size(40, 30));
    auto menu = Menu::menuWithArray({a, b});
    // The total height is 10 + 5 + 30 = 45, so the stack starts at 22.5. a is centred at 22.5 - 5
    // = 17.5, and b at 22.5 - 15 - 5 - 15 = -7.5.
    menu->alignItemsVertically(5);
    EXPECT_EQ(a->getPosition(), Point(0, 17.5f));
    EXPECT_EQ(b->getPosition(), Point(0, -7.5f));
    // The total width is 20 + 10 + 40 = 70, so the row starts at -35. a is centred at -25, and b
    // at -35 + 20 + 10 + 20 = 15.
    menu->alignItemsHorizontally(10);
    EXPECT_EQ(a->getPosition(), Point(-25, 0));
    EXPECT_EQ(b->getPosition(), Point(15, 0));
}

}  // namespace
}  // namespace boutique::test
