/*
 * Builds customers and supplies what their state methods rely on: the draws that fix a wish and
 * each try-or-buy choice, the calls shop assistants make, settling or returning the piece in hand,
 * tile reservations, the searches for batches, trying places, desks and exits, removal, and poses
 * and mood clouds. The 1 s tick is scheduled here and drives the state table; die removes it
 * before the customer goes. Several helpers (leave, goToLevelExit, useStairs and the seller calls)
 * set customerState_ themselves, so a state method that calls them leaves the next state to them.
 * reservedTile_ follows one map reservation: claimSpot moves it, arrival clears it, and
 * unClaimSpot and destroy release it.
 */
#include "game/store/Customer.h"

#include <algorithm>
#include <cstdint>

#include "engine/Actions.h"
#include "engine/ScreenProfile.h"
#include "foundation/Log.h"
#include "foundation/Random.h"
#include "game/data/CustomerObject.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/data/MerchandiseObject.h"
#include "game/store/Cashier.h"
#include "game/store/ChangingRoom.h"
#include "game/store/Container.h"
#include "game/store/Elevator.h"
#include "game/store/Level.h"
#include "game/store/Merchandise.h"
#include "game/store/NeighborEngine.h"
#include "game/store/SpawnEngine.h"
#include "game/store/SpawningItem.h"
#include "game/store/Stairs.h"
#include "game/store/Trier.h"
#include "game/store/WallMirror.h"

