#pragma once
// The play part's answers to what the parts below ask of the store view, its HUD and the
// play scene: the store view's load, mode, floors, earnings and sale, the play scene's visit
// flag, and the HUD's share, which goes to the shared HudLayer.

#include "game/kit/services/StoreViewService.h"
#include "game/store/FloorNotices.h"

namespace boutique {

class Item;
class Machine;

class PlayStoreViewService : public StoreViewService {
public:
    // GameLayer and GameScene
    bool getDidFinishGameLayerLoad() override;
    bool isEditing() override;
    int shownStoreType() override;
    float zoom() override;
    Point lastGoodPosition() override;
    int lastGoodDirection() override;
    void updateEarningsWithPopup(bool popup) override;
    void saleStarted() override;
    void stopSaleAction() override;
    void reloadWallAndTileTextures() override;
    bool checkForBlockedDoors() override;

    bool isNeighbor() override;
    CloudRoom cloudRoom() override;

    // HudLayer
    bool removePopUpFromHud(PopUpLayer& popUp) override;
    void checkNetworkStatus() override;
    void addLuckyCharmsMenu() override;
    void checkForReward() override;
    void showSpecialOfferMenu(const Array& ids) override;
    void startPrizeMode() override;
    void showExclamationOnShopMenu() override;

    // What the floors post for the screen (play's install() subscribes it): each notice
    // shown as the store view and its HUD show it.
    void showFloorNotice(const FloorNotice& notice);

private:
    // The notices' shares of the store view and the HUD.
    int gameMode();
    void deselectObject();
    void setPlaceMerchWithMachine(int merchId, Machine& machine);
    void addCoinsMenu();
    bool isFloorMenuOpened();
    void openCloseFloorMenu();
    void setSocialPointsLabel(int points);
    void showMerchStatusMenu(Machine& machine);
    void showMachineMenu(Machine& machine);
    void openExpandStoreMenuWitSize(Size size);
    void showLabelForItemAtPosition(Item* item, Point screenPoint);
    void displayCoinsAtPositionWithPrice(Point screenPoint, float price);
    void displayXpAddedNumberWithAmount(Point screenPoint, float amount);
    void displayXPAddedAnimation(Point screenPoint);
    void showToolTipWithTextAtPositionAutoHide(const std::string& text, Point screenPoint,
                                               bool autoHide);
};

}  // namespace boutique
