// The maker's services in the running game: commerce installed as the game installs it, the
// catalogue reading the analytics server's prices through it, event reports switched by the
// remote setting, the application's life cycle, and the ad reports the game makes. Requests
// go to a fake transport, answered as the servers would.

#include <gtest/gtest.h>

#include <set>

#include "foundation/FakeTransport.h"
#include "foundation/Json.h"
#include "foundation/UserDefaults.h"
#include "foundation/XmlRpcCodec.h"
#include "game/commerce/InAppOfferController.h"
#include "game/commerce/Install.h"
#include "game/commerce/MakerServices.h"
#include "game/data/GameState.h"
#include "game/data/ItemObject.h"
#include "game/data/ProfileObject.h"
#include "game/net/AnalyticsClient.h"
#include "game/net/AnalyticsStorage.h"
#include "game/net/EventReporter.h"
#include "platform/Application.h"
#include "support/CatalogueFixture.h"

namespace boutique::test {
namespace {

class MakerServicesTest : public CatalogueFixture {
protected:
    void SetUp() override {
        Clock::useVirtualTime(1'700'000'000);
        Transport::setShared(transport);
        writeResource("settings.plist", dict({{"kReportQuorEvents", reportEvents}}));
        // The catalogue asks the game, not the fixture's stand-in.
        CatalogueEnvironment::install(nullptr);
        commerce::install();
    }
    void TearDown() override {
        commerce::uninstall();
        Transport::setShared(nullptr);
        CatalogueFixture::TearDown();
    }
    static CommerceService& commerce() { return GameServices::get().commerce(); }
    std::vector<std::string> sentPaths() const {
        std::vector<std::string> paths;
        for (const auto& s : transport->sent()) {
            const std::string& url = s.request.url;
            paths.push_back(url.substr(url.find('/', std::string("http://").size())));
        }
        return paths;
    }
    std::string analyticsFlag(std::size_t index) const {
        auto call = XmlRpcCodec::decodeCall(transport->sent().at(index).request.body);
        return call && call->params.size() == 3 && !call->params[1].asDictionary().empty()
                   ? call->params[1].asDictionary().begin()->first
                   : "";
    }

    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    bool reportEvents = true;
};

TEST_F(MakerServicesTest, TheCatalogueTakesServerPricesCurrencyByCurrency) {
    ItemObject item(dict({{"id", 20001}, {"priceCoins", 500}, {"priceGems", 3}}));
    ItemObject other(dict({{"id", 20002}, {"priceCoins", 80}, {"priceGems", 1}}));
    int refreshed = 0;
    auto owner = std::make_shared<int>();
    NotificationCenter::defaultCenter().addObserver(owner, MakerServices::kRefreshedNotification,
                                                    [&](const auto&) { ++refreshed; });

    commerce().startSession("device-1", [](int) { return ItemInfo{}; });
    ASSERT_EQ(transport->sent().size(), 1u);
    EXPECT_EQ(analyticsFlag(0), "reqPrices");
    const Value reply(Dictionary{
        {"flags", Dictionary{{"returnPrices", true}}},
        {"data",
         Dictionary{
             {"hash", "h-1"},
             {"prices",
              Array{Dictionary{{"itemId", 20001}, {"priceCoins", 120}, {"priceGems", -1}},
                    Dictionary{
                        {"itemId", 20002}, {"priceCoins", -1}, {"priceGems", 2'000'000'000}}}}}}});
    ASSERT_TRUE(transport->answerOldest(FakeTransport::ok(*XmlRpcCodec::encodeResponse(reply))));
    RunLoop::main().poll();

    EXPECT_EQ(refreshed, 1);
    // {120, -1}: the coins change, the gems stay the catalogue's (never -1).
    EXPECT_EQ(item.priceCoins(), 120);
    EXPECT_EQ(item.priceGems(), 3);
    // Out of range and negative: no override at all.
    EXPECT_EQ(other.priceCoins(), 80);
    EXPECT_EQ(other.priceGems(), 1);

    // A new start (no network) reads them from the storage.
    commerce::uninstall();
    commerce::install();
    EXPECT_EQ(item.priceCoins(), 120);
    EXPECT_EQ(item.priceGems(), 3);

    // Without commerce the catalogue's own prices hold again.
    commerce::uninstall();
    EXPECT_EQ(item.priceCoins(), 500);
}

TEST_F(MakerServicesTest, PurchasesAreLoggedAndSentInBatches) {
    commerce().startSession("device-1", [](int) { return ItemInfo{}; });
    const std::size_t before = transport->sent().size();
    for (int i = 0; i < 11; ++i) commerce().logPurchase(10, 0, 20000 + i);
    ASSERT_EQ(transport->sent().size(), before + 1);
    EXPECT_EQ(analyticsFlag(before), "sendPurchase");
    // Not confirmed: the next start finds them all.
    EXPECT_EQ(AnalyticsStorage().purchases().size(), 11u);
}

TEST_F(MakerServicesTest, EventsAreReportedWhileTheSettingIsOn) {
    commerce().startEvents();
    Clock::advance(5);
    for (int level = 2; level <= 5; ++level)
        commerce().reportEventWithNumberValue("USER_REACHED_LEVEL", level);
    ASSERT_EQ(sentPaths(), (std::vector<std::string>{"/report"}));
    const Value body = Json::parse(transport->sent()[0].request.body).value_or(Value());
    EXPECT_EQ(body["events"].asArray().size(), 4u);
    EXPECT_EQ(body["header"]["game"].asString(), "KV");
    EXPECT_FALSE(body["header"]["udid"].asString().empty());
}

class MakerServicesGateOffTest : public MakerServicesTest {
protected:
    MakerServicesGateOffTest() { reportEvents = false; }
};

TEST_F(MakerServicesGateOffTest, WithTheSettingOffNothingIsQueuedOrSent) {
    commerce().startEvents();
    Clock::advance(5);
    for (int i = 0; i < 5; ++i) commerce().reportEvent("USER_ENTER_GAME");
    NotificationCenter::defaultCenter().postNotificationName(
        kApplicationDidEnterBackgroundNotification);
    EXPECT_TRUE(transport->sent().empty());
    auto services = commerce::services();
    ASSERT_TRUE(services);
    EXPECT_TRUE(services->events().events().empty());
}

TEST_F(MakerServicesTest, TheLifeCycleFlushesAnalyticsAndSendsEvents) {
    commerce().reportEvent("USER_ENTER_GAME");  // the first report makes the reporter
    EXPECT_TRUE(transport->sent().empty());
    NotificationCenter::defaultCenter().postNotificationName(
        kApplicationDidEnterBackgroundNotification);
    EXPECT_EQ(sentPaths(), (std::vector<std::string>{"/report"}));

    // Analytics follow resign-active only once a session started.
    commerce().logPurchase(5, 0, 20001);
    NotificationCenter::defaultCenter().postNotificationName(
        kApplicationWillResignActiveNotification);
    EXPECT_EQ(transport->sent().size(), 1u);
    commerce().startSession("device-1", [](int) { return ItemInfo{}; });
    const std::size_t started = transport->sent().size();  // prices, then the flush of one
    EXPECT_EQ(analyticsFlag(started - 1), "sendPurchase");
    NotificationCenter::defaultCenter().postNotificationName(
        kApplicationWillResignActiveNotification);
    EXPECT_EQ(transport->sent().size(), started + 1);
    EXPECT_EQ(analyticsFlag(started), "sendPurchase");
}

TEST_F(MakerServicesTest, TheGamesAdReportsReachTheirPaths) {
    commerce().reportStartQuest(4);
    commerce().reportCompleteQuest(4);
    commerce().reportOfferFirstAppearance(Value(Array{7, 8}));
    commerce().reportOfferFirstAppearance(Value(Array{7, 8}));
    commerce().reportOfferFirstAppearance(Value("not a list"));
    commerce().reportOfferPurchased(20001, 7);
    EXPECT_EQ(sentPaths(),
              (std::vector<std::string>{"/quest_s", "/quest_c", "/offer_a", "/offer_p"}));
}

// A purchase on the player's state reaches commerce through the state's announcement: it is
// logged for the analytics, and one at an offer's price is reported with the offer's id.
TEST_F(MakerServicesTest, APurchaseIsLoggedAndAnOffersSaleReported) {
    GameState state;
    ProfileObject item{Value(Dictionary{{"id", 20000}, {"priceCoins", 3000}, {"priceGems", 2}})};
    state.purchase(item, false);
    EXPECT_TRUE(transport->sent().empty()) << "no offer, no report";

    UserDefaults::standard().setObjectForKey(
        Value(Dictionary{
            {"20000", Value(Dictionary{{"offerId", 77}, {"priceCoins", 1000}, {"priceGems", 1}})}}),
        "currentOffersDict");
    state.purchase(item, true);  // in the tutorial as well
    ASSERT_EQ(sentPaths(), (std::vector<std::string>{"/offer_p"}));
    EXPECT_NE(transport->sent()[0].request.body.find("77"), std::string::npos);
    UserDefaults::standard().removeObjectForKey("currentOffersDict");

    // Both purchases are kept for the analytics at the prices paid.
    auto services = commerce::services();
    ASSERT_TRUE(services);
    std::multiset<std::pair<int, int>> paid;
    for (const auto& [uuid, purchase] : services->analytics().storage().purchases()) {
        const Value wire = purchase->wire(0);
        EXPECT_EQ(wire["price"]["objectId"], Value(20000));
        paid.emplace(wire["price"]["priceCoins"].asInt(), wire["price"]["priceGems"].asInt());
    }
    EXPECT_EQ(paid, (std::multiset<std::pair<int, int>>{{3000, 2}, {1000, 1}}));

    // Uninstalled, commerce hears no more.
    commerce::uninstall();
    const std::size_t sent = transport->sent().size();
    UserDefaults::standard().setObjectForKey(
        Value(Dictionary{{"20000", Value(Dictionary{{"offerId", 78}})}}), "currentOffersDict");
    services.reset();
    state.purchase(item, false);
    EXPECT_EQ(transport->sent().size(), sent);
    UserDefaults::standard().removeObjectForKey("currentOffersDict");
}

// A level reached on the player's state reaches commerce through the state's announcement:
// it is reported as an event, once for the final level of a jump, and the offers are looked
// at anew (no in-app offer runs: a new player's offers come in the flow, which the update
// server is asked for). A level set outright is no level reached.
TEST_F(MakerServicesTest, ALevelReachedIsReportedAndTheOffersLookedAt) {
    commerce().startEvents();
    Clock::advance(5);
    int offerChecks = 0;
    auto owner = std::make_shared<int>();
    NotificationCenter::defaultCenter().addObserver(owner,
                                                    InAppOfferController::kOfferChangedNotification,
                                                    [&](const auto&) { ++offerChecks; });

    GameState state;
    state.setPlayerXp(GameState::getNextThresholdForLevel(2) - 1);
    EXPECT_EQ(offerChecks, 0);
    state.setPlayerXp(GameState::getNextThresholdForLevel(4));
    EXPECT_EQ(state.playerLevel(), 4);
    EXPECT_EQ(offerChecks, 1);
    state.setPlayerLevel(6);
    EXPECT_EQ(offerChecks, 1);

    NotificationCenter::defaultCenter().postNotificationName(
        kApplicationDidEnterBackgroundNotification);
    ASSERT_EQ(sentPaths(), (std::vector<std::string>{"/", "/report"}));
    const auto offers = XmlRpcCodec::decodeCall(transport->sent()[0].request.body);
    ASSERT_TRUE(offers);
    EXPECT_EQ(offers->method, "flow");
    const Value body = Json::parse(transport->sent()[1].request.body).value_or(Value());
    std::vector<double> levels;
    for (const Value& event : body["events"].asArray()) {
        if (event["event"].asString() == "USER_REACHED_LEVEL")
            levels.push_back(event["value"].asDouble());
    }
    EXPECT_EQ(levels, std::vector<double>{4});
}

TEST_F(MakerServicesTest, TheShellAndThePartsBelowReachTheSameServices) {
    // The shell asks the registry as well: it answers with the services install() made.
    EXPECT_EQ(&commerce(), commerce::services().get());
    commerce().reportStartQuest(4);
    EXPECT_EQ(sentPaths(), (std::vector<std::string>{"/quest_s"}));
}

TEST_F(MakerServicesTest, UninstallingPutsTheEmptyAnswersBack) {
    commerce::uninstall();
    commerce().reportStartQuest(4);
    commerce().reportEvent("USER_ENTER_GAME");
    EXPECT_EQ(CatalogueEnvironment::current()->analyticsPriceForItem(20001),
              (std::pair<int, int>{-1, -1}));
    EXPECT_TRUE(transport->sent().empty());
    EXPECT_FALSE(commerce::services());
    commerce().reportStartQuest(5);
    EXPECT_TRUE(transport->sent().empty());
}

}  // namespace
}  // namespace boutique::test
