// Level: construction, the frame's walk and removal, the guide arrow, edit mode and the
// earnings while away. The other concerns live in Level.<Concern>.cpp beside this file.

#include "game/store/Level.h"

#include <algorithm>
#include <bit>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/ScreenProfile.h"
#include "foundation/Clock.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/kit/services/GameServices.h"
#include "game/store/Cashier.h"
#include "game/store/ChangingRoom.h"
#include "game/store/Container.h"
#include "game/store/Doors.h"
#include "game/store/FloorEarnings.h"
#include "game/store/Item.h"
#include "game/store/ItemClasses.h"
#include "game/store/Machine.h"
#include "game/store/MachineCloud.h"
#include "game/store/Mirror.h"
#include "game/store/SpawnEngine.h"
#include "game/store/WallItem.h"

namespace boutique {

namespace {

constexpr int kWallItemZOrder = 210;
constexpr int kItemZOrder = 220;

}  // namespace

// --- Construction ----------------------------------------------------------------------

Level::Level() {
    // The signs over the objects on the floor (a machine's cloud) are drawn over every object.
    setGathersDrawnLast(true);
}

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
        walkOrderChanged();
        if (object->isKindOf(ObjectKind::Machine)) cloudMachinesKnown_ = false;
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
        if (keep->hasParentMark()) walkOrderChanged();
        if (dynamic_cast<Machine*>(keep.get())) cloudMachinesKnown_ = false;
        forgetObject(keep.get());
        if (walking_) holdBackLeaving(std::move(keep));
    }
}

void Level::removeAllChildren(bool cleanup) {
    std::vector<std::shared_ptr<Node>> leaving = getChildren();
    Node::removeAllChildren(cleanup);
    walkOrderChanged();
    cloudMachinesKnown_ = false;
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
    if (walked == frameObjects_.end()) return;
    // It is still visited if the walk has not passed it, awake or not (nothing wakes an object
    // off the floor).
    auto index = static_cast<std::size_t>(walked - frameObjects_.begin());
    if (index > walkCursor_) frameAwake_[index / 64] |= std::uint64_t{1} << (index % 64);
    heldBack_.push_back(std::move(child));
}

void Level::reorderChild(Node* child, int z) {
    if (objectOf(child)) walkOrderChanged();
    Node::reorderChild(child, z);
}

void Level::fastReorderChild(Node* child, int z) {
    if (objectOf(child)) walkOrderChanged();
    Node::fastReorderChild(child, z);
}

// --- The walk order ------------------------------------------------------------------------

void Level::findWalkOrder() {
    walkOrder_.clear();
    for (std::size_t i = 0; i < children_.size(); ++i) {
        if (LevelObject* object = objectOf(children_[i].get())) {
            object->walkSlot_ = static_cast<std::uint32_t>(walkOrder_.size());
            object->orderHint_ = i;  // children came or went: every place may have moved
            walkOrder_.push_back(object);
        }
    }
    awakeSlots_.assign((walkOrder_.size() + 63) / 64, 0);
    for (std::size_t slot = 0; slot < walkOrder_.size(); ++slot) {
        if (walkOrder_[slot]->awake_) setAwakeBit(slot, true);
    }
    walkOrderKnown_ = true;
}

void Level::objectWoke(LevelObject& object) {
    if (holdsWalkSlot(object)) setAwakeBit(object.walkSlot_, true);
    if (walking_) visitLaterInWalk(object);
}

void Level::objectSlept(LevelObject& object) {
    object.awake_ = false;
    if (holdsWalkSlot(object)) setAwakeBit(object.walkSlot_, false);
}

void Level::wakeAllObjects() {
    for (const auto& child : children_) {
        if (LevelObject* object = objectOf(child.get())) object->awake_ = true;
    }
    walkOrderChanged();  // the next frame reads the flags again
    if (!walking_) return;
    // Everything the walk has not passed yet is visited.
    for (std::size_t index = walkCursor_ + 1; index < frameObjects_.size(); ++index) {
        frameAwake_[index / 64] |= std::uint64_t{1} << (index % 64);
    }
}

void Level::visitLaterInWalk(const LevelObject& object) {
    // The walk's copy is in the order the walk began with; an object that has kept its slot
    // since is found there at once, any other is looked for.
    std::size_t index = object.walkSlot_;
    if (index >= frameObjects_.size() || frameObjects_[index] != &object) {
        auto it = std::find(frameObjects_.begin(), frameObjects_.end(), &object);
        if (it == frameObjects_.end()) return;  // came during the walk: not visited
        index = static_cast<std::size_t>(it - frameObjects_.begin());
    }
    if (index > walkCursor_) frameAwake_[index / 64] |= std::uint64_t{1} << (index % 64);
}

