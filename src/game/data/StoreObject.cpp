#include "game/data/StoreObject.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "foundation/Clock.h"
#include "foundation/KeyedArchiver.h"
#include "foundation/KeyedUnarchiver.h"
#include "foundation/UserDefaults.h"
#include "game/data/GameState.h"
#include "game/data/PlayerProfile.h"
#include "game/data/SaveRange.h"

namespace boutique {

StoreObject::StoreObject(std::string name, int unlockLevel, float priceCoins, float priceGems,
                         int type)
    : name_(std::move(name)),
      type_(type),
      unlockLevel_(unlockLevel),
      priceCoins_(priceCoins),
      priceGems_(priceGems) {}

StoreObject::StoreObject(std::string name, int unlockLevel, float priceCoins, float priceGems,
                         int type, Floors levelFloors, bool isBought)
    : StoreObject(std::move(name), unlockLevel, priceCoins, priceGems, type) {
    levelFloors_ = std::move(levelFloors);
    isBought_ = isBought;
}

std::shared_ptr<StoreObject> StoreObject::storeWithNameUnlockLevelPriceCoinsPriceGemsType(
    std::string name, int unlockLevel, float priceCoins, float priceGems, int type) {
    return std::make_shared<StoreObject>(std::move(name), unlockLevel, priceCoins, priceGems, type);
}

void StoreObject::buy() {
    if (isBought_) return;
    isBought_ = true;
    levelFloors_.clear();
    levelFloors_.reserve(kNumFloors);
    auto& factory = StoreFloorFactory::get();
    for (int number = 0; number < kNumFloors; ++number) {
        // The first store's ground floor comes furnished, so a new game can start selling.
        auto floor = (number == 0 && type_ == 0) ? factory.makeTutorialFloor()
                                                 : factory.makeFloor(number, liveItemKeys());
        floor->setBackgroundType(type_);
        levelFloors_.push_back(std::move(floor));
    }
    levelFloors_[0]->unlock();
    recountMachinesInStore();
}

void StoreObject::recountMachinesInStore() {
    std::map<int, int> machines;
    for (const auto& floor : levelFloors_) {
        if (!floor->isUnlocked()) continue;
        for (const auto& o : floor->placedObjects()) {
            if (o.kind == StoreFloor::PlacedObject::Kind::Machine) ++machines[o.objectId];
        }
    }
    machinesInStore_ = std::move(machines);
}

const StoreObject::CatalogueEntry& StoreObject::catalogueEntry(int type) {
    static constexpr CatalogueEntry kEntries[kNumTypes] = {
        {"Uptown Store", 0, 0, 0},
        {"Park Store", 20, 250000, 0},
        {"Beach Store", 30, 0, 50},
        {"Center Store", 45, 0, 100},
    };
    return kEntries[std::clamp(type, 0, kNumTypes - 1)];
}

float StoreObject::floorPriceCoins(int floor) {
    return floor == 1 ? 60000.0f : 0.0f;
}

float StoreObject::floorPriceGems(int floor) {
    if (floor == 2) return 15.0f;
    if (floor == 3) return 25.0f;
    return 0.0f;
}

int StoreObject::calculateTotalEarnings() {
    int total = 0;
    for (auto& floor : levelFloors_) total += floor->calculateEarnings().coins;
    return total;
}

int StoreObject::possibleEarnings() const {
    int total = 0;
    for (const auto& floor : levelFloors_) total += floor->possibleEarnings();
    return total;
}

void StoreObject::checkFloorAvailability() {
    if (!isBought_ || levelFloors_.empty()) return;
    const auto& ground = levelFloors_.front();
    if (!ground->checkForBlockedDoors()) {
        for (auto& floor : levelFloors_) floor->setIsReachable(false);
        return;
    }
    if (ground->hasElevators()) {
        for (auto& floor : levelFloors_) {
            if (floor->isUnlocked()) floor->setIsReachable(true);
        }
        return;
    }
    bool reachable = true;
    for (auto& floor : levelFloors_) {
        floor->setIsReachable(reachable);
        reachable = floor->hasDownStairs() && floor->isReachable();
    }
}

void StoreObject::initLevelFloors(const ItemKeys& keys) {
    for (auto& floor : levelFloors_) floor->connectFloors(levelFloors_, keys);
}

std::vector<int> StoreObject::cashiersInStore() const {
    std::vector<int> cashiers;
    for (const auto& floor : levelFloors_) {
        for (const auto& o : floor->placedObjects()) {
            if (o.kind == StoreFloor::PlacedObject::Kind::Cashier) cashiers.push_back(o.objectId);
        }
    }
    return cashiers;
}

std::vector<StoreFloor::PlacedObject> StoreObject::getAllProducingMachinesInStore() const {
    std::vector<StoreFloor::PlacedObject> machines;
    for (const auto& floor : levelFloors_) {
        for (const auto& o : floor->placedObjects()) {
            if (o.kind == StoreFloor::PlacedObject::Kind::Machine && o.producing) {
                machines.push_back(o);
            }
        }
    }
    return machines;
}

int StoreObject::getTotalPriceForInstantOnAllMachines() const {
    const double now = Clock::now();
    int total = 0;
    for (const auto& machine : getAllProducingMachinesInStore()) {
        total += GameState::priceInVCForInstant(machine.endTime - now);
    }
    return total;
}

void StoreObject::encodeWithCoder(KeyedArchiver& coder) const {
    coder.encodeValue(name_, "name");
    coder.encodeInt32(unlockLevel_, "unlockLevel");
    coder.encodeFloat(priceCoins_, "priceCoins");
    coder.encodeFloat(priceGems_, "priceGems");
    coder.encodeInt32(type_, "type");
    coder.encodeBool(isBought_, "isBought");
    coder.encodeObjects(levelFloors_, "levelFloors");
    // The floors know how many objects they wrote only once they are written.
    auto& defaults = UserDefaults::standard();
    for (const auto& floor : levelFloors_) {
        char key[160];
        std::snprintf(key, sizeof key, "__numItemsIn_%s_%d", name_.c_str(), floor->floor());
        defaults.setIntegerForKey(floor->numSavedObjects(), key);
    }
}

void StoreObject::initWithCoder(KeyedUnarchiver& coder) {
    name_ = coder.decodeText("name", PlayerProfile::kMaxNameCharacters, &nameCutFrom_).value_or("");
    // The type picks the street, the store's place in the player state and its catalogue entry.
    // One the game does not have is kept as saved: the player state gives the store the type
    // of its place on the map, or refuses a neighbour's save for it.
    const std::int64_t storedType = coder.decodeInteger("type");
    unknownSavedType_.reset();
    if (storedType >= 0 && storedType < kNumTypes) {
        type_ = static_cast<std::int32_t>(storedType);
        // The save keeps a copy of the catalogue's level and prices, and they are the
        // catalogue's, and only its: a copy that differs (no number, 0, a fraction, another
        // value) was not written by the game, and would offer the store at a level or sell it
        // for what the catalogue does not ask (for 0 coins, never).
        const CatalogueEntry& entry = catalogueEntry(type_);
        using Outside = KeyedUnarchiver::Outside;
        unlockLevel_ = coder.decodeInt32("unlockLevel", entry.unlockLevel, entry.unlockLevel,
                                         entry.unlockLevel);
        priceCoins_ = coder.decodeFloat("priceCoins", entry.priceCoins, entry.priceCoins,
                                        entry.priceCoins, Outside::Fallback);
        priceGems_ = coder.decodeFloat("priceGems", entry.priceGems, entry.priceGems,
                                       entry.priceGems, Outside::Fallback);
    } else {
        unknownSavedType_ = storedType;
        takeType(0);
    }
    isBought_ = coder.decodeBool("isBought");
    levelFloors_ = coder.decodeObjects<StoreFloor>("levelFloors");
    if (coder.failed()) return;
    if (levelFloors_.size() > kNumFloors) {
        coder.fail("store with " + std::to_string(levelFloors_.size()) + " floors");
        return;
    }
    // The floors are made when the store is bought, and only then: a store saved with floors
    // was bought (the first store read as not bought would start the tutorial over them).
    if (!isBought_ && !levelFloors_.empty()) {
        isBought_ = true;
        coder.noteReplaced("isBought", "NO", "YES");
    }
    // A store that lost one of its floors gets it back; one with none at all is a store
    // without floors, as the save holds it.
    if (!levelFloors_.empty()) unlockBoughtFloors(coder, arrangeFloors(coder));
    initLevelFloors(keysOfDecode(coder));
    checkFloorAvailability();
}

std::vector<bool> StoreObject::arrangeFloors(KeyedUnarchiver& coder) {
    // The game writes a store's floors in their order, so a floor's place in the save's list is
    // its number, whatever number it was saved with: a ground floor saved as 1 and a first
    // floor saved as 0 are still the ground floor, with its door, cashier and machines, and the
    // first floor above it. The saved numbers only tell where a floor the save lost stood, and
    // only when they rise with the list, each within the store's floors: a list of 0, 1 and 3
    // lost floor 2. Floors never change order. Each floor is numbered and drawn as the floor
    // it is now; a place no floor takes gets a new floor of the store's size, locked until
    // unlockBoughtFloors finds it bought. A lost ground floor comes back as a new store's
    // ground floor: a door, a window and a cashier, nothing the player put there.
    std::vector<std::size_t> places(levelFloors_.size());
    bool numbersRise = true;
    for (std::size_t at = 0; at < levelFloors_.size(); ++at) {
        const std::int64_t number = levelFloors_[at]->savedNumber();
        const std::int64_t lowest = at == 0 ? 0 : std::int64_t(places[at - 1]) + 1;
        // Room is left above for the floors after it.
        const auto highest = std::int64_t(kNumFloors) - std::int64_t(levelFloors_.size() - at);
        numbersRise = numbersRise && number >= lowest && number <= highest;
        places[at] = numbersRise ? static_cast<std::size_t>(number) : at;
    }
    if (!numbersRise) {
        for (std::size_t at = 0; at < places.size(); ++at) places[at] = at;
    }
    Floors placed(kNumFloors);
    for (std::size_t at = 0; at < levelFloors_.size(); ++at) {
        auto& floor = levelFloors_[at];
        const int number = static_cast<int>(places[at]);
        if (floor->savedNumber() != number) {
            coder.noteReplaced("levelFloors[" + std::to_string(at) + "].floor",
                               std::to_string(floor->savedNumber()), std::to_string(number));
            floor->renumber(number);
        }
        placed[places[at]] = floor;
    }
    int width = 0, height = 0;
    for (const auto& floor : placed) {
        if (floor && floor->mapWidth() * floor->mapHeight() > width * height) {
            width = floor->mapWidth();
            height = floor->mapHeight();
        }
    }
    std::vector<bool> made(kNumFloors, false);
    auto& factory = StoreFloorFactory::get();
    for (int number = 0; number < kNumFloors; ++number) {
        auto& place = placed[static_cast<std::size_t>(number)];
        if (place) continue;
        place = factory.makeFloor(number, keysOfDecode(coder));
        place->setBackgroundType(type_);
        if (width > 0) place->growTo(width, height);
        made[static_cast<std::size_t>(number)] = true;
    }
    levelFloors_ = std::move(placed);
    return made;
}

void StoreObject::unlockBoughtFloors(KeyedUnarchiver& coder, const std::vector<bool>& made) {
    // Floors are bought one after another from the ground up, and only a bought floor takes
    // items or stairs leading up to it: every floor up to the highest that is unlocked, holds
    // items or is reached by the stairs below it was bought. One saved locked would keep its
    // items out of every customer's reach while the stairs lead there. A floor made anew for
    // one the save lost is named once, as what it now is.
    std::size_t highest = 0;
    for (std::size_t n = 0; n < levelFloors_.size(); ++n) {
        const StoreFloor& floor = *levelFloors_[n];
        if (floor.isUnlocked() || !floor.placedObjects().empty() ||
            (n > 0 && levelFloors_[n - 1]->hasDownStairs())) {
            highest = n;
        }
    }
    for (std::size_t n = 0; n < levelFloors_.size(); ++n) {
        StoreFloor& floor = *levelFloors_[n];
        const bool bought = n <= highest;
        if (bought && !floor.isUnlocked()) {
            floor.unlock();
            if (!made[n]) {
                coder.noteReplaced("levelFloors[" + std::to_string(n) + "].isUnlocked", "NO",
                                   "YES");
            }
        }
        if (made[n]) {
            coder.noteReplaced("levelFloors[" + std::to_string(n) + "]", "none",
                               n == 0   ? "a new ground floor"
                               : bought ? "a new unlocked floor"
                                        : "a new locked floor");
        }
    }
}

void StoreObject::takeType(int type) {
    type_ = type;
    const CatalogueEntry& entry = catalogueEntry(type);
    unlockLevel_ = entry.unlockLevel;
    priceCoins_ = entry.priceCoins;
    priceGems_ = entry.priceGems;
}

}  // namespace boutique
