#pragma once
// A way onto and off a floor for customers: doors, staircase parts and elevators. The spawn
// engines ask it to bring a customer in; a leaving customer asks it to take it away; edit
// mode and the engines' clean-up make it drop the customers it is carrying.

#include <memory>

namespace boutique {

class Customer;

class SpawningItem {
public:
    virtual ~SpawningItem() = default;

    virtual bool canSpawnCharacter() = 0;
    // Brings in one new random customer; YES when it did.
    virtual bool spawnCharacter() = 0;
    virtual bool canExitCharacter() = 0;
    // Takes the customer off the floor; NO when it cannot (a door lets the customer walk out
    // by itself).
    virtual bool exitCharacter(const std::shared_ptr<Customer>& customer) = 0;
    // Removes every customer still in transit.
    virtual void cleanupCharacters() = 0;
};

}  // namespace boutique
