// Level: the floor as the archive keeps it, and a floor built from saved data.

#include "game/store/Level.h"

#include <algorithm>
#include <cmath>

#include "foundation/Clock.h"
#include "foundation/KeyedArchiver.h"
#include "foundation/KeyedUnarchiver.h"
#include "foundation/Log.h"
#include "foundation/NSSize.h"
#include "foundation/StringFormat.h"
#include "game/data/ExpandObject.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/data/ItemObject.h"
#include "game/data/SaveRange.h"
#include "game/data/StoreObject.h"
#include "game/store/Container.h"
#include "game/store/Elevator.h"
#include "game/store/Item.h"
#include "game/store/Machine.h"
#include "game/store/Stairs.h"

namespace boutique {

namespace {

Data int32Data(const std::vector<std::int32_t>& ids) {
    Data data(ids.size() * 4);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        auto v = static_cast<std::uint32_t>(ids[i]);
        for (int b = 0; b < 4; ++b) data[i * 4 + b] = static_cast<std::uint8_t>(v >> (8 * b));
    }
    return data;
}

std::vector<std::int32_t> int32Array(const Data& data, std::size_t count) {
    std::vector<std::int32_t> ids(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t v = 0;
        for (int b = 0; b < 4; ++b) v |= std::uint32_t(data[i * 4 + b]) << (8 * b);
        ids[i] = static_cast<std::int32_t>(v);
    }
    return ids;
}

}  // namespace

// --- Archive -----------------------------------------------------------------------------

std::shared_ptr<Level> Level::createWithSizeItemsTilesWallsFloor(Size mapSize,
                                                                 const ItemList& items,
                                                                 const Data& tiles,
                                                                 const Data& walls, int floor) {
    auto level = std::make_shared<Level>();
    if (!level->initWithSizeItemsTilesWallsFloor(mapSize, items, tiles, walls, floor)) {
        return nullptr;
    }
    return level;
}

bool Level::initWithSizeItemsTilesWallsFloor(Size mapSize, const ItemList& items, const Data& tiles,
                                             const Data& walls, int floor) {
    // Sizes and id arrays come from save files, which may be damaged or hostile: a floor
    // whose data is too short for its size is refused rather than read past its end; longer
    // data is fine, and only what the size needs is read.
    float w = mapSize.width, h = mapSize.height;
    if (!(w >= 0 && h >= 0 && w <= kMaxMapSide && h <= kMaxMapSide) || w != std::floor(w) ||
        h != std::floor(h)) {
        log(stringWithFormat("Floor %d refused: impossible map size %g x %g", floor, w, h));
        return false;
    }
    auto cells = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    auto edges = static_cast<std::size_t>(w) + static_cast<std::size_t>(h);
    if (tiles.size() < cells * 4 || walls.size() < edges * 4) {
        log(stringWithFormat(
            "Floor %d refused: %zu bytes of tiles and %zu of walls are too few for a %g x %g "
            "map",
            floor, tiles.size(), walls.size(), w, h));
        return false;
    }
    setUpFloor(floor, mapSize, int32Array(tiles, cells), int32Array(walls, edges));
    loadBackground();
    loadWallTextures();
    generateWalls();
    loadTileTextures();
    generateTiledMap();
    loadExpandButtons();
    airFreshener_.tryChanceAdd = 0;
    airFreshener_.buyChanceAdd = 0;
    numSavedObjects_ = 0;
    itemsSetAside_.clear();
    const auto lay = [this](const std::shared_ptr<Item>& item, Point tile, int direction) {
        if (item->isKindOf(ObjectKind::AirFreshener)) {
            airFreshener_.present = true;
            // Fresheners do not add up: the floor keeps the best of them.
            if (auto record = item->getItemObject()) {
                airFreshener_.buyChanceAdd =
                    std::max(airFreshener_.buyChanceAdd, record->airFreshenerBuyChanceAdd());
                airFreshener_.tryChanceAdd =
                    std::max(airFreshener_.tryChanceAdd, record->airFreshenerTryChanceAdd());
            }
        }
        item->resetValues();
        addItemToTileWithDirection(item, tile, direction);
        ++numSavedObjects_;
    };
    // An item the save puts off the floor would be drawn in the street and stand on no tile,
    // out of every customer's reach; one the save puts on another's tiles (or wall) would be
    // drawn through it, and customers would walk to whichever the map happens to name. Those
    // come last, once every item in its own place holds its tiles: each takes the free place
    // nearest where it was, or goes to the storage. Stairs and elevators reach other floors,
    // whose tiles are not read yet, so they keep their places first; one that cannot goes to
    // the storage.
    std::vector<std::shared_ptr<Item>> ordered;
    for (const auto& item : items) {
        if (item && joinsFloors(*item)) ordered.push_back(item);
    }
    for (const auto& item : items) {
        if (item && !joinsFloors(*item)) ordered.push_back(item);
    }
    std::vector<std::pair<std::shared_ptr<Item>, bool>> adrift;  // and whether on the floor
    for (const auto& item : ordered) {
        const Point tile = item->tilePosition();
        const int direction = item->currentDir();
        const bool onFloor = liesOnFloor(*item, tile, direction);
        if (onFloor && isFreeFor(*item, tile, direction)) {
            lay(item, tile, direction);
        } else {
            adrift.emplace_back(item, onFloor);
        }
    }
    for (const auto& [item, onFloor] : adrift) {
        ItemSetAside aside{
            item->objectId(), item->tile_position_X(), item->tile_position_Y(), {}, onFloor};
        if (auto place = joinsFloors(*item)
                             ? std::nullopt
                             : freePlaceNear(*item, item->tilePosition(), item->currentDir())) {
            lay(item, place->first, place->second);
            aside.placedAt = std::pair(item->tile_position_X(), item->tile_position_Y());
        }
        itemsSetAside_.push_back(aside);
    }
    scheduleUpdate();
    return true;
}

