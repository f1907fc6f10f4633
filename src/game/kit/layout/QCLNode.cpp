/*
 * Builds nodes from layout entries and reads the attributes every kind shares. A process-wide slot
 * holds the manager currently building; it is set and cleared by ActiveManagerScope, and attribute
 * readers use it for the device scale and to enter names. newNodeWithClassNameAttributesParent
 * looks a kind up in QCLNodeKinds, creates the node, runs the kind's prepare step and attaches the
 * node to its parent. It then loads attributes, builds children recursively and runs the kind's
 * finish step. A shared depth counter bounds the recursion.
 */
#include "game/kit/layout/QCLNode.h"

#include <stdexcept>
#include <typeinfo>

#include "engine/BitmapFontLabel.h"
#include "engine/LabelMenuItem.h"
#include "engine/LayerColor.h"
#include "engine/Node.h"
#include "engine/ProgressTimer.h"
#include "engine/Quad.h"
#include "engine/Sprite.h"
#include "engine/SpriteMenuItem.h"
#include "engine/TextLabel.h"
#include "game/kit/layout/LayoutValues.h"
#include "game/kit/layout/QCLDeviceNodeManager.h"
#include "game/kit/layout/QCLNodeKinds.h"

namespace boutique {

namespace {

std::shared_ptr<QCLDeviceNodeManager>& activeSlot() {
    static std::shared_ptr<QCLDeviceNodeManager> slot;
    return slot;
}

int& buildDepth() {
    static int depth = 0;
    return depth;
}

class DepthGuard {
public:
    DepthGuard() {
        // No destructor runs when a constructor throws, so the refused level must be undone here.
        // The outermost call is depth 1, so 64 nested levels build and the 65th throws.
        if (++buildDepth() > QCLNode::kMaxDepth) {
            --buildDepth();
            throw std::runtime_error("layout nested deeper than " +
                                     std::to_string(QCLNode::kMaxDepth) + " levels");
        }
    }
    ~DepthGuard() { --buildDepth(); }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

// A null entry is read as this empty dictionary, so every attribute takes its default.
const Value& emptyDictionary() {
    static const Value empty{Dictionary{}};
    return empty;
}

}  // namespace

void QCLNode::setActiveQCLManager(std::shared_ptr<QCLDeviceNodeManager> manager) {
    activeSlot() = std::move(manager);
}

const std::shared_ptr<QCLDeviceNodeManager>& QCLNode::getActiveQCLManager() {
    return activeSlot();
}

QCLNode::ActiveManagerScope::ActiveManagerScope(std::shared_ptr<QCLDeviceNodeManager> manager) {
    setActiveQCLManager(std::move(manager));
}

QCLNode::ActiveManagerScope::~ActiveManagerScope() {
    // The slot goes back to null rather than to an earlier manager, which is why loads must not
    // nest.
    setActiveQCLManager(nullptr);
}

float QCLNode::deviceScale() {
    const auto& manager = getActiveQCLManager();
    return manager ? manager->deviceScale() : 1.0f;
}

bool QCLNode::hasColorAndOpacity(const Node& node) {
    return dynamic_cast<const Sprite*>(&node) || dynamic_cast<const BitmapFontLabel*>(&node) ||
           dynamic_cast<const TextLabel*>(&node) || dynamic_cast<const SpriteMenuItem*>(&node) ||
           dynamic_cast<const LabelMenuItem*>(&node) || dynamic_cast<const ProgressTimer*>(&node) ||
           dynamic_cast<const LayerColor*>(&node) || dynamic_cast<const Quad*>(&node);
}

std::shared_ptr<Node> QCLNode::newNodeWithClassNameAttributesParent(std::string_view className,
                                                                    const Value& attributes,
                                                                    Node* parent) {
    DepthGuard depth;
    if (!attributes.isNull() && !attributes.isDictionary()) {
        throw std::runtime_error("a layout entry is not a dictionary: " + attributes.describe());
    }
    const Value& entry = attributes.isDictionary() ? attributes : emptyDictionary();
    std::string name(className);
    // A non-empty className wins over the entry's "class" key.
    if (name.empty()) name = entry.getString("class");
    const QCLNodeKinds::Kind& kind = QCLNodeKinds::kindForClassName(name);

    std::shared_ptr<Node> node = kind.create();
    if (kind.prepare) kind.prepare(*node);
    // The node is attached before its attributes load, so readers can see the parent.
    if (parent) parent->addChild(node);
    kind.loadAttributes(*node, entry);
    // Children are built with no parent and added afterwards, so addChild receives the z-order and
    // tag their own attributes set.
    for (const Value& childEntry : entry["children"].asArray()) {
        if (!childEntry.isDictionary()) {
            throw std::runtime_error("a layout child entry is not a dictionary: " +
                                     childEntry.describe());
        }
        auto child = newNodeWithClassNameAttributesParent(childEntry.getString("class"), childEntry,
                                                          nullptr);
        node->addChild(child, child->getZOrder(), child->getTag());
    }
    // The finish step runs after every child exists.
    if (kind.finish) kind.finish(*node, entry);

    const Node& made = *node;
    // This applies only to an exact Node, not a subclass, still of zero size. Children are built
    // with no parent, so they reach getParent as null here and take the device resolution, or
    // 100x100 when no manager is active.
    if (typeid(made) == typeid(Node) && node->getContentSize() == Size()) {
        if (Node* p = node->getParent()) {
            node->setContentSize(p->getContentSize());
        } else if (const auto& manager = getActiveQCLManager()) {
            node->setContentSize(manager->deviceResolution());
        } else {
            node->setContentSize(Size(100, 100));
        }
    }
    return node;
}

void QCLNode::loadAttributes(Node& node, const Value& a) {
    const auto& manager = getActiveQCLManager();
    float s = deviceScale();
    // A name is entered only while a manager is active and only when it is non-empty.
    if (manager && a.contains("name")) {
        std::string name = a.getString("name");
        if (!name.empty()) manager->addChildToAddressBookWihtName(node.shared_from_this(), name);
    }
    // Position is multiplied by the device scale: "100,50" at scale 2 becomes (200, 100). Scale,
    // rotation and skew are not scaled. Each absent attribute is reset to its default, overwriting
    // what the prepare step set.
    node.setPosition(a.contains("position") ? LayoutValues::point(a["position"]) * s : Point());
    node.setScaleX(a.contains("scaleX") ? LayoutValues::real(a["scaleX"]) : 1.0f);
    node.setScaleY(a.contains("scaleY") ? LayoutValues::real(a["scaleY"]) : 1.0f);
    // "angle" takes precedence over "rotation" when both are present.
    if (a.contains("angle")) {
        node.setRotation(LayoutValues::real(a["angle"]));
    } else {
        node.setRotation(a.contains("rotation") ? LayoutValues::real(a["rotation"]) : 0.0f);
    }
    node.setSkewX(a.contains("skewX") ? LayoutValues::real(a["skewX"]) : 0.0f);
    node.setSkewY(a.contains("skewY") ? LayoutValues::real(a["skewY"]) : 0.0f);
    node.setAnchorPoint(a.contains("anchor") ? LayoutValues::anchor(a["anchor"]) : Point());
    node.setTag(a.contains("tag") ? static_cast<int>(LayoutValues::integer(a["tag"])) : 0);
    node.setZOrderValue(a.contains("zOrder") ? static_cast<int>(LayoutValues::integer(a["zOrder"]))
                                             : 0);
    node.setVisible(a.contains("visible") ? LayoutValues::boolean(a["visible"]) : true);
    // The file's size applies only while the node is still zero-sized, so a size the kind already
    // set stays.
    if (a.contains("contentSize") && node.getContentSize() == Size()) {
        node.setContentSize(LayoutValues::size(a["contentSize"]) * s);
    }
    if (hasColorAndOpacity(node)) {
        // Only the low 8 bits are kept: 300 becomes 44.
        node.setOpacity(a.contains("opacity")
                            ? static_cast<std::uint8_t>(LayoutValues::integer(a["opacity"]) & 0xFF)
                            : 255);
        node.setColor(a.contains("color") ? LayoutValues::color(a["color"]) : Color3B::white());
    }
}

}  // namespace boutique
