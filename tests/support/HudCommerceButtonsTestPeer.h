#pragma once
// What tests read of the HUD's commerce buttons beyond what the game asks of them: the offer
// buttons the HUD built and the sale stickers on the coin and gem bars.

#include <memory>

#include "game/play/HudCommerceButtons.h"
#include "game/play/HudLayer.h"

namespace boutique {

class HudCommerceButtonsTestPeer {
public:
    static const std::shared_ptr<MenuItem>& getSpecialOfferBtn(const HudLayer& hud) {
        return hud.commerce().specialOfferBtn();
    }
    static const std::shared_ptr<MenuItem>& getInAppOfferBtn(const HudLayer& hud) {
        return hud.commerce().inAppOfferBtn();
    }
    static const std::shared_ptr<Sprite>& getSaleSticky(const HudLayer& hud) {
        return hud.commerce().saleSticky_;
    }
    static const std::shared_ptr<Sprite>& getSaleStickyCoins(const HudLayer& hud) {
        return hud.commerce().saleStickyCoins_;
    }
};

}  // namespace boutique
