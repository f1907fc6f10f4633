#pragma once
// What the stores and the player state need of one floor of a store. The floors themselves
// belong to the store simulation, which installs a factory of its own; until it does, the
// stand-in PlaceholderFloor keeps the archived values of a floor and hands them back.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "foundation/Archivable.h"
#include "foundation/KeyedUnarchiver.h"

namespace boutique {

// Where new items take their keys, the numbers that tell the player's items apart.
using ItemKeys = std::function<std::int32_t()>;
// The running game's keys (GameState::getNextItemPK).
ItemKeys liveItemKeys();
// The keys of the save being decoded: each after every key the save holds and every one its
// decode handed out before, moving no counter of the running game (a neighbour's save, or a
// save judged and not loaded, changes nothing the game hands out). The running game's when
// the decode hands none (an archive of floors alone).
ItemKeys keysOfDecode(KeyedUnarchiver& coder);

class StoreFloor : public Archivable {
public:
    // A placed object as the player state sees it.
    struct PlacedObject {
        // The kinds the reputation walk, the machine counts and the neighbour checks tell apart.
        enum class Kind { Other, Seller, Machine, Cashier, Container, WallMirror, ChangingRoom };
        Kind kind = Kind::Other;
        int objectId = 0;
        std::optional<int> containedItem;  // a container's merchandise or gift
        bool producing = false;            // a machine at work
        double endTime = 0;                // a producing machine's finish, Unix seconds
        int itemPK = 0;                    // the item's key among the player's items
        bool operator==(const PlacedObject&) const = default;
    };

    virtual int floor() const = 0;
    virtual bool isUnlocked() const = 0;
    virtual void unlock() = 0;
    virtual void setBackgroundType(int type) = 0;
    virtual bool isReachable() const = 0;
    virtual void setIsReachable(bool reachable) = 0;
    // YES when the floor has a door customers can use.
    virtual bool checkForBlockedDoors() const = 0;
    virtual bool hasElevators() const = 0;
    // The floor holds the lower part of a staircase (the part leading up).
    virtual bool hasDownStairs() const = 0;
    // Coins earned since the floor was last settled. A clock turned back earns nothing and
    // says so, so that the store view can tell the player why.
    struct Earnings {
        int coins = 0;
        bool clockWentBack = false;
    };
    virtual Earnings calculateEarnings() = 0;
    virtual int possibleEarnings() const = 0;
    // How many objects the floor wrote into its last archive.
    virtual int numSavedObjects() const = 0;
    virtual int mapWidth() const = 0;
    virtual int mapHeight() const = 0;
    virtual std::vector<PlacedObject> placedObjects() const = 0;
    // width × height tile ids, row by row, and width + height wall ids.
    virtual std::vector<int> tileData() const = 0;
    virtual std::vector<int> wallData() const = 0;
    // An item a save put where its floor has no place for it (off its tiles, off its walls, on
    // another item's place),
    // as the floor found it while loading: laid on the nearest free place that takes it, or,
    // when none does, left for the player's storage.
    struct ItemSetAside {
        int objectId = 0;
        int savedX = 0, savedY = 0;                   // where the save put it, as read
        std::optional<std::pair<int, int>> placedAt;  // none: for the storage
        bool onAnother = false;                       // on the floor, but on another item's place
        bool operator==(const ItemSetAside&) const = default;
    };
    // Those the floor's last load found, handed over once.
    virtual std::vector<ItemSetAside> takeItemsSetAside() { return {}; }
    // An id of the player's own save the catalogue does not know, left out as the floor
    // loaded: an item (`merchandiseId` none), or the merchandise on a container of
    // `itemId`, which stays, empty. A neighbour's save is refused for one instead.
    struct UnknownIdLeftOut {
        int itemId = 0;
        std::optional<int> merchandiseId;
        int savedX = 0, savedY = 0;  // where the save put the item, as read
        bool operator==(const UnknownIdLeftOut&) const = default;
    };
    virtual std::vector<UnknownIdLeftOut> takeUnknownIdsLeftOut() { return {}; }
    // A time a machine on the player's own floor ends at (its production, or its breakdown on
    // the way; its repair) that lies later than the machine's own length of it past `written`,
    // the latest time its save can have been written at: brought to that, as the floor found
    // it. A neighbour's floor keeps its machines' ends.
    struct MachineEndBroughtIn {
        const char* field = "";  // "endTime", "brokenTime" or "repairTime"
        int objectId = 0;
        int x = 0, y = 0;  // where the machine stands
        double stored = 0, kept = 0;
    };
    virtual std::vector<MachineEndBroughtIn> bringMachineEndsWithin(double written) {
        (void)written;
        return {};
    }
    // The floor's earnings time as its save held it and as the floor reads it, when the floor
    // could not keep the saved one (no number, before 1970, later than any clock the game ran
    // on); handed over once, for the store's line to name the floor.
    virtual std::optional<KeyedUnarchiver::Note> takeEarningsTimeReplaced() { return std::nullopt; }
    // The floor number as its save held it (any number), for the store to judge against the
    // floor's place among its floors.
    virtual std::int64_t savedNumber() const { return floor(); }
    // Gives the floor another number (its place among its store's floors), drawn as that floor.
    virtual void renumber(int number) { (void)number; }
    // Grows the floor to the size the store's other floors share (a floor made anew for one a
    // save lost); nothing for a size it cannot grow to.
    virtual void growTo(int width, int height) {
        (void)width;
        (void)height;
    }
    // Joins staircases and elevators to the floors around them, after loading; the parts it
    // makes take their keys from `keys`.
    virtual void connectFloors(const std::vector<std::shared_ptr<StoreFloor>>& floors,
                               const ItemKeys& keys) {
        (void)floors;
        (void)keys;
    }
};

// Makes floors for the stores: new ones, the furnished ground floor of a new game, and the
// classes a save's floors may be decoded as.
class StoreFloorFactory {
public:
    virtual ~StoreFloorFactory() = default;
    // A new floor; the items it comes with (a ground floor's door, window and cashier) take
    // their keys from `keys`.
    virtual std::shared_ptr<StoreFloor> makeFloor(int number, const ItemKeys& keys) = 0;
    virtual std::shared_ptr<StoreFloor> makeTutorialFloor() = 0;
    // Adds the floor class and every class a floor archives (its placed objects) under the
    // names the save records. Neighbours' saves decode through these classes, so each one
    // refuses (KeyedUnarchiver::fail) sizes, counts and ids it could not hold before it
    // builds anything from them.
    virtual void addArchiveClasses(KeyedUnarchiver::AllowedClasses& classes) = 0;
    // The same classes for another player's save: its floors know they are a neighbour's
    // before they take up their objects.
    virtual void addNeighborArchiveClasses(KeyedUnarchiver::AllowedClasses& classes) {
        addArchiveClasses(classes);
    }

    // The installed factory (the stand-in's until the store simulation installs its own).
    static StoreFloorFactory& get();
    // A null argument puts the stand-in's factory back. The store part sets its own in its
    // install() (data cannot name the store's classes); the data part's tests keep the stand-in.
    static void set(std::shared_ptr<StoreFloorFactory> factory);
};

}  // namespace boutique
