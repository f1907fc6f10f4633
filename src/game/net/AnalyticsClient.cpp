/*
 * Talks to the analytics server through one XML-RPC client created at the first call. startSession
 * records the session and the game's description callback, logPurchase stores each purchase in
 * AnalyticsStorage and queues its wire form, and flushInternalCache resends everything the storage
 * still holds. Every call carries the protocol header and one true flag naming its kind.
 * handleReply reads the server's flags to answer description requests, confirm stored purchases
 * and descriptions, and take in price tables. The storage is saved after each purchase, on pause,
 * and after any reply that changed it.
 */
#include "game/net/AnalyticsClient.h"

#include <climits>
#include <cmath>

#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "foundation/ServerEndpoints.h"
#include "foundation/UserDefaults.h"
#include "foundation/XmlRpcClient.h"
#include "platform/BundleInfo.h"
#include "platform/DesktopDeviceIdentity.h"

namespace boutique {

namespace {

// Returns true only when flags is a dictionary and the entry is a number that reads as true; a
// missing entry, a string or a false value all count as off.
bool flag(const Value& flags, std::string_view name) {
    return flags.isDictionary() && flags[name].isNumber() && flags[name].asBool();
}

}  // namespace

AnalyticsClient::AnalyticsClient(Hooks hooks, std::shared_ptr<Transport> transport,
                                 std::filesystem::path folder)
    : hooks_(std::move(hooks)), transport_(std::move(transport)), storage_(std::move(folder)) {}

AnalyticsClient::~AnalyticsClient() = default;

double AnalyticsClient::gameClock() const {
    return hooks_.gameClock ? hooks_.gameClock() : Clock::now();
}

std::size_t AnalyticsClient::callsInFlight() const {
    return client_ ? client_->pendingCount() : 0;
}

Dictionary AnalyticsClient::protocolHeader() const {
    return Dictionary{{"gameIdentifier", BundleInfo::string("CFBundleIdentifier")},
                      {"deviceIdentifier", sessionId_},
                      {"gameVersion", BundleInfo::string(BundleInfo::kBundleVersion)},
                      {"sessionType", sessionType_}};
}

void AnalyticsClient::startSession(const std::string& sessionId, InfoForItem delegate,
                                   int sessionType) {
    // A missing delegate is replaced by one that returns an empty ItemInfo, so delegate_ is always
    // set here and sessionStarted becomes true. Prices are asked for before the stored data is
    // flushed.
    delegate_ = delegate ? std::move(delegate) : [](int) { return ItemInfo{}; };
    sessionId_ = sessionId;
    sessionType_ = sessionType;
    requestPrices();
    flushInternalCache();
}

void AnalyticsClient::logPurchase(AnalyticsPrice paid, std::int32_t itemId) {
    auto purchase = std::make_shared<QAObjPurchase>();
    const double now = gameClock();
    // When the clock is unavailable (0), the purchase keeps its default time.
    if (now > 0) purchase->purchaseTime = Date::fromUnix(now);
    purchase->price = std::make_shared<QAObjPrice>(itemId, paid.coins, paid.gems);
    purchase->uuid = DesktopDeviceIdentity::makeUuid();
    // The purchase is stored before it is queued, so after it goes out in a batch it stays in
    // storage until the server confirms its uuid.
    storage_.addPurchase(purchase);
    queuePurchase(*purchase);
    // Written at once, so a purchase is not lost when the game ends before it is confirmed.
    storage_.save();
}

bool AnalyticsClient::queuePurchase(const QAObjPurchase& purchase) {
    queue_.push_back(purchase.wire(sessionType_));
    if (queue_.size() < kPurchaseBatch) return false;
    sendPurchases();
    queue_.clear();
    return true;
}

void AnalyticsClient::sendPurchases() {
    if (queue_.empty()) return;
    call("sendPurchase", Dictionary{{"purchases", queue_}});
}

// Each stored description goes out in its own call. The queue is emptied and refilled from every
// stored purchase, so purchases already waiting are not sent twice. With 25 stored purchases this
// sends batches of 11 and 11, then the last 3.
void AnalyticsClient::flushInternalCache() {
    for (const auto& [uuid, info] : storage_.infos()) call("sendInfo", {{"info", info->wire()}});
    queue_.clear();
    for (const auto& [uuid, purchase] : storage_.purchases()) queuePurchase(*purchase);
    sendPurchases();
}

void AnalyticsClient::requestPrices() {
    const double now = gameClock();
    const double last = UserDefaults::standard().doubleForKey(kLastPricesKey);
    // The negated comparison also skips the request when the difference is NaN. For example, last
    // 1000 and now 15401 gives 14401, which is more than 14400, so prices are asked for.
    if (!(now - last > kPricesInterval)) return;
    call("reqPrices", {{"hash", storage_.currentHash()}});
}

void AnalyticsClient::requestInfoForId(std::int32_t itemId) {
    if (!delegate_) return;
    const ItemInfo known = delegate_(itemId);
    // An object the game does not know (id below 1) is not described.
    if (known.itemId < 1) return;
    auto info = std::make_shared<QAObjItemInfo>();
    info->itemId = known.itemId;
    info->thumbPicture = known.thumbPicture;
    info->name = known.name;
    info->desc = known.desc;
    info->category = known.category;
    info->price = std::make_shared<QAObjPrice>(known.itemId, known.priceCoins, known.priceGems);
    info->extra = known.extra;
    info->uuid = DesktopDeviceIdentity::makeUuid();
    // The description is sent first and then stored, so it waits for confirmation and a later
    // flush resends it.
    call("sendInfo", {{"info", info->wire()}});
    storage_.addInfo(std::move(info));
}

void AnalyticsClient::pauseSession() {
    if (!sessionStarted()) return;
    flushInternalCache();
    storage_.save();
}

void AnalyticsClient::resumeSession() {
    if (!sessionStarted()) return;
    requestPrices();
}

void AnalyticsClient::call(const char* flagName, Dictionary data) {
    if (std::string_view(flagName) == "sendPurchase") {
        log("Sending purchases: " + std::to_string(data["purchases"].asArray().size()));
    } else if (std::string_view(flagName) == "sendInfo") {
        log("Sending info of item " + std::to_string(data["info"]["itemId"].asInt()));
    }
    // The client is created at the first call, using the settings server's URL as the endpoints
    // give it at that moment; later calls reuse it.
    if (!client_) {
        client_ = std::make_unique<XmlRpcClient>(
            ServerEndpoints::get().url(ServerEndpoints::Server::Settings), transport_);
        client_->setTimeout(hooks_.timeoutSeconds);
        client_->setMaxReplyBytes(kMaxReplyBytes);
    }
    std::weak_ptr<AnalyticsClient*> self = self_;
    client_->call(
        "analytics",
        Array{Value(protocolHeader()), Value(Dictionary{{flagName, true}}), Value(std::move(data))},
        [self](const XmlRpcReply& reply) {
            auto alive = self.lock();
            // A failed call, or a reply that arrives after this object is gone, is ignored;
            // whatever the call carried stays in storage.
            if (!alive || !reply.succeeded()) return;
            (*alive)->handleReply(reply.result);
        });
}

// Each section runs on its own flag; data lists that are missing or of the wrong type read as
// empty.
void AnalyticsClient::handleReply(const Value& reply) {
    if (!reply.isDictionary()) {
        log("Analytics reply refused: not a struct");
        return;
    }
    const Value& flags = reply["flags"];
    const Value& data = reply["data"];
    auto list = [&data](std::string_view name) -> const Array& {
        static const Array none;
        return data.isDictionary() && data[name].isArray() ? data[name].asArray() : none;
    };
    bool changed = false;

    if (flag(flags, "reqInfo")) {
        // Only valid ids count towards kMaxInfoRequests; ids that are not numbers, or fall outside
        // 1 to INT32_MAX, are skipped.
        std::size_t asked = 0;
        for (const Value& id : list("infoRequests")) {
            if (asked == kMaxInfoRequests) {
                log("Analytics reply asks for too many descriptions; the rest wait");
                break;
            }
            if (!id.isNumber()) continue;
            const double number = id.asDouble();
            if (!(number >= 1 && number <= INT32_MAX)) continue;
            ++asked;
            requestInfoForId(static_cast<std::int32_t>(number));
        }
    }
    if (flag(flags, "confPurchase")) {
        for (const Value& id : list("confPurchase")) {
            // Only uuids the storage still holds are confirmed, so repeated or unknown
            // confirmations change nothing.
            if (!id.isString() || !storage_.purchases().count(id.asString())) continue;
            storage_.confirmPurchase(id.asString());
            changed = true;
        }
    }
    if (flag(flags, "confInfo")) {
        for (const Value& id : list("confInfo")) {
            if (!id.isString() || !storage_.infos().count(id.asString())) continue;
            storage_.confirmInfo(id.asString());
            changed = true;
        }
    }
    const bool prices = flag(flags, "returnPrices");
    if (prices) {
        AnalyticsStorage::Prices table;
        std::size_t refused = 0;
        for (const Value& entry : list("prices")) {
            if (auto price = QAObjPrice::fromServer(entry)) {
                // Entries are keyed by object id, so a later entry for the same object replaces an
                // earlier one.
                table[price->objectId] = std::move(price);
            } else {
                ++refused;
            }
        }
        if (refused > 0)
            log("Analytics prices: " + std::to_string(refused) + " unusable entr" +
                (refused == 1 ? "y" : "ies") + " passed over");
        std::string hash;
        // A missing hash is passed on as an empty string.
        if (data.isDictionary() && data["hash"].isString()) hash = data["hash"].asString();
        storage_.processPrices(std::move(table), std::move(hash));
        // The last-prices time is the moment the reply arrives on the game clock; requestPrices
        // measures its interval from it.
        UserDefaults::standard().setDoubleForKey(gameClock(), kLastPricesKey);
    }
    // A reply with prices or extras saves and then calls onRefreshed; a reply that only confirmed
    // entries just saves.
    if (prices || flag(flags, "returnExtras")) {
        storage_.save();
        if (hooks_.onRefreshed) hooks_.onRefreshed();
    } else if (changed) {
        storage_.save();
    }
}

}  // namespace boutique
