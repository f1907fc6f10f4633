/*
 * The assistant's setup, tile claims, facing and poses, and the searches its state methods call,
 * plus what it does on entering and leaving edit mode and on removal. initWithId resets every
 * field and schedules the 0.3 s tick that drives the state table. claimSpot marks a tile on the
 * level's placement map and remembers it in claimedSpot_, which editingModeEnter later snaps the
 * assistant back to. The searches only pick a customer, a list of batches or a free tile.
 * findNearestPath and headFor set the walk, whose chosen tile the state methods then claim through
 * selectedSpot().
 */
#include "game/store/Seller.h"

#include <algorithm>

#include "engine/Actions.h"
#include "engine/ScreenProfile.h"
#include "game/data/CustomerObject.h"
#include "game/data/ItemProfile.h"
#include "game/kit/services/GameServices.h"
#include "game/store/Container.h"
#include "game/store/Customer.h"
#include "game/store/Level.h"
#include "game/store/Merchandise.h"

namespace boutique {

Seller::Seller() = default;

Seller::~Seller() = default;

std::shared_ptr<Seller> Seller::self() {
    // shared_from_this needs the assistant to be owned by a shared_ptr already, and the cast
    // relies on that object being a Seller.
    return std::static_pointer_cast<Seller>(shared_from_this());
}

void Seller::describeForStore(StoreFloor::PlacedObject& placed) const {
    Item::describeForStore(placed);
    placed.kind = StoreFloor::PlacedObject::Kind::Seller;
}

void Seller::initWithId(int id) {
    Item::initWithId(id);
    // Anchor (0.5, 0) centres the picture horizontally and stands it on its bottom edge at the
    // position.
    if (const auto& picture = sprite()) picture->setAnchorPoint(Point(0.5f, 0));
    isAlive_ = true;
    setFootprint(1, 1);
    dropItem();
    auto& view = GameServices::get().storeView();
    // During editing it starts in kEditMode and claims nothing; otherwise kPlaced's first tick
    // claims its tile and turns idle.
    sellerState_ = (view.getDidFinishGameLayerLoad() && view.isEditing()) ? kEditMode : kPlaced;
    carryingItem_.reset();
    dropPath();
    visitedItems_.clear();
    // This 0.3 s tick is the kTick beat that reaches most state methods through
    // stateChangeScheduler.
    scheduleMember("stateChangeScheduler", &Seller::stateChangeScheduler, kTickSeconds);
}

void Seller::putBackCarried() {
    // The carried piece goes back to its batch so that abandoning an errand loses no stock; the
    // carry pose is dropped as well.
    if (carryingItem_) carryingItem_->putBack();
    carryingItem_.reset();
    dropItem();
}

// --- Walking --------------------------------------------------------------------------------

void Seller::claimSpot(Point tile) {
    if (Level* level = getLevel())
        level->placement().updateLevelObjectOnMapMatrixToPoint(self(), tile);
    // Recorded even when there is no level, so editingModeEnter always has a tile to return to.
    claimedSpot_ = tile;
}

void Seller::unClaimSpot() {
    // claimedSpot_ is kept, so a later editingModeEnter or claim can still use it.
    if (Level* level = getLevel()) level->placement().removeLevelObjectOnMapMatrix(*this);
}

void Seller::calculateVectorAndSetDirectionForCustomer(const Customer& customer) {
    setDirection(TileWalk::directionFacingCustomer(tilePosition(), customer.tilePosition()));
}

void Seller::setTilePositionCallback(Point tile) {
    setTile_position_X(static_cast<std::int32_t>(tile.x));
    setTile_position_Y(static_cast<std::int32_t>(tile.y));
}

const CharacterProfile* Seller::walkingArt() {
    return profile().get();
}

// --- Poses ----------------------------------------------------------------------------------

void Seller::setSprite(int direction) {
    if (const auto& picture = sprite()) {
        showFrameForDirection(*picture, isCarrying() ? "carry" : "standing", direction);
    }
}

void Seller::setDirection(int direction) {
    // Folds any integer into 0..3: -1 gives ((-1 % 4) + 4) % 4 = 3, and 5 gives 1.
    direction = ((direction % 4) + 4) % 4;
    // An unchanged direction returns early, so the sprite, position and cloud are not redone.
    if (direction == currentDir()) return;
    setCurrentDirValue(direction);
    setSprite(direction);
    calculateAndSetPosition();
    // The "No" cloud follows the new facing so that it stays on the right side of the figure.
    if (floatingCloud_) TileWalk::placeCloud(*floatingCloud_, direction);
}

void Seller::calculateAndSetPosition() {
    if (Level* level = getLevel())
        setPosition(level->geometry().transformTileToTileSpace(tilePosition()));
}

void Seller::sayNo() {
    // Any earlier cloud is removed first, so at most one "No" hangs over the assistant.
    removeNo();
    floatingCloud_ = TileWalk::showCloud(*this, "No.png", currentDir(), {35, 200}, {25, 210});
}

void Seller::removeNo() {
    if (floatingCloud_) removeChild(floatingCloud_);
    floatingCloud_.reset();
}

// --- Searches -------------------------------------------------------------------------------

std::vector<std::shared_ptr<Customer>> Seller::findCustomersWaiting() const {
    std::vector<std::shared_ptr<Customer>> waiting;
    Level* level = getLevel();
    if (!level) return waiting;
    for (const auto& object : level->contents().customersOnLevel()) {
        auto customer = std::dynamic_pointer_cast<Customer>(object);
        // Objects that are not customers, and customers in any other state, are skipped.
        if (customer && customer->customerState() == Customer::kWaitingForAssistant) {
            waiting.push_back(customer);
        }
    }
    return waiting;
}

std::shared_ptr<Customer> Seller::findNextCustomerPath(
    std::vector<std::shared_ptr<Customer>> waiting) {
    while (!waiting.empty()) {
        // Waiting customers are tried in random order until one has a reachable tile beside it;
        // targetCustomer_ is cleared when none does.
        auto customer = TileWalk::takeRandom(waiting);
        if (findTargetCustomerPath(*customer)) return customer;
    }
    targetCustomer_.reset();
    return nullptr;
}

bool Seller::findTargetCustomerPath(const Customer& customer) {
    Level* level = getLevel();
    if (!level) return false;
    auto beside = customer.getBorderPositions();
    if (!beside) return false;
    // No level, or no tiles beside the customer, fails before any path search.
    return findNearestPath(*beside);
}

std::vector<std::shared_ptr<Merchandise>> Seller::findTargetItems() const {
    Level* level = getLevel();
    if (!level || !targetCustomer_) return {};
    // A wanted type comes first, then gender plus occasion (gender 0 without a customer object),
    // and otherwise every batch on the floor.
    if (targetCustomer_->typeLookingFor() >= 0) {
        return level->contents().merchOnLevelWithType(targetCustomer_->typeLookingFor());
    }
    if (targetCustomer_->occasion() >= 0) {
        const auto& look = targetCustomer_->customerObject();
        return level->contents().merchOnLevelWithGenderAndOccasionType(look ? look->gender() : 0,
                                                                       targetCustomer_->occasion());
    }
    return level->contents().merchOnLevel();
}

bool Seller::findFreePositionPath() {
    Level* level = getLevel();
    if (!level) return false;
    const float x = static_cast<float>(tile_position_X());
    const float y = static_cast<float>(tile_position_Y());
    Size map = level->mapSize();
    // The search reaches out to the longer side of the map: on a 12 x 8 map, distances 1 to 11.
    const int limit = static_cast<int>(std::max(map.width, map.height));
    for (int i = 1; i < limit; ++i) {
        const float d = static_cast<float>(i);
        for (Point candidate :
             {Point(x + d, y), Point(x, y + d), Point(x - d, y), Point(x, y - d)}) {
            if (level->placement().isWall(candidate)) continue;
            // Only the first open tile at each distance is a candidate.
            if (!level->contents().isBlocking(candidate) && headFor(candidate)) return true;
            // A blocking or unreachable first tile ends this distance, and the search moves one
            // tile further out.
            break;
        }
    }
    return false;
}

void Seller::moveIfBlocking() {
    Level* level = getLevel();
    // It steps aside only when its own tile blocks and a free tile can be walked to; the end of
    // that walk turns kSteppingAside back to kIdle.
    if (!level || !level->contents().isBlocking(tilePosition()) || !findFreePositionPath()) return;
    sellerState_ = kSteppingAside;
    claimSpot(selectedSpot());
    oneMoveStep();
}

void Seller::moveIfBlockingItem() {
    Level* level = getLevel();
    // It acts only when an item now covers its tile; it jumps without walking to a random free
    // tile, or to (0, 0) when there is none.
    if (!level || !level->placement().isWall(tilePosition())) return;
    auto free = level->contents().freePositionsOnLevel();
    Point tile = free.empty() ? Point(0, 0) : free[TileWalk::randomIndex(free.size())];
    claimSpot(tile);
    setTilePositionCallback(tile);
    calculateAndSetPosition();
    setSprite(currentDir());
}

// --- Edit mode and removal ------------------------------------------------------------------

void Seller::editingModeEnter() {
    Item::editingModeEnter();
    putBackCarried();
    // Mid-walk the figure may stand between tiles; it snaps back to its claimed tile before the
    // claim is dropped for the editor.
    setTilePositionCallback(claimedSpot_);
    dropPath();
    unClaimSpot();
    dropItem();
    sellerState_ = kEditMode;
}

void Seller::editingModeExit() {
    Item::editingModeExit();
    // kPlaced makes the next tick claim the tile and go idle; moveIfBlockingItem runs first, so
    // the claim lands on a tile not covered by an item.
    sellerState_ = kPlaced;
    moveIfBlockingItem();
    claimSpot(tilePosition());
}

void Seller::destroy() {
    // The destination and level are read before LevelObject::destroy. When a walk was under way,
    // the tile is set to where it was headed and that tile's entry is removed from the placement
    // map.
    std::optional<Point> headedFor = destination();
    Level* level = getLevel();
    LevelObject::destroy();
    if (headedFor && level) {
        setTilePositionCallback(*headedFor);
        level->placement().removeLevelObjectOnMapMatrix(*this);
    }
}

}  // namespace boutique
