#pragma once
// The play part's answers to what the parts below ask of the store view, its HUD and the
// play scene: the store view's load, mode, floors, earnings and sale, the play scene's visit
// flag and quick saves, and the HUD's share, which goes to the shared HudLayer.

#include "game/kit/services/StoreViewService.h"
#include "game/store/FloorNotices.h"

namespace boutique {

class PlayStoreViewService : public StoreViewService {
public:
    // GameLayer and GameScene
    bool getDidFinishGameLayerLoad() override;
    bool isEditing() override;
    int shownStoreType() override;
    int gameMode() override;
    float zoom() override;
    Point lastGoodPosition() override;
    int lastGoodDirection() override;
    void deselectObject() override;
    void setPlaceMerchWithMachine(int merchId, Machine& machine) override;
    void updateEarningsWithPopup(bool popup) override;
    void saleStarted() override;
    void stopSaleAction() override;
    void reloadWallAndTileTextures() override;
    bool checkForBlockedDoors() override;
    void setLevelEditing(bool editing) override;

    bool isNeighbor() override;
    bool gameSceneIsRunning() override;
    void scheduleQuickSave(double delay, double interval) override;
    void unscheduleQuickSave() override;

    // HudLayer
    void displayNotification(const std::string& title, const std::string& message,
                             std::function<void()> onConfirm, int options) override;
    void updateReputation() override;
    bool removePopUpFromHud(PopUpLayer& popUp) override;
    void checkNetworkStatus() override;
    void addLuckyCharmsMenu() override;
    void addCoinsMenu() override;
    bool isFloorMenuOpened() override;
    void openCloseFloorMenu() override;
    void setSocialPointsLabel(int points) override;
    void checkForReward() override;
    void showSpecialOfferMenu(const Array& ids) override;
    void showMerchStatusMenu(Machine& machine) override;
    void showMachineMenu(Machine& machine) override;
    void openExpandStoreMenuWitSize(Size size) override;
    void showLabelForItemAtPosition(Item* item, Point screenPoint) override;
    void displayCoinsAtPositionWithPrice(Point screenPoint, float price) override;
    void displayXpAddedNumberWithAmount(Point screenPoint, float amount) override;
    void displayXPAddedAnimation(Point screenPoint) override;
    void showToolTipWithTextAtPositionAutoHide(const std::string& text, Point screenPoint,
                                               bool autoHide) override;
    void startPrizeMode() override;
    void showExclamationOnShopMenu() override;

    // What the floors post for the screen (play's install() subscribes it): each notice
    // shown as the store view and its HUD show it.
    void showFloorNotice(const FloorNotice& notice);
};

}  // namespace boutique
