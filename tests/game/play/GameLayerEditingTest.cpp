// Editing placed objects and placing a machine's goods with the real store view, its HUD and
// the real floors: what selling and storing give back and take away, which buttons the
// selection shows, where the goods may go, and goods put on a rack that a customer then buys.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "game/data/GameProfile.h"
#include "game/data/OrderedItem.h"
#include "game/data/StoreObject.h"
#include "game/kit/ui/NotificationMenu.h"
#include "game/play/HudLayer.h"
#include "game/play/HudNumbers.h"
#include "game/play/Quests.h"
#include "game/play/TutorialManager.h"
#include "game/store/Container.h"
#include "game/store/Customer.h"
#include "game/store/Machine.h"
#include "game/store/Merchandise.h"
#include "support/CatalogueIds.h"
#include "support/CheckoutPaths.h"
#include "support/GameLayerTestPeer.h"
#include "support/HudEditButtonsTestPeer.h"
#include "support/HudGuidesTestPeer.h"
#include "support/QuestPlan.h"
#include "support/StoreTouchFixture.h"

namespace boutique::test {
namespace {

// Catalogue ids used beside those from CatalogueIds.h; the values in the trailing comments are the
// ones the tests below expect, such as the 5000 coins a sold kSeller pays back and the 1.25 boost
// that turns a lot of 10 into 12.
constexpr int kPerfumeMachine = 31019;   // quantity boost 1.25
constexpr int kSeller = 51001;           // 5000 coins
constexpr int kGemSeller = 51003;        // 12 gems, no coins
constexpr int kWeakFreshener = 34001;    // try +0.05, buy +0.03
constexpr int kStrongFreshener = 34002;  // try +0.10, buy +0.06
constexpr int kOtherPerfume = 10402;

// Each test starts with the HUD in place and a floor cleared of its starting furniture, which is
// kept in removed so the last store test can put it back.
class GameLayerEditingTest : public StoreTouchFixture {
protected:
    // The base SetUp must run first because it creates level and layer. The items are collected
    // before clearFloor(), while they still stand on the level.
    void SetUp() override {
        StoreTouchFixture::SetUp();
        hud = HudLayer::existing();
        ASSERT_NE(hud, nullptr);
        // Wall items are never put into removed, so only floor objects are restored later.
        for (const auto& item : level->contents().itemsOnLevel()) {
            if (!item->isKindOf(ObjectKind::WallItem)) removed.push_back(item);
        }
        clearFloor();
    }

    // dynamic_pointer_cast gives null when the placed object is not a T, and callers check that
    // with ASSERT_NE or EXPECT_NE.
    template <class T = Item>
    std::shared_ptr<T> put(int id, Point tile, int direction = 0) {
        return std::dynamic_pointer_cast<T>(placed(id, tile, direction));
    }

    // A machine of `id` on the floor, its order of `merchId` finished.
    std::shared_ptr<Machine> readyMachine(int id, int merchId, Point tile) {
        auto machine = put<Machine>(id, tile);
        EXPECT_NE(machine, nullptr);
        EXPECT_TRUE(machine->startProduction(std::make_shared<OrderedItem>(merchId, 0)));
        machine->instantProduction();
        EXPECT_EQ(machine->currentState(), Machine::kReady);
        return machine;
    }

    // Editing is switched on before selecting, since the buttons expected in edit mode differ from
    // those in normal play. An ASSERT failure here only leaves this helper, not the calling test.
    void selectInEdit(const std::shared_ptr<Item>& item) {
        layer->setEditing(true);
        layer->selectObject(item);
        ASSERT_EQ(layer->selectedObject(), item);
    }

    // Which of the selection's buttons stand on the HUD, in a fixed order.
    std::string shownButtons() const {
        std::string shown;
        auto add = [&](const std::shared_ptr<MenuItem>& button, const char* name) {
            if (button && button->isVisible())
                shown += std::string(shown.empty() ? "" : " ") + name;
        };
        add(HudEditButtonsTestPeer::getRotateBtn(hud->edit()), "rotate");
        add(HudEditButtonsTestPeer::getSellBtn(hud->edit()), "sell");
        add(HudEditButtonsTestPeer::getStoreBtn(hud->edit()), "store");
        add(HudEditButtonsTestPeer::getDeleteMerchBtn(hud->edit()), "delete-merch");
        return shown;
    }

