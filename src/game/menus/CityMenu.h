#pragma once
// The city map: the player's four stores on one picture of the town. A bought store is chosen
// to switch the store view to it (which closes the map: that is its only way out); a store not
// yet bought shows its ribbon, with a lock while the player's level is below the store's, and
// opens a buy pop-up once the level allows it; a bought store with earnings shows a bobbing
// badge that collects them. Opening the map counts for quests. The HUD adds it over the store
// view at z 65 with tag 122 and removes it when the map asks.

#include <memory>

#include "game/kit/ui/MenuLayer.h"

namespace boutique {

class Menu;
class MenuItem;
class Sprite;

class CityMenu : public MenuLayer {
public:
    static constexpr int kHudTag = 122;
    static constexpr int kHudZ = 65;
    // Tags inside a store item; a store item and its badge carry the store's id.
    static constexpr int kRibbonTag = 100;
    static constexpr int kBuyLabelTag = 101;
    static constexpr int kLockTag = 102;
    static constexpr int kBadgeZ = 50;
    static constexpr float kSocialHintDelay = 2.0f;
    static constexpr const char* kSocialHintShownKey = "didShowSocialNotification";

    // Built, touches on, and counted as an opening of the map (quest action 13).
    static std::shared_ptr<CityMenu> create();

    void placeBuyPopup(Point at, int priceCoins, int priceGems, int storeId);
    void mallSelected(MenuItem* item);
    void buyStore(MenuItem* button);
    void cancelClicked();
    void collectMoney(MenuItem* badge);

    const std::shared_ptr<Sprite>& background() const { return background_; }
    const std::shared_ptr<Menu>& mallMenu() const { return mallMenu_; }
    // The buy pop-up on screen, or none.
    const std::shared_ptr<Sprite>& popUpMenu() const { return popUpMenu_; }
    // The store item of an id (0 uptown, 1 park, 2 beach, 3 center), or none.
    std::shared_ptr<MenuItem> storeItem(int storeId) const;
    // The collect badge of an id, or none.
    std::shared_ptr<MenuItem> badge(int storeId) const;

private:
    void setAppearance();
    void removePopUp();
    // Moves `node` (on the map) in until it lies whole on the screen.
    static void keepOnScreen(Node& node);
    // Leaves the map: through the HUD when it is the HUD's, else from its parent.
    void closeMap();

    std::shared_ptr<Sprite> background_;
    std::shared_ptr<Menu> mallMenu_;
    std::shared_ptr<Sprite> popUpMenu_;
};

}  // namespace boutique
