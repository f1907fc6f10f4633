/*
 * Saves and restores a floor's content as plain data under the class names "Level" and
 * "LevelObject", without any store simulation. Encoding wraps each placed object in a
 * PlaceholderObject record and writes tiles and walls as integer arrays. Decoding reads the size
 * first, then demands width × height tile ids and width + height wall ids, caps the object count
 * and the floor number, and stops at the first bad value by failing the coder. The factory builds
 * new floors with an 8 × 8 map and registers both class names with the unarchiver.
 */
#include "game/data/PlaceholderFloor.h"

#include <cstdint>
#include <limits>

#include "foundation/KeyedArchiver.h"
#include "foundation/KeyedUnarchiver.h"
#include "game/data/GameProfile.h"
#include "game/data/SaveRange.h"
#include "game/data/StoreObject.h"

namespace boutique {

namespace {

// One placed object as the stand-in archives it.
class PlaceholderObject : public Archivable {
public:
    // The placed object copied in before encoding and filled by decoding; only this struct leaves
    // the record.
    StoreFloor::PlacedObject object;
    // The kinds there are; one past them is none, and refused.
    static constexpr int kKinds =
        static_cast<int>(StoreFloor::PlacedObject::Kind::ChangingRoom) + 1;

    // Must match the name registered in addArchiveClasses so the unarchiver can map archived
    // records back to this class.
    std::string className() const override { return "LevelObject"; }
    void encodeWithCoder(KeyedArchiver& coder) const override {
        coder.encodeInt32(static_cast<std::int32_t>(object.kind), "kind");
        coder.encodeInt32(object.objectId, "objectId");
        // The key is written only when there is an item, and initWithCoder reads an absent key as
        // no item.
        if (object.containedItem) coder.encodeInt32(*object.containedItem, "containedItem");
        coder.encodeBool(object.producing, "producing");
        coder.encodeDouble(object.endTime, "endTime");
    }
    void initWithCoder(KeyedUnarchiver& coder) override {
        // The bounds -1 and kKinds both lie outside the valid kinds 0..kKinds-1, so the check
        // below refuses a value at either bound.
        const int kind = coder.decodeInt32("kind", -1, kKinds);
        if (kind < 0 || kind >= kKinds) {
            coder.fail("placed object of unknown kind " + std::to_string(kind));
            return;
        }
        object.kind = static_cast<StoreFloor::PlacedObject::Kind>(kind);
        constexpr std::int32_t kMostId = std::numeric_limits<std::int32_t>::max();
        // Ids are bounded to the non-negative int32 range, and the same bound applies to the
        // contained item.
        object.objectId = coder.decodeInt32("objectId", 0, kMostId);
        if (coder.containsValueForKey("containedItem")) {
            object.containedItem = coder.decodeInt32("containedItem", 0, kMostId);
        }
        object.producing = coder.decodeBool("producing");
        // A finish no date can name is none: the machine is done.
        object.endTime =
            coder.decodeDouble("endTime", SaveRange::kEarliestTime, SaveRange::kLatestTime, 0,
                               KeyedUnarchiver::Outside::Fallback);
    }
};

// Copies the ids into an archive Array, one integer Value per id, in order.
Array toArray(const std::vector<int>& ids) {
    Array out;
    out.reserve(ids.size());
    for (int id : ids) out.emplace_back(id);
    return out;
}

// True only when the value is an array of exactly `expected` integers. For example, a 10 × 6 floor
// passes 60 for its tiles. On false, ids may hold a partial list, and callers fail the coder
// rather than use it.
bool toIds(const Value& value, std::size_t expected, std::vector<int>& ids) {
    if (!value.isArray() || value.size() != expected) return false;
    ids.clear();
    ids.reserve(expected);
    for (const Value& v : value.asArray()) {
        if (!v.isInteger()) return false;
        ids.push_back(static_cast<int>(v.asInt()));
    }
    return true;
}

}  // namespace

// Replaces the map as given, with no count check. initWithCoder later demands width × height tiles
// and width + height walls, so callers keep to those counts.
void PlaceholderFloor::setMap(int width, int height, std::vector<int> tiles,
                              std::vector<int> walls) {
    width_ = width;
    height_ = height;
    tiles_ = std::move(tiles);
    walls_ = std::move(walls);
}

// Writes each field under the key initWithCoder reads it from.
void PlaceholderFloor::encodeWithCoder(KeyedArchiver& coder) const {
    std::vector<std::shared_ptr<PlaceholderObject>> objects;
    objects.reserve(objects_.size());
    for (const auto& o : objects_) {
        auto record = std::make_shared<PlaceholderObject>();
        record->object = o;
        objects.push_back(std::move(record));
    }
    coder.encodeObjects(objects, "map_items");
    coder.encodeValue(toArray(tiles_), "map_tiles");
    coder.encodeValue(toArray(walls_), "map_walls");
    coder.encodeInt32(width_, "mapWidth");
    coder.encodeInt32(height_, "mapHeight");
    coder.encodeInteger(floor_, "floor");
    coder.encodeBool(unlocked_, "isUnlocked");
    coder.encodeInt32(backgroundType_, "backgroundType");
    coder.encodeBool(hasUsableDoor_, "hasUsableDoor");
    coder.encodeBool(hasElevator_, "hasElevator");
    coder.encodeBool(hasDownStairs_, "hasDownStairs");
    // Counted at each save; numSavedObjects() answers the last save's count, and 0 before any
    // save.
    numSavedObjects_ = static_cast<int>(objects_.size());
}

// Each failure calls coder.fail and returns at once. Fields already read stay overwritten, and the
// rest keep their previous values.
void PlaceholderFloor::initWithCoder(KeyedUnarchiver& coder) {
    // One past the largest side is a floor no save may describe, refused below.
    width_ = coder.decodeInt32("mapWidth", 0, kMaxMapSide + 1);
    height_ = coder.decodeInt32("mapHeight", 0, kMaxMapSide + 1);
    if (width_ < 0 || height_ < 0 || width_ > kMaxMapSide || height_ > kMaxMapSide) {
        coder.fail("floor of impossible size " + std::to_string(width_) + "x" +
                   std::to_string(height_));
        return;
    }
    // Tiles must number width × height and walls width + height: an 8 × 8 floor needs 64 and 16.
    // With sides of at most 256, the size_t product stays within 65536.
    if (!toIds(coder.decodeValue("map_tiles"), std::size_t(width_) * height_, tiles_) ||
        !toIds(coder.decodeValue("map_walls"), std::size_t(width_) + height_, walls_)) {
        coder.fail("floor whose tiles or walls do not fit its size");
        return;
    }
    // All objects are decoded before the count is checked, and objects_ is replaced only once the
    // count passes.
    auto objects = coder.decodeObjects<PlaceholderObject>("map_items");
    if (objects.size() > kMaxObjects) {
        coder.fail("floor with too many objects");
        return;
    }
    objects_.clear();
    for (const auto& o : objects) objects_.push_back(o->object);
    // Decoded against -1..kNumFloors, but only floors 0 to 3 pass the check below.
    floor_ = static_cast<int>(coder.decodeInteger("floor", -1, StoreObject::kNumFloors));
    if (floor_ < 0 || floor_ > 3) {
        coder.fail("floor number " + std::to_string(floor_) + " out of range");
        return;
    }
    unlocked_ = coder.decodeBool("isUnlocked");
    backgroundType_ = coder.decodeInt32("backgroundType", 0, StoreObject::kNumTypes - 1);
    hasUsableDoor_ = coder.decodeBool("hasUsableDoor");
    hasElevator_ = coder.decodeBool("hasElevator");
    // reachable_ and numSavedObjects_ are not archived, so decoding leaves them as they were.
    hasDownStairs_ = coder.decodeBool("hasDownStairs");
}

// The item keys go unused. The floor gets its number, the default flags (locked, door usable) and
// the smallest map.
std::shared_ptr<StoreFloor> PlaceholderFloorFactory::makeFloor(int number, const ItemKeys&) {
    // The stand-in's floors hold no items.
    auto floor = std::make_shared<PlaceholderFloor>(number);
    // A new floor's smallest map: 8 × 8 of the catalogue's first tile and wall.
    const GameProfile& profile = GameProfile::get();
    // An empty catalogue list falls back to id 0.
    const int tile = profile.tiles().empty() ? 0 : profile.tiles().front()->objectId();
    const int wall = profile.walls().empty() ? 0 : profile.walls().front()->objectId();
    // 64 tiles (8 × 8) and 16 walls (8 + 8), exactly the counts initWithCoder demands when this
    // floor is saved and read back.
    floor->setMap(8, 8, std::vector<int>(64, tile), std::vector<int>(16, wall));
    return floor;
}

std::shared_ptr<StoreFloor> PlaceholderFloorFactory::makeTutorialFloor() {
    // Floor 0, built the same way as any other floor.
    return makeFloor(0, liveItemKeys());
}

// Both class names this file archives under, so saved floors and their placed objects can be
// rebuilt.
void PlaceholderFloorFactory::addArchiveClasses(KeyedUnarchiver::AllowedClasses& classes) {
    classes.add<PlaceholderFloor>("Level");
    classes.add<PlaceholderObject>("LevelObject");
}

}  // namespace boutique
