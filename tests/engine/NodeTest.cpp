/*
 * Checks the scene-tree node: child ordering by z, draw-order queries, fast reordering and its
 * fatal misuse, and the enter and exit callbacks across a subtree. It also covers colour and
 * opacity propagation, summed depth and position, coordinate conversions and touch handling, delta
 * clamping, menu-style hit search, refusal of invalid parenting, and layer sizing. Most tests
 * build small detached trees. Only the enter/exit test runs a scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "support/EngineFixture.h"

namespace boutique::test {
namespace {

using NodeTest = EngineFixture;

// Tags let the helpers below identify children by number once they have been reordered.
std::shared_ptr<Node> tagged(int tag) {
    auto n = Node::create();
    n->setTag(tag);
    return n;
}

std::vector<int> tagsOf(const Node& parent) {
    // Lists the children's tags in their stored order, which is the order the other tests compare
    // against.
    std::vector<int> tags;
    for (const auto& c : parent.getChildren()) tags.push_back(c->getTag());
    return tags;
}

TEST_F(NodeTest, ChildrenAreOrderedByZAndTiesKeepTheirArrival) {
    auto parent = Node::create();
    parent->addChild(tagged(1), 2);
    parent->addChild(tagged(2), 0);
    parent->addChild(tagged(3), 2);
    parent->addChild(tagged(4), -1);
    parent->addChild(tagged(5), 0);
    // Sorted by z: -1 gives 4, 0 gives 2 then 5 in arrival order, and 2 gives 1 then 3.
    EXPECT_EQ(tagsOf(*parent), (std::vector<int>{4, 2, 5, 1, 3}));
    // reorderChild puts the child after its new ties
    parent->reorderChild(parent->getChildByTag(2).get(), 2);
    EXPECT_EQ(tagsOf(*parent), (std::vector<int>{4, 5, 1, 3, 2}));
}

// The draw walk visits children below z 0, then the node, then the rest. The full order here is
// back, deep, root, a, under, b, over, and each case compares two positions in it.
TEST_F(NodeTest, DrawnOverFollowsTheDrawingWalk) {
    // root: back (z -1, with its child deep), then root itself, then a and b (both z 0, a
    // first), b holding under (z -2) and over (z 3).
    auto root = Node::create();
    auto a = Node::create();
    auto b = Node::create();
    auto back = Node::create();
    auto deep = Node::create();
    auto under = Node::create();
    auto over = Node::create();
    root->addChild(a, 0);
    root->addChild(b, 0);
    root->addChild(back, -1);
    back->addChild(deep);
    b->addChild(under, -2);
    b->addChild(over, 3);
    auto stranger = Node::create();
    struct Case {
        const char* name;
        const Node& top;
        const Node& bottom;
    };
    for (const Case& c : {Case{"later sibling of a tie", *b, *a},
                          Case{"a parent over its child below z 0", *root, *back},
                          Case{"a child at z 0 and up over its parent", *a, *root},
                          Case{"a cousin over the one below", *over, *a},
                          Case{"a nephew below z 0 still over the earlier sibling", *under, *a},
                          Case{"deep under the parent that comes after its line", *root, *deep},
                          Case{"a parent over its child below z 0, a level down", *b, *under}}) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.top.isDrawnOver(c.bottom));
        EXPECT_FALSE(c.bottom.isDrawnOver(c.top));
    }
    // A node is never drawn over itself, and nodes in separate trees are never compared as drawn
    // over each other.
    EXPECT_FALSE(a->isDrawnOver(*a));
    EXPECT_FALSE(a->isDrawnOver(*stranger));
    EXPECT_FALSE(stranger->isDrawnOver(*a));
}

struct ReorderCase {
    std::vector<int> zs;  // children tagged 0.. in place order
    int child;
    int newZ;
    std::vector<int> expectedTags;
};

TEST_F(NodeTest, FastReorderMovesOnlyPastStrictlyLargerOrSmallerNeighbours) {
    const ReorderCase cases[] = {
        {{1, 2, 2, 3}, 0, 2, {0, 1, 2, 3}},  // up: stays before the existing 2s
        {{1, 2, 2, 3}, 3, 2, {0, 1, 2, 3}},  // down: stays after the existing 2s
        {{1, 2, 2, 3}, 3, 0, {3, 0, 1, 2}}, {{1, 2, 2, 3}, 0, 5, {1, 2, 3, 0}},
        {{1, 2, 2, 3}, 1, 3, {0, 2, 1, 3}}, {{5}, 0, -3, {0}},
    };
    for (const auto& c : cases) {
        auto parent = Node::create();
        for (std::size_t i = 0; i < c.zs.size(); ++i) parent->addChild(tagged(int(i)), c.zs[i]);
        auto child = parent->getChildByTag(c.child);
        parent->fastReorderChild(child.get(), c.newZ);
        EXPECT_EQ(tagsOf(*parent), c.expectedTags) << "child " << c.child << " to " << c.newZ;
        EXPECT_EQ(child->getZOrder(), c.newZ);
    }
}

TEST_F(NodeTest, FastReorderOfAStrangerIsFatal) {
    auto parent = Node::create();
    auto stranger = Node::create();
    // These misuses abort the process rather than return, so they are checked in death tests
    // against the assertion messages.
    EXPECT_DEATH(parent->fastReorderChild(stranger.get(), 1),
                 "Node must be a child to be reordered");
    EXPECT_DEATH(parent->fastReorderChild(nullptr, 1), "Child must be non-nil");
}

TEST_F(NodeTest, EnterAndExitReachTheWholeSubtree) {
    std::vector<std::string> log;
    struct Probe : Node {
        std::vector<std::string>* log;
        std::string name;
        // Each probe logs after calling the base onEnter, so children appear before their parent.
        // onExit logs before the base call, so the parent appears first.
        void onEnter() override {
            Node::onEnter();
            log->push_back("enter " + name);
        }
        void onEnterTransitionDidFinish() override {
            Node::onEnterTransitionDidFinish();
            log->push_back("finish " + name);
        }
        void onExit() override {
            log->push_back("exit " + name);
            Node::onExit();
        }
    };
    auto make = [&](std::string name) {
        auto p = std::make_shared<Probe>();
        p->log = &log;
        p->name = std::move(name);
        return p;
    };
    auto scene = runScene();
    auto parent = make("parent");
    parent->addChild(make("child"));
    scene->addChild(parent);
    EXPECT_TRUE(parent->isRunning());
    EXPECT_TRUE(parent->getChildren()[0]->isRunning());
    scene->removeChild(parent, false);
    // Removing the parent stops its children too, not only the parent itself.
    EXPECT_FALSE(parent->getChildren()[0]->isRunning());
    EXPECT_EQ(log, (std::vector<std::string>{"enter child", "enter parent", "finish child",
                                             "finish parent", "exit parent", "exit child"}));
}

TEST_F(NodeTest, ColourAndOpacityPassToChildrenButAPlainNodeHasNone) {
    auto parent = Node::create();
    auto sprite = Sprite::create();
    auto grandchild = Sprite::create();
    sprite->addChild(grandchild);
    parent->addChild(sprite);
    parent->setColor(Color3B{10, 20, 30});
    parent->setOpacity(99);
    // A plain node keeps white for itself but still passes the colour and opacity down to its
    // children and their children.
    EXPECT_EQ(parent->getColor(), Color3B::white());
    EXPECT_EQ(sprite->getColor(), (Color3B{10, 20, 30}));
    EXPECT_EQ(grandchild->getColor(), (Color3B{10, 20, 30}));
    EXPECT_EQ(grandchild->getOpacity(), 99);
    EXPECT_EQ(grandchild->quadColor(), (Color4B{10, 20, 30, 99}));
}

TEST_F(NodeTest, SpriteColourIsScaledByOpacityOnlyWhenOpacityModifiesIt) {
    auto sprite = Sprite::create();
    sprite->setOpacity(128);
    sprite->setColor(Color3B{200, 100, 51});
    EXPECT_EQ(sprite->quadColor(), (Color4B{200, 100, 51, 128}));
    sprite->setOpacityModifyRGB(true);
    // Opacity premultiplies the quad colour with truncation: 200*128/255 gives 100, 100 gives 50
    // and 51 gives 25. The stored colour stays unscaled.
    EXPECT_EQ(sprite->quadColor(), (Color4B{100, 50, 25, 128}));
    EXPECT_EQ(sprite->getColor(), (Color3B{200, 100, 51}));
}

TEST_F(NodeTest, AbsoluteDepthAndPositionSumTheAncestors) {
    auto grand = Node::create();
    auto parent = Node::create();
    auto child = Node::create();
    grand->addChild(parent);
    parent->addChild(child);
    grand->setVertexZ(5);
    parent->setVertexZ(2.9f);
    child->setVertexZ(10);
    // Depths sum without rounding: 5 + 2.9 + 10 = 17.9.
    EXPECT_FLOAT_EQ(child->getAbsoluteZ(), 17.9f);

    grand->setPosition(100, 100);
    parent->setContentSize(Size(40, 20));
    parent->setAnchorPoint(Point(0.5f, 0.5f));
    parent->setPosition(10, 10);
    parent->setScale(3);  // scale and rotation do not count
    parent->setRotation(45);
    child->setPosition(1, 2);
    // The parent's position is (100 + 10, 100 + 10) minus half of its 40 x 20 size, which is (90,
    // 100). The child adds its (1, 2) to that corner.
    EXPECT_EQ(parent->getAbsolutePosition(), Point(90, 100));
    EXPECT_EQ(child->getAbsolutePosition(), Point(91, 102));
}

TEST_F(NodeTest, ConversionsFollowAnchorScaleRotationAndRelativeAnchor) {
    auto parent = Node::create();
    parent->setPosition(100, 50);
    auto child = Node::create();
    child->setContentSize(Size(40, 20));
    child->setAnchorPoint(Point(0.5f, 0.5f));
    child->setPosition(20, 10);
    child->setScale(2);
    parent->addChild(child);
    // The anchor (the centre) sits on the position; scale grows about it.
    EXPECT_EQ(child->convertToWorldSpace(Point(20, 10)), Point(120, 60));
    // The node point (0, 0) lies 20 x 10 below-left of the anchor. Scaling by 2 makes that 40 x
    // 20, so the point lands at (120 - 40, 60 - 20).
    EXPECT_EQ(child->convertToWorldSpace(Point(0, 0)), Point(80, 40));
    EXPECT_EQ(child->convertToNodeSpace(Point(80, 40)), Point(0, 0));
    // The AR variant measures from the anchor rather than from the corner.
    EXPECT_EQ(child->convertToNodeSpaceAR(Point(120, 60)), Point(0, 0));
    // The box is in parent space: it starts at (20 - 40, 10 - 20) and its scaled size is 80 x 40.
    EXPECT_EQ(child->boundingBox(), Rect(-20, -10, 80, 40));

    // Clockwise rotation by 90 degrees turns +x to -y.
    child->setScale(1);
    child->setRotation(90);
    Point p = child->convertToWorldSpace(Point(30, 10));  // 10 right of the anchor
    EXPECT_NEAR(p.x, 120, 1e-4);
    EXPECT_NEAR(p.y, 50, 1e-4);
    Point back = child->convertToNodeSpace(p);
    EXPECT_NEAR(back.x, 30, 1e-4);
    EXPECT_NEAR(back.y, 10, 1e-4);

    // Without a relative anchor the position places the corner.
    child->setRotation(0);
    child->setIsRelativeAnchorPoint(false);
    // The corner now sits on the position, so (0, 0) maps to (100 + 20, 50 + 10).
    EXPECT_EQ(child->convertToWorldSpace(Point(0, 0)), Point(120, 60));
}

TEST_F(NodeTest, TouchesConvertFromTheViewsTopLeftOrigin) {
    auto node = Node::create();
    node->setPosition(100, 100);
    node->setContentSize(Size(50, 50));
    Touch touch(1, Point(110, 320 - 120));  // the window is 320 points high
    EXPECT_EQ(touch.getLocation(), Point(110, 120));
    // A plain node's anchor is its corner here, so (110, 120) minus (100, 100) gives (10, 20).
    EXPECT_EQ(node->convertTouchToNodeSpace(touch), Point(10, 20));
    EXPECT_TRUE(node->isBeingTouched(touch));
    // The rectangle includes its near edges but not its far edges.
    EXPECT_FALSE(node->isPointInRect(Point(150, 120)));  // the far edge is outside
    EXPECT_TRUE(node->isPointInRect(Point(100, 100)));
}

TEST_F(NodeTest, ClampDeltaCapsAtFifteenHundredths) {
    // Deltas above 0.15 s are capped, and smaller ones pass through unchanged.
    EXPECT_FLOAT_EQ(Node::clampDelta(0.5f), 0.15f);
    EXPECT_FLOAT_EQ(Node::clampDelta(0.01f), 0.01f);
}

TEST_F(NodeTest, ItemForTouchPointAsksChildrenFromTheLast) {
    struct Item : Node {
        std::shared_ptr<Node> itemForTouchPoint(Point p) override {
            return isPointInRect(p) ? shared_from_this() : nullptr;
        }
    };
    auto menu = Node::create();
    auto first = std::make_shared<Item>();
    auto second = std::make_shared<Item>();
    auto holder = Node::create();
    holder->setVisible(false);  // only the item's own state counts
    auto nested = std::make_shared<Item>();
    for (auto& item : {first, second, nested}) item->setContentSize(Size(10, 10));
    nested->setPosition(50, 50);
    holder->addChild(nested);
    menu->addChild(first);
    menu->addChild(second);
    menu->addChild(holder);
    // first and second overlap at (5, 5), and the later child answers.
    EXPECT_EQ(menu->itemForTouchPoint(Point(5, 5)), second);
    EXPECT_EQ(menu->itemForTouchPoint(Point(55, 55)), nested);
    EXPECT_EQ(menu->itemForTouchPoint(Point(30, 30)), nullptr);
}

TEST_F(NodeTest, RefusesToAddAChildTwiceOrToItsOwnDescendant) {
    auto a = Node::create();
    auto b = Node::create();
    a->addChild(b);
    auto c = Node::create();
    // b already has a parent, so adding it to c is refused and b stays with a.
    c->addChild(b);
    EXPECT_EQ(b->getParent(), a.get());
    // a is b's own parent, so adding a under b is refused and neither tree changes.
    b->addChild(a);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_TRUE(b->getChildren().empty());
}

TEST_F(NodeTest, ChildrenOutliveTheirParentWithoutADanglingLink) {
    auto child = Node::create();
    {
        auto parent = Node::create();
        parent->addChild(child);
    }
    // The link to the parent does not keep the parent alive. Once the parent is gone, the child
    // sees no parent and converts points unchanged.
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(child->convertToWorldSpace(Point(1, 1)), Point(1, 1));
}

TEST_F(NodeTest, LayersAndScenesFillTheWindowAndArePlacedByTheirCorner) {
    auto layer = Layer::create();
    EXPECT_EQ(layer->getContentSize(), Size(480, 320));
    layer->setScale(0.5f);  // scales about its centre
    // Scaling by 0.5 about the centre (240, 160) moves the corner to (240 - 120, 160 - 80).
    EXPECT_EQ(layer->convertToWorldSpace(Point(0, 0)), Point(120, 80));
}

}  // namespace
}  // namespace boutique::test
