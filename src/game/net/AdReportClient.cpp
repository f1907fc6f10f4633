/*
 * Sends marketing reports as JSON POSTs to the events server. Each report method builds its own
 * fields, and send merges them over the common header and hands the request to the transport.
 * inFlight_ keeps the ids of unanswered requests so the destructor can cancel them. The
 * first-appearance reports check and update lists in the user defaults before sending, so a
 * repeated id or uuid is not sent again.
 */
#include "game/net/AdReportClient.h"

#include <algorithm>
#include <cmath>

#include "foundation/Clock.h"
#include "foundation/Json.h"
#include "foundation/ServerEndpoints.h"
#include "foundation/UserDefaults.h"
#include "game/net/DeviceIdentities.h"

namespace boutique {

namespace {

// The whole-number value of an id as the game stores it, or nothing.
std::optional<std::int64_t> wholeNumber(const Value& id) {
    // Integers pass unchanged. A real passes only when it is finite, integral and below 9e15 in
    // size, a range where a double holds every whole number exactly: 42.0 gives 42, while 42.5,
    // NaN or a string give nothing.
    if (id.isInteger()) return id.asInt();
    if (id.isReal()) {
        const double d = id.asDouble();
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15)
            return static_cast<std::int64_t>(d);
    }
    return std::nullopt;
}

}  // namespace

AdReportClient::AdReportClient(std::shared_ptr<Transport> transport)
    : transport_(std::move(transport)) {}

// Each request still listed is cancelled. The callbacks' weak pointer to self_ expires with this
// object, so a late reply touches nothing.
AdReportClient::~AdReportClient() {
    if (!transport_) return;
    for (Transport::RequestId id : inFlight_) transport_->cancel(id);
}

// The timestamp is floored to whole seconds; "ifa" is left out entirely when there is no
// advertising id.
Dictionary AdReportClient::header() {
    Dictionary header{{"timestamp", static_cast<std::int64_t>(std::floor(Clock::now()))},
                      {"macid", DeviceIdentities::hardwareId()},
                      {"udid", DeviceIdentities::deviceId()},
                      {"game", "KV"}};
    if (auto ifa = DeviceIdentities::advertisingId()) header["ifa"] = *ifa;
    return header;
}

void AdReportClient::send(const std::string& path, Dictionary fields) {
    // When no transport was given, the shared one is picked at the first report.
    if (!transport_) transport_ = Transport::shared();
    Dictionary report = header();
    // Fields are written after the header, so a field with a header key's name replaces that
    // entry.
    for (auto& [key, value] : fields) report[key] = std::move(value);

    HttpRequest request;
    request.method = "POST";
    request.url = ServerEndpoints::get().url(ServerEndpoints::Server::Events, path);
    request.body = Json::serialize(Value(std::move(report)));
    request.headers = {{"Content-Type", "application/json"}};
    request.timeoutSeconds = kTimeoutSeconds;
    request.maxResponseBytes = 64u << 10;  // nobody reads the reply

    // The reply callback only removes its own id from inFlight_, and only while this client still
    // exists.
    std::weak_ptr<AdReportClient*> self = self_;
    // The id lives in a shared cell because the callback is created before send returns the id.
    auto id = std::make_shared<Transport::RequestId>(0);
    *id = transport_->send(std::move(request), [self, id](const HttpResponse&) {
        if (auto alive = self.lock()) {
            auto& list = (*alive)->inFlight_;
            list.erase(std::remove(list.begin(), list.end(), *id), list.end());
        }
    });
    inFlight_.push_back(*id);
}

void AdReportClient::reportInAppPurchase(double moneySpent) {
    send("/client", {{"money_spent", moneySpent}});
}

void AdReportClient::reportStartQuest(std::int32_t questId) {
    send("/quest_s", {{"questId", questId}});
}

void AdReportClient::reportCompleteQuest(std::int32_t questId) {
    send("/quest_c", {{"questId", questId}});
}

// Stored entries that are not whole numbers are dropped from the list. Each input id is checked
// against the growing list, so duplicates within one call are sent once. For example, stored [3]
// with input [3, 5, 5, "x"] sends [5] and stores [3, 5].
void AdReportClient::reportOfferFirstAppearance(const Array& offerIds) {
    auto& defaults = UserDefaults::standard();
    Array sent;
    for (const Value& id : defaults.arrayForKey(kSentOfferIdsKey)) {
        if (wholeNumber(id)) sent.push_back(id);
    }
    auto known = [&sent](std::int64_t id) {
        return std::any_of(sent.begin(), sent.end(),
                           [id](const Value& v) { return wholeNumber(v) == id; });
    };
    Array fresh;
    for (const Value& id : offerIds) {
        const auto number = wholeNumber(id);
        if (!number || known(*number)) continue;
        sent.emplace_back(*number);
        fresh.emplace_back(*number);
    }
    if (fresh.empty()) return;
    send("/offer_a", {{"offers", std::move(fresh)}});
    // The list is saved as soon as the report is handed over, whatever the server answers later.
    defaults.setObjectForKey(Value(std::move(sent)), kSentOfferIdsKey);
}

void AdReportClient::reportOfferPurchased(std::int32_t itemId, const Value& offerId) {
    send("/offer_p", {{"itemId", itemId}, {"offerId", offerId}});
}

// The uuid is marked as sent before the caller sends, so a report that fails is not retried on a
// later appearance.
bool AdReportClient::rememberFirstAppearance(const char* key, const std::string& uuid) {
    auto& defaults = UserDefaults::standard();
    Array sent = defaults.arrayForKey(key);
    for (const Value& v : sent) {
        if (v.isString() && v.asString() == uuid) return false;
    }
    sent.emplace_back(uuid);
    defaults.setObjectForKey(Value(std::move(sent)), key);
    return true;
}

void AdReportClient::reportInAppOfferFirstAppearance(const std::string& offerUuid) {
    if (rememberFirstAppearance(kSentInAppOffersKey, offerUuid))
        send("/i_offer_a", {{"offerUUID", offerUuid}});
}

void AdReportClient::reportInAppOfferPurchased(const std::string& offerUuid) {
    send("/i_offer_p", {{"offerUUID", offerUuid}});
}

void AdReportClient::reportFlowOfferFirstAppearance(const std::string& offerUuid) {
    if (rememberFirstAppearance(kSentFlowOffersKey, offerUuid))
        send("/f_offer_a", {{"offerUUID", offerUuid}});
}

void AdReportClient::reportFlowOfferPurchased(const std::string& offerUuid) {
    send("/f_offer_p", {{"offerUUID", offerUuid}});
}

}  // namespace boutique
