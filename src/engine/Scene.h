#pragma once
// The root of what the Director shows: window-sized, anchored at its centre, placed by its
// corner.

#include <memory>

#include "engine/Node.h"

namespace boutique {

class Scene : public Node {
public:
    Scene();
    static std::shared_ptr<Scene> create() { return std::make_shared<Scene>(); }
};

}  // namespace boutique
