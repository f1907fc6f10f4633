// Timed and flow offers on the virtual clock (when the game asks the content server, the
// visible windows, the end of an offer), the extras of an offer bought with its pack (bound
// when the payment starts), the items owed while storage is full, and the rate prompt's
// boundaries. Requests go to a fake transport through the real content client.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/MenuItem.h"
#include "engine/TextLabel.h"
#include "foundation/Clock.h"
#include "foundation/UserDefaults.h"
#include "game/commerce/AppRating.h"
#include "game/commerce/InAppOfferController.h"
#include "game/commerce/InAppOffersMenu.h"
#include "game/data/OwedItems.h"
#include "game/kit/services/GameServices.h"
#include "game/kit/ui/ScrollLayer.h"
#include "game/menus/StartMenu.h"
#include "game/play/TutorialManager.h"
#include "platform/BundleInfo.h"
#include "platform/fake/FakeApplication.h"
#include "platform/fake/FakeReachability.h"
#include "support/CutRun.h"
#include "support/HudCommerceButtonsTestPeer.h"
#include "support/MenuTestSupport.h"
#include "support/PurchaseFixture.h"

namespace boutique::test {
namespace {

constexpr double kHour = 3600;

Value offer(const char* uuid, int seconds, const char* product, int coins = 0, int gems = 0,
            Array items = {}) {
    return Value(Dictionary{{"uuid", Value(uuid)},
                            {"name", Value(std::string("Offer ") + uuid)},
                            {"secondsActive", Value(seconds)},
                            {"in_app_main", Value(packs::withoutSale(product))},
                            {"in_app_sale", Value(product)},
                            {"coins", Value(coins)},
                            {"gems", Value(gems)},
                            {"items", Value(std::move(items))}});
}

Value item(int id, int amount) {
    return Value(Dictionary{{"item", Value(id)}, {"amount", Value(amount)}});
}

class Offers : public PurchaseFixture {
protected:
    void SetUp() override {
        PurchaseFixture::SetUp();
        // On a whole second, as the offers store their times.
        Clock::set(std::floor(Clock::now()));
    }
    static InAppOfferController& offers() { return InAppOfferController::shared(); }
    static bool onShow(const char* uuid) {
        auto shown = offers().getActiveInAppOfferNew();
        return shown && shown->offerUuid == std::string(uuid);
    }
    int count(const std::string& method) const {
        const auto methods = sentMethods();
        return static_cast<int>(std::count(methods.begin(), methods.end(), method));
    }
    // Storage with room for exactly `free` more items.
    void roomFor(int free) {
        state->inventory.storageCapacity =
            static_cast<std::int32_t>(state->inventory.storage.size()) + free;
    }
};

// --- The timed branch ------------------------------------------------------------------------

// The timeline at the fixture's time and from the first second past 32-bit Unix time, from
// 2070 and from late in the year 9999: an offer's times hold every year a clock reaches.
class OfferYears : public Offers, public ::testing::WithParamInterface<double> {
protected:
    void SetUp() override {
        Offers::SetUp();
        if (GetParam() > 0) Clock::set(GetParam());
    }
};
INSTANTIATE_TEST_SUITE_P(Starts, OfferYears,
                         ::testing::Values(0.0, 2147483648.0, 3155760000.0, 253400000000.0));

TEST_P(OfferYears, TimedOfferTimeline) {
    setSettings({{InAppOfferController::kInAppOfferHasPriority, 1},
                 {InAppOfferController::kOfferFetchPeriodHours, 6},
                 {InAppOfferController::kOfferShowPeriodHours, 24},
                 {InAppOfferController::kOfferHoursPerPeriod, 4}});
    offers().checkForInAppOffersNew(false);
    ASSERT_EQ(count("promotions"), 1);
    offers().processInAppOffers(Value(Array{offer("A", 3 * 86400, "fashion_gems_2_sale"),
                                            offer("B", 86400, "fashion_gems_3_sale")}));
    const double start = Clock::now();
    EXPECT_TRUE(onShow("A"));
    EXPECT_TRUE(offers().wasOfferPreviouslyActive(*offers().currentInAppOffer()));

    // The window closes 4 hours after it opened (end > now, strictly).
    Clock::set(start + 4 * kHour - 1);
    EXPECT_TRUE(onShow("A"));
    Clock::set(start + 4 * kHour);
    EXPECT_FALSE(onShow("A"));
    // Alive outside its window, it still holds back requests, even forced ones.
    offers().checkForInAppOffersNew(true);
    EXPECT_EQ(count("promotions"), 1);
    // A new window at the first check past the show period.
    Clock::set(start + 24 * kHour);
    offers().checkForExpiredOffers();
    EXPECT_FALSE(onShow("A"));
    Clock::set(start + 24 * kHour + 1);
    offers().checkForExpiredOffers();
    EXPECT_TRUE(onShow("A"));
    // The end of its life.
    Clock::set(start + 3 * 86400 + 1);
    offers().checkForExpiredOffers();
    EXPECT_FALSE(offers().currentInAppOffer()->active);
    EXPECT_FALSE(offers().getActiveInAppOfferNew());

    // The fetch period counts from the last reply, strictly.
    const double replied = Clock::now();
    offers().processInAppOffers(Value(Array{offer("A", 86400, "fashion_gems_2_sale")}));
    EXPECT_FALSE(offers().currentInAppOffer()) << "an offer once activated never comes back";
    Clock::set(replied + 6 * kHour);
    offers().checkForInAppOffersNew(false);
    EXPECT_EQ(count("promotions"), 1);
    Clock::set(replied + 6 * kHour + 1);
    offers().checkForInAppOffersNew(false);
    EXPECT_EQ(count("promotions"), 2);
}

TEST_F(Offers, ZeroHoursPerPeriodNeverShowsAndGrantsNothing) {
    setSettings({{InAppOfferController::kInAppOfferHasPriority, 1},
                 {InAppOfferController::kOfferShowPeriodHours, 24},
                 {InAppOfferController::kOfferHoursPerPeriod, 0}});
    offers().processInAppOffers(Value(Array{offer("Z", 86400, "fashion_coins_1", 700)}));
    EXPECT_TRUE(offers().isInAppOfferActive(true));
    EXPECT_FALSE(offers().getActiveInAppOfferNew());
    const int coins = state->playerMoney();
    buy("fashion_coins_1");
    EXPECT_EQ(state->playerMoney() - coins, 10000);  // the pack only
    offers().checkForInAppOffersNew(true);
    EXPECT_EQ(count("promotions"), 0);
}

// --- The flow branch -------------------------------------------------------------------------

TEST_F(Offers, FlowSequenceWithPurchaseExitAndReset) {
    setSettings({{InAppOfferController::kDaysToFirstInAppOffer, 2},
                 {InAppOfferController::kOfferShowPeriodHours, 24},
                 {InAppOfferController::kOfferHoursPerPeriod, 24},
                 {InAppOfferController::kResetFlowAfterNormalPurchase, 0}});
    const double first = Clock::now();
    UserDefaults::standard().setDoubleForKey(first, InAppOfferController::kFirstGameStartKey);
    Clock::set(first + 2 * 86400 - 1);
    offers().checkForInAppOffersNew(false);
    EXPECT_EQ(count("flow"), 0);
    Clock::set(first + 2 * 86400);
    offers().checkForInAppOffersNew(false);
    ASSERT_EQ(count("flow"), 1);
    EXPECT_FALSE(lastHeaderOf("flow").contains("prev_offer"));

    offers().processFlowOffer(offer("F1", 86400, "fashion_coins_1", 100));
    EXPECT_TRUE(onShow("F1"));
    const int coins = state->playerMoney();
    buy("fashion_coins_1");
    EXPECT_EQ(state->playerMoney() - coins, 10000 + 100);
    EXPECT_FALSE(offers().getActiveInAppOfferNew());
    EXPECT_TRUE(offers().currentFlowOfferPurchased());
    // The next flow request waits a full show period from the purchase.
    const double bought = Clock::now();
    Clock::set(bought + 24 * kHour);
    offers().checkForInAppOffersNew(true);
    EXPECT_EQ(count("flow"), 1);
    Clock::set(bought + 24 * kHour + 1);
    offers().checkForInAppOffersNew(false);
    ASSERT_EQ(count("flow"), 2);
    EXPECT_EQ(lastHeaderOf("flow").getString("prev_offer"), "F1");
    EXPECT_TRUE(lastHeaderOf("flow").getBool("prev_offer_purchased"));

    // "exit" ends the sequence: the timed branch asks instead, until a purchase with the
    // reset switched on.
    offers().processFlowOffer(Value(Dictionary{{"exit", Value(1)}}));
    EXPECT_TRUE(offers().flowOffersEnded());
    Clock::advance(30 * kHour);
    offers().checkForInAppOffersNew(false);
    EXPECT_EQ(count("flow"), 2);
    EXPECT_EQ(count("promotions"), 1);
    buy("fashion_gems_1");
    EXPECT_TRUE(offers().flowOffersEnded());
    setSettings({{InAppOfferController::kDaysToFirstInAppOffer, 2},
                 {InAppOfferController::kOfferShowPeriodHours, 24},
                 {InAppOfferController::kResetFlowAfterNormalPurchase, 1}});
    buy("fashion_gems_1");
    EXPECT_FALSE(offers().flowOffersEnded());
    Clock::advance(30 * kHour);
    offers().checkForInAppOffersNew(false);
    EXPECT_EQ(count("flow"), 3);
}

// --- Extras bound to the payment -------------------------------------------------------------

TEST_F(Offers, ExtrasGoToTheOfferOnShowWhenThePaymentStarted) {
    setSettings({{InAppOfferController::kOfferShowPeriodHours, 24},
                 {InAppOfferController::kOfferHoursPerPeriod, 1},
                 {InAppOfferController::kInAppOfferHasPriority, 1}});
    offers().processInAppOffers(Value(Array{offer("W", 86400, "fashion_gems_3_sale", 0, 25)}));
    // The store takes its time: the window closes before the payment is approved.
    store->scriptPayments({FakeStore::deferred()});
    const int gems = state->playerGems();
    buy("fashion_gems_3_sale");
    Clock::advance(2 * kHour);
    offers().checkForExpiredOffers();
    ASSERT_FALSE(onShow("W"));
    store->decideDeferred(store->transactions().at(0).transactionId, FakeStore::purchased());
    pump();
    EXPECT_EQ(state->playerGems() - gems, 110 + 25);
    EXPECT_FALSE(offers().currentInAppOffer()->active);

    // The other way round: no offer on show when the payment started, one on show when it
    // is bought: the pack only.
    offers().processInAppOffers(Value(Array{offer("X", 3 * 86400, "fashion_gems_4_sale", 0, 40)}));
    Clock::advance(2 * kHour);  // out of the window
    store->scriptPayments({FakeStore::deferred()});
    const int before = state->playerGems();
    buy("fashion_gems_4_sale");
    Clock::advance(23 * kHour);
    offers().checkForExpiredOffers();
    ASSERT_TRUE(onShow("X"));
    store->decideDeferred(store->transactions().at(0).transactionId, FakeStore::purchased());
    pump();
    EXPECT_EQ(state->playerGems() - before, 240);
    EXPECT_TRUE(onShow("X"));
}

TEST_F(Offers, TheOfferPopUpShowsWhatItsPackCreditsAndWhatItCosts) {
    setSettings({{InAppOfferController::kOfferShowPeriodHours, 24},
                 {InAppOfferController::kOfferHoursPerPeriod, 4},
                 {InAppOfferController::kInAppOfferHasPriority, 1}});
    struct Case {
        const char* uuid;
        const char* product;
        int extraCoins, extraGems;
        const char* storeLocale;  // the store's answer, none before it answered
        std::vector<std::string> amounts;
        const char* price;
        int coins, gems;        // credited
        bool namesSale = true;  // an offer may name its normal pack alone
    };
    for (const Case& c : {
             Case{"coins", "fashion_coins_2_sale", 500, 0, nullptr, {"+30500"}, "$3.99", 30500, 0},
             Case{"gems", "fashion_gems_3_sale", 0, 5, nullptr, {"+115"}, "$6.99", 0, 115},
             Case{"main only", "fashion_gems_3", 0, 5, nullptr, {"+115"}, "$9.99", 0, 115, false},
             Case{"answered",
                  "fashion_coins_4",
                  0,
                  3,
                  "de_DE",
                  {"+3", "+150000"},
                  "19,99\u00a0€",
                  150000,
                  3},
         }) {
        if (c.storeLocale) {
            store->setProducts(packs::standInProducts(c.storeLocale));
            manager().requestProUpgradeProductData();
            pump();
        }
        Value record = offer(c.uuid, 86400, c.product, c.extraCoins, c.extraGems);
        if (!c.namesSale) record.dictionary().erase("in_app_sale");
        offers().processInAppOffers(Value(Array{std::move(record)}));
        advance(1);
        auto menu = std::dynamic_pointer_cast<InAppOffersMenu>(hud->popUps().getActivePopUp());
        ASSERT_NE(menu, nullptr) << c.uuid;
        std::vector<std::string> amounts;
        for (const auto& text : textsUnder(*menu->frame().list))
            if (text.starts_with("+")) amounts.push_back(text);
        EXPECT_EQ(amounts, c.amounts) << c.uuid;
        std::string price;
        for (const auto& child : menu->purchaseBtn()->getChildren())
            if (auto label = std::dynamic_pointer_cast<TextLabel>(child))
                price = label->getString();
        EXPECT_EQ(price, c.price) << c.uuid;

        // The purchase credits what was shown.
        const int coins = state->playerMoney(), gems = state->playerGems();
        menu->purchaseBtn()->activate();
        pump();
        EXPECT_EQ(state->playerMoney() - coins, c.coins) << c.uuid;
        EXPECT_EQ(state->playerGems() - gems, c.gems) << c.uuid;
        advance(1);
    }
}

TEST_F(Offers, TheOfferButtonGoesWhenTheOffersWindowEnds) {
    setSettings({{InAppOfferController::kOfferShowPeriodHours, 24},
                 {InAppOfferController::kOfferHoursPerPeriod, 1},
                 {InAppOfferController::kInAppOfferHasPriority, 1}});
    const auto endedNotices = [this] {
        int n = 0;
        std::vector<std::shared_ptr<Node>> popUps(hud->popUps().getPopUpQueue().begin(),
                                                  hud->popUps().getPopUpQueue().end());
        popUps.push_back(hud->popUps().getActivePopUp());
        for (const auto& popUp : popUps) {
            auto box = std::dynamic_pointer_cast<NotificationMenu>(popUp);
            n += box && box->getTitle() == std::string("Special offer ended");
        }
        return n;
    };
    offers().processInAppOffers(Value(Array{offer("V", 3 * 86400, "fashion_gems_2_sale")}));
    advance(1);
    ASSERT_TRUE(HudCommerceButtonsTestPeer::getInAppOfferBtn(*hud)->isVisible());
    auto menu = std::dynamic_pointer_cast<InAppOffersMenu>(hud->popUps().getActivePopUp());
    ASSERT_NE(menu, nullptr);

    // The window ends; the play scene's one-second check hears of it before the pop-up's
    // own countdown does.
    Clock::advance(kHour);
    offers().checkForExpiredOffers();
    advance(0.1f);
    EXPECT_FALSE(HudCommerceButtonsTestPeer::getInAppOfferBtn(*hud)->isVisible());
    advance(1);
    EXPECT_EQ(menu->getParent(), nullptr);
    EXPECT_EQ(endedNotices(), 1) << "the pop-up says why it went, once";
    // The next window brings it back.
    Clock::advance(23 * kHour + 1);
    offers().checkForExpiredOffers();
    advance(0.1f);
    EXPECT_TRUE(HudCommerceButtonsTestPeer::getInAppOfferBtn(*hud)->isVisible());
}

// --- Owed items ------------------------------------------------------------------------------

TEST_F(Offers, OwedItemsAreOneRecordPerItemCountedDown) {
    roomFor(0);
    // The offer's three units find no room: one record owes three.
    setSettings({{InAppOfferController::kOfferHoursPerPeriod, 24},
                 {InAppOfferController::kInAppOfferHasPriority, 1}});
    offers().processInAppOffers(
        Value(Array{offer("I", 86400, "fashion_gems_1", 0, 0, Array{item(22020, 3)})}));
    buy("fashion_gems_1");
    Array owed = UserDefaults::standard().arrayForKey(OwedItems::kKey);
    ASSERT_EQ(owed.size(), 1u);
    EXPECT_EQ(owed[0].getInt("item"), 22020);
    EXPECT_EQ(owed[0].getInt("amount"), 3);
    EXPECT_EQ(messageBoxes("Not enough storage space!"), 1);

    // Older games wrote one record per unit; a quest adds one more of another item, and one
    // the catalogue does not know stays owed.
    OwedItems::owe(22035, 1);
    OwedItems::owe(99999999, 2);
    roomFor(2);
    EXPECT_EQ(OwedItems::serve(*state), 2);
    owed = UserDefaults::standard().arrayForKey(OwedItems::kKey);
    ASSERT_EQ(owed.size(), 3u);
    EXPECT_EQ(owed[0].getInt("amount"), 1);  // 22020: one of three still owed
    EXPECT_EQ(OwedItems::unitsOwed(), 1 + 1 + 2);

    // Taking an item out of storage frees room: the next owed unit goes in.
    const auto stored = state->inventory.storage.size();
    state->removeFromStorage(0);
    pump();
    EXPECT_EQ(state->inventory.storage.size(), stored);
    EXPECT_EQ(state->inventory.storage.back()->itemId(), 22020);
    EXPECT_EQ(OwedItems::unitsOwed(), 1 + 2);
}

TEST_F(Offers, OwedItemsArriveAtTheNextStart) {
    Array older;
    for (int i = 0; i < 2; ++i) older.push_back(item(22020, 1));
    UserDefaults::standard().setObjectForKey(Value(older), OwedItems::kKey);
    roomFor(5);
    const auto stored = state->inventory.storage.size();
    // The play scene's first one-second check after start.
    GameServices::get().commerce().checkForExpiredOffers();
    EXPECT_EQ(state->inventory.storage.size(), stored + 2);
    EXPECT_TRUE(UserDefaults::standard().objectForKey(OwedItems::kKey).isNull());
}

// --- The rate prompt -------------------------------------------------------------------------

class RatePrompt : public PurchaseFixture {
protected:
    void SetUp() override {
        PurchaseFixture::SetUp();
        app->bundleVersionText = "2.0";
        BundleInfo::override(Value(Dictionary{{AppRating::kAppStoreIdKey, Value("4242")}}));
        Platform::get().setApplication(app);
        Platform::get().setReachability(network);
        StartMenu::setUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    // Launches at these offsets (seconds after the first); answers which prompted.
    std::vector<bool> launchesAt(const std::vector<double>& offsets) {
        const double first = Clock::now();
        std::vector<bool> prompted;
        for (double at : offsets) {
            Clock::set(first + at);
            prompted.push_back(AppRating::appLaunched());
        }
        return prompted;
    }
    std::shared_ptr<FakeApplication> app = std::make_shared<FakeApplication>();
    std::shared_ptr<FakeReachability> network = std::make_shared<FakeReachability>();
    std::vector<std::string> opened;
};

struct RateCase {
    const char* name;
    std::vector<double> launches;
    std::vector<bool> prompted;
};

class RateBoundaries : public RatePrompt, public ::testing::WithParamInterface<RateCase> {};

TEST_P(RateBoundaries, PromptsOnlyPastFiveLaunchesAndADay) {
    EXPECT_EQ(launchesAt(GetParam().launches), GetParam().prompted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RateBoundaries,
    ::testing::Values(
        RateCase{"SixthLaunchAfterADay", {0, 1, 2, 3, 4, 86401}, {0, 0, 0, 0, 0, 1}},
        RateCase{"ExactlyADayIsNotEnough", {0, 1, 2, 3, 4, 86400, 86401}, {0, 0, 0, 0, 0, 0, 1}},
        RateCase{"FifthLaunchIsTooEarly", {0, 1, 2, 3, 90000}, {0, 0, 0, 0, 0}},
        RateCase{
            "OncePerVersion", {0, 1, 2, 3, 4, 86401, 86402, 200000}, {0, 0, 0, 0, 0, 1, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RatePrompt, YesPaysOnceAndANewVersionCountsAgain) {
    launchesAt({0, 1, 2, 3, 4});
    // Two launches counted in quick succession: one prompt.
    Clock::advance(86400);
    EXPECT_TRUE(AppRating::appLaunched());
    EXPECT_FALSE(AppRating::appLaunched());
    advance(1);
    EXPECT_EQ(messageBoxes("Rate Modaria"), 1);
    const int coins = state->playerMoney();
    auto box = std::dynamic_pointer_cast<NotificationMenu>(hud->popUps().getActivePopUp());
    ASSERT_NE(box, nullptr);
    box->exitWithYesSelector();
    AppRating::rateIt();  // a second "Yes" from anywhere pays nothing
    EXPECT_EQ(state->playerMoney() - coins, AppRating::kRewardCoins);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].find("&id=4242"), std::string::npos);

    // An update: counting starts again at 1 with both flags cleared.
    app->bundleVersionText = "2.1";
    EXPECT_FALSE(AppRating::appLaunched());
    auto& defaults = UserDefaults::standard();
    EXPECT_EQ(defaults.integerForKey(AppRating::kLaunchCountKey), 1);
    EXPECT_FALSE(defaults.boolForKey(AppRating::kRatedKey));
    EXPECT_FALSE(defaults.boolForKey(AppRating::kDeclinedKey));
    EXPECT_EQ(defaults.stringForKey(AppRating::kCurrentVersionKey), "2.1");
}

// The player says "Yes" and the game is cut: after the answer, inside the save (its file
// written, the defaults not), during the tutorial (which writes no save), or after a save that
// failed. The next start has either the coins and the rated flag, or neither, and then asks
// again.
class RateKilled : public RatePrompt, public ::testing::WithParamInterface<const char*> {};

TEST_P(RateKilled, TheRewardAndTheRatedFlagAreKeptTogether) {
    launchesAt({0, 1, 2, 3, 4});
    Clock::advance(86401);
    ASSERT_TRUE(AppRating::appLaunched());
    ASSERT_TRUE(GameStateBase::saveState(*state));
    const int coins = state->playerMoney();
    const std::string at = GetParam();
    std::function<void(const std::string&)> cut;
    ASSERT_NO_FATAL_FAILURE(runCutAt(
        at,
        [&](auto to) {
            cut = to;
            GameStateBase::setSaveFileWrittenHookForTesting([to] { to("save file written"); });
        },
        [&] {
            if (at == "in the tutorial") TutorialManager::sharedTutorialManager().startTutorial();
            if (at == "save failed") GameStateBase::setWriteLimitForTesting(10);
            AppRating::rateIt();
            cut(at);
        }));

    UserDefaults::resetStandard();
    GameStateBase::purge();
    auto next = GameState::get();
    const bool paid = at == "answered" || at == "save file written";
    EXPECT_EQ(next->playerMoney(), coins + (paid ? AppRating::kRewardCoins : 0));
    EXPECT_EQ(UserDefaults::standard().boolForKey(AppRating::kRatedKey), paid);
    EXPECT_EQ(AppRating::appLaunched(), !paid) << "unpaid, the prompt comes back";
}

INSTANTIATE_TEST_SUITE_P(Cuts, RateKilled,
                         ::testing::Values("answered", "save file written", "in the tutorial",
                                           "save failed"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::erase(name, ' ');
                             return name;
                         });

TEST_F(RatePrompt, NoNetworkNoPromptButTheCountRises) {
    network->status = NetworkStatus::NotReachable;
    EXPECT_EQ(launchesAt({0, 1, 2, 3, 4, 86401}), (std::vector<bool>(6, false)));
    EXPECT_EQ(UserDefaults::standard().integerForKey(AppRating::kLaunchCountKey), 6);
    network->status = NetworkStatus::ReachableViaWiFi;
    EXPECT_TRUE(AppRating::appLaunched());
}

}  // namespace
}  // namespace boutique::test