    // The message box the HUD queued or shows, with `title`.
    std::shared_ptr<NotificationMenu> box(const std::string& title) const {
        if (auto shown =
                std::dynamic_pointer_cast<NotificationMenu>(hud->popUps().getActivePopUp())) {
            if (shown->getTitle() == title) return shown;
        }
        for (const auto& waiting : hud->popUps().getPopUpQueue()) {
            auto menu = std::dynamic_pointer_cast<NotificationMenu>(waiting);
            if (menu && menu->getTitle() == title) return menu;
        }
        return nullptr;
    }

    std::shared_ptr<HudLayer> hud;
    // Filled once in SetUp and read only by GoodsPlacedOnARackAreBoughtByACustomer.
    std::vector<std::shared_ptr<Item>> removed;  // the new game's furniture
};

TEST_F(GameLayerEditingTest, LotSizesAreTheBoostTimesThePiecesCutToAWholeNumber) {
    struct Case {
        float boost;
        int perShipment;
        int pieces;
    };
    // Traced: 1.5 × 10 = 15, while 1.25 × 10 = 12.5 is cut to 12 rather than rounded to 13. A
    // boost of 0 leaves the 4 pieces as they are instead of making none, and 0 pieces stay 0
    // whatever the boost.
    for (const Case& c :
         {Case{1.5f, 10, 15}, Case{0, 4, 4}, Case{1.25f, 10, 12}, Case{1, 7, 7}, Case{2, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.boost) + " x " + std::to_string(c.perShipment));
        EXPECT_EQ(MerchPlacement::lotSize(c.boost, c.perShipment), c.pieces);
    }
    // The machine's own boost from the catalogue: a perfume machine of 1.25 makes 12 of 10.
    layer->merchPlacement().setPLaceMerchWithMachine(
        kPerfume, readyMachine(kPerfumeMachine, kPerfume, {1, 1}));
    ASSERT_NE(layer->merchPlacement().selectedMerchandise(), nullptr);
    EXPECT_EQ(layer->merchPlacement().selectedMerchandise()->available(), 12);
    // Handing goods to the placement switches the layer into its place-goods mode.
    EXPECT_EQ(layer->gameMode(), GameLayer::kModePlaceMerch);
}

TEST_F(GameLayerEditingTest, SellingPaysAFifthOfTheCoinsAndTwoHundredAGem) {
    struct Case {
        int id;
        int price;
    };
    // A shop assistant sells for its full coin price, whatever its gems.
    for (const Case& c : {Case{kRack, 30}, Case{kGemRack, 2000}, Case{kSewing, 200},
                          Case{kSeller, 5000}, Case{kGemSeller, 0}}) {
        // The id alone names the failing case, because the same loop runs over every object.
        SCOPED_TRACE(c.id);
        auto item = put(c.id, {3, 3});
        ASSERT_NE(item, nullptr);
        selectInEdit(item);
        const int before = coins();
        // The flying numbers are cleared so that only this sale's amount is compared.
        clearFlying();
        layer->deleteSelectedObject();
        EXPECT_EQ(coins(), before + c.price);
        // Exactly one flying number is expected, written the way HudNumbers::signedAmount writes
        // the sale price.
        EXPECT_EQ(flyingCoins(), std::vector<std::string>{HudNumbers::signedAmount(c.price)});
        // The sold object is only gone from the level after a frame has run.
        run(kFrame);
        EXPECT_EQ(item->getParent(), nullptr);
        EXPECT_EQ(layer->selectedObject(), nullptr);
        EXPECT_EQ(shownButtons(), "");
        // Edit mode is left and the remove queue flushed, so the next case places its object on
        // the same tile (3, 3) of a clean floor.
        layer->setEditing(false);
        level->flushRemoveQueue();
    }
    // An object still waiting to be bought gives nothing back.
    layer->setEditing(true);
    // putNewItem followed by a tap places the rack as a new object that is not yet paid for.
    layer->putNewItem(record(kRack));
    tapTile({3, 3});
    const int before = coins();
    layer->deleteSelectedObject();
    EXPECT_EQ(coins(), before);
}

TEST_F(GameLayerEditingTest, TheLastMachineOfAKindSoldOrStoredLeavesTheCountTable) {
    for (bool store : {false, true}) {
        SCOPED_TRACE(store ? "stored" : "sold");
        auto first = put(kSewing, {1, 1});
        auto second = put(kSewing, {4, 4});
        // The count table is set directly, so the expectations are traced from these numbers:
        // sewing goes 2 → 1 and then its entry is removed rather than left at 0, while the perfume
        // machine's 1 is never touched.
        layer->store()->setMachinesInStore({{kSewing, 2}, {kPerfumeMachine, 1}});
        for (const auto& [machine, left] :
             {std::pair{first, std::map<int, int>{{kSewing, 1}, {kPerfumeMachine, 1}}},
              std::pair{second, std::map<int, int>{{kPerfumeMachine, 1}}}}) {
            selectInEdit(machine);
            // Storing and selling are both run over the same pair, and the count table must change
            // the same way for each.
            store ? layer->storeItem() : layer->deleteSelectedObject();
            EXPECT_EQ(layer->store()->machinesInStore(), left);
        }
        layer->setEditing(false);
        level->flushRemoveQueue();
    }
}

TEST_F(GameLayerEditingTest, TheFloorKeepsTheBestBonusOfTheAirFreshenersLeft) {
    struct Case {
        const char* name;
        bool store;
        std::vector<int> leaving;
        bool left;
        float tryAdd, buyAdd;
    };
    // With both fresheners out, the strong one's bonus of 0.10 / 0.06 applies. Taking the strong
    // one away leaves the weak one's 0.05 / 0.03, and taking the weak one leaves the strong one's.
    // With none left, present is false and both bonuses are 0.
    for (const Case& c : {
             Case{"the strong one sold", false, {kStrongFreshener}, true, 0.05f, 0.03f},
             Case{"the strong one stored", true, {kStrongFreshener}, true, 0.05f, 0.03f},
             Case{"the weak one stored", true, {kWeakFreshener}, true, 0.10f, 0.06f},
             Case{"both stored", true, {kStrongFreshener, kWeakFreshener}, false, 0, 0},
         }) {
        SCOPED_TRACE(c.name);
        std::map<int, std::shared_ptr<Item>> fresheners;
        // Reset to the same amount each round, so every round's two purchases start alike.
        state->setPlayerGems(100);
        layer->setEditing(true);
        for (auto [id, tile] :
             {std::pair{kWeakFreshener, Point(1, 1)}, std::pair{kStrongFreshener, Point(4, 4)}}) {
            layer->putNewItem(record(id));
            tapTile(tile);
            // Read before confirmBuy, while the layer still holds this freshener as its new
            // object.
            fresheners[id] = layer->theNewObject();
            layer->confirmBuy();
        }
        // The best bonus is kept, not the sum: adding 0.10 and 0.05 would give 0.15.
        ASSERT_FLOAT_EQ(level->airFreshener().tryChanceAdd, 0.10f);
        for (int id : c.leaving) {
            layer->selectObject(fresheners[id]);
            c.store ? layer->storeItem() : layer->deleteSelectedObject();
        }
        EXPECT_EQ(level->airFreshener().present, c.left);
        EXPECT_FLOAT_EQ(level->airFreshener().tryChanceAdd, c.tryAdd);
        EXPECT_FLOAT_EQ(level->airFreshener().buyChanceAdd, c.buyAdd);
        layer->setEditing(false);
        level->flushRemoveQueue();
        // Clearing the floor removes any freshener left standing, so the next round buys both
        // again on free tiles.
        clearFloor();
    }
}

TEST_F(GameLayerEditingTest, StoringKeepsTheObjectInStorageUnlessStorageIsFull) {
    // A quest that asks for three racks to be stored (action 11) counts what storing reports.
    GameProfile::get().setQuests({questOf({1, 0, {{11, kRack, 3}}})});
    // The quest book is reset so the objective count below starts from zero.
    state->questBook = QuestBook();
    auto rack = put(kRack, {3, 3});
    selectInEdit(rack);
    // A capacity equal to what storage already holds makes storage full.
    state->inventory.storageCapacity = long(state->inventory.storage.size());
    layer->storeItem();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].first, "Storage Full");
    EXPECT_EQ(messages()[0].second,
              "Your storage is full.\nYou should move items from storage to make free space.");
    // A refused store changes nothing: the rack stays on the level and stays selected.
    EXPECT_EQ(rack->getParent(), level.get());
    EXPECT_EQ(layer->selectedObject(), rack);