void Level::passedBy(LevelObject& object, Node* neighbour, std::size_t at) {
    LevelObject* other = objectOf(neighbour);
    if (!other) return;  // a plain node keeps the order of the objects
    other->orderHint_ = at;
    if (!walkOrderKnown_) return;
    // Both stand side by side among the children, so they do in the walk order too.
    std::swap(object.walkSlot_, other->walkSlot_);
    walkOrder_[object.walkSlot_] = &object;
    walkOrder_[other->walkSlot_] = other;
    if (object.awake_ != other->awake_) {
        setAwakeBit(object.walkSlot_, object.awake_);
        setAwakeBit(other->walkSlot_, other->awake_);
    }
}

bool Level::walkNotesHold() const {
    std::vector<LevelObject*> order;
    for (const auto& child : children_) {
        LevelObject* object = objectOf(child.get());
        if (!object) continue;
        order.push_back(object);
        if (!object->awake_ && (object->takesFrames() || object->depthMayBeStale(depthEpoch_))) {
            return false;
        }
    }
    if (!walkOrderKnown_) return true;
    if (order != walkOrder_ || awakeSlots_.size() != (order.size() + 63) / 64) return false;
    for (std::size_t slot = 0; slot < order.size(); ++slot) {
        bool bit = (awakeSlots_[slot / 64] >> (slot % 64)) & 1;
        if (order[slot]->walkSlot_ != slot || bit != order[slot]->awake_) return false;
    }
    return true;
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
        passedBy(object, children_[i].get(), i);
        --i;
    }
    while (i + 1 < children_.size() && children_[i + 1]->getZOrder() < z) {
        std::swap(children_[i], children_[i + 1]);
        passedBy(object, children_[i].get(), i);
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
    return createWithFloor(floor, liveItemKeys());
}

std::shared_ptr<Level> Level::createWithFloor(int floor, const ItemKeys& keys) {
    auto level = std::make_shared<Level>();
    level->initWithFloor(floor, keys);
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
    savedNumber_ = floor;
    depthInputsChanged();
    placement_.map_.reset(mapSize, std::move(tileIds), std::move(wallIds));
    isUnlocked_ = false;
    facadeFactor_ = 1.0f;
    tileSize_ = ScreenProfile::isRetina() ? Size(64, 32) : Size(128, 64);
    objectsToRemove_.clear();
}

float Level::loosePictureScale() {
    return ScreenProfile::getReducingScaleFactor();
}

void Level::init() {
    initWithFloor(0, liveItemKeys());
}

void Level::initWithFloor(int floor, const ItemKeys& keys) {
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
    if (floor == 0) furnishGroundFloor(keys);
    lastEarningsTime_ = Clock::now();
}

void Level::furnishGroundFloor(const ItemKeys& keys) {
    auto cashier = Item::create<Cashier>(30001, keys);
    addChild(cashier);
    cashier->setTilePositionAndDirection(Point(1, 1), 0);
    cashier->editingModeExit();
    addItemToTileWithDirection(Item::create<WallItem>(27013, keys), Point(0, 1), 1);
    addItemToTileWithDirection(Item::create<Doors>(26001, keys), Point(0, 3), 1);
}