bool Level::liesOnFloor(Item& item, Point tile, int direction) const {
    const FloorMap<LevelObject>& map = placement_.map();
    const bool onWall = item.isKindOf(ObjectKind::WallItem);
    // The footprint the direction gives it, as placing it will set; the present one when its
    // profile names none.
    const Size size = item.footprintForDirection(onWall ? direction % 2 : direction)
                          .value_or(Size(float(item.tile_width_X()), float(item.tile_height_Y())));
    if (!map.isInMap(tile) || !map.fits(tile, int(size.width), int(size.height))) return false;
    if (!onWall) return true;
    return (direction % 2 == 1 && tile.x == 0) || (direction % 2 == 0 && tile.y == 0);
}

bool Level::joinsFloors(const Item& item) {
    return item.isKindOf(ObjectKind::Stairs) || item.isKindOf(ObjectKind::Elevator);
}

bool Level::isFreeFor(Item& item, Point tile, int direction) const {
    const FloorMap<LevelObject>& map = placement_.map();
    const bool onWall = item.isKindOf(ObjectKind::WallItem);
    const Size size = item.footprintForDirection(onWall ? direction % 2 : direction)
                          .value_or(Size(float(item.tile_width_X()), float(item.tile_height_Y())));
    return onWall ? map.canHangWallItem(&item, tile, size, direction % 2)
                  : map.canPlaceItem(&item, tile, size);
}

std::optional<std::pair<Point, int>> Level::freePlaceNear(Item& item, Point tile,
                                                          int direction) const {
    const FloorMap<LevelObject>& map = placement_.map();
    const int w = map.width(), h = map.height();
    if (w < 1 || h < 1) return std::nullopt;
    const Point from(std::clamp(tile.x, 0.0f, float(w - 1)),
                     std::clamp(tile.y, 0.0f, float(h - 1)));
    const bool onWall = item.isKindOf(ObjectKind::WallItem);
    struct Place {
        float distance;
        Point tile;
        int direction;
    };
    std::vector<Place> places;
    const auto consider = [&](Point at, int turned) {
        places.push_back({std::abs(at.x - from.x) + std::abs(at.y - from.y), at, turned});
    };
    if (onWall) {
        // The left wall runs along x = 0 (direction 1), the right wall along y = 0 (direction 0).
        for (int y = 0; y < h; ++y) consider(Point(0, float(y)), 1);
        for (int x = 0; x < w; ++x) consider(Point(float(x), 0), 0);
    } else {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) consider(Point(float(x), float(y)), direction);
        }
    }
    // Nearest first; at one distance the item's own direction, then the rows as they run.
    std::stable_sort(places.begin(), places.end(), [direction](const Place& a, const Place& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return (a.direction == direction) > (b.direction == direction);
    });
    for (const Place& place : places) {
        const Size size =
            item.footprintForDirection(place.direction)
                .value_or(Size(float(item.tile_width_X()), float(item.tile_height_Y())));
        const bool free = onWall ? map.canHangWallItem(&item, place.tile, size, place.direction)
                                 : map.fits(place.tile, int(size.width), int(size.height)) &&
                                       map.canPlaceItem(&item, place.tile, size);
        if (free) return std::pair(place.tile, place.direction);
    }
    return std::nullopt;
}

Data Level::getTileData() const {
    return tileIds().empty() ? Data() : int32Data(tileIds());
}