    // One free slot is enough for the rack to be stored.
    state->inventory.storageCapacity = long(state->inventory.storage.size()) + 1;
    const int before = coins();
    layer->storeItem();
    ASSERT_FALSE(state->inventory.storage.empty());
    EXPECT_EQ(state->inventory.storage.back()->itemId(), kRack);
    // Storing one rack moves the first objective of quest 0 to 1 of its 3.
    EXPECT_EQ(Quests::objectiveCount(*state, 0, 0), 1);
    // Storing pays nothing back, unlike selling.
    EXPECT_EQ(coins(), before);
    EXPECT_EQ(layer->selectedObject(), nullptr);
    // The stored rack leaves the level only once the remove queue is flushed.
    level->flushRemoveQueue();
    EXPECT_EQ(rack->getParent(), nullptr);
}

TEST_F(GameLayerEditingTest, TheSelectionShowsTheButtonsThatActOnIt) {
    auto rack = put<Container>(kRack, {3, 3});
    auto emptyRack = put<Container>(kRack, {3, 6});
    auto seller = put(kSeller, {5, 1});
    // The rack is given 8 pants so that it holds goods, and emptyRack gets none; the two
    // normal-play cases depend on this difference.
    stock(rack, kPants, 8);
    struct Case {
        const char* name;
        std::function<void()> select;
        std::string shown;
    };
    // In edit mode a rack shows rotate, sell and store, and a shop assistant shows only sell. A
    // new object that is still waiting shows only rotate. In normal play only goods on a container
    // bring up delete-merch.
    const std::vector<Case> cases = {
        {"edit mode", [&] { selectInEdit(rack); }, "rotate sell store"},
        {"a shop assistant in edit mode", [&] { selectInEdit(seller); }, "sell"},
        {"a new floor object waiting",
         [&] {
             layer->setEditing(true);
             layer->putNewItem(record(kTable));
             tapTile({1, 6});
         },
         "rotate"},
        {"a new wall object waiting",
         [&] {
             layer->setEditing(true);
             layer->putWallItem(record(kWindow));
             tap(viewPointOf(wallPoint(3)));
         },
         "rotate"},
        {"goods on a rack in normal play", [&] { layer->selectObject(rack); }, "delete-merch"},
        {"an empty rack in normal play", [&] { layer->selectObject(emptyRack); }, ""},
    };
    // Each case must hide every button once deselected, and editing is switched off so the next
    // case starts in normal play.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.select();
        EXPECT_EQ(shownButtons(), c.shown);
        layer->deselectObject();
        EXPECT_EQ(shownButtons(), "");
        layer->setEditing(false);
    }
}

