/*
 * A wall door acts as a customer spawn point. When placed on a floor it registers with the
 * neighbour engine or the main spawn engine, by whose floor it is, and on destroy it unregisters
 * from the main engine. Spawning opens it for 0.5 s and puts a new random customer on the door's
 * own tile. Opening needs the door's tile to be free in the floor's obstacle map.
 */
#include "game/store/Doors.h"

#include "engine/Actions.h"
#include "game/store/Customer.h"
#include "game/store/Level.h"
#include "game/store/NeighborEngine.h"
#include "game/store/SpawnEngine.h"

namespace boutique {

void Doors::initWithId(int id) {
    WallItem::initWithId(id);
    setTag(kTag);
}

void Doors::initWithCoder(KeyedUnarchiver& coder) {
    WallItem::initWithCoder(coder);
    // The tag is set only after a complete decode.
    if (!decodedWhole(coder)) return;
    setTag(kTag);
}

void Doors::placedOnLevel(Level& level) {
    // Customers come in through the doors of the floor they stand on, whoever's it is.
    auto self = std::static_pointer_cast<Item>(shared_from_this());
    if (level.belongsToNeighbor()) {
        NeighborEngine::get()->addSpawnPoint(self);
    } else if (auto engine = SpawnEngine::get()) {
        engine->addSpawnPoint(self);
    }
}

void Doors::destroy() {
    if (auto engine = SpawnEngine::get())
        engine->removeSpawnPoint(std::static_pointer_cast<Item>(shared_from_this()));
    WallItem::destroy();
}

bool Doors::canOpen() const {
    Level* level = getLevel();
    // Without a floor the door cannot open; 0 in the obstacle map means nothing stands on the
    // tile.
    return level && level->placement().getObstacleTileAt(tilePosition()) == 0;
}

bool Doors::open() {
    if (!canOpen()) return false;
    isOpen_ = true;
    setSprite(currentDir());
    if (sprite()) {
        // Dropping the pending close restarts the 0.5 s for every open, so an earlier open cannot
        // close the door under a later customer.
        sprite()->stopActionByTag(kCloseActionTag);
        auto closing =
            Sequence::create({DelayTime::create(0.5f), CallFunc::create(weakCall(&Doors::close))});
        closing->setTag(kCloseActionTag);
        sprite()->runAction(closing);
    }
    return true;
}

void Doors::close() {
    isOpen_ = false;
    setSprite(currentDir());
}

void Doors::setSprite(int direction) {
    if (sprite()) showFrameForDirection(*sprite(), isOpen_ ? "open" : "standing", direction);
}

bool Doors::spawnCharacter() {
    Level* level = getLevel();
    if (!level) return false;
    // The answer of open is not checked; the spawner tests canSpawnCharacter first.
    open();
    auto customer = Customer::randomCustomer();
    if (!customer) return false;
    // Odd door directions give a customer facing 3, even ones facing 0; a door in direction 1
    // gives 3.
    customer->setDirection(currentDir() % 2 != 0 ? 3 : 0);
    level->addChild(customer, 1);
    level->placement().addLevelObjectToMapMatrix(customer);
    customer->setTilePosition(tilePosition());
    // The screen position is derived from the tile, so both agree on the door's tile.
    customer->setPosition(level->geometry().transformTileToTileSpace(tilePosition()));
    return true;
}

bool Doors::exitCharacter(const std::shared_ptr<Customer>&) {
    // A door never takes a customer off the floor through this call.
    return false;
}

}  // namespace boutique
