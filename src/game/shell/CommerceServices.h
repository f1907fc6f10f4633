#pragma once
// What the application shell asks of the purchase manager, the offer scheduler,
// the rate prompt, the Supersonic wrapper and the maker's analytics and event
// reporter. Empty until they exist; they install their own implementation in
// ShellServices.

#include <functional>
#include <string>

#include "foundation/Value.h"
#include "game/shell/ItemInfo.h"

namespace boutique {

class CommerceServices {
public:
    using InfoForItem = std::function<ItemInfo(int itemId)>;

    virtual ~CommerceServices() = default;

    // AppRating::appLaunched
    virtual void appRatingAppLaunched() {}

    // InAppPurchaseManager
    virtual void addPaymentTransactionObserver() {}
    virtual bool inAppIsInAppOpened() { return false; }
    virtual bool inAppIsSale() { return false; }

    // InAppOfferController::getActiveInAppOfferNew answers an offer
    virtual bool hasActiveInAppOffer() { return false; }

    // SuperSonicManager::get, then its two start calls
    virtual void superSonicInitBrandConnect() {}
    virtual void superSonicInitOfferWallConnect() {}

    // QuorAnalytics::startSession:withDelegate:
    virtual void quorAnalyticsStartSession(const std::string& sessionId, InfoForItem delegate) {
        (void)sessionId, (void)delegate;
    }

    // QuorEvents
    virtual void quorEventsStartEvents() {}
    virtual void quorEventsReportEvent(const std::string& name) { (void)name; }
    virtual void quorEventsReportEventWithDictValue(const std::string& name,
                                                    const Dictionary& value) {
        (void)name, (void)value;
    }
};

}  // namespace boutique