TEST_F(GameLayerEditingTest, SellingAsksFirstAndOnlyYesSells) {
    auto rack = put(kRack, {3, 3});
    // No is answered first, so the same rack is still on the level to be sold when Yes is
    // answered.
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        selectInEdit(rack);
        const int before = coins();
        // Clicking sell only queues the question; nothing happens until it is answered.
        hud->edit().sellItemClicked();
        auto question = box("Sell Item");
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->getMessage(), "Are you sure you want to sell this item?");
        EXPECT_EQ(question->getButtonOption(), NotificationMenu::kYesNo);
        EXPECT_EQ(rack->getParent(), level.get()) << "nothing is sold before the answer";
        yes ? question->exitWithYesSelector() : question->exitWithNoSelector();
        // 30 is the rack's sale price, the same as in the selling table above.
        EXPECT_EQ(coins(), before + (yes ? 30 : 0));
        // As with a direct sale, the rack is only gone after a frame.
        run(kFrame);
        EXPECT_EQ(rack->getParent() == level.get(), !yes);
    }
}

TEST_F(GameLayerEditingTest, YesSellsOnlyTheObjectTheQuestionWasAbout) {
    auto rack = put(kRack, {3, 3});
    auto table = put(kTable, {5, 5});
    selectInEdit(rack);
    hud->edit().sellItemClicked();
    auto question = box("Sell Item");
    ASSERT_NE(question, nullptr);
    // Another object selected while the question waits: Yes sells neither.
    selectInEdit(table);
    // Coins are read after the second selection, so any payment at all would show up.
    const int before = coins();
    question->exitWithYesSelector();
    run(kFrame);
    EXPECT_EQ(coins(), before);
    EXPECT_EQ(rack->getParent(), level.get());
    EXPECT_EQ(table->getParent(), level.get());
}

