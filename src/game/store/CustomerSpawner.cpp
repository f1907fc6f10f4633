/*
 * The shared base of the spawn engines keeps the floor's spawn points in two lists, counts the
 * customers they brought in, and runs a repeating 0.1 s tick under one key that forwards to the
 * derived engine's engineUpdate. turnOn and turnOff schedule and unschedule that tick, and the
 * destructor unschedules it too. The protected helpers are for the derived engines' ticks:
 * intervalPassed paces, chooseSpawnPoint picks a point, and spawnAt lets it bring someone in and
 * counts the result.
 */
#include "game/store/CustomerSpawner.h"

#include <algorithm>

#include "engine/Scheduler.h"
#include "foundation/Random.h"
#include "game/store/Item.h"
#include "game/store/Level.h"
#include "game/store/SpawningItem.h"

namespace boutique {

namespace {

// The one key under which the tick is scheduled and unscheduled, so every call must use it.
constexpr const char* kTickKey = "engineUpdate";

// Null for a null item or one that is not a SpawningItem, so callers can test spawning ability and
// get the interface at once.
SpawningItem* spawnerSpawning(const std::shared_ptr<Item>& item) {
    return dynamic_cast<SpawningItem*>(item.get());
}

}  // namespace

CustomerSpawner::CustomerSpawner() = default;

CustomerSpawner::~CustomerSpawner() {
    // The tick's lambda captures this, so it must be unscheduled before the engine is gone.
    Scheduler::get().unschedule(this, kTickKey);
}

void CustomerSpawner::turnOn() {
    // The engine is never on stage, so its tick must not wait for it to be.
    Scheduler::get().schedule(
        this, kTickKey, [this](float dt) { engineUpdate(dt); }, kTickSeconds,
        Scheduler::kRepeatForever, 0, false);
    on_ = true;
}

void CustomerSpawner::turnOff() {
    Scheduler::get().unschedule(this, kTickKey);
    on_ = false;
}

bool CustomerSpawner::addSpawnPoint(const std::shared_ptr<Item>& point) {
    if (!point) return false;
    // The lookup and insert below work on whichever list the kind picks.
    auto& list = point->isKindOf(ObjectKind::Elevator) ? elevatorArray_ : spawnArray_;
    if (std::find(list.begin(), list.end(), point) != list.end()) return false;
    list.push_back(point);
    return true;
}

bool CustomerSpawner::removeSpawnPoint(const std::shared_ptr<Item>& point) {
    auto it = std::find(spawnArray_.begin(), spawnArray_.end(), point);
    if (it == spawnArray_.end()) return false;
    spawnArray_.erase(it);
    return true;
}

void CustomerSpawner::collectSpawnPointsOnLevel(const std::shared_ptr<Level>& level) {
    if (!level) return;
    gameLevel_ = level;
    for (const auto& item : level->contents().itemsOnLevel()) {
        // Doors are taken by kind and other spawn points by the cast; addSpawnPoint refuses
        // duplicates, so collecting the same floor twice adds nothing. The floor is kept even when
        // it has no spawn points.
        if (item->isKindOf(ObjectKind::Doors) || spawnerSpawning(item)) addSpawnPoint(item);
    }
}

void CustomerSpawner::clear() {
    // Copies: a clean-up may unregister the point it is run on.
    auto points = spawnArray_;
    points.insert(points.end(), elevatorArray_.begin(), elevatorArray_.end());
    for (const auto& point : points) {
        if (SpawningItem* way = spawnerSpawning(point)) way->cleanupCharacters();
    }
    emptyLists();
}

void CustomerSpawner::emptyLists() {
    spawnArray_.clear();
    elevatorArray_.clear();
    numberOfCustomers_ = 0;
}

bool CustomerSpawner::intervalPassed(float dt, float interval) {
    // Nothing here resets the sum, so the caller must call resetAccumulator after an attempt or
    // every later tick passes. Equal to the interval does not pass.
    accumulator_ += dt;
    return accumulator_ > interval;
}

std::shared_ptr<Item> CustomerSpawner::chooseSpawnPoint() const {
    // Only one random elevator is tried; when it cannot spawn, a door or staircase part is drawn
    // even if another elevator could.
    if (!elevatorArray_.empty()) {
        auto elevator =
            elevatorArray_[static_cast<std::size_t>(Random::rand()) % elevatorArray_.size()];
        SpawningItem* way = spawnerSpawning(elevator);
        if (way && way->canSpawnCharacter()) return elevator;
    }
    if (spawnArray_.empty()) return nullptr;
    // The door or staircase part is not checked here; spawnAt checks it.
    return spawnArray_[static_cast<std::size_t>(Random::rand()) % spawnArray_.size()];
}

bool CustomerSpawner::spawnAt(const std::shared_ptr<Item>& point) {
    // NO for an item that cannot spawn or cannot spawn right now.
    SpawningItem* way = spawnerSpawning(point);
    if (!way || !way->canSpawnCharacter()) return false;
    // A point that refuses brings no one, so it adds nobody to the count.
    if (!way->spawnCharacter()) return false;
    ++numberOfCustomers_;
    return true;
}

}  // namespace boutique
