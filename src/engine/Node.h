#pragma once
// The scene graph's node: a place in the tree (children ordered by z, ties in order of
// arrival), a transform (position, anchor, scale, rotation, skew), a running state, actions
// and scheduled callbacks.
//
// Nodes are owned by std::shared_ptr and made with std::make_shared (or a kind's create());
// a parent owns its children. The parent link is a plain pointer that the parent clears when
// the child leaves it or the parent goes away, so constructors may already build children.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Color.h"
#include "engine/Scheduler.h"
#include "foundation/Geometry.h"

namespace boutique {

class Action;
class DrawContext;
class Touch;

class Node : public std::enable_shared_from_this<Node> {
public:
    static constexpr int kInvalidTag = -1;

    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    static std::shared_ptr<Node> create() { return std::make_shared<Node>(); }

    // --- Tree ---------------------------------------------------------------------------
    // A child goes after the children of its z order that are already there.
    void addChild(std::shared_ptr<Node> child);
    void addChild(std::shared_ptr<Node> child, int z);
    virtual void addChild(std::shared_ptr<Node> child, int z, int tag);
    // With `cleanup` the child's actions and callbacks end; without it they wait, paused,
    // and go on when the child is on the stage again.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChild(const std::shared_ptr<Node>& child, bool cleanup = true) {
        removeChild(child.get(), cleanup);
    }
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    // Takes the child out and puts it back at its new z (after the ties).
    virtual void reorderChild(Node* child, int z);
    // Moves the child past neighbours of strictly larger (down) or strictly smaller (up) z
    // only, so among ties it keeps its place, then stores the z without re-sorting.
    void fastReorderChild(Node* child, int z);

    std::shared_ptr<Node> getChildByTag(int tag) const;
    const std::vector<std::shared_ptr<Node>>& getChildren() const { return children_; }
    std::size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    // Whether `node` is this node or lies below it.
    bool isAncestorOf(const Node* node) const;
    // Whether this node comes after `other` in the drawing walk of the tree they share (a
    // parent is drawn after its children below z 0 and before the rest), so lies over it;
    // false for the same node and for nodes of different trees.
    bool isDrawnOver(const Node& other) const;

    // --- Properties ---------------------------------------------------------------------
    int getZOrder() const { return zOrder_; }
    // The field alone, without re-sorting the parent's children.
    void setZOrderValue(int z) { zOrder_ = z; }
    float getVertexZ() const { return vertexZ_; }
    virtual void setVertexZ(float z) { vertexZ_ = z; }

    const Point& getPosition() const { return position_; }
    virtual void setPosition(Point position);
    void setPosition(float x, float y) { setPosition(Point(x, y)); }
    const Point& getAnchorPoint() const { return anchorPoint_; }
    virtual void setAnchorPoint(Point anchor);
    const Point& getAnchorPointInPoints() const { return anchorPointInPoints_; }
    // When false the position places the node's corner, not its anchor point (layers and
    // scenes); scale and rotation still turn about the anchor point.
    bool getIsRelativeAnchorPoint() const { return isRelativeAnchorPoint_; }
    virtual void setIsRelativeAnchorPoint(bool relative);
    const Size& getContentSize() const { return contentSize_; }
    virtual void setContentSize(Size size);
    float width() const { return contentSize_.width; }
    float height() const { return contentSize_.height; }

    float getScale() const { return scaleX_; }
    virtual void setScale(float scale);
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    virtual void setScaleX(float scale);
    virtual void setScaleY(float scale);
    // Degrees, clockwise.
    float getRotation() const { return rotation_; }
    virtual void setRotation(float degrees);
    float getSkewX() const { return skewX_; }
    float getSkewY() const { return skewY_; }
    virtual void setSkewX(float degrees);
    virtual void setSkewY(float degrees);

