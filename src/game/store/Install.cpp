#include "game/store/Install.h"

#include <memory>

#include "game/data/StoreFloor.h"
#include "game/store/FloorStack.h"
#include "game/store/LevelFactory.h"
#include "game/store/SimulationClasses.h"

namespace boutique::store {

void install() {
    // Saved floors hold machines, shop assistants, stairs and elevators: the simulation's
    // kinds come with the floors.
    SimulationClasses::install();
    StoreFloorFactory::set(std::make_shared<LevelFactory>());
}

void uninstall() {
    FloorStack::played().clear();
    StoreFloorFactory::set(nullptr);
    SimulationClasses::uninstall();
}

}  // namespace boutique::store
