#pragma once
// One of the player's four stores on the city map: its price and unlock level, whether it is
// bought, its four floors and how many machines of each kind stand in it.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Archivable.h"
#include "foundation/KeyedUnarchiver.h"
#include "game/data/StoreFloor.h"

namespace boutique {

class StoreObject : public Archivable {
public:
    using Floors = std::vector<std::shared_ptr<StoreFloor>>;

    StoreObject() = default;
    StoreObject(std::string name, int unlockLevel, float priceCoins, float priceGems, int type);
    StoreObject(std::string name, int unlockLevel, float priceCoins, float priceGems, int type,
                Floors levelFloors, bool isBought);
    static std::shared_ptr<StoreObject> storeWithNameUnlockLevelPriceCoinsPriceGemsType(
        std::string name, int unlockLevel, float priceCoins, float priceGems, int type);

    // Takes possession and makes the four floors; the payment is the player state's.
    void buy();

    // What the game sells each store for, by its type (0..kNumTypes - 1): a new game's stores
    // are made from it, and a save's copy of a price that is no price takes it again.
    struct CatalogueEntry {
        const char* name;
        int unlockLevel;
        float priceCoins;
        float priceGems;
    };
    static constexpr int kNumTypes = 4;
    static const CatalogueEntry& catalogueEntry(int type);

    static float floorPriceCoins(int floor);
    static float floorPriceGems(int floor);

    int calculateTotalEarnings();
    int possibleEarnings() const;
    // Marks which floors customers can reach from the street.
    void checkFloorAvailability();
    // Joins staircases and elevators across the floors (after loading); the parts made take
    // their keys from `keys`.
    void initLevelFloors(const ItemKeys& keys);
    // The object ids of the cashier desks of all floors, in floor order.
    std::vector<int> cashiersInStore() const;
    // The machines at work on all floors, in floor order.
    std::vector<StoreFloor::PlacedObject> getAllProducingMachinesInStore() const;
    // The gem price of finishing every machine at work now.
    int getTotalPriceForInstantOnAllMachines() const;

    const Floors& levelFloors() const { return levelFloors_; }
    void setLevelFloors(Floors floors) { levelFloors_ = std::move(floors); }
    const std::map<int, int>& machinesInStore() const { return machinesInStore_; }
    void setMachinesInStore(std::map<int, int> machines) { machinesInStore_ = std::move(machines); }
    // The count table made again from the machines standing on the unlocked floors: when a
    // save loads, and when the store is bought (the first store's ground floor comes with
    // machines, which the limit of one store counts from the start).
    void recountMachinesInStore();
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    // The characters the save held for a name cut on loading to a name's length; 0 when
    // the name was whole.
    std::uint64_t nameCutFrom() const { return nameCutFrom_; }
    int type() const { return type_; }
    void setType(int type) { type_ = type; }
    // The type a save gave the store when it is none of the game's; the store is read as the
    // first store's type until the player state gives it the type of its place (takeType).
    std::optional<std::int64_t> unknownSavedType() const { return unknownSavedType_; }
    // Becomes a store of the type, at the catalogue's level and prices.
    void takeType(int type);
    int unlockLevel() const { return unlockLevel_; }
    void setUnlockLevel(int level) { unlockLevel_ = level; }
    float priceCoins() const { return priceCoins_; }
    void setPriceCoins(float price) { priceCoins_ = price; }
    float priceGems() const { return priceGems_; }
    void setPriceGems(float price) { priceGems_ = price; }
    bool isBought() const { return isBought_; }
    void setIsBought(bool bought) { isBought_ = bought; }

    std::string className() const override { return "StoreObject"; }
    void encodeWithCoder(KeyedArchiver& coder) const override;
    void initWithCoder(KeyedUnarchiver& coder) override;

    static constexpr int kNumFloors = 4;

private:
    // Numbers the decoded floors by their places, and puts a new floor, locked, at each place
    // none took; each number changed noted. Answers which places got a new floor.
    std::vector<bool> arrangeFloors(KeyedUnarchiver& coder);
    // Unlocks the floors the player must have bought, each change noted, and notes each new
    // floor (`made`) as what it is now.
    void unlockBoughtFloors(KeyedUnarchiver& coder, const std::vector<bool>& made);

    Floors levelFloors_;
    std::map<int, int> machinesInStore_;
    std::string name_;
    std::uint64_t nameCutFrom_ = 0;
    std::int32_t type_ = 0;
    std::optional<std::int64_t> unknownSavedType_;
    std::int32_t unlockLevel_ = 0;
    float priceCoins_ = 0;
    float priceGems_ = 0;
    bool isBought_ = false;
};

}  // namespace boutique
