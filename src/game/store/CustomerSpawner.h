#pragma once
// What the two spawn engines share: the floor's spawn points (doors and staircase parts in
// one list, elevators in another), the count of live customers, the interval between spawn
// attempts and its accumulator, and the 0.1 s tick that is on only while the engine serves a
// floor on screen. The engines differ in how they pace, cap and check a spawn.

#include <memory>
#include <vector>

#include "engine/Node.h"

namespace boutique {

class Item;
class Level;

class CustomerSpawner : public Node {
public:
    static constexpr float kTickSeconds = 0.1f;

    CustomerSpawner();
    ~CustomerSpawner() override;

    void turnOn();
    void turnOff();
    bool isOn() const { return on_; }

    // An elevator goes to the elevators, anything else to the spawn list; NO when already
    // there.
    bool addSpawnPoint(const std::shared_ptr<Item>& point);
    // NO when it was not in the spawn list (elevators stay until the next clear).
    bool removeSpawnPoint(const std::shared_ptr<Item>& point);
    // Every door and spawning item of the floor; the floor becomes the one customers come to.
    void collectSpawnPointsOnLevel(const std::shared_ptr<Level>& level);
    // Customers in transit are removed, both lists emptied and the count set to 0.
    void clear();

    // The floor the engine brings customers to (the last one collected unless set).
    void setGameLevel(const std::shared_ptr<Level>& level) { gameLevel_ = level; }
    std::shared_ptr<Level> gameLevel() const { return gameLevel_.lock(); }

    int numberOfCustomers() const { return numberOfCustomers_; }
    void setNumberOfCustomers(int count) { numberOfCustomers_ = count < 0 ? 0 : count; }
    float accumulatedTime() const { return accumulator_; }
    const std::vector<std::shared_ptr<Item>>& spawnArray() const { return spawnArray_; }
    const std::vector<std::shared_ptr<Item>>& elevatorArray() const { return elevatorArray_; }

    virtual void engineUpdate(float dt) = 0;

protected:
    // Adds the tick's time; YES once more than `interval` has gone by since the last attempt.
    bool intervalPassed(float dt, float interval);
    void resetAccumulator() { accumulator_ = 0; }
    // A random elevator that can bring someone, else a random door or staircase part.
    std::shared_ptr<Item> chooseSpawnPoint() const;
    // Lets the point bring a customer in; the count grows when it did.
    bool spawnAt(const std::shared_ptr<Item>& point);
    void emptyLists();

private:
    std::vector<std::shared_ptr<Item>> spawnArray_;
    std::vector<std::shared_ptr<Item>> elevatorArray_;
    std::weak_ptr<Level> gameLevel_;
    int numberOfCustomers_ = 0;
    float accumulator_ = 0;
    bool on_ = false;
};

}  // namespace boutique
