/*
 * Forwards each MakerServices call to the shared purchase manager, offer controller or rating
 * helper. Only checkForExpiredOffers adds logic: a flag lets it grant owed items on its first call
 * alone, then on every call it checks expired offers and serves waiting purchases, in that order.
 */
#include "game/commerce/GameCommerce.h"

#include "game/commerce/AppRating.h"
#include "game/commerce/InAppOfferController.h"
#include "game/commerce/InAppPurchaseManager.h"

namespace boutique {

void GameCommerce::appRatingAppLaunched() {
    AppRating::appLaunched();
}

void GameCommerce::addPaymentTransactionObserver() {
    InAppPurchaseManager::shared().addPaymentTransactionObserver();
}

bool GameCommerce::isInAppOpened() {
    return InAppPurchaseManager::shared().isInAppOpened();
}

bool GameCommerce::isSale() {
    return InAppPurchaseManager::shared().isSale();
}

void GameCommerce::requestProUpgradeProductData() {
    InAppPurchaseManager::shared().requestProUpgradeProductData();
}

// True exactly when the controller returns an active offer.
bool GameCommerce::hasActiveInAppOffer() {
    return InAppOfferController::shared().getActiveInAppOfferNew().has_value();
}

void GameCommerce::checkForInAppOffersNew(bool force) {
    InAppOfferController::shared().checkForInAppOffersNew(force);
}

void GameCommerce::processInAppOffers(const Value& promotions) {
    InAppOfferController::shared().processInAppOffers(promotions);
}

void GameCommerce::processFlowOffer(const Value& flow) {
    InAppOfferController::shared().processFlowOffer(flow);
}

void GameCommerce::checkForExpiredOffers() {
    auto& offers = InAppOfferController::shared();
    // The flag is set before the grant, so owed items are granted once per instance, however often
    // the check runs.
    if (!servedAtStart_) {
        servedAtStart_ = true;
        offers.grantOwedItems();
    }
    offers.checkForExpiredOffers();
    InAppPurchaseManager::shared().serveWaitingPurchases();
}

}  // namespace boutique
