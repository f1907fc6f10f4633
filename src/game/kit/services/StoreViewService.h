#pragma once
// What the parts below ask of the store view, its HUD and the play scene: whether the store
// view has loaded, whether the player is editing, whose store is shown, the HUD's labels,
// menus and pop-ups. The play part answers once it exists; until then every call is empty and
// answers zero values, as a store view that is not there does. What happens on the floors
// (coins, experience, tooltips, a machine's menus) reaches the screen as the store part's
// floor notices instead.

#include <functional>
#include <memory>
#include <optional>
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

    // What a floor's clouds are laid out for: every piece of the HUD over the floor at its
    // largest, in screen points (origin at the bottom left), which they keep what they say
    // off; and the zoom the store view opens the floor at, which their heights are found for
    // (none: the zoom now).
    struct CloudRoom {
        std::vector<Rect> hud;        // the HUD's pieces shown now, at their largest
        std::vector<Rect> hudAtMost;  // every piece that can show, at its largest
        float openingZoom = 0;
        // From the floor shown to the screen at the view the floor opens on.
        std::optional<AffineTransform> opening;
    };
    virtual CloudRoom cloudRoom() { return {}; }

    // The floor on screen (GameLayer::getLevel)
    virtual bool checkForBlockedDoors() { return false; }

    // GameScene: whether a neighbour's store is shown.
    virtual bool isNeighbor() { return false; }

    // HudLayer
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
