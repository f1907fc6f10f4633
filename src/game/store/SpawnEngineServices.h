#pragma once
// The floors' spawning seam answered by the spawn engines and customers: doors and stairs
// register with the engine of the store on screen, edit mode switches the home engine, and
// doors bring in random customers.

#include "game/store/SpawnServices.h"

namespace boutique {

class SpawnEngineServices : public SpawnServices {
public:
    void turnOn() override;
    void turnOff() override;
    void setNumberOfCustomers(int count) override;
    void addSpawnPoint(const std::shared_ptr<Item>& item) override;
    void removeSpawnPoint(const std::shared_ptr<Item>& item) override;
    std::shared_ptr<LevelObject> randomCustomerFacing(int direction) override;
    void addNeighborSpawnPoint(const std::shared_ptr<Item>& item) override;
};

}  // namespace boutique
