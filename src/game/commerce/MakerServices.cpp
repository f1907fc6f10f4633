/*
 * Implements the commerce service the game calls for analytics, events and ad reports by
 * forwarding each call to one of three clients. Each client is created on first access and uses
 * the transport given at construction. observeLifecycle pauses and resumes the sessions on
 * application notifications, and observeMoney turns purchases into analytics logs and offer
 * reports and level-ups into events. Both capture a weak pointer, so a handler that runs after
 * destruction does nothing; both also need the object already owned by a shared_ptr. The remaining
 * methods pass through to the offer, cross-promotion and Supersonic managers.
 */
#include "game/commerce/MakerServices.h"

#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "game/commerce/CrossPromotionManager.h"
#include "game/commerce/InAppOfferController.h"
#include "game/commerce/SuperSonicManager.h"
#include "game/data/CatalogueEnvironment.h"
#include "game/data/ProfileObject.h"
#include "game/data/QuorSettings.h"
#include "game/kit/services/GameServices.h"
#include "game/net/AdReportClient.h"
#include "game/net/AnalyticsClient.h"
#include "game/net/EventReporter.h"
#include "game/social/Install.h"
#include "game/social/ServerCommunicator.h"
#include "game/social/SocialState.h"
#include "platform/Application.h"

namespace boutique {

// A null transport is kept as is and passed to each client.
MakerServices::MakerServices(std::shared_ptr<Transport> transport)
    : transport_(std::move(transport)) {}

MakerServices::~MakerServices() {
    // Only when observeMoney subscribed.
    if (money_) GameState::unsubscribeFromMoney(*money_);
}

void MakerServices::observeLifecycle() {
    // The lifecycle observers are registered under this token.
    lifecycleOwner_ = std::make_shared<int>(0);
    auto& center = NotificationCenter::defaultCenter();
    std::weak_ptr<MakerServices> weak = weak_from_this();
    const std::weak_ptr<const void> owner = lifecycleOwner_;
    // These handlers test analytics_ and events_ directly, so a notification that arrives before a
    // client exists is ignored rather than creating it. Resign and active drive the analytics
    // session; background and foreground drive the event reporter.
    center.addObserver(owner, kApplicationWillResignActiveNotification, [weak](const auto&) {
        if (auto self = weak.lock(); self && self->analytics_) self->analytics_->pauseSession();
    });
    center.addObserver(owner, kApplicationDidBecomeActiveNotification, [weak](const auto&) {
        if (auto self = weak.lock(); self && self->analytics_) self->analytics_->resumeSession();
    });
    center.addObserver(owner, kApplicationDidEnterBackgroundNotification, [weak](const auto&) {
        if (auto self = weak.lock(); self && self->events_) self->events_->pauseSession();
    });
    center.addObserver(owner, kApplicationWillEnterForegroundNotification, [weak](const auto&) {
        if (auto self = weak.lock(); self && self->events_) self->events_->resumeSession();
    });
}

void MakerServices::observeMoney() {
    // Subscribes once; a later call keeps the first subscription.
    if (money_) return;
    std::weak_ptr<MakerServices> weak = weak_from_this();
    money_ =
        GameState::subscribeToMoney([weak](const GameState&, const GameState::MoneyChange& change) {
            using Kind = GameState::MoneyChange::Kind;
            auto self = weak.lock();
            if (!self) return;
            // A purchase counts only when the change carries its record; kinds other than these
            // two are ignored.
            if (change.kind == Kind::Purchase && change.purchased) {
                self->purchaseMade(*change.purchased, change.coins, change.gems);
            } else if (change.kind == Kind::LevelReached) {
                self->levelReached(change.after);
            }
        });
}

void MakerServices::levelReached(int level) {
    reportEventWithNumberValue("USER_REACHED_LEVEL", level);
    if (!hasActiveInAppOffer()) checkForInAppOffersNew(true);
}

void MakerServices::purchaseMade(const ProfileObject& record, int coins, int gems) {
    // Paid at other than the catalogue's price: an offer of the day, if one names the record.
    if (coins != record.priceCoinsFromPlist() || gems != record.priceGemsFromPlist()) {
        const Dictionary offers = UserDefaults::standard().dictionaryForKey("currentOffersDict");
        auto it = offers.find(std::to_string(record.objectId()));
        // The offer is reported only when its entry holds an offerId; the analytics log below
        // happens either way.
        if (it != offers.end() && it->second.contains("offerId")) {
            reportOfferPurchased(record.objectId(), static_cast<int>(it->second.getInt("offerId")));
        }
    }
    logPurchase(coins, gems, record.objectId());
}

// --- Analytics ---------------------------------------------------------------------------

AnalyticsClient& MakerServices::analytics() {
    if (!analytics_) {
        AnalyticsClient::Hooks hooks;
        // The client belongs to this object, which outlives its hooks.
        hooks.onRefreshed = [this] {
            if (feedsCatalogue_)
                CatalogueEnvironment::setAnalyticsValues(analytics_->storage().values());
            NotificationCenter::defaultCenter().postNotificationName(kRefreshedNotification);
        };
        analytics_ = std::make_unique<AnalyticsClient>(std::move(hooks), transport_);
    }
    return *analytics_;
}

void MakerServices::startSession(const std::string& sessionId, InfoForItem delegate) {
    analytics().startSession(sessionId, std::move(delegate));
}

void MakerServices::logPurchase(int priceCoins, int priceGems, int itemId) {
    analytics().logPurchase({priceCoins, priceGems}, itemId);
}

void MakerServices::feedCatalogue() {
    feedsCatalogue_ = true;
    // Creates the client if needed and hands over the values already in its storage, before any
    // refresh arrives.
    CatalogueEnvironment::setAnalyticsValues(analytics().storage().values());
}

// --- Events ------------------------------------------------------------------------------

EventReporter& MakerServices::events() {
    if (!events_) {
        EventReporter::Hooks hooks;
        // The hooks read the remote setting and the social device id each time the reporter calls
        // them, not now.
        hooks.enabled = [] { return QuorSettings::settingForValue(kReportEventsSetting).asBool(); };
        hooks.udid = [] { return social::state().udid(); };
        events_ = std::make_unique<EventReporter>(std::move(hooks), transport_);
    }
    return *events_;
}

void MakerServices::startEvents() {
    // Only forces the reporter into existence.
    events();
}

void MakerServices::reportEvent(const std::string& name) {
    events().reportEvent(name);
}

void MakerServices::reportEventWithDictValue(const std::string& name, const Dictionary& value) {
    events().reportEvent(name, value);
}

void MakerServices::reportEventWithNumberValue(const std::string& name, double value) {
    events().reportEvent(name, value);
}

// --- Ad reports --------------------------------------------------------------------------

AdReportClient& MakerServices::adReports() {
    if (!adReports_) adReports_ = std::make_unique<AdReportClient>(transport_);
    return *adReports_;
}

void MakerServices::reportOfferPurchased(int itemId, int offerId) {
    adReports().reportOfferPurchased(itemId, Value(offerId));
}

std::string MakerServices::activeCrossPromotionIcon() {
    auto promotion = CrossPromotionManager::sharedInstance().checkForActiveCrossPromotion();
    // Empty when no cross-promotion is active.
    return promotion ? promotion->iconSpriteName : std::string();
}

void MakerServices::reportInAppOfferShown() {
    auto offer = InAppOfferController::shared().getActiveInAppOfferNew();
    // Without an active offer or its uuid nothing is reported; flow offers and other in-app offers
    // go to different reports.
    if (!offer || !offer->offerUuid) return;
    if (offer->isFlowOffer)
        adReports().reportFlowOfferFirstAppearance(*offer->offerUuid);
    else
        adReports().reportInAppOfferFirstAppearance(*offer->offerUuid);
}

void MakerServices::initBrandConnect() {
    SuperSonicManager::get().initBrandConnect();
}

void MakerServices::initOfferWallConnect() {
    SuperSonicManager::get().initOfferWallConnect();
}

void MakerServices::reportOfferFirstAppearance(const Value& offerIds) {
    // A value that is not an array is ignored.
    if (offerIds.isArray()) adReports().reportOfferFirstAppearance(offerIds.asArray());
}

void MakerServices::reportStartQuest(int questId) {
    adReports().reportStartQuest(questId);
}

void MakerServices::reportCompleteQuest(int questId) {
    adReports().reportCompleteQuest(questId);
}

}  // namespace boutique
