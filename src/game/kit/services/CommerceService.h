#pragma once
// What the parts below ask of commerce: the purchase manager, the offer scheduler, the rate
// prompt, the Supersonic wrapper and the maker's analytics and event reporter. The commerce
// part answers once it exists; until then every call is empty and answers zero values (no
// purchase window open, no sale, no offer).

#include <functional>
#include <string>

#include "foundation/Value.h"
#include "game/kit/services/ItemInfo.h"

namespace boutique {

class CommerceService {
public:
    using InfoForItem = std::function<ItemInfo(int itemId)>;

    virtual ~CommerceService() = default;

    // AppRating::appLaunched
    virtual void appRatingAppLaunched() {}

    // InAppPurchaseManager
    virtual void addPaymentTransactionObserver() {}
    virtual bool isInAppOpened() { return false; }
    virtual bool isSale() { return false; }
    virtual void requestProUpgradeProductData() {}

    // InAppOfferController
    // getActiveInAppOfferNew answers an offer.
    virtual bool hasActiveInAppOffer() { return false; }
    // The offer on show was put before the player (the HUD's offer pop-up): its first
    // appearance is reported, as a flow offer's or a timed offer's.
    virtual void reportInAppOfferShown() {}
    // The icon of the cross-promotion to advertise now; empty when there is none.
    virtual std::string activeCrossPromotionIcon() { return {}; }
    virtual void checkForInAppOffersNew(bool force) { (void)force; }
    virtual void processInAppOffers(const Value& promotions) { (void)promotions; }
    virtual void processFlowOffer(const Value& flow) { (void)flow; }
    // Ends the offers past their end time.
    virtual void checkForExpiredOffers() {}

    // SuperSonicManager::get, then its two start calls
    virtual void initBrandConnect() {}
    virtual void initOfferWallConnect() {}

    // QuorAnalytics
    virtual void startSession(const std::string& sessionId, InfoForItem delegate) {
        (void)sessionId, (void)delegate;
    }
    virtual void logPurchase(int priceCoins, int priceGems, int itemId) {
        (void)priceCoins, (void)priceGems, (void)itemId;
    }

    // QuorEvents
    virtual void startEvents() {}
    virtual void reportEvent(const std::string& name) { (void)name; }
    virtual void reportEventWithDictValue(const std::string& name, const Dictionary& value) {
        (void)name, (void)value;
    }
    virtual void reportEventWithNumberValue(const std::string& name, double value) {
        (void)name, (void)value;
    }
    virtual void reportOfferPurchased(int itemId, int offerId) { (void)itemId, (void)offerId; }
    // ChartboostCommunicator::reportOfferFirstAppearance: the special offers shown.
    virtual void reportOfferFirstAppearance(const Value& offerIds) { (void)offerIds; }
    // ChartboostCommunicator: a quest started or completed.
    virtual void reportStartQuest(int questId) { (void)questId; }
    virtual void reportCompleteQuest(int questId) { (void)questId; }
};

}  // namespace boutique
