/*
 * Implements the scene-graph node. Tree edits keep children_ sorted by z with ties in arrival
 * order and carry the life cycle (onEnter, onExit, cleanup) down the subtree. Property setters
 * mark a cached parent transform dirty, and the space functions build world transforms by chaining
 * it through the parents. Actions and timers go to the shared ActionManager and Scheduler keyed by
 * the node pointer, added paused while the node is not running and resumed or paused as it enters
 * or leaves the stage. Drawing walks children below z 0, the node, then the rest; hit tests ask
 * children from last to first.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <vector>

#include "engine/Action.h"
#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/DrawContext.h"
#include "engine/Touch.h"
#include "foundation/Log.h"

namespace boutique {

namespace {

float radians(float degrees) {
    return degrees * std::numbers::pi_v<float> / 180.0f;
}

}  // namespace

Node::Node() = default;

// Timers and actions are dropped only when a director is current; then the children's parent links
// are cleared, since other owners may keep the children alive.
Node::~Node() {
    if (Director* director = Director::current()) {
        director->getScheduler().unscheduleAllForTarget(this);
        director->getActionManager().forgetTarget(this);
    }
    for (auto& child : children_) child->parent_ = nullptr;
}

// --- Tree ---------------------------------------------------------------------------------

void Node::addChild(std::shared_ptr<Node> child) {
    if (child) addChild(child, child->zOrder_, child->tag_);
}

void Node::addChild(std::shared_ptr<Node> child, int z) {
    if (child) addChild(child, z, child->tag_);
}

void Node::addChild(std::shared_ptr<Node> child, int z, int tag) {
    if (!child) {
        log("Node: cannot add a missing child");
        return;
    }
    // A child that already has a parent is refused, not moved; it must be removed from its old
    // parent first.
    if (child->parent_) {
        log("Node: child already added. It can't be added again");
        return;
    }
    // Adding this node or one of its ancestors would make a cycle in the tree.
    if (child.get() == this || child->isAncestorOf(this)) {
        log("Node: a node cannot be its own descendant");
        return;
    }
    child->tag_ = tag;
    Node* raw = child.get();
    insertChild(std::move(child), z);
    childAdded(raw);
    // A child added to a running parent enters the stage at once; otherwise it enters later, when
    // the parent's onEnter reaches it.
    if (running_) {
        raw->onEnter();
        raw->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(std::shared_ptr<Node> child, int z) {
    // upper_bound finds the first child with a strictly larger z, so ties keep arrival order: with
    // z values -1, 0, 0, 3, a new z 0 child goes in at index 3.
    auto pos = std::upper_bound(children_.begin(), children_.end(), z,
                                [](int value, const auto& c) { return value < c->zOrder_; });
    child->zOrder_ = z;
    child->parent_ = this;
    children_.insert(pos, std::move(child));
}

void Node::childAdded(Node*) {}

void Node::detachChild(Node* child, std::size_t index, bool cleanup) {
    // This reference keeps the child alive through onExit and cleanup and lets it be found again
    // by identity, since the index may no longer be right.
    std::shared_ptr<Node> keep = children_[index];
    // The child leaves the stage before it leaves the tree, as the engine always did.
    if (running_) child->onExit();
    if (cleanup) child->cleanup();
    // onExit may have rearranged the children.
    auto it = std::find(children_.begin(), children_.end(), keep);
    if (it != children_.end()) children_.erase(it);
    child->parent_ = nullptr;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (children_[i].get() == child) {
            detachChild(child, i, cleanup);
            return;
        }
    }
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (tag == kInvalidTag) {
        log("Node: invalid tag");
        return;
    }
    auto child = getChildByTag(tag);
    if (!child) {
        log("Node: removeChildByTag: child not found");
        return;
    }
    removeChild(child.get(), cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    // The list is moved out first, so onExit handlers see no children here, and the local vector
    // keeps the children alive until each is detached.
    auto children = std::move(children_);
    children_.clear();
    for (auto& child : children) {
        if (running_) child->onExit();
        if (cleanup) child->cleanup();
        child->parent_ = nullptr;
    }
}

void Node::removeFromParent(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int z) {
    if (!child) fatalAssertion("Child must be non-nil");
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const auto& c) { return c.get() == child; });
    if (it == children_.end()) fatalAssertion("Node must be a child to be reordered");
    // Holding the child across the erase keeps it alive even if the vector held its last
    // reference.
    std::shared_ptr<Node> keep = *it;
    children_.erase(it);
    insertChild(std::move(keep), z);
}

void Node::fastReorderChild(Node* child, int z) {
    if (!child) fatalAssertion("Child must be non-nil");
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const auto& c) { return c.get() == child; });
    if (it == children_.end()) fatalAssertion("Node must be a child to be reordered");
    std::size_t i = static_cast<std::size_t>(it - children_.begin());
    // Example: z values 0, 1, 1, 2 and the last child set to 0 swaps down past the two 1s, then
    // stops at the 0, giving 0, 0, 1, 1.
    if (i > 0 && z < children_[i - 1]->zOrder_) {
        while (i > 0 && z < children_[i - 1]->zOrder_) {
            std::swap(children_[i], children_[i - 1]);
            --i;
        }
    } else {
        while (i + 1 < children_.size() && children_[i + 1]->zOrder_ < z) {
            std::swap(children_[i], children_[i + 1]);
            ++i;
        }
    }
    // The z is stored after moving, since the comparisons above use the neighbours' z values, not
    // this one.
    child->zOrder_ = z;
}

std::shared_ptr<Node> Node::getChildByTag(int tag) const {
    for (const auto& child : children_) {
        if (child->tag_ == tag) return child;
    }
    return nullptr;
}

bool Node::isAncestorOf(const Node* node) const {
    // The walk starts at the node itself, so a node counts as its own ancestor.
    for (const Node* n = node; n; n = n->parent_) {
        if (n == this) return true;
    }
    return false;
}

namespace {
// The node and its ancestors, the root last.
std::vector<const Node*> lineageOf(const Node& node) {
    // The list ends at the root, which lets two lineages be compared from the back.
    std::vector<const Node*> line;
    for (const Node* n = &node; n; n = n->getParent()) line.push_back(n);
    return line;
}

// Where `child` stands among its parent's children (in drawing order).
std::size_t placeAmongSiblings(const Node& child) {
    // Only called on nodes below the shared ancestor, so the parent exists.
    const auto& siblings = child.getParent()->getChildren();
    auto at = std::find_if(siblings.begin(), siblings.end(),
                           [&](const auto& c) { return c.get() == &child; });
    return static_cast<std::size_t>(at - siblings.begin());
}
}  // namespace

bool Node::isDrawnOver(const Node& other) const {
    const auto mine = lineageOf(*this);
    const auto theirs = lineageOf(other);
    // Different roots mean different trees; a node is never drawn over itself.
    if (mine.back() != theirs.back() || this == &other) return false;
    // Walk down from the root while the two lines agree: the last shared node is where they
    // part, and the next one on each line is the child that leads there.
    auto a = mine.rbegin();
    auto b = theirs.rbegin();
    while (std::next(a) != mine.rend() && std::next(b) != theirs.rend() &&
           *std::next(a) == *std::next(b)) {
        ++a;
        ++b;
    }
    const auto myBranch = std::next(a);
    const auto theirBranch = std::next(b);
    // This node is an ancestor of other: other's branch is drawn before this node only when its z
    // is below 0, so this lies over it.
    if (myBranch == mine.rend()) return (*theirBranch)->getZOrder() < 0;     // `other` lies below
    // Other is an ancestor of this node: this lies over other when its branch has z 0 or more,
    // drawn after other.
    if (theirBranch == theirs.rend()) return (*myBranch)->getZOrder() >= 0;  // this lies below
    // Siblings are drawn in list order, so the later branch lies over the earlier one.
    return placeAmongSiblings(**myBranch) > placeAmongSiblings(**theirBranch);
}

// --- Properties ---------------------------------------------------------------------------

void Node::markTransformDirty() {
    transformDirty_ = true;
}

void Node::setPosition(Point position) {
    position_ = position;
    markTransformDirty();
}

void Node::setAnchorPoint(Point anchor) {
    anchorPoint_ = anchor;
    // The anchor in points is recomputed here and in setContentSize, so it always equals size
    // times anchor: 40 by 20 at (0.5, 0.5) gives (20, 10).
    anchorPointInPoints_ = {contentSize_.width * anchor.x, contentSize_.height * anchor.y};
    markTransformDirty();
}

void Node::setIsRelativeAnchorPoint(bool relative) {
    isRelativeAnchorPoint_ = relative;
    markTransformDirty();
}

void Node::setContentSize(Size size) {
    contentSize_ = size;
    anchorPointInPoints_ = {size.width * anchorPoint_.x, size.height * anchorPoint_.y};
    markTransformDirty();
}

void Node::setScale(float scale) {
    scaleX_ = scaleY_ = scale;
    markTransformDirty();
}

void Node::setScaleX(float scale) {
    scaleX_ = scale;
    markTransformDirty();
}

void Node::setScaleY(float scale) {
    scaleY_ = scale;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    markTransformDirty();
}

void Node::setSkewX(float degrees) {
    skewX_ = degrees;
    markTransformDirty();
}

void Node::setSkewY(float degrees) {
    skewY_ = degrees;
    markTransformDirty();
}

void Node::setColor(Color3B color) {
    // Through the virtual call every descendant gets the colour, each kind setting its own first.
    for (auto& child : children_) child->setColor(color);
}

void Node::setOpacity(std::uint8_t opacity) {
    for (auto& child : children_) child->setOpacity(opacity);
}

// --- Life cycle ---------------------------------------------------------------------------

void Node::onEnter() {
    // Loops over a copy, so a child that adds or removes siblings while entering does not break
    // the iteration.
    auto children = children_;
    for (auto& child : children) child->onEnter();
    resumeSchedulerAndActions();
    // running_ becomes true only after the children have entered and this node's timers and
    // actions resume.
    running_ = true;
}

void Node::onEnterTransitionDidFinish() {
    auto children = children_;
    for (auto& child : children) child->onEnterTransitionDidFinish();
}

void Node::onExit() {
    // On exit the node pauses and stops running before its children exit, the reverse of onEnter.
    pauseSchedulerAndActions();
    running_ = false;
    auto children = children_;
    for (auto& child : children) child->onExit();
}

// Cleanup stops actions and timers down the subtree but leaves the tree and the running state
// unchanged.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    auto children = children_;
    for (auto& child : children) child->cleanup();
}

// --- Actions ------------------------------------------------------------------------------

std::shared_ptr<Action> Node::runAction(std::shared_ptr<Action> action) {
    if (!action) {
        log("Node: cannot run a missing action");
        return nullptr;
    }
    // An action on a node off the stage is added paused; onEnter's resume starts it.
    ActionManager::get().addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    ActionManager::get().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    ActionManager::get().removeAction(action);
}

void Node::stopActionByTag(int tag) {
    if (tag == Action::kInvalidTag) {
        log("Node: invalid action tag");
        return;
    }
    ActionManager::get().removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return ActionManager::get().getActionByTag(tag, const_cast<Node*>(this));
}

std::size_t Node::numberOfRunningActions() const {
    return ActionManager::get().numberOfRunningActionsInTarget(const_cast<Node*>(this));
}

// --- Scheduling ---------------------------------------------------------------------------

void Node::update(float) {}

void Node::scheduleUpdate(int priority) {
    // The lambda holds a raw this, so the update has to be unscheduled before the node is
    // destroyed, as cleanup and the destructor (when a director is current) do.
    Scheduler::get().scheduleUpdate(
        this, priority, [this](float dt) { update(dt); }, !running_, this);
}

void Node::unscheduleUpdate() {
    Scheduler::get().unscheduleUpdate(this);
}

void Node::schedule(std::string key, Scheduler::Callback callback, float interval, unsigned repeat,
                    float delay) {
    Scheduler::get().schedule(this, std::move(key), std::move(callback), interval, repeat, delay,
                              !running_, this);
}

void Node::scheduleOnce(std::string key, Scheduler::Callback callback, float delay) {
    schedule(std::move(key), std::move(callback), 0, 0, delay);
}

void Node::unschedule(std::string_view key) {
    Scheduler::get().unschedule(this, key);
}

bool Node::isScheduled(std::string_view key) const {
    return Scheduler::get().isScheduled(this, key);
}

void Node::unscheduleAllSelectors() {
    Scheduler::get().unscheduleAllForTarget(this);
}

void Node::pauseSchedulerAndActions() {
    Scheduler::get().pauseTarget(this);
    ActionManager::get().pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    Scheduler::get().resumeTarget(this);
    ActionManager::get().resumeTarget(this);
}

// --- Space --------------------------------------------------------------------------------

AffineTransform Node::nodeToParentTransform() const {
    // The cached transform is reused until a setter marks it dirty; it is relative to the parent,
    // so moving an ancestor does not invalidate it.
    if (!transformDirty_) return transform_;
    AffineTransform t;
    // Adding the anchor here cancels the final subtraction, so the position places the corner:
    // anchor (20, 10) and position (100, 50) map the origin to (100, 50), or to (80, 40) when the
    // anchor is relative.
    if (!isRelativeAnchorPoint_ && anchorPointInPoints_ != Point()) {
        t = t.translated(anchorPointInPoints_.x, anchorPointInPoints_.y);
    }
    if (position_ != Point()) t = t.translated(position_.x, position_.y);
    // Rotation is negated because degrees here turn clockwise.
    if (rotation_ != 0) t = t.rotated(-radians(rotation_));
    if (skewX_ != 0 || skewY_ != 0) {
        AffineTransform skew{1, std::tan(radians(skewY_)), std::tan(radians(skewX_)), 1, 0, 0};
        t = skew.concat(t);
    }
    if (scaleX_ != 1 || scaleY_ != 1) t = t.scaled(scaleX_, scaleY_);
    if (anchorPointInPoints_ != Point()) {
        t = t.translated(-anchorPointInPoints_.x, -anchorPointInPoints_.y);
    }
    transform_ = t;
    transformDirty_ = false;
    return t;
}

AffineTransform Node::parentToNodeTransform() const {
    return nodeToParentTransform().inverted();
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Combines the node's own transform with each ancestor's, from the parent up to the root.
    for (const Node* p = parent_; p; p = p->parent_) t = t.concat(p->nodeToParentTransform());
    return t;
}

AffineTransform Node::worldToNodeTransform() const {
    return nodeToWorldTransform().inverted();
}

Point Node::convertToNodeSpace(Point worldPoint) const {
    return worldToNodeTransform().apply(worldPoint);
}

Point Node::convertToWorldSpace(Point nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

Point Node::convertToNodeSpaceAR(Point worldPoint) const {
    // Subtracting the anchor in points makes the anchor point map to (0, 0).
    return convertToNodeSpace(worldPoint) - anchorPointInPoints_;
}

Point Node::convertToWorldSpaceAR(Point nodePoint) const {
    return convertToWorldSpace(nodePoint + anchorPointInPoints_);
}

Point Node::convertTouchToNodeSpace(const Touch& touch) const {
    return convertToNodeSpace(touch.getLocation());
}

Point Node::convertTouchToNodeSpaceAR(const Touch& touch) const {
    return convertToNodeSpaceAR(touch.getLocation());
}

Rect Node::boundingBox() const {
    return nodeToParentTransform().apply(Rect(Point(), contentSize_));
}

float Node::getAbsoluteZ() const {
    // Recursive sum up to the root: vertex z 2 under a parent of 3 under a root of 0 gives 5.
    return vertexZ_ + (parent_ ? parent_->getAbsoluteZ() : 0.0f);
}

Point Node::getAbsolutePosition() const {
    // Example: position (100, 50), anchor (0.5, 0.5), size 40 by 20 gives a corner at (80, 40),
    // then the parent's corner is added.
    Point corner = position_ -
                   Point(anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height);
    return parent_ ? corner + parent_->getAbsolutePosition() : corner;
}

float Node::clampDelta(float dt) {
    // Example: a 0.5 s frame is cut to 0.15; 0.016 passes unchanged.
    return std::min(dt, 0.15f);
}

bool Node::isPointInRect(Point worldPoint) const {
    // The point is brought into node space first, so scale, rotation and skew of the node and its
    // ancestors are accounted for.
    return Rect(Point(), contentSize_).containsPoint(convertToNodeSpace(worldPoint));
}

bool Node::isBeingTouched(const Touch& touch) const {
    return isPointInRect(touch.getLocation());
}

std::shared_ptr<Node> Node::itemForTouchPoint(Point worldPoint) {
    // Children are asked from the end of the list, so the one drawn last, on top, wins a touch.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        if (auto item = (*it)->itemForTouchPoint(worldPoint)) return item;
    }
    return nullptr;
}

// --- Drawing ------------------------------------------------------------------------------

void Node::visit(DrawContext& context) {
    // A hidden node skips itself and its whole subtree.
    if (!visible_) return;
    // When the context takes the node to draw later, the gathering ancestor draws it after its own
    // walk.
    if (drawnLast_ && context.drawLater(*this)) return;
    context.pushTransform(nodeToParentTransform());
    const float outerDepth = context.depth();
    // Depth accumulates vertex z down the tree and is restored below, so siblings do not inherit
    // each other's.
    context.setDepth(outerDepth + vertexZ_);
    beforeDraw(context);
    // The returned mark records where this node's gathered nodes start, so drawGathered draws only
    // those after all the children.
    const std::size_t later = gathersDrawnLast_ ? context.gatherDrawnLast() : 0;
    std::size_t i = 0;
    // Children are sorted by z, so those below 0 form a prefix; i carries on from there after the
    // node's own draw.
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i) children_[i]->visit(context);
    draw(context);
    for (; i < children_.size(); ++i) children_[i]->visit(context);
    if (gathersDrawnLast_) context.drawGathered(later);
    afterDraw(context);
    context.setDepth(outerDepth);
    context.popTransform();
}

void Node::draw(DrawContext&) {}
void Node::beforeDraw(DrawContext&) {}
void Node::afterDraw(DrawContext&) {}

}  // namespace boutique
