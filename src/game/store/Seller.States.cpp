// The shop assistant's state machine: the table of states and one method per state. The
// 0.3 s tick, the floor's frames and the end of each walk all go through the table to the
// method of the state the assistant is in.

#include "game/store/Seller.h"

#include <algorithm>

#include "foundation/Random.h"
#include "game/store/Container.h"
#include "game/store/Customer.h"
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
            claimSpot(walk_.selectedSpot());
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
    auto batches = findTargetItems();
    std::erase_if(batches, [&](const auto& batch) {
        return std::find(visitedItems_.begin(), visitedItems_.end(), batch) != visitedItems_.end();
    });
    if (auto batch = findNextMerchandisePath(std::move(batches))) {
        if (targetCustomer_) targetCustomer_->sellerWaitForItem();
        targetItem_ = batch;
        sellerState_ = kWalkingToBatch;
        claimSpot(walk_.selectedSpot());
        oneMoveStep();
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

// --- Bringing it back -----------------------------------------------------------------------

void Seller::stateGoingBack(Beat, float) {
    if (targetCustomer_ && findTargetCustomerPath(*targetCustomer_)) {
        sellerState_ = kWalkingBack;
        claimSpot(walk_.selectedSpot());
        oneMoveStep();
    } else {
        // The customer goes on waiting until its own patience for the piece runs out.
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
