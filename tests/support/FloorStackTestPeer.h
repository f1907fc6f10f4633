#pragma once
// A test's hands on the floors being played: a floor test builds its store's floors in place,
// as the store view would hand them over.

#include <memory>
#include <vector>

#include "game/store/FloorStack.h"

namespace boutique {

class FloorStackTestPeer {
public:
    static std::vector<std::shared_ptr<Level>>& floors(FloorStack& stack) { return stack.floors_; }
};

}  // namespace boutique
