#pragma once
// The game's in-app purchase store: the gem and coin pack tables the purchase lists show, the
// products and prices the platform's store answers, the sale state, and the purchase itself,
// from the payment a list or the offer pop-up starts to the credit of the pack.
//
// A purchase: the waiting party (the list or pop-up that started it) makes itself the
// delegate, marks itself busy and calls purchaseCharms / purchaseCoins. Pop-ups are held back
// and a spinner turns until the store answers. A purchased transaction is credited exactly
// once: its receipt is checked, the pack's gems or coins (fixed by product id) and the extras
// of the offer bound when the payment started are added, the transaction id is recorded in the
// player state, the state is saved, and only then is the transaction finished. The purchase
// counters of the user defaults are written with that save. While the first-run tutorial runs
// no save is written (one would end the tutorial for good): the credit stays in memory and the
// transaction unfinished until the first save after the tutorial holds it; a game ended before
// that starts over with the tutorial, and the store delivers the purchase again into it. A
// transaction delivered again whose id the save already holds, and a restored one, are
// finished without a credit. The waiting party is told the purchase is done
// (a list closes itself), or, on a failure, a deferred payment or a refusal, it is given back
// to the player. Main thread only.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/commerce/PackTables.h"
#include "platform/PaymentStore.h"

namespace boutique {

class GameState;

// The list or pop-up waiting for the running purchase.
class PurchaseWaiter {
public:
    virtual ~PurchaseWaiter() = default;
    // The purchase is done and credited.
    virtual void purchaseCompleted() = 0;
    // Its busy flag.
    virtual void setInPurchase(bool inPurchase) = 0;
    // Removes its dimmer.
    virtual void hideBlack() = 0;
    // Enables or disables its close button.
    virtual void setExitEnabled(bool enabled) = 0;
};

class InAppPurchaseManager {
public:
    static constexpr const char* kProductsFetchedNotification =
        "kInAppPurchaseManagerProductsFetchedNotification";
    // User defaults.
    static constexpr const char* kStoreCountryKey = "storeCountry";
    static constexpr const char* kIsSaleActiveKey = "kIsSaleActive";
    static constexpr const char* kSaleEndTimestampKey = "kSaleEndTimestamp";
    static constexpr const char* kGemsPurchasedKey = "gemsPurchased";
    static constexpr const char* kCoinsPurchasedKey = "coinsPurchased";
    static constexpr const char* kLastPurchaseTypeKey = "lastPurchaseType";
    static constexpr const char* kLastPurchaseTimeKey = "lastPurchaseTime";
    // Bundle key of the revenue event's token with the attribution service.
    static constexpr const char* kAdjustRevenueTokenKey = "AdjustPurchaseRevenueToken";

    // The shared manager, made on first use; purge drops it (uninstall, tests).
    static InAppPurchaseManager& shared();
    static void purge();

    // --- Tables and products -------------------------------------------------------------
    // Copies of the six gem rows and the six coin rows, with what the store answered last.
    std::array<PurchaseRatio, packs::kPacks> ratios() const { return gemRows_; }
    std::array<PurchaseRatio, packs::kPacks> coinRatios() const { return coinRows_; }
    // The six rows of a kind a purchase list offers now: while a sale runs each row holds its
    // pack's "_sale" twin, otherwise the normal pack, whichever of the two the store's last
    // answer left in it; a row changed so shows the price the store last listed for its id,
    // or the price table's when the store never answered for it.
    std::array<PurchaseRatio, packs::kPacks> ratiosInForce(PackKind kind) const;
    // The catalogue record stored under exactly this id; none outside the 24 ids.
    std::optional<CharmsPurchaseObject> purchaseObjectForProductId(const std::string& id) const;
    // What the store charges for one product: its price text when its last answer listed
    // it, else the pack table's US price.
    std::string priceTextForProductId(const std::string& id) const;
    // The products of the last answer, by id.
    const std::map<std::string, StoreProduct>& products() const { return products_; }
    // Asks the store for the twelve products of the price set in force (the "_sale" twins
    // while a sale runs).
    void requestProUpgradeProductData();
    // The store's answer (also reachable from tests).
    void productsResponse(const ProductsResponse& response);