Data Level::getWallData() const {
    return wallIds().empty() ? Data() : int32Data(wallIds());
}

void Level::encodeWithCoder(KeyedArchiver& coder) const {
    ItemList items = contents_.saveItemsOnLevel();
    numSavedObjects_ = static_cast<int>(items.size());
    coder.encodeObjects(items, "map_items");
    coder.encodeValue(Value(getTileData()), "map_tiles");
    coder.encodeValue(Value(getWallData()), "map_walls");
    coder.encodeObject(NSSize::sizeWithCGSize(mapSize()), "map_size");
    coder.encodeInt32(floor_, "floor");
    coder.encodeInt32(backgroundType_, "backgroundType");
    coder.encodeBool(isUnlocked_, "isUnlocked");
    coder.encodeDouble(lastEarningsTime_, "lastEarningsTime");
}

void Level::connectFloors(const std::vector<std::shared_ptr<StoreFloor>>& floors,
                          const ItemKeys& keys) {
    std::vector<std::shared_ptr<Level>> levels;
    levels.reserve(floors.size());
    for (const auto& floor : floors) levels.push_back(std::dynamic_pointer_cast<Level>(floor));
    // The parts find their floors by floor number; a damaged save whose floor stands elsewhere
    // in the list than its number says would have them put on the wrong floors, or twice on
    // one, so its staircases and elevators stay unjoined (and so read as blocked).
    const auto own = static_cast<std::size_t>(floor_);
    if (floor_ < 0 || own >= levels.size() || levels[own].get() != this) {
        log(
            stringWithFormat("Floor %d is not at its place among the store's floors; its stairs "
                             "and elevators lead nowhere",
                             floor_));
        return;
    }
    for (const auto& item : contents_.itemsOnLevel()) {
        if (item->partType() != 0) continue;
        if (auto stairs = std::dynamic_pointer_cast<Stairs>(item)) {
            if (own + 1 < levels.size() && levels[own + 1])
                stairs->addUpPartToLevel(*levels[own + 1]);
        } else if (auto elevator = std::dynamic_pointer_cast<Elevator>(item)) {
            elevator->addToLevels(levels, keys);
        }
    }
}

bool Level::leaveOutUnknownIds(KeyedUnarchiver& coder, ItemList& items) {
    // An id the catalogue does not know is content this game lacks: a neighbour's save naming
    // one is not shown at all, while in the player's own store only what it names is left out,
    // and every other item keeps its place.
    unknownIdsLeftOut_.clear();
    ItemList known;
    for (auto& item : items) {
        const auto container = std::dynamic_pointer_cast<Container>(item);
        const auto merchandise = container ? container->unknownMerchandise() : std::nullopt;
        const auto itemId = item->unknownSavedId();
        if (!itemId && !merchandise) {
            known.push_back(std::move(item));
            continue;
        }
        if (belongsToNeighbor_) {
            coder.fail(itemId ? "item of unknown id " + std::to_string(*itemId)
                              : "merchandise of unknown id " + std::to_string(*merchandise));
            return false;
        }
        unknownIdsLeftOut_.push_back({itemId.value_or(item->objectId()),
                                      itemId ? std::nullopt : merchandise, item->tile_position_X(),
                                      item->tile_position_Y()});
        if (!itemId) known.push_back(std::move(item));
    }
    items = std::move(known);
    return true;
}

std::vector<StoreFloor::MachineEndBroughtIn> Level::bringMachineEndsWithin(double written) {
    std::vector<MachineEndBroughtIn> changed;
    // A neighbour's machine is only helped here, never finished or paid for: its end is the
    // neighbour's to keep (the tutorial's neighbour sews until 2100, so that there is always
    // work to help with).
    if (belongsToNeighbor_) return changed;
    for (const auto& item : contents_.itemsOnLevel()) {
        if (auto machine = std::dynamic_pointer_cast<Machine>(item)) {
            for (auto& end : machine->bringEndsWithin(written)) changed.push_back(end);
        }
    }
    return changed;
}

Size Level::sizeSavedFor(std::size_t tileBytes, std::size_t wallBytes) {
    // A new floor, and every size an expansion of the catalogue gives: each grows both sides,
    // so the largest whose tiles and walls the data holds is the one the floor was saved at.
    std::vector<Size> sizes{Size(kNewMapWidth, kNewMapHeight)};
    for (const auto& expansion : GameProfile::get().expand()) {
        const FloorSize& s = expansion->size();
        if (s.width >= 1 && s.height >= 1 && s.width <= kMaxMapSide && s.height <= kMaxMapSide)
            sizes.emplace_back(s.width, s.height);
    }
    Size best(kNewMapWidth, kNewMapHeight);
    for (const Size& s : sizes) {
        const auto cells = static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height);
        const auto edges = static_cast<std::size_t>(s.width) + static_cast<std::size_t>(s.height);
        if (cells * 4 <= tileBytes && edges * 4 <= wallBytes &&
            s.width * s.height > best.width * best.height) {
            best = s;
        }
    }
    return best;
}

