/*
 * Builds store floors as Level objects and lists the classes the unarchiver may create when it
 * reads saved floors and their items.
 */
#include "game/store/LevelFactory.h"

#include "foundation/NSSize.h"
#include "game/store/ItemClasses.h"
#include "game/store/Level.h"

namespace boutique {

std::shared_ptr<StoreFloor> LevelFactory::makeFloor(int number, const ItemKeys& keys) {
    return Level::createWithFloor(number, keys);
}

std::shared_ptr<StoreFloor> LevelFactory::makeTutorialFloor() {
    return Level::createTutorialLevel();
}

void LevelFactory::addArchiveClasses(KeyedUnarchiver::AllowedClasses& classes) {
    classes.add<Level>("Level");
    classes.add<NSSize>("NSSize");
    ItemClasses::addArchiveClasses(classes);
}

void LevelFactory::addNeighborArchiveClasses(KeyedUnarchiver::AllowedClasses& classes) {
    addArchiveClasses(classes);
    // Added after the Level entry that addArchiveClasses makes. Every Level this factory builds is
    // marked as a neighbour's from the moment it is created.
    classes.add("Level", [] {
        auto level = std::make_shared<Level>();
        level->setBelongsToNeighbor(true);
        return level;
    });
}

}  // namespace boutique
