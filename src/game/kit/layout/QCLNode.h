#pragma once
// The node side of the layout library: the active-manager slot every attribute reader goes
// through, the kind names, the generic layout constructor and the generic attributes.
//
// Kinds come from an explicit table (QCLNodeKinds): a layout file can make only the node
// kinds listed there, whatever name it writes.

#include <memory>
#include <string>
#include <string_view>

#include "foundation/Value.h"

namespace boutique {

class Node;
class QCLDeviceNodeManager;

class QCLNode {
public:
    // Deeper entries are refused: a layout may come with a content update.
    static constexpr int kMaxDepth = 64;

    // One process-wide slot, set while a manager builds nodes. Loads must not nest.
    static void setActiveQCLManager(std::shared_ptr<QCLDeviceNodeManager> manager);
    static const std::shared_ptr<QCLDeviceNodeManager>& getActiveQCLManager();

    // Sets the slot for a scope and clears it when the scope ends, also when a build fails
    // part way with an exception.
    class ActiveManagerScope {
    public:
        explicit ActiveManagerScope(std::shared_ptr<QCLDeviceNodeManager> manager);
        ~ActiveManagerScope();
        ActiveManagerScope(const ActiveManagerScope&) = delete;
        ActiveManagerScope& operator=(const ActiveManagerScope&) = delete;
    };

    // Builds a node from an entry: the kind `className` names, else the entry's "class",
    // else a plain node. The node goes into `parent` when one is given. Throws
    // std::runtime_error for an entry that is no dictionary or nests too deep.
    static std::shared_ptr<Node> newNodeWithClassNameAttributesParent(std::string_view className,
                                                                      const Value& attributes,
                                                                      Node* parent);

    // The generic attributes (name, position, scale, rotation, skew, anchor, tag, z order,
    // visibility, content size, opacity, colour); each kind's reader calls this at its point.
    static void loadAttributes(Node& node, const Value& attributes);

    // The active manager's device scale, 1 without one.
    static float deviceScale();
    // Whether the kind has a colour and an opacity of its own.
    static bool hasColorAndOpacity(const Node& node);
};

}  // namespace boutique
