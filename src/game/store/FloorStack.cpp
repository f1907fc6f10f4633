/*
 * Holds the one floor stack of the store being played and looks floors up by number, giving null
 * outside the stack.
 */
#include "game/store/FloorStack.h"

#include "game/store/Level.h"

namespace boutique {

FloorStack& FloorStack::played() {
    static FloorStack stack;
    return stack;
}

std::shared_ptr<Level> FloorStack::floorAt(int number) const {
    if (number < 0 || number >= static_cast<int>(floors_.size())) return nullptr;
    return floors_[static_cast<std::size_t>(number)];
}

}  // namespace boutique