TEST_F(GameLayerEditingTest, TheRotateButtonTurnsTheSelectionAndShowsWhetherItFits) {
    // The table stands right after the rack, so the rack's fit changes as it turns.
    auto rack = put(kRack, {3, 3}, 0);  // 2 x 1 facing 0, 1 x 2 facing 1
    put(kTable, {3, 4});
    selectInEdit(rack);
    // Each rotateItem call steps the direction by one, 0 → 1 → 2, and the tint follows whether the
    // new footprint fits.
    hud->edit().rotateItem();
    EXPECT_EQ(rack->currentDir(), 1);
    EXPECT_FALSE(GameLayerTestPeer::validPosition(*layer))
        << "the table stands on its new second tile";
    EXPECT_EQ(tintOf(rack), GameLayer::kTintInvalid);
    hud->edit().rotateItem();
    EXPECT_EQ(rack->currentDir(), 2);
    EXPECT_TRUE(GameLayerTestPeer::validPosition(*layer));
    EXPECT_EQ(tintOf(rack), GameLayer::kTintValid);
}

TEST_F(GameLayerEditingTest, RemovingGoodsCountsThePiecesCustomersHold) {
    auto rack = put<Container>(kRack, {3, 3});
    auto table = put<Container>(kTable, {5, 5});
    // Ten pants are stocked, and two of them are then taken, standing for pieces that customers
    // hold.
    auto goods = stock(rack, kPants, 10);
    stock(table, kShoes, 4);
    // take() must succeed twice, so the rack has fewer available pieces than it was stocked with.
    ASSERT_TRUE(goods->take());
    ASSERT_TRUE(goods->take());
    layer->selectObject(rack);
    ASSERT_EQ(shownButtons(), "delete-merch");
    // Removing goods first asks a question and removes nothing yet. The message still says 10,
    // because the pieces customers hold are counted with the rest.
    layer->deleteSelectedMerch();
    layer->selectObject(table);
    layer->deleteSelectedMerch();
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[0].first, "Remove Merchandise");
    EXPECT_EQ(messages()[0].second, "Are you sure you want to remove 10 Red Pants from the rack?");
    EXPECT_EQ(messages()[1].second,
              "Are you sure you want to remove 4 Ballet Flats from the table?");

    // The rack's question is answered Yes while the table is selected: the rack is cleared,
    // the table keeps its shoes and its button.
    std::vector<std::shared_ptr<NotificationMenu>> asked;
    // The questions are gathered in the order they were asked: the shown one first, then the
    // queue. The next assert checks that the rack's question comes first.
    if (auto shown = std::dynamic_pointer_cast<NotificationMenu>(hud->popUps().getActivePopUp())) {
        asked.push_back(shown);
    }
    for (const auto& waiting : hud->popUps().getPopUpQueue()) {
        if (auto menu = std::dynamic_pointer_cast<NotificationMenu>(waiting)) asked.push_back(menu);
    }
    ASSERT_EQ(asked.size(), 2u);
    auto rackQuestion = asked[0];
    auto tableQuestion = asked[1];
    ASSERT_EQ(rackQuestion->getMessage(),
              "Are you sure you want to remove 10 Red Pants from the rack?");
    rackQuestion->exitWithYesSelector();
    // A short run lets the Yes take effect before the containers are checked.
    run(1);
    EXPECT_EQ(rack->containedItem(), nullptr);
    ASSERT_NE(table->containedItem(), nullptr);
    EXPECT_EQ(table->containedItem()->available(), 4);
    // The table is still selected and still holds goods, so its button stays.
    EXPECT_EQ(shownButtons(), "delete-merch");

    // The table's own question clears the table and takes its button away.
    tableQuestion->exitWithYesSelector();
    run(1);
    EXPECT_EQ(table->containedItem(), nullptr);
    EXPECT_EQ(shownButtons(), "");
}