void Level::initTutorialLevel() {
    initWithFloor(0, liveItemKeys());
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
    // The clouds follow the zoom here and not as they are drawn: a touch finds them at the size
    // the screen shows them, whether or not a frame was drawn since the zoom changed.
    if (const float zoom = GameServices::get().storeView().zoom(); zoom != cloudZoom_) {
        cloudZoom_ = zoom;
        for (const auto& child : getChildren()) {
            if (auto* object = dynamic_cast<LevelObject*>(child.get())) object->followZoom(zoom);
        }
    }
    // Objects reorder themselves as they go, and a figure may remove another: walk a copy so
    // that every object present at the start is visited once. The copy holds no reference:
    // an object walked that leaves the floor during the walk is held until it ends, and let
    // go of in the order of the walk.
    // The copy is the walk order, kept from frame to frame (found again after children came
    // or went), and only its awake objects are visited: an object asleep would do nothing.
    // One woken during the walk is still visited if the walk has not passed it.
    if (!walkOrderKnown_) findWalkOrder();
    frameObjects_.assign(walkOrder_.begin(), walkOrder_.end());
    frameAwake_.assign(awakeSlots_.begin(), awakeSlots_.end());
    walking_ = true;
    for (std::size_t word = 0; word < frameAwake_.size(); ++word) {
        // Read again after each visit, which may wake an object further on.
        while (std::uint64_t bits = frameAwake_[word]) {
            frameAwake_[word] = bits & (bits - 1);
            walkCursor_ = word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
            LevelObject* object = frameObjects_[walkCursor_];
            bool idle = true;
            if (object->takesFrames()) {
                object->update(step);
                idle = false;
            }
            // Most furniture never moves, and a figure standing still keeps its depth.
            if (object->depthMayBeStale(depthEpoch_) && object->getParent() == this) {
                object->setZ();
                idle = false;
            }
            // Only on this floor: one that went to another has to be awake there.
            if (idle && object->getParent() == this) objectSlept(*object);
        }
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
    // The clouds wait for the frame to be looked at: a headless run or a fast-forward steps
    // many times between looks, and a layout at each step would cost more than the step.
    if (!cloudsDue_) {
        cloudsDue_ = true;
        auto self = weak_from_this();
        if (self.expired()) {
            layOutForTheFrame();  // not shared: nobody could ask for it later
        } else {
            Director::get().layOutBeforeLooking(std::move(self));
        }
    }
}

void Level::layOutForTheFrame() {
    if (!cloudsDue_) return;
    cloudsDue_ = false;
    layOutMachineClouds();
}

// Once per frame looked at, so that a touch finds a cloud where the screen shows it; but only
// when something it hangs on changed: a floor's machines are few and still, its figures many.
Level::CloudLook Level::cloudLookOf(const Machine& machine) {
    CloudLook look;
    const auto& cloud = machine.cloud();
    if (cloud && cloud->getParent()) {
        look = {cloud->serial(), cloud->getParent()->nodeToWorldTransform(), cloud->getScale(),
                cloud->isVisible() && machine.isVisible()};
    }
    return look;
}

bool Level::cloudLooksHold() const {
    if (!cloudMachinesKnown_ || cloudLooks_.size() != cloudMachines_.size()) return false;
    for (std::size_t i = 0; i < cloudMachines_.size(); ++i) {
        if (!(cloudLookOf(*cloudMachines_[i]) == cloudLooks_[i])) return false;
    }
    return true;
}

MachineCloud::Room Level::cloudRoomNow() {
    StoreViewService& view = GameServices::get().storeView();
    StoreViewService::CloudRoom room = view.cloudRoom();
    return {Rect(Point(), Director::get().getWinSize()),
            std::move(room.hud),
            std::move(room.hudAtMost),
            view.zoom(),
            room.openingZoom,
            room.opening};
}

void Level::layOutMachineClouds() {
    MachineCloud::Room room = cloudRoomNow();
    if (cloudLooksHold() && room == cloudRoom_) return;
    cloudRoom_ = std::move(room);
    cloudMachines_.clear();
    cloudLooks_.clear();
    // Every machine's cloud, shown or not: a cloud that shows or hides moves no other.
    std::vector<MachineCloud*> clouds;
    for (const auto& child : getChildren()) {
        // Told apart by the floor's mark and their kind, without a cast of each child.
        LevelObject* object = objectOf(child.get());
        if (!object || !object->isKindOf(ObjectKind::Machine)) continue;
        auto* machine = static_cast<Machine*>(object);
        cloudMachines_.push_back(machine);
        const CloudLook look = cloudLookOf(*machine);
        if (look.cloud != 0) clouds.push_back(machine->cloud().get());
        cloudLooks_.push_back(look);
    }
    cloudMachinesKnown_ = true;
    MachineCloud::layOut(clouds, cloudRoom_, cloudLayout_);
    // The tutorial's arrow points into its machine's cloud wherever the layout put it.
    for (Machine* machine : cloudMachines_) {
        if (arrow().pointsFor(*machine)) machine->pointFloorArrowAtCloud();
    }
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
    placement_.addLevelObjectToMapMatrix(item);
    item->setTilePositionAndDirection(tile, direction);
    item->calculateAndSetPosition();
}

void Level::addRewardItemToTile(const std::shared_ptr<Node>& node, Point tile) {
    if (!node) return;
    node->setPosition(geometry().transformTileToTileSpace(tile));
    addChild(node);
    if (auto object = std::dynamic_pointer_cast<LevelObject>(node)) object->setZ();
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
        placement_.map_.clearCharacters();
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