namespace boutique {

namespace {

constexpr float kTickSeconds = 1.0f;
// Time a customer waits for an assistant who went to fetch a piece before it turns unhappy.
constexpr float kWaitForItemSeconds = 60.0f;
// Base chances of trying a piece on and of buying it; an air freshener on the floor adds to them
// in calculateDecision.
constexpr float kTryChance = 0.80f;
constexpr float kBuyChance = 0.85f;

template <class T>
std::vector<std::shared_ptr<Item>> asItems(const std::vector<std::shared_ptr<T>>& objects) {
    std::vector<std::shared_ptr<Item>> items;
    for (const auto& object : objects) {
        if (auto item = std::dynamic_pointer_cast<Item>(object)) items.push_back(item);
    }
    return items;
}

SpawningItem* spawning(const std::shared_ptr<Item>& item) {
    return dynamic_cast<SpawningItem*>(item.get());
}

bool canExit(const std::shared_ptr<Item>& item) {
    // Anything that is not a SpawningItem is never an exit.
    SpawningItem* way = spawning(item);
    return way && way->canExitCharacter();
}

// Floor mirrors and changing rooms are Triers; wall mirrors reserve the same way.
bool claimPlace(Item& place) {
    // A place that refuses the claim, or is neither kind, returns false and is skipped by the
    // caller.
    if (auto* trier = dynamic_cast<Trier*>(&place)) return trier->claim();
    if (auto* mirror = dynamic_cast<WallMirror*>(&place)) return mirror->claim();
    return false;
}

void unClaimPlace(Item& place) {
    if (auto* trier = dynamic_cast<Trier*>(&place)) trier->unClaim();
    if (auto* mirror = dynamic_cast<WallMirror*>(&place)) mirror->unClaim();
}

}  // namespace

// The 32-bit draw is divided by 2^32 − 1, so both ends are reachable: 0 gives 0.0 and 4294967295
// gives 1.0.
double Customer::unitDraw() {
    return static_cast<double>(Random::arc4random()) / 4294967295.0;
}

bool Customer::isVisiting() {
    // Without a floor the last value found is kept.
    if (Level* level = getLevel()) visiting_ = level->belongsToNeighbor();
    return visiting_;
}

Point Customer::forwardOf(Item& place) {
    if (auto* trier = dynamic_cast<Trier*>(&place)) return trier->getForwardPosition();
    if (auto* mirror = dynamic_cast<WallMirror*>(&place)) return mirror->getForwardPosition();
    // Any other place is used from its main access point.
    return place.getMainAccessPoint();
}

Customer::Customer() = default;

Customer::~Customer() = default;

std::shared_ptr<Customer> Customer::create(int lookId, float patience) {
    auto customer = std::make_shared<Customer>();
    customer->initWithTime(lookId, patience);
    return customer;
}

std::shared_ptr<Customer> Customer::randomCustomer() {
    // random() is scaled by 2^-31 into [0, 1). If float rounding gives 1.0, r * kLooks equals
    // kLooks and the modulo wraps it back to the first look.
    float r = static_cast<float>(Random::random()) * (1.0f / 2147483648.0f);  // 2^-31
    int look = kFirstLookId + static_cast<int>(r * kLooks) % kLooks;
    return create(look, kDefaultPatience);
}

void Customer::initWithTime(int lookId, float patience) {
    initWithId(lookId);
    patience_ = patience;
    // The same patience starts both the browsing countdown and the exit countdown; the latter is
    // reset to kExitRetrySeconds once a walk out begins.
    timeRemaining_ = patience;
    exitPatienceRemaining_ = patience;
    customerState_ = kPlaced;
    dropPath();
    visitedItems_.clear();
    targetItem_.reset();
    customerObject_ = GameProfile::get().getCustomerWithId(lookId);

    // With no game state, the wish is drawn as for player level 1 with perfumes locked.
    int level = 1;
    bool perfumes = false;
    if (auto state = GameState::get()) {
        level = state->playerLevel();
        perfumes = state->unlocks.perfumesUnlocked;
    }
    // Past level 19, or with perfumes unlocked, 7% of customers want type 2, which getBallonName
    // shows as the perfume balloon.
    if ((level > 19 || perfumes) && unitDraw() < 0.07) {
        typeLookingFor_ = 2;
        occasion_ = -1;
    } else {
        typeLookingFor_ = -1;
        // Level 8 gives 0.5 and level 10 gives 0.7; from level 13 the chance reaches 1.0, so every
        // customer has an occasion. Below level 8 there is none. The occasion 0 to 4 picks the
        // balloon picture.
        float wishing = 0.5f + 0.1f * static_cast<float>(level - 8);
        occasion_ =
            (level >= 8 && unitDraw() < wishing) ? static_cast<int>(Random::arc4random() % 5) : -1;
    }
    think_ = false;
    scheduleMember("stateChangeScheduler", &Customer::stateChangeScheduler, kTickSeconds);
}

// Works only for a customer owned by a shared_ptr, as create makes it; otherwise shared_from_this
// throws bad_weak_ptr.
std::shared_ptr<Customer> Customer::self() {
    return std::static_pointer_cast<Customer>(shared_from_this());
}

// --- Shop assistants ------------------------------------------------------------------------

bool Customer::sellerComing() {
    // Only the first call returns true, so at most one assistant takes each customer on.
    if (seen_) return false;
    seen_ = true;
    return true;
}

void Customer::sellerArrived(Point sellerTile) {
    // Ignored unless the assistant was announced by the state table's kAssistantComing.
    if (customerState_ != kAssistantComing) return;
    customerState_ = kTalkingWithAssistant;
    // Only an occasion wish shows the balloon here; a perfume wish does not.
    if (occasion_ >= 0 && findNonVisitedItems().empty()) setMood(getBallonName());
    calculateVectorAndSetDirection(sellerTile);
    think_ = false;
    setSprite(currentDir());
}

void Customer::sellerNoItems() {
    // Also while it waits for a piece: the assistant may find the batch she went to emptied
    // and nothing else; the customer hears so then, not a minute later.
    if (customerState_ != kTalkingWithAssistant && customerState_ != kWaitingForFetchedPiece)
        return;
    removeMood();
    customerState_ = kUnhappy;
}

void Customer::sellerWaitForItem() {
    // Leaves the customer for 60 s in a state run by frames only.
    if (customerState_ != kTalkingWithAssistant) return;
    removeMood();
    waitingForItemTimeRemaining_ = kWaitForItemSeconds;
    customerState_ = kWaitingForFetchedPiece;
}

void Customer::sellerArrivedWithItemAndPosition(const std::shared_ptr<Merchandise>& batch,
                                                Point sellerTile) {
    // A piece that cannot be taken from the batch sends the customer back to browsing.
    if (customerState_ != kWaitingForFetchedPiece) return;
    if (!batch || !batch->take()) {
        customerState_ = kLookingForStock;
        return;
    }
    itemToBuy_ = batch;
    calculateVectorAndSetDirection(sellerTile);
    visitedItems_.push_back(batch);
    carryItem();
    // Skips the try-on draw: a piece that needs trying goes straight to finding a place.
    customerState_ = heldPieceType() == kTryOnNone ? kBuyIt : kLookingForTryOnPlace;
}

bool Customer::calculateDecision() {
    // Example: buying with an air freshener that adds 0.10 gives 0.95; a chance of 1.0 or more
    // always passes.
    float chance = customerState_ == kTryItOn ? kTryChance : kBuyChance;
    Level* level = getLevel();
    if (level && level->airFreshener().present) {
        chance += customerState_ == kTryItOn ? level->airFreshener().tryChanceAdd
                                             : level->airFreshener().buyChanceAdd;
    }
    float r = static_cast<float>(Random::random()) * (1.0f / 2147483648.0f);
    return r < chance;
}

// --- Settling and giving up -----------------------------------------------------------------

int Customer::heldPieceType() const {
    // Gives -1 when nothing is held or the piece has no merchandise record.
    if (!itemToBuy_) return -1;
    auto record = itemToBuy_->merchandiseObject();
    return record ? record->type() : -1;
}

void Customer::putBackHeldPiece() {
    if (itemToBuy_) itemToBuy_->putBack();
    itemToBuy_.reset();
    // The piece is forgotten even when none was held, and the carry state is dropped either way.
    dropItem();
}

void Customer::giveUp() {
    // Reputation drops only in the player's own store, as in stateUnhappy.
    if (!isVisiting()) {
        if (auto state = GameState::get()) state->dropRepo();
    }
    putBackHeldPiece();
}

void Customer::settlePiece(bool atDesk) {
    if (!itemToBuy_) return;
    bool visiting = isVisiting();
    // The coins the batch sold the piece for, as it showed them.
    std::optional<int> paid;
    // At home, buy() yields the coins the piece sold for, or nothing when the sale fails.
    if (!visiting) paid = itemToBuy_->buy();
    // A visiting customer's piece goes back to its batch and no coins are added.
    bool settled = visiting ? itemToBuy_->putBack() : paid.has_value();
    if (settled) {
        setMood("bag.png");
        if (!visiting) {
            auto state = GameState::get();
            // Coins are added only when the piece has a merchandise record.
            if (state && itemToBuy_->merchandiseObject()) state->buy(*paid);
        }
        itemToBuy_.reset();
        // At the desk the customer carries the bag out; a piece settled at the exit is not carried
        // again.
        if (atDesk) carryItem();
    } else {
        setMood("broken_heart.png");
        // A failed sale also lowers reputation at home and returns the piece.
        giveUp();
    }
}

void Customer::releaseTrier() {
    // The place is released but targetTrier_ still points to it.
    if (targetTrier_) unClaimPlace(*targetTrier_);
}

void Customer::leave() {
    // goToLevelExit may already have set the state; this assignment overrides it, so a customer
    // with no reachable exit waits in kWalkingToExit, where the retry countdown runs.
    customerState_ = goToLevelExit() ? kAtExit : kWalkingToExit;
}

// --- Removal --------------------------------------------------------------------------------

void Customer::editingModeEnter() {
    // Leaving the shop for editing returns the piece, frees the trying place and the room, and
    // removes the customer.
    Character::editingModeEnter();
    if (itemToBuy_) itemToBuy_->putBack();
    itemToBuy_.reset();
    if (targetTrier_) {
        unClaimPlace(*targetTrier_);
        if (auto* room = dynamic_cast<ChangingRoom*>(targetTrier_.get())) room->untake();
    }
    die();
}

void Customer::die() {
    // Unscheduled first, so no tick runs on a customer that is being removed.
    unschedule("stateChangeScheduler");
    // A piece never leaves with a customer that did not pay for it.
    if (itemToBuy_) putBackHeldPiece();
    // The count comes off the engine that owns the customer: the neighbor's store or the player's.
    if (isVisiting()) {
        auto engine = NeighborEngine::get();
        engine->setNumberOfCustomers(engine->numberOfCustomers() - 1);
    } else if (auto engine = SpawnEngine::get()) {
        engine->setNumberOfCustomers(engine->numberOfCustomers() - 1);
    }
    if (const auto& picture = sprite()) picture->stopAllActions();
    destroy();
}

void Customer::destroy() {
    // The tile it was walking to is still reserved in its name; give it up with the customer.
    unClaimSpot();
    LevelObject::destroy();
    const auto target = targetObject_.lock();
    // An elevator claimed when it was chosen is released with the customer.
    if (auto* elevator = dynamic_cast<Elevator*>(target.get())) elevator->unClaim();
    if (auto headed = destination()) {
        // When a walk was under way, the tile fields are left at its destination.
        setTile_position_X(static_cast<std::int32_t>(headed->x));
        setTile_position_Y(static_cast<std::int32_t>(headed->y));
    }
}

void Customer::reset() {
    if (const auto& picture = sprite()) picture->stopAllActions();
    stopAllActions();
    // The tick is scheduled again after all running actions are stopped.
    scheduleMember("stateChangeScheduler", &Customer::stateChangeScheduler, kTickSeconds);
}

// --- Walking --------------------------------------------------------------------------------

template <class Body>
void Customer::atTile(Point tile, Body body) {
    // Placement calls read the customer's own tile, so the fields point at another tile while body
    // runs and are restored afterwards; body must not move them itself.
    const std::int32_t x = tile_position_X(), y = tile_position_Y();
    setTile_position_X(static_cast<std::int32_t>(tile.x));
    setTile_position_Y(static_cast<std::int32_t>(tile.y));
    body();
    setTile_position_X(x);
    setTile_position_Y(y);
}

void Customer::claimSpot(Point tile) {
    Level* level = getLevel();
    if (!level) return;
    // The entry moves from wherever it is held: the tile reserved last, else the own tile.
    Point from = reservedTile_.value_or(tilePosition());
    atTile(from, [&] { level->placement().updateLevelObjectOnMapMatrixToPoint(self(), tile); });
    reservedTile_ = tile;
}

void Customer::unClaimSpot() {
    Level* level = getLevel();
    if (!level) return;
    // With no reservation the entry is removed at the customer's own tile.
    if (reservedTile_) {
        atTile(*reservedTile_, [&] { level->placement().removeLevelObjectOnMapMatrix(*this); });
        reservedTile_.reset();
    } else {
        level->placement().removeLevelObjectOnMapMatrix(*this);
    }
}

void Customer::setTilePositionCallback(Point tile) {
    // Only the fields move: the reservation was made when the walk began.
    setTile_position_X(static_cast<std::int32_t>(tile.x));
    setTile_position_Y(static_cast<std::int32_t>(tile.y));
    // Reaching the reserved tile ends the reservation, since the entry now sits on the customer's
    // own tile.
    if (reservedTile_ && *reservedTile_ == tilePosition()) reservedTile_.reset();
}

bool Customer::standsOn(Point tile) const {
    // Fractional coordinates are cut to whole tiles before the comparison.
    return static_cast<int>(tile.x) == tile_position_X() &&
           static_cast<int>(tile.y) == tile_position_Y();
}

// --- Target choices -------------------------------------------------------------------------

std::vector<std::shared_ptr<Merchandise>> Customer::findNonVisitedItems() {
    Level* level = getLevel();
    if (!level) return {};
    std::vector<std::shared_ptr<Merchandise>> batches;
    // A type wish comes before an occasion, which is matched with the customer's gender (0 when it
    // has no record); with no wish every batch on the floor counts.
    if (typeLookingFor_ >= 0) {
        batches = level->contents().merchOnLevelWithType(typeLookingFor_);
    } else if (occasion_ >= 0) {
        int gender = customerObject_ ? customerObject_->gender() : 0;
        batches = level->contents().merchOnLevelWithGenderAndOccasionType(gender, occasion_);
    } else {
        batches = level->contents().merchOnLevel();
    }
    std::erase_if(batches, [&](const auto& batch) {
        return std::find(visitedItems_.begin(), visitedItems_.end(), batch) != visitedItems_.end();
    });
    return batches;
}

std::shared_ptr<Item> Customer::findElevatorPath() {
    Level* level = getLevel();
    // Elevators are offered only to a customer whose cameFrom_ is 0.
    if (!level || cameFrom_ != 0) return nullptr;
    auto candidates = level->contents().elevatorsOnLevel();
    std::erase_if(candidates, [](const auto& item) { return !canExit(item); });
    if (candidates.empty()) return nullptr;
    auto chosen = TileWalk::takeRandom(candidates);
    // The chosen elevator is claimed at once; destroy or the elevator's own use must release it.
    if (auto* elevator = dynamic_cast<Elevator*>(chosen.get())) elevator->claim();
    Point access = chosen->getMainAccessPoint();
    headFor(access);
    return chosen;
}

std::shared_ptr<Item> Customer::findStairsPath() {
    Level* level = getLevel();
    if (!level) return nullptr;
    Level::ItemList candidates;
    // cameFrom_ 0 allows any stairs, 1 only up stairs, 2 only down stairs; any other value gives
    // none.
    switch (cameFrom_) {
        case 0:
            candidates = level->contents().stairsOnLevel();
            break;
        case 1:
            candidates = level->contents().getUpStairsOnLevel();
            break;
        case 2:
            candidates = level->contents().getDownStairsOnLevel();
            break;
        default:
            break;
    }
    std::erase_if(candidates, [](const auto& item) { return !canExit(item); });
    if (candidates.empty()) return nullptr;
    auto chosen = TileWalk::takeRandom(candidates);
    Point foot = chosen->getMainAccessPoint();
    // Stairs are walked to their foot tile rather than their main access point.
    if (auto* stairs = dynamic_cast<Stairs*>(chosen.get())) foot = stairs->footTile();
    headFor(foot);
    return chosen;
}

bool Customer::goToChangingRoom() {
    Level* level = getLevel();
    if (!level) return false;
    std::vector<std::shared_ptr<Item>> candidates;
    // Mirror pieces look for mirrors; all others look for changing rooms, keeping only objects
    // that really are ChangingRooms.
    if (heldPieceType() == kTryOnMirror) {
        if (auto mirrors = level->contents().getMirrors()) candidates = asItems(*mirrors);
    } else if (auto rooms = level->contents().getChangingRooms()) {
        candidates = asItems(*rooms);
        std::erase_if(candidates, [](const auto& item) {
            return dynamic_cast<ChangingRoom*>(item.get()) == nullptr;
        });
    }
    while (!candidates.empty()) {
        auto place = TileWalk::takeRandom(candidates);
        // The place is claimed before its path is tested, so two customers never head for the same
        // one.
        if (!claimPlace(*place)) continue;
        Point forward = forwardOf(*place);
        bool reachable = !level->placement().isTaken(forward) && findPath(forward);
        // A customer already standing on the front tile may use it even though no path is needed;
        // its old path is dropped.
        if (reachable || standsOn(forward)) {
            if (!reachable) dropPath();
            targetTrier_ = place;
            return true;
        }
        // An unusable place is released before the next one is tried.
        unClaimPlace(*place);
    }
    return false;
}

bool Customer::goToCashier() {
    Level* level = getLevel();
    if (!level) return false;
    auto desks = level->contents().getCashiers();
    if (!desks) return false;
    auto candidates = asItems(*desks);
    while (!candidates.empty()) {
        auto desk = TileWalk::takeRandom(candidates);
        auto* cashier = dynamic_cast<Cashier*>(desk.get());
        // Desks are not claimed: any number of customers may head for the same one.
        if (cashier && findPath(cashier->getForwardPosition())) {
            targetCashier_ = desk;
            return true;
        }
    }
    return false;
}

void Customer::enterCR() {
    // Stored before the target check, so exitCR always has a tile to return to.
    backupPosition_ = tilePosition();
    if (!targetTrier_) return;
    moveTo(targetTrier_->tilePosition());
    if (auto* room = dynamic_cast<ChangingRoom*>(targetTrier_.get())) room->take();
}

void Customer::exitCR() {
    moveTo(backupPosition_);
}

bool Customer::goToLevelExit() {
    Level* level = getLevel();
    if (!level) return false;
    std::vector<std::shared_ptr<Item>> candidates;
    // Upper floors leave by stairs or elevator, the ground floor only by doors; only ways that can
    // take a character count.
    if (level->floor() != 0) {
        for (const auto& part : level->contents().stairsOnLevel()) {
            if (canExit(part)) candidates.push_back(part);
        }
        for (const auto& elevator : level->contents().elevatorsOnLevel()) {
            if (canExit(elevator)) candidates.push_back(elevator);
        }
    } else if (auto doors = level->contents().getDoors()) {
        // Only doors that open: a blocked door is no way out.
        for (const auto& door : asItems(*doors)) {
            if (canExit(door)) candidates.push_back(door);
        }
    }

    std::shared_ptr<Item> exit;
    for (const auto& candidate : candidates) {
        // An exit the customer already stands on is taken without any path search.
        if (standsOn(candidate->getMainAccessPoint())) {
            exit = candidate;
            break;
        }
    }
    if (!exit) {
        // Only exits the customer can walk to; none, and it stands and looks again.
        std::erase_if(candidates, [this](const std::shared_ptr<Item>& candidate) {
            return !findPath(candidate->getMainAccessPoint());
        });
        if (candidates.empty()) {
            // With no reachable exit, one retry runs after kExitRetrySeconds; stateWalkingToExit
            // waits while it is pending.
            scheduleOnceMember("goToLevelExit", &Customer::goToLevelExit, kExitRetrySeconds);
            return false;
        }
        exit = candidates[TileWalk::randomIndex(candidates.size())];
    }

    unClaimSpot();
    // Exactly one of targetDoor_ and targetObject_ is set, which is how stateAtExit tells doors
    // from stairs and elevators.
    if (exit->isKindOf(ObjectKind::Doors)) {
        targetDoor_ = exit;
        targetObject_.reset();
    } else {
        if (auto* elevator = dynamic_cast<Elevator*>(exit.get())) elevator->claim();
        targetObject_ = exit;
        targetDoor_.reset();
    }

    Point access = exit->getMainAccessPoint();
    if (standsOn(access)) {
        // Returns true only here, when the customer already stands on the exit.
        customerState_ = kAtExit;
        return true;
    }
    findPath(access);
    oneMoveStep();
    customerState_ = kWalkingToExit;
    // The walk starts with a full countdown, so the exit is not searched again at once.
    exitPatienceRemaining_ = kExitRetrySeconds;
    return false;
}

void Customer::useStairs() {
    const auto target = targetObject_.lock();
    bool transit =
        target && (target->isKindOf(ObjectKind::Stairs) || target->isKindOf(ObjectKind::Elevator));
    // A target that is not stairs or an elevator stops the game with a fatal assertion.
    if (!transit) fatalAssertion("Customer.useStairs : target object is not Stairs or Elevator!");
    // Set before the handover, so setZ and the state table leave the customer alone from here on.
    customerState_ = kLeavingFloor;
    spawning(target)->exitCharacter(self());
}

// --- Poses and moods ------------------------------------------------------------------------

void Customer::setSprite(int direction) {
    // Thinking wins over carrying, and carrying over standing.
    if (think_) {
        showFrameOfList("thinking", direction);
    } else if (isCarrying()) {
        showFrameOfList("carry", direction);
    } else {
        showFrameOfList("standing", direction);
    }
}

void Customer::setDirection(int direction) {
    Character::setDirection(direction);
    // The mood cloud is placed again for the new facing.
    if (floatingCloud_) TileWalk::placeCloud(*floatingCloud_, currentDir());
}

void Customer::decide() {
    think_ = true;
    setSprite(currentDir());
}

void Customer::setClimbing() {
    showFrameOfList("climbing", currentDir());
}

void Customer::setZ() {
    // A customer leaving the floor keeps the depth it has.
    if (customerState_ == kLeavingFloor) return;
    // Character keeps LevelObject's setZ; this is its body without the calls.
    if (Level* level = getLevel()) placeAtDepth(*level);
}

void Customer::setMood(const std::string& picture) {
    // An empty name is ignored, so setMood(getBallonName()) for a customer with no wish changes
    // nothing.
    if (picture.empty()) return;
    removeMood();
    moodPicture_ = picture;
    moodSet_ = true;
    floatingCloud_ = TileWalk::showCloud(*this, picture, currentDir(), {35, 200}, {30, 215});
}

void Customer::removeMood() {
    if (floatingCloud_) removeChild(floatingCloud_);
    floatingCloud_.reset();
    moodPicture_.clear();
    moodSet_ = false;
}

std::string Customer::getBallonName() const {
    if (typeLookingFor_ == 2) return "Perfume.png";
    static const char* const kPictures[] = {"Casual.png", "Formal.png", "Sport.png", "Glamour.png",
                                            "Other.png"};
    // Occasions outside 0 to 4 have no picture and give an empty name.
    if (occasion_ >= 0 && occasion_ < 5) return kPictures[occasion_];
    return {};
}

}  // namespace boutique
