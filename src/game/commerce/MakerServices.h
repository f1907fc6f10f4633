#pragma once
// The maker's services as the game meets them: the event reporter, the analytics client and the
// ad-report client, each made when the game first needs it and fed by the game's own facts (the
// remote setting that switches event reports on, the social client's device id, the
// application's life cycle). It answers the commerce questions of the parts below
// (GameServices::commerce), and hands the catalogue the server's prices as plain data; the
// questions about purchases and offers keep their empty answers.
// Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "foundation/Transport.h"
#include "game/data/GameState.h"
#include "game/kit/services/CommerceService.h"

namespace boutique {

class AdReportClient;
class AnalyticsClient;
class EventReporter;

class MakerServices : public CommerceService, public std::enable_shared_from_this<MakerServices> {
public:
    // The remote setting that switches event reports on.
    static constexpr const char* kReportEventsSetting = "kReportQuorEvents";
    static constexpr const char* kRefreshedNotification = "quorAnalyticsRefreshed";

    // Without a transport the shared one is used.
    explicit MakerServices(std::shared_ptr<Transport> transport = nullptr);
    ~MakerServices() override;

    // Follows the application's life cycle notifications from now on.
    void observeLifecycle();
    // Hands the catalogue the analytics server's prices and extras now (read from the storage)
    // and again whenever the server sends new ones, before kRefreshedNotification is posted.
    void feedCatalogue();
    // Hears the player's money from now on (until destroyed). Each purchase is logged for the
    // analytics, and one at an offer's price is reported to the ad server; each level reached
    // is reported as an event and, unless an in-app offer runs, the offers are asked for anew.
    void observeMoney();

    // The cross-promotion to advertise now, and the Supersonic service's start.
    std::string activeCrossPromotionIcon() override;
    void reportInAppOfferShown() override;
    void initBrandConnect() override;
    void initOfferWallConnect() override;

    // QuorAnalytics
    void startSession(const std::string& sessionId, InfoForItem delegate) override;
    void logPurchase(int priceCoins, int priceGems, int itemId) override;

    // QuorEvents
    void startEvents() override;
    void reportEvent(const std::string& name) override;
    void reportEventWithDictValue(const std::string& name, const Dictionary& value) override;
    void reportEventWithNumberValue(const std::string& name, double value) override;

    // The ad-report server
    void reportOfferPurchased(int itemId, int offerId) override;
    void reportOfferFirstAppearance(const Value& offerIds) override;
    void reportStartQuest(int questId) override;
    void reportCompleteQuest(int questId) override;

    // Each made at its first use (the reporter loads and sends what an earlier run left).
    AnalyticsClient& analytics();
    EventReporter& events();
    AdReportClient& adReports();

private:
    void purchaseMade(const ProfileObject& record, int coins, int gems);
    void levelReached(int level);

    std::shared_ptr<Transport> transport_;
    std::unique_ptr<AnalyticsClient> analytics_;
    std::unique_ptr<EventReporter> events_;
    std::unique_ptr<AdReportClient> adReports_;
    std::shared_ptr<int> lifecycleOwner_;
    std::optional<GameState::MoneySubscription> money_;
    bool feedsCatalogue_ = false;
};

}  // namespace boutique
