#pragma once
// The store view: the one layer that shows one floor of one of the player's stores, moves
// its camera under the player's fingers (StoreCamera), switches stores and floors,
// books what the floors earned while not shown and runs the shake sale.
//
// A singleton: GameLayer::get builds it from the shared player state once that state has
// loaded, and answers nothing before that or while the downloaded content is repaired.
// During a neighbour visit the play scene takes it off the stage without clean-up; it keeps
// its store, floor, camera and timers. Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Layer.h"
#include "game/play/Camera.h"
#include "game/play/MerchPlacement.h"
#include "game/play/ObstacleCheck.h"
#include "game/play/StoreCamera.h"

namespace boutique {

class GameState;
class Container;
class Item;
class ItemObject;
class Level;
class Machine;
class Merchandise;
class ProfileObject;
class StoreObject;
class TileWallObject;
class Touch;

class GameLayer : public Layer {
public:
    static constexpr int kTag = 100;
    static constexpr int kLevelTag = 109;
    static constexpr int kSaleActionTag = 6;
    static constexpr float kSaleSeconds = 180;
    static constexpr float kFloorHeight = 230;
    static constexpr float kActiveTimeInterval = 10;

    static std::shared_ptr<GameLayer> get();
    // The singleton as it stands, without building one.
    static std::shared_ptr<GameLayer> existing();
    static void purge();
    static bool getDidFinishGameLayerLoad();
    // Posted once a saved game is open in the store view: the application's outside services
    // (the interstitial and its advice) take their turn, as on a return to the foreground.
    static constexpr const char* kOpenedSavedGame = "GameLayerOpenedSavedGame";
    // The `type` of the store on screen; 0 without a store view or a store.
    static int shownStoreType();

    // Only get() makes one; a second live instance is a fatal assertion.
    GameLayer();
    ~GameLayer() override;

    void init();
    void initWithExistingSaveGame(GameState& state);
    void initWithNewSaveGame(GameState& state);

    // --- Stores and floors ------------------------------------------------------------
    void setStoreWithId(int storeId);
    std::shared_ptr<Level> getLevel() const;
    void setLevelPreserveState(const std::shared_ptr<Level>& level, bool preserveState);
    std::shared_ptr<Level> getUpperLevel() const;
    std::shared_ptr<Level> getLowerLevel() const;
    bool changeToFloor(int floor);
    // The first floor of the store shown that is still locked, or none: floors are bought
    // in order.
    std::shared_ptr<Level> lowestLockedFloor() const;
    enum class FloorPurchase { Bought, NotForSale, NotEnoughGems, NotEnoughCoins };
    // Buys `floor`, the floor a question offered, at its own price: only while it belongs to
    // the store shown, is still locked and is the lowest locked floor, and only when the
    // player can pay. An answer to a question that waited while the floor was bought some
    // other way thus buys nothing and charges nothing.
    FloorPurchase buyFloor(const std::shared_ptr<Level>& floor);
    // The Yes of the stairs' "Floor locked" question, which offered `floor`: short of gems or
    // coins, the purchase prompt comes and the stairs waiting to be placed go.
    void unlockUpperFloor(const std::shared_ptr<Level>& floor);
    void cancelUnlockingFloor();

    // --- Obstacle check ----------------------------------------------------------------
    // Starts (or starts again) the check of the floor shown, one stage every 0.25 s; never
    // during the tutorial.
    void checkForObstaclesAfterEditExit();
    void obstacleScheduler(float dt);

    // --- Earnings -----------------------------------------------------------------------
    void updateEarningsWithPopup(bool popup);
    int calculateEarnings();
    void updateOtherFloorEarnings();
    void changeContainersState();

    // --- The sale, textures, hints ------------------------------------------------------
    void saleStarted();
    void saleEnded();
    // The sale's action (tag 6) stopped without its closing message.
    void stopSaleAction();
    void reloadWallAndTileTextures();
    void showSocialNotification();

