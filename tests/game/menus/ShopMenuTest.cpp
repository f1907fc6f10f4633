// The shop on the HUD over the real store view: opened by the Design button on its remembered
// tab, the tab bar in and out of the tutorial, the Featured tab's mark, tab changes and their
// pages, the window of three built pages, lowering, raising and closing, a rack bought from
// its card that waits on the floor and is paid when placed, a locked card unlocked early and
// rebuilt, an information pop-up's Buy after the shop has turned to another tab, cards a
// content update fills in again under an open information pop-up, and the Storage tab's
// slots, placing and transport.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/Menu.h"
#include "engine/SpriteMenuItem.h"
#include "foundation/UserDefaults.h"
#include "game/data/GameProfile.h"
#include "game/data/StorageItem.h"
#include "game/data/StoreObject.h"
#include "game/kit/ui/NotificationMenu.h"
#include "game/kit/ui/ScrollLayer.h"
#include "game/kit/ui/SlidingMenuGrid.h"
#include "game/kit/ui/TextButton.h"
#include "game/menus/Install.h"
#include "game/menus/ItemInfoMenu.h"
#include "game/menus/ShopCatalogue.h"
#include "game/menus/ShopMenu.h"
#include "game/menus/UnlockEarly.h"
#include "game/play/HudLayer.h"
#include "game/play/TutorialManager.h"
#include "support/GameLayerTestPeer.h"
#include "support/MenuTestSupport.h"
#include "support/StoreTouchFixture.h"

namespace boutique::test {
namespace {

class ShopMenuTest : public StoreTouchFixture {
protected:
    void SetUp() override {
        StoreTouchFixture::SetUp();
        menus::install();
        hud = HudLayer::get();
        ASSERT_NE(hud, nullptr);
    }
    void TearDown() override {
        menus::uninstall();
        StoreTouchFixture::TearDown();
    }

    // The Design button's shop, slid in.
    std::shared_ptr<FunctionalItemsMenu> open() {
        hud->clickFunctional();
        auto shop = std::dynamic_pointer_cast<FunctionalItemsMenu>(hud->getFunctionalItemsMenu());
        EXPECT_NE(shop, nullptr);
        run(0.4);
        return shop;
    }

    static void tapTab(FunctionalItemsMenu& shop, int tab) {
        auto button = shop.tabButton(tab);
        ASSERT_NE(button, nullptr) << "tab " << tab;
        button->activate();
    }

    static std::set<int> builtCards(FunctionalItemsMenu& shop) {
        std::set<int> tags;
        for (const auto& child : shop.menuGrid()->getChildren()) tags.insert(child->getTag());
        return tags;
    }

    static std::set<int> range(int from, int to) {
        std::set<int> tags;
        for (int i = from; i <= to; ++i) tags.insert(i);
        return tags;
    }

    // The built card of catalogue id `id` on the active tab, none when its page is not built.
    static std::shared_ptr<MenuItem> cardOf(FunctionalItemsMenu& shop, int id) {
        const auto& entries = shop.displayedItems();
        auto at = std::find_if(entries.begin(), entries.end(),
                               [id](const auto& e) { return e->objectId() == id; });
        if (at == entries.end()) return nullptr;
        return std::dynamic_pointer_cast<MenuItem>(
            shop.menuGrid()->getChildByTag(static_cast<int>(at - entries.begin())));
    }

    // The information button on a card.
    static std::shared_ptr<MenuItem> infoButtonOn(const Node& card) {
        std::shared_ptr<MenuItem> info;
        for (const auto& child : card.getChildren()) {
            if (auto menu = std::dynamic_pointer_cast<Menu>(child)) {
                info = std::dynamic_pointer_cast<MenuItem>(menu->getChildren().front());
            }
        }
        return info;
    }

