#include "game/store/LevelFactory.h"

#include "foundation/NSSize.h"
#include "game/store/ItemClasses.h"
#include "game/store/Level.h"
#include "game/store/SimulationClasses.h"

namespace boutique {

std::shared_ptr<StoreFloor> LevelFactory::makeFloor(int number) {
    return Level::createWithFloor(number);
}

std::shared_ptr<StoreFloor> LevelFactory::makeTutorialFloor() {
    return Level::createTutorialLevel();
}

void LevelFactory::addArchiveClasses(KeyedUnarchiver::AllowedClasses& classes) {
    classes.add<Level>("Level");
    classes.add<NSSize>("NSSize");
    ItemClasses::addArchiveClasses(classes);
}

void LevelFactory::install() {
    // Saved floors hold machines, shop assistants, stairs and elevators, and their doors bring
    // customers in: the simulation's kinds and engines come with the floors.
    SimulationClasses::install();
    StoreFloorFactory::set(std::make_shared<LevelFactory>());
}

}  // namespace boutique
