#pragma once
// How many machines of one kind a store may hold: the player state's allowance for the
// player's level (GameState::maxMachinesInStore) and what the player is told when a store
// already holds that many. The shop asks before it hands a machine to the store view, and the
// store view asks again when the machine is placed.

#include <string>

namespace boutique {

struct MachineLimit {
    static constexpr const char* kTitle = "Machines";

    // A store holding `machinesOfKind` machines of one kind takes no more of it.
    static bool reached(int machinesOfKind, int limit) { return machinesOfKind >= limit; }
    // The message of a full store; `nextLevel` raises the limit (below 1: none does).
    static std::string message(int limit, int nextLevel);
};

}  // namespace boutique