TEST_F(GameLayerEditingTest, GoodsGoOnlyWhereTheirContainerTakesThem) {
    // The goods put down are counted as the player state announces them to the quests.
    recordStoreView();
    int ordersPlaced = 0;
    // The lambda captures the local ordersPlaced by reference, so it is unsubscribed before the
    // test returns, where that reference would otherwise dangle.
    const auto subscription = GameState::subscribeToMoney(
        [&ordersPlaced](const GameState&, const GameState::MoneyChange& change) {
            if (change.kind == GameState::MoneyChange::Kind::OrderPlaced) ++ordersPlaced;
        });
    struct Case {
        const char* name;
        int container;
        int held;  // merchandise already on it, 0 for none
        int goods;
        int machine;
        bool placed;
        int available;  // pieces on the container afterwards
        int heldId;
    };
    // Traced: an empty rack takes the sewing lot of 4, and a rack of the same pants goes from 5 to
    // 9. A rack of other pants and a table refuse the goods, so the rack keeps its 5 kOtherPants
    // and the table stays empty. A stand's 5 perfume plus the 12 pieces the 1.25 machine makes
    // from 10 give 17, and the id stays kPerfume.
    for (const Case& c : {
             Case{"an empty rack", kRack, 0, kPants, kSewing, true, 4, kPants},
             Case{"a rack of the same pants", kRack, kPants, kPants, kSewing, true, 9, kPants},
             Case{"a rack of other pants", kRack, kOtherPants, kPants, kSewing, false, 5,
                  kOtherPants},
             Case{"a table for pants", kTable, 0, kPants, kSewing, false, 0, 0},
             Case{"any perfume joins a stand's lot", kPerfumeStand, kPerfume, kOtherPerfume,
                  kPerfumeMachine, true, 17, kPerfume},
         }) {
        SCOPED_TRACE(c.name);
        clearFloor();
        ordersPlaced = 0;
        auto container = put<Container>(c.container, {3, 3});
        if (c.held) stock(container, c.held, 5);
        auto machine = readyMachine(c.machine, c.goods, {6, 8});
        // The hints shown while the goods are handed over are collected; none are shown when there
        // is somewhere to put them.
        const auto hints = toolTipsOf(
            [&] { layer->merchPlacement().setPLaceMerchWithMachine(c.goods, machine); }, 0);
        // A container that takes the goods shows a visible arrow and is not tinted, while one that
        // refuses is faded. The machine is always faded, the design button is hidden and the
        // cancel button is shown.
        EXPECT_EQ(container->arrowSprite() != nullptr && container->arrowSprite()->isVisible(),
                  c.placed);
        EXPECT_EQ(tintOf(container), c.placed ? GameLayer::kTintNone : GameLayer::kTintFaded);
        EXPECT_EQ(tintOf(machine), GameLayer::kTintFaded);
        EXPECT_EQ(hints.empty(), c.placed);
        EXPECT_FALSE(hud->getFunctionalBtn()->isVisible());
        EXPECT_TRUE(HudEditButtonsTestPeer::getCancelAddingMerchBtn(hud->edit())->isVisible());

        // The tutorial's real lock, at its step that asks for goods on a rack.
        auto& tutorial = TutorialManager::sharedTutorialManager();
        tutorial.startTutorial();
        // The guard stops after 20 steps, so a tutorial without this step ends in the assert below
        // instead of looping forever.
        for (int guard = 0; tutorial.state() != TutorialManager::kClothesOnRack && guard < 20;
             ++guard) {
            tutorial.nextStep();
        }
        ASSERT_EQ(tutorial.state(), TutorialManager::kClothesOnRack);
        recorder->tutorial = true;
        tap(viewPointOf(pointOn(container)));
        recorder->tutorial = false;
        // The step is read before purge(), which ends the tutorial for the following cases.
        const int stepAfter = tutorial.state();
        TutorialManager::purge();
        const auto& held = container->containedItem();
        EXPECT_EQ(held ? held->available() : 0, c.available);
        EXPECT_EQ(held ? held->objectId() : 0, c.heldId);
        // Accepted goods leave the machine idle and return the layer to normal mode. A refused tap
        // keeps the machine ready and the layer in its place-goods mode.
        EXPECT_EQ(machine->currentState(), c.placed ? Machine::kIdle : Machine::kReady);
        EXPECT_EQ(layer->gameMode(),
                  c.placed ? GameLayer::kModeNormal : GameLayer::kModePlaceMerch);
        // One order is announced for each accepted placement, and none for a refused one.
        EXPECT_EQ(ordersPlaced, c.placed ? 1 : 0);
        // During the tutorial only goods put on an empty container take it a step on.
        EXPECT_EQ(stepAfter, c.placed && c.held == 0 ? TutorialManager::kFinished
                                                     : TutorialManager::kClothesOnRack);
        // The cancel button stays only while the goods are still waiting to be placed.
        EXPECT_EQ(HudEditButtonsTestPeer::getCancelAddingMerchBtn(hud->edit())->isVisible(),
                  !c.placed);
        // Refused cases are still in place-goods mode, so the mode is reset before the next case.
        layer->setGameMode(GameLayer::kModeNormal);
    }
    GameState::unsubscribeFromMoney(subscription);
}

