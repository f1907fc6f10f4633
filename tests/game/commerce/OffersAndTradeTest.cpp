// The special offers, the coin trade, the rewarded video and offer wall, the Tapjoy invitation
// and the title's more-games page, each on the running game with the outside services
// recorded.

#include <gtest/gtest.h>

#include "engine/Menu.h"
#include "foundation/Clock.h"
#include "foundation/FakeTransport.h"
#include "foundation/UserDefaults.h"
#include "game/commerce/ConvertCoinsMenu.h"
#include "game/commerce/SpecialOfferMenu.h"
#include "game/commerce/SuperSonicManager.h"
#include "game/commerce/TapjoyMenu.h"
#include "game/data/MerchandiseObject.h"
#include "game/data/TileWallObject.h"
#include "game/data/UpdateCommunicator.h"
#include "game/kit/ui/ScrollLayer.h"
#include "game/menus/StartMenu.h"
#include "support/CommerceFixture.h"
#include "support/LogCapture.h"

namespace boutique::test {
namespace {

// The fixture for the offer and trade tests. offer() writes one server offer into the stored
// offers, and openOffers() opens the offers pop-up through the HUD and returns it. The tests read
// the outcome from recorded calls, queued pop-ups and the player state that CommerceFixture
// provides.
class OffersAndTradeTest : public CommerceFixture {
protected:
    // The server's offers as the content client stores them.
    static void offer(int id, std::int64_t coins, std::int64_t gems) {
        // Taken as a copy of the stored dictionary, so offers written earlier stay and each call
        // adds or replaces only the entry under the decimal string of id. Every entry gets the
        // same name and offerId; only its prices differ.
        Dictionary offers = UserDefaults::standard().dictionaryForKey("currentOffersDict");
        offers[std::to_string(id)] = Value(Dictionary{{"name", Value(std::string("Deal"))},
                                                      {"offerId", Value(std::int64_t(7))},
                                                      {"priceCoins", Value(coins)},
                                                      {"priceGems", Value(gems)}});
        // The whole dictionary is written back. Without this the edited copy would be dropped and
        // the catalogue would keep its old prices.
        UserDefaults::standard().setObjectForKey(Value(offers), "currentOffersDict");
    }
    // Settles so the pop-up queue can take the menu in, then returns the first queued offers menu,
    // or null when none was queued. Callers that press its buttons rely on it being there.
    std::shared_ptr<SpecialOfferMenu> openOffers(const std::vector<int>& ids) {
        hud->openers().showSpecialOfferMenu(ids);
        settle();
        auto menus = queued<SpecialOfferMenu>();
        return menus.empty() ? nullptr : menus.front();
    }
};

// Cases, as the expectations state them: a negative coin or gem price drops both back to the plist
// prices. A gem price of 2^40, which is too large for the int the accessor returns, drops only the
// gems back, and the in-range 40 coins still stand.
TEST_F(OffersAndTradeTest, OfferPricesOutOfRangeAreRefusedForTheCatalogues) {
    auto table = record(kTable);
    struct Case {
        const char* what;
        std::int64_t coins, gems;
        int wantCoins, wantGems;
    };
    // The plist prices, read before any offer is stored, are the fallback values the refused cases
    // expect.
    const int coins = table->priceCoinsFromPlist(), gems = table->priceGemsFromPlist();
    for (const Case& c :
         {Case{"in range", 40, 2, 40, 2}, Case{"free", 0, 0, 0, 0},
          Case{"negative coins", -500, 2, coins, gems}, Case{"negative gems", 40, -1, coins, gems},
          Case{"beyond a price", 40, std::int64_t(1) << 40, 40, gems}}) {
        // Every case writes the same key, so only that case's offer is stored when the prices are
        // read.
        offer(kTable, c.coins, c.gems);
        EXPECT_EQ(table->priceCoins(), c.wantCoins) << c.what;
        EXPECT_EQ(table->priceGems(), c.wantGems) << c.what;
    }
}

TEST_F(OffersAndTradeTest, AnOfferAtBothPricesZeroShowsCoinsAndPlacesAtOnce) {
    offer(kTable, 0, 0);
    // 99999 is expected to have no catalogue record, so it gets no cell.
    auto menu = openOffers({kTable, 99999});
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->specialOfferItems().size(), 1u) << "an unknown id is left out";
    EXPECT_TRUE(menu->frame().list->isVisible()) << "shown once the pop-up came in";
    // With a gem price of zero the cell counts as coin-priced, so a coin picture is expected among
    // the cells' images.
    EXPECT_FALSE(SpecialOfferMenu::pricedInGems(*menu->specialOfferItems()[0]));
    std::vector<std::string> pictures;
    for (const auto& cell : menu->frame().list->getChildren())
        for (const auto& name : picturesOn(*cell)) pictures.push_back(name);
    EXPECT_NE(std::find(pictures.begin(), pictures.end(), "coin_large.png"), pictures.end());
    // The player has neither coins nor gems. A free offer must still start the placing, because a
    // price of zero is never short.
    state->setPlayerMoney(0);
    state->setPlayerGems(0);
    press(menu->buyButtons()[0]);
    ASSERT_NE(layer->theNewObject(), nullptr);
    EXPECT_EQ(layer->theNewObject()->objectId(), kTable);
    EXPECT_NE(hud->getFunctionalItemsMenu(), nullptr);
    // The offers pop-up is expected to leave once the placing has started.
    settle();
    EXPECT_EQ(menu->getParent(), nullptr);
}

TEST_F(OffersAndTradeTest, TheStoredOffersShowTheCellsTheServersOffersShowed) {
    // The content client as the game has it, its offers from the server's reply, then from
    // the user defaults at a start within two hours of that reply.
    UpdateCommunicator client(std::make_shared<FakeTransport>());
    // One offer entry in the shape of the server's reply, with a fixed offerId and no gem price.
    auto serverOffer = [](int item, int coins) {
        return Value(Dictionary{{"itemId", item},
                                {"offerId", 4},
                                {"priceCoins", coins},
                                {"priceGems", 0},
                                {"name", "Deal"}});
    };
    // Collects the object ids of the menu's cells, in the menu's order.
    const auto ids = [](const std::shared_ptr<SpecialOfferMenu>& menu) {
        std::vector<int> out;
        for (const auto& record : menu->specialOfferItems()) out.push_back(record->objectId());
        return out;
    };
    // The server reply carries two offers. Handling it queues one offers pop-up showing both.
    client.handleReply(
        Value(Dictionary{{"offers", Array{serverOffer(kTable, 40), serverOffer(kWindow, 30)}}}));
    settle();
    auto fromServer = queued<SpecialOfferMenu>();
    ASSERT_EQ(fromServer.size(), 1u);
    const std::vector<int> shown = ids(fromServer[0]);
    EXPECT_EQ(shown.size(), 2u);
    // Closed and settled so that the queue is empty and the next queued() sees only the pop-up
    // made from the stored offers.
    fromServer[0]->exitMenu();
    settle();
    ASSERT_TRUE(queued<SpecialOfferMenu>().empty());

    // One hour on, which is inside the two hours after the reply, so the check is expected to
    // rebuild the offers from the user defaults.
    Clock::advance(3600);
    client.mainCheckForOffers();
    settle();
    auto stored = queued<SpecialOfferMenu>();
    ASSERT_EQ(stored.size(), 1u);
    std::vector<int> again = ids(stored[0]);
    // Both lists are sorted before comparing, because cells built from stored dictionary keys need
    // not come in the order the server sent them.
    std::sort(again.begin(), again.end());
    std::vector<int> before = shown;
    std::sort(before.begin(), before.end());
    EXPECT_EQ(again, before) << "the same offers, from the stored keys";
    EXPECT_EQ(stored[0]->buyButtons().size(), 2u) << "a cell with its Buy button for each";
    stored[0]->exitMenu();
    settle();

    // A stored key that is no number is left out, in one line of the log.
    offer(0, 10, 0);
    // The entry made under "0" is moved to the key "12x". Only the two valid stored offers should
    // then get cells.
    Dictionary offers = UserDefaults::standard().dictionaryForKey("currentOffersDict");
    offers["12x"] = offers["0"];
    offers.erase("0");
    UserDefaults::standard().setObjectForKey(Value(offers), "currentOffersDict");
    // Captures the log while the check runs, so the single line about the bad key can be looked
    // for.
    LogCapture log;
    client.mainCheckForOffers();
    settle();
    stored = queued<SpecialOfferMenu>();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->specialOfferItems().size(), 2u);
    EXPECT_NE(log.text().find("'12x' is no number"), std::string::npos) << log.text();
}