    // The Basic Rack's information pop-up, opened from its card on the Racks tab and standing
    // over the shop; none when it does not show.
    std::shared_ptr<InfoMenu> showRackInfo(FunctionalItemsMenu& shop) {
        tapTab(shop, ShopCatalogue::kRacks);
        run(0.6);
        auto card = cardOf(shop, kRack);
        auto info = card ? infoButtonOn(*card) : nullptr;
        if (!info) return nullptr;
        info->activate();
        const auto& queue = hud->popUps().getPopUpQueue();
        auto shown = queue.empty() ? nullptr : std::dynamic_pointer_cast<InfoMenu>(queue.back());
        run(0.6);
        return shown && hud->popUps().getActivePopUp() == shown ? shown : nullptr;
    }

    static bool looksLocked(const Node& card) {
        const auto pictures = picturesOn(card);
        return std::find(pictures.begin(), pictures.end(), "item_bg_locked.png") != pictures.end();
    }

    static std::string normalPicture(const MenuItem& item) {
        auto sprite = dynamic_cast<const SpriteMenuItem&>(item).getNormalImage();
        return sprite ? sprite->getPictureName() : "";
    }

    std::shared_ptr<HudLayer> hud;
};

TEST_F(ShopMenuTest, TheDesignButtonOpensItLoweredOnTheRememberedTabAndTheFirstTapRaisesIt) {
    state->menuMemory.functionalItemsMenuTab = ShopCatalogue::kMirrors;
    state->menuMemory.functionalItemsMenuPage = 1;
    UserDefaults::standard().setBoolForKey(true, "newItemsInShopMenu");

    auto shop = open();
    EXPECT_FALSE(UserDefaults::standard().boolForKey("newItemsInShopMenu"));
    EXPECT_TRUE(layer->isEditing());
    EXPECT_EQ(shop->activeTab(), ShopCatalogue::kMirrors);
    EXPECT_EQ(shop->currentPage(), 1);
    EXPECT_EQ(shop->getTitleLbl()->getString(), "Mirrors and Changing Rooms");
    EXPECT_TRUE(shop->minimized());
    EXPECT_FLOAT_EQ(shop->getPosition().y, -151);
    // The bar holds every tab, the Featured one first; on a first opening none looks chosen.
    for (int tab = 0; tab < ShopCatalogue::kTabCount; ++tab) {
        ASSERT_NE(shop->tabButton(tab), nullptr) << tab;
    }
    EXPECT_EQ(normalPicture(*shop->tabButton(ShopCatalogue::kMirrors)), "ftab3.png");

    // The first tap on the remembered tab counts as a change: page 0, chosen, raised.
    tapTab(*shop, ShopCatalogue::kMirrors);
    EXPECT_FALSE(shop->minimized());
    EXPECT_EQ(shop->currentPage(), 0);
    EXPECT_FALSE(state->menuMemory.shopMenuFirstOpen);
    EXPECT_EQ(normalPicture(*shop->tabButton(ShopCatalogue::kMirrors)), "ftab3_selected.png");
    run(0.6);
    EXPECT_FLOAT_EQ(shop->getPosition().y, 0);
    EXPECT_TRUE(shop->getBg()->isVisible());

    // The same tab again reloads it on the page it shows; another tab opens on page 0.
    shop->nextPage();
    run(0.6);
    ASSERT_EQ(shop->menuGrid()->getICurrentPage(), 1);
    tapTab(*shop, ShopCatalogue::kMirrors);
    EXPECT_EQ(shop->menuGrid()->getICurrentPage(), 1);
    tapTab(*shop, ShopCatalogue::kRacks);
    EXPECT_EQ(shop->menuGrid()->getICurrentPage(), 0);
    EXPECT_EQ(shop->getTitleLbl()->getString(), "Racks");
    EXPECT_EQ(normalPicture(*shop->tabButton(ShopCatalogue::kMirrors)), "ftab3.png");
    EXPECT_EQ(normalPicture(*shop->tabButton(ShopCatalogue::kRacks)), "ftab2_selected.png");
}

TEST_F(ShopMenuTest, InTheTutorialThereIsNoFeaturedTabAndOnlyTheRacksAnswer) {
    auto& tutorial = TutorialManager::sharedTutorialManager();
    tutorial.startTutorial();
    // The shell's rule for every menu item: in the tutorial only the enabled ones fire.
    MenuItem::setTutorialCheck(
        [] { return TutorialManager::sharedTutorialManager().isInTutorial(); });
    // Opening the shop is the tutorial's first step: the racks tab comes next.
    auto shop = open();
    ASSERT_EQ(tutorial.state(), TutorialManager::kSelectRackTab);
    EXPECT_EQ(shop->tabButton(ShopCatalogue::kFeatured), nullptr);
    for (int tab = 1; tab < ShopCatalogue::kTabCount; ++tab) {
        EXPECT_EQ(shop->tabButton(tab)->isTutorialEnabled(), tab == ShopCatalogue::kRacks) << tab;
    }
    // A tab that is not enabled does nothing; the Racks tab does, once.
    tapTab(*shop, ShopCatalogue::kTables);
    EXPECT_EQ(shop->activeTab(), 1);
    EXPECT_TRUE(shop->minimized());
    tapTab(*shop, ShopCatalogue::kRacks);
    EXPECT_EQ(shop->activeTab(), ShopCatalogue::kRacks);
    // One step on: picking the rack.
    EXPECT_EQ(tutorial.state(), TutorialManager::kPickRack);
    EXPECT_FALSE(shop->tabButton(ShopCatalogue::kRacks)->isTutorialEnabled());

    // In the step that picks the rack only the Basic Rack's card answers, and the panel
    // stays up.
    shop->loadData();
    for (const auto& card : shop->getObjects()) {
        const int id = shop->displayedItems()[static_cast<std::size_t>(card->getTag())]->objectId();
        EXPECT_EQ(card->isTutorialEnabled(), id == 19001) << id;
    }
    run(0.6);
    shop->minimize();
    EXPECT_FALSE(shop->minimized());
}

TEST_F(ShopMenuTest, TheFeaturedMarkGoesOnceTheTabIsSeen) {
    UserDefaults::standard().setBoolForKey(true, "newItemsInFeaturedTab");
    auto shop = open();
    auto featured = shop->tabButton(ShopCatalogue::kFeatured);
    ASSERT_NE(featured, nullptr);
    EXPECT_NE(featured->getChildByTag(FunctionalItemsMenu::kNewItemsMarkTag), nullptr);
    tapTab(*shop, ShopCatalogue::kFeatured);
    EXPECT_EQ(featured->getChildByTag(FunctionalItemsMenu::kNewItemsMarkTag), nullptr);
    EXPECT_FALSE(UserDefaults::standard().boolForKey("newItemsInFeaturedTab"));
    EXPECT_TRUE(UserDefaults::standard().boolForKey("newItemsSeen"));
    EXPECT_EQ(shop->displayedItems().size(), 4u);

    shop->exitMenu();
    run(0.6);
    auto again = open();
    EXPECT_EQ(again->tabButton(ShopCatalogue::kFeatured)
                  ->getChildByTag(FunctionalItemsMenu::kNewItemsMarkTag),
              nullptr);
}

TEST_F(ShopMenuTest, OnlyTheShownPageAndItsNeighboursAreBuilt) {
    // Thirty-five racks: seven pages of five.
    GameProfile::ItemList racks;
    for (int i = 0; i < 35; ++i) {
        Dictionary d;
        d["id"] = Value(19001);
        d["category"] = Value(std::string("racks"));
        d["className"] = Value(std::string("Rack"));
        d["unlockLevel"] = Value(1);
        racks.push_back(std::make_shared<ItemObject>(Value(std::move(d))));
    }
    GameProfile::get().setItems(racks);
    state->menuMemory.functionalItemsMenuTab = ShopCatalogue::kRacks;
    state->menuMemory.functionalItemsMenuPage = 2;
    auto shop = open();
    shop->restore();
    run(0.6);
    EXPECT_EQ(shop->maxPages(), 6);
    EXPECT_EQ(shop->menuGrid()->getIPageCount(), 7);
    EXPECT_EQ(builtCards(*shop), range(5, 19));
    EXPECT_TRUE(shop->getPreviousBtn()->isVisible());
    EXPECT_TRUE(shop->getNextBtn()->isVisible());

    // From page 2 to 3: page 4 comes half a second later and page 1 goes; page 0 stays
    // unbuilt until the player is back on page 1.
    shop->nextPage();
    EXPECT_EQ(shop->currentPage(), 3);
    run(0.4);
    EXPECT_EQ(builtCards(*shop), range(5, 19));
    run(0.2);
    EXPECT_EQ(builtCards(*shop), range(10, 24));
    shop->previousPage();
    run(0.6);
    shop->previousPage();
    run(0.6);
    EXPECT_EQ(shop->currentPage(), 1);
    EXPECT_EQ(builtCards(*shop), range(0, 14));
    shop->previousPage();
    run(0.6);
    EXPECT_FALSE(shop->getPreviousBtn()->isVisible());
    EXPECT_EQ(builtCards(*shop), range(0, 9)) << "no page below the first";

    // The last page: no next arrow, and nothing built past the end.
    for (int i = 0; i < 6; ++i) {
        shop->nextPage();
        run(0.6);
    }
    EXPECT_EQ(shop->currentPage(), 6);
    EXPECT_FALSE(shop->getNextBtn()->isVisible());
    EXPECT_EQ(builtCards(*shop), range(25, 34));
}

TEST_F(ShopMenuTest, LoweringTwiceLowersOnceAndClosingTakesLongerWhenRaised) {
    struct Case {
        bool raised;
        float closeTime;
    };
    for (const Case& c : {Case{true, 0.5f}, Case{false, 0.3f}}) {
        SCOPED_TRACE(c.raised);
        state->menuMemory.functionalItemsMenuTab = ShopCatalogue::kTables;
        state->menuMemory.functionalItemsMenuPage = 0;
        auto shop = open();
        if (c.raised) {
            tapTab(*shop, ShopCatalogue::kTables);
            run(0.6);
            shop->minimize();
            run(0.25);
            shop->minimize();  // the second changes nothing: the move goes on
            run(0.3);
            EXPECT_FLOAT_EQ(shop->getPosition().y, -151);
            shop->restore();
            run(0.6);
            ASSERT_FLOAT_EQ(shop->getPosition().y, 0);
            shop->nextPage();
            run(0.6);
        }
        shop->exitMenu();
        run(c.closeTime - 0.05f);
        EXPECT_EQ(hud->getFunctionalItemsMenu(), shop);
        run(0.1);
        EXPECT_EQ(hud->getFunctionalItemsMenu(), nullptr);
        EXPECT_EQ(shop->getParent(), nullptr);
        EXPECT_FALSE(layer->isEditing());
        EXPECT_EQ(state->menuMemory.functionalItemsMenuTab, ShopCatalogue::kTables);
        EXPECT_EQ(state->menuMemory.functionalItemsMenuPage, c.raised ? 1 : 0);
    }
}

TEST_F(ShopMenuTest, ClosingTheShopChecksThatCustomersStillGetEverywhere) {
    // The floor keeps only its door: the check finds no cash register.
    clearFloor();
    auto shop = open();
    EXPECT_EQ(toolTipsOf([&] { shop->exitMenu(); }, 2),
              std::vector<std::string>{"Some customers in your boutique can not find a place to "
                                       "pay. You should buy a cash register or rearrange the "
                                       "existing ones."});
}

TEST_F(ShopMenuTest, ATabChangeOrClosingPutsBackAMovedObjectAndEndsADesignTrial) {
    for (bool closing : {false, true}) {
        SCOPED_TRACE(closing ? "closing" : "a tab change");
        clearFloor();
        auto shop = open();  // lowered: the floor takes the touches
        auto table = placed(kTable, Point(3, 4));
        placed(kTable, Point(5, 4));
        tapTile(Point(3, 4));
        ASSERT_EQ(layer->selectedObject(), table);
        down(viewPointOfTile(Point(3, 4)));
        move(viewPointOfTile(Point(5, 4)));
        up(viewPointOfTile(Point(5, 4)));
        ASSERT_FALSE(GameLayerTestPeer::validPosition(*layer)) << "it stands on the other table";
        if (closing) {
            shop->exitMenu();
            run(0.6);
        } else {
            tapTab(*shop, ShopCatalogue::kRacks);
        }
        EXPECT_EQ(table->tilePosition(), Point(3, 4));
        EXPECT_TRUE(GameLayerTestPeer::validPosition(*layer));
        if (closing) continue;

        // A floor design on trial ends with the tab it came from.
        layer->setChangingTile(GameProfile::get().getTileWithId(40002));
        ASSERT_EQ(layer->gameMode(), GameLayer::kModeChangeTile);
        tapTab(*shop, ShopCatalogue::kTables);
        EXPECT_EQ(layer->gameMode(), GameLayer::kModeEdit);
        shop->exitMenu();
        run(0.6);
    }
}

TEST_F(ShopMenuTest, ARackFromItsCardWaitsOnTheFloorAndIsPaidWhenPlaced) {
    clearFloor();
    auto shop = open();
    tapTab(*shop, ShopCatalogue::kRacks);
    run(0.6);
    const auto entries = shop->displayedItems();
    auto at = std::find_if(entries.begin(), entries.end(),
                           [](const auto& e) { return e->objectId() == kRack; });
    ASSERT_NE(at, entries.end());
    const int index = static_cast<int>(at - entries.begin());
    ASSERT_LT(index, shop->itemsPerPage()) << "the Basic Rack is on the first page";
    auto card = shop->menuGrid()->getChildByTag(index);
    ASSERT_NE(card, nullptr);

    // Its information button shows that entry.
    auto info = infoButtonOn(*card);
    ASSERT_NE(info, nullptr);
    info->activate();
    ASSERT_FALSE(hud->popUps().getPopUpQueue().empty());
    auto shown = std::dynamic_pointer_cast<InfoMenu>(hud->popUps().getPopUpQueue().back());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->profileObject()->objectId(), kRack);
    run(0.6);
    ASSERT_EQ(hud->popUps().getActivePopUp(), shown);
    shown->exitMenu();

