/*
 * Walks the loaded state's stores and their floors and copies plain figures out, so the caller
 * keeps no floor or machine. Null stores and null floors are skipped. A floor that does not cast
 * to Level keeps only its lock, and only items that cast to Machine are counted.
 */
#include "game/store/PlayerFloors.h"

#include <memory>

#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/data/MerchandiseObject.h"
#include "game/data/StoreObject.h"
#include "game/store/Level.h"
#include "game/store/Machine.h"

namespace boutique {

std::vector<PlayerFloors::FloorFigures> PlayerFloors::playerFloors() {
    std::vector<FloorFigures> floors;
    auto state = GameState::loaded();
    if (!state) return floors;
    for (const auto& store : state->stores) {
        if (!store) continue;
        for (const auto& floor : store->levelFloors()) {
            if (!floor) continue;
            FloorFigures figures;
            figures.unlocked = floor->isUnlocked();
            auto level = std::dynamic_pointer_cast<Level>(floor);
            if (level) {
                figures.timeToSellAllMerch = level->timeToSellAllMerch();
                for (const auto& item : level->contents().machinesOnLevel()) {
                    auto machine = std::dynamic_pointer_cast<Machine>(item);
                    if (!machine) continue;
                    MachineFigures m;
                    m.state = machine->currentState();
                    m.endTime = machine->endTime();
                    m.brokenTime = machine->brokenTime();
                    m.merchId = machine->merchId();
                    // A merchandise id the catalogue does not know leaves merchName empty.
                    if (auto merch = GameProfile::get().getMerchandiseWithId(m.merchId)) {
                        m.merchName = merch->objectName();
                    }
                    figures.machines.push_back(std::move(m));
                }
            }
            // Floors are listed store by store, in each store's floor order, locked or not.
            floors.push_back(std::move(figures));
        }
    }
    return floors;
}

}  // namespace boutique