TEST_F(OffersAndTradeTest, BuyingPlacesByKindAndAskForMoreInFrontOfThePopUp) {
    auto& profile = GameProfile::get();
    struct Kind {
        std::shared_ptr<ProfileObject> object;
        SpecialOfferMenu::Placing placing;
    };
    for (const Kind& k :
         {Kind{profile.getItemWithId(kTable), SpecialOfferMenu::Placing::Item},
          Kind{profile.getItemWithId(kWindow), SpecialOfferMenu::Placing::WallItem},
          Kind{profile.getTileWithId(40001), SpecialOfferMenu::Placing::Tile},
          Kind{profile.getMerchandiseWithId(kShoes), SpecialOfferMenu::Placing::None}}) {
        // The Merchandise record is expected to need no placing at all.
        ASSERT_NE(k.object, nullptr);
        EXPECT_EQ(SpecialOfferMenu::placingFor(*k.object), k.placing) << k.object->objectId();
    }

    // A tile offer puts the store view into tile changing with that tile.
    offer(40001, 10, 0);
    // 1000 coins cover the tile's price of 10, so the purchase goes straight to tile changing.
    state->setPlayerMoney(1000);
    auto menu = openOffers({40001});
    press(menu->buyButtons()[0]);
    EXPECT_EQ(layer->gameMode(), GameLayer::kModeChangeTile);
    settle();
    // Back to normal mode, so the later purchases in this test do not run in tile mode.
    layer->setGameMode(GameLayer::kModeNormal);

    // Gems and coins both priced: the coins are tested first.
    offer(kTable, 900, 5);
    // 100 coins are below 900 and 0 gems are below 5. Only "Buy Coins?" is expected, because the
    // coins are checked before the gems.
    state->setPlayerMoney(100);
    state->setPlayerGems(0);
    menu = openOffers({kTable});
    // A nonzero gem price makes the offer gem-priced even though it also has a coin price.
    EXPECT_TRUE(SpecialOfferMenu::pricedInGems(*menu->specialOfferItems()[0]));
    press(menu->buyButtons()[0]);
    // 0.6 s gives the notification time to become the active pop-up.
    settle(0.6);
    auto box = std::dynamic_pointer_cast<NotificationMenu>(hud->popUps().getActivePopUp());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTitle().value_or(""), "Buy Coins?");
    ASSERT_FALSE(hud->popUps().getPopUpQueue().empty());
    EXPECT_EQ(hud->popUps().getPopUpQueue().front(), menu) << "the offers wait right behind";
    // "No": the offers come back.
    box->exitWithNoSelector();
    // Settling after "No" is expected to bring the waiting offers back as the active pop-up.
    settle();
    EXPECT_EQ(hud->popUps().getActivePopUp(), menu);
    EXPECT_TRUE(menu->frame().list->isVisible());

    // Enough coins, too few gems: "Buy Gems?", whose "Yes" puts the gem list first.
    state->setPlayerMoney(5000);
    // 5000 coins now cover the 900, while 0 gems are still below 5, so the gem check is the one
    // that fails.
    press(menu->buyButtons()[0]);
    settle(0.6);
    box = std::dynamic_pointer_cast<NotificationMenu>(hud->popUps().getActivePopUp());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTitle().value_or(""), "Buy Gems?");
    // No placing starts while the player is only being asked.
    EXPECT_EQ(layer->theNewObject(), nullptr);
}