TEST_F(GameLayerEditingTest, WithNowhereToPutThemOnlyTheTablesHintGoesByItself) {
    struct Case {
        int goods;
        int machine;
        std::string text;
        bool autoHide;
    };
    // Only the table hint hides by itself within the run; the rack and perfume-stand hints are
    // still on the HUD afterwards.
    for (const Case& c : {
             Case{kShoes, 31002,
                  "There is no place for your new Ballet Flats. You should put more tables in "
                  "your store.",
                  true},
             Case{kPants, kSewing,
                  "There is no place for your new Red Pants. You should put more racks in your "
                  "store.",
                  false},
             Case{kPerfume, kPerfumeMachine,
                  "There is no place for your new Rose Perfume. You should put more perfume "
                  "stands in your store.",
                  false},
         }) {
        SCOPED_TRACE(c.text);
        clearFloor();
        auto machine = readyMachine(c.machine, c.goods, {3, 3});
        layer->merchPlacement().setPLaceMerchWithMachine(c.goods, machine);
        ASSERT_NE(HudGuidesTestPeer::getToolTipLabel(hud->guides()), nullptr);
        EXPECT_EQ(HudGuidesTestPeer::getToolTipLabel(hud->guides())->getString(), c.text);
        // Long enough for a hint that hides itself to be gone.
        run(6);
        EXPECT_EQ(HudGuidesTestPeer::getToolTipMenu(hud->guides()) != nullptr &&
                      HudGuidesTestPeer::getToolTipMenu(hud->guides())->getParent() != nullptr,
                  !c.autoHide);
        // Placement is cancelled and the hint removed, so the next case starts with no goods
        // waiting and no hint shown.
        hud->edit().cancelPlaceMerch();
        hud->guides().removeToolTip();
    }
}

TEST_F(GameLayerEditingTest, CancelBringsTheDesignButtonBackAndLeavesTheGoodsWithTheMachine) {
    auto machine = readyMachine(kSewing, kPants, {3, 3});
    layer->merchPlacement().setPLaceMerchWithMachine(kPants, machine);
    auto design = hud->getFunctionalBtn();
    const Point home = design->getPosition();
    // The design button is moved 80 below its home position, so its return can be watched.
    design->setPosition(home + Point(0, -80));
    hud->edit().cancelPlaceMerch();
    EXPECT_FALSE(HudEditButtonsTestPeer::getCancelAddingMerchBtn(hud->edit())->isVisible());
    EXPECT_TRUE(design->isVisible());
    EXPECT_EQ(layer->gameMode(), GameLayer::kModeNormal);
    EXPECT_EQ(layer->merchPlacement().selectedMerchandise(), nullptr);
    // Cancelling keeps the goods in the machine, still ready, and clears the machine's fading.
    EXPECT_EQ(machine->currentState(), Machine::kReady);
    EXPECT_EQ(tintOf(machine), GameLayer::kTintNone);
    run(0.2);
    // Partway through, the button is somewhere between the moved position and home; by 0.45 in
    // total it is back home.
    EXPECT_GT(design->getPosition().y, home.y - 80);
    EXPECT_LT(design->getPosition().y, home.y);
    run(0.25);
    EXPECT_EQ(design->getPosition(), home);
}

