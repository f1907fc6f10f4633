/*
 * Forwards the spawning seam to the live engines. Each SpawnEngine call is skipped when no engine
 * exists, randomCustomerFacing makes a random customer and turns it, and neighbour spawn points go
 * to the neighbour engine.
 */
#include "game/store/SpawnEngineServices.h"

#include "game/store/Customer.h"
#include "game/store/Item.h"
#include "game/store/NeighborEngine.h"
#include "game/store/SpawnEngine.h"

namespace boutique {

void SpawnEngineServices::turnOn() {
    if (auto engine = SpawnEngine::get()) engine->turnOn();
}

void SpawnEngineServices::turnOff() {
    if (auto engine = SpawnEngine::get()) engine->turnOff();
}

void SpawnEngineServices::setNumberOfCustomers(int count) {
    if (auto engine = SpawnEngine::get()) engine->setNumberOfCustomers(count);
}

void SpawnEngineServices::addSpawnPoint(const std::shared_ptr<Item>& item) {
    if (auto engine = SpawnEngine::get()) engine->addSpawnPoint(item);
}

void SpawnEngineServices::removeSpawnPoint(const std::shared_ptr<Item>& item) {
    if (auto engine = SpawnEngine::get()) engine->removeSpawnPoint(item);
}

// The new customer comes back as a LevelObject, already turned to the given direction.
std::shared_ptr<LevelObject> SpawnEngineServices::randomCustomerFacing(int direction) {
    auto customer = Customer::randomCustomer();
    customer->setDirection(direction);
    return customer;
}

void SpawnEngineServices::addNeighborSpawnPoint(const std::shared_ptr<Item>& item) {
    NeighborEngine::get()->addSpawnPoint(item);
}

}  // namespace boutique