TEST_F(OffersAndTradeTest, ExactlyEnoughGemsForATradeLeavesNone) {
    auto trade = ConvertCoinsMenu::create();
    // Queued directly, not opened through the HUD, then settled until it is the active pop-up.
    hud->popUps().addPopUpToQueue(trade);
    settle();
    ASSERT_EQ(hud->popUps().getActivePopUp(), trade);
    state->setPlayerGems(25);
    const int coins = state->playerMoney();
    auto button = std::dynamic_pointer_cast<MenuItem>(trade->menu()->getChildByTag(1));
    ASSERT_NE(button, nullptr);
    // The button tagged 1 is the trade of 25 gems for 25,000 coins. With exactly 25 gems it must
    // still ask for confirmation rather than report a shortfall.
    press(button);
    settle(0.6);
    auto box = std::dynamic_pointer_cast<NotificationMenu>(hud->popUps().getActivePopUp());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTitle().value_or(""), "Buy 25,000 coins");
    EXPECT_EQ(box->getMessage().value_or(""),
              "Are you sure you want to buy 25,000 coins for 25 Gems?");
    EXPECT_EQ(hud->popUps().getPopUpQueue().front(), trade);
    box->exitWithYesSelector();
    settle();
    // 25 - 25 = 0 gems are left, and the coins rise by exactly 25,000.
    EXPECT_EQ(state->playerGems(), 0);
    EXPECT_EQ(state->playerMoney(), coins + 25000);
    EXPECT_TRUE(queued<ConvertCoinsMenu>().empty()) << "the waiting trade pop-up went too";

    // One gem short: "Buy Gems?"; "No" brings the trade back.
    trade = ConvertCoinsMenu::create();
    hud->popUps().addPopUpToQueue(trade);
    settle();
    // After the first trade the player has 0 gems, so this tag-0 trade cannot be paid for.
    press(std::dynamic_pointer_cast<MenuItem>(trade->menu()->getChildByTag(0)));
    settle(0.6);
    box = std::dynamic_pointer_cast<NotificationMenu>(hud->popUps().getActivePopUp());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTitle().value_or(""), "Buy Gems?");
    box->exitWithNoSelector();
    settle();
    EXPECT_EQ(hud->popUps().getActivePopUp(), trade);
    // Refusing takes no gems.
    EXPECT_EQ(state->playerGems(), 0);
}

