// The shop assistant's state machine: the table of states and one method per state. The
// 0.3 s tick, the floor's frames and the end of each walk all go through the table to the
// method of the state the assistant is in.

#include "game/store/Seller.h"

#include <algorithm>

#include "foundation/Random.h"
#include "game/store/Container.h"
#include "game/store/Customer.h"
#include "game/store/Level.h"
#include "game/store/Merchandise.h"

namespace boutique {

namespace {

// 1.00 to 1.99 s: how long an assistant talks with a customer.
float sellerHundredths() {
    return static_cast<float>(Random::rand() % 100) / 100.0f;
}

}  // namespace

const Seller::States& Seller::states() {
    // In state order, one row per number from kPlaced to kSteppingAside.
    static constexpr States::Row kRows[] = {
        {kPlaced, &Seller::statePlaced, kTick},
        {kEditMode, &Seller::stateEditMode, kTick},
        {kIdle, &Seller::stateIdle, kTick},
        {kWalkingToCustomer, &Seller::stateWalkingToCustomer, kArrival},
        {kAtCustomer, &Seller::stateAtCustomer, kTick},
        {kTalking, &Seller::stateTalking, kFrame},
        {kChoosingStock, &Seller::stateChoosingStock, kTick},
        {kWalkingToBatch, &Seller::stateWalkingToBatch, kArrival},
        {kTakingPiece, &Seller::stateTakingPiece, kTick},
        {kGoingBack, &Seller::stateGoingBack, kTick},
        {kWalkingBack, &Seller::stateWalkingBack, kArrival},
        {kHandingOver, &Seller::stateHandingOver, kTick},
        {kSteppingAside, &Seller::stateSteppingAside, kArrival},
    };
    static constexpr States kTable(kRows);
    static_assert(kRows[0].state == kPlaced && kTable.numberedUpTo(kSteppingAside));
    return kTable;
}

void Seller::runState(Beat beat, float dt) {
    states().run(*this, sellerState_, beat, dt);
}

// --- Beats ----------------------------------------------------------------------------------

void Seller::stateChangeScheduler(float) {
    runState(kTick, 0);
}

void Seller::update(float dt) {
    runState(kFrame, dt);
}

// --- On the floor and in edit mode ----------------------------------------------------------

void Seller::statePlaced(Beat, float) {
    if (!getParent()) return;
    claimSpot(tilePosition());
    sellerState_ = kIdle;
    targetCustomer_.reset();
}

void Seller::stateEditMode(Beat, float) {
    unClaimSpot();
    moveIfBlockingItem();
}

void Seller::stateIdle(Beat, float) {
    removeNo();
    auto waiting = findCustomersWaiting();
    if (!waiting.empty()) {
        if (auto picked = findNextCustomerPath(std::move(waiting))) {
            if (!picked->sellerComing()) {
                // Another assistant was first; try again next tick.
                targetCustomer_.reset();
                return;
            }
            targetCustomer_ = picked;
            sellerState_ = kWalkingToCustomer;
            claimSpot(selectedSpot());
            oneMoveStep();
        }
    }
    if (!targetCustomer_) moveIfBlocking();
}

void Seller::stateSteppingAside(Beat, float) {
    sellerState_ = kIdle;
}

// --- With a customer ------------------------------------------------------------------------

void Seller::stateWalkingToCustomer(Beat, float) {
    if (targetCustomer_) {
        calculateVectorAndSetDirectionForCustomer(*targetCustomer_);
        sellerState_ = kAtCustomer;
    } else {
        sellerState_ = kIdle;
    }
}

void Seller::stateAtCustomer(Beat, float) {
    if (targetCustomer_) targetCustomer_->sellerArrived(tilePosition());
    talkingTimeRemaining_ = 1.0f + sellerHundredths();
    sellerState_ = kTalking;
    visitedItems_.clear();
}

void Seller::stateTalking(Beat, float dt) {
    if (talkingTimeRemaining_ > 0) {
        talkingTimeRemaining_ -= dt;
    } else {
        sellerState_ = kChoosingStock;
    }
}

// --- Fetching a piece -----------------------------------------------------------------------

void Seller::stateChoosingStock(Beat, float) {
    if (!awaitsPiece()) {
        // The customer stopped waiting (its patience for the piece ran out): nobody to fetch for.
        targetCustomer_.reset();
        sellerState_ = kIdle;
        return;
    }
    auto batches = findTargetItems();
    std::erase_if(batches, [&](const auto& batch) {
        return std::find(visitedItems_.begin(), visitedItems_.end(), batch) != visitedItems_.end();
    });
    auto beside = batchBesideCustomer(batches);
    const bool crowded = onlyCrowdedOut(batches);
    targetItem_ = findBatchPath(std::move(batches));
    if (targetItem_) {
        if (targetCustomer_) targetCustomer_->sellerWaitForItem();
        sellerState_ = kWalkingToBatch;
        claimSpot(selectedSpot());
        oneMoveStep();
    } else if (beside && beside->take()) {
        // Every place to take a piece from is taken, but the customer stands at one: she
        // hands over a piece of the batch in front of it without a walk, and the customer
        // moves on, freeing its place for the next.
        targetCustomer_->sellerWaitForItem();
        targetItem_ = beside;
        visitedItems_.push_back(beside);
        carryItem();
        noItems_ = false;
        carryingItem_ = beside;
        sellerState_ = kGoingBack;
    } else if (crowded) {
        // There are pieces, only every place to take one from is taken for now: the customer
        // waits for the piece (on its own patience for it) and the next tick looks again. A
        // "no" here would send a customer away broken-hearted from a table full of pieces.
        if (targetCustomer_) targetCustomer_->sellerWaitForItem();
    } else {
        if (targetCustomer_ && targetCustomer_->occasion() >= 0) sayNo();
        noItems_ = true;
        sellerState_ = kHandingOver;
    }
}

void Seller::stateWalkingToBatch(Beat, float) {
    if (auto container = targetItem_ ? targetItem_->cont() : nullptr) {
        calculateVectorAndSetDirectionForItem(*container);
        sellerState_ = kTakingPiece;
    } else {
        sellerState_ = kChoosingStock;
    }
}

void Seller::stateTakingPiece(Beat, float) {
    if (targetItem_ && targetItem_->take()) {
        carryItem();
        noItems_ = false;
        carryingItem_ = targetItem_;
        sellerState_ = kGoingBack;
    } else {
        noItems_ = true;
        carryingItem_.reset();
        sellerState_ = kChoosingStock;
    }
    if (targetItem_) visitedItems_.push_back(targetItem_);
}

bool Seller::onlyCrowdedOut(const std::vector<std::shared_ptr<Merchandise>>& batches) const {
    Level* level = getLevel();
    if (!level) return false;
    const auto& placement = level->placement();
    for (const auto& batch : batches) {
        auto container = batch && batch->available() > 0 ? batch->cont() : nullptr;
        auto access = container ? container->getAccessPoints() : std::nullopt;
        if (!access) continue;
        for (Point tile : *access) {
            // A tile a figure stands on or is walking to frees up again; one under an item
            // does not.
            if (!placement.isWall(tile) && placement.isTaken(tile)) return true;
        }
    }
    return false;
}

std::shared_ptr<Merchandise> Seller::batchBesideCustomer(
    const std::vector<std::shared_ptr<Merchandise>>& batches) const {
    if (!targetCustomer_) return nullptr;
    const Point at = targetCustomer_->tilePosition();
    for (const auto& batch : batches) {
        auto container = batch && batch->available() > 0 ? batch->cont() : nullptr;
        auto access = container ? container->getAccessPoints() : std::nullopt;
        if (access && std::find(access->begin(), access->end(), at) != access->end()) return batch;
    }
    return nullptr;
}

bool Seller::awaitsPiece() const {
    if (!targetCustomer_ || !targetCustomer_->getParent()) return false;
    const int state = targetCustomer_->customerState();
    return state == Customer::kTalkingWithAssistant || state == Customer::kWaitingForFetchedPiece;
}

// --- Bringing it back -----------------------------------------------------------------------

void Seller::stateGoingBack(Beat, float) {
    if (targetCustomer_ && findTargetCustomerPath(*targetCustomer_)) {
        sellerState_ = kWalkingBack;
        claimSpot(selectedSpot());
        oneMoveStep();
    } else if (awaitsPiece()) {
        // Every tile beside the customer is taken for now; it still waits for the piece, so
        // she keeps it and looks for a way back at the next tick.
    } else {
        putBackCarried();
        targetCustomer_.reset();
        sellerState_ = kIdle;
    }
}

void Seller::stateWalkingBack(Beat, float) {
    if (targetCustomer_) {
        calculateVectorAndSetDirectionForCustomer(*targetCustomer_);
        sellerState_ = kHandingOver;
    } else {
        putBackCarried();
        sellerState_ = kIdle;
    }
}

void Seller::stateHandingOver(Beat, float) {
    if (targetCustomer_) {
        if (noItems_) {
            targetCustomer_->sellerNoItems();
        } else if (carryingItem_) {
            // Back on the rack first, so the customer takes its own piece of the same batch: a
            // piece is never taken twice.
            auto batch = carryingItem_;
            batch->putBack();
            dropItem();
            targetCustomer_->sellerArrivedWithItemAndPosition(batch, tilePosition());
            carryingItem_.reset();
        }
    } else {
        putBackCarried();
    }
    sellerState_ = kIdle;
    targetCustomer_.reset();
}

}  // namespace boutique