// The whole road through the real objects: a ready machine sends its goods through the store
// view's service, the player taps an empty rack, and a customer buys a piece of it.
TEST_F(GameLayerEditingTest, GoodsPlacedOnARackAreBoughtByACustomer) {
    // The new game's floor as it was, with its desk, mirror and changing room, and a rack.
    for (const auto& item : removed)
        level->addItemToTileWithDirection(item, item->tilePosition(), item->currentDir());
    // A fresh rack is built from the catalogue record's class name instead of put(), so it can be
    // placed on the first tile where it fits.
    auto rack = std::dynamic_pointer_cast<Container>(
        ItemClasses::createWithClassNameAndId(record(kRack)->className(), kRack));
    ASSERT_NE(rack, nullptr);
    rack->setDirection(0);
    // Tiles are scanned from (6, 8) back towards (0, 0), and both loops stop as soon as the rack
    // has a parent.
    for (int y = 8; y >= 0 && !rack->getParent(); --y) {
        for (int x = 6; x >= 0 && !rack->getParent(); --x) {
            if (rack->canPositionToLevelOnTile(*level, Point(float(x), float(y)))) {
                level->addItemToTileWithDirection(rack, Point(float(x), float(y)), 0);
            }
        }
    }
    ASSERT_EQ(rack->getParent(), level.get());
    std::shared_ptr<Machine> machine;
    // The sewing machine comes from the restored furniture; if there are several, the last one
    // found is used.
    for (const auto& item : level->contents().machinesOnLevel()) {
        if (item->objectId() == kSewing) machine = std::dynamic_pointer_cast<Machine>(item);
    }
    ASSERT_NE(machine, nullptr);
    ASSERT_TRUE(machine->startProduction(std::make_shared<OrderedItem>(kPants, 0)));
    machine->instantProduction();
    // Sending the goods into the store puts the layer into place-goods mode, as the assert checks.
    machine->placeInStore();
    ASSERT_EQ(layer->gameMode(), GameLayer::kModePlaceMerch);
    const int xp = state->playerXp();
    tap(viewPointOf(pointOn(rack)));
    ASSERT_NE(rack->containedItem(), nullptr);
    // 4 pieces, the same lot an empty rack got in the placement table.
    EXPECT_EQ(rack->containedItem()->available(), 4);
    EXPECT_EQ(state->playerXp(), xp + 2) << "the second half of the pants' 4 xp";
    EXPECT_EQ(machine->currentState(), Machine::kIdle);

    const int before = coins();
    makeEveryoneBuy(*level);
    customerAt(*level, {0, 3}, 60);
    // The wait gives up after 120 if no coins arrive.
    EXPECT_TRUE(runUntil([&] { return coins() > before; }, 120));
    ASSERT_NE(rack->containedItem(), nullptr);
    // The sum drops from 4 to 3 only when a piece has left the rack entirely, not when it is
    // merely held.
    EXPECT_EQ(rack->containedItem()->available() + rack->containedItem()->taken(), 3)
        << "one piece paid for and gone";
    // The payment must equal exactly what the state charges for one pair of these pants.
    EXPECT_EQ(coins(),
              before + state->salePayment(*GameProfile::get().getMerchandiseWithId(kPants)));
}

// The hint that leads to the community names the social button by the colour it is drawn in.
TEST_F(GameLayerEditingTest, TheSocialHintNamesTheSocialButtonsColour) {
    // If the file is missing, getline fails at once, colour stays empty and the assert below
    // fails.
    std::ifstream manifest(sourceDir() / "content" / "assets.manifest");
    std::string colour;
    for (std::string line; std::getline(manifest, line);) {
        if (!line.starts_with("image social_button.png ")) continue;
        const auto at = line.find("color=");
        ASSERT_NE(at, std::string::npos);
        // The value runs from just after "color=" to the next space. For example, "image
        // social_button.png color=blue size=2" gives "blue". With no space after it, find returns
        // npos and substr takes the rest of the line. If more than one line matches, the last one
        // wins.
        colour = line.substr(at + 6, line.find(' ', at) - at - 6);
    }
    ASSERT_FALSE(colour.empty());
    // The hint must contain the manifest's colour word inside "the … button".
    layer->showSocialNotification();
    ASSERT_NE(HudGuidesTestPeer::getToolTipLabel(hud->guides()), nullptr);
    EXPECT_NE(HudGuidesTestPeer::getToolTipLabel(hud->guides())
                  ->getString()
                  .find("the " + colour + " button"),
              std::string::npos)
        << HudGuidesTestPeer::getToolTipLabel(hud->guides())->getString() << " (the button is "
        << colour << ")";
}

}  // namespace
}  // namespace boutique::test
