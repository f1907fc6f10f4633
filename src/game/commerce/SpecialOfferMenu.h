#pragma once
// The special offers: catalogue objects the server offers for a while at other prices, in a
// sideways list with each object's picture, name, catalogue price struck through, offer price
// and "Buy". A player who cannot pay is asked to buy coins or gems first, in front of this
// pop-up, which comes back after. One who can pay gets the shop, shrunk, and the placing of
// the object by its kind; the offer price is charged when the place is confirmed.

#include <memory>
#include <vector>

#include "game/commerce/CommerceArt.h"
#include "game/data/GameProfile.h"
#include "game/kit/ui/PopUpLayer.h"

namespace boutique {

class MenuItem;

class SpecialOfferMenu : public PopUpLayer {
public:
    static std::shared_ptr<SpecialOfferMenu> initWithSpecialOfferItems(
        GameProfile::ProfileList items);

    // What buying an object starts, by its kind.
    enum class Placing { None, Item, WallItem, Tile, Wall };
    static Placing placingFor(const ProfileObject& object);
    // Whether an object is priced in gems here (its current gem price is not 0).
    static bool pricedInGems(const ProfileObject& object);

    const GameProfile::ProfileList& specialOfferItems() const { return specialOfferItems_; }
    const commerceart::OfferFrame& frame() const { return frame_; }
    const std::vector<std::shared_ptr<MenuItem>>& buyButtons() const { return buyButtons_; }

    void appearFinished() override;
    void buyItem(MenuItem* button);
    void exitMenu() override;
    void exitMenuAfterOffer() { exitMenu(); }

private:
    void setAppearance();
    void askToBuyMore(bool gems);

    GameProfile::ProfileList specialOfferItems_;
    commerceart::OfferFrame frame_;
    std::vector<std::shared_ptr<MenuItem>> buyButtons_;
};

}  // namespace boutique
