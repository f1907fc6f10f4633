#pragma once
// One shopper on a store floor: a walking figure with a look, a wish (an occasion, perfume,
// or none), a patience and a state machine that takes it from arriving over browsing,
// waiting for a shop assistant, trying a piece on and paying to leaving. The machine runs
// on a 1 s tick and on the floor's frames; walks end in the arrival handling of the state
// the customer is in. Each state is one method (Customer.States.cpp), and a table says which
// of the three beats (tick, frame, end of a walk) reach it; the table and the walk are the
// walker's (Walker.h).
//
// A customer keeps one tile of the floor's character map reserved: the tile it is walking
// to, or the one it stands on. Other figures treat a reserved tile as taken.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/store/Character.h"
#include "game/store/Walker.h"

namespace boutique {

class CustomerObject;
class Item;
class Merchandise;
class Sprite;

class Customer : public Character, public Walker {
public:
    enum State {
        kPlaced = 1000,
        kChoose = 1001,
        kWalkingToFirstBatch = 1002,
        kWaitingForAssistant = 1003,
        kAssistantComing = 1004,
        kTalkingWithAssistant = 1005,
        kWaitingForFetchedPiece = 1006,
        kUnhappy = 1007,
        kLookingForStock = 1008,
        kWalkingToBatch = 1009,
        kTakingPiece = 1010,
        kDeciding = 1011,
        kTryItOn = 1012,
        kLookingForTryOnPlace = 1013,
        kWalkingToTryOnPlace = 1014,
        kAtTryOnPlace = 1015,
        kSteppingIntoRoom = 1016,
        kInsideRoom = 1017,
        kSteppingOutOfRoom = 1018,
        kTryingInRoom = 1019,
        kTryingAtMirror = 1020,
        kBuyIt = 1021,
        kWalkingToCashier = 1022,
        kAtCashier = 1023,
        kPaying = 1024,
        kPaid = 1025,
        kWalkingToExit = 1026,
        kAtExit = 1027,
        kWalkingToOtherFloor = 1028,
        kLeavingFloor = 1030,
    };

    static constexpr int kFirstLookId = 50002;
    static constexpr int kLooks = 6;
    static constexpr float kDefaultPatience = 12.0f;
    // How often a customer without a way out looks for one again.
    static constexpr float kExitRetrySeconds = 1.0f;

    Customer();
    ~Customer() override;

    bool isKindOf(ObjectKind kind) const override {
        return kind == ObjectKind::Customer || Character::isKindOf(kind);
    }

    // A new customer of a random look with 12 s of patience.
    static std::shared_ptr<Customer> randomCustomer();
    static std::shared_ptr<Customer> create(int lookId, float patience);
    // Look, patience and wish; the 1 s tick starts.
    void initWithTime(int lookId, float patience);

    // --- Ticks --------------------------------------------------------------------------
    void stateChangeScheduler(float dt);
    void update(float dt) override;

    // --- Calls from a shop assistant ----------------------------------------------------
    // Takes the customer in charge; only the first assistant in its life gets YES.
    bool sellerComing();
    void sellerArrived(Point sellerTile);
    void sellerNoItems();
    void sellerWaitForItem();
    void sellerArrivedWithItemAndPosition(const std::shared_ptr<Merchandise>& batch,
                                          Point sellerTile);

    // The try roll in state 1012, the buy roll otherwise.
    bool calculateDecision();

    // --- Removal ------------------------------------------------------------------------
    void editingModeEnter() override;
    // Leaves the floor for good: the tick stops, the spawn count drops, the figure goes.
    void die() override;
    void destroy() override;
    // Set down on a floor by stairs or an elevator: actions stop, the tick starts again.
    void reset();

    // --- Walking (the walk itself is the walker's) ---------------------------------------
    // Moves the customer's reservation in the character map to the tile.
    void claimSpot(Point tile);
    // Gives the reservation up.
    void unClaimSpot();
    void setTilePositionCallback(Point tile) override;
    // The tile held in the character map, when the customer holds one apart from its own.
    std::optional<Point> reservedTile() const { return reservedTile_; }

