#pragma once
// The client of the maker's ad-report server: marketing events (money spent on packs, quests
// started and completed, the first appearance and the purchase of special, timed and flow
// offers), each one fire-and-forget HTTP POST of a JSON report to a path of the server
// (ServerEndpoints' "events" server, port 5000). Replies are read by nobody: a report that
// fails is forgotten, and nothing waits for the server.
//
// First appearances are reported once: the ids and uuids already reported are kept in the user
// defaults, one list per kind of offer. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Transport.h"
#include "foundation/Value.h"

namespace boutique {

class AdReportClient {
public:
    static constexpr const char* kSentOfferIdsKey = "__charboostCommunicator_sentOfferIds";
    static constexpr const char* kSentInAppOffersKey = "__charboostCommunicator_sentInappOffers";
    static constexpr const char* kSentFlowOffersKey = "__charboostCommunicator_sentFlowOffers";
    // A report that has not gone out by then is dropped.
    static constexpr double kTimeoutSeconds = 30;

    // Without a transport the shared one is used. The server's address is read from the
    // endpoints at each report, so a settings file loaded later still counts.
    explicit AdReportClient(std::shared_ptr<Transport> transport = nullptr);
    // Reports in flight are dropped.
    ~AdReportClient();
    AdReportClient(const AdReportClient&) = delete;
    AdReportClient& operator=(const AdReportClient&) = delete;

    // "/client": money spent on a pack, as the purchase passes it.
    void reportInAppPurchase(double moneySpent);
    // "/quest_s" and "/quest_c".
    void reportStartQuest(std::int32_t questId);
    void reportCompleteQuest(std::int32_t questId);
    // "/offer_a" with the ids not reported before; nothing at all when there are none. Entries
    // that are no whole numbers are passed over.
    void reportOfferFirstAppearance(const Array& offerIds);
    // "/offer_p": a catalogue object bought through a special offer (the offer id as stored).
    void reportOfferPurchased(std::int32_t itemId, const Value& offerId);
    // "/i_offer_a" once per uuid, "/i_offer_p" every time; the same for flow offers.
    void reportInAppOfferFirstAppearance(const std::string& offerUuid);
    void reportInAppOfferPurchased(const std::string& offerUuid);
    void reportFlowOfferFirstAppearance(const std::string& offerUuid);
    void reportFlowOfferPurchased(const std::string& offerUuid);

    // The members every report opens with: "timestamp" (whole seconds of the device clock),
    // "macid" and "udid" (DeviceIdentities), "ifa" only when there is an advertising id, and
    // "game".
    static Dictionary header();

    std::size_t inFlight() const { return inFlight_.size(); }

private:
    void send(const std::string& path, Dictionary fields);
    // Once per uuid and kind: false when the list under `key` holds it already.
    bool rememberFirstAppearance(const char* key, const std::string& uuid);

    std::shared_ptr<Transport> transport_;
    std::vector<Transport::RequestId> inFlight_;
    std::shared_ptr<AdReportClient*> self_ = std::make_shared<AdReportClient*>(this);
};

}  // namespace boutique
