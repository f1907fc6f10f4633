#pragma once
// A shop assistant: a placeable item that walks. Every 0.3 s it looks for a customer waiting
// for help at a batch, walks next to it, talks, picks a batch that matches the customer's
// wish, fetches a piece and brings it back, so that the customer goes straight on to trying
// it on or paying. Assistants never block path finding, but their tile counts as taken.
//
// Each state is one method (Seller.States.cpp); a table says which beat reaches it: the
// 0.3 s tick, a frame, or the end of a walk. The table and the walk are the walker's
// (Walker.h).

#include <memory>
#include <string>
#include <vector>

#include "game/store/Item.h"
#include "game/store/Walker.h"

namespace boutique {

class Customer;
class Merchandise;

class Seller : public Item, public Walker {
public:
    enum State {
        kPlaced = 1000,
        kEditMode = 1001,
        kIdle = 1002,
        kWalkingToCustomer = 1003,
        kAtCustomer = 1004,
        kTalking = 1005,
        kChoosingStock = 1006,
        kWalkingToBatch = 1007,
        kTakingPiece = 1008,
        kGoingBack = 1009,
        kWalkingBack = 1010,
        kHandingOver = 1011,
        kSteppingAside = 1012,
    };

    static constexpr float kTickSeconds = 0.3f;

    Seller();
    ~Seller() override;

    bool isKindOf(ObjectKind kind) const override {
        return kind == ObjectKind::Seller || Item::isKindOf(kind);
    }
    std::string className() const override { return "Seller"; }
    void describeForStore(StoreFloor::PlacedObject& placed) const override;

    void initWithId(int id) override;

    void stateChangeScheduler(float dt);
    void update(float dt) override;

    // --- Walking (the walk itself is the walker's) ---------------------------------------
    void claimSpot(Point tile);
    void unClaimSpot();
    void calculateVectorAndSetDirectionForCustomer(const Customer& customer);
    void setTilePositionCallback(Point tile) override;
    Point claimedSpot() const { return claimedSpot_; }

    // --- Poses --------------------------------------------------------------------------
    void setSprite(int direction) override;
    void setDirection(int direction) override;
    void calculateAndSetPosition() override;
    void sayNo();
    void removeNo();

    // --- Searches -----------------------------------------------------------------------
    std::vector<std::shared_ptr<Customer>> findCustomersWaiting() const;
    std::shared_ptr<Customer> findNextCustomerPath(std::vector<std::shared_ptr<Customer>> waiting);
    bool findTargetCustomerPath(const Customer& customer);
    std::vector<std::shared_ptr<Merchandise>> findTargetItems() const;
    bool findFreePositionPath();
    void moveIfBlocking();
    void moveIfBlockingItem();

    // --- Edit mode and removal ----------------------------------------------------------
    void editingModeEnter() override;
    void editingModeExit() override;
    void destroy() override;

    // --- Fields -------------------------------------------------------------------------
    int sellerState() const { return sellerState_; }
    void setSellerState(int state) { sellerState_ = state; }
    const std::shared_ptr<Customer>& targetCustomer() const { return targetCustomer_; }
    const std::shared_ptr<Merchandise>& targetItem() const { return targetItem_; }
    const std::shared_ptr<Merchandise>& carryingItem() const { return carryingItem_; }
    const std::vector<std::shared_ptr<Merchandise>>& visitedItems() const { return visitedItems_; }
    bool noItems() const { return noItems_; }
    bool isAlive() const { return isAlive_; }
    bool showsNo() const { return floatingCloud_ != nullptr; }
    float talkingTimeRemaining() const { return talkingTimeRemaining_; }

protected:
    // --- The walker's side --------------------------------------------------------------
    Level* walkingLevel() const override { return getLevel(); }
    Point walkingTile() const override { return tilePosition(); }
    int walkingDirection() const override { return currentDir(); }
    void turnTo(int direction) override { setDirection(direction); }
    Node& walkingNode() override { return *this; }
    void stepTo(const Level& level, Point tile) override { stepWith(level, tile, &landAs<Seller>); }
    Sprite* walkingPicture() const override { return sprite().get(); }
    const CharacterProfile* walkingArt() override;
    // Calls the current state's method when it takes the beat.
    void runState(Beat beat, float dt) override;
    // An assistant in edit mode drops its walk.
    bool mayWalk() const override { return sellerState_ != kEditMode; }

private:
    // The beats that reach a state are the 0.3 s tick, a frame of the floor and the end of a walk.
    using States = StateTable<Seller>;
    // The table of the assistant's states, from kPlaced to kSteppingAside.
    static const States& states();

    // --- One method per state (Seller.States.cpp) ---------------------------------------
    void statePlaced(Beat beat, float dt);
    void stateEditMode(Beat beat, float dt);
    void stateIdle(Beat beat, float dt);
    void stateWalkingToCustomer(Beat beat, float dt);
    void stateAtCustomer(Beat beat, float dt);
    void stateTalking(Beat beat, float dt);
    void stateChoosingStock(Beat beat, float dt);
    void stateWalkingToBatch(Beat beat, float dt);
    void stateTakingPiece(Beat beat, float dt);
    void stateGoingBack(Beat beat, float dt);
    void stateWalkingBack(Beat beat, float dt);
    void stateHandingOver(Beat beat, float dt);
    void stateSteppingAside(Beat beat, float dt);

    std::shared_ptr<Seller> self();
    void putBackCarried();
    // Whether some batch of `batches` has pieces and a place to take them from that is only
    // taken by a figure for now (not under an item).
    bool onlyCrowdedOut(const std::vector<std::shared_ptr<Merchandise>>& batches) const;
    // A batch of `batches` with pieces that the served customer stands at, or null.
    std::shared_ptr<Merchandise> batchBesideCustomer(
        const std::vector<std::shared_ptr<Merchandise>>& batches) const;
    // Whether the served customer is still on the floor waiting for what she fetches.
    bool awaitsPiece() const;

    int sellerState_ = kPlaced;
    Point claimedSpot_;
    std::shared_ptr<Customer> targetCustomer_;
    std::shared_ptr<Merchandise> targetItem_;
    std::shared_ptr<Merchandise> carryingItem_;
    std::vector<std::shared_ptr<Merchandise>> visitedItems_;
    bool noItems_ = false;
    float talkingTimeRemaining_ = 0;
    std::shared_ptr<Sprite> floatingCloud_;
    bool isAlive_ = true;
};

}  // namespace boutique