    bool isVisible() const { return visible_; }
    virtual void setVisible(bool visible) { visible_ = visible; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    void* getUserData() const { return userData_; }
    void setUserData(void* data) { userData_ = data; }
    // A mark a parent keeps on its children to know its own kind of child again without a
    // type test (the store's floor marks its level objects); the engine neither sets nor
    // reads it.
    bool hasParentMark() const { return parentMark_; }
    void setParentMark(bool mark) { parentMark_ = mark; }
    const std::shared_ptr<void>& getUserObject() const { return userObject_; }
    void setUserObject(std::shared_ptr<void> object) { userObject_ = std::move(object); }

    // Colour and opacity: a plain node has none of its own and passes them on to every
    // child in child order; kinds with their own set that first and then pass it on.
    virtual void setColor(Color3B color);
    virtual Color3B getColor() const { return Color3B::white(); }
    virtual void setOpacity(std::uint8_t opacity);
    virtual std::uint8_t getOpacity() const { return 255; }

    // --- Life cycle ---------------------------------------------------------------------
    bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    // Ends the actions and callbacks of this node and all below it.
    virtual void cleanup();

    // --- Actions ------------------------------------------------------------------------
    // Runs the action on this node (paused until the node is on the stage); returns it.
    std::shared_ptr<Action> runAction(std::shared_ptr<Action> action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t numberOfRunningActions() const;

    // --- Scheduling ---------------------------------------------------------------------
    // The per-frame hook called after scheduleUpdate.
    virtual void update(float dt);
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    // `key` names the callback (its selector): scheduling it again changes its interval,
    // unschedule(key) ends it. Interval 0 means every frame.
    void schedule(std::string key, Scheduler::Callback callback, float interval = 0,
                  unsigned repeat = Scheduler::kRepeatForever, float delay = 0);
    void scheduleOnce(std::string key, Scheduler::Callback callback, float delay);
    // The same for an operation of this node (`&Customer::stateChangeScheduler`), through
    // weakCall: the timer never keeps the node alive nor calls it once it is gone.
    template <class T, class F>
    void scheduleMember(std::string key, F T::*member, float interval = 0,
                        unsigned repeat = Scheduler::kRepeatForever, float delay = 0) {
        schedule(std::move(key), weakCall(member), interval, repeat, delay);
    }
    template <class T, class F>
    void scheduleOnceMember(std::string key, F T::*member, float delay) {
        scheduleOnce(std::move(key), weakCall(member), delay);
    }
    void unschedule(std::string_view key);
    bool isScheduled(std::string_view key) const;
    void unscheduleAllSelectors();
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // A call of `member` on this node that holds the node weakly and does nothing once it
    // is gone, for timers, actions (CallFunc), buttons and run-loop calls. It takes what
    // its caller passes (a timer's dt, the menu item) and hands it on only when the
    // operation asks for it.
    template <class... Args>
    struct DependsOn {
        template <class U>
        static U& pass(U& u) {
            return u;
        }
    };
    template <class T, class F>
    auto weakCall(F T::*member) {
        static_assert(std::is_base_of_v<Node, T>, "an operation of a node");
        return [weak = weak_from_this(), member](auto&&... args) {
            auto node = weak.lock();
            if (!node) return;
            T& self = static_cast<T&>(*node);
            if constexpr (std::is_invocable_v<F T::*, T&, decltype(args)...>) {
                std::invoke(member, self, std::forward<decltype(args)>(args)...);
            } else {
                // Spelled as depending on the arguments: clang 14 checks a branch that does
                // not at once, even where it is discarded.
                std::invoke(member, DependsOn<decltype(args)...>::pass(self));
            }
        };
    }

    // --- Space --------------------------------------------------------------------------
    AffineTransform nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const;
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const;
    Point convertToNodeSpace(Point worldPoint) const;
    Point convertToWorldSpace(Point nodePoint) const;
    // The same, measured from the anchor point.
    Point convertToNodeSpaceAR(Point worldPoint) const;
    Point convertToWorldSpaceAR(Point nodePoint) const;
    Point convertTouchToNodeSpace(const Touch& touch) const;
    Point convertTouchToNodeSpaceAR(const Touch& touch) const;
    // The content rectangle in the parent's space.
    Rect boundingBox() const;

    // The sum of the vertex z of this node and its ancestors: the touch depth.
    float getAbsoluteZ() const;
    // The bottom-left corner in world space by positions, anchors and sizes alone (no
    // scale or rotation).
    Point getAbsolutePosition() const;
    // A frame time step capped at 0.15 s.
    static float clampDelta(float dt);
    // Whether the world point lies in the rectangle (0, 0)-content size of this node.
    virtual bool isPointInRect(Point worldPoint) const;
    bool isBeingTouched(const Touch& touch) const;
    // Asks the children from the last to the first; menu items answer for themselves.
    virtual std::shared_ptr<Node> itemForTouchPoint(Point worldPoint);

    // --- Drawing ------------------------------------------------------------------------
    // Draws this node and its children: children below z 0, the node, the rest.
    virtual void visit(DrawContext& context);
    virtual void draw(DrawContext& context);
    // Hooks around the node's drawing walk (clipping panels switch a clip on and off).
    virtual void beforeDraw(DrawContext& context);
    virtual void afterDraw(DrawContext& context);
    // A layout the node put off until the scene is looked at (Director::layOutBeforeLooking).
    virtual void layOutForTheFrame() {}
    // A node drawn last is drawn, with its children, after everything else of the nearest
    // ancestor that gathers such nodes, in the place and at the depth it has, and in the order
    // the ancestor's walk reaches it among the others: a sign over one of a row of things
    // stays above all of them. A clip between the node and the ancestor does not reach it.
    // Without such an ancestor it is drawn where it stands, and so are nodes drawn last inside
    // one drawn last.
    void setDrawnLast(bool last) { drawnLast_ = last; }
    bool isDrawnLast() const { return drawnLast_; }
    // Among the nodes drawn last, over those that are not (in their order among themselves).
    void setDrawnLastOver(bool over) { drawnLastOver_ = over; }
    bool isDrawnLastOver() const { return drawnLastOver_; }
    void setGathersDrawnLast(bool gathers) { gathersDrawnLast_ = gathers; }
    bool gathersDrawnLast() const { return gathersDrawnLast_; }

protected:
    // Called after a child was added or removed (batches keep their quads in step).
    virtual void childAdded(Node* child);
    void markTransformDirty();
    void insertChild(std::shared_ptr<Node> child, int z);
    void detachChild(Node* child, std::size_t index, bool cleanup);

    std::vector<std::shared_ptr<Node>> children_;
    Node* parent_ = nullptr;

private:
    int zOrder_ = 0;
    float vertexZ_ = 0;
    Point position_;
    Point anchorPoint_;
    Point anchorPointInPoints_;
    Size contentSize_;
    float scaleX_ = 1;
    float scaleY_ = 1;
    float rotation_ = 0;
    float skewX_ = 0;
    float skewY_ = 0;
    bool isRelativeAnchorPoint_ = true;
    bool visible_ = true;
    bool running_ = false;
    bool parentMark_ = false;
    bool drawnLast_ = false;
    bool drawnLastOver_ = false;
    bool gathersDrawnLast_ = false;
    int tag_ = kInvalidTag;
    void* userData_ = nullptr;
    std::shared_ptr<void> userObject_;
    mutable AffineTransform transform_;
    mutable bool transformDirty_ = true;
};

}  // namespace boutique