    const int coins = state->playerMoney();
    std::dynamic_pointer_cast<MenuItem>(card)->activate();
    EXPECT_EQ(layer->gameMode(), GameLayer::kModeNewItem);
    ASSERT_NE(layer->theNewObject(), nullptr);
    EXPECT_EQ(layer->theNewObject()->objectId(), kRack);
    EXPECT_TRUE(shop->minimized());
    run(0.6);

    tapTile(Point(3, 4));
    auto rack = layer->theNewObject();
    ASSERT_NE(rack, nullptr);
    EXPECT_EQ(rack->getParent(), level.get()) << "it waits on the floor";
    EXPECT_EQ(state->playerMoney(), coins) << "nothing is paid before it is placed";
    tap(viewPointOf(pointOn(rack)));
    EXPECT_EQ(state->playerMoney(), coins - record(kRack)->priceCoins());
    EXPECT_EQ(layer->theNewObject(), nullptr);
}

TEST_F(ShopMenuTest, ALockedCardUnlockedEarlyIsRebuiltUnlockedAndThePriceIsTaken) {
    constexpr int kRoundRack = 19004;  // level 5: (5 - 1) x 3 gems at level 1
    state->setPlayerLevel(1);
    state->setPlayerGems(12);
    auto shop = open();
    tapTab(*shop, ShopCatalogue::kRacks);
    run(0.6);
    auto card = cardOf(*shop, kRoundRack);
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(looksLocked(*card));

    card->activate();
    std::shared_ptr<UnlockMerchMenu> unlock;
    for (const auto& child : shop->getChildren()) {
        if (auto menu = std::dynamic_pointer_cast<UnlockMerchMenu>(child)) unlock = menu;
    }
    ASSERT_NE(unlock, nullptr);
    EXPECT_EQ(unlock->getZOrder(), UnlockMerchMenu::kZ);
    EXPECT_EQ(unlock->itemObject(), record(kRoundRack));

    unlock->unlockMerch();
    EXPECT_EQ(state->playerGems(), 0);
    EXPECT_EQ(unlock->getParent(), nullptr);
    auto rebuilt = cardOf(*shop, kRoundRack);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_NE(rebuilt, card) << "the shop built its cards again";
    EXPECT_FALSE(looksLocked(*rebuilt));
}

TEST_F(ShopMenuTest, InfoBuyAfterATabChangeTakesTheRecordShownAndLowersTheShop) {
    state->setPlayerMoney(10000);
    clearFloor();
    auto shop = open();
    auto shown = showRackInfo(*shop);
    ASSERT_NE(shown, nullptr);

    tapTab(*shop, ShopCatalogue::kTables);
    ASSERT_EQ(shop->activeTab(), ShopCatalogue::kTables);
    const auto ids = shop->displayedItemIds();
    ASSERT_EQ(std::find(ids.begin(), ids.end(), kRack), ids.end()) << "no rack on Tables";
    ASSERT_FALSE(shop->minimized());

    shown->buyButton()->activate();
    EXPECT_EQ(layer->objectToBuy(), record(kRack));
    ASSERT_NE(layer->theNewObject(), nullptr);
    EXPECT_EQ(layer->theNewObject()->objectId(), kRack);
    EXPECT_TRUE(shop->minimized());
    EXPECT_EQ(state->playerMoney(), 10000) << "nothing is paid before it is placed";
}

// A content update renames the Basic Rack while its information pop-up stands over the open
// shop: the shop fills its tab again, and the new cards take no tap on the pop-up's panel
// (the shop would lower itself and start placing the card's object behind the pop-up); the
// pop-up's own buttons still answer.
TEST_F(ShopMenuTest, CardsFilledAgainUnderAnInfoPopUpStayUnderIt) {
    useScreen();
    state->setPlayerMoney(10000);
    clearFloor();
    auto shop = open();
    auto shown = showRackInfo(*shop);
    ASSERT_NE(shown, nullptr);
    auto card = cardOf(*shop, kRack);
    ASSERT_NE(card, nullptr);
    ASSERT_FALSE(shop->minimized());

    const auto worldBox = [](const Node& node) {
        const Size size = node.getContentSize();
        const Point low = node.convertToWorldSpace(Point(0, 0));
        const Point high = node.convertToWorldSpace(Point(size.width, size.height));
        return Rect(low, Size(high.x - low.x, high.y - low.y));
    };
    const auto middleOf = [&](const Node& node) {
        const Rect box = worldBox(node);
        return Point(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
    };
    // A tap where the rack's card lies under the pop-up's panel reaches nothing behind it.
    const auto tapOnThePanelOver = [&](const Node& under) {
        const Rect card = worldBox(under);
        const Rect frame = worldBox(*shown->frame());
        const Point low(std::max(card.minX(), frame.minX()), std::max(card.minY(), frame.minY()));
        const Point high(std::min(card.maxX(), frame.maxX()), std::min(card.maxY(), frame.maxY()));
        ASSERT_TRUE(low.x < high.x && low.y < high.y) << "the card lies under the pop-up";
        const Point at((low.x + high.x) / 2, (low.y + high.y) / 2);
        ASSERT_FALSE(worldBox(*shown->buyButton()).containsPoint(at));
        const auto queued = hud->popUps().getPopUpQueue().size();
        tapAt(at);
        EXPECT_EQ(layer->theNewObject(), nullptr);
        EXPECT_FALSE(shop->minimized());
        EXPECT_EQ(hud->popUps().getActivePopUp(), shown);
        EXPECT_EQ(hud->popUps().getPopUpQueue().size(), queued) << "no other pop-up opened";
    };
    tapOnThePanelOver(*card);

    // The update's record of the rack, renamed and repriced.
    int renamed = 0;
    rebuildCatalogue([&](Value& items) {
        for (Value& entry : items.dictionary()["items"].array()) {
            if (entry["id"] != Value(kRack)) continue;
            entry.dictionary()["name"] = "Audit Rack";
            entry.dictionary()["priceCoins"] = 777;
            ++renamed;
        }
    });
    ASSERT_EQ(renamed, 1);
    auto refilled = cardOf(*shop, kRack);
    ASSERT_NE(refilled, nullptr);
    ASSERT_NE(refilled, card) << "the shop built its cards again";
    const auto texts = textsUnder(*refilled);
    ASSERT_NE(std::find(texts.begin(), texts.end(), "Audit Rack"), texts.end());
    tapOnThePanelOver(*refilled);

    // The pop-up's Buy, touched, places the renamed rack and lowers the shop.
    tapAt(middleOf(*shown->buyButton()));
    ASSERT_NE(layer->theNewObject(), nullptr);
    EXPECT_EQ(layer->theNewObject()->objectId(), kRack);
    EXPECT_EQ(layer->objectToBuy()->priceCoins(), 777);
    EXPECT_TRUE(shop->minimized());
    run(1.0);
    EXPECT_EQ(shown->getParent(), nullptr);
}

TEST_F(ShopMenuTest, StorageShowsEverySlotAndPlacesOrTransportsItsObjects) {
    // The store view's own service says which store is shown: the park, bought and on screen.
    state->getStoreWithId(1)->buy();
    layer->setStoreWithId(1);
    run(1);
    const int shown = layer->store()->type();
    ASSERT_NE(shown, 0);
    auto stored = [](int id, int store) {
        auto item = std::make_shared<StorageItem>();
        item->setItemId(id);
        item->setCurrentStoreType(store);
        return item;
    };
    state->inventory.storage = {stored(98000, shown), stored(kRack, shown + 1),
                                stored(kRack, shown)};
    state->inventory.storageCapacity = 100;
    hud->openFunctionalTab(ShopCatalogue::kStorage);
    auto shop = std::dynamic_pointer_cast<FunctionalItemsMenu>(hud->getFunctionalItemsMenu());
    ASSERT_NE(shop, nullptr);
    run(0.6);

    const auto& cards = shop->getStoredItems();
    ASSERT_EQ(cards.size(), 100u);
    EXPECT_EQ(
        std::count_if(cards.begin(), cards.end(), [](const auto& c) { return !c->hasCallback(); }),
        97);
    EXPECT_EQ(shop->getStorageMenu()->getIPageCount(), 20);
    EXPECT_EQ(shop->getTitleLbl()->getString(), "Storage");
    EXPECT_EQ(normalPicture(*cards[0]), "storage_gift_bg.png");
    EXPECT_EQ(normalPicture(*cards[1]), "item_bg.png");
    auto truck = [&](std::size_t i) {
        const auto pictures = picturesOn(*shop->getStoredItems()[i]);
        return std::count(pictures.begin(), pictures.end(), "kamioncic.png");
    };
    EXPECT_EQ(truck(0), 0);
    EXPECT_EQ(truck(1), 1);

    // An empty slot does nothing; an object of this store waits on the floor, for free.
    cards[50]->activate();
    EXPECT_EQ(layer->theNewObject(), nullptr);
    cards[2]->activate();
    ASSERT_NE(layer->theNewObject(), nullptr);
    EXPECT_TRUE(GameLayerTestPeer::fromStorage(*layer));
    EXPECT_TRUE(shop->minimized());

    // The other store's object asks for its transport first; its Yes moves it here.
    state->setPlayerMoney(1000);
    cards[1]->activate();
    run(1.2);  // the box comes once the shop has lowered and the queue's next turn
    auto question = std::dynamic_pointer_cast<NotificationMenu>(hud->popUps().getActivePopUp());
    ASSERT_NE(question, nullptr);
    const auto asked = textsUnder(*question);
    EXPECT_NE(std::find(asked.begin(), asked.end(),
                        "Would you like to transport this item from another store for 1000 coins?"),
              asked.end());
    question->exitWithYesSelector();
    EXPECT_EQ(state->playerMoney(), 0);
    EXPECT_EQ(truck(1), 0) << "the rebuilt tab shows it at home";
}

}  // namespace
}  // namespace boutique::test
