#include "game/commerce/InAppPurchaseManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "game/commerce/InAppOfferController.h"
#include "game/commerce/Install.h"
#include "game/commerce/MakerServices.h"
#include "game/commerce/QuorKit.h"
#include "game/data/GameState.h"
#include "game/data/SaveRange.h"
#include "game/kit/sound/SoundEngine.h"
#include "game/net/AdReportClient.h"
#include "game/net/EventReporter.h"
#include "game/play/HudLayer.h"
#include "game/play/QuickSave.h"
#include "game/play/SaveStamp.h"
#include "game/play/TutorialManager.h"
#include "game/social/ServerCommunicator.h"
#include "platform/BundleInfo.h"
#include "platform/Platform.h"

namespace boutique {

namespace {

std::unique_ptr<InAppPurchaseManager>& purchaseManager() {
    static std::unique_ptr<InAppPurchaseManager> manager;
    return manager;
}

InAppPurchaseManager::CutPoint& cutPoint() {
    static InAppPurchaseManager::CutPoint cut;
    return cut;
}

void cut(const char* point) {
    if (cutPoint()) cutPoint()(point);
}

bool containsIgnoringCase(std::string_view text, std::string_view part) {
    auto lower = [](std::string_view s) {
        std::string out(s);
        for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return out;
    };
    return lower(text).find(lower(part)) != std::string::npos;
}

MakerServices* purchaseMakerServices() {
    return commerce::services().get();
}

void setPopUpsBlocked(bool blocked) {
    if (!GameStateBase::getDidFinishLoadState()) return;
    if (auto state = GameState::get()) state->offerPacing.blockPopups = blocked;
}

void showErrorAlert() {
    QuorKit::showAlertViewWithTitle("Error",
                                    "There is a problem with the iTunes Store. Please try again "
                                    "later.",
                                    "Ok", nullptr);
}

}  // namespace

InAppPurchaseManager& InAppPurchaseManager::shared() {
    if (!purchaseManager()) purchaseManager().reset(new InAppPurchaseManager());
    return *purchaseManager();
}

void InAppPurchaseManager::purge() {
    if (purchaseManager() && purchaseManager()->observing_) {
        Platform::get().paymentStore().setTransactionsObserver(nullptr);
    }
    purchaseManager().reset();
}

void InAppPurchaseManager::setCutPointForTesting(CutPoint cut) {
    cutPoint() = std::move(cut);
}

InAppPurchaseManager::InAppPurchaseManager()
    : gemRows_(packs::rowsAsBuilt(PackKind::Gems)), coinRows_(packs::rowsAsBuilt(PackKind::Coins)) {
    for (const auto& id : packs::allProductIds()) {
        catalogue_.emplace(id, CharmsPurchaseObject::objectWithProductId(id));
    }
    NotificationCenter::defaultCenter().addObserver(
        observerOwner_, GameStateBase::kSavedNotification, [](const auto&) {
            if (purchaseManager()) purchaseManager()->stateSaved();
        });
}

std::vector<std::string> InAppPurchaseManager::unsavedTransactionIds() const {
    std::vector<std::string> ids;
    for (const auto& u : unsaved_) ids.push_back(u.transaction.transactionId);
    return ids;
}

// --- Tables and products ---------------------------------------------------------------------

std::optional<CharmsPurchaseObject> InAppPurchaseManager::purchaseObjectForProductId(
    const std::string& id) const {
    auto found = catalogue_.find(id);
    if (found == catalogue_.end()) return std::nullopt;
    return found->second;
}

std::string InAppPurchaseManager::priceTextForProductId(const std::string& id) const {
    const auto listed = products_.find(id);
    if (listed != products_.end()) return listed->second.localizedPrice();
    StoreProduct asBuilt;
    asBuilt.productId = id;
    asBuilt.price = packs::priceInCents(id) / 100.0;
    return asBuilt.localizedPrice();
}

std::array<PurchaseRatio, packs::kPacks> InAppPurchaseManager::ratiosInForce(PackKind kind) const {
    auto rows = kind == PackKind::Gems ? gemRows_ : coinRows_;
    const bool sale = isSale();
    for (int n = 1; n <= packs::kPacks; ++n) {
        PurchaseRatio& row = rows[static_cast<std::size_t>(n - 1)];
        const std::string id = packs::productId(kind, n, sale);
        if (row.productId == id) continue;
        // The store answered for the other price set (or not at all): the sale started or
        // ended since. The player pays what the lists show, so both follow the sale.
        row.productId = id;
        row.priceText = priceTextForProductId(id);
        if (const auto listed = products_.find(id); listed != products_.end())
            row.title = listed->second.title;
    }
    return rows;
}

void InAppPurchaseManager::requestProUpgradeProductData() {
    const auto ids = packs::requestIds(isSale());
    std::string list;
    for (const auto& id : ids) list += (list.empty() ? "" : ", ") + id;
    log("Asking the store for {" + list + "}");
    // Each answer is taken on its own, as the store may answer an earlier request later.
    Platform::get().paymentStore().requestProducts(ids, [](const ProductsResponse& response) {
        if (purchaseManager()) purchaseManager()->productsResponse(response);
    });
}

void InAppPurchaseManager::productsResponse(const ProductsResponse& response) {
    // Each product fills the row of its own pack, whatever place the store gave it; the amount
    // of a row is the table's.
    std::string country;
    products_.clear();
    for (const auto& product : response.products) {
        const auto pack = packs::packForProductId(product.productId);
        if (pack) {
            auto& rows = pack->kind == PackKind::Gems ? gemRows_ : coinRows_;
            PurchaseRatio& row = rows[static_cast<std::size_t>(pack->number - 1)];
            row.productId = product.productId;
            row.priceText = product.localizedPrice();
            row.title = product.title;
        } else {
            log("The store listed a product no pack table knows: " + product.productId);
        }
        if (containsIgnoringCase(product.productId, "gems")) {
            catalogue_[product.productId] = CharmsPurchaseObject::objectWithProduct(product);
        }
        products_[product.productId] = product;
        if (!product.countryCode().empty()) {
            country = product.countryCode();
            log("Store Country = " + country);
        }
    }
    if (country.empty()) {
        const char* lang = std::getenv("LANG");
        const std::string locale = lang ? lang : "";
        const auto underscore = locale.find('_');
        country = underscore == std::string::npos ? "US" : locale.substr(underscore + 1, 2);
    }
    UserDefaults::standard().setObjectForKey(Value(country), kStoreCountryKey);
    for (const auto& id : response.invalidProductIds) log("Invalid product id: " + id);

    NotificationCenter::defaultCenter().postNotificationName(kProductsFetchedNotification);
    auto hud = HudLayer::existing();
    if (hud) hud->commerce().refreshSaleSticky();

    // The sale pop-up, when nothing else stands in its way.
    if (isInAppOpened_ || !isSale() || !hud) return;
    auto state = GameState::loaded();
    if (!state || !state->isSalePopupAllowed()) return;
    if (TutorialManager::sharedTutorialManager().isInTutorial()) return;
    if (InAppOfferController::shared().getActiveInAppOfferNew()) return;
    hud->openers().addLuckyCharmsMenu();
    state->setNumOfDisplayedSalePopups(state->numOfDisplayedSalePopups() + 1);
}

// --- Sale ------------------------------------------------------------------------------------

bool InAppPurchaseManager::isSale() const {
    auto state = GameState::loaded();
    if (state && state->checkForLocalSpecialOffer()) return true;
    auto& defaults = UserDefaults::standard();
    return defaults.boolForKey(kIsSaleActiveKey) &&
           ServerCommunicator::time() <
               static_cast<double>(defaults.integerForKey(kSaleEndTimestampKey));
}

std::int64_t InAppPurchaseManager::saleEndTimestamp() const {
    auto state = GameState::loaded();
    if (!state || !state->checkForLocalSpecialOffer()) {
        return UserDefaults::standard().integerForKey(kSaleEndTimestampKey);
    }
    if (!state->offerPacing.lastLocalSpecialOffer) return 0;
    const double end = *state->offerPacing.lastLocalSpecialOffer + 86400;
    // The offer's start is a date of the save, within the years 1 to 9999 (SaveRange::date).
    return ServerCommunicator::time() < end ? static_cast<std::int64_t>(std::trunc(end)) : 0;
}

// --- Starting a payment ----------------------------------------------------------------------

void InAppPurchaseManager::purchaseCharms(const std::string& productId) {
    startPayment(productId);
}

void InAppPurchaseManager::purchaseCoins(const std::string& productId) {
    startPayment(productId);
}

void InAppPurchaseManager::startPayment(const std::string& productId) {
    PaymentStore& store = Platform::get().paymentStore();
    if (paymentRunning_) {
        log("A payment runs already; " + productId + " waits for the player's next tap");
        if (auto waiter = delegate()) {
            waiter->setInPurchase(false);
            waiter->hideBlack();
            waiter->setExitEnabled(true);
        }
        return;
    }
    if (!packs::packForProductId(productId)) {
        log("No pack sells " + productId + "; no payment started");
        showErrorAlert();
        releasePurchase();
        return;
    }
    if (!store.canMakePayments()) {
        log("The store takes no payments: " + store.unavailableReason());
        QuorKit::showAlertViewWithTitle("Store unavailable", store.unavailableReason(), "Ok",
                                        nullptr);
        releasePurchase();
        return;
    }
    setPopUpsBlocked(true);
    paymentRunning_ = productId;
    // The offer on show now is the one whose extras this payment buys, whatever happens to
    // its window before the store answers.
    InAppOfferController::shared().bindOfferForPayment(productId);
    store.addPayment(productId);
    QuorKit::showActivityIndicator();
}

// --- Transactions ----------------------------------------------------------------------------

void InAppPurchaseManager::addPaymentTransactionObserver() {
    observing_ = true;
    Platform::get().paymentStore().setTransactionsObserver(
        [](const std::vector<StoreTransaction>& transactions) {
            if (purchaseManager()) purchaseManager()->updatedTransactions(transactions);
        });
}

void InAppPurchaseManager::updatedTransactions(const std::vector<StoreTransaction>& transactions) {
    for (const auto& transaction : transactions) {
        switch (transaction.state) {
            case TransactionState::Purchased:
                completeTransaction(transaction);
                break;
            case TransactionState::Failed:
                failedTransaction(transaction);
                break;
            case TransactionState::Restored:
                restoreTransaction(transaction);
                break;
            case TransactionState::Deferred:
                deferredTransaction(transaction);
                break;
            case TransactionState::Purchasing:
                break;
        }
    }
    QuorKit::hideActivityIndicator();
}

void InAppPurchaseManager::serveWaitingPurchases() {
    auto state = GameState::loaded();
    if (!state) return;
    // A credit that went into a state since replaced (a save game taken back from the server)
    // is not in the live one: it is credited again.
    std::vector<StoreTransaction> waiting = std::move(waiting_);
    waiting_.clear();
    for (auto it = unsaved_.begin(); it != unsaved_.end();) {
        if (it->state.lock() == state) {
            ++it;
            continue;
        }
        waiting.push_back(it->transaction);
        it = unsaved_.erase(it);
    }
    if (!waiting.empty()) updatedTransactions(waiting);
}

void InAppPurchaseManager::stateSaved() {
    auto state = GameState::loaded();
    if (!state) return;
    auto held = std::move(unsaved_);
    unsaved_.clear();
    for (auto& u : held) {
        if (u.state.lock() == state &&
            state->hasProcessedTransaction(u.transaction.transactionId)) {
            finish(u.transaction.transactionId, u.transaction.productId);
        } else {
            unsaved_.push_back(std::move(u));
        }
    }
}

void InAppPurchaseManager::finish(const std::string& transactionId, const std::string& productId) {
    auto& offers = InAppOfferController::shared();
    offers.settlePayment(productId);
    offers.save();
    Platform::get().paymentStore().finishTransaction(transactionId);
}

void InAppPurchaseManager::releasePurchase() {
    if (auto waiter = delegate()) {
        waiter->setInPurchase(false);
        waiter->hideBlack();
        waiter->setExitEnabled(true);
    }
    QuorKit::hideActivityIndicator();
    setPopUpsBlocked(false);
    paymentRunning_.reset();
}

void InAppPurchaseManager::failedTransaction(const StoreTransaction& transaction) {
    if (transaction.errorCode != StoreTransaction::kErrorPaymentCancelled) showErrorAlert();
    InAppOfferController::shared().settlePayment(transaction.productId);
    if (paymentRunning_ == transaction.productId) releasePurchase();
    Platform::get().paymentStore().finishTransaction(transaction.transactionId);
}

void InAppPurchaseManager::deferredTransaction(const StoreTransaction& transaction) {
    // The payment waits for someone's approval, which may take days: the list and the pop-ups
    // go back to the player; the store delivers the decision later. The offer stays bound.
    log("Payment of " + transaction.productId + " waits for approval");
    if (paymentRunning_ == transaction.productId) releasePurchase();
}

void InAppPurchaseManager::restoreTransaction(const StoreTransaction& transaction) {
    // Packs are used up when bought: a restored one was credited when it was bought.
    log("Restored purchase of " + transaction.productId + " finished without a credit");
    InAppOfferController::shared().settlePayment(transaction.productId);
    Platform::get().paymentStore().finishTransaction(transaction.transactionId);
    if (paymentRunning_ == transaction.productId) releasePurchase();
}

void InAppPurchaseManager::completeTransaction(const StoreTransaction& transaction) {
    PaymentStore& store = Platform::get().paymentStore();
    const std::string& id = transaction.productId;
    const std::string& tid = transaction.transactionId;
    // The payment the player is waiting for, or one the store brought on its own (left
    // unfinished by an earlier run, or approved long after it was deferred).
    const bool waited = paymentRunning_ == id;

    if (!store.verifyReceipt(transaction)) {
        log("Refused purchase " + tid + " of " + id + ": its receipt is not the store's");
        if (waited) showErrorAlert();
        InAppOfferController::shared().settlePayment(id);
        store.finishTransaction(tid);
        if (waited) releasePurchase();
        return;
    }
    auto state = GameState::loaded();
    if (!state) {
        // Nothing to credit into yet: it waits for the loaded state.
        const bool known = std::any_of(waiting_.begin(), waiting_.end(),
                                       [&](const auto& t) { return t.transactionId == tid; });
        if (!known) waiting_.push_back(transaction);
        log("Purchase " + tid + " waits for the player state");
        return;
    }
    if (auto u = std::find_if(unsaved_.begin(), unsaved_.end(),
                              [&](const Unsaved& u) { return u.transaction.transactionId == tid; });
        u != unsaved_.end()) {
        if (u->state.lock() == state) {
            // Credited already; the store keeps it until a save holds the credit.
            log("Purchase " + tid + " is credited and waits for the save that holds it");
            if (paymentRunning_ == id) releasePurchase();
            return;
        }
        unsaved_.erase(u);
    }
    if (state->hasProcessedTransaction(tid)) {
        log("Purchase " + tid + " was credited before; finished without a second credit");
        InAppOfferController::shared().settlePayment(id);
        store.finishTransaction(tid);
        if (paymentRunning_ == id) releasePurchase();
        return;
    }
    const auto pack = packs::packForProductId(id);
    if (!pack) {
        // Paid for, yet no pack of ours: never thanked, never finished. It stays with the store,
        // which delivers it again to a game that knows the product.
        log("Purchase " + tid + " of unknown product " + id + " left unfinished");
        if (waited) showErrorAlert();
        if (waited) releasePurchase();
        return;
    }

    // Credit, extras, record, save: one save holds all of it, and only then is the
    // transaction finished.
    if (pack->kind == PackKind::Gems) {
        state->setPlayerGems(SaveRange::addCurrency(state->playerGems(), pack->amount));
        updateGemsPurchase(pack->amount);
    } else {
        state->setPlayerMoney(SaveRange::addCurrency(state->playerMoney(), pack->amount));
        updateCoinsPurchase(pack->amount);
    }
    cut("credited");
    auto& offers = InAppOfferController::shared();
    offers.resetFlowAfterPurchase();
    offers.grantBoundOffer(id);
    cut("extras");
    state->recordProcessedTransaction(tid);
    cut("recorded");
    const double cents = packs::priceInCents(id);
    if (cents > 0) {
        GameStateBase::setDefaultWithSave(Value(ServerCommunicator::date()), kLastPurchaseTimeKey);
    }
    if (play::tutorialHoldsSaves()) {
        // A save now would end the tutorial for good. The credit stays in memory and the store
        // keeps the purchase: the first save after the tutorial holds both and finishes it; a
        // game ended before then runs the tutorial again and is given the purchase again.
        unsaved_.push_back({transaction, state});
        log("Purchase " + tid + " credited; it is saved and finished after the tutorial");
    } else {
        // The purchase's one save, stamped as a quick save stamps it; the counters go with it.
        const bool saved = saveStamp::saveWith(*state, SaveRange::second(Clock::now()));
        cut("saved");
        if (!saved) {
            // Not finished: the next save written holds the credit and finishes it; a game
            // ended before then is given it again at the next start.
            unsaved_.push_back({transaction, state});
            log("Purchase " + tid + " credited but not saved; left unfinished");
        } else {
            finish(tid, id);
            cut("finished");
        }
    }

    if (auto waiter = delegate(); waiter && waited) waiter->purchaseCompleted();
    if (cents > 0) report(id);
    QuorKit::showAlertViewWithTitle(
        "Purchase successful", "Your purchase was successful. Thank you for supporting Modaria!",
        "Ok", nullptr);
    SoundEngine::playCashReg();
    // The save written above goes up for the neighbours, as a quick save's does; it is not
    // written again.
    play::shareSave();
    if (waited) {
        QuorKit::hideActivityIndicator();
        setPopUpsBlocked(false);
        paymentRunning_.reset();
    }
}

void InAppPurchaseManager::report(const std::string& productId) {
    const float net = packs::netRevenue(productId);
    if (auto* maker = purchaseMakerServices()) {
        maker->adReports().reportInAppPurchase(net);
        maker->reportEventWithNumberValue("MONEY_SPENT", net);
        maker->reportEvent(isSale() ? "INAPP_PURCHASE_SALE" : "INAPP_PURCHASE_NORMAL");
    }
    const std::string token = BundleInfo::string(kAdjustRevenueTokenKey);
    if (!token.empty()) Platform::get().adjust().trackRevenueEvent(token, net, "USD");
    const auto pack = packs::packForProductId(productId);
    if (pack && pack->kind == PackKind::Gems) {
        // The matched row's id, as the lists hold it.
        const std::string rowId = gemRows_[static_cast<std::size_t>(pack->number - 1)].productId;
        const float dollars = static_cast<float>(packs::priceInCents(rowId)) / 100.0f;
        Platform::get().googleAnalytics().sendTransaction(rowId, "In-app Store", dollars * 0.7f,
                                                          dollars * 0.3f, 0, "USD");
    }
}

// The counters tell of credits in the save: they reach the file with it.
void InAppPurchaseManager::updateGemsPurchase(int gems) {
    if (gems < 0) return;
    const std::int64_t total = UserDefaults::standard().integerForKey(kGemsPurchasedKey) + gems;
    GameStateBase::setDefaultWithSave(Value(total), kGemsPurchasedKey);
    GameStateBase::setDefaultWithSave(Value(std::int64_t{2}), kLastPurchaseTypeKey);
}

void InAppPurchaseManager::updateCoinsPurchase(int coins) {
    if (coins < 0) return;
    const std::int64_t total = UserDefaults::standard().integerForKey(kCoinsPurchasedKey) + coins;
    GameStateBase::setDefaultWithSave(Value(total), kCoinsPurchasedKey);
    GameStateBase::setDefaultWithSave(Value(std::int64_t{1}), kLastPurchaseTypeKey);
}

}  // namespace boutique
