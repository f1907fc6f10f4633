#pragma once
// What tests read of the HUD's floor menu beyond what the game asks of it: the menu of floor
// buttons on screen, to tap them.

#include <memory>

#include "game/play/FloorMenu.h"
#include "game/play/HudFloorMenu.h"

namespace boutique {

class HudFloorMenuTestPeer {
public:
    static const std::shared_ptr<FloorMenu>& getFloorMenu(const HudFloorMenu& menu) {
        return menu.floorMenu_;
    }
};

}  // namespace boutique