    // --- Target choices -----------------------------------------------------------------
    std::vector<std::shared_ptr<Merchandise>> findNonVisitedItems();
    std::shared_ptr<Item> findElevatorPath();
    std::shared_ptr<Item> findStairsPath();
    bool goToChangingRoom();
    bool goToCashier();
    bool goToLevelExit();
    void enterCR();
    void exitCR();
    void useStairs();

    // --- Poses and moods ----------------------------------------------------------------
    void setSprite(int direction) override;
    void setDirection(int direction) override;
    void decide();
    void setClimbing();
    void setZ() override;
    void setMood(const std::string& picture);
    void removeMood();
    // The wish picture, or empty without a wish.
    std::string getBallonName() const;

    // --- Fields -------------------------------------------------------------------------
    int customerState() const { return customerState_; }
    void setCustomerState(int state) { customerState_ = state; }
    const std::shared_ptr<CustomerObject>& customerObject() const { return customerObject_; }
    int occasion() const { return occasion_; }
    int typeLookingFor() const { return typeLookingFor_; }
    float timeRemaining() const { return timeRemaining_; }
    void setTimeRemaining(float seconds) { timeRemaining_ = seconds; }
    float decisionTimeRemaining() const { return decisionTimeRemaining_; }
    float tryingTimeRemaining() const { return tryingTimeRemaining_; }
    float buyingTimeRemaining() const { return buyingTimeRemaining_; }
    float waitingToBeSeenTimeRemaining() const { return waitingToBeSeenTimeRemaining_; }
    float waitingForItemTimeRemaining() const { return waitingForItemTimeRemaining_; }
    bool seen() const { return seen_; }
    bool moodSet() const { return moodSet_; }
    const std::string& mood() const { return moodPicture_; }
    bool think() const { return think_; }
    Point backupPosition() const { return backupPosition_; }
    const std::vector<std::shared_ptr<Merchandise>>& visitedItems() const { return visitedItems_; }
    const std::shared_ptr<Merchandise>& targetItem() const { return targetItem_; }
    const std::shared_ptr<Merchandise>& itemToBuy() const { return itemToBuy_; }
    const std::shared_ptr<Item>& targetTrier() const { return targetTrier_; }
    const std::shared_ptr<Item>& targetCashier() const { return targetCashier_; }
    const std::shared_ptr<Item>& targetDoor() const { return targetDoor_; }
    std::shared_ptr<Item> targetObject() const { return targetObject_.lock(); }
    void setTargetObject(std::shared_ptr<Item> item) { targetObject_ = std::move(item); }
    int cameFrom() const { return cameFrom_; }
    void setCameFrom(int from) { cameFrom_ = from; }
    // Seconds left before a customer stuck on its way out gives up and goes.
    float exitPatienceRemaining() const { return exitPatienceRemaining_; }

protected:
    // --- The walker's side --------------------------------------------------------------
    Level* walkingLevel() const override { return getLevel(); }
    Point walkingTile() const override { return tilePosition(); }
    int walkingDirection() const override { return currentDir(); }
    void turnTo(int direction) override { setDirection(direction); }
    Node& walkingNode() override { return *this; }
    void stepTo(const Level& level, Point tile) override {
        stepWith(level, tile, &landAs<Customer>);
    }
    Sprite* walkingPicture() const override { return sprite().get(); }
    const CharacterProfile* walkingArt() override { return profile().get(); }
    // Calls the current state's method when it takes the beat.
    void runState(Beat beat, float dt) override;

private:
    // The beats that reach a state are the 1 s tick, a frame of the floor and the end of a walk.
    using States = StateTable<Customer>;
    // The table of the customer's states, from kPlaced to kLeavingFloor.
    static const States& states();

