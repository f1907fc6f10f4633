#include "platform/fake/FakeStore.h"

#include <algorithm>
#include <optional>

#include "foundation/Digest.h"
#include "foundation/Log.h"
#include "foundation/Paths.h"
#include "foundation/PropertyList.h"
#include "foundation/RunLoop.h"

namespace boutique {

namespace {

constexpr const char* kSigningKey = "stand-in store key 7f3a";

Value toValue(const StoreTransaction& t) {
    return Value(Dictionary{{"id", Value(t.transactionId)},
                            {"product", Value(t.productId)},
                            {"state", Value(static_cast<int>(t.state))},
                            {"error", Value(t.errorCode)},
                            {"receipt", Value(t.receipt)}});
}

std::optional<StoreTransaction> fromValue(const Value& v) {
    if (!v.isDictionary()) return std::nullopt;
    StoreTransaction t;
    t.transactionId = v.getString("id");
    t.productId = v.getString("product");
    const auto state = v.getInt("state");
    // Entries without an id, or with a state outside 0 to 4, are dropped instead of loaded.
    if (t.transactionId.empty() || state < 0 || state > 4) return std::nullopt;
    t.state = static_cast<TransactionState>(state);
    t.errorCode = static_cast<int>(v.getInt("error"));
    t.receipt = v.getString("receipt");
    return t;
}

}  // namespace

// An empty path is replaced by the Documents default before load runs.
FakeStore::FakeStore(std::filesystem::path file)
    : file_(file.empty() ? Paths::documentPath("fakestore.plist") : std::move(file)) {
    load();
}

std::string FakeStore::unavailableReason() const {
    return canMakePayments_ ? std::string() : "Purchases are switched off on this device.";
}

std::string FakeStore::sign(const std::string& transactionId, const std::string& productId) {
    const std::string body = transactionId + "|" + productId;
    // For id 1000000001 and product gems, the receipt is "1000000001|gems|" followed by the 40 hex
    // digits of SHA-1 over the key, a bar and that body.
    return body + "|" + Digest::sha1Hex(std::string(kSigningKey) + "|" + body);
}

bool FakeStore::verifyReceipt(const StoreTransaction& transaction) const {
    // A receipt verifies only if it matches exactly what sign gives for the transaction's own id
    // and product; an empty receipt never does.
    return !transaction.receipt.empty() &&
           transaction.receipt == sign(transaction.transactionId, transaction.productId);
}

void FakeStore::requestProducts(const std::vector<std::string>& productIds,
                                ProductsHandler handler) {
    ++productRequests_;
    ProductsResponse response;
    auto known = [&](const std::string& id) -> const StoreProduct* {
        for (const auto& p : products_) {
            if (p.productId == id) return &p;
        }
        return nullptr;
    };
    auto asked = [&](const std::string& id) {
        return std::find(productIds.begin(), productIds.end(), id) != productIds.end();
    };
    std::vector<std::string> order;
    // Listed ids come first, but only the ones that were asked; asked ids not yet listed follow in
    // asked order. For example, order [b, x] with asked [a, b] gives [b, a].
    for (const auto& id : responseOrder_) {
        if (asked(id)) order.push_back(id);
    }
    for (const auto& id : productIds) {
        if (std::find(order.begin(), order.end(), id) == order.end()) order.push_back(id);
    }
    for (const auto& id : order) {
        const StoreProduct* product = known(id);
        // An id that is unknown, or marked invalid, goes to invalidProductIds.
        if (product && invalidIds_.count(id) == 0) {
            response.products.push_back(*product);
        } else {
            response.invalidProductIds.push_back(id);
        }
    }
    // A store not owned by a shared_ptr has an empty weak pointer here, so its answers are
    // dropped.
    std::weak_ptr<FakeStore> weak = weak_from_this();
    RunLoop::main().post([weak, handler = std::move(handler), response] {
        if (weak.lock() && handler) handler(response);
    });
}

std::string FakeStore::newTransactionId() {
    // The raised counter is saved before the id is handed out, so ids stay unique across restarts.
    const std::string id = std::to_string(nextId_++);
    write();
    return id;
}

FakeStore::Outcome FakeStore::nextOutcome() {
    if (script_.empty()) return purchased();
    const Outcome outcome = script_.front();
    script_.erase(script_.begin());
    return outcome;
}

void FakeStore::addPayment(const std::string& productId) {
    paymentsAdded_.push_back(productId);
    StoreTransaction t;
    t.transactionId = newTransactionId();
    t.productId = productId;
    // The new transaction is saved and delivered before it is resolved, so the observer gets two
    // posted updates for one payment, in that order.
    queue_.push_back(t);
    write();
    deliver({t});
    resolve(t.transactionId, nextOutcome());
}

void FakeStore::resolve(const std::string& transactionId, Outcome outcome) {
    for (auto& t : queue_) {
        if (t.transactionId != transactionId) continue;
        t.state = outcome.state;
        // Error codes are kept only for failures.
        t.errorCode = outcome.state == TransactionState::Failed ? outcome.errorCode : 0;
        if (outcome.state == TransactionState::Purchased ||
            outcome.state == TransactionState::Restored) {
            t.receipt = sign(t.transactionId, t.productId);
        }
        // A purchase is paid at the price the store lists; a restored one was paid before.
        if (outcome.state == TransactionState::Purchased) {
            Charge charge{t.productId, {}};
            // The last listed product with that id sets the price; an unlisted product is charged
            // with an empty price.
            for (const auto& p : products_) {
                if (p.productId == t.productId) charge.price = p.localizedPrice();
            }
            charges_.push_back(std::move(charge));
        }
        write();
        deliver({t});
        // Only the first transaction with the id is resolved; an unknown id changes and writes
        // nothing.
        return;
    }
}

void FakeStore::decideDeferred(const std::string& transactionId, Outcome outcome) {
    resolve(transactionId, outcome);
}

std::string FakeStore::deliverRestored(const std::string& productId) {
    StoreTransaction t;
    t.transactionId = newTransactionId();
    t.productId = productId;
    t.state = TransactionState::Restored;
    t.receipt = sign(t.transactionId, t.productId);
    queue_.push_back(t);
    write();
    deliver({t});
    return t.transactionId;
}

std::string FakeStore::deliverForged(const std::string& productId) {
    StoreTransaction t;
    t.transactionId = newTransactionId();
    t.productId = productId;
    t.state = TransactionState::Purchased;
    // The receipt has the same id|product|digest shape as a signed one, but 40 zeros as the
    // digest, so it is not what sign gives.
    t.receipt = t.transactionId + "|" + productId + "|" + std::string(40, '0');
    queue_.push_back(t);
    write();
    deliver({t});
    return t.transactionId;
}

void FakeStore::redeliver() {
    if (!queue_.empty()) deliver(queue_);
}

void FakeStore::setTransactionsObserver(TransactionsObserver observer) {
    observer_ = std::move(observer);
    if (!observer_) return;
    // A payment the last run left purchasing went through the store meanwhile.
    std::vector<std::string> open;
    // Open ids are gathered first, so the old queue goes out once as it stood, and then each open
    // payment is resolved by the next scripted outcome.
    for (const auto& t : queue_) {
        if (t.state == TransactionState::Purchasing) open.push_back(t.transactionId);
    }
    redeliver();
    for (const auto& id : open) resolve(id, nextOutcome());
}

void FakeStore::finishTransaction(const std::string& transactionId) {
    const auto before = queue_.size();
    queue_.erase(std::remove_if(queue_.begin(), queue_.end(),
                                [&](const auto& t) { return t.transactionId == transactionId; }),
                 queue_.end());
    // A transaction is recorded as finished only if it was actually removed, but the file is
    // written either way.
    if (queue_.size() != before) finished_.push_back(transactionId);
    write();
}

void FakeStore::deliver(std::vector<StoreTransaction> transactions) {
    std::weak_ptr<FakeStore> weak = weak_from_this();
    // Each delivery carries the transactions as they were at the call, unaffected by later queue
    // changes.
    RunLoop::main().post([weak, transactions = std::move(transactions)] {
        auto self = weak.lock();
        if (self && self->observer_) self->observer_(transactions);
    });
}

void FakeStore::load() {
    // Writes a kill cut short leave their temporaries beside the queue's file.
    PropertyList::removeStaleTemporaries(file_);
    if (!std::filesystem::exists(file_)) return;
    auto contents = PropertyList::readFile(file_);
    if (!contents || !contents->isDictionary()) {
        log("The stand-in store's queue could not be read; it starts empty");
        return;
    }
    nextId_ = std::max<long long>(nextId_, contents->getInt("nextId"));
    const Value& list = (*contents)["transactions"];
    // A missing transactions list ends the load before the charges are read, so the ledger then
    // stays empty.
    if (!list.isArray()) return;
    for (const auto& entry : list.asArray()) {
        if (auto t = fromValue(entry)) queue_.push_back(*t);
    }
    const Value& ledger = (*contents)["charges"];
    if (!ledger.isArray()) return;
    for (const auto& entry : ledger.asArray()) {
        if (entry.isDictionary())
            charges_.push_back({entry.getString("product"), entry.getString("price")});
    }
}

void FakeStore::write() const {
    Array list;
    for (const auto& t : queue_) list.push_back(toValue(t));
    Array ledger;
    for (const auto& c : charges_) {
        ledger.push_back(
            Value(Dictionary{{"product", Value(c.productId)}, {"price", Value(c.price)}}));
    }
    // A failed write is only logged, and the in-memory queue goes on.
    Paths::ensureDirectory(file_.parent_path());
    if (!PropertyList::writeFile(file_, Value(Dictionary{{"nextId", Value(nextId_)},
                                                         {"transactions", Value(list)},
                                                         {"charges", Value(ledger)}}))) {
        log("The stand-in store's queue could not be written");
    }
}

}  // namespace boutique
