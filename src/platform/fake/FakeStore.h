#pragma once
// The stand-in store for tests and demos: the products it is given, answered in a scriptable
// order with scriptable invalid ids; payments that end as the script says (purchased by
// default, failed with an error code, deferred and later approved or declined), each purchase
// charged at the price the store lists for its product and entered in a ledger; transactions
// in the platform's states, kept in a file until the game finishes them and delivered again
// whenever an observer registers, so a store made anew on the same file (the next start)
// hands the game what the last run left unfinished; receipts signed with the stand-in's key.
//
// Answers and updates are posted to the main run loop, as the platform delivers them.

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/PaymentStore.h"

namespace boutique {

class FakeStore : public PaymentStore, public std::enable_shared_from_this<FakeStore> {
public:
    // How a payment ends.
    struct Outcome {
        TransactionState state = TransactionState::Purchased;
        int errorCode = 0;
    };
    static Outcome purchased() { return {}; }
    static Outcome failed(int errorCode) { return {TransactionState::Failed, errorCode}; }
    static Outcome cancelled() { return failed(StoreTransaction::kErrorPaymentCancelled); }
    static Outcome deferred() { return {TransactionState::Deferred, 0}; }

    // What the store took for one purchase: the product and its price as listed.
    struct Charge {
        std::string productId;
        std::string price;
    };

    // The queue lives in `file` ("fakestore.plist" in Documents when none is given); what an
    // earlier store left there is read now.
    explicit FakeStore(std::filesystem::path file = {});

    void setProducts(std::vector<StoreProduct> products) { products_ = std::move(products); }
    // The answer lists these ids first, in this order, then the other asked ids it knows.
    void setResponseOrder(std::vector<std::string> ids) { responseOrder_ = std::move(ids); }
    // Ids the answer declares invalid even when the store knows them.
    void setInvalidIds(std::set<std::string> ids) { invalidIds_ = std::move(ids); }
    void setCanMakePayments(bool can) { canMakePayments_ = can; }
    // How the next payments end, one outcome each, in order; past the script they are bought.
    void scriptPayments(std::vector<Outcome> outcomes) { script_ = std::move(outcomes); }

    // A deferred payment is decided: approved (purchased) or declined (failed with a code).
    void decideDeferred(const std::string& transactionId, Outcome outcome);
    // The platform hands back an earlier purchase of the product as restored (state 3).
    std::string deliverRestored(const std::string& productId);
    // A purchased transaction whose receipt the store never signed.
    std::string deliverForged(const std::string& productId);
    // Every unfinished transaction again, as the platform does now and then.
    void redeliver();

    // What the game did with the store.
    const std::vector<std::string>& paymentsAdded() const { return paymentsAdded_; }
    const std::vector<std::string>& finished() const { return finished_; }
    int productRequests() const { return productRequests_; }
    // Every purchase the store charged, oldest first, kept in the file with the queue.
    const std::vector<Charge>& charges() const { return charges_; }
    const std::filesystem::path& file() const { return file_; }

    // PaymentStore
    bool canMakePayments() const override { return canMakePayments_; }
    std::string unavailableReason() const override;
    void requestProducts(const std::vector<std::string>& productIds,
                         ProductsHandler handler) override;
    void addPayment(const std::string& productId) override;
    void setTransactionsObserver(TransactionsObserver observer) override;
    void finishTransaction(const std::string& transactionId) override;
    std::vector<StoreTransaction> transactions() const override { return queue_; }
    bool verifyReceipt(const StoreTransaction& transaction) const override;

    // The receipt the store signs for a transaction of a product.
    static std::string sign(const std::string& transactionId, const std::string& productId);

private:
    Outcome nextOutcome();
    void resolve(const std::string& transactionId, Outcome outcome);
    void deliver(std::vector<StoreTransaction> transactions);
    std::string newTransactionId();
    void load();
    void write() const;

    std::filesystem::path file_;
    std::vector<StoreProduct> products_;
    std::vector<std::string> responseOrder_;
    std::set<std::string> invalidIds_;
    std::vector<Outcome> script_;
    bool canMakePayments_ = true;
    TransactionsObserver observer_;
    std::vector<StoreTransaction> queue_;
    long long nextId_ = 1000000001;
    std::vector<std::string> paymentsAdded_;
    std::vector<std::string> finished_;
    std::vector<Charge> charges_;
    int productRequests_ = 0;
};

}  // namespace boutique
