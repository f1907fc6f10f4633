// The customer's state machine: the table of states and one method per state. The 1 s tick,
// the floor's frames and the end of each walk all go through the table to the method of the
// state the customer is in, which alone decides what the beat does.

#include "game/store/Customer.h"

#include <cstddef>

#include "foundation/Log.h"
#include "foundation/Random.h"
#include "foundation/StringFormat.h"
#include "game/data/GameState.h"
#include "game/store/ChangingRoom.h"
#include "game/store/Container.h"
#include "game/store/Doors.h"
#include "game/store/Level.h"
#include "game/store/Merchandise.h"
#include "game/store/SpawningItem.h"

namespace boutique {

namespace {

constexpr float kWaitToBeSeenSeconds = 4.0f;

// 1.00 to 1.99 s (2.00 to 2.99 s at a desk): how long customers think, try and pay.
float hundredths() {
    return static_cast<float>(Random::rand() % 100) / 100.0f;
}

}  // namespace

// The table is built once, on first use, and shared by every customer. Each row pairs a state
// number with the member that handles it and a mask of the beats that reach it: the 1 s tick, a
// frame, or the end of a walk. Rows with no member and no beats leave the customer where it is
// until a call from outside moves it on.
const Customer::States& Customer::states() {
    // In state order, one row per number from kPlaced to kLeavingFloor.
    static constexpr States::Row kRows[] = {
        {kPlaced, &Customer::statePlaced, kTick},
        {kChoose, &Customer::stateChoosing, kTick},
        {kWalkingToFirstBatch, &Customer::stateWalkingToFirstBatch, kArrival},
        {kWaitingForAssistant, &Customer::stateWaitingForAssistant, kFrame},
        {kAssistantComing, &Customer::stateAssistantComing, kTick},
        // The assistant's calls move a talking customer on.
        {kTalkingWithAssistant, nullptr, 0},
        {kWaitingForFetchedPiece, &Customer::stateWaitingForFetchedPiece, kFrame},
        {kUnhappy, &Customer::stateUnhappy, kTick},
        {kLookingForStock, &Customer::stateLookingForStock, kTick | kFrame},
        {kWalkingToBatch, &Customer::stateWalkingToBatch, kArrival},
        {kTakingPiece, &Customer::stateTakingPiece, kTick},
        {kDeciding, &Customer::stateDeciding, kFrame},
        {kTryItOn, &Customer::stateTryItOn, kTick},
        {kLookingForTryOnPlace, &Customer::stateLookingForTryOnPlace, kTick | kFrame},
        {kWalkingToTryOnPlace, &Customer::stateWalkingToTryOnPlace, kArrival},
        {kAtTryOnPlace, &Customer::stateAtTryOnPlace, kTick},
        {kSteppingIntoRoom, &Customer::stateSteppingIntoRoom, kFrame | kArrival},
        {kInsideRoom, &Customer::stateInsideRoom, kTick},
        {kSteppingOutOfRoom, &Customer::stateSteppingOutOfRoom, kArrival},
        {kTryingInRoom, &Customer::stateTryingInRoom, kFrame},
        {kTryingAtMirror, &Customer::stateTryingAtMirror, kFrame},
        {kBuyIt, &Customer::stateBuyIt, kTick},
        {kWalkingToCashier, &Customer::stateWalkingToCashier, kArrival},
        {kAtCashier, &Customer::stateAtCashier, kTick},
        {kPaying, &Customer::statePaying, kFrame},
        {kPaid, &Customer::statePaid, kTick},
        {kWalkingToExit, &Customer::stateWalkingToExit, kFrame | kArrival},
        {kAtExit, &Customer::stateAtExit, kTick},
        {kWalkingToOtherFloor, &Customer::stateWalkingToOtherFloor, kArrival},
        {kWalkingToOtherFloor + 1, nullptr, 0},  // no state has this number
        // The stairs or the elevator carries a leaving customer off.
        {kLeavingFloor, nullptr, 0},
    };
    // Built at compile time from the rows, so a lookup by state number needs no search.
    static constexpr States kTable(kRows);
    // The check runs at compile time, so a table that starts at another state or does not number
    // up to kLeavingFloor stops the build.
    static_assert(kRows[0].state == kPlaced && kTable.numberedUpTo(kLeavingFloor));
    return kTable;
}

// The table picks the row for customerState_ and calls its member only if the row's mask includes
// this beat.
void Customer::runState(Beat beat, float dt) {
    states().run(*this, customerState_, beat, dt);
}

// --- Beats ----------------------------------------------------------------------------------

void Customer::stateChangeScheduler(float) {
    // Scheduled every kTickSeconds by initWithTime and reset; a customer without a floor does
    // nothing on the tick, and the tick passes no elapsed time on.
    if (!getLevel()) return;
    runState(kTick, 0);
}

// customerState_ starts at value_, so the owner learns at once whether that first state needs the
// per-frame beat.
Customer::StateSlot::StateSlot(Customer& owner) : owner_(owner) {
    owner_.setTakesFrames(states().takesFrames(value_));
}

// Every assignment to a state goes through here, so the owner's frame flag always follows the
// current state and update() wakes only the states whose row includes kFrame.
Customer::StateSlot& Customer::StateSlot::operator=(int state) {
    value_ = state;
    owner_.setTakesFrames(states().takesFrames(state));
    return *this;
}

void Customer::update(float dt) {
    // Only some states count frames; the floor test is left until one of them.
    if (!states().takesFrames(customerState_) || !getLevel()) return;
    // Each frame's dt reaches the state method and drives its countdowns.
    runState(kFrame, dt);
}

// --- Coming in and choosing -----------------------------------------------------------------

void Customer::statePlaced(Beat, float) {
    // The choice is left to the next tick, so a placed customer stands for about one second first.
    customerState_ = kChoose;
}

void Customer::stateChoosing(Beat, float) {
    Level* level = getLevel();
    // A draw above 0.75 sends about one customer in four towards an elevator, else the stairs. If
    // neither can be used, it falls through and browses this floor.
    if (unitDraw() > 0.75) {
        std::shared_ptr<Item> way = findElevatorPath();
        if (!way) way = findStairsPath();
        if (way) {
            targetObject_ = way;
            customerState_ = kWalkingToOtherFloor;
            // The tile of the first step is reserved before the step is taken, so no other walker
            // claims it.
            claimSpot(selectedSpot());
            oneMoveStep();
            return;
        }
    }
    // The first batch is chosen from all merchandise on the floor, whatever the customer wishes
    // for.
    targetItem_ = findBatchPath(level->contents().merchOnLevel());
    if (!targetItem_) {
        customerState_ = kUnhappy;
        return;
    }
    customerState_ = kWalkingToFirstBatch;
    claimSpot(selectedSpot());
    oneMoveStep();
}

void Customer::stateWalkingToFirstBatch(Beat, float) {
    // The countdown for being seen starts only now, when the first batch is reached.
    waitingToBeSeenTimeRemaining_ = kWaitToBeSeenSeconds;
    if (targetItem_) {
        if (auto container = targetItem_->cont()) {
            calculateVectorAndSetDirectionForItem(*container);
        }
    }
    // The first batch is not put in visitedItems_, so a later search may offer it again.
    targetItem_.reset();
    Level* level = getLevel();
    // A floor with no shop assistants skips the wait and goes straight to browsing.
    customerState_ =
        (level && level->contents().getSellers()) ? kWaitingForAssistant : kLookingForStock;
}

// --- With a shop assistant ------------------------------------------------------------------

void Customer::stateWaitingForAssistant(Beat, float dt) {
    // seen_ is set by sellerComing, when an assistant has taken this customer on.
    if (seen_) {
        customerState_ = kAssistantComing;
        return;
    }
    // Frames count the 4 s down, about 240 frames at 60 per second; once it reaches zero the
    // customer browses alone.
    if (waitingToBeSeenTimeRemaining_ > 0) waitingToBeSeenTimeRemaining_ -= dt;
    if (waitingToBeSeenTimeRemaining_ <= 0) customerState_ = kLookingForStock;
}

void Customer::stateAssistantComing(Beat, float) {
    // The tick only shows the thinking pose; sellerArrived moves the customer on when the
    // assistant gets there.
    decide();
}

void Customer::stateWaitingForFetchedPiece(Beat, float dt) {
    // Starts at 60 s in sellerWaitForItem; sellerArrivedWithItemAndPosition must come before it
    // runs out.
    waitingForItemTimeRemaining_ -= dt;
    if (waitingForItemTimeRemaining_ <= 0) customerState_ = kUnhappy;
}

void Customer::stateUnhappy(Beat, float) {
    // Only a customer of the player's own store lowers the reputation; a visiting one leaves
    // without doing so.
    if (!isVisiting()) {
        if (auto state = GameState::get()) state->dropRepo();
    }
    leave();
    // Set after leave(), so the broken heart replaces any mood that was showing.
    setMood("broken_heart.png");
}

// --- Browsing -------------------------------------------------------------------------------

void Customer::stateLookingForStock(Beat beat, float dt) {
    // Frames only spend patience; the search itself runs once per tick.
    if (beat == kFrame) {
        timeRemaining_ -= dt;
        return;
    }
    if (timeRemaining_ < 0) {
        customerState_ = kUnhappy;
        return;
    }
    auto candidates = findNonVisitedItems();
    // Counted before the move, since the list is empty afterwards.
    std::size_t offered = candidates.size();
    targetItem_ = findBatchPath(std::move(candidates));
    if (targetItem_) {
        visitedItems_.push_back(targetItem_);
        customerState_ = kWalkingToBatch;
        claimSpot(selectedSpot());
        oneMoveStep();
        removeMood();
        return;
    }
    bool hasWish = occasion_ >= 0 || typeLookingFor_ >= 0;
    // The wish balloon shows only when nothing matching exists at all and nothing has been visited
    // yet. The next tick's stateUnhappy replaces it with the broken heart, so it stays about one
    // second.
    if (hasWish && offered == 0 && visitedItems_.empty()) setMood(getBallonName());
    customerState_ = kUnhappy;
}

void Customer::stateWalkingToBatch(Beat, float) {
    // Arriving at a batch whose container is gone releases the reserved tile and starts a new
    // search.
    if (auto container = targetItem_ ? targetItem_->cont() : nullptr) {
        calculateVectorAndSetDirectionForItem(*container);
        customerState_ = kTakingPiece;
    } else {
        unClaimSpot();
        customerState_ = kLookingForStock;
    }
}

void Customer::stateTakingPiece(Beat, float) {
    // take() can fail when the batch was emptied during the walk; the customer then searches
    // again.
    if (!targetItem_ || !targetItem_->take()) {
        customerState_ = kLookingForStock;
        return;
    }
    decide();
    itemToBuy_ = targetItem_;
    // 1.00 to 1.99 s of thinking with the piece in hand.
    decisionTimeRemaining_ = 1.0f + hundredths();
    carryItem();
    customerState_ = kDeciding;
}

void Customer::stateDeciding(Beat, float dt) {
    if (decisionTimeRemaining_ > 0) {
        decisionTimeRemaining_ -= dt;
        // The time spent thinking also comes off the customer's patience.
        timeRemaining_ -= dt;
    } else {
        // A piece that needs no trying on goes straight to the buying draw.
        customerState_ = heldPieceType() == kTryOnNone ? kBuyIt : kTryItOn;
    }
}

// --- Trying on ------------------------------------------------------------------------------

void Customer::stateTryItOn(Beat, float) {
    think_ = false;
    setSprite(currentDir());
    // In this state calculateDecision uses the chance to try on (0.80 plus any air freshener
    // bonus); a refusal returns the piece and browses on.
    if (calculateDecision()) {
        customerState_ = kLookingForTryOnPlace;
    } else {
        customerState_ = kLookingForStock;
        putBackHeldPiece();
    }
}

void Customer::stateLookingForTryOnPlace(Beat beat, float dt) {
    if (beat == kFrame) {
        timeRemaining_ -= dt;
        return;
    }
    if (goToChangingRoom()) {
        // The tile held at the batch is released. Only a mirror reserves the tile in front of it,
        // since a changing room is walked into.
        unClaimSpot();
        if (heldPieceType() == kTryOnMirror) claimSpot(forwardOf(*targetTrier_));
        customerState_ = kWalkingToTryOnPlace;
        oneMoveStep();
        removeMood();
    } else if (timeRemaining_ < 0) {
        // Out of patience: reputation may drop, the piece goes back, and the customer heads out.
        giveUp();
        leave();
        setMood("broken_heart.png");
    } else if (!moodSet_) {
        setMood(heldPieceType() == kTryOnMirror ? "mirror_cloud.png" : "cr_cloud.png");
    }
}

void Customer::stateWalkingToTryOnPlace(Beat, float) {
    if (targetTrier_) calculateVectorAndSetDirectionForItem(*targetTrier_);
    customerState_ = kAtTryOnPlace;
}

void Customer::stateAtTryOnPlace(Beat, float) {
    // A changing room is entered and taken; a mirror is used where the customer stands, for 1.00
    // to 1.99 s.
    if (heldPieceType() == kTryOnChangingRoom) {
        enterCR();
        customerState_ = kSteppingIntoRoom;
    } else {
        decide();
        tryingTimeRemaining_ = 1.0f + hundredths();
        customerState_ = kTryingAtMirror;
    }
}

void Customer::stateSteppingIntoRoom(Beat beat, float) {
    if (beat == kArrival) {
        customerState_ = kInsideRoom;
        return;
    }
    // Each frame of the walk in keeps the customer hidden until it arrives inside.
    setVisible(false);
}

void Customer::stateInsideRoom(Beat, float) {
    // Trying in the room takes 1.00 to 1.99 s.
    tryingTimeRemaining_ = 1.0f + hundredths();
    customerState_ = kTryingInRoom;
}

void Customer::stateSteppingOutOfRoom(Beat, float) {
    customerState_ = kBuyIt;
}

void Customer::stateTryingInRoom(Beat, float dt) {
    // Time trying on also comes off the customer's patience.
    if (tryingTimeRemaining_ > 0) {
        tryingTimeRemaining_ -= dt;
        timeRemaining_ -= dt;
    } else {
        // enterCR stored the tile it came from; the customer walks back there.
        exitCR();
        customerState_ = kSteppingOutOfRoom;
    }
}

void Customer::stateTryingAtMirror(Beat, float dt) {
    if (tryingTimeRemaining_ > 0) {
        tryingTimeRemaining_ -= dt;
        timeRemaining_ -= dt;
    } else {
        customerState_ = kBuyIt;
    }
}

// --- Buying ---------------------------------------------------------------------------------

void Customer::stateBuyIt(Beat, float) {
    Level* level = getLevel();
    // A changing room is given back and the customer shown again; at a mirror the thinking pose is
    // dropped.
    if (heldPieceType() == kTryOnChangingRoom) {
        if (auto* room = dynamic_cast<ChangingRoom*>(targetTrier_.get())) room->untake();
        setVisible(true);
    } else {
        think_ = false;
        setSprite(currentDir());
    }
    // State is kBuyIt here, so the draw uses the buying chance, 0.85 plus any air freshener bonus.
    bool buys = calculateDecision();
    // The place and the tile are released whatever the outcome.
    releaseTrier();
    unClaimSpot();
    if (!buys) {
        putBackHeldPiece();
        customerState_ = kLookingForStock;
    } else if (goToCashier()) {
        customerState_ = kWalkingToCashier;
        oneMoveStep();
        setMood("heart.png");
    } else if (level->floor() < 1) {
        putBackHeldPiece();
        leave();
        setMood("broken_heart.png");
    } else {
        // Upper floors may have no desk: the piece is paid on the way out.
        leave();
        setMood("heart.png");
    }
}

void Customer::stateWalkingToCashier(Beat, float) {
    if (targetCashier_) calculateVectorAndSetDirectionForItem(*targetCashier_);
    customerState_ = kAtCashier;
}

void Customer::stateAtCashier(Beat, float) {
    // Paying takes 2.00 to 2.99 s.
    buyingTimeRemaining_ = 2.0f + hundredths();
    customerState_ = kPaying;
    dropItem();
}

void Customer::statePaying(Beat, float dt) {
    if (buyingTimeRemaining_ > 0) {
        buyingTimeRemaining_ -= dt;
    } else {
        customerState_ = kPaid;
    }
}

void Customer::statePaid(Beat, float) {
    // At the desk the piece is paid and, on success, carried out as a bag.
    settlePiece(true);
    leave();
}

// --- Leaving --------------------------------------------------------------------------------

void Customer::stateWalkingToExit(Beat beat, float dt) {
    if (beat == kArrival) {
        customerState_ = kAtExit;
        return;
    }
    // A customer whose way out is blocked or out of reach stands still here and looks for
    // an exit again every second until one can be reached.
    if (hasSteps() || isWalking() || numberOfRunningActions() > 0) {
        exitPatienceRemaining_ = kExitRetrySeconds;
    } else if (!isScheduled("goToLevelExit")) {
        exitPatienceRemaining_ -= dt;
        if (exitPatienceRemaining_ <= 0) {
            exitPatienceRemaining_ = kExitRetrySeconds;
            // goToLevelExit returns true only when the customer already stands on an exit;
            // otherwise it starts a new walk and keeps this state.
            if (goToLevelExit()) customerState_ = kAtExit;
        }
    }
}

void Customer::stateAtExit(Beat, float) {
    // A door is opened and the customer removed. With neither a door nor a live stairs or elevator
    // target, nothing happens and the state stays as it is.
    if (targetDoor_) {
        if (auto* door = dynamic_cast<Doors*>(targetDoor_.get())) door->open();
        die();
    } else if (auto target = targetObject_.lock()) {
        // A piece still held here was not paid at a desk and is settled now.
        if (itemToBuy_) settlePiece(false);
        if (auto* way = dynamic_cast<SpawningItem*>(target.get())) {
            way->exitCharacter(self());
        } else {
            die();
        }
    }
}

void Customer::stateWalkingToOtherFloor(Beat, float) {
    // useStairs moves the customer to kLeavingFloor before handing it over, so the table runs
    // nothing more for it.
    if (auto target = targetObject_.lock()) calculateVectorAndSetDirectionForItem(*target);
    useStairs();
}

}  // namespace boutique