    // --- One method per state (Customer.States.cpp) -------------------------------------
    void statePlaced(Beat beat, float dt);
    void stateChoosing(Beat beat, float dt);
    void stateWalkingToFirstBatch(Beat beat, float dt);
    void stateWaitingForAssistant(Beat beat, float dt);
    void stateAssistantComing(Beat beat, float dt);
    void stateWaitingForFetchedPiece(Beat beat, float dt);
    void stateUnhappy(Beat beat, float dt);
    void stateLookingForStock(Beat beat, float dt);
    void stateWalkingToBatch(Beat beat, float dt);
    void stateTakingPiece(Beat beat, float dt);
    void stateDeciding(Beat beat, float dt);
    void stateTryItOn(Beat beat, float dt);
    void stateLookingForTryOnPlace(Beat beat, float dt);
    void stateWalkingToTryOnPlace(Beat beat, float dt);
    void stateAtTryOnPlace(Beat beat, float dt);
    void stateSteppingIntoRoom(Beat beat, float dt);
    void stateInsideRoom(Beat beat, float dt);
    void stateSteppingOutOfRoom(Beat beat, float dt);
    void stateTryingInRoom(Beat beat, float dt);
    void stateTryingAtMirror(Beat beat, float dt);
    void stateBuyIt(Beat beat, float dt);
    void stateWalkingToCashier(Beat beat, float dt);
    void stateAtCashier(Beat beat, float dt);
    void statePaying(Beat beat, float dt);
    void statePaid(Beat beat, float dt);
    void stateWalkingToExit(Beat beat, float dt);
    void stateAtExit(Beat beat, float dt);
    void stateWalkingToOtherFloor(Beat beat, float dt);

    // Where a held piece is tried on, by its merchandise type.
    enum TryOn { kTryOnMirror = 0, kTryOnChangingRoom = 1, kTryOnNone = 2 };

    std::shared_ptr<Customer> self();
    // u in [0, 1]: the draw behind wishes and the choice to go to another floor.
    static double unitDraw();
    // Whether the customer shops on a neighbour's floor, as the floor it stands on says; one
    // taken off its floor (into a lift's cabin, on its way out) keeps the last answer.
    bool isVisiting();
    // The tile in front of a mirror or changing room, where the piece is tried on.
    static Point forwardOf(Item& place);
    // Calls goToLevelExit and sets 1027 or 1026 by its answer.
    void leave();
    // Unless visiting: the store loses reputation, the held piece goes back.
    void giveUp();
    // Pays for the held piece (or puts it back during a visit); `atDesk` in state 1025.
    void settlePiece(bool atDesk);
    void putBackHeldPiece();
    void releaseTrier();
    int heldPieceType() const;
    // Runs `body` with the tile fields set to `tile` (the character map reads them).
    template <class Body>
    void atTile(Point tile, Body body);
    bool standsOn(Point tile) const;

    std::shared_ptr<CustomerObject> customerObject_;
    int occasion_ = -1;
    int typeLookingFor_ = -1;
    // The state, which keeps the floor's note of whether the customer takes frames in step
    // (takesFrames): the floor calls update only while the state's method counts frames.
    class StateSlot {
    public:
        explicit StateSlot(Customer& owner);
        StateSlot(const StateSlot&) = delete;
        StateSlot& operator=(const StateSlot&) = delete;
        StateSlot& operator=(int state);
        operator int() const { return value_; }

    private:
        Customer& owner_;
        int value_ = kPlaced;
    };
    StateSlot customerState_{*this};
    bool visiting_ = false;
    float patience_ = kDefaultPatience;
    float timeRemaining_ = kDefaultPatience;
    float decisionTimeRemaining_ = 0;
    float tryingTimeRemaining_ = 0;
    float buyingTimeRemaining_ = 0;
    float waitingToBeSeenTimeRemaining_ = 0;
    float waitingForItemTimeRemaining_ = 0;
    float exitPatienceRemaining_ = kDefaultPatience;
    bool seen_ = false;
    bool moodSet_ = false;
    std::string moodPicture_;
    std::vector<std::shared_ptr<Merchandise>> visitedItems_;
    std::shared_ptr<Merchandise> targetItem_;
    std::shared_ptr<Merchandise> itemToBuy_;
    std::shared_ptr<Item> targetTrier_;
    std::shared_ptr<Item> targetCashier_;
    std::shared_ptr<Item> targetDoor_;
    // Held weakly: the stairs or elevator a customer leaves by holds the customer while it
    // carries it, and the two must not keep each other alive once the floor lets go.
    std::weak_ptr<Item> targetObject_;
    int cameFrom_ = 0;

    std::optional<Point> reservedTile_;
    Point backupPosition_;
    bool think_ = false;
    std::shared_ptr<Sprite> floatingCloud_;
};

}  // namespace boutique
