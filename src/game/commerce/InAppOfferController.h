#pragma once
// The scheduler of timed ("promotions") and flow offers: at most one current offer of each
// kind, kept in the user defaults; when to ask the content server for new ones; the daily
// visible windows and the end of offers; the extras of an offer whose pack was bought; and the
// items owed because storage was full ("inAppOfferItemsForStorage", one record per item with
// the units still owed), served at start, at every check and whenever storage frees up. Posts
// kOfferChangedNotification whenever the offer on show may have changed. All times are
// game-clock seconds. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "foundation/Value.h"
#include "game/commerce/InAppOffer.h"

namespace boutique {

class InAppOfferController {
public:
    static constexpr const char* kOfferChangedNotification =
        "kNotificationUpdateCommunicatorInAppOfferChange";
    // User defaults.
    static constexpr const char* kActiveInAppOfferKey = "activeInAppOffer";
    static constexpr const char* kActiveFlowOfferKey = "activeFlowOffer";
    static constexpr const char* kFlowOffersEndedKey = "__offers_flowOffersEnded";
    static constexpr const char* kCurrentFlowOfferPurchasedKey =
        "__offers_currentFlowOfferPurchased";
    static constexpr const char* kLastCheckForInAppOffersKey = "lastCheckForInAppOffers";
    static constexpr const char* kLastCheckForFlowOffersKey = "lastCheckForFlowOffers";
    static constexpr const char* kAllStartTimesKey = "allInAppOffersStartTime";
    static constexpr const char* kOwedItemsKey = "inAppOfferItemsForStorage";
    static constexpr const char* kFirstGameStartKey = "firstGameStart";
    // The offer bound to the running payment of its pack, by product id (lower case).
    static constexpr const char* kBoundPurchasesKey = "__offers_boundPurchases";
    // Remote settings.
    static constexpr const char* kInAppOfferHasPriority = "_offers_inAppOfferHasPriority";
    static constexpr const char* kOfferFetchPeriodHours = "_offers_offerFetchPeriodHours";
    static constexpr const char* kDaysToFirstInAppOffer = "_offers_daysToFirstInAppOffer";
    static constexpr const char* kOfferShowPeriodHours = "_offers_offerShowPeriodHours";
    static constexpr const char* kOfferHoursPerPeriod = "_offers_offerHoursPerPeriod";
    static constexpr const char* kResetFlowAfterNormalPurchase =
        "_offers_resetFlowAfterNormalPurchase";

    // The shared controller, reading the stored state when made; purge drops it.
    static InAppOfferController& shared();
    static void purge();

    // The offer on show: the flow offer in its window, else the timed one in its window.
    std::optional<InAppOffer> getActiveInAppOfferNew() const;
    // Whether the current offer of that kind is live, judged by its real end (YES) or the end
    // of its window (NO).
    bool isInAppOfferActive(bool byRealEnd) const;
    bool isFlowOfferActive(bool byRealEnd) const;

    void checkForInAppOffersNew(bool force);
    void processInAppOffers(const Value& promotions);
    void processFlowOffer(const Value& flow);
    void checkForExpiredOffers();
    void resetFlowAfterPurchase();
    bool wasOfferPreviouslyActive(const InAppOffer& offer) const;
    void save() const;
    // Puts owed items into storage while it has room; the rest stays owed.
    void grantOwedItems();

    // --- The offer of a payment --------------------------------------------------------
    // The pack an offer sells, the one its pop-up shows and buys: its sale pack when the store
    // knows it, else its normal pack (an offer may name that one alone); none when the store
    // knows neither.
    static std::optional<std::string> productSoldBy(const InAppOffer& offer);
    // A payment of this product starts: the offer on show that sells it is bound to it.
    void bindOfferForPayment(const std::string& productId);
    // The payment of this product was bought: the extras of the offer bound to it (none when
    // no offer was bound) are granted, the offer ends and its purchase is reported. The caller
    // saves the player state, then calls settlePayment.
    void grantBoundOffer(const std::string& productId);
    // The payment is over (credited, refused or failed): the binding goes.
    void settlePayment(const std::string& productId);

    const std::optional<InAppOffer>& currentInAppOffer() const { return currentInAppOffer_; }
    const std::optional<InAppOffer>& currentFlowOffer() const { return currentFlowOffer_; }
    bool flowOffersEnded() const { return flowOffersEnded_; }
    bool currentFlowOfferPurchased() const { return currentFlowOfferPurchased_; }

private:
    InAppOfferController();
    void initialize();
    void postChange() const;
    void grantExtras(InAppOffer offer);

    std::optional<InAppOffer> currentInAppOffer_;
    std::optional<InAppOffer> currentFlowOffer_;
    bool flowOffersEnded_ = false;
    bool currentFlowOfferPurchased_ = false;
    // Whether an offer was on show at the last notice or expiry check (none before either).
    mutable std::optional<bool> onShowAtLastCheck_;
    std::shared_ptr<int> observerOwner_ = std::make_shared<int>(0);
};

}  // namespace boutique