    // --- Sale ----------------------------------------------------------------------------
    // A local special offer runs, or the server's sale is on and its end is still ahead.
    bool isSale() const;
    // The end shown: the local offer's start plus a day while it runs, else the server's end
    // (0 when none), whether or not that end is past. Unix seconds, in 64 bits: a sale may
    // end in any year the clock reaches.
    std::int64_t saleEndTimestamp() const;
    bool isInAppOpened() const { return isInAppOpened_; }
    void setIsInAppOpened(bool opened) { isInAppOpened_ = opened; }

    // --- Purchase ------------------------------------------------------------------------
    void setDelegate(std::weak_ptr<PurchaseWaiter> waiter) { delegate_ = std::move(waiter); }
    std::shared_ptr<PurchaseWaiter> delegate() const { return delegate_.lock(); }
    // Starts the payment of one pack; the two differ only in the caller's kind of pack. An id
    // outside the pack tables, a store that cannot take payments or a payment already running
    // starts nothing: the waiting party is given back at once (with a message, but for the
    // running payment).
    void purchaseCharms(const std::string& productId);
    void purchaseCoins(const std::string& productId);
    // From the payment's start until the store has decided it.
    bool isPaymentRunning() const { return paymentRunning_.has_value(); }
    // Registers as the store's one transaction observer; the store then delivers again what
    // an earlier run left unfinished.
    void addPaymentTransactionObserver();
    // The store's transaction updates, in the order given.
    void updatedTransactions(const std::vector<StoreTransaction>& transactions);
    // Purchases delivered before the player state was loaded are credited once it is (the
    // play scene's one-second check asks).
    void serveWaitingPurchases();

    // Purchases credited into the live state that no save on disk holds yet.
    std::vector<std::string> unsavedTransactionIds() const;

    // Tests end the run at a named step of a credit: "credited", "extras", "recorded",
    // "saved", "finished" (PurchaseKillTest, for a run killed between them).
    using CutPoint = std::function<void(const std::string& point)>;
    static void setCutPointForTesting(CutPoint cut);

private:
    InAppPurchaseManager();
    void startPayment(const std::string& productId);
    void completeTransaction(const StoreTransaction& transaction);
    void restoreTransaction(const StoreTransaction& transaction);
    void failedTransaction(const StoreTransaction& transaction);
    void deferredTransaction(const StoreTransaction& transaction);
    // The waiting party back to the player, the pop-ups let through, the spinner gone.
    void releasePurchase();
    void report(const std::string& productId);
    void updateGemsPurchase(int gems);
    void updateCoinsPurchase(int coins);
    // A save was written: the purchases it holds are finished.
    void stateSaved();
    // Settles the bound offer and finishes the transaction with the store.
    void finish(const std::string& transactionId, const std::string& productId);

    std::array<PurchaseRatio, packs::kPacks> gemRows_;
    std::array<PurchaseRatio, packs::kPacks> coinRows_;
    std::map<std::string, CharmsPurchaseObject> catalogue_;
    std::map<std::string, StoreProduct> products_;
    std::weak_ptr<PurchaseWaiter> delegate_;
    bool isInAppOpened_ = false;
    // The product of the running payment.
    std::optional<std::string> paymentRunning_;
    bool observing_ = false;
    // Purchased transactions that came before the player state was loaded.
    std::vector<StoreTransaction> waiting_;
    // Purchases credited into a state no save on disk holds yet (during the tutorial, or when
    // their own save could not be written), with the state they went into: the store keeps
    // them until a save holds them. One whose state was replaced is credited again.
    struct Unsaved {
        StoreTransaction transaction;
        std::weak_ptr<GameState> state;
    };
    std::vector<Unsaved> unsaved_;
    std::shared_ptr<int> observerOwner_ = std::make_shared<int>(0);
};

}  // namespace boutique
