// Level: construction, the frame's walk and removal, the guide arrow, edit mode and the
// earnings while away. The other concerns live in Level.<Concern>.cpp beside this file.

#include "game/store/Level.h"

#include <algorithm>

#include "engine/Actions.h"
#include "engine/ScreenProfile.h"
#include "foundation/Clock.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/store/Cashier.h"
#include "game/store/ChangingRoom.h"
#include "game/store/Container.h"
#include "game/store/Doors.h"
#include "game/store/FloorEarnings.h"
#include "game/store/Item.h"
#include "game/store/ItemClasses.h"
#include "game/store/Mirror.h"
#include "game/store/SpawnEngine.h"
#include "game/store/WallItem.h"

namespace boutique {

namespace {

constexpr int kWallItemZOrder = 210;
constexpr int kItemZOrder = 220;
constexpr int kArrowZOrder = 10000;

}  // namespace

// --- Construction ----------------------------------------------------------------------

Level::Level() = default;

Level::~Level() {
    unscheduleUpdate();
    // The objects outlive their floor only as orphans; none may keep its address.
    for (const auto& child : getChildren()) {
        if (LevelObject* object = objectOf(child.get())) object->setLevelLink(nullptr, nullptr);
    }
}

void Level::addChild(std::shared_ptr<Node> child, int z, int tag) {
    auto* object = dynamic_cast<LevelObject*>(child.get());
    Node::addChild(child, z, tag);
    if (object && object->getParent() == this) {
        object->setParentMark(true);
        object->setLevelLink(this, this);
        object->depthInputsChanged();
        object->placedOnLevel(*this);
    }
}

void Level::removeChild(Node* child, bool cleanup) {
    // Held so that the object can still be asked where it went once it has left.
    std::shared_ptr<Node> keep =
        child && child->getParent() == this ? child->shared_from_this() : nullptr;
    Node::removeChild(child, cleanup);
    if (keep && keep->getParent() != this) {
        forgetObject(keep.get());
        if (walking_) holdBackLeaving(std::move(keep));
    }
}

void Level::removeAllChildren(bool cleanup) {
    std::vector<std::shared_ptr<Node>> leaving = getChildren();
    Node::removeAllChildren(cleanup);
    for (auto& child : leaving) {
        if (child->getParent() != this) {
            forgetObject(child.get());
            if (walking_) holdBackLeaving(std::move(child));
        }
    }
}

void Level::holdBackLeaving(std::shared_ptr<Node> child) {
    // Only the walked objects: any other leaves as it would outside the walk.
    auto walked = std::find(frameObjects_.begin(), frameObjects_.end(), child.get());
    if (walked != frameObjects_.end()) heldBack_.push_back(std::move(child));
}

void Level::reorderObject(LevelObject& object, int z) {
    // Most moves leave an object between the same neighbours, in the slot it was put in last:
    // then only its order value changes, as it would after the moves below found no swap.
    const std::size_t i = object.orderHint_;
    const std::size_t count = children_.size();
    if (i < count && children_[i].get() == &object &&
        (i == 0 || !(z < children_[i - 1]->getZOrder())) &&
        (i + 1 == count || !(children_[i + 1]->getZOrder() < z))) {
        static_cast<Node&>(object).setZOrderValue(z);
        return;
    }
    moveObjectInOrder(object, z);
}

void Level::moveObjectInOrder(LevelObject& object, int z) {
    Node* const child = &object;
    std::size_t i = object.orderHint_;
    // Most objects are still where they were put last; the others are looked for.
    if (i >= children_.size() || children_[i].get() != child) {
        const int old = child->getZOrder();
        auto it = std::lower_bound(children_.begin(), children_.end(), old,
                                   [](const auto& c, int value) { return c->getZOrder() < value; });
        while (it != children_.end() && (*it)->getZOrder() == old && it->get() != child) ++it;
        if (it == children_.end() || it->get() != child) {
            fastReorderChild(child, z);  // children out of order: search them all
            return;
        }
        i = static_cast<std::size_t>(it - children_.begin());
    }
    while (i > 0 && z < children_[i - 1]->getZOrder()) {
        std::swap(children_[i], children_[i - 1]);
        --i;
    }
    while (i + 1 < children_.size() && children_[i + 1]->getZOrder() < z) {
        std::swap(children_[i], children_[i + 1]);
        ++i;
    }
    child->setZOrderValue(z);
    object.orderHint_ = i;
}

void Level::forgetObject(Node* child) {
    if (LevelObject* object = objectOf(child)) {
        if (object->level_ == this) object->setLevelLink(nullptr, nullptr);
        object->setParentMark(false);
    }
}

LevelObject* Level::objectOf(const Node* child) const {
    if (!child || !child->hasParentMark()) return nullptr;
    return static_cast<LevelObject*>(const_cast<Node*>(child));
}

std::shared_ptr<LevelObject> Level::objectOf(const std::shared_ptr<Node>& child) const {
    if (!child || !child->hasParentMark()) return nullptr;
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

std::int32_t Level::defaultWallId() {
    return GameProfile::get().getWallWithId(kDefaultWallId) ? kDefaultWallId : kFallbackWallId;
}

void Level::setUpFloor(int floor, Size mapSize, std::vector<std::int32_t> tileIds,
                       std::vector<std::int32_t> wallIds) {
    floor_ = floor;
    depthInputsChanged();
    map_.reset(mapSize, std::move(tileIds), std::move(wallIds));
    isUnlocked_ = false;
    facadeFactor_ = 1.0f;
    tileSize_ = ScreenProfile::isRetina() ? Size(64, 32) : Size(128, 64);
    objectsToRemove_.clear();
}

void Level::init() {
    initWithFloor(0);
}

void Level::initWithFloor(int floor) {
    setUpFloor(floor, Size(kNewMapWidth, kNewMapHeight),
               std::vector<std::int32_t>(kNewMapWidth * kNewMapHeight, kDefaultTileId),
               std::vector<std::int32_t>(kNewMapWidth + kNewMapHeight, defaultWallId()));
    backgroundType_ = 0;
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

// --- Per frame and removal -----------------------------------------------------------------

void Level::update(float dt) {
    float step = Node::clampDelta(dt);
    // The screen's scale comes into the offset of an upper floor without the floor knowing.
    if (float offset = getFloorOffset(); offset != depthFloorOffset_) {
        depthFloorOffset_ = offset;
        depthInputsChanged();
    }
    // Objects reorder themselves as they go, and a figure may remove another: walk a copy so
    // that every object present at the start is visited once. The copy holds no reference:
    // an object walked that leaves the floor during the walk is held until it ends, and let
    // go of in the order of the walk.
    // Room for every child first, so that the copy is a plain store per object.
    frameObjects_.resize(children_.size());
    LevelObject** next = frameObjects_.data();
    for (const auto& child : children_) {
        if (LevelObject* object = objectOf(child.get())) *next++ = object;
    }
    frameObjects_.resize(static_cast<std::size_t>(next - frameObjects_.data()));
    walking_ = true;
    for (LevelObject* object : frameObjects_) {
        if (object->takesFrames()) object->update(step);
        // Most furniture never moves, and a figure standing still keeps its depth.
        if (object->depthMayBeStale(depthEpoch_) && object->getParent() == this) object->setZ();
    }
    walking_ = false;
    if (!heldBack_.empty()) {
        for (LevelObject* object : frameObjects_) {
            for (auto& held : heldBack_) {
                if (held.get() == object) held.reset();
            }
        }
        heldBack_.clear();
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
    arrowSprite_->runAction(Sequence::create(
        {Repeat::create(arrowBounce(rest), count), CallFunc::create(weakCall(&Level::hideArrow))}));
}

void Level::hideArrow() {
    if (!arrowSprite_) return;
    arrowSprite_->stopAllActions();
    auto arrow = std::move(arrowSprite_);
    arrowSprite_.reset();
    arrow->removeFromParent(true);
}

// --- Edit mode -----------------------------------------------------------------------------

void Level::setEditing(bool editing) {
    editing_ = editing;
    // The home store's engine; none while the downloaded content is fetched again.
    auto spawning = SpawnEngine::get();
    std::vector<std::shared_ptr<Node>> children = getChildren();
    if (editing) {
        if (spawning) spawning->turnOff();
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
        map_.clearCharacters();
        if (spawning) spawning->setNumberOfCustomers(0);
    } else {
        leaveEditing(true);
    }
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
    if (!restartSpawning) return;
    if (auto engine = SpawnEngine::get()) engine->turnOn();
}

// --- Earnings while away -------------------------------------------------------------------

StoreFloor::Earnings Level::calculateEarnings() {
    const auto result = FloorEarnings::calculateEarningsAndResolve(*this, true);
    return {result.coins, result.clockWentBack};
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
