#pragma once
// The store part's answer about the player's floors: what the local notices need of every
// floor of every store of the loaded player, read from the real floors.

#include "game/kit/services/FloorService.h"

namespace boutique {

class PlayerFloors : public FloorService {
public:
    // None until a player state is loaded. A floor that is not a real one (a stand-in from
    // before the store part was installed) counts with its lock only.
    std::vector<FloorFigures> playerFloors() override;
};

}  // namespace boutique
