#include "game/store/Level.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/Actions.h"
#include "engine/DrawContext.h"
#include "engine/FileUtils.h"
#include "engine/LazyTextureSprite.h"
#include "engine/ScreenProfile.h"
#include "engine/SpriteFrameCache.h"
#include "engine/SpriteMenuItem.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "foundation/Clock.h"
#include "foundation/KeyedArchiver.h"
#include "foundation/KeyedUnarchiver.h"
#include "foundation/NSSize.h"
#include "game/data/FatalAssertion.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/store/AirFreshener.h"
#include "game/store/Cashier.h"
#include "game/store/ChangingRoom.h"
#include "game/store/Container.h"
#include "game/store/Doors.h"
#include "game/store/FloorEarnings.h"
#include "game/store/FloorServices.h"
#include "game/store/Item.h"
#include "game/store/ItemClasses.h"
#include "game/store/Merchandise.h"
#include "game/store/Mirror.h"
#include "game/store/StreetBackground.h"
#include "game/store/Trier.h"
#include "game/store/WallItem.h"
#include "game/store/WallMirror.h"

namespace boutique {

namespace {

constexpr float kFloorHeight = 230.0f;
constexpr int kWallItemZOrder = 210;
constexpr int kItemZOrder = 220;
constexpr int kArrowZOrder = 10000;

float reducing() {
    return ScreenProfile::getReducingScaleFactor();
}

template <class T>
void eraseAll(std::vector<std::shared_ptr<T>>& list, const void* object) {
    std::erase_if(list, [object](const auto& entry) { return entry.get() == object; });
}

bool listsOnly(const Level::ObjectList& cell, const void* object) {
    for (const auto& entry : cell) {
        if (entry.get() != object) return false;
    }
    return true;
}

bool lists(const Level::ObjectList& cell, const void* object) {
    return std::any_of(cell.begin(), cell.end(),
                       [object](const auto& entry) { return entry.get() == object; });
}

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

// --- Construction ----------------------------------------------------------------------

Level::Level() = default;

Level::~Level() {
    unscheduleUpdate();
    // The objects outlive their floor only as orphans; none may keep its address.
    for (const auto& child : getChildren()) {
        if (LevelObject* object = objectOf(child.get())) object->level_ = nullptr;
    }
}

void Level::addChild(std::shared_ptr<Node> child, int z, int tag) {
    auto* object = dynamic_cast<LevelObject*>(child.get());
    Node::addChild(child, z, tag);
    if (object && object->getParent() == this) {
        objects_.insert(object);
        object->level_ = this;
    }
}

void Level::removeChild(Node* child, bool cleanup) {
    // Held so that the object can still be asked where it went once it has left.
    std::shared_ptr<Node> keep =
        child && child->getParent() == this ? child->shared_from_this() : nullptr;
    Node::removeChild(child, cleanup);
    if (keep && keep->getParent() != this) forgetObject(keep.get());
}

void Level::removeAllChildren(bool cleanup) {
    std::vector<std::shared_ptr<Node>> leaving = getChildren();
    Node::removeAllChildren(cleanup);
    for (const auto& child : leaving) {
        if (child->getParent() != this) forgetObject(child.get());
    }
}

void Level::reorderObject(Node* child, int z) {
    const int old = child->getZOrder();
    auto it = std::lower_bound(children_.begin(), children_.end(), old,
                               [](const auto& c, int value) { return c->getZOrder() < value; });
    while (it != children_.end() && (*it)->getZOrder() == old && it->get() != child) ++it;
    if (it == children_.end() || it->get() != child) {
        fastReorderChild(child, z);  // children out of order: search them all
        return;
    }
    auto i = static_cast<std::size_t>(it - children_.begin());
    while (i > 0 && z < children_[i - 1]->getZOrder()) {
        std::swap(children_[i], children_[i - 1]);
        --i;
    }
    while (i + 1 < children_.size() && children_[i + 1]->getZOrder() < z) {
        std::swap(children_[i], children_[i + 1]);
        ++i;
    }
    child->setZOrderValue(z);
}

void Level::forgetObject(Node* child) {
    if (LevelObject* object = objectOf(child)) {
        if (object->level_ == this) object->level_ = nullptr;
        objects_.erase(child);
    }
}

LevelObject* Level::objectOf(const Node* child) const {
    if (!objects_.contains(child)) return nullptr;
    return static_cast<LevelObject*>(const_cast<Node*>(child));
}

std::shared_ptr<LevelObject> Level::objectOf(const std::shared_ptr<Node>& child) const {
    if (!objects_.contains(child.get())) return nullptr;
    return std::static_pointer_cast<LevelObject>(child);
}

std::shared_ptr<Level> Level::create() {
    return createWithFloor(0);
}

std::shared_ptr<Level> Level::createWithFloor(int floor) {
    auto level = std::make_shared<Level>();
    level->initWithFloor(floor);
    return level;
}

std::shared_ptr<Level> Level::createTutorialLevel() {
    auto level = std::make_shared<Level>();
    level->initTutorialLevel();
    return level;
}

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

std::int32_t Level::defaultWallId() {
    return GameProfile::get().getWallWithId(kDefaultWallId) ? kDefaultWallId : kFallbackWallId;
}

void Level::setUpFloor(int floor, Size mapSize) {
    floor_ = floor;
    mapSize_ = mapSize;
    isUnlocked_ = false;
    facadeFactor_ = 1.0f;
    tileSize_ = ScreenProfile::isRetina() ? Size(64, 32) : Size(128, 64);
    auto w = static_cast<std::size_t>(mapSize.width);
    auto h = static_cast<std::size_t>(mapSize.height);
    charactersObjectMap_.assign(w * h, ObjectList());
    itemsObjectMap_.assign(w * h, ObjectList());
    wallObjectMap_.assign(w + h, ObjectList());
    objectsToRemove_.clear();
}

void Level::init() {
    initWithFloor(0);
}

void Level::initWithFloor(int floor) {
    setUpFloor(floor, Size(kNewMapWidth, kNewMapHeight));
    backgroundType_ = 0;
    tileIds_.assign(kNewMapWidth * kNewMapHeight, kDefaultTileId);
    wallIds_.assign(kNewMapWidth + kNewMapHeight, defaultWallId());
    loadBackground();
    loadWallTextures();
    generateWalls();
    loadTileTextures();
    generateTiledMap();
    loadExpandButtons();
    scheduleUpdate();
    if (floor == 0) furnishGroundFloor();
    lastEarningsTime_ = Clock::now();
}

void Level::furnishGroundFloor() {
    auto cashier = Item::create<Cashier>(30001);
    addChild(cashier);
    cashier->setTilePositionAndDirection(Point(1, 1), 0);
    cashier->editingModeExit();
    addItemToTileWithDirection(Item::create<WallItem>(27013), Point(0, 1), 1);
    addItemToTileWithDirection(Item::create<Doors>(26001), Point(0, 3), 1);
}

void Level::initTutorialLevel() {
    initWithFloor(0);
    addItemToTileWithDirection(Item::create<Container>(20000), Point(3, 0), 0);
    addItemToTileWithDirection(Item::create<Mirror>(25005), Point(2, 0), 0);
    addItemToTileWithDirection(Item::create<ChangingRoom>(32003), Point(5, 0), 0);
    for (auto [id, row] : {std::pair{31001, 7}, std::pair{31002, 6}, std::pair{31008, 5}}) {
        if (auto machine = ItemClasses::createWithClassNameAndId("Machine", id)) {
            addItemToTileWithDirection(machine, Point(0, float(row)), 0);
        }
    }
}

bool Level::initWithSizeItemsTilesWallsFloor(Size mapSize, const ItemList& items, const Data& tiles,
                                             const Data& walls, int floor) {
    // Sizes and id arrays come from save files, which may be damaged or hostile: a floor
    // whose data does not fit its size is refused rather than read past its end.
    float w = mapSize.width, h = mapSize.height;
    if (!(w >= 0 && h >= 0 && w <= kMaxMapSide && h <= kMaxMapSide) || w != std::floor(w) ||
        h != std::floor(h)) {
        std::fprintf(stderr, "Floor %d refused: impossible map size %g x %g\n", floor, w, h);
        return false;
    }
    auto cells = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    auto edges = static_cast<std::size_t>(w) + static_cast<std::size_t>(h);
    if (tiles.size() != cells * 4 || walls.size() != edges * 4) {
        std::fprintf(stderr,
                     "Floor %d refused: %zu bytes of tiles and %zu of walls do not fit a %g x %g "
                     "map\n",
                     floor, tiles.size(), walls.size(), w, h);
        return false;
    }
    setUpFloor(floor, mapSize);
    tileIds_ = int32Array(tiles, cells);
    wallIds_ = int32Array(walls, edges);
    loadBackground();
    loadWallTextures();
    generateWalls();
    loadTileTextures();
    generateTiledMap();
    loadExpandButtons();
    airFreshenerTryChanceAdd_ = 0;
    airFreshenerBuyChanceAdd_ = 0;
    numSavedObjects_ = 0;
    for (const auto& item : items) {
        if (!item) continue;
        if (item->isKindOf(ObjectKind::AirFreshener)) {
            hasAirFreshener_ = true;
            // Fresheners do not add up: the floor keeps the best of them.
            if (auto record = item->getItemObject()) {
                airFreshenerBuyChanceAdd_ =
                    std::max(airFreshenerBuyChanceAdd_, record->airFreshenerBuyChanceAdd());
                airFreshenerTryChanceAdd_ =
                    std::max(airFreshenerTryChanceAdd_, record->airFreshenerTryChanceAdd());
            }
        }
        Point tile = item->tilePosition();
        int direction = item->currentDir();
        item->resetValues();
        addItemToTileWithDirection(item, tile, direction);
        ++numSavedObjects_;
    }
    scheduleUpdate();
    return true;
}

// --- Archive -----------------------------------------------------------------------------

Data Level::getTileData() const {
    return tileIds_.empty() ? Data() : int32Data(tileIds_);
}

Data Level::getWallData() const {
    return wallIds_.empty() ? Data() : int32Data(wallIds_);
}

void Level::encodeWithCoder(KeyedArchiver& coder) const {
    ItemList items = saveItemsOnLevel();
    numSavedObjects_ = static_cast<int>(items.size());
    coder.encodeObjects(items, "map_items");
    coder.encodeValue(Value(getTileData()), "map_tiles");
    coder.encodeValue(Value(getWallData()), "map_walls");
    coder.encodeObject(NSSize::sizeWithCGSize(mapSize_), "map_size");
    coder.encodeInt32(floor_, "floor");
    coder.encodeInt32(backgroundType_, "backgroundType");
    coder.encodeBool(isUnlocked_, "isUnlocked");
    coder.encodeDouble(lastEarningsTime_, "lastEarningsTime");
}

void Level::initWithCoder(KeyedUnarchiver& coder) {
    auto size = coder.decodeObjectOfClass<NSSize>("map_size");
    Size mapSize = NSSize::CGSizeValue(size.get());
    ItemList items = coder.decodeObjects<Item>("map_items");
    Value tiles = coder.decodeValue("map_tiles");
    Value walls = coder.decodeValue("map_walls");
    int floor = coder.decodeInt32("floor");
    if (coder.failed()) return;
    Data noData;
    const Data& tileData = tiles.isData() ? tiles.asData() : noData;
    const Data& wallData = walls.isData() ? walls.asData() : noData;
    if (!initWithSizeItemsTilesWallsFloor(mapSize, items, tileData, wallData, floor)) {
        coder.fail("floor whose tiles or walls do not fit its map size");
        return;
    }
    isUnlocked_ = coder.decodeBool("isUnlocked");
    setBackgroundType(coder.decodeInt32("backgroundType"));
    lastEarningsTime_ = coder.decodeDouble("lastEarningsTime");
    if (lastEarningsTime_ == 0) lastEarningsTime_ = Clock::now();
}

// --- Fields ------------------------------------------------------------------------------

void Level::setBackgroundType(int type) {
    if (type == backgroundType_) return;
    releaseStreetTextures();
    backgroundType_ = type;
    loadBackground();
    generateWalls();
}

// --- Coordinates -------------------------------------------------------------------------

float Level::getFloorOffset() const {
    return float(floor_) * kFloorHeight * reducing();
}

Point Level::transformTileToTileSpace(Point tile) const {
    float W = mapSize_.width, H = mapSize_.height;
    return Point(tileSize_.width / 2 * (tile.x + H - tile.y),
                 tileSize_.height / 2 * (W + H - tile.x - tile.y - 1) + getFloorOffset());
}

Point Level::transformTilePointToTileSpace(Point p) const {
    float W = mapSize_.width, H = mapSize_.height;
    return Point(tileSize_.width / 2 * (p.x + H - p.y),
                 tileSize_.height / 2 * (W + H - p.x - p.y) + getFloorOffset());
}

Point Level::transformTileSpaceToTilePoint(Point p) const {
    float W = mapSize_.width, H = mapSize_.height;
    float across = p.x / tileSize_.width;
    float down = (p.y - getFloorOffset()) / tileSize_.height;
    return Point(W / 2 + across - down, W / 2 + H - across - down);
}

Point Level::transformTileSpaceToTile(Point p) const {
    double W = mapSize_.width, H = mapSize_.height;
    float across = p.x / tileSize_.width;
    float down = (p.y - getFloorOffset()) / tileSize_.height;
    double x = W / 2 + double(across) - double(down);
    double y = W / 2 + H - double(across) - double(down);
    // Below zero a value first loses one more, so points just off the map give -1, not 0.
    auto whole = [](double v) { return std::trunc(v < 0 ? v - 1 : v); };
    return Point(float(whole(x)), float(whole(y)));
}

Point Level::wallIdToTile(int index) const {
    int H = static_cast<int>(mapSize_.height);
    if (index < H) return Point(0, float(H - 1 - index));
    return Point(float(index - H), 0);
}

Size Level::totalSize() const {
    float sum = mapSize_.width + mapSize_.height;
    return Size(tileSize_.width * sum / 2, tileSize_.height * sum / 2);
}

Size Level::getRealSize() const {
    Size total = totalSize();
    float r = reducing();
    return Size(total.width + 20 * r, total.height + 235 * r);
}

// --- Object queries ----------------------------------------------------------------------

std::optional<Level::ObjectList> Level::getChildrenByTag(int tag) const {
    if (tag == kInvalidTag) fatalAssertion("Invalid tag");
    ObjectList found;
    for (const auto& child : getChildren()) {
        if (child->getTag() != tag) continue;
        if (auto object = objectOf(child)) found.push_back(std::move(object));
    }
    if (found.empty()) return std::nullopt;
    return found;
}

std::shared_ptr<Item> Level::getCashier() const {
    return std::dynamic_pointer_cast<Item>(getChildByTag(kTagCashier));
}

std::shared_ptr<Item> Level::getChangingRoom() const {
    return std::dynamic_pointer_cast<Item>(getChildByTag(kTagChangingRoom));
}

Level::ObjectList Level::objectsOfKind(ObjectKind kind) const {
    ObjectList found;
    for (const auto& child : getChildren()) {
        LevelObject* object = objectOf(child.get());
        if (object && object->isKindOf(kind))
            found.push_back(std::static_pointer_cast<LevelObject>(child));
    }
    return found;
}

namespace {

Level::ItemList itemsOf(const Level::ObjectList& objects) {
    Level::ItemList items;
    for (const auto& object : objects) {
        if (auto item = std::dynamic_pointer_cast<Item>(object)) items.push_back(item);
    }
    return items;
}

}  // namespace

Level::ItemList Level::elevatorsOnLevel() const {
    return itemsOf(objectsOfKind(ObjectKind::Elevator));
}

Level::ItemList Level::catwalksOnLevel() const {
    return itemsOf(objectsOfKind(ObjectKind::Catwalk));
}

Level::ItemList Level::machinesOnLevel() const {
    return itemsOf(objectsOfKind(ObjectKind::Machine));
}

Level::ItemList Level::producingMachinesOnLevel() const {
    ItemList machines = machinesOnLevel();
    std::erase_if(machines, [](const auto& m) { return m->currentState() != 1; });
    return machines;
}

Level::ItemList Level::cashiersOnLevel() const {
    return itemsOf(objectsOfKind(ObjectKind::Cashier));
}

Level::ItemList Level::stairsOnLevel() const {
    return itemsOf(objectsOfKind(ObjectKind::Stairs));
}

Level::ItemList Level::getUpStairsOnLevel() const {
    ItemList stairs = stairsOnLevel();
    std::erase_if(stairs, [](const auto& s) { return s->partType() != 1; });
    return stairs;
}

Level::ItemList Level::getDownStairsOnLevel() const {
    ItemList stairs = stairsOnLevel();
    std::erase_if(stairs, [](const auto& s) { return s->partType() != 0; });
    return stairs;
}

Level::ItemList Level::itemsOnLevel() const {
    return itemsOf(objectsOfKind(ObjectKind::Item));
}

Level::ObjectList Level::customersOnLevel() const {
    return objectsOfKind(ObjectKind::Customer);
}

std::vector<std::shared_ptr<Container>> Level::containersOnLevelWithType(int type) const {
    std::vector<std::shared_ptr<Container>> found;
    for (const auto& child : getChildren()) {
        auto container = std::dynamic_pointer_cast<Container>(child);
        if (container && container->type() == type) found.push_back(container);
    }
    return found;
}

Level::ItemList Level::saveItemsOnLevel() const {
    std::shared_ptr<Item> placing = FloorServices::view().theNewObject();
    ItemList items = itemsOnLevel();
    std::erase_if(items, [&](const std::shared_ptr<Item>& item) {
        if (item == placing) return true;
        bool parted = item->isKindOf(ObjectKind::Stairs) || item->isKindOf(ObjectKind::Elevator);
        return parted && item->partType() == 1;
    });
    return items;
}

std::shared_ptr<Item> Level::getItemWithPK(std::int32_t itemPK) const {
    for (const auto& item : itemsOnLevel()) {
        if (item->itemPK() == itemPK) return item;
    }
    return nullptr;
}

std::vector<std::shared_ptr<Merchandise>> Level::merchOnLevel() const {
    std::vector<std::shared_ptr<Merchandise>> batches;
    for (const auto& child : getChildren()) {
        LevelObject* object = objectOf(child.get());
        if (!object || !object->isKindOf(ObjectKind::Container)) continue;
        auto* container = dynamic_cast<Container*>(object);
        if (!container) continue;
        auto batch = container->containedItem();
        if (batch && batch->available() > 0) batches.push_back(batch);
    }
    return batches;
}

std::vector<std::shared_ptr<Merchandise>> Level::merchOnLevelWithType(int type) const {
    std::vector<std::shared_ptr<Merchandise>> batches;
    for (const auto& container : containersOnLevelWithType(type)) {
        auto batch = container->containedItem();
        if (batch && batch->available() > 0) batches.push_back(batch);
    }
    return batches;
}

std::vector<std::shared_ptr<Merchandise>> Level::merchOnLevelWithGenderAndOccasionType(
    int gender, int occasion) const {
    std::vector<std::shared_ptr<Merchandise>> batches;
    for (const auto& batch : merchOnLevel()) {
        auto record = batch->merchandiseObject();
        if (record && record->gender() == gender && record->isForOccasion(occasion)) {
            batches.push_back(batch);
        }
    }
    return batches;
}

std::vector<Point> Level::freePositionsOnLevel() const {
    std::vector<Point> free;
    for (int x = 0; x < mapWidth(); ++x) {
        for (int y = 0; y < mapHeight(); ++y) {
            if (!isWall(Point(float(x), float(y)))) free.emplace_back(float(x), float(y));
        }
    }
    return free;
}

bool Level::isBlocking(Point tile) const {
    for (const auto& child : getChildren()) {
        LevelObject* object = objectOf(child.get());
        if (!object) continue;
        // The kind sorts out the few that can block before any cast.
        auto* trier = object->isKindOf(ObjectKind::Trier) ? dynamic_cast<Trier*>(object) : nullptr;
        auto* wallMirror = !trier && object->isKindOf(ObjectKind::WallMirror)
                               ? dynamic_cast<WallMirror*>(object)
                               : nullptr;
        if (trier) {
            if (trier->getForwardPosition() == tile) return true;
        } else if (wallMirror) {
            if (wallMirror->getForwardPosition() == tile) return true;
        } else if (object->isKindOf(ObjectKind::Doors)) {
            if (object->tilePosition() == tile) return true;
        }
    }
    return false;
}

// --- Per frame and removal -----------------------------------------------------------------

void Level::update(float dt) {
    float step = Node::clampDelta(dt);
    // Objects reorder themselves as they go, and a figure may queue another's removal: walk a
    // copy so that every object present at the start is visited once.
    frameObjects_.clear();
    for (const auto& child : getChildren()) {
        if (objectOf(child.get()))
            frameObjects_.push_back(std::static_pointer_cast<LevelObject>(child));
    }
    for (const auto& object : frameObjects_) {
        object->update(step);
        if (object->getParent() == this) object->setZ();
    }
    frameObjects_.clear();
    flushRemoveQueue();
}

void Level::pleaseRemove(const std::shared_ptr<LevelObject>& object) {
    if (object) objectsToRemove_.push_back(object);
}

void Level::flushRemoveQueue() {
    ObjectList queue;
    queue.swap(objectsToRemove_);
    bool removedItem = false;
    for (const auto& object : queue) {
        if (object->getParent() == this) removeChild(object.get(), true);
        if (object->isKindOf(ObjectKind::Item)) removedItem = true;
    }
    if (removedItem) {
        if (auto state = GameState::get()) state->refreshStoreReputation();
    }
}

void Level::stopUpdating() {
    unscheduleUpdate();
}

void Level::addItemToTileWithDirection(const std::shared_ptr<Item>& item, Point tile,
                                       int direction) {
    if (!item) return;
    if (item->isKindOf(ObjectKind::Doors)) {
        item->setTag(kTagDoor);
    } else if (item->isKindOf(ObjectKind::Mirror)) {
        item->setTag(kTagMirror);
    } else if (item->isKindOf(ObjectKind::Cashier)) {
        item->setTag(kTagCashier);
    } else if (item->isKindOf(ObjectKind::ChangingRoom)) {
        item->setTag(kTagChangingRoom);
    } else if (item->isKindOf(ObjectKind::Seller)) {
        item->setTag(kTagSeller);
    }
    addChild(item, item->isKindOf(ObjectKind::WallItem) ? kWallItemZOrder : kItemZOrder);
    addLevelObjectToMapMatrix(item);
    item->setTilePositionAndDirection(tile, direction);
    item->calculateAndSetPosition();
}

std::shared_ptr<Item> Level::createObject(std::string_view className) {
    auto object = ItemClasses::makeBlank(className);
    if (object) addChild(object);
    return object;
}

void Level::addRewardItemToTile(const std::shared_ptr<Node>& node, Point tile) {
    if (!node) return;
    node->setPosition(transformTileToTileSpace(tile));
    addChild(node);
    if (auto object = std::dynamic_pointer_cast<LevelObject>(node)) object->setZ();
}

// --- Guide arrow -------------------------------------------------------------------------

namespace {

std::shared_ptr<ActionInterval> arrowBounce(Point rest) {
    float s = ScreenProfile::getRetinaScaleFactor();
    return Sequence::create({MoveTo::create(0.5f, rest + Point(0, 10 / s)),
                             MoveTo::create(0.5f, rest - Point(0, 10 / s))});
}

}  // namespace

void Level::showArrowAtTile(Point tile) {
    // A second call moves the arrow to the new tile rather than starting a second bounce
    // beside the first.
    float s = ScreenProfile::getRetinaScaleFactor();
    Point rest = transformTileToTileSpace(tile) + Point(-2 / s, 80 / s);
    if (!arrowSprite_) {
        arrowSprite_ = Sprite::createWithFile("arrow.png");
        if (!arrowSprite_) return;
        addChild(arrowSprite_, kArrowZOrder);
    }
    arrowSprite_->stopAllActions();
    arrowSprite_->setPosition(rest);
    arrowSprite_->runAction(RepeatForever::create(arrowBounce(rest)));
}

void Level::showArrowAtTileRepeat(Point tile, unsigned count) {
    hideArrow();
    float s = ScreenProfile::getRetinaScaleFactor();
    Point rest = transformTileToTileSpace(tile) + Point(-2 / s, 80 / s);
    arrowSprite_ = Sprite::createWithFile("arrow.png");
    if (!arrowSprite_) return;
    arrowSprite_->setPosition(rest);
    addChild(arrowSprite_, kArrowZOrder);
    std::weak_ptr<Node> weak = weak_from_this();
    arrowSprite_->runAction(
        Sequence::create({Repeat::create(arrowBounce(rest), count), CallFunc::create([weak] {
                              if (auto self = weak.lock()) {
                                  static_cast<Level&>(*self).hideArrow();
                              }
                          })}));
}

void Level::hideArrow() {
    if (!arrowSprite_) return;
    arrowSprite_->stopAllActions();
    auto arrow = std::move(arrowSprite_);
    arrowSprite_.reset();
    arrow->removeFromParent(true);
}

// --- Object maps -------------------------------------------------------------------------

int Level::mapIndex(Point tile) const {
    return static_cast<int>(tile.x) + mapWidth() * static_cast<int>(tile.y);
}

bool Level::isInMap(Point tile) const {
    return tile.x >= 0 && tile.x < mapSize_.width && tile.y >= 0 && tile.y < mapSize_.height;
}

bool Level::checkBounds(Point tile) const {
    float flipped = mapSize_.height - 1 - tile.y;
    return tile.x >= 0 && tile.x < mapSize_.width && flipped >= 0 && flipped < mapSize_.height;
}

bool Level::addLevelObjectToMapMatrix(const std::shared_ptr<LevelObject>& object) {
    if (!object) return false;
    if (object->isKindOf(ObjectKind::Character)) {
        addCharacterToMapMatrixToPoint(object, object->tilePosition());
        return true;
    }
    auto item = std::dynamic_pointer_cast<Item>(object);
    if (!item) return false;
    if (item->isKindOf(ObjectKind::WallItem)) {
        addWallItemToMapMatrixToPoint(item, item->tilePosition());
    } else {
        addItemToMapMatrixToPoint(item, item->tilePosition());
    }
    return true;
}

void Level::addCharacterToMapMatrixToPoint(const std::shared_ptr<LevelObject>& character,
                                           Point tile) {
    // A figure off the map has no cell to stand in.
    if (!character || !isInMap(tile)) return;
    charactersObjectMap_[mapIndex(tile)].push_back(character);
}

void Level::addItemToMapMatrixToPoint(const std::shared_ptr<Item>& item, Point tile) {
    if (!item) return;
    int x = static_cast<int>(tile.x), y = static_cast<int>(tile.y);
    int w = item->tile_width_X(), h = item->tile_height_Y();
    if (tile.x < 0 || tile.y < 0 || x + w > mapWidth() || y + h > mapHeight() || w < 1) return;
    for (int i = 0; i < w; ++i) {
        for (int j = 0; j < h; ++j) {
            itemsObjectMap_[(x + i) + mapWidth() * (y + j)].push_back(item);
        }
    }
}

void Level::addWallItemToMapMatrixToPoint(const std::shared_ptr<Item>& wallItem, Point tile) {
    if (!wallItem) return;
    int x = static_cast<int>(tile.x), y = static_cast<int>(tile.y);
    int w = wallItem->tile_width_X(), h = wallItem->tile_height_Y();
    if (tile.x < 0 || tile.y < 0 || x + w > mapWidth() || y + h > mapHeight()) return;
    int direction = wallItem->currentDir();
    if (direction == 1 && x == 0) {
        for (int i = 0; i < h; ++i) wallObjectMap_[y + i].push_back(wallItem);
    } else if (direction == 0 && y == 0) {
        for (int i = 0; i < w; ++i) wallObjectMap_[mapHeight() + x + i].push_back(wallItem);
    }
}

void Level::removeLevelObjectOnMapMatrix(const LevelObject& object) {
    if (object.isKindOf(ObjectKind::Character)) {
        removeCharacterOnMapMatrix(object);
    } else if (object.isKindOf(ObjectKind::WallItem)) {
        if (auto item = dynamic_cast<const Item*>(&object)) removeWallItemOnMapMatrix(*item);
    } else if (auto item = dynamic_cast<const Item*>(&object)) {
        removeItemOnMapMatrix(*item);
    }
}

void Level::removeCharacterOnMapMatrix(const LevelObject& character) {
    Point tile = character.tilePosition();
    if (!isInMap(tile)) return;
    eraseAll(charactersObjectMap_[mapIndex(tile)], &character);
}

void Level::removeItemOnMapMatrix(const Item& item) {
    int x = item.tile_position_X(), y = item.tile_position_Y();
    for (int i = 0; i < item.tile_width_X(); ++i) {
        for (int j = 0; j < item.tile_height_Y(); ++j) {
            Point cell(float(x + i), float(y + j));
            if (isInMap(cell)) eraseAll(itemsObjectMap_[mapIndex(cell)], &item);
        }
    }
}

void Level::removeWallItemOnMapMatrix(const Item& wallItem) {
    int x = wallItem.tile_position_X(), y = wallItem.tile_position_Y();
    int w = wallItem.tile_width_X(), h = wallItem.tile_height_Y();
    int direction = wallItem.currentDir();
    int H = mapHeight();
    if (x == 0 && direction == 1 && h >= 1) {
        for (int i = 0; i < h; ++i) {
            int cell = y + i;
            if (cell >= 0 && cell < H) eraseAll(wallObjectMap_[cell], &wallItem);
        }
    } else if (y == 0 && direction == 0 && w >= 1) {
        for (int i = 0; i < w; ++i) {
            int cell = H + x + i;
            if (x + i >= 0 && x + i < mapWidth()) eraseAll(wallObjectMap_[cell], &wallItem);
        }
    }
}

bool Level::updateLevelObjectOnMapMatrixToPoint(const std::shared_ptr<LevelObject>& object,
                                                Point tile) {
    if (!object || !canPositionLevelObjectToPoint(*object, tile)) return false;
    if (object->isKindOf(ObjectKind::Character)) {
        removeCharacterOnMapMatrix(*object);
        addCharacterToMapMatrixToPoint(object, tile);
        return true;
    }
    auto item = std::dynamic_pointer_cast<Item>(object);
    if (!item) return false;
    bool placed = canPositionLevelObjectToPoint(*item, item->tilePosition());
    if (item->isKindOf(ObjectKind::WallItem)) {
        if (placed) removeWallItemOnMapMatrix(*item);
        addWallItemToMapMatrixToPoint(item, tile);
    } else {
        if (placed) removeItemOnMapMatrix(*item);
        addItemToMapMatrixToPoint(item, tile);
    }
    return true;
}

bool Level::tryMoveItemOnMapMatrixToPoint(const std::shared_ptr<Item>& item, Point tile) {
    if (!item) return false;
    if (item->isKindOf(ObjectKind::WallItem)) {
        Size size{float(item->tile_width_X()), float(item->tile_height_Y())};
        if (!canPositionWallItemToPointWithSizeAndDirection(*item, tile, size,
                                                            item->currentDir())) {
            return false;
        }
        removeWallItemOnMapMatrix(*item);
        addWallItemToMapMatrixToPoint(item, tile);
        return true;
    }
    if (!isInMap(tile)) return false;
    removeItemOnMapMatrix(*item);
    addItemToMapMatrixToPoint(item, tile);
    return true;
}

bool Level::canPositionLevelObjectToPoint(const LevelObject& object, Point tile) const {
    if (object.isKindOf(ObjectKind::Character)) return isInMap(tile);
    if (auto item = dynamic_cast<const Item*>(&object)) {
        return tile.x >= 0 && tile.y >= 0 && tile.x + item->tile_width_X() <= mapSize_.width &&
               tile.y + item->tile_height_Y() <= mapSize_.height;
    }
    return true;
}

bool Level::canPositionItemToPointWithSize(const Item& item, Point tile, Size size) const {
    if (tile.x < 0 || tile.y < 0 || tile.x + size.width > mapSize_.width ||
        tile.y + size.height > mapSize_.height) {
        return false;
    }
    if (size.width <= 0) return true;
    int x = static_cast<int>(tile.x), y = static_cast<int>(tile.y);
    for (int i = 0; i < size.width; ++i) {
        for (int j = 0; j < size.height; ++j) {
            if (!listsOnly(itemsObjectMap_[(x + i) + mapWidth() * (y + j)], &item)) return false;
        }
    }
    return true;
}

bool Level::canPositionWallItemToPointWithSizeAndDirection(const Item& wallItem, Point tile,
                                                           Size size, int direction) const {
    if (tile.x < 0 || tile.y < 0 || tile.x + size.width > mapSize_.width ||
        tile.y + size.height > mapSize_.height) {
        return false;
    }
    auto free = [&](int cell) {
        const ObjectList& list = wallObjectMap_[cell];
        return list.empty() || lists(list, &wallItem);
    };
    if (tile.x == 0 && direction == 1) {
        if (size.height <= 0) return true;
        for (int i = 0; i < size.height; ++i) {
            if (!free(static_cast<int>(tile.y) + i)) return false;
        }
        return true;
    }
    if (tile.y == 0 && direction == 0) {
        if (size.width <= 0) return true;
        for (int i = 0; i < size.width; ++i) {
            if (!free(static_cast<int>(tile.x + mapSize_.height) + i)) return false;
        }
        return true;
    }
    return false;
}

bool Level::isTileEmpty(Point tile) const {
    return isInMap(tile) && itemsObjectMap_[mapIndex(tile)].empty();
}

Point Level::getEmptyPositionNearTile(Point tile) const {
    for (int dx : {1, 0, -1}) {
        for (int dy : {1, 0, -1}) {
            Point candidate(tile.x + float(dx), tile.y + float(dy));
            if (isTileEmpty(candidate)) return candidate;
        }
    }
    return Point(-1, -1);
}

const Level::ObjectList* Level::getItemsAt(Point tile) const {
    if (!isInMap(tile) || itemsObjectMap_.empty()) return nullptr;
    return &itemsObjectMap_[mapIndex(tile)];
}

const Level::ObjectList* Level::getCharactersAt(Point tile) const {
    if (!isInMap(tile) || charactersObjectMap_.empty()) return nullptr;
    return &charactersObjectMap_[mapIndex(tile)];
}

std::int32_t Level::getObstacleTileAt(Point tile) const {
    if (itemsObjectMap_.empty() || !isInMap(tile)) return 1;
    for (const auto& item : itemsObjectMap_[mapIndex(tile)]) {
        if (!item->isKindOf(ObjectKind::Seller)) return 1;
    }
    return 0;
}

bool Level::isTaken(Point tile) const {
    if (!isInMap(tile)) return true;
    int index = mapIndex(tile);
    return !charactersObjectMap_[index].empty() || !itemsObjectMap_[index].empty();
}

int Level::getNumOfFreeTiles() const {
    return static_cast<int>(std::count_if(itemsObjectMap_.begin(), itemsObjectMap_.end(),
                                          [](const ObjectList& cell) { return cell.empty(); }));
}

bool Level::checkForBlockedDoors() const {
    auto doors = getChildrenByTag(kTagDoor);
    if (!doors) return false;
    for (const auto& door : *doors) {
        if (auto d = std::dynamic_pointer_cast<Doors>(door); d && d->canOpen()) return true;
    }
    return false;
}

// --- Picking -------------------------------------------------------------------------------

std::shared_ptr<Item> Level::pickItemAt(Point point) const {
    std::shared_ptr<Item> best;
    for (const auto& item : itemsOnLevel()) {
        if (!item->pointInside(point)) continue;
        if (!best || item->getVertexZ() > best->getVertexZ()) best = item;
    }
    return best;
}

std::shared_ptr<Container> Level::pickContainerForMerchAtPoint(const Merchandise& batch,
                                                               Point point) const {
    auto record = batch.merchandiseObject();
    if (!record) return nullptr;
    std::shared_ptr<Container> best;
    for (const auto& child : getChildren()) {
        auto container = std::dynamic_pointer_cast<Container>(child);
        if (!container || container->type() != record->type()) continue;
        auto held = container->containedItem();
        bool takes = !held || held->objectId() == batch.objectId() || container->type() == 2;
        if (!takes || !container->pointInside(point)) continue;
        if (!best || container->getVertexZ() > best->getVertexZ()) best = container;
    }
    return best;
}

void Level::getBaseRhombusForItem(std::array<std::array<float, 3>, 4>& v, const Item& item) const {
    float w = float(item.tile_width_X()), h = float(item.tile_height_Y());
    float c = (w + h) * 0.25f, d = (w - h) * 0.25f;
    float tw = tileSize_.width, th = tileSize_.height;
    v[0] = {-c * tw, d * th, 0};
    v[1] = {d * tw, -c * th, 0.1f};
    v[2] = {c * tw, -d * th, 0};
    v[3] = {-d * tw, c * th, -0.1f};
}

int Level::getWallIndexAtPoint(Point point) const {
    float W = mapSize_.width, H = mapSize_.height;
    float tw = tileSize_.width, th = tileSize_.height;
    float i = 2 * point.x / tw;
    float base;
    if (i >= 0 && i < H) {
        base = th * W / 2 + th * i / 2;
    } else if (i >= H && i < W + H) {
        base = th * (W + H) / 2 + th * (H - i) / 2;
    } else {
        return -1;
    }
    float height = point.y - getFloorOffset();
    if (base <= height && height <= base + kFloorHeight * reducing()) return static_cast<int>(i);
    return -1;
}

Point Level::getPositionOfWall(int index) const {
    float W = mapSize_.width, H = mapSize_.height;
    float tw = tileSize_.width, th = tileSize_.height;
    float i = float(index);
    float ground, edge;
    if (index >= 0 && i < H) {
        ground = th * W / 2;
        edge = i * th;
    } else if (i >= H && i < W + H) {
        ground = th * (W + H) / 2;
        edge = th * (H - i);
    } else {
        return Point();
    }
    return Point((i + 0.5f) * tw / 2,
                 ground + (edge + kFloorHeight * reducing()) / 2 + getFloorOffset());
}

// --- Edit mode -----------------------------------------------------------------------------

void Level::setEditing(bool editing) {
    editing_ = editing;
    SpawnServices& spawning = FloorServices::spawning();
    std::vector<std::shared_ptr<Node>> children = getChildren();
    if (editing) {
        spawning.turnOff();
        for (const auto& child : children) {
            auto object = std::dynamic_pointer_cast<LevelObject>(child);
            if (!object) continue;
            for (ObjectKind kind : {ObjectKind::Customer, ObjectKind::Cashier, ObjectKind::Seller,
                                    ObjectKind::Machine, ObjectKind::Catwalk, ObjectKind::Stairs,
                                    ObjectKind::Elevator, ObjectKind::AirFreshener,
                                    ObjectKind::PerfumeStand, ObjectKind::Pet}) {
                if (object->isKindOf(kind)) {
                    object->editingModeEnter();
                    break;
                }
            }
        }
        for (auto& cell : charactersObjectMap_) cell.clear();
        spawning.setNumberOfCustomers(0);
    } else {
        leaveEditing(true);
    }
}

// --- The store's view of the floor ---------------------------------------------------------

std::vector<StoreFloor::PlacedObject> Level::placedObjects() const {
    std::vector<PlacedObject> objects;
    for (const auto& item : itemsOnLevel()) {
        PlacedObject placed;
        item->describeForStore(placed);
        objects.push_back(placed);
    }
    return objects;
}

std::vector<int> Level::tileData() const {
    return {tileIds_.begin(), tileIds_.end()};
}

std::vector<int> Level::wallData() const {
    return {wallIds_.begin(), wallIds_.end()};
}

// --- Drawing -------------------------------------------------------------------------------

namespace {

constexpr Color4B kWhite{255, 255, 255, 255};
constexpr Color4B kLeftWallColor{240, 240, 240, 255};
constexpr Color4B kRightWallColor{225, 225, 225, 255};

// Six vertices of a quad in the order the meshes keep them: Q1, Q2, Q3, Q3, Q2, Q4.
template <class T>
void putQuad(std::vector<T>& out, std::size_t quad, T q1, T q2, T q3, T q4) {
    std::size_t at = quad * 6;
    if (out.size() < at + 6) out.resize(at + 6);
    out[at] = q1;
    out[at + 1] = q2;
    out[at + 2] = q3;
    out[at + 3] = q3;
    out[at + 4] = q2;
    out[at + 5] = q4;
}

AtlasFrame frameOf(const std::shared_ptr<TileWallObject>& record) {
    return record ? record->frame() : AtlasFrame{};
}

Size atlasSize(const std::shared_ptr<Texture>& texture) {
    if (!texture || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) {
        return Size(1, 1);
    }
    return Size(float(texture->getPixelsWide()), float(texture->getPixelsHigh()));
}

// Cuts the parallelogram p(s, t) = origin + s * along + t * across (0 <= s, t <= 1), whose
// texture coordinates are uv + s * uvAlong + t * uvAcross, into cells in which no texture
// coordinate passes a whole number, and adds each cell's two triangles with coordinates
// inside the picture. Each of uvAlong and uvAcross moves one coordinate only.
void addRepeated(std::vector<Vertex>& out, Point origin, Point along, Point across, Point uv,
                 Point uvAlong, Point uvAcross, Color4B color) {
    auto cuts = [](float start, float delta, std::vector<float>& at) {
        at = {0, 1};
        if (delta == 0) return;
        float lo = std::min(start, start + delta), hi = std::max(start, start + delta);
        for (float k = std::floor(lo) + 1; k < hi; k += 1) at.push_back((k - start) / delta);
        std::sort(at.begin(), at.end());
    };
    auto moving = [](Point d) { return d.x != 0 ? d.x : d.y; };
    auto startOf = [](Point d, Point base) { return d.x != 0 ? base.x : base.y; };
    std::vector<float> sCuts, tCuts;
    cuts(startOf(uvAlong, uv), moving(uvAlong), sCuts);
    cuts(startOf(uvAcross, uv), moving(uvAcross), tCuts);
    auto point = [&](float s, float t) { return origin + along * s + across * t; };
    auto coord = [&](float s, float t) { return uv + uvAlong * s + uvAcross * t; };
    for (std::size_t i = 0; i + 1 < sCuts.size(); ++i) {
        for (std::size_t j = 0; j + 1 < tCuts.size(); ++j) {
            float s0 = sCuts[i], s1 = sCuts[i + 1], t0 = tCuts[j], t1 = tCuts[j + 1];
            Point middle = coord((s0 + s1) / 2, (t0 + t1) / 2);
            Point cell(std::floor(middle.x), std::floor(middle.y));
            auto vertex = [&](float s, float t) {
                Point p = point(s, t);
                Point c = coord(s, t) - cell;
                return Vertex{p.x, p.y, color, c.x, c.y};
            };
            Vertex a = vertex(s0, t0), b = vertex(s1, t0), c = vertex(s0, t1), d = vertex(s1, t1);
            out.insert(out.end(), {a, b, c, c, b, d});
        }
    }
}

std::vector<int>& sequentialIndices(std::size_t count) {
    static std::vector<int> indices;
    while (indices.size() < count) indices.push_back(static_cast<int>(indices.size()));
    return indices;
}

}  // namespace

std::shared_ptr<Texture> Level::floorTexture(const std::string& name) {
    // Our art keeps the device's file names but holds PNG pictures, which the texture cache
    // does not take under those names: read the file here and cache it under its name.
    TextureCache& cache = TextureCache::get();
    if (auto texture = cache.textureForKey(name)) return texture;
    std::string path = FileUtils::fullPathFromRelativePath(name);
    auto texture = path.empty() ? nullptr : Texture::fromFile(path);
    if (texture) cache.addTexture(name, texture);
    return texture;
}

void Level::loadTileTextures() {
    mapTexture_ = floorTexture("tiles.pvr.ccz");
    if (mapTexture_) mapTexture_->setAntiAliasTexParameters();
    tileLayer_.invalidate();
    previewLayer_.invalidate();
}

void Level::loadWallTextures() {
    wallTexture_ = floorTexture("wallpaper.pvr.ccz");
    if (wallTexture_) wallTexture_->setAntiAliasTexParameters();
    wallLayer_.invalidate();
    previewLayer_.invalidate();
}

void Level::reloadWallAndTileTextures() {
    loadWallTextures();
    loadTileTextures();
}

void Level::writeTileTexCoords(std::size_t quad, std::int32_t id, bool inset) {
    AtlasFrame f = frameOf(GameProfile::get().getTileWithId(id));
    Size atlas = atlasSize(mapTexture_);
    float pw = atlas.width, ph = atlas.height;
    // The picture lies over the diamond turned by 45 degrees; laying the whole floor trims a
    // little more off its edges than changing one tile does.
    float uL = (f.x + 0.5f) / pw;
    float uR = (f.x + f.height - (inset ? 1.5f : 0.5f)) / pw;
    float vT = (f.y + (inset ? 1.5f : 0.5f)) / ph;
    float vB = (f.y + f.width - (inset ? 2.0f : 0.5f)) / ph;
    putQuad(mapTexCoordArray_, quad, Point(uL, vB), Point(uR, vB), Point(uL, vT), Point(uR, vT));
}

void Level::writeWallTexCoords(std::size_t quad, std::int32_t id) {
    AtlasFrame f = frameOf(GameProfile::get().getWallWithId(id));
    Size atlas = atlasSize(wallTexture_);
    float pw = atlas.width, ph = atlas.height;
    float uL = (f.x + 0.5f) / pw, uR = (f.x + f.width - 0.5f) / pw;
    float vT = (f.y + 0.5f) / ph, vB = (f.y + f.height - 0.5f) / ph;
    putQuad(wallTexCoordArray_, quad, Point(uL, vB), Point(uR, vB), Point(uL, vT), Point(uR, vT));
}

void Level::generateTiledMap() {
    int W = mapWidth(), H = mapHeight();
    float tw = tileSize_.width, th = tileSize_.height;
    mapVertArray_.assign(std::size_t(W) * H * 6, Point());
    mapTexCoordArray_.assign(std::size_t(W) * H * 6, Point());
    const GameProfile& profile = GameProfile::get();
    for (int j = 0; j < H; ++j) {
        for (int i = 0; i < W; ++i) {
            std::size_t quad = std::size_t(i) + std::size_t(W) * j;
            Point left((i + j) * tw / 2, W * th / 2 - i * th / 2 + j * th / 2);
            putQuad(mapVertArray_, quad, left, left + Point(tw / 2, -th / 2),
                    left + Point(tw / 2, th / 2), left + Point(tw, 0));
            std::int32_t& id = tileIds_[std::size_t(i) + std::size_t(W) * (H - 1 - j)];
            if (!profile.getTileWithId(id)) id = kDefaultTileId;
            writeTileTexCoords(quad, id, true);
        }
    }
    tileLayer_.invalidate();
}

void Level::generateWalls() {
    int W = mapWidth(), H = mapHeight();
    float tw = tileSize_.width, th = tileSize_.height;
    float r = reducing(), F = getFloorOffset();
    float Hw = kFloorHeight * r;
    std::size_t quads = std::size_t(W + H + 6);
    wallVertArray_.assign(quads * 6, Point());
    wallColorArray_.assign(quads * 6, kWhite);
    wallTexCoordArray_.assign(quads * 6, Point());
    const GameProfile& profile = GameProfile::get();
    auto colour = [&](std::size_t quad, Color4B c) { putQuad(wallColorArray_, quad, c, c, c, c); };
    for (int i = 0; i < H; ++i) {
        Point q1(i * tw / 2, W * th / 2 + i * th / 2);
        Point q2 = q1 + Point(tw / 2, th / 2);
        putQuad(wallVertArray_, std::size_t(i), q1, q2, q1 + Point(0, Hw), q2 + Point(0, Hw));
        colour(std::size_t(i), kLeftWallColor);
        if (!profile.getWallWithId(wallIds_[i])) wallIds_[i] = kFallbackWallId;
        writeWallTexCoords(std::size_t(i), wallIds_[i]);
    }
    for (int k = 0; k < W; ++k) {
        std::size_t quad = std::size_t(H + k);
        Point q1(H * tw / 2 + k * tw / 2, (W + H) * th / 2 - k * th / 2);
        Point q2 = q1 + Point(tw / 2, -th / 2);
        putQuad(wallVertArray_, quad, q1, q2, q1 + Point(0, Hw), q2 + Point(0, Hw));
        colour(quad, kRightWallColor);
        writeWallTexCoords(quad, wallIds_[H + k]);
    }
    // The building's front below this floor, then the rim along the tops and ends of the walls.
    Point leftCorner = transformTilePointToTileSpace(Point(0, float(H))) - Point(0, F);
    Point bottom = transformTilePointToTileSpace(Point(float(W), float(H))) - Point(0, F);
    Point rightCorner = transformTilePointToTileSpace(Point(float(W), 0)) - Point(0, F);
    float n = float(floor_), f = facadeFactor_;
    std::size_t base = std::size_t(W + H);
    Point a(leftCorner.x - 10 * r, leftCorner.y + 5 * r);
    putQuad(wallVertArray_, base, a, a - Point(0, F), bottom, bottom - Point(0, F));
    colour(base, kRightWallColor);
    putQuad(wallTexCoordArray_, base, Point(n, 0), Point(0, 0), Point(n, W * f), Point(0, W * f));
    Point b(rightCorner.x + 10 * r, rightCorner.y + 5 * r);
    putQuad(wallVertArray_, base + 1, b, b - Point(0, F), bottom, bottom - Point(0, F));
    colour(base + 1, kLeftWallColor);
    putQuad(wallTexCoordArray_, base + 1, Point(n, 0), Point(0, 0), Point(n, H * f),
            Point(0, H * f));
    float topY = (W + H) * th / 2;
    float rightX = (W + H) * tw / 2;
    putQuad(wallVertArray_, base + 2, Point(-10 * r, W * th / 2 + 5 * r), Point(0, W * th / 2),
            Point(-10 * r, W * th / 2 + Hw + 5 * r), Point(0, W * th / 2 + Hw));
    colour(base + 2, kRightWallColor);
    putQuad(wallVertArray_, base + 3, Point(-10 * r, W * th / 2 + Hw + 5 * r),
            Point(0, W * th / 2 + Hw), Point(H * tw / 2, topY + Hw + 10 * r),
            Point(H * tw / 2, topY + Hw));
    colour(base + 3, kWhite);
    putQuad(wallVertArray_, base + 4, Point(H * tw / 2, topY + Hw + 10 * r),
            Point(H * tw / 2, topY + Hw), Point(rightX + 10 * r, H * th / 2 + Hw + 5 * r),
            Point(rightX, H * th / 2 + Hw));
    colour(base + 4, kWhite);
    putQuad(wallVertArray_, base + 5, Point(rightX, H * th / 2 + Hw), Point(rightX, H * th / 2),
            Point(rightX + 10 * r, H * th / 2 + Hw + 5 * r),
            Point(rightX + 10 * r, H * th / 2 + 5 * r));
    colour(base + 5, kLeftWallColor);
    wallLayer_.invalidate();
    facadeLayer_.invalidate();
    rimLayer_.invalidate();
}

void Level::setTileIdForTile(std::int32_t id, Point tile) {
    if (!isInMap(tile)) return;
    int x = static_cast<int>(tile.x), y = static_cast<int>(tile.y);
    writeTileTexCoords(std::size_t(x) + std::size_t(mapWidth()) * (mapHeight() - 1 - y), id, false);
    tileIds_[mapIndex(tile)] = id;
    tileLayer_.invalidate();
}

std::int32_t Level::getTileIdforTile(Point tile) const {
    if (!isInMap(tile) || tileIds_.empty()) return 0;
    return tileIds_[mapIndex(tile)];
}

void Level::setWallIdForWall(std::int32_t id, int index) {
    if (index < 0 || index >= mapWidth() + mapHeight()) return;
    writeWallTexCoords(std::size_t(index), id);
    wallIds_[index] = id;
    wallLayer_.invalidate();
}

void Level::setWallIdAtPoint(std::int32_t id, Point point) {
    setWallIdForWall(id, getWallIndexAtPoint(point));
}

std::int32_t Level::getWallIdAtIndex(int index) const {
    if (index < 0 || index >= mapWidth() + mapHeight() || wallIds_.empty()) return 0;
    return wallIds_[index];
}

void Level::showTileAtTile(std::int32_t id, Point tile) {
    if (!isInMap(tile)) return;
    int x = static_cast<int>(tile.x), y = static_cast<int>(tile.y);
    std::size_t quad = std::size_t(x) + std::size_t(mapWidth()) * (mapHeight() - 1 - y);
    std::copy_n(mapVertArray_.begin() + quad * 6, 6, addVertArray_.begin());
    // Work out the coordinates where a changed tile would have them, then take them over.
    std::vector<Point> saved(mapTexCoordArray_.begin() + quad * 6,
                             mapTexCoordArray_.begin() + quad * 6 + 6);
    writeTileTexCoords(quad, id, false);
    std::copy_n(mapTexCoordArray_.begin() + quad * 6, 6, addTexCoordArray_.begin());
    std::copy(saved.begin(), saved.end(), mapTexCoordArray_.begin() + quad * 6);
    showAddingTile_ = true;
    showAddingWall_ = false;
    previewLayer_.invalidate();
}

void Level::showWallAtIndex(std::int32_t id, int index) {
    if (index < 0 || index >= mapWidth() + mapHeight()) return;
    std::size_t quad = std::size_t(index);
    std::copy_n(wallVertArray_.begin() + quad * 6, 6, addVertArray_.begin());
    std::vector<Point> saved(wallTexCoordArray_.begin() + quad * 6,
                             wallTexCoordArray_.begin() + quad * 6 + 6);
    writeWallTexCoords(quad, id);
    std::copy_n(wallTexCoordArray_.begin() + quad * 6, 6, addTexCoordArray_.begin());
    std::copy(saved.begin(), saved.end(), wallTexCoordArray_.begin() + quad * 6);
    showAddingTile_ = false;
    showAddingWall_ = true;
    previewLayer_.invalidate();
}

std::vector<std::array<Point, 2>> Level::gridSegments() const {
    int W = mapWidth(), H = mapHeight();
    float tw = tileSize_.width, th = tileSize_.height;
    std::vector<std::array<Point, 2>> segments;
    for (int i = 0; i <= H; ++i) {
        Point start(i * tw / 2, W * th / 2 + i * th / 2);
        segments.push_back({start, start + Point(W * tw / 2, -W * th / 2)});
    }
    for (int k = 0; k <= W; ++k) {
        Point start(k * tw / 2, W * th / 2 - k * th / 2);
        segments.push_back({start, start + Point(H * tw / 2, H * th / 2)});
    }
    return segments;
}

void Level::rebuildLayers() {
    float F = getFloorOffset();
    auto plain = [&](MeshLayer& layer, const std::vector<Point>& xy, const std::vector<Point>& uv,
                     const std::vector<Color4B>* colors, std::size_t first, std::size_t count,
                     float raise) {
        layer.local.clear();
        for (std::size_t i = first; i < first + count && i < xy.size(); ++i) {
            Point t = i < uv.size() ? uv[i] : Point();
            Color4B c = colors ? (*colors)[i] : kWhite;
            layer.local.push_back(Vertex{xy[i].x, xy[i].y + raise, c, t.x, t.y});
        }
        layer.dirty = false;
    };
    int edges = mapWidth() + mapHeight();
    if (tileLayer_.dirty)
        plain(tileLayer_, mapVertArray_, mapTexCoordArray_, nullptr, 0, mapVertArray_.size(), F);
    if (wallLayer_.dirty)
        plain(wallLayer_, wallVertArray_, wallTexCoordArray_, &wallColorArray_, 0,
              std::size_t(edges) * 6, F);
    if (rimLayer_.dirty) {
        plain(rimLayer_, wallVertArray_, {}, &wallColorArray_, std::size_t(edges + 2) * 6, 24, F);
    }
    if (facadeLayer_.dirty) {
        facadeLayer_.local.clear();
        for (std::size_t q = std::size_t(edges); q < std::size_t(edges) + 2; ++q) {
            const Point* v = &wallVertArray_[q * 6];
            const Point* t = &wallTexCoordArray_[q * 6];
            addRepeated(facadeLayer_.local, v[0] + Point(0, F), v[1] - v[0], v[2] - v[0], t[0],
                        t[1] - t[0], t[2] - t[0], wallColorArray_[q * 6]);
        }
        facadeLayer_.dirty = false;
    }
    if (previewLayer_.dirty) {
        std::vector<Point> xy(addVertArray_.begin(), addVertArray_.end());
        std::vector<Point> uv(addTexCoordArray_.begin(), addTexCoordArray_.end());
        plain(previewLayer_, xy, uv, nullptr, 0, 6, F);
    }
}

void Level::drawLayer(DrawContext& context, MeshLayer& layer, Texture* texture) {
    if (layer.local.empty()) return;
    const std::vector<int>& indices = sequentialIndices(layer.local.size());
    context.drawTriangles(texture, layer.local,
                          std::span<const int>(indices.data(), layer.local.size()),
                          BlendMode::Normal);
}

void Level::drawLines(DrawContext& context, const std::vector<std::array<Point, 2>>& segments,
                      float width, Color4B color) {
    // The renderer draws triangles only: each line is a thin quad, `width` pixels across
    // whatever the zoom.
    const AffineTransform& toPixels = context.transform();
    float pixelsPerPoint = std::sqrt(std::abs(toPixels.a * toPixels.d - toPixels.b * toPixels.c));
    float half = pixelsPerPoint > 0 ? width / pixelsPerPoint / 2 : width / 2;
    std::vector<Vertex> vertices;
    vertices.reserve(segments.size() * 6);
    for (const auto& segment : segments) {
        Point a = segment[0], b = segment[1];
        Point d = b - a;
        float length = d.length();
        if (length <= 0) continue;
        Point n(-d.y / length * half, d.x / length * half);
        Vertex v1{a.x + n.x, a.y + n.y, color}, v2{b.x + n.x, b.y + n.y, color};
        Vertex v3{a.x - n.x, a.y - n.y, color}, v4{b.x - n.x, b.y - n.y, color};
        vertices.insert(vertices.end(), {v1, v2, v3, v3, v2, v4});
    }
    if (vertices.empty()) return;
    const std::vector<int>& indices = sequentialIndices(vertices.size());
    context.drawTriangles(nullptr, vertices, std::span<const int>(indices.data(), vertices.size()),
                          BlendMode::Normal);
}

void Level::drawTiledMap(DrawContext& context) {
    drawLayer(context, tileLayer_, mapTexture_.get());
}

void Level::drawGrid(DrawContext& context) {
    auto segments = gridSegments();
    Point raise(0, getFloorOffset());
    for (auto& segment : segments) {
        segment[0] += raise;
        segment[1] += raise;
    }
    drawLines(context, segments, 1.5f, Color4B{255, 255, 0, 153});
}

void Level::drawWalls(DrawContext& context) {
    drawLayer(context, wallLayer_, wallTexture_.get());
    if (facadeTexture_) drawLayer(context, facadeLayer_, facadeTexture_.get());
    drawLayer(context, rimLayer_, nullptr);
}

void Level::drawAddingTileWall(DrawContext& context) {
    if (!showAddingTile_ && !showAddingWall_) return;
    drawLayer(context, previewLayer_, showAddingTile_ ? mapTexture_.get() : wallTexture_.get());
}

void Level::drawSelectionRhombus(DrawContext& context,
                                 const std::array<std::array<float, 3>, 4>& v) {
    // Our transform already takes points to pixels, content scale included.
    std::vector<std::array<Point, 2>> loop;
    for (int i = 0; i < 4; ++i) {
        const auto& a = v[i];
        const auto& b = v[(i + 1) % 4];
        loop.push_back({Point(a[0], a[1]), Point(b[0], b[1])});
    }
    drawLines(context, loop, 2.0f, Color4B{128, 255, 128, 255});
}

void Level::visit(DrawContext& context) {
    if (!isVisible()) return;
    // The device kept the street, its sprites, the tiles and the walls apart with a depth
    // buffer; without one they are drawn from the back: street, sprites, then the floor.
    context.pushTransform(nodeToParentTransform());
    beforeDraw(context);
    rebuildLayers();
    drawBackgorund(context);
    if (backgroundSprites_ && backgroundSprites_->getParent() == this) {
        backgroundSprites_->visit(context);
    }
    draw(context);
    for (const auto& child : getChildren()) {
        if (child != backgroundSprites_) child->visit(context);
    }
    afterDraw(context);
    context.popTransform();
}

void Level::draw(DrawContext& context) {
    rebuildLayers();
    drawTiledMap(context);
    if (editing_) drawGrid(context);
    drawWalls(context);
    drawAddingTileWall(context);
}

// --- Street --------------------------------------------------------------------------------

void Level::releaseStreetTextures() {
    facadeTexture_.reset();
    grassTexture_.reset();
    sideWalk2Texture_.reset();
}

void Level::addBGRectToVertexArrayOriginSize(std::size_t quad, Point origin, Size size) {
    float W = mapSize_.width, H = mapSize_.height;
    float tw = tileSize_.width, th = tileSize_.height, r = reducing();
    auto place = [&](float px, float py) {
        return Point(tw / 2 * (px + H - py), th / 2 * (W + H - px - py) + 10 * r);
    };
    Point p1 = place(origin.x, origin.y);
    Point p2 = place(origin.x + size.width, origin.y);
    Point p3 = place(origin.x + size.width, origin.y + size.height);
    Point p4 = place(origin.x, origin.y + size.height);
    // Six vertices: P1, P2, P4, P4, P2, P3.
    putQuad(backVertArray_, quad, p1, p2, p4, p3);
}

void Level::addBGRectTexCoordToArrayScaleXScaleY(std::size_t quad, float sx, float sy) {
    putQuad(backTexCoordArray_, quad, Point(0, 0), Point(sx, 0), Point(0, sy), Point(sx, sy));
}

void Level::addBGRectFlipTexCoordToArrayScaleXScaleY(std::size_t quad, float sx, float sy) {
    putQuad(backTexCoordArray_, quad, Point(sx, 0), Point(sx, sy), Point(0, 0), Point(0, sy));
}

void Level::loadBackground() {
    const StreetBackground* street = StreetBackground::forType(backgroundType_);
    if (!street) return;
    facadeFactor_ = street->facadeFactor;
    auto load = [&](std::shared_ptr<Texture>& slot, const std::string& file) {
        if (slot) return;
        slot = floorTexture(file);
        if (slot) slot->setRepeatTexParameters();
    };
    load(facadeTexture_, street->facade);
    load(grassTexture_, street->grass);
    load(sideWalkTexture_, street->sideWalk);
    load(roadTexture_, street->road);
    load(sideWalk2Texture_, street->sideWalk2);
    // A street whose sheet cannot be read goes without its sprites' frames.
    SpriteFrameCache::get().addSpriteFramesWithFile(street->sheet);

    if (backgroundSprites_) backgroundSprites_->removeFromParent(true);
    backgroundSprites_ = Node::create();
    float W = mapSize_.width, H = mapSize_.height;
    float tw = tileSize_.width, th = tileSize_.height;
    float s = ScreenProfile::getRetinaScaleFactor();
    for (const auto& decoration : street->decorations) {
        if (!SpriteFrameCache::get().hasSpriteFrame(decoration.frame)) continue;
        auto sprite = LazyTextureSprite::createWithSpriteFrameName(decoration.frame);
        sprite->setAnchorPoint(decoration.anchor);
        sprite->setScale(decoration.scale);
        sprite->setVertexZ(decoration.vertexZ);
        if (decoration.atCorner) {
            sprite->setPosition(tw * H / 2 + decoration.position.x / s,
                                th * (W + H) / 2 + decoration.position.y / s);
        } else {
            sprite->setPosition(transformTileToTileSpace(decoration.position) -
                                Point(0, getFloorOffset()));
        }
        backgroundSprites_->addChild(sprite);
    }
    addChild(backgroundSprites_, 0);

    auto quads = street->quads(W, H);
    backVertArray_.assign(quads.size() * 6, Point());
    backTexCoordArray_.assign(quads.size() * 6, Point());
    for (std::size_t q = 0; q < quads.size(); ++q) {
        addBGRectToVertexArrayOriginSize(q, quads[q].origin, quads[q].size);
        if (quads[q].flip) {
            addBGRectFlipTexCoordToArrayScaleXScaleY(q, quads[q].scale.x, quads[q].scale.y);
        } else {
            addBGRectTexCoordToArrayScaleXScaleY(q, quads[q].scale.x, quads[q].scale.y);
        }
    }
    backVertexCounts_ = street->verticesPerTexture;
    // The ground, cut into one cell per repeat of its textures.
    std::size_t vertex = 0;
    for (int texture = 0; texture < 4; ++texture) {
        MeshLayer& layer = streetLayers_[texture];
        layer.local.clear();
        std::size_t end = vertex + std::size_t(backVertexCounts_[texture]);
        for (; vertex + 6 <= end && vertex + 6 <= backVertArray_.size(); vertex += 6) {
            const Point* v = &backVertArray_[vertex];
            const Point* t = &backTexCoordArray_[vertex];
            // v: P1, P2, P4, P4, P2, P3; t likewise.
            addRepeated(layer.local, v[0], v[1] - v[0], v[2] - v[0], t[0], t[1] - t[0], t[2] - t[0],
                        kWhite);
        }
        vertex = end;
        layer.dirty = false;
    }
}

void Level::drawBackgorund(DrawContext& context) {
    if (!StreetBackground::forType(backgroundType_)) return;
    Texture* textures[4] = {grassTexture_.get(), sideWalkTexture_.get(), roadTexture_.get(),
                            sideWalk2Texture_.get()};
    for (int i = 0; i < 4; ++i) {
        if (textures[i]) drawLayer(context, streetLayers_[i], textures[i]);
    }
}

// --- Expansion -----------------------------------------------------------------------------

void Level::loadExpandButtons() {
    if (FloorServices::view().isNeighbor()) return;
    if (!expandWidth_ && !expandHeight_) {
        auto widthPicture = LazyTextureSprite::createWithFile("arrow_expand.png");
        auto heightPicture = LazyTextureSprite::createWithFile("arrow_expand.png");
        if (!widthPicture || !heightPicture) return;
        heightPicture->setFlipX(true);
        std::weak_ptr<Node> weak = weak_from_this();
        auto click = [weak](MenuItem*) {
            if (auto self = weak.lock()) static_cast<Level&>(*self).clickExpand();
        };
        expandWidth_ = SpriteMenuItem::itemFromNormalSprite(widthPicture, nullptr, nullptr, click);
        expandHeight_ =
            SpriteMenuItem::itemFromNormalSprite(heightPicture, nullptr, nullptr, click);
        for (const auto& button : {expandWidth_, expandHeight_}) {
            button->setVertexZ(0.1f);
            addChild(button);
        }
    }
    float W = mapSize_.width, H = mapSize_.height;
    float tw = tileSize_.width, th = tileSize_.height;
    expandHeight_->setPosition(W * tw / 4 - 50, W * th / 4 - 25);
    expandWidth_->setPosition(tw * (W + H / 2) / 2 + 50, H * th / 4 - 25);
}

void Level::clickExpand() {
    auto available = GameProfile::get().getAllAvailableExpand();
    if (!available || available->empty()) {
        FloorServices::view().displayNotificationWithTitleAndMessage(
            "Sorry!", "You can't expand your store any more.");
        return;
    }
    int level = 0;
    if (auto state = GameState::get()) level = state->playerLevel();
    std::shared_ptr<ExpandObject> chosen = available->back();
    for (const auto& expansion : *available) {
        if (expansion->minLevel() <= level) {
            chosen = expansion;
            break;
        }
    }
    FloorServices::view().openExpandStoreMenuWitSize(
        Size(chosen->size().width, chosen->size().height));
}

void Level::resizeAllLevelsTo(Size size) {
    for (const auto& floor : FloorServices::view().floors()) {
        if (floor) floor->resizeThisLevelTo(size);
    }
    FloorServices::view().updateQuestProgressWithActionObjectAndQuantity(
        6, 26, static_cast<int>(size.width));
}

void Level::leaveEditing(bool restartSpawning) {
    editing_ = false;
    std::vector<std::shared_ptr<Node>> children = getChildren();
    for (const auto& child : children) {
        auto object = std::dynamic_pointer_cast<LevelObject>(child);
        if (!object) continue;
        for (ObjectKind kind :
             {ObjectKind::Cashier, ObjectKind::Seller, ObjectKind::Machine, ObjectKind::Catwalk,
              ObjectKind::AirFreshener, ObjectKind::PerfumeStand, ObjectKind::Pet}) {
            if (object->isKindOf(kind)) {
                object->editingModeExit();
                break;
            }
        }
    }
    if (restartSpawning) FloorServices::spawning().turnOn();
}

void Level::resizeThisLevelTo(Size size) {
    Size old = mapSize_;
    if (size.width < old.width || size.height < old.height || size.width > kMaxMapSide ||
        size.height > kMaxMapSide) {
        std::fprintf(stderr, "Floor %d not resized from %g x %g to %g x %g: floors only grow\n",
                     floor_, old.width, old.height, size.width, size.height);
        return;
    }
    bool wasEditing = editing_;
    // The store may be in edit mode on another floor: spawning must stay off until the player
    // leaves it, not start again because this floor was not the one being edited.
    bool storeEditing = FloorServices::view().isEditing();
    setEditing(true);
    resizeMapArraysToSize(size);
    loadBackground();
    generateWalls();
    generateTiledMap();
    loadExpandButtons();
    if (Node* view = getParent()) {
        float s = view->getScale();
        float dW = size.width - old.width, dH = size.height - old.height;
        view->setPosition(view->getPosition() + Point(-dH * s * tileSize_.width / 2,
                                                      -(dH + dW) * s * tileSize_.height / 2));
    }
    if (wasEditing) {
        setEditing(true);
    } else {
        leaveEditing(!storeEditing);
    }
}

void Level::resizeMapArraysToSize(Size size) {
    int W = mapWidth(), H = mapHeight();
    int newW = static_cast<int>(size.width), newH = static_cast<int>(size.height);
    mapSize_ = size;

    charactersObjectMap_.assign(std::size_t(newW) * newH, ObjectList());

    std::vector<ObjectList> items(std::size_t(newW) * newH);
    std::vector<std::shared_ptr<LevelObject>> moved;
    for (int x = 0; x < newW; ++x) {
        for (int y = 0; y < newH; ++y) {
            if (x < W && y < H) {
                items[std::size_t(x) + std::size_t(newW) * y] =
                    std::move(itemsObjectMap_[std::size_t(x) + std::size_t(W) * y]);
                for (const auto& object : items[std::size_t(x) + std::size_t(newW) * y]) {
                    moved.push_back(object);
                }
            }
        }
    }
    itemsObjectMap_ = std::move(items);

    std::vector<std::int32_t> tiles(std::size_t(newW) * newH, kDefaultTileId);
    for (int x = 0; x < std::min(W, newW); ++x) {
        for (int y = 0; y < std::min(H, newH); ++y) {
            tiles[std::size_t(x) + std::size_t(newW) * y] =
                tileIds_[std::size_t(x) + std::size_t(W) * y];
        }
    }
    tileIds_ = std::move(tiles);

    std::int32_t wallpaper = defaultWallId();
    std::vector<std::int32_t> walls(std::size_t(newW + newH), wallpaper);
    int grown = newH - H;
    for (int j = grown; j < newH; ++j) walls[j] = wallIds_[j - grown];
    for (int j = 0; j < W; ++j) walls[newH + j] = wallIds_[H + j];
    wallIds_ = std::move(walls);

    std::vector<ObjectList> wallObjects(std::size_t(newW + newH));
    for (int y = 0; y < H; ++y) wallObjects[y] = std::move(wallObjectMap_[y]);
    for (int j = 0; j < W; ++j) wallObjects[newH + j] = std::move(wallObjectMap_[H + j]);
    wallObjectMap_ = std::move(wallObjects);
    for (const auto& cell : wallObjectMap_) moved.insert(moved.end(), cell.begin(), cell.end());

    // Every kept object moves with its tile to the tile's new place in the floor's space.
    for (const auto& object : moved) object->calculateAndSetPosition();
}

// --- Earnings while away -------------------------------------------------------------------

int Level::calculateEarnings() {
    return FloorEarnings::calculateEarningsAndResolve(*this, true).coins;
}

int Level::possibleEarnings() const {
    // Only the clock-back and cut-off cases move the time; the stock stays as it is.
    return FloorEarnings::calculateEarningsAndResolve(const_cast<Level&>(*this), false).coins;
}

void Level::refreshLastEarningsTime() {
    lastEarningsTime_ = Clock::now();
}

double Level::timeToSellAllMerch() const {
    return FloorEarnings::timeToSellAllMerch(*this);
}

}  // namespace boutique
