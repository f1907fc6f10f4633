#pragma once
// What the floors ask of the customer spawn engines and of the customers: edit mode stops and
// restarts spawning, doors register as the places customers come in by and bring customers
// in. Floors, engines and customers all live in the store; the seam lets the floors' tests
// record what the floors ask without a simulation running. The store's simulation sets the
// engines behind it (SimulationClasses::install); until then every call is empty.

#include <memory>

namespace boutique {

class Item;
class LevelObject;

class SpawnServices {
public:
    virtual ~SpawnServices() = default;

    // The seam in place: the empty one until another is set.
    static SpawnServices& get();
    // A null argument puts the empty one back.
    static void set(std::shared_ptr<SpawnServices> services);

    // SpawnEngine
    virtual void turnOn() {}
    virtual void turnOff() {}
    virtual void setNumberOfCustomers(int count) { (void)count; }
    virtual void addSpawnPoint(const std::shared_ptr<Item>& item) { (void)item; }
    virtual void removeSpawnPoint(const std::shared_ptr<Item>& item) { (void)item; }

    // Customer::randomCustomer: a new customer of a random look, turned to the direction;
    // null while there are no customers to make.
    virtual std::shared_ptr<LevelObject> randomCustomerFacing(int direction) {
        (void)direction;
        return nullptr;
    }

    // NeighborEngine (during a visit to a neighbour's store)
    virtual void addNeighborSpawnPoint(const std::shared_ptr<Item>& item) { (void)item; }
};

}  // namespace boutique
