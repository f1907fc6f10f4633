#pragma once
// Commerce as the parts below it meet it (GameServices::commerce): the maker's services, and
// the answers of the purchase manager, the offer controller and the rate prompt. Main thread
// only.

#include <memory>

#include "game/commerce/MakerServices.h"

namespace boutique {

class GameCommerce : public MakerServices {
public:
    using MakerServices::MakerServices;

    void appRatingAppLaunched() override;

    void addPaymentTransactionObserver() override;
    bool isInAppOpened() override;
    bool isSale() override;
    void requestProUpgradeProductData() override;

    bool hasActiveInAppOffer() override;
    void checkForInAppOffersNew(bool force) override;
    void processInAppOffers(const Value& promotions) override;
    void processFlowOffer(const Value& flow) override;
    // The play scene's one-second check: ends offers and opens their windows, and at its first
    // call after start serves the owed items; purchases that came before the player state was
    // loaded are credited.
    void checkForExpiredOffers() override;

private:
    bool servedAtStart_ = false;
};

}  // namespace boutique
