/*
 * Builds the text shown to the player when a store already holds its limit of one machine kind.
 */
#include "game/data/MachineLimit.h"

#include "foundation/StringFormat.h"

namespace boutique {

std::string MachineLimit::message(int limit, int nextLevel) {
    if (nextLevel < 1) {
        return stringWithFormat("You have reached maximum number of %d same machines in one store.",
                                limit);
    }
    return stringWithFormat(
        "You can have %d same machine%s in one store. Reach level %d to increase number of "
        "allowed machines.",
        limit, limit > 1 ? "s" : "", nextLevel);
}

}  // namespace boutique
