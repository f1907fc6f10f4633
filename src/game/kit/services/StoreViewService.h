#pragma once
// What the parts below ask of the store view, its HUD and the play scene: whether the store
// view has loaded, whether the player is editing, whose store is shown, the HUD's labels,
// menus and pop-ups. The play part answers once it exists; until then every call is empty and
// answers zero values, as a store view that is not there does. What happens on the floors
// (coins, experience, tooltips, a machine's menus) reaches the screen as the store part's
// floor notices instead.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Geometry.h"
#include "foundation/Value.h"

namespace boutique {

class PopUpLayer;

class StoreViewService {
public:
    virtual ~StoreViewService() = default;

    // GameLayer
    virtual bool getDidFinishGameLayerLoad() { return false; }
    virtual bool isEditing() { return false; }
    // The `type` of the store on screen (GameLayer::store).
    virtual int shownStoreType() { return 0; }
    // The store view's zoom: cloud menus over objects keep their size on screen by it.
    virtual float zoom() { return 1.0f; }
    // Where the item being moved last stood validly.
    virtual Point lastGoodPosition() { return Point(); }
    virtual int lastGoodDirection() { return 0; }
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
    // The Design button's new-items mark: the catalogue found new featured items.
    virtual void showExclamationOnShopMenu() {}
    // A saved level challenge still running: the prize button and its countdown again.
    virtual void startPrizeMode() {}
    // The special-offer pop-up for the offered catalogue ids, numbers or "%d" strings.
    virtual void showSpecialOfferMenu(const Array& ids) { (void)ids; }

    // RewardsPopup::checkForReward on a new pop-up node (the daily reward)
    virtual void checkForReward() {}
};

}  // namespace boutique
