/*
 * Keeps one controller holding at most one timed and one flow offer, restored from and saved to
 * the user defaults. checkForInAppOffersNew decides whether to ask the server. The replies go
 * through processInAppOffers and processFlowOffer, which start the chosen offer's life at the
 * current clock second. checkForExpiredOffers restarts daily windows and deactivates offers past
 * their end, and postChange tells listeners the offer on show may differ. A purchase runs
 * bindOfferForPayment when the payment starts, grantBoundOffer when it is bought, then
 * settlePayment, so the extras follow the offer that was on show at payment time.
 */
#include "game/commerce/InAppOfferController.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "game/commerce/InAppPurchaseManager.h"
#include "game/commerce/Install.h"
#include "game/commerce/MakerServices.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/data/ItemObject.h"
#include "game/data/OwedItems.h"
#include "game/data/QuorSettings.h"
#include "game/data/SaveRange.h"
#include "game/data/UpdateCommunicator.h"
#include "game/net/AdReportClient.h"
#include "game/play/HudLayer.h"
#include "game/social/ServerCommunicator.h"

namespace boutique {

namespace {

// A function-local static holds the single controller; purge empties it, and the next shared()
// builds a fresh one from the stored state.
std::unique_ptr<InAppOfferController>& instance() {
    static std::unique_ptr<InAppOfferController> controller;
    return controller;
}

double now() {
    return ServerCommunicator::time();
}

std::int64_t controllerNowSeconds() {
    // Truncates toward zero, so a clock of 1234.9 gives 1234.
    return static_cast<std::int64_t>(std::trunc(now()));
}

// A whole-number remote setting, kept in a range where sums of hours in seconds stay exact.
std::int64_t setting(const char* name) {
    // The range keeps setting * 3600 exact: 1,000,000 hours is 3.6e9 seconds.
    return std::clamp<std::int64_t>(QuorSettings::settingForValue(name).asInt(), -1000000, 1000000);
}

bool flag(const char* name) {
    return QuorSettings::settingForValue(name).asBool();
}

std::string lowerCase(std::string_view s) {
    std::string out(s);
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool sameIgnoringCase(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    // An absent value on either side never matches, so two offers without uuids are not treated as
    // the same offer.
    return a && b && lowerCase(*a) == lowerCase(*b);
}

std::int64_t endAfter(std::int32_t seconds) {
    return controllerNowSeconds() + seconds;
}

// Absent or inactive offers are not alive. Otherwise the end is compared with the fractional
// clock: an end of 100 is alive at 99.5 but not at 100.
bool alive(const std::optional<InAppOffer>& offer, bool byRealEnd) {
    if (!offer || !offer->active) return false;
    const double end = static_cast<double>(byRealEnd ? offer->endTime : offer->getFakeEndTime());
    return end > now();
}

MakerServices* makerServices() {
    return commerce::services().get();
}

}  // namespace

InAppOfferController& InAppOfferController::shared() {
    if (!instance()) {
        // The pointer is stored before initialize runs, so the observer registered there finds a
        // controller through instance().
        instance().reset(new InAppOfferController());
        instance()->initialize();
    }
    return *instance();
}

void InAppOfferController::purge() {
    instance().reset();
}

InAppOfferController::InAppOfferController() = default;

void InAppOfferController::initialize() {
    auto& defaults = UserDefaults::standard();
    if (const Value stored = defaults.objectForKey(kActiveInAppOfferKey); stored.isDictionary()) {
        currentInAppOffer_ = InAppOffer::objectWithDict(stored);
        // The kind comes from which key the record was stored under, overriding the stored
        // "isFlowOffer".
        currentInAppOffer_->isFlowOffer = false;
    }
    if (const Value stored = defaults.objectForKey(kActiveFlowOfferKey); stored.isDictionary()) {
        currentFlowOffer_ = InAppOffer::objectWithDict(stored);
        currentFlowOffer_->isFlowOffer = true;
    }
    flowOffersEnded_ = defaults.boolForKey(kFlowOffersEndedKey);
    currentFlowOfferPurchased_ = defaults.boolForKey(kCurrentFlowOfferPurchasedKey);
    // Storage that frees up takes what is owed, once the change that freed it is over.
    NotificationCenter::defaultCenter().addObserver(
        observerOwner_, GameState::kStorageFreedNotification, [](const auto&) {
            // Granting is posted to the main run loop so that it runs after the change that freed
            // storage is over. The instance() check skips it when purge has dropped the controller
            // in the meantime.
            RunLoop::main().post([] {
                if (instance()) instance()->grantOwedItems();
            });
        });
}

void InAppOfferController::save() const {
    auto& defaults = UserDefaults::standard();
    // An absent offer removes its key, so the next initialize restores nothing for that kind.
    if (currentInAppOffer_) {
        defaults.setObjectForKey(InAppOffer::dictWithObject(*currentInAppOffer_),
                                 kActiveInAppOfferKey);
    } else {
        defaults.removeObjectForKey(kActiveInAppOfferKey);
    }
    if (currentFlowOffer_) {
        defaults.setObjectForKey(InAppOffer::dictWithObject(*currentFlowOffer_),
                                 kActiveFlowOfferKey);
    } else {
        defaults.removeObjectForKey(kActiveFlowOfferKey);
    }
    defaults.setBoolForKey(flowOffersEnded_, kFlowOffersEndedKey);
    defaults.setBoolForKey(currentFlowOfferPurchased_, kCurrentFlowOfferPurchasedKey);
    defaults.synchronize();
}

void InAppOfferController::postChange() const {
    // Recording what is on show here gives checkForExpiredOffers a baseline, so it re-notifies
    // only when that changes later.
    onShowAtLastCheck_ = getActiveInAppOfferNew().has_value();
    NotificationCenter::defaultCenter().postNotificationName(kOfferChangedNotification);
}

bool InAppOfferController::isInAppOfferActive(bool byRealEnd) const {
    return alive(currentInAppOffer_, byRealEnd);
}

bool InAppOfferController::isFlowOfferActive(bool byRealEnd) const {
    return alive(currentFlowOffer_, byRealEnd);
}

std::optional<InAppOffer> InAppOfferController::getActiveInAppOfferNew() const {
    // A flow offer in its window wins over a timed one in its window.
    if (isFlowOfferActive(false)) return currentFlowOffer_;
    if (isInAppOfferActive(false)) return currentInAppOffer_;
    return std::nullopt;
}

bool InAppOfferController::wasOfferPreviouslyActive(const InAppOffer& offer) const {
    if (!offer.offerUuid) return false;
    const Dictionary starts = UserDefaults::standard().dictionaryForKey(kAllStartTimesKey);
    // Any recorded start counts, however old; an offer without a uuid is never reported as seen.
    return starts.count(*offer.offerUuid) != 0;
}

// --- Asking the server -----------------------------------------------------------------------

void InAppOfferController::checkForInAppOffersNew(bool force) {
    auto& defaults = UserDefaults::standard();
    const std::int64_t nowS = controllerNowSeconds();
    // No request is made while an offer is on show. The timed branch asks when no timed offer is
    // alive by its real end and the last check is older than the fetch period, or when forced. For
    // example, a period of 6 hours is 21,600 s, so a last check 30,000 s ago triggers a request.
    if (!getActiveInAppOfferNew()) {
        if (flowOffersEnded_ || flag(kInAppOfferHasPriority)) {
            if (!isInAppOfferActive(true)) {
                const std::int64_t last = defaults.integerForKey(kLastCheckForInAppOffersKey);
                if (force || nowS - last > setting(kOfferFetchPeriodHours) * 3600) {
                    UpdateCommunicator::get().requestInAppOffers();
                }
            }
        } else if (!isFlowOfferActive(true) && !isInAppOfferActive(true)) {
            const double firstStart = defaults.doubleForKey(kFirstGameStartKey);
            const auto daysPlayed =
                static_cast<std::int64_t>(std::trunc((now() - firstStart) / 86400));
            const std::int64_t last = defaults.integerForKey(kLastCheckForFlowOffersKey);
            if (daysPlayed >= setting(kDaysToFirstInAppOffer) &&
                nowS - last > setting(kOfferShowPeriodHours) * 3600) {
                std::optional<std::string> previous;
                if (currentFlowOffer_) previous = currentFlowOffer_->offerUuid;
                UpdateCommunicator::get().requestFlowOffersWasPurchased(previous,
                                                                        currentFlowOfferPurchased_);
            }
        }
    }
    // These run on every call, whether or not a request was made.
    postChange();
    grantOwedItems();
}

void InAppOfferController::grantOwedItems() {
    auto state = GameState::loaded();
    if (!state) return;
    OwedItems::serve(*state);
}

// --- Replies ---------------------------------------------------------------------------------

void InAppOfferController::processInAppOffers(const Value& promotions) {
    // The check time is stamped before the reply is read, so even an empty or malformed reply
    // delays the next fetch by a full period.
    UserDefaults::standard().setIntegerForKey(controllerNowSeconds(), kLastCheckForInAppOffersKey);
    // The current timed offer is dropped first; when no entry is taken, the save below removes it
    // from the defaults too.
    currentInAppOffer_.reset();
    if (promotions.isArray()) {
        for (const auto& entry : promotions.asArray()) {
            if (!entry.isDictionary()) continue;
            InAppOffer offer = InAppOffer::objectWithDict(entry);
            // The first dictionary entry never seen before wins and the remaining entries are
            // ignored.
            if (wasOfferPreviouslyActive(offer)) continue;
            offer.active = true;
            offer.isFlowOffer = false;
            // The server's end and window start are replaced: life and window both start now.
            // setAsProcessed marks the uuid, so a later reply cannot pick this offer again.
            offer.endTime = endAfter(offer.offerDurationSeconds);
            offer.dailyInitializeTime = controllerNowSeconds();
            offer.setAsProcessed();
            currentInAppOffer_ = offer;
            // Deactivating the flow offer matters because getActiveInAppOfferNew prefers the flow
            // offer.
            if (currentFlowOffer_) currentFlowOffer_->active = false;
            postChange();
            save();
            return;
        }
    }
    save();
}

void InAppOfferController::processFlowOffer(const Value& flow) {
    UserDefaults::standard().setIntegerForKey(controllerNowSeconds(), kLastCheckForFlowOffersKey);
    // A nonzero "exit" ends flow offers until resetFlowAfterPurchase clears flowOffersEnded_ under
    // its remote flag; from then on checks take the timed branch.
    if (flow["exit"].asInt() != 0) {
        flowOffersEnded_ = true;
        currentFlowOfferPurchased_ = false;
        currentFlowOffer_.reset();
    } else if (flow.isDictionary()) {
        InAppOffer offer = InAppOffer::objectWithDict(flow);
        offer.active = true;
        offer.isFlowOffer = true;
        offer.endTime = endAfter(offer.offerDurationSeconds);
        offer.dailyInitializeTime = controllerNowSeconds();
        currentFlowOffer_ = offer;
        currentFlowOfferPurchased_ = false;
        if (currentInAppOffer_) currentInAppOffer_->active = false;
        postChange();
    }
    // The save runs in every case, including a reply that is neither "exit" nor a dictionary.
    save();
}

// --- Windows and ends ------------------------------------------------------------------------

void InAppOfferController::checkForExpiredOffers() {
    bool changed = false;
    const double t = now();
    const std::int64_t period = setting(kOfferShowPeriodHours) * 3600;
    for (auto* offer : {&currentFlowOffer_, &currentInAppOffer_}) {
        if (!*offer) continue;
        InAppOffer& o = **offer;
        // A live offer whose window started more than a show period ago gets a new window from
        // now. For example, with a period of 86,400, a window start of 1,000 and t = 90,000,
        // 87,400 < 90,000, so the window restarts at 90,000.
        if (o.active && t <= o.endTime && o.dailyInitializeTime + period < t) {
            o.dailyInitializeTime = controllerNowSeconds();
            postChange();
            changed = true;
        }
        // The two tests need t <= endTime and t > endTime respectively, so at most one of them
        // changes a given offer in a pass.
        if (o.active && t > o.endTime) {
            o.active = false;
            postChange();
            changed = true;
        }
    }
    // A visible window that ends changes no stored value, but the offer on show is gone: the
    // HUD takes its button and pop-up away on the notice.
    const bool onShow = getActiveInAppOfferNew().has_value();
    // Before any postChange or earlier check, onShowAtLastCheck_ is empty and no extra notice is
    // sent.
    if (onShowAtLastCheck_ && *onShowAtLastCheck_ != onShow) postChange();
    onShowAtLastCheck_ = onShow;
    if (changed) save();
}

void InAppOfferController::resetFlowAfterPurchase() {
    // The save runs whether or not the flag is set.
    if (flag(kResetFlowAfterNormalPurchase)) flowOffersEnded_ = false;
    save();
}

// --- The offer of a payment ------------------------------------------------------------------

std::optional<std::string> InAppOfferController::productSoldBy(const InAppOffer& offer) {
    const auto& store = InAppPurchaseManager::shared();
    // The sale pack is tried before the normal one; the id is returned as written in the offer,
    // with its case kept.
    for (const auto& id : {offer.productIdToBuyOnSale, offer.productIdToBuy}) {
        if (id && store.purchaseObjectForProductId(*id)) return id;
    }
    return std::nullopt;
}

void InAppOfferController::bindOfferForPayment(const std::string& productId) {
    auto& defaults = UserDefaults::standard();
    Dictionary bound = defaults.dictionaryForKey(kBoundPurchasesKey);
    const auto offer = getActiveInAppOfferNew();
    // A snapshot of the offer is stored, so the extras later follow the offer as it was at payment
    // time even if the current one changes. Any other outcome erases a stale binding for this
    // product.
    if (offer && sameIgnoringCase(productSoldBy(*offer), productId)) {
        bound[lowerCase(productId)] = InAppOffer::dictWithObject(*offer);
    } else {
        bound.erase(lowerCase(productId));
    }
    if (bound.empty()) {
        defaults.removeObjectForKey(kBoundPurchasesKey);
    } else {
        defaults.setObjectForKey(Value(std::move(bound)), kBoundPurchasesKey);
    }
    defaults.synchronize();
}

void InAppOfferController::settlePayment(const std::string& productId) {
    auto& defaults = UserDefaults::standard();
    Dictionary bound = defaults.dictionaryForKey(kBoundPurchasesKey);
    // With no binding there is nothing to write, and the defaults are left untouched; unlike
    // bindOfferForPayment, this does not synchronize.
    if (bound.erase(lowerCase(productId)) == 0) return;
    if (bound.empty()) {
        defaults.removeObjectForKey(kBoundPurchasesKey);
    } else {
        defaults.setObjectForKey(Value(std::move(bound)), kBoundPurchasesKey);
    }
}

void InAppOfferController::grantBoundOffer(const std::string& productId) {
    const Dictionary bound = UserDefaults::standard().dictionaryForKey(kBoundPurchasesKey);
    auto found = bound.find(lowerCase(productId));
    // A missing or non-dictionary binding grants nothing.
    if (found == bound.end() || !found->second.isDictionary()) return;
    InAppOffer offer = InAppOffer::objectWithDict(found->second);
    // Bound only when it sold this product: through its sale pack or, lacking one, its normal.
    if (!sameIgnoringCase(offer.productIdToBuyOnSale, productId) &&
        !sameIgnoringCase(offer.productIdToBuy, productId)) {
        return;
    }
    grantExtras(std::move(offer));
}

void InAppOfferController::grantExtras(InAppOffer offer) {
    auto state = GameState::loaded();
    // Without a loaded game state nothing is granted, and the offer also stays active.
    if (!state) return;
    if (offer.rewardCoins >= 1) {
        state->setPlayerMoney(SaveRange::addCurrency(state->playerMoney(), offer.rewardCoins));
    }
    if (offer.rewardGems >= 1) {
        state->setPlayerGems(SaveRange::addCurrency(state->playerGems(), offer.rewardGems));
    }
    bool granted = false;
    for (const auto& record : offer.rewards) {
        if (!record.isDictionary()) continue;
        const auto item = record.getInt("item");
        // Only ids from 1 to INT32_MAX that name a catalogue item are granted.
        if (item <= 0 || item > INT32_MAX ||
            !GameProfile::get().getItemWithId(static_cast<int>(item))) {
            continue;
        }
        // Units go one at a time while storage has room, and the rest are owed. For example, an
        // amount of 5 with room for 3 stores 3 and owes 2. A nonpositive amount stores nothing,
        // but the record still counts as granted.
        const std::int64_t amount = std::min<std::int64_t>(record.getInt("amount"), 100000);
        std::int64_t owed = 0;
        for (std::int64_t unit = 0; unit < amount; ++unit) {
            if (state->canAddToStorage()) {
                state->addToStorageFront(static_cast<int>(item));
            } else {
                ++owed;
            }
        }
        OwedItems::owe(static_cast<int>(item), owed);
        granted = true;
    }
    auto hud = HudLayer::existing();
    // The notice depends on all units owed, including ones left from earlier grants.
    if (OwedItems::unitsOwed() > 0 && hud) {
        hud->displayNotificationWithTitleAndMessage(
            "Not enough storage space!",
            "Please make more space for your new free items. Items will be put in your storage "
            "next time you start Modaria.");
    }
    if (granted && hud) hud->openFunctionalTab(16);
    // Without a uuid, or without maker services, no purchase is reported.
    if (auto* maker = makerServices(); maker && offer.offerUuid) {
        if (offer.isFlowOffer) {
            maker->adReports().reportFlowOfferPurchased(*offer.offerUuid);
        } else {
            maker->adReports().reportInAppOfferPurchased(*offer.offerUuid);
        }
    }
    // The offer ends with its purchase; it is the current one of its kind when it still is.
    for (auto* current : {&currentFlowOffer_, &currentInAppOffer_}) {
        if (*current && sameIgnoringCase((*current)->offerUuid, offer.offerUuid)) {
            (*current)->active = false;
        }
    }
    // Stamping the flow check time makes the next flow request wait a full show period from the
    // purchase. These flags and the deactivation reach the user defaults only at the next save().
    if (currentFlowOffer_ && sameIgnoringCase(currentFlowOffer_->offerUuid, offer.offerUuid)) {
        currentFlowOfferPurchased_ = true;
        UserDefaults::standard().setIntegerForKey(controllerNowSeconds(),
                                                  kLastCheckForFlowOffersKey);
    }
    postChange();
}

}  // namespace boutique
