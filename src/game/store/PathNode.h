#pragma once
// One tile of a path. A path is handed out goal first; each node keeps its parent alive,
// so holding the goal node holds the whole way back to the start.

#include <memory>

#include "foundation/Geometry.h"

namespace boutique {

class PathNode {
public:
    static std::shared_ptr<PathNode> node() { return std::make_shared<PathNode>(); }

    Point position;
    int g = 0;  // steps from the start along the parent chain
    int h = 0;  // estimated steps left to the goal
    std::shared_ptr<PathNode> parent;

    int f() const { return g + h; }
};

}  // namespace boutique
