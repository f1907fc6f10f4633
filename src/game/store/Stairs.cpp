/*
 * Implements a two-part staircase: a lower part that owns an upper part standing at the same tile
 * on the floor above, the two kept in step for moving, turning, removal and destruction. Calls on
 * one part reach the other through the Item base versions, so the pair never recurses. The lower
 * part registers with a spawn engine when placed. Arriving and leaving customers ride as children
 * of a part, listed in customers_, under delayed actions whose callbacks set them on the floor or
 * remove them.
 */
#include "game/store/Stairs.h"

#include <algorithm>

#include "engine/Actions.h"
#include "engine/Quad.h"
#include "engine/ScreenProfile.h"
#include "game/store/Customer.h"
#include "game/store/FloorStack.h"
#include "game/store/Level.h"
#include "game/store/NeighborEngine.h"
#include "game/store/SpawnEngine.h"

namespace boutique {

namespace {

// The screen's reducing scale; every offset and size in points below is multiplied by it.
float stairsReducing() {
    return ScreenProfile::getReducingScaleFactor();
}

}  // namespace

Stairs::Stairs() = default;

Stairs::~Stairs() = default;

std::shared_ptr<Stairs> Stairs::self() {
    return std::static_pointer_cast<Stairs>(shared_from_this());
}

// Called on the lower part, which must already be held by a shared_ptr because self() uses
// shared_from_this. It builds the upper part with a fresh key and the same id, linked back through
// a weak pointer so the pair holds no ownership cycle.
void Stairs::initWithId(int id) {
    Item::initWithId(id);
    partType_ = kLowerPart;
    upperPart_ = std::make_shared<Stairs>();
    upperPart_->setItemPK(newKey());
    upperPart_->initUpPartWithIdAndDownPart(id, self());
    customers_.reserve(8);
}

void Stairs::placedOnLevel(Level& level) {
    // Customers come down the lower part, into the spawner of the floor it stands on.
    if (partType_ != kLowerPart) return;
    // A floor of a neighbour's store feeds the neighbour engine; any other floor feeds the home
    // engine, skipped when none exists.
    if (level.belongsToNeighbor()) {
        NeighborEngine::get()->addSpawnPoint(self());
    } else if (auto engine = SpawnEngine::get()) {
        engine->addSpawnPoint(self());
    }
}

void Stairs::initUpPartWithIdAndDownPart(int id, const std::shared_ptr<Stairs>& lower) {
    Item::initWithId(id);
    setPartType(kUpperPart);
    lowerPart_ = lower;
    // The quads hide the part of a climber that is below this floor.
    clipPlanes_ = Node::create();
    // Both quads are scaled by the reducing factor; the first lowers corners 2 and 3, the second
    // corners 0 and 1, and setDirection mirrors the group on odd directions.
    clipPlanes_->addChild(clipQuad(Size(196, 262), false, 98, Point(-132, -228)));
    clipPlanes_->addChild(clipQuad(Size(84, 275), true, 42, Point(64, -297)));
    addChild(clipPlanes_);
    customers_.reserve(8);
}

void Stairs::addUpPartToLevel(Level& above) {
    // Only a lower part that still holds its upper part can place it, at the same tile position
    // and direction on the floor above.
    if (partType_ != kLowerPart || !upperPart_) return;
    // Joined already: the part stays a child of the floor it stands on, so it is not mapped
    // onto another.
    if (upperPart_->getLevel()) return;
    above.addItemToTileWithDirection(upperPart_, tilePosition(), currentDir());
}

std::shared_ptr<Quad> Stairs::clipQuad(Size size, bool lowerFirstCorners, float drop, Point at) {
    const float s = stairsReducing();
    auto quad = Quad::quadWithSize(Size(size.width * s, size.height * s));
    auto corners = quad->vertices();
    // With s = 1 and drop 98, the two chosen corners move down 98 points, slanting the quad.
    for (std::size_t i :
         lowerFirstCorners ? std::array<std::size_t, 2>{0, 1} : std::array<std::size_t, 2>{2, 3}) {
        corners[i].y -= drop * s;
    }
    quad->setVertices(corners);
    // Alpha 0 with the depth mask on at vertex z 0.001 makes the quad write depth just in front of
    // the floor without drawing any colour.
    quad->setColorAlpha(Color4B{0, 0, 0, 0});
    quad->setVertexZ(0.001f);
    quad->setDepthMask(true);
    quad->setPosition(Point(at.x * s, at.y * s));
    return quad;
}

// An upper part reaches its lower part through a weak link, so this is null once the lower part is
// gone.
std::shared_ptr<Stairs> Stairs::counterpart() const {
    return partType_ == kLowerPart ? upperPart_ : lowerPart_.lock();
}

void Stairs::setCounterpart(const std::shared_ptr<Stairs>& other) {
    if (partType_ == kLowerPart) {
        upperPart_ = other;
    } else {
        lowerPart_ = other;
    }
}

// The old sprite child is removed and a new one built from frame 0 of the "upper" or "standing"
// list, or left empty when that frame is missing; it is anchored at its bottom centre and turned
// to the current direction.
void Stairs::setPartType(int type) {
    partType_ = static_cast<std::uint8_t>(type);
    if (const auto& old = sprite()) removeChild(old);
    const char* list = partType_ == kUpperPart ? "upper" : "standing";
    std::shared_ptr<Sprite> picture;
    if (auto frame = frameOfList(list, 0)) picture = Sprite::createWithSpriteFrame(frame);
    if (!picture) picture = Sprite::create();
    picture->setAnchorPoint(Point(0.5f, 0));
    addChild(picture, 1, kSpriteTag);
    assignSprite(picture);
    setSprite(currentDir());
}

void Stairs::setSprite(int direction) {
    if (const auto& picture = sprite()) {
        showFrameForDirection(*picture, partType_ == kUpperPart ? "upper" : "standing", direction);
    }
}

// The foot lies beyond the part along its long side: a wide lower part at (5, 7) gives (8, 7), a
// narrow one (5, 10), and a wide upper part (4, 7).
Point Stairs::footTile() const {
    const float x = static_cast<float>(tile_position_X());
    const float y = static_cast<float>(tile_position_Y());
    const bool wide = tile_height_Y() < tile_width_X();
    if (partType_ == kUpperPart) return wide ? Point(x - 1, y) : Point(x, y - 1);
    return wide ? Point(x + 3, y) : Point(x, y + 3);
}

std::optional<std::vector<Point>> Stairs::getAccessPoints() {
    return std::vector<Point>{footTile()};
}

// A part with no floor counts as blocked; otherwise its foot tile must carry no obstacle.
bool Stairs::isPartBlocked() const {
    Level* level = getLevel();
    return !level || level->placement().getObstacleTileAt(footTile()) != 0;
}

// The staircase is blocked when either part is, so customers neither come nor go while one end is
// shut.
bool Stairs::isBlocked() const {
    if (isPartBlocked()) return true;
    auto other = counterpart();
    return other && other->isPartBlocked();
}

// Reported when there is no floor or no item list at the foot. An empty list is not reported;
// otherwise it is reported unless the first item there is a divider.
bool Stairs::shouldReportPartBlocked() const {
    Level* level = getLevel();
    if (!level) return true;
    const auto* items = level->placement().getItemsAt(footTile());
    if (!items) return true;
    if (items->empty()) return false;
    return !items->front()->isKindOf(ObjectKind::Divider);
}

bool Stairs::shouldReportBlocked() const {
    if (shouldReportPartBlocked()) return true;
    auto other = counterpart();
    return other && other->shouldReportPartBlocked();
}

// An empty item list counts as free, since all_of holds over no items; a tile off the map or
// without a list does not.
bool Stairs::landingFree(const Level& level, Point landing, const Item* allowed) {
    if (!level.placement().isInMap(landing)) return false;
    const auto* items = level.placement().getItemsAt(landing);
    if (!items) return false;
    return std::all_of(items->begin(), items->end(),
                       [&](const auto& item) { return item.get() == allowed; });
}

// Only an upper part on a floor checks its landing, one tile back from the given tile. Odd
// directions step back in y and even ones in x, so tile (5, 7) with direction 1 gives (5, 6); the
// part itself may stand there.
bool Stairs::canMovePartToTileWithDirection(Point tile, int direction) {
    if (partType_ == kUpperPart) {
        if (Level* level = getLevel()) {
            Point landing =
                direction % 2 != 0 ? Point(tile.x, tile.y - 1) : Point(tile.x - 1, tile.y);
            if (!landingFree(*level, landing, this)) return false;
        }
    }
    return Item::canMoveToTileWithDirection(tile, direction);
}

// Both parts must accept the same tile and direction, since moveToTile and setDirection move them
// together.
bool Stairs::canMoveToTileWithDirection(Point tile, int direction) {
    if (!canMovePartToTileWithDirection(tile, direction)) return false;
    auto other = counterpart();
    return !other || other->canMovePartToTileWithDirection(tile, direction);
}

void Stairs::moveToTile(Point tile) {
    // The counterpart goes through the Item version so it does not forward back to this part and
    // loop.
    Item::moveToTile(tile);
    if (auto other = counterpart()) other->Item::moveToTile(tile);
}

// Each part turns through Item::setDirection and flips its clip quads horizontally on odd
// directions, so the hidden region follows the turned picture.
void Stairs::setDirection(int direction) {
    auto turn = [direction](Stairs& part) {
        part.Item::setDirection(direction);
        if (part.clipPlanes_)
            part.clipPlanes_->setScaleX(part.currentDir() % 2 != 0 ? -1.0f : 1.0f);
    };
    turn(*this);
    if (auto other = counterpart()) turn(*other);
}

// Each part drops its climbing customers and leaves the home spawn engine before the base destroy
// runs.
void Stairs::destroy() {
    auto destroyPart = [](Stairs& part) {
        part.cleanupCharacters();
        if (auto engine = SpawnEngine::get()) engine->removeSpawnPoint(part.self());
        part.Item::destroy();
    };
    // Held in a local before either part is destroyed, so the other part stays reachable and
    // alive.
    auto other = counterpart();
    destroyPart(*this);
    if (other) destroyPart(*other);
}

void Stairs::removeFromLevel() {
    // Taken before this part leaves its floor; the counterpart then leaves through the Item
    // version, not forwarding back.
    auto other = counterpart();
    Item::removeFromLevel();
    if (other) other->Item::removeFromLevel();
}

std::shared_ptr<Level> Stairs::neighbouringFloor(int step) const {
    Level* level = getLevel();
    if (!level) return nullptr;
    return FloorStack::played().floorAt(level->floor() + step);
}

bool Stairs::canPositionToLevelOnTile(Level& level, Point tile) {
    const FloorStack& floors = FloorStack::played();
    const bool upper = partType_ == kUpperPart;
    // A lower part needs a floor above it: with three floors, a lower part on floor 2 is refused.
    if (!upper && level.floor() >= static_cast<int>(floors.floors().size()) - 1) return false;

    const bool wide = tile_height_Y() < tile_width_X();
    // Unlike canMovePartToTileWithDirection, the landing here follows the footprint's shape, not
    // the direction.
    Point landing = wide ? Point(tile.x - 1, tile.y) : Point(tile.x, tile.y - 1);
    const std::shared_ptr<Level> neighbour = floors.floorAt(level.floor() + (upper ? -1 : 1));
    auto other = counterpart();
    // An upper part needs its own landing free but for itself; a lower part needs the landing on
    // the floor above free but for its upper part.
    if (upper) {
        if (!landingFree(level, landing, this)) return false;
    } else {
        if (!neighbour || !landingFree(*neighbour, landing, other.get())) return false;
    }

    // The footprint must then fit on both floors, and a missing neighbour floor or counterpart
    // refuses the position.
    Size footprint(static_cast<float>(tile_width_X()), static_cast<float>(tile_height_Y()));
    if (!level.placement().canPositionItemToPointWithSize(*this, tile, footprint)) return false;
    if (!neighbour || !other) return false;
    return neighbour->placement().canPositionItemToPointWithSize(*other, tile, footprint);
}

// --- Customers ------------------------------------------------------------------------------

bool Stairs::spawnCharacter() {
    // The customer is listed before its action starts so customerArrived can find it. The callback
    // holds only weak pointers, so if the part or the customer is destroyed meanwhile the transit
    // ends with no effect.
    auto customer = Customer::randomCustomer();
    customers_.push_back(customer);
    const float s = stairsReducing();
    const bool odd = currentDir() % 2 != 0;
    std::weak_ptr<Node> weakSelf = shared_from_this();
    std::weak_ptr<Customer> weakCustomer = customer;
    auto arrive = CallFunc::create([weakSelf, weakCustomer] {
        auto part = weakSelf.lock();
        auto walker = weakCustomer.lock();
        if (part && walker) static_cast<Stairs&>(*part).customerArrived(walker);
    });

    // An upper-part arrival climbs for 5.8 s at z 19. A lower-part arrival fades in for 1 s and
    // walks for 5 s, 6 s in all, at z 20.
    if (partType_ == kUpperPart) {
        customer->setDirection(odd ? 2 : 1);
        customer->setPosition(Point((odd ? -84.0f : 84.0f) * s, -246.0f * s));
        addChild(customer, 19);
        customer->setClimbing();
        customer->climb();
        customer->runAction(Sequence::create({DelayTime::create(kUpperClimbSeconds), arrive}));
    } else {
        customer->setDirection(odd ? 0 : 3);
        customer->setPosition(Point((odd ? 43.0f : -43.0f) * s, 159.0f * s));
        addChild(customer, 20);
        customer->setOpacity(0);
        customer->setClimbing();
        customer->climb();
        customer->runAction(Sequence::create(
            {FadeIn::create(kLowerFadeSeconds), DelayTime::create(kLowerWalkSeconds), arrive}));
    }
    return true;
}

// The membership test makes a late or repeated callback harmless, as after removeCustomers has
// emptied the list.
void Stairs::customerArrived(const std::shared_ptr<Customer>& customer) {
    auto it = std::find(customers_.begin(), customers_.end(), customer);
    if (it == customers_.end()) return;
    customer->removeFromParent(false);
    customers_.erase(it);
    Level* level = getLevel();
    // Without a floor the customer is only detached and forgotten.
    if (!level) return;

    customer->reset();
    customer->setVertexZ(0);
    customer->setOpacity(255);
    const bool wide = tile_height_Y() < tile_width_X();
    // A wide upper part turns the customer to 1 and a narrow one to 2; a lower part turns it to 3
    // or 0. cameFrom records 2 for an upper part and 1 for a lower part.
    int facing = partType_ == kUpperPart ? (wide ? 1 : 2) : (wide ? 3 : 0);
    customer->setCameFrom(partType_ == kUpperPart ? 2 : 1);
    // The customer is put on the foot tile in the floor's map and moved to that tile's position.
    Point foot = footTile();
    customer->setTile_position_X(static_cast<std::int32_t>(foot.x));
    customer->setTile_position_Y(static_cast<std::int32_t>(foot.y));
    level->addChild(customer, 1);
    level->placement().addLevelObjectToMapMatrix(customer);
    customer->setCurrentDir(facing);
    customer->setSprite(facing);
    customer->setPosition(level->geometry().transformTileToTileSpace(foot));
}

bool Stairs::exitCharacter(const std::shared_ptr<Customer>& customer) {
    // The customer gives up its claimed spot and its parent, and is listed here so customerLeft
    // can find it when the transit ends.
    if (!customer) return false;
    customers_.push_back(customer);
    customer->unClaimSpot();
    customer->removeFromParent(false);
    customer->removeMood();

    const float s = stairsReducing();
    const bool odd = currentDir() % 2 != 0;
    std::weak_ptr<Node> weakSelf = shared_from_this();
    std::weak_ptr<Customer> weakCustomer = customer;
    auto left = CallFunc::create([weakSelf, weakCustomer] {
        auto part = weakSelf.lock();
        auto walker = weakCustomer.lock();
        if (part && walker) static_cast<Stairs&>(*part).customerLeft(walker);
    });

    std::shared_ptr<FiniteTimeAction> transit;
    int z;
    // An upper-part exit climbs for 5.8 s at z 20; a lower-part exit walks for 5 s, then fades out
    // for 1 s at z 19.
    if (partType_ == kUpperPart) {
        customer->setDirection(odd ? 0 : 3);
        customer->setPosition(Point((odd ? 52.0f : -52.0f) * s, -76.0f * s));
        z = 20;
        transit = Sequence::create({DelayTime::create(kUpperClimbSeconds), left});
    } else {
        customer->setDirection(odd ? 2 : 1);
        customer->setPosition(Point((odd ? -88.0f : 88.0f) * s, -15.0f * s));
        z = 19;
        transit = Sequence::create(
            {DelayTime::create(kLowerWalkSeconds), FadeOut::create(kLowerFadeSeconds), left});
    }
    addChild(customer, z);
    customer->setVertexZ(0);
    customer->setClimbing();
    customer->climb();
    customer->runAction(transit);
    return true;
}

void Stairs::customerLeft(const std::shared_ptr<Customer>& customer) {
    // Unlisted customers are ignored, so a transit cut short by removeCustomers does not end them
    // twice.
    auto it = std::find(customers_.begin(), customers_.end(), customer);
    if (it == customers_.end()) return;
    customers_.erase(it);
    customer->die();
    customer->removeFromParent(true);
}

void Stairs::removeCustomers(bool asEditing) {
    // The part's actions stop, and the list is moved out and cleared before the loop, so
    // customers_ is empty from the start. Edit mode sends each customer into editing mode while
    // clean-up ends it; both then remove it from its parent.
    stopAllActions();
    auto leaving = std::move(customers_);
    customers_.clear();
    for (const auto& customer : leaving) {
        if (asEditing) {
            customer->editingModeEnter();
        } else {
            customer->die();
        }
        customer->removeFromParent(true);
    }
}

void Stairs::cleanupCharacters() {
    removeCustomers(false);
}

void Stairs::editingModeEnter() {
    Item::editingModeEnter();
    removeCustomers(true);
}

}  // namespace boutique
