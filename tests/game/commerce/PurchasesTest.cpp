// Buying packs against the stand-in store: what each product credits whatever order the store
// lists the products in, sale and normal ids, the sale state, every way a transaction can end
// (purchased, cancelled, failed, deferred, restored, forged, unknown, delivered again) and the
// desktop without a store.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <ostream>

#include "foundation/Clock.h"
#include "foundation/Compression.h"
#include "foundation/Json.h"
#include "foundation/UserDefaults.h"
#include "game/commerce/Install.h"
#include "game/commerce/MakerServices.h"
#include "game/commerce/PackTables.h"
#include "game/net/EventReporter.h"
#include "game/net/GameServerClient.h"
#include "game/play/HudScreens.h"
#include "game/social/Install.h"
#include "game/social/ServerCommunicator.h"
#include "platform/BundleInfo.h"
#include "platform/fake/RecordingServices.h"
#include "support/LogCapture.h"
#include "support/PurchaseFixture.h"

namespace boutique::test {
namespace {

// --- The tables ----------------------------------------------------------------------------

struct PackCase {
    // `kind` and `amount` are compared only for known ids. Unknown ids must still answer 0 cents.
    const char* id;
    bool known;
    PackKind kind;
    int amount;
    double cents;
};

class PackTable : public ::testing::TestWithParam<PackCase> {};

// Each id must map to its own pack and its own price in cents, independently of any store answer.
TEST_P(PackTable, EachIdCreditsItsOwnPackAndPrice) {
    const auto& c = GetParam();
    const auto pack = packs::packForProductId(c.id);
    ASSERT_EQ(pack.has_value(), c.known);
    if (c.known) {
        EXPECT_EQ(pack->kind, c.kind);
        EXPECT_EQ(pack->amount, c.amount);
    }
    EXPECT_EQ(packs::priceInCents(c.id), c.cents);
}

// Sale ids map to the same amounts as their normal twins at lower prices. The near misses below
// cover a number past the table, a trailing character, a missing prefix, a doubled suffix and an
// empty id.
INSTANTIATE_TEST_SUITE_P(
    Ids, PackTable,
    ::testing::Values(PackCase{"fashion_gems_1", true, PackKind::Gems, 18, 199},
                      PackCase{"fashion_gems_6", true, PackKind::Gems, 1500, 9999},
                      PackCase{"fashion_gems_2_sale", true, PackKind::Gems, 50, 299},
                      PackCase{"fashion_coins_2_sale", true, PackKind::Coins, 30000, 399},
                      PackCase{"fashion_coins_6", true, PackKind::Coins, 900000, 9999},
                      PackCase{"fashion_coins_5_sale", true, PackKind::Coins, 400000, 2999},
                      // Near misses credit nothing.
                      PackCase{"fashion_gems_7", false, PackKind::Gems, 0, 0},
                      PackCase{"fashion_gems_1x", false, PackKind::Gems, 0, 0},
                      PackCase{"gems_1", false, PackKind::Gems, 0, 0},
                      PackCase{"fashion_gems_1_sale_sale", false, PackKind::Gems, 0, 0},
                      PackCase{"", false, PackKind::Gems, 0, 0}));

// `objectWithProductId` fills a record from the id alone and marks it not real. Per this test,
// "fashion_coins_3" gets the title "Handful of Gems", $1.99, a gain of 10 and index 5.
TEST(PackRecords, DefaultsByPrefixAndNetRevenueInSinglePrecision) {
    const auto coin = CharmsPurchaseObject::objectWithProductId("fashion_coins_3");
    EXPECT_EQ(coin.title, "Handful of Gems");
    EXPECT_EQ(coin.price, "$1.99");
    EXPECT_EQ(coin.charmsGain, 10);
    EXPECT_EQ(coin.index, 5);
    const auto sale = CharmsPurchaseObject::objectWithProductId("fashion_gems_5_sale");
    EXPECT_EQ(sale.price, "$29.99");
    EXPECT_EQ(sale.charmsGain, 700);
    EXPECT_EQ(sale.index, 1);
    EXPECT_FALSE(sale.realObject);
    // A product the store renamed keeps its title and price text, not its gems.
    StoreProduct renamed{"fashion_gems_4", "Treasure", 17.99, "de_DE"};
    // A record built from a store product takes its title and its price text formatted for the
    // product's locale. For de_DE that is a decimal comma, a non-breaking space and € after the
    // number. The gain still comes from the id, 240.
    const auto real = CharmsPurchaseObject::objectWithProduct(renamed);
    EXPECT_EQ(real.title, "Treasure");
    EXPECT_EQ(real.price, "17,99\u00a0€");
    EXPECT_EQ(real.charmsGain, 240);
    EXPECT_TRUE(real.realObject);
    // The comparison is exact, so `netRevenue` must match this float expression step for step:
    // 9.99 × 0.7 in single precision.
    EXPECT_EQ(packs::netRevenue("fashion_gems_3"), 999.0f / 100.0f * 0.7f);
    EXPECT_EQ(packs::netRevenue("unknown"), 0.0f);
}

// --- The store's answer ----------------------------------------------------------------------

class Purchases : public PurchaseFixture {};

struct OrderCase {
    const char* name;
    std::vector<std::string> order;  // the store lists these first, in this order
    bool sale;
};

class ResponseOrders : public PurchaseFixture, public ::testing::WithParamInterface<OrderCase> {};

// For a sale run, the flag and end are stored before the product request, so the rows are built
// with "_sale" ids whatever order the store answers in.
TEST_P(ResponseOrders, RowsShowTheirOwnPackAndEveryPackCreditsItsOwnAmount) {
    const auto& c = GetParam();
    if (c.sale) {
        UserDefaults::standard().setBoolForKey(true, InAppPurchaseManager::kIsSaleActiveKey);
        UserDefaults::standard().setIntegerForKey(static_cast<std::int64_t>(Clock::now()) + 3600,
                                                  InAppPurchaseManager::kSaleEndTimestampKey);
    }
    store->setResponseOrder(c.order);
    manager().requestProUpgradeProductData();
    pump();
    // 12 products means six gem packs and six coin packs, all answered.
    EXPECT_EQ(manager().products().size(), 12u);
    for (PackKind kind : {PackKind::Gems, PackKind::Coins}) {
        const auto rows = kind == PackKind::Gems ? manager().ratios() : manager().coinRatios();
        const auto built = packs::rowsAsBuilt(kind);
        // Row n - 1 must hold pack n's id and the built table's amount, with its price text taken
        // from that product's localized store price.
        for (int n = 1; n <= packs::kPacks; ++n) {
            const auto& row = rows[static_cast<std::size_t>(n - 1)];
            EXPECT_EQ(row.productId, packs::productId(kind, n, c.sale)) << c.name;
            EXPECT_EQ(row.amount, built[static_cast<std::size_t>(n - 1)].amount) << c.name;
            EXPECT_EQ(row.priceText, manager().products().at(row.productId).localizedPrice());
        }
    }
    // Buying every row credits the row's amount.
    for (PackKind kind : {PackKind::Gems, PackKind::Coins}) {
        const auto rows = kind == PackKind::Gems ? manager().ratios() : manager().coinRatios();
        for (const auto& row : rows) {
            // Both balances are read before each buy, so a row crediting the wrong currency shows
            // as a nonzero change in the other.
            const int gems = state->playerGems(), coins = state->playerMoney();
            buy(row.productId);
            EXPECT_EQ(state->playerGems() - gems, kind == PackKind::Gems ? row.amount : 0)
                << row.productId;
            EXPECT_EQ(state->playerMoney() - coins, kind == PackKind::Coins ? row.amount : 0)
                << row.productId;
        }
    }
    // An empty queue at the end means every purchase was finished with the store.
    EXPECT_TRUE(store->transactions().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Orders, ResponseOrders,
    ::testing::Values(
        OrderCase{"TableOrder", {}, false},
        OrderCase{"Reversed",
                  {"fashion_coins_6", "fashion_coins_5", "fashion_coins_4", "fashion_coins_3",
                   "fashion_coins_2", "fashion_coins_1", "fashion_gems_6", "fashion_gems_5",
                   "fashion_gems_4", "fashion_gems_3", "fashion_gems_2", "fashion_gems_1"},
                  false},
        OrderCase{"LargestGemsFirstInterleaved",
                  {"fashion_gems_6", "fashion_coins_1", "fashion_gems_1", "fashion_coins_6",
                   "fashion_gems_3"},
                  false},
        OrderCase{"SaleShuffled",
                  {"fashion_gems_5_sale", "fashion_coins_2_sale", "fashion_gems_1_sale"},
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Purchases, InvalidIdsKeepTheirBuiltRowAndTheAnswerNamesTheStoreCountry) {
    auto german = packs::standInProducts("de_DE");
    store->setProducts(german);
    // The two invalid ids leave 10 of 12 products. Their rows keep the built prices: gems_2 at
    // $4.99 and coins_4 at $19.99. gems_3 takes the German store's price.
    store->setInvalidIds({"fashion_gems_2", "fashion_coins_4"});
    manager().requestProUpgradeProductData();
    pump();
    EXPECT_EQ(manager().products().size(), 10u);
    EXPECT_EQ(manager().ratios()[1].priceText, "$4.99");  // as built
    EXPECT_EQ(manager().ratios()[2].priceText, "9,99\u00a0€");
    EXPECT_EQ(manager().coinRatios()[3].priceText, "$19.99");
    // The store country saved is "DE", taken from the products' de_DE locale.
    EXPECT_EQ(UserDefaults::standard().stringForKey(InAppPurchaseManager::kStoreCountryKey), "DE");
    // Gem records follow the store; coin records keep their defaults; others are none.
    EXPECT_EQ(manager().purchaseObjectForProductId("fashion_gems_3")->price, "9,99\u00a0€");
    EXPECT_TRUE(manager().purchaseObjectForProductId("fashion_gems_3")->realObject);
    // Coin records keep their defaults, 10 as in `objectWithProductId`. An id outside the table
    // gives no record.
    EXPECT_EQ(manager().purchaseObjectForProductId("fashion_coins_3")->charmsGain, 10);
    EXPECT_FALSE(manager().purchaseObjectForProductId("fashion_coins_7"));
}

// A sale needs both the flag and an end still ahead. `saleEndTimestamp()` returns the stored end
// either way.
TEST_F(Purchases, APastSaleEndIsNoSaleYetStillAnswersItsEnd) {
    auto& defaults = UserDefaults::standard();
    const auto now = static_cast<std::int64_t>(Clock::now());
    defaults.setBoolForKey(true, InAppPurchaseManager::kIsSaleActiveKey);
    defaults.setIntegerForKey(now - 1, InAppPurchaseManager::kSaleEndTimestampKey);
    EXPECT_FALSE(manager().isSale());
    EXPECT_EQ(manager().saleEndTimestamp(), now - 1);
    defaults.setIntegerForKey(now + 10, InAppPurchaseManager::kSaleEndTimestampKey);
    EXPECT_TRUE(manager().isSale());
    defaults.setBoolForKey(false, InAppPurchaseManager::kIsSaleActiveKey);
    EXPECT_FALSE(manager().isSale());
    EXPECT_EQ(manager().saleEndTimestamp(), now + 10);
}

// --- How transactions end ----------------------------------------------------------------------

struct EndingCase {
    const char* name;
    std::string productId;
    FakeStore::Outcome outcome;
    int gems;                         // gems credited
    std::vector<std::string> alerts;  // titles shown
    bool finished;                    // the transaction left the store's queue
    bool completed;                   // the list was told the purchase is done
};

class Endings : public PurchaseFixture, public ::testing::WithParamInterface<EndingCase> {};

// One outcome is scripted for one payment. The test then checks the credit, the alert titles,
// whether the transaction left the queue, and whether the waiting list was told it completed.
TEST_P(Endings, CreditAlertFinishAndTheListGivenBack) {
    const auto& c = GetParam();
    const int gems = state->playerGems();
    store->scriptPayments({c.outcome});
    buy(c.productId);
    EXPECT_EQ(state->playerGems() - gems, c.gems);
    EXPECT_EQ(alerts(), c.alerts);
    EXPECT_EQ(store->transactions().empty(), c.finished);
    EXPECT_EQ(waiter->completed, c.completed ? 1 : 0);
    if (!c.completed) {
        // Given back: not busy, no dimmer, its close button working.
        EXPECT_FALSE(waiter->inPurchase);
        EXPECT_FALSE(waiter->dimmed);
        EXPECT_TRUE(waiter->exitEnabled);
    }
    // Whatever the ending, pop-ups are unblocked, no activity indicator remains, and no payment is
    // marked running.
    EXPECT_FALSE(state->offerPacing.blockPopups);
    EXPECT_FALSE(QuorKit::activityIndicator());
    EXPECT_FALSE(manager().isPaymentRunning());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Endings,
    ::testing::Values(
        EndingCase{"Purchased",
                   "fashion_gems_2",
                   FakeStore::purchased(),
                   50,
                   {"Purchase successful"},
                   true,
                   true},
        EndingCase{"PurchasedOnSale",
                   "fashion_gems_2_sale",
                   FakeStore::purchased(),
                   50,
                   {"Purchase successful"},
                   true,
                   true},
        EndingCase{"Cancelled", "fashion_gems_2", FakeStore::cancelled(), 0, {}, true, false},
        EndingCase{"Failed", "fashion_gems_2", FakeStore::failed(0), 0, {"Error"}, true, false},
        EndingCase{
            "FailedOtherCode", "fashion_gems_2", FakeStore::failed(5), 0, {"Error"}, true, false},
        EndingCase{"Deferred", "fashion_gems_2", FakeStore::deferred(), 0, {}, false, false},
        // An id no pack sells starts no payment at all.
        EndingCase{
            "UnknownId", "fashion_gems_9", FakeStore::purchased(), 0, {"Error"}, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Purchases, ADeferredPaymentIsCreditedOnceApprovedAndNothingWhenDeclined) {
    const int gems = state->playerGems();
    store->scriptPayments({FakeStore::deferred(), FakeStore::deferred()});
    // gems_3 and gems_4 are both deferred. Only the first is approved, so the expected 110 gems
    // come from that pack alone.
    buy("fashion_gems_3");
    buy("fashion_gems_4");
    ASSERT_EQ(store->transactions().size(), 2u);
    const auto approved = store->transactions()[0].transactionId;
    const auto declined = store->transactions()[1].transactionId;
    store->decideDeferred(approved, FakeStore::purchased());
    store->decideDeferred(declined, FakeStore::cancelled());
    // Nothing is credited until `pump()` delivers the decisions. Afterwards both transactions,
    // approved and declined, have left the queue.
    pump();
    EXPECT_EQ(state->playerGems() - gems, 110);
    EXPECT_TRUE(store->transactions().empty());
}

TEST_F(Purchases, RestoredForgedAndRepeatedTransactionsCreditNothing) {
    // A normal purchase first records one processed transaction id, whose repeat is replayed
    // below.
    buy("fashion_coins_1");
    const int coins = state->playerMoney();
    const int gems = state->playerGems();
    ASSERT_EQ(state->processedTransactions().size(), 1u);
    const std::string bought = state->processedTransactions().back();

    // The same transaction delivered again (the platform does so after a crash).
    StoreTransaction again{bought, "fashion_coins_1", TransactionState::Purchased, 0,
                           FakeStore::sign(bought, "fashion_coins_1")};
    manager().updatedTransactions({again});
    // A consumable the platform restores.
    store->deliverRestored("fashion_gems_6");
    // A transaction whose receipt the store never signed, and one whose receipt is another
    // product's.
    store->deliverForged("fashion_gems_6");
    pump();
    // This receipt is signed for gems_1 but the transaction claims gems_6, so its signature does
    // not match its product.
    StoreTransaction borrowed{"999", "fashion_gems_6", TransactionState::Purchased, 0,
                              FakeStore::sign("999", "fashion_gems_1")};
    manager().updatedTransactions({borrowed});

    EXPECT_EQ(state->playerMoney(), coins);
    EXPECT_EQ(state->playerGems(), gems);
    // Every rejected transaction is still finished, so none lingers to be delivered again.
    EXPECT_TRUE(store->transactions().empty());  // all finished, none credited
}

TEST_F(Purchases, AProductNoPackSellsIsNeitherThankedNorFinished) {
    const int gems = state->playerGems();
    // Bought in the store by a newer game, delivered to this one.
    StoreTransaction stranger{"777", "fashion_gems_7", TransactionState::Purchased, 0,
                              FakeStore::sign("777", "fashion_gems_7")};
    manager().updatedTransactions({stranger});
    EXPECT_EQ(state->playerGems(), gems);
    EXPECT_TRUE(alerts().empty());
    // The stranger's id "777" must be absent from the finished list: it is left in the store's
    // queue.
    EXPECT_TRUE(std::find(store->finished().begin(), store->finished().end(), "777") ==
                store->finished().end());
}

TEST_F(Purchases, TheDesktopHasNoStoreAndSaysSo) {
    // A null payment store makes `buy` alert "Store unavailable" and give the list back at once.
    Platform::get().setPaymentStore(nullptr);  // the desktop's
    const int gems = state->playerGems();
    buy("fashion_gems_1");
    EXPECT_EQ(state->playerGems(), gems);
    EXPECT_EQ(alerts(), std::vector<std::string>{"Store unavailable"});
    EXPECT_FALSE(waiter->inPurchase);
    EXPECT_TRUE(waiter->exitEnabled);
    EXPECT_FALSE(state->offerPacing.blockPopups);
    manager().requestProUpgradeProductData();
    pump();
    // The product request returns nothing, so rows keep their built prices, such as $1.99 for the
    // first gem pack.
    EXPECT_TRUE(manager().products().empty());
    EXPECT_EQ(manager().ratios()[0].priceText, "$1.99");
}

TEST_F(Purchases, DuringTheTutorialThePurchaseIsSavedBeforeItIsFinished) {
    setInTutorial(true);
    int finishedWhenSaved = -1;
    // The hook records how many transactions were finished at the moment the save is written. 0
    // means the save came before the finish.
    GameStateBase::setSaveFileWrittenHookForTesting(
        [&] { finishedWhenSaved = static_cast<int>(store->finished().size()); });
    buy("fashion_gems_1");
    EXPECT_EQ(finishedWhenSaved, 0);
    EXPECT_EQ(store->finished().size(), 1u);
    // The save on disk holds the gems and the transaction.
    GameStateBase::purge();
    auto loaded = GameState::get();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->processedTransactions().size(), 1u);
    EXPECT_EQ(loaded->playerGems(), state->playerGems());
}

// A pack bought is written to disk once, in the tutorial or not, and that save holds it; outside
// the tutorial the same save goes up to the game server for the neighbours, through the real
// social part.
struct OneSaveCase {
    const char* name;
    bool tutorial;
    int uploads;  // saves sent to the game server
    // The printer makes gtest print the case's name instead of the struct's raw bytes.
    friend void PrintTo(const OneSaveCase& c, std::ostream* os) { *os << c.name; }
};

class OnePackOneSave : public PurchaseFixture, public ::testing::WithParamInterface<OneSaveCase> {
protected:
    // The saves sent up so far, decoded.
    std::vector<std::shared_ptr<GameState>> uploadedSaves() const {
        std::vector<std::shared_ptr<GameState>> saves;
        for (const auto& sent : transport->sent()) {
            // Only XML-RPC bodies are decoded. The call must be the game method, have at least
            // three parameters, and carry a true "sendSaveGame" flag.
            if (!sent.request.body.starts_with("<?xml")) continue;
            auto call = XmlRpcCodec::decodeCall(sent.request.body);
            if (!call || call->method != GameServerClient::kGameMethod || call->params.size() < 3 ||
                !call->params[1]["sendSaveGame"].asBool()) {
                continue;
            }
            const auto archive = Compression::gzipInflate(call->params[2]["saveGame"].asData());
            // A body that fails to inflate is kept as nullptr rather than dropped, so the count
            // still matches and the caller's `ASSERT_NE` reports it.
            saves.push_back(archive ? GameStateBase::decodeSave(*archive) : nullptr);
        }
        return saves;
    }
};

TEST_P(OnePackOneSave, TheSaveHoldingThePackIsWrittenOnce) {
    const auto& c = GetParam();
    setInTutorial(c.tutorial);
    social::state().setUsername("anna");
    const int gems = state->playerGems();
    int saves = 0;
    GameStateBase::setSaveFileWrittenHookForTesting([&] { ++saves; });
    buy("fashion_gems_2");
    pump();
    // The hook captures `saves` by reference. It is cleared before the test returns, so later
    // writes cannot reach the dead local.
    GameStateBase::setSaveFileWrittenHookForTesting(nullptr);
    EXPECT_EQ(saves, 1);
    ASSERT_EQ(state->processedTransactions().size(), 1u);
    const std::string transaction = state->processedTransactions().back();
    EXPECT_TRUE(store->transactions().empty());

    const auto uploaded = uploadedSaves();
    // Playing sends one save and the tutorial none. Each save sent must hold the 50 gems and only
    // this transaction.
    ASSERT_EQ(static_cast<int>(uploaded.size()), c.uploads);
    for (const auto& save : uploaded) {
        ASSERT_NE(save, nullptr);
        EXPECT_EQ(save->playerGems(), gems + 50);
        EXPECT_EQ(save->processedTransactions(), std::vector<std::string>{transaction});
    }
    // The save on disk holds the gems and the transaction.
    GameStateBase::purge();
    auto loaded = GameState::get();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->playerGems(), gems + 50);
    EXPECT_EQ(loaded->processedTransactions(), std::vector<std::string>{transaction});
}

INSTANTIATE_TEST_SUITE_P(States, OnePackOneSave,
                         ::testing::Values(OneSaveCase{"Playing", false, 1},
                                           OneSaveCase{"InTheTutorial", true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The revenue of a pack goes out net (cents / 100 x 0.7) through the real reporters: the
// ad-report server's "/client", the event queue, Adjust and, for gem packs, Google Analytics.
TEST_F(Purchases, RevenueIsReportedNetToTheMakersServers) {
    // Event reporting is switched on in the settings. Adjust and Analytics both go to one
    // recorder, and the revenue token comes from the overridden bundle info.
    setSettings({{"kReportQuorEvents", 1}});
    auto recorder = std::make_shared<CallLog>();
    auto services = std::make_shared<RecordingServices>(recorder);
    Platform::get().setAdjust(services);
    Platform::get().setGoogleAnalytics(services);
    BundleInfo::override(
        Value(Dictionary{{InAppPurchaseManager::kAdjustRevenueTokenKey, Value("abc123")}}));
    buy("fashion_gems_3");
    // 999 / 100 × 0.7 = 6.993 in float. Adjust and Analytics print it as "6.9930", and Analytics
    // adds 2.997, the rest of the price.
    const float net = 999.0f / 100.0f * 0.7f;
    std::optional<Value> client;
    for (const auto& sent : transport->sent()) {
        // The last body sent to "/client" is the one kept and checked.
        if (sent.request.url.ends_with("/client")) client = Json::parse(sent.request.body);
    }
    ASSERT_TRUE(client);
    EXPECT_EQ((*client)["money_spent"].asDouble(), static_cast<double>(net));
    auto* maker = commerce::services().get();
    ASSERT_NE(maker, nullptr);
    std::map<std::string, Value> events;
    // Events are keyed by name, and the last record of each name wins. A gem pack bought outside a
    // sale logs the normal purchase event and not the sale one.
    for (const auto& [id, record] : maker->events().events()) {
        events[record["event"].asString()] = record["value"];
    }
    ASSERT_TRUE(events.count("MONEY_SPENT"));
    EXPECT_EQ(events["MONEY_SPENT"].asDouble(), static_cast<double>(net));
    EXPECT_TRUE(events.count("INAPP_PURCHASE_NORMAL"));
    EXPECT_FALSE(events.count("INAPP_PURCHASE_SALE"));
    EXPECT_EQ(recorder->withPrefix("adjust.trackRevenueEvent"),
              std::vector<std::string>{"adjust.trackRevenueEvent abc123 6.9930 USD"});
    EXPECT_EQ(
        recorder->withPrefix("analytics.sendTransaction"),
        std::vector<std::string>{
            "analytics.sendTransaction fashion_gems_3 In-app Store 6.9930 2.9970 0.0000 USD"});
    // A coin pack: no Google Analytics transaction.
    buy("fashion_coins_1");
    // The coin pack adds a second Adjust revenue event but no Analytics transaction.
    EXPECT_EQ(recorder->withPrefix("analytics.sendTransaction").size(), 1u);
    EXPECT_EQ(recorder->withPrefix("adjust.trackRevenueEvent").size(), 2u);
}

// "Buy Coins?" and "Buy Gems?" answered Yes open the purchase lists, through the HUD's screen
// table: a list registered for the kind comes up; none registered yet is one log line.
TEST_F(Purchases, BuyPromptsOpenThePurchaseLists) {
    for (const bool coins : {true, false}) {
        const ScreenKind kind =
            coins ? ScreenKind::PurchaseCoinsMenu : ScreenKind::PurchaseCharmsMenu;
        const std::string title = coins ? "Buy Coins?" : "Buy Gems?";
        {
            // The screen is removed first, so Yes finds no list for the kind and only logs. The
            // inner braces end the log capture before a list is registered.
            HudScreens::remove(kind);
            LogCapture log;
            coins ? hud->openers().notEnoughCoins() : hud->openers().notEnoughGems();
            advance(1);
            auto box = std::dynamic_pointer_cast<NotificationMenu>(hud->popUps().getActivePopUp());
            ASSERT_NE(box, nullptr);
            ASSERT_EQ(box->getTitle(), title);
            box->exitWithYesSelector();
            advance(1);
            EXPECT_NE(log.text().find(std::string("the ") + nameOf(kind) + " is not in this build"),
                      std::string::npos);
        }
        std::shared_ptr<RecordingPopUp> list;
        // The registered factory stores the pop-up it makes in `list`, so the test can check that
        // Yes built it.
        HudScreens::add(kind, [&](const ScreenArgs&) {
            list = RecordingPopUp::make(nameOf(kind));
            return list;
        });
        coins ? hud->openers().notEnoughCoins() : hud->openers().notEnoughGems();
        advance(1);
        auto box = std::dynamic_pointer_cast<NotificationMenu>(hud->popUps().getActivePopUp());
        ASSERT_NE(box, nullptr);
        box->exitWithYesSelector();
        advance(1);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(shown(), nameOf(kind));
        // The list is closed before the next kind's prompt, so it does not stay open while that
        // prompt runs.
        list->exitMenu();
        advance(1);
    }
}

}  // namespace
}  // namespace boutique::test