    // --- Game modes, touches and selection (GameLayer.Touches.cpp) ----------------------
    enum GameMode {
        kModeNormal = 0,
        kModeChangeTile = 1,
        kModeChangeWall = 2,
        kModeEdit = 3,
        kModeNewItem = 4,
        kModeNewWallItem = 5,
        kModePlaceMerch = 6,
    };
    static constexpr std::uint32_t kTintNone = 0xFFFFFFFF;
    static constexpr std::uint32_t kTintFaded = 0x64FFFFFF;
    static constexpr std::uint32_t kTintValid = 0xC080FF80;
    static constexpr std::uint32_t kTintInvalid = 0xC06464FF;
    // How long a finger rests on another object in edit mode before it picks it up.
    static constexpr float kPickUpDelay = 0.2f;

    int gameMode() const { return gameMode_; }
    void setGameMode(int mode);
    // Every mode but normal play and placing merchandise.
    bool isEditing() const { return gameMode_ != kModeNormal && gameMode_ != kModePlaceMerch; }
    void setEditing(bool editing);
    void selectObject(const std::shared_ptr<Item>& object);
    // Lets go of the selection; a placed object left red where it may not stand goes back
    // where it last stood validly first.
    void deselectObject();
    void delayedSelect(float dt);
    std::shared_ptr<Item> getFirstItemAt(const Touch& touch) const;
    void moveItem(const Touch& touch);
    void putBackItemToValidPosition();
    std::shared_ptr<Item> selectedObject() const { return selectedObject_.lock(); }

    // --- Buying and placing new objects (GameLayer.Buying.cpp) ------------------------
    // What the shop calls with the record the player chose: the object waits to be put on
    // the floor by the next tap and is paid for on confirmation.
    void putNewItem(const std::shared_ptr<ItemObject>& record);
    void putWallItem(const std::shared_ptr<ItemObject>& record);
    // The same for an object taken out of storage entry `orderIndex`: placed for free.
    void putStoredItem(const std::shared_ptr<ItemObject>& record, int orderIndex);
    void setChangingTile(const std::shared_ptr<TileWallObject>& record);
    void setChangingWall(const std::shared_ptr<TileWallObject>& record);
    void changeTile(const Touch& touch);
    void changeWall(const Touch& touch);
    void placeNewItemOnLevel(const Touch& touch);
    void placeWallItemOnLevel(const Touch& touch);
    bool findPlaceForItemOnTile(const std::shared_ptr<Item>& object, Point tile);
    void hideNewObject();
    void removeNewObject();
    void confirmBuy();
    // The catalogue was rebuilt (GameProfile::kRebuiltNotification): the object waiting to be
    // placed is paid for at what the new record of its id asks.
    void catalogueRebuilt();
    int tileDesign() const { return tileDesign_; }
    int wallDesign() const { return wallDesign_; }

    // --- Editing placed objects (GameLayer.Editing.cpp) -------------------------------
    void rotateSelectedObject();
    // Sells the selected object for its selling price; an object not yet paid for gives
    // nothing back.
    void deleteSelectedObject();
    // An opened gift or mystery box leaves the floor: nothing is paid back and no box count
    // changes. An object that is no longer on a floor is left alone.
    void removeOpenedGift(const std::shared_ptr<Node>& gift);
    void storeItem();
    // Asks whether to clear the goods off the selected container; Yes clears those goods off
    // that container, whatever is selected when it is tapped.
    void deleteSelectedMerch();
    void confirmDeleteMerch(const std::shared_ptr<Container>& container,
                            const std::shared_ptr<Merchandise>& goods);
    // Coins a placed object of this record sells for: a shop assistant its full coin price,
    // anything else a fifth of its coins and 200 coins a gem.
    static int sellingPrice(const ItemObject& record, bool seller);