TEST_F(OffersAndTradeTest, TheOfferWallAndVideoFollowTheServiceAndThePlayer) {
    auto& manager = SuperSonicManager::get();
    manager.initBrandConnect();
    manager.initOfferWallConnect();
    // Each init is recorded, in the order it was called.
    EXPECT_EQ(calls->withPrefix("supersonic.init"),
              (std::vector<std::string>{"supersonic.initBrandConnect",
                                        "supersonic.initOfferWallConnect"}));
    // The manager hands its own app key to the service.
    EXPECT_EQ(outside->supersonicKey, SuperSonicManager::kAppKey);

    struct Case {
        const char* what;
        bool serviceHasOne;
        bool purchased;
        int level;
        bool shown;
    };
    // "kOfferWallMinLevel" is 6 in the bundled settings.
    for (const Case& c : {Case{"service has none", false, false, 9, false},
                          Case{"has one, level reached", true, false, 6, true},
                          Case{"below the level", true, false, 5, false},
                          Case{"bought a pack once", true, true, 9, false}}) {
        outside->offerWallAvailable = c.serviceHasOne;
        // Each case sets or clears the purchase time, so one case's purchase cannot leak into the
        // next. Any stored time counts as a past purchase.
        if (c.purchased)
            UserDefaults::standard().setDoubleForKey(Clock::now(), "lastPurchaseTime");
        else
            UserDefaults::standard().removeObjectForKey("lastPurchaseTime");
        // The level is set per case against the minimum of 6: level 6 shows the wall, level 5 does
        // not.
        state->setPlayerLevel(c.level);
        EXPECT_EQ(manager.isOfferWallAvailable(), c.shown) << c.what;
    }

    // The video follows the service's call-backs; the last one closed hides the button.
    EXPECT_FALSE(manager.isBrandConnectAvailable());
    outside->announceVideoAvailability(true);
    EXPECT_TRUE(manager.isBrandConnectAvailable());
    auto button = MenuItem::create();
    manager.setBrandConnectBtn(button);
    // Closing a video while the service still reports one available leaves the button visible.
    outside->closeVideo();
    EXPECT_TRUE(button->isVisible()) << "another video is there";
    outside->videoAvailable = false;
    outside->closeVideo();
    EXPECT_FALSE(button->isVisible());
    // A failed start turns the video's availability off.
    outside->failVideoStart("no fill");
    EXPECT_FALSE(manager.isBrandConnectAvailable());
    // Both show calls still reach the service and are recorded after the failure.
    manager.showOfferWall();
    manager.showBrandConnect();
    EXPECT_TRUE(calls->contains("supersonic.showOW"));
    EXPECT_TRUE(calls->contains("supersonic.showRV"));

    // The desktop's service has nothing to offer.
    Platform::get().setSupersonic(nullptr);
    // The purchase flag is cleared and the level is still 9 from the last case, so the missing
    // service is the only reason left for false.
    UserDefaults::standard().removeObjectForKey("lastPurchaseTime");
    EXPECT_FALSE(manager.isOfferWallAvailable());
}

TEST_F(OffersAndTradeTest, TapjoyOpensItsPageAndTheTitleShowsMoreGames) {
    hud->showTapjoyMenu();
    settle();
    auto tapjoy = queued<TapjoyMenu>().at(0);
    // A virtual time with a fractional part, set so the stored click time can be checked.
    Clock::useVirtualTime(1'700'000'123.7);
    tapjoy->openTapjoy();
    EXPECT_EQ(opened, std::vector<std::string>{TapjoyMenu::kSignUpUrl});
    // The first click time is stored in whole seconds, with the .7 dropped.
    EXPECT_EQ(UserDefaults::standard().integerForKey("firstTapJoyClicked"), 1'700'000'123);
    EXPECT_EQ(UserDefaults::standard().integerForKey("nOfTapJoyClicked"), 1);
    settle();
    // Opening the page closes the Tapjoy pop-up once the scene settles.
    EXPECT_EQ(tapjoy->getParent(), nullptr);

    auto title = StartMenu::create();
    title->showMoreGames();
    // The title first shows the more-games page at the Default location, then caches it again.
    EXPECT_EQ(calls->withPrefix("chartboost."),
              (std::vector<std::string>{"chartboost.showMoreApps Default",
                                        "chartboost.cacheMoreApps Default"}));
}

}  // namespace
}  // namespace boutique::test
