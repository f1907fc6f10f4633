#pragma once
// "Trade Coins": coins for gems at four fixed rates. A trade the player cannot pay for asks to
// buy gems; one the player can pay for asks to confirm. Either question comes in front of the
// trade pop-up, which comes back after it. No screen of the game opens it: it is ready for the
// day one does (queued on the HUD).

#include <array>
#include <memory>
#include <utility>

#include "game/kit/ui/PopUpLayer.h"

namespace boutique {

class Menu;
class MenuItem;

class ConvertCoinsMenu : public PopUpLayer {
public:
    // (coins received, gems paid), by button tag.
    using Trade = std::pair<int, int>;
    static constexpr std::array<Trade, 4> kTradeRatios{
        {{10000, 10}, {25000, 25}, {50000, 50}, {100000, 100}}};

    static std::shared_ptr<ConvertCoinsMenu> create();

    const std::shared_ptr<Menu>& menu() const { return menu_; }
    Trade selectedRatio() const { return selectedRatio_; }

    void buyCoins(MenuItem* button);
    void commitPurchase();
    void wantGems();
    void exitMenu() override;

private:
    void setAppearance();
    void loadData();
    std::shared_ptr<ConvertCoinsMenu> self();

    std::shared_ptr<Menu> menu_;
    Trade selectedRatio_{0, 0};
};

}  // namespace boutique
