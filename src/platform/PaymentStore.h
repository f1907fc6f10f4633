#pragma once
// The platform's store of in-app purchases, as the game meets it: products with their id,
// title and price in the store's locale; payments of one unit of a product; transactions that
// go through the states below and that the game must finish once it has given the player what
// was paid for. The store keeps every unfinished transaction and delivers it again when an
// observer next registers (after a crash, at the next start). Each transaction that reached
// the purchased or restored state carries the store's signed receipt, which the game checks
// before it credits anything.
//
// The desktop has no store: DesktopPaymentStore answers that payments cannot be made and lists
// every product as invalid. Tests and demos use the scriptable stand-in (FakeStore).
// Answers and transaction updates come on the main thread, later than the call that asked.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace boutique {

// A product as the store lists it. The price is in the currency of the store's locale
// ("en_US", "de_DE", ...).
struct StoreProduct {
    std::string productId;
    std::string title;
    double price = 0;
    std::string priceLocale = "en_US";

    // The country part of the price locale ("US"); empty when the locale has none.
    std::string countryCode() const;
    // The price in the currency style of the store's locale, as ICU writes it: "$1,999.99",
    // "1.999,99 €", "¥12,000", "19,00 kr", "₹99.00" (with the locale's no-break spaces).
    std::string localizedPrice() const;
};

// The state numbers are the platform's.
enum class TransactionState {
    Purchasing = 0,
    Purchased = 1,
    Failed = 2,
    Restored = 3,
    Deferred = 4
};

struct StoreTransaction {
    // The store's error code of a failed transaction: the player cancelled the payment.
    static constexpr int kErrorPaymentCancelled = 2;

    std::string transactionId;
    std::string productId;
    TransactionState state = TransactionState::Purchasing;
    // Failed transactions only.
    int errorCode = 0;
    // Purchased and restored transactions: the store's signed record of the sale.
    std::string receipt;
};

struct ProductsResponse {
    // In the order the store lists them, which need not be the order asked for.
    std::vector<StoreProduct> products;
    std::vector<std::string> invalidProductIds;
};

class PaymentStore {
public:
    using ProductsHandler = std::function<void(const ProductsResponse&)>;
    using TransactionsObserver = std::function<void(const std::vector<StoreTransaction>&)>;

    virtual ~PaymentStore() = default;

    // NO where the platform has no store (the desktop) or purchases are switched off.
    virtual bool canMakePayments() const = 0;
    // Why payments cannot be made, as the player is told.
    virtual std::string unavailableReason() const { return {}; }

    // Asks for the products; the handler runs once with the store's answer.
    virtual void requestProducts(const std::vector<std::string>& productIds,
                                 ProductsHandler handler) = 0;
    // Adds a payment of one unit of the product to the queue.
    virtual void addPayment(const std::string& productId) = 0;
    // The one observer of the queue's transactions; registering delivers every unfinished
    // transaction again. An empty observer unregisters.
    virtual void setTransactionsObserver(TransactionsObserver observer) = 0;
    // Takes every transaction with this id off the queue; the store never delivers it again.
    virtual void finishTransaction(const std::string& transactionId) = 0;
    // The transactions not finished yet, in the order they came.
    virtual std::vector<StoreTransaction> transactions() const = 0;
    // Whether the receipt is the store's own, for this transaction and this product.
    virtual bool verifyReceipt(const StoreTransaction& transaction) const = 0;
};

// The desktop: no store at all.
class DesktopPaymentStore : public PaymentStore {
public:
    bool canMakePayments() const override { return false; }
    std::string unavailableReason() const override;
    void requestProducts(const std::vector<std::string>& productIds,
                         ProductsHandler handler) override;
    void addPayment(const std::string& productId) override;
    void setTransactionsObserver(TransactionsObserver observer) override { (void)observer; }
    void finishTransaction(const std::string& transactionId) override { (void)transactionId; }
    std::vector<StoreTransaction> transactions() const override { return {}; }
    bool verifyReceipt(const StoreTransaction& transaction) const override {
        (void)transaction;
        return false;
    }
};

}  // namespace boutique