void Level::renumber(int number) {
    if (number == floor_) return;
    setFloor(number);
    savedNumber_ = number;
    // The floor's offset moves its meshes, its street and everything on it.
    loadBackground();
    generateWalls();
    generateTiledMap();
    loadExpandButtons();
    for (const auto& item : contents_.itemsOnLevel()) item->calculateAndSetPosition();
}

void Level::growTo(int width, int height) {
    const Size size{float(width), float(height)};
    if (size == mapSize() || !placement_.map_.canGrowTo(size)) return;
    resizeMapArraysToSize(size);
    loadBackground();
    generateWalls();
    generateTiledMap();
    loadExpandButtons();
}

void Level::initWithCoder(KeyedUnarchiver& coder) {
    auto size = coder.decodeObjectOfClass<NSSize>("map_size");
    Size mapSize = NSSize::CGSizeValue(size.get());
    ItemList items = coder.decodeObjects<Item>("map_items");
    if (coder.failed() || !leaveOutUnknownIds(coder, items)) return;
    Value tiles = coder.decodeValue("map_tiles");
    Value walls = coder.decodeValue("map_walls");
    // A ground floor, or one above: a number past the store's floors is none of them, and is
    // set right by the store from the floor's place among its floors.
    const std::int64_t savedNumber = coder.decodeInteger("floor");
    const int floor =
        savedNumber >= 0 && savedNumber < StoreObject::kNumFloors ? int(savedNumber) : 0;
    if (coder.failed()) return;
    Data tileData = tiles.isData() ? tiles.asData() : Data();
    Data wallData = walls.isData() ? walls.asData() : Data();
    // Each side a whole number of tiles, at least one and at most the longest a floor has, and
    // never smaller than the size the floor's bought expansions gave it, which its tiles and
    // walls were saved at (a floor only grows). A size outside that (no number, nothing, a
    // fraction, past any floor, short of its own tiles) is not the floor's: read at it, the
    // tiles would be read out of their rows and the items past its edge taken off the floor.
    const auto sideInRange = [](float side) {
        return side >= 1 && side <= kMaxMapSide && side == std::floor(side);
    };
    const Size kept = sizeSavedFor(tileData.size(), wallData.size());
    if (!sideInRange(mapSize.width) || !sideInRange(mapSize.height) || mapSize.width < kept.width ||
        mapSize.height < kept.height) {
        coder.noteReplaced("map_size", size ? size->heldText : "none",
                           stringWithFormat("%g x %g", double(kept.width), double(kept.height)));
        mapSize = kept;
        // Data too short even for a new floor's size (none saved at all): the tiles and walls
        // it lacks are a new floor's.
        const auto cells = static_cast<std::size_t>(kept.width * kept.height);
        const auto edges = static_cast<std::size_t>(kept.width + kept.height);
        const auto pad = [](Data& data, std::size_t ids, std::int32_t id) {
            const Data one = int32Data({id});
            while (data.size() < ids * 4) data.insert(data.end(), one.begin(), one.end());
        };
        tileData.resize(tileData.size() / 4 * 4);
        wallData.resize(wallData.size() / 4 * 4);
        pad(tileData, cells, kDefaultTileId);
        pad(wallData, edges, defaultWallId());
    }
    if (!initWithSizeItemsTilesWallsFloor(mapSize, items, tileData, wallData, floor)) {
        coder.fail("floor whose tiles or walls do not fit its map size");
        return;
    }
    savedNumber_ = savedNumber;
    isUnlocked_ = coder.decodeBool("isUnlocked");
    // The street behind the floor is its store's.
    setBackgroundType(coder.decodeInt32("backgroundType", 0, GameState::kNumStores - 1));
    // Not a number, before 1970 (no clock the game ran on read earlier), or later than any
    // clock the game ran on could have settled them (SaveRange::kFutureSlack): the floor's
    // earnings start from now.
    const double now = Clock::now();
    lastEarningsTime_ = coder.decodeDouble("lastEarningsTime", 0, SaveRange::latestTime(now), now,
                                           KeyedUnarchiver::Outside::Fallback);
    if (lastEarningsTime_ == 0) lastEarningsTime_ = now;
    // Named in the line by the store, which knows the floor's place (GameState).
    earningsTimeReplaced_ = coder.takeNote("lastEarningsTime");
}

}  // namespace boutique
