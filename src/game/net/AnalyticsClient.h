#pragma once
// The client of the maker's analytics server (XML-RPC method "analytics" on ServerEndpoints'
// "settings" server, port 6923): it logs the purchases of catalogue objects made with coins or
// gems and sends them in batches of 11, answers the server's requests for object descriptions
// by asking the game, and fetches the server's price overrides for catalogue objects at most
// once per 14400 s of game clock. What must survive a restart lies in AnalyticsStorage.
//
// Purchases and descriptions leave the storage only when the server confirms their transaction
// identifiers; a failed, slow or senseless reply leaves them waiting for the next flush. Nothing
// waits for the server. Main thread only.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "foundation/Transport.h"
#include "foundation/Value.h"
#include "game/kit/services/ItemInfo.h"
#include "game/net/AnalyticsStorage.h"

namespace boutique {

class XmlRpcClient;

struct AnalyticsClientHooks {
    // The game clock in seconds since 1970; Clock::now() when not given. 0 means the clock
    // is not available: no prices are asked for then.
    std::function<double()> gameClock;
    // Told after a reply that brought prices or extras was stored.
    std::function<void()> onRefreshed;
    // How long a call may take before it has failed.
    double timeoutSeconds = 30;
};

class AnalyticsClient {
public:
    static constexpr std::size_t kPurchaseBatch = 11;
    static constexpr double kPricesInterval = 14400;
    static constexpr const char* kLastPricesKey = "quorAnalytics_timestampLastPrices";
    static constexpr double kTimeoutSeconds = 30;
    static constexpr std::size_t kMaxReplyBytes = 4u << 20;
    // Description requests answered per reply at most; a server asking for more is asked
    // again at its next reply.
    static constexpr std::size_t kMaxInfoRequests = 64;

    using InfoForItem = std::function<ItemInfo(int itemId)>;

    using Hooks = AnalyticsClientHooks;

    // Loads the storage from `folder` (its default when empty). Without a transport the
    // shared one is used.
    explicit AnalyticsClient(Hooks hooks = {}, std::shared_ptr<Transport> transport = nullptr,
                             std::filesystem::path folder = {});
    ~AnalyticsClient();
    AnalyticsClient(const AnalyticsClient&) = delete;
    AnalyticsClient& operator=(const AnalyticsClient&) = delete;

    // Starts a session (type 0 normal, 1 debug): asks for prices when due, then flushes.
    void startSession(const std::string& sessionId, InfoForItem delegate, int sessionType = 0);
    bool sessionStarted() const { return static_cast<bool>(delegate_); }

    // Logs a purchase at the prices paid; the 11th in the queue sends them all.
    void logPurchase(AnalyticsPrice paid, std::int32_t itemId);

    AnalyticsPrice priceForItem(std::int32_t itemId) const { return storage_.priceForItem(itemId); }
    Value objectForKey(std::int32_t itemId, std::string_view key) const {
        return storage_.objectForKey(itemId, key);
    }
    std::int64_t intForKey(std::int32_t itemId, std::string_view key) const {
        return storage_.intForKey(itemId, key);
    }

    // The application resigns active / becomes active (only once a session started).
    void pauseSession();
    void resumeSession();

    // Sends every waiting description, then the waiting purchases in batches.
    void flushInternalCache();
    // Asks for prices when more than kPricesInterval seconds of game clock have passed since
    // the last prices reply.
    void requestPrices();
    // Describes the object to the server when the game knows it.
    void requestInfoForId(std::int32_t itemId);
    // Reads a reply of the server.
    void handleReply(const Value& reply);

    // The header of every call.
    Dictionary protocolHeader() const;
    const AnalyticsStorage& storage() const { return storage_; }
    std::size_t queued() const { return queue_.size(); }
    std::size_t callsInFlight() const;

private:
    // Appends the purchase to the queue; sends and empties it at kPurchaseBatch. True when it
    // sent.
    bool queuePurchase(const QAObjPurchase& purchase);
    void sendPurchases();
    void call(const char* flag, Dictionary data);
    double gameClock() const;

    Hooks hooks_;
    std::shared_ptr<Transport> transport_;
    std::unique_ptr<XmlRpcClient> client_;
    AnalyticsStorage storage_;
    InfoForItem delegate_;
    std::string sessionId_;
    int sessionType_ = 0;
    Array queue_;
    std::shared_ptr<AnalyticsClient*> self_ = std::make_shared<AnalyticsClient*>(this);
};

}  // namespace boutique
