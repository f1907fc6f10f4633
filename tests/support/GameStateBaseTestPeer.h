#pragma once
// What only tests ask of the save files' owner: how many times a state was archived.

#include "game/data/GameStateBase.h"

namespace boutique {

struct GameStateBaseTestPeer {
    static long long archivesMade() { return GameStateBase::archivesMade_; }
};

}  // namespace boutique
