#pragma once
// What the parts below ask of the store view, its HUD and the play scene: whether the store
// view has loaded, whether the player is editing, whose store is shown, the floors on screen,
// the HUD's labels, menus, pop-ups and floating numbers. The play part answers once it
// exists; until then every call is empty and answers zero values, as a store view that is not
// there does. Screen points are world-space points (Node::convertToWorldSpace), which is what
// the store view's gamePointToScreen gives.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Geometry.h"
#include "foundation/Value.h"

namespace boutique {

// Store objects the store view hands out or is handed; only ever passed along here.
class Item;
class Machine;
class PopUpLayer;

class StoreViewService {
public:
    virtual ~StoreViewService() = default;

    // GameLayer
    virtual bool getDidFinishGameLayerLoad() { return false; }
    virtual bool isEditing() { return false; }
    // The `type` of the store on screen (GameLayer::store).
    virtual int shownStoreType() { return 0; }
    virtual int gameMode() { return 0; }
    // The store view's zoom: cloud menus over objects keep their size on screen by it.
    virtual float zoom() { return 1.0f; }
    // Where the item being moved last stood validly.
    virtual Point lastGoodPosition() { return Point(); }
    virtual int lastGoodDirection() { return 0; }
    virtual void deselectObject() {}
    virtual void setPlaceMerchWithMachine(int merchId, Machine& machine) {
        (void)merchId, (void)machine;
    }
    virtual void updateEarningsWithPopup(bool popup) { (void)popup; }
    virtual void saleStarted() {}
    // Stops the store view's sale action (tag 6) without its closing message.
    virtual void stopSaleAction() {}
    virtual void reloadWallAndTileTextures() {}

    // The floor on screen (GameLayer::getLevel)
    virtual bool checkForBlockedDoors() { return false; }
    virtual void setLevelEditing(bool editing) { (void)editing; }

    // GameScene: whether a neighbour's store is shown, whether the play scene is the
    // running scene, and its periodic quick save (once after `delay`, then every `interval`).
    virtual bool isNeighbor() { return false; }
    virtual bool gameSceneIsRunning() { return false; }
    virtual void scheduleQuickSave(double delay, double interval) { (void)delay, (void)interval; }
    virtual void unscheduleQuickSave() {}

    // HudLayer
    // A message box in the pop-up queue; its confirming button runs `onConfirm`.
    virtual void displayNotification(const std::string& title, const std::string& message,
                                     std::function<void()> onConfirm, int options) {
        (void)title, (void)message, (void)onConfirm, (void)options;
    }
    // A plain message box with one button that only closes it.
    void showMessage(const std::string& title, const std::string& message) {
        displayNotification(title, message, {}, 1);
    }
    virtual void updateReputation() {}
    // A pop-up leaving the stage: when it is the HUD's own child the HUD takes it off itself
    // (freeing its slot in the queue) and answers YES; otherwise NO, and the pop-up leaves
    // its parent.
    virtual bool removePopUpFromHud(PopUpLayer& popUp) {
        (void)popUp;
        return false;
    }
    virtual void checkNetworkStatus() {}
    virtual void refreshSaleSticky() {}
    virtual void addLuckyCharmsMenu() {}
    virtual void addCoinsMenu() {}
    // The Design button's new-items mark: the catalogue found new featured items.
    virtual void showExclamationOnShopMenu() {}
    // A saved level challenge still running: the prize button and its countdown again.
    virtual void startPrizeMode() {}
    // The special-offer pop-up for the offered catalogue ids, numbers or "%d" strings.
    virtual void showSpecialOfferMenu(const Array& ids) { (void)ids; }
    virtual void showMerchStatusMenu(Machine& machine) { (void)machine; }
    virtual void showMachineMenu(Machine& machine) { (void)machine; }
    virtual bool isFloorMenuOpened() { return false; }
    virtual void openCloseFloorMenu() {}
    virtual void setSocialPointsLabel(int points) { (void)points; }
    virtual void openExpandStoreMenuWitSize(Size size) { (void)size; }
    virtual void showLabelForItemAtPosition(Item* item, Point screenPoint) {
        (void)item, (void)screenPoint;
    }
    virtual void displayCoinsAtPositionWithPrice(Point screenPoint, float price) {
        (void)screenPoint, (void)price;
    }
    virtual void displayXpAddedNumberWithAmount(Point screenPoint, float amount) {
        (void)screenPoint, (void)amount;
    }
    virtual void displayXPAddedAnimation(Point screenPoint) { (void)screenPoint; }
    virtual void showToolTipWithTextAtPositionAutoHide(const std::string& text, Point screenPoint,
                                                       bool autoHide) {
        (void)text, (void)screenPoint, (void)autoHide;
    }

    // RewardsPopup::checkForReward on a new pop-up node (the daily reward)
    virtual void checkForReward() {}
};

}  // namespace boutique