    // --- Placing a machine's merchandise ---------------------------------------------------
    MerchPlacement& merchPlacement() { return merch_; }
    const MerchPlacement& merchPlacement() const { return merch_; }

    // --- Camera ---------------------------------------------------------------------------
    StoreCamera& camera() { return camera_; }
    const StoreCamera& camera() const { return camera_; }

    // The mouse wheel zooms about the pointer, a 5 % step a turn.
    bool wheelScrolledAt(Point location, float notches) override;

    void ccTouchesBeganWithEvent(const TouchSet& touches, TouchEvent* event) override;
    void ccTouchesMovedWithEvent(const TouchSet& touches, TouchEvent* event) override;
    void ccTouchesEndedWithEvent(const TouchSet& touches, TouchEvent* event) override;
    void ccTouchesCancelledWithEvent(const TouchSet& touches, TouchEvent* event) override;

    // --- Properties ---------------------------------------------------------------------
    const std::shared_ptr<StoreObject>& store() const { return store_; }
    const std::vector<std::shared_ptr<Level>>& floors() const { return floors_; }
    const std::shared_ptr<Level>& gameLevel() const { return gameLevel_; }
    const std::shared_ptr<Item>& theNewObject() const { return theNewObject_; }
    const std::shared_ptr<ProfileObject>& objectToBuy() const { return objectToBuy_; }
    Point lastGoodPosition() const { return lastGoodPosition_; }
    int lastGoodDirection() const { return lastGoodDirection_; }

private:
    friend class GameLayerTestPeer;

    // The floors of the store shown, handed on to the store part as the floors being played.
    void setFloors(std::vector<std::shared_ptr<Level>> floors);
    void addFloor(const std::shared_ptr<Level>& level, int z);
    void calculateActiveGameTime(float dt);
    // Touches (GameLayer.Touches.cpp) and buying (GameLayer.Buying.cpp).
    void releaseSelection(bool putBack);
    void selectionTap(const std::shared_ptr<Item>& item, const Touch& touch);
    void newItemTap(const std::shared_ptr<Item>& item, const Touch& touch);
    void newWallItemTap(const std::shared_ptr<Item>& item, const Touch& touch);
    void showTapBubbleAbove(const Item& object);
    void showPriceFlyUp(Point floorPoint);
    // Whether the player can pay objectToBuy now; offers coins or gems when not.
    bool canPayForObjectToBuy();
    bool newWallItemStandsValidly() const;
    void takeAsNewObject(const std::shared_ptr<ItemObject>& record, bool wall);
    void touchesBeganOnFloor(const TouchSet& all, const Touch& touch);
    void touchesMovedOnFloor(const TouchSet& all, const Touch& touch);
    void touchesEndedOnFloor(const Touch& touch);
    // Undoes what a placed object did to its floor and store as it leaves them.
    void undoPlacedEffects(Item& object);
    void flushRemovals();

    std::shared_ptr<StoreObject> store_;
    std::vector<std::shared_ptr<Level>> floors_;
    std::shared_ptr<Level> gameLevel_;
    int gameMode_ = 0;
    std::weak_ptr<Item> selectedObject_;
    std::shared_ptr<Item> theNewObject_;
    std::shared_ptr<ProfileObject> objectToBuy_;
    bool fromStorage_ = false;
    int orderIndex_ = 0;
    int tileDesign_ = 0;
    int wallDesign_ = 0;
    bool validPosition_ = true;
    Point lastGoodPosition_;
    int lastGoodDirection_ = 0;
    int defaultDirection_ = 0;
    Point previewedTile_{-1, -1};
    int previewedWall_ = -1;
    std::weak_ptr<Item> touchedObject_;
    bool tap_ = false;            // a touch began and has not moved
    bool objectTouched_ = false;  // the finger carries an object or a preview

    ObstacleCheck obstacleCheck_;

    StoreCamera camera_{*this};
    MerchPlacement merch_{*this};
};

}  // namespace boutique
