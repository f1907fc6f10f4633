/*
 * Builds and runs the elevator item. Each part draws a shaft with a cabin node inside it, and the
 * parts on the stacked floors share one list of weak pointers, so moving, turning, removing or
 * destroying one part is applied to every part. The cabin follows a state machine: exitCharacter
 * takes a customer in and rides up or down, and cabinDeparted drops the rider and records which
 * way the cabin went. spawnCharacter then brings a new customer back from that side, and
 * cabinArrived places the rider on the access tile and returns the cabin to kAtFloor.
 */
#include "game/store/Elevator.h"

#include <algorithm>

#include "engine/Actions.h"
#include "engine/Quad.h"
#include "engine/ScreenProfile.h"
#include "foundation/Random.h"
#include "game/data/ItemProfile.h"
#include "game/store/Customer.h"
#include "game/store/FloorStack.h"
#include "game/store/Level.h"
#include "game/store/Stairs.h"

namespace boutique {

namespace {

float reducing() {
    return ScreenProfile::getReducingScaleFactor();
}

// Where the cabin rests above or below the floor while it is away.
float awayHeight() {
    // The two terms add to 250 times the reducing factor, so with a factor of 1 the cabin rests
    // 250 points above or below its floor.
    return 230.0f * reducing() + 20.0f * reducing();
}

// Falls back to an empty sprite when the profile or the frame is missing, so later setPosition and
// setFlipX calls always have a sprite to act on. Every piece is anchored bottom-middle and lowered
// by 32 scaled points.
std::shared_ptr<Sprite> spriteOfFrame(const std::shared_ptr<ItemProfile>& profile,
                                      const std::string& name, int index) {
    std::shared_ptr<Sprite> sprite;
    if (profile) {
        if (auto frame = profile->getSpriteFrameIndex(name, static_cast<std::uint32_t>(index))) {
            sprite = Sprite::createWithSpriteFrame(frame);
        }
    }
    if (!sprite) sprite = Sprite::create();
    sprite->setAnchorPoint(Point(0.5f, 0));
    sprite->setPosition(Point(0, -32.0f * reducing()));
    return sprite;
}

}  // namespace

Elevator::Elevator() = default;

Elevator::~Elevator() = default;

std::shared_ptr<Elevator> Elevator::self() {
    return std::static_pointer_cast<Elevator>(shared_from_this());
}

void Elevator::initWithId(int id) {
    Item::initWithId(id);
    // Only the main part creates the shared list; addToLevels fills it with one slot per floor.
    counterparts_ = std::make_shared<Parts>();
    counterparts_->reserve(4);
    partType_ = kMainPart;
    buildPart(id);
}

void Elevator::initPartWithIdAndCouterparts(int id, std::shared_ptr<Parts> parts) {
    Item::initWithId(id);
    // Parts built by addToLevels share the main part's list, so each one can reach its siblings.
    counterparts_ = std::move(parts);
    partType_ = kOtherPart;
    buildPart(id);
}

void Elevator::buildPart(int) {
    // The shaft and the cabin take the place of the item's own picture.
    if (const auto& old = sprite()) removeChild(old);
    // The quads hide the part of a rider that is below this floor.
    addChild(Stairs::clipQuad(Size(68, 262), false, 34, Point(-68, -260)));
    addChild(Stairs::clipQuad(Size(68, 262), true, 34, Point(0, -260)));
    auto shaft = ItemProfile::profileWithName("elevator_shaft");
    const auto& own = profile();
    shaftBack_ = spriteOfFrame(shaft, "back", 0);
    addChild(shaftBack_, 0);
    cabin_ = Node::create();
    addChild(cabin_, 2);
    cabinBack_ = spriteOfFrame(own, "back", 0);
    cabinFront_ = spriteOfFrame(own, "front", 0);
    cabinDoor_ = spriteOfFrame(own, "door_closed", 0);
    cabin_->addChild(cabinBack_, 1);
    cabin_->addChild(cabinFront_, 3);
    cabin_->addChild(cabinDoor_, 4);
    shaftFront_ = spriteOfFrame(shaft, "front", 0);
    addChild(shaftFront_, 5);
    // The shaft's back becomes the item's own sprite; open() also hangs its door-closing timer on
    // it.
    assignSprite(shaftBack_);
    isOpen_ = false;
    cabinState_ = kAtFloor;
    // A negative direction is drawn as direction 1.
    setSprite(currentDir() < 0 ? 1 : currentDir());
}

void Elevator::addToLevels(const std::vector<std::shared_ptr<Level>>& floors) {
    addToLevels(floors, liveItemKeys());
}

void Elevator::addToLevels(const std::vector<std::shared_ptr<Level>>& floors,
                           const ItemKeys& keys) {
    if (!counterparts_) counterparts_ = std::make_shared<Parts>();
    Level* own = getLevel();
    // An elevator not yet on a floor takes slot 0, which matches ownIndex 0 below.
    if (!own && counterparts_->empty()) counterparts_->push_back(self());
    // Slot i belongs to floor i. Example: a main part on floor 1 of three floors keeps slot 1, and
    // slots 0 and 2 receive new parts with the same objectId.
    const std::size_t ownIndex = own ? static_cast<std::size_t>(own->floor()) : 0;
    // The list only grows: slots for floors beyond `floors.size()` are kept.
    if (counterparts_->size() < floors.size()) counterparts_->resize(floors.size());
    for (std::size_t i = 0; i < floors.size(); ++i) {
        // Empty or expired slots are refilled, so calling this again only recreates lost parts.
        auto part = (*counterparts_)[i].lock();
        if (!part) {
            if (i == ownIndex) {
                part = self();
            } else {
                part = std::make_shared<Elevator>();
                part->setItemPK(keys());
                part->initPartWithIdAndCouterparts(objectId(), counterparts_);
            }
            (*counterparts_)[i] = part;
        }
        // The own floor is skipped, and a part already under its floor is not added a second time.
        if (i != ownIndex && floors[i] && part->getParent() != floors[i].get()) {
            floors[i]->addItemToTileWithDirection(part, tilePosition(), currentDir());
        }
    }
}

std::vector<std::shared_ptr<Elevator>> Elevator::otherParts() const {
    std::vector<std::shared_ptr<Elevator>> parts;
    if (!counterparts_) return parts;
    for (const auto& weak : *counterparts_) {
        auto part = weak.lock();
        if (part && part.get() != this) parts.push_back(part);
    }
    return parts;
}

void Elevator::setSprite(int direction) {
    if (!cabinDoor_) return;
    const auto& own = profile();
    if (own) {
        auto frame = own->getSpriteFrameIndex(isOpen_ ? "door_open" : "door_closed",
                                              static_cast<std::uint32_t>(direction));
        if (frame) cabinDoor_->setDisplayFrame(frame);
    }
    const float s = reducing();
    Point offset = own ? own->spriteOffset() : Point();
    // Odd directions are drawn unflipped. Example with reducing 1, an offset of (10, 40) and
    // direction 1: the pieces sit at (10, 8). With direction 0 they sit at (-10, 8), flipped.
    const bool odd = direction % 2 != 0;
    Point at(odd ? offset.x * s : -offset.x * s, (offset.y - 32.0f) * s);
    for (const auto& part : {cabinBack_, cabinDoor_, cabinFront_}) {
        part->setPosition(at);
        part->setFlipX(!odd);
    }
    shaftBack_->setFlipX(!odd);
    shaftFront_->setFlipX(!odd);
}

void Elevator::setTint(std::uint32_t tint) {
    // Byte 0 is red, byte 1 green, byte 2 blue and byte 3 opacity. Example: 0x80FF0000 gives blue
    // 255 at opacity 128.
    Color3B color{static_cast<std::uint8_t>(tint & 0xff),
                  static_cast<std::uint8_t>((tint >> 8) & 0xff),
                  static_cast<std::uint8_t>((tint >> 16) & 0xff)};
    auto opacity = static_cast<std::uint8_t>(tint >> 24);
    for (const auto& part : {shaftBack_, shaftFront_, cabinBack_, cabinFront_, cabinDoor_}) {
        if (!part) continue;
        part->setColor(color);
        part->setOpacity(opacity);
    }
}

std::optional<std::vector<Point>> Elevator::getAccessPoints() {
    const float x = static_cast<float>(tile_position_X());
    const float y = static_cast<float>(tile_position_Y());
    // There is one access tile, in front of the doors. Example: tile (4, 7) facing 1 gives (5, 7);
    // facing 0 gives (4, 8).
    return std::vector<Point>{currentDir() % 2 != 0 ? Point(x + 1, y) : Point(x, y + 1)};
}

bool Elevator::canOpen() const {
    Level* level = getLevel();
    if (!level) return false;
    auto access = const_cast<Elevator*>(this)->getMainAccessPoint();
    // The doors open only when nothing occupies the access tile.
    return level->placement().getObstacleTileAt(access) == 0;
}

bool Elevator::open() {
    if (!canOpen()) return false;
    isOpen_ = true;
    setSprite(currentDir());
    if (shaftBack_) {
        // Stopping the tagged sequence first means each open() pushes the close back to
        // kDoorOpenSeconds after the latest call.
        shaftBack_->stopActionByTag(kDoorActionTag);
        auto closing = Sequence::create(
            {DelayTime::create(kDoorOpenSeconds), CallFunc::create(weakCall(&Elevator::close))});
        closing->setTag(kDoorActionTag);
        shaftBack_->runAction(closing);
    }
    return true;
}

void Elevator::close() {
    isOpen_ = false;
    setSprite(currentDir());
}

bool Elevator::canMoveToTileWithDirection(Point tile, int direction) {
    if (!Item::canMoveToTileWithDirection(tile, direction)) return false;
    for (const auto& part : otherParts()) {
        // The base check is called directly, so the other parts do not recurse back into this
        // override.
        if (!part->Item::canMoveToTileWithDirection(tile, direction)) return false;
    }
    return true;
}

void Elevator::moveToTile(Point tile) {
    for (const auto& part : otherParts()) part->Item::moveToTile(tile);
    Item::moveToTile(tile);
}

void Elevator::setDirection(int direction) {
    auto parts = otherParts();
    // A lone part turns without this check. With siblings, the turn is refused unless every floor
    // allows the new direction at the current tile.
    if (!parts.empty() && !canMoveToTileWithDirection(tilePosition(), direction)) return;
    for (const auto& part : parts) part->Item::setDirection(direction);
    Item::setDirection(direction);
}

void Elevator::destroy() {
    for (const auto& part : otherParts()) {
        // Each other part drops its share of the list before its base destroy runs, so it no
        // longer reaches its siblings.
        part->counterparts_.reset();
        part->Item::destroy();
    }
    Item::destroy();
}

void Elevator::removeFromLevel() {
    for (const auto& part : otherParts()) part->Item::removeFromLevel();
    Item::removeFromLevel();
}

void Elevator::cleanup() {
    Item::cleanup();
    counterparts_.reset();
}

bool Elevator::canPositionToLevelOnTile(Level&, Point tile) {
    Size footprint(static_cast<float>(tile_width_X()), static_cast<float>(tile_height_Y()));
    // The level argument is ignored: the footprint must fit on every floor in the played stack,
    // since parts stand at the same tile on all of them.
    for (const auto& floor : FloorStack::played().floors()) {
        if (floor && !floor->placement().canPositionItemToPointWithSize(*this, tile, footprint))
            return false;
    }
    return true;
}

void Elevator::editingModeEnter() {
    Item::editingModeEnter();
    setInitialCabinPosition();
    // Entering editing parks the cabin closed at the floor, disposes of any rider and releases the
    // claim.
    cleanupCharacters();
    isClaimed_ = false;
}

void Elevator::setInitialCabinPosition() {
    // This also cancels departures queued by after(), because they run on the elevator node; the
    // cabin's ride actions are stopped separately.
    stopAllActions();
    if (cabin_) cabin_->stopAllActions();
    resetCabin();
    close();
    cabinState_ = kAtFloor;
}

void Elevator::resetCabin() {
    if (!cabin_) return;
    cabin_->setPosition(Point());
    cabin_->setVisible(true);
    cabin_->setOpacity(255);
}

void Elevator::after(float delay, void (Elevator::*call)()) {
    runAction(Sequence::create({DelayTime::create(delay), CallFunc::create(weakCall(call))}));
}

// --- Customers ------------------------------------------------------------------------------

bool Elevator::canSpawnCharacter() {
    // A customer can be brought only after the cabin has left; the state records the side it will
    // come back from.
    return cabinState_ == kWentDown || cabinState_ == kWentUp;
}

bool Elevator::canExitCharacter() {
    return cabinState_ == kAtFloor && canOpen() && !isClaimed_;
}

bool Elevator::floorUnlocked(int step) const {
    Level* level = getLevel();
    if (!level) return false;
    // `step` is relative to this floor, and floorAt may return nothing past either end of the
    // stack.
    auto floor = FloorStack::played().floorAt(level->floor() + step);
    return floor && floor->isUnlocked();
}

bool Elevator::exitCharacter(const std::shared_ptr<Customer>& customer) {
    if (cabinState_ != kAtFloor || !customer) return false;
    open();
    cabinCustomer_ = customer;
    customer->unClaimSpot();
    customer->removeFromParent(false);
    customer->removeMood();
    // The rider goes into the cabin at z 2, between the cabin's back (1) and front (3), so the
    // front covers it.
    customer->setPosition(Point(0, 2));
    customer->setVertexZ(0);
    cabin_->addChild(customer, 2);
    cabinState_ = kTakingAway;

    // The random value is scaled by 2^-31.
    float u = static_cast<float>(Random::random()) * (1.0f / 2147483648.0f);
    bool upper = floorUnlocked(1);
    bool lower = floorUnlocked(-1);
    // When both neighbours are unlocked, the cabin goes up if u > 0.5 and down otherwise; when
    // only one is unlocked, it goes there. Example: u = 0.3 with both unlocked picks goDown.
    if (upper && (u > 0.5f || !lower)) {
        after(kDepartDelaySeconds, &Elevator::goUp);
    } else if (lower) {
        after(kDepartDelaySeconds, &Elevator::goDown);
    } else {
        // Nowhere to ride to: the customer simply leaves the store.
        cabinCustomer_.reset();
        customer->die();
        customer->removeFromParent(true);
        resetCabin();
        cabinState_ = kAtFloor;
    }
    // The claim is released in every branch, so another customer may claim the elevator once the
    // cabin is back at the floor.
    isClaimed_ = false;
    return true;
}

void Elevator::goUp() {
    close();
    cabin_->runAction(Sequence::create({MoveTo::create(kRideSeconds, Point(0, awayHeight())),
                                        CallFunc::create(weakCall(&Elevator::cabinDepartedUp))}));
    // Going up, the cabin fades out during the second half of the ride.
    cabin_->runAction(Sequence::create({DelayTime::create(1.0f), FadeOut::create(1.0f)}));
}

void Elevator::goDown() {
    close();
    cabin_->runAction(Sequence::create({MoveTo::create(kRideSeconds, Point(0, -awayHeight())),
                                        CallFunc::create(weakCall(&Elevator::cabinDepartedDown))}));
}

void Elevator::cabinDepartedUp() {
    cabinDeparted(kWentUp);
}

void Elevator::cabinDepartedDown() {
    cabinDeparted(kWentDown);
}

void Elevator::cabinDeparted(CabinState state) {
    cabin_->setVisible(false);
    // Moving out of cabinCustomer_ empties it before the rider is disposed of.
    if (auto rider = std::move(cabinCustomer_)) {
        rider->die();
        rider->removeFromParent(true);
    }
    cabinCustomer_.reset();
    isClaimed_ = false;
    // Recording kWentUp or kWentDown is what lets spawnCharacter run next.
    cabinState_ = state;
}

bool Elevator::spawnCharacter() {
    if (!canSpawnCharacter()) return false;
    auto customer = Customer::randomCustomer();
    cabinCustomer_ = customer;
    customer->setPosition(Point(0, 2));
    cabin_->addChild(customer, 2);
    // A customer coming from above stays hidden until cabinArrived shows it.
    const bool above = cabinState_ == kWentUp;
    if (above) customer->setVisible(false);
    // Odd elevator directions make the rider face 3, even ones face 0; cabinArrived uses the same
    // rule.
    int facing = currentDir() % 2 != 0 ? 3 : 0;
    customer->setCurrentDir(facing);
    customer->setSprite(facing);
    if (above) {
        comeDown();
    } else {
        comeUp();
    }
    // kBringing blocks both another spawn and an exit until cabinArrived sets kAtFloor.
    cabinState_ = kBringing;
    return true;
}

void Elevator::comeUp() {
    // setCameFrom(2) marks a rider coming up from below; comeDown uses 1.
    if (cabinCustomer_) cabinCustomer_->setCameFrom(2);
    cabin_->setPosition(Point(0, -awayHeight()));
    cabin_->setVisible(true);
    cabin_->runAction(Sequence::create({MoveTo::create(kRideSeconds, Point()),
                                        CallFunc::create(weakCall(&Elevator::cabinArrived))}));
}

void Elevator::comeDown() {
    if (cabinCustomer_) cabinCustomer_->setCameFrom(1);
    cabin_->setPosition(Point(0, awayHeight()));
    cabin_->setVisible(true);
    // Coming down, the cabin starts transparent and fades in during the first second of the ride.
    cabin_->setOpacity(0);
    cabin_->runAction(Sequence::create({MoveTo::create(kRideSeconds, Point()),
                                        CallFunc::create(weakCall(&Elevator::cabinArrived))}));
    cabin_->runAction(FadeIn::create(1.0f));
}

void Elevator::cabinArrived() {
    if (auto rider = std::move(cabinCustomer_)) {
        open();
        rider->removeFromParent(false);
        // Without a level, the rider is released and never placed.
        if (Level* level = getLevel()) {
            rider->reset();
            rider->setVertexZ(0);
            rider->setVisible(true);
            Point access = getMainAccessPoint();
            rider->setTile_position_X(static_cast<std::int32_t>(access.x));
            rider->setTile_position_Y(static_cast<std::int32_t>(access.y));
            level->addChild(rider, 1);
            // The rider is entered into the floor's map matrix at the access tile, which open()
            // above has already checked is clear.
            level->placement().addLevelObjectToMapMatrix(rider);
            int facing = currentDir() % 2 != 0 ? 3 : 0;
            rider->setCurrentDir(facing);
            rider->setSprite(facing);
            rider->setPosition(level->geometry().transformTileToTileSpace(access));
        }
    }
    cabinCustomer_.reset();
    // resetCabin restores the position, visibility and opacity that the rides and fades changed.
    resetCabin();
    cabinState_ = kAtFloor;
}

void Elevator::cleanupCharacters() {
    // Any rider still in the cabin is removed, so nothing stays attached to it after editing
    // starts.
    if (auto rider = std::move(cabinCustomer_)) {
        rider->die();
        rider->removeFromParent(true);
    }
    cabinCustomer_.reset();
}

}  // namespace boutique
