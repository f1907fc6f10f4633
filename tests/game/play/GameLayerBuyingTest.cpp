// Buying and placing new objects in the store view with the real floors: where a new object
// lands, the rules that refuse a purchase and their messages, tile and wallpaper designs
// bought piece by piece, objects from storage, and a rack bought through the shop's entry
// point, paid and kept in the save.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "game/data/GameProfile.h"
#include "game/data/GameStateBase.h"
#include "game/data/StoreObject.h"
#include "game/data/TileWallObject.h"
#include "game/kit/ui/NotificationMenu.h"
#include "game/play/HudLayer.h"
#include "game/play/RewardItem.h"
#include "support/CatalogueIds.h"
#include "support/GameLayerTestPeer.h"
#include "support/HudGuidesTestPeer.h"
#include "support/LogCapture.h"
#include "support/StoreTouchFixture.h"

namespace boutique::test {
namespace {

constexpr int kStairs = 36000;

class GameLayerBuyingTest : public StoreTouchFixture {
protected:
    // Puts the waiting object on `tile`, then taps it to buy it.
    void placeAndConfirm(Point tile) {
        tapTile(tile);
        auto waiting = layer->theNewObject();
        ASSERT_NE(waiting, nullptr);
        ASSERT_EQ(waiting->getParent(), level.get());
        tap(viewPointOf(pointOn(waiting)));
    }

    void showFloor(int floor) {
        ASSERT_TRUE(layer->changeToFloor(floor));
        run(2);
        level = layer->getLevel();
        ASSERT_EQ(level->floor(), floor);
    }
};

TEST_F(GameLayerBuyingTest, ANewObjectTriesTheTappedTileThenUpAndLeftLastDirectionFirst) {
    clearFloor();
    // The rack stands 2 x 1 in direction 0 and 1 x 2 in direction 1.
    struct Case {
        const char* name;
        std::vector<Point> taken;
        Point tapped;
        bool valid;
        Point landsOn;
        int direction;
    };
    for (const Case& c : {
             Case{"free tile", {}, {3, 3}, true, {3, 3}, 0},
             Case{"its far tile taken: one step left", {{4, 3}}, {3, 3}, true, {2, 3}, 0},
             Case{"at the map's edge", {}, {6, 3}, true, {5, 3}, 0},
             Case{"only the other direction fits", {{4, 3}, {2, 3}}, {3, 3}, true, {3, 3}, 1},
             Case{"the last direction is tried first", {}, {3, 3}, true, {3, 3}, 1},
             Case{"the tile above in that direction", {{3, 5}}, {3, 4}, true, {3, 3}, 1},
             Case{"nothing fits: red on the tapped tile", {{3, 3}}, {3, 3}, false, {3, 3}, 1},
         }) {
        SCOPED_TRACE(c.name);
        std::vector<std::shared_ptr<Item>> blockers;
        for (Point tile : c.taken) blockers.push_back(placed(kTable, tile));
        auto rack = Item::create(kRack);
        EXPECT_EQ(layer->findPlaceForItemOnTile(rack, c.tapped), c.valid);
        EXPECT_EQ(GameLayerTestPeer::validPosition(*layer), c.valid);
        EXPECT_EQ(rack->getParent(), level.get());
        EXPECT_EQ(rack->tilePosition(), c.landsOn);
        EXPECT_EQ(rack->currentDir(), c.direction);
        rack->removeFromLevel();
        for (const auto& blocker : blockers) blocker->removeFromLevel();
    }
}

TEST_F(GameLayerBuyingTest, RefusedPurchasesSayWhyAndChargeNothing) {
    struct Case {
        const char* name;
        std::function<void()> act;
        std::string title;  // of the message box, or "" when none
        std::string text;
        int coinOffers;
        int gemOffers;
        int money = 30000;
        int gems = 100;
    };
    const std::vector<Case> cases = {
        {"stairs on the top floor",
         [&] {
             showFloor(3);
             layer->putNewItem(record(kStairs));
             tapTile(Point(3, 4));
             EXPECT_EQ(layer->gameMode(), GameLayer::kModeNormal);
             EXPECT_EQ(layer->theNewObject(), nullptr);
         },
         "Error", "You cannot place stairs on this floor, no more upper floors available.", 0, 0},
        {"doors above the ground floor",
         [&] {
             showFloor(1);
             layer->putNewItem(record(kDoor));
             ASSERT_EQ(layer->gameMode(), GameLayer::kModeNewWallItem);
             tap(viewPointOf(wallPoint(12)));
             EXPECT_EQ(layer->theNewObject()->getParent(), nullptr);
         },
         "Doors", "You can only buy doors on ground floor.", 0, 0},
        // Before any case sets the count table: the new game's store counts the machines its
        // ground floor came with from the start, not only after a save is loaded.
        {"a second of the new game's machines",
         [&] {
             state->setPlayerLevel(2);
             layer->putNewItem(record(kSewing));
             placeAndConfirm(Point(3, 4));
             const auto waiting = layer->theNewObject();
             EXPECT_TRUE(waiting && waiting->getParent() == level.get()) << "it still waits";
         },
         "Machines",
         "You can have 1 same machine in one store. Reach level 5 to increase number of "
         "allowed machines.",
         0, 0},
        {"a second machine under a limit of one",
         [&] {
             state->setPlayerLevel(1);
             layer->store()->setMachinesInStore({{kSewing, 1}});
             layer->putNewItem(record(kSewing));
             placeAndConfirm(Point(3, 4));
             EXPECT_EQ(layer->theNewObject()->getParent(), level.get()) << "it still waits";
         },
         "Machines",
         "You can have 1 same machine in one store. Reach level 5 to increase number of "
         "allowed machines.",
         0, 0},
        {"a third machine under a limit of two",
         [&] {
             state->setPlayerLevel(5);
             layer->store()->setMachinesInStore({{kSewing, 2}});
             layer->putNewItem(record(kSewing));
             placeAndConfirm(Point(3, 4));
         },
         "Machines",
         "You can have 2 same machines in one store. Reach level 18 to increase number of "
         "allowed machines.",
         0, 0},
        {"the highest limit reached",
         [&] {
             state->setPlayerLevel(45);
             layer->store()->setMachinesInStore({{kSewing, 6}});
             layer->putNewItem(record(kSewing));
             placeAndConfirm(Point(3, 4));
         },
         "Machines", "You have reached maximum number of 6 same machines in one store.", 0, 0},
        {"coins that no longer suffice",
         [&] {
             layer->putNewItem(record(kRack));
             placeAndConfirm(Point(3, 4));
             EXPECT_EQ(layer->theNewObject()->getParent(), level.get()) << "it still waits";
         },
         "", "", 1, 0, record(kRack)->priceCoins() - 1},
        {"gems that no longer suffice",
         [&] {
             layer->putNewItem(record(kGemRack));
             placeAndConfirm(Point(3, 4));
         },
         "", "", 0, 1, 30000, record(kGemRack)->priceGems() - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        showFloor(0);
        layer->setEditing(true);
        clearMessages();
        state->setPlayerMoney(c.money);
        state->setPlayerGems(c.gems);
        const int coins = this->coins(), gems = state->playerGems();
        c.act();
        if (c.title.empty()) {
            EXPECT_TRUE(messages().empty());
        } else {
            ASSERT_EQ(messages().size(), 1u);
            EXPECT_EQ(messages()[0].first, c.title);
            EXPECT_EQ(messages()[0].second, c.text);
        }
        EXPECT_EQ(offers(ScreenKind::PurchaseCoinsMenu), c.coinOffers);
        EXPECT_EQ(offers(ScreenKind::PurchaseCharmsMenu), c.gemOffers);
        EXPECT_EQ(this->coins(), coins);
        EXPECT_EQ(state->playerGems(), gems);
        layer->setEditing(false);
    }
}

TEST_F(GameLayerBuyingTest, StairsUnderALockedFloorAskFirstAndWaitUnpaid) {
    layer->setEditing(true);
    LogCapture log;
    const int coins = this->coins();
    layer->putNewItem(record(kStairs));
    tapTile(Point(3, 4));
    auto stairs = layer->theNewObject();
    ASSERT_NE(stairs, nullptr);
    EXPECT_EQ(stairs->getParent(), level.get()) << "they wait on the floor";
    const std::string asked =
        StoreObject::floorPriceGems(1) > 0
            ? "Do you want to unlock new floor for " +
                  std::to_string(int(StoreObject::floorPriceGems(1))) + " gems?"
            : "Do you want to unlock new floor for " +
                  std::to_string(int(StoreObject::floorPriceCoins(1))) + " coins?";
    EXPECT_NE(log.text().find("Floor locked: To place stairs, you have to unlock a new floor "
                              "first. " +
                              asked),
              std::string::npos);

    // A tap on them buys nothing while the floor above stays locked.
    tap(viewPointOf(pointOn(stairs)));
    EXPECT_EQ(this->coins(), coins);
    EXPECT_EQ(layer->theNewObject(), stairs);
}

// Yes to the stairs' "Floor locked" question without the price asks whether to buy coins or
// gems, as the floor menu does, rather than opening the purchase list unasked.
TEST_F(GameLayerBuyingTest, StairsYesShortOfThePriceAsksToBuyAndBuysNothing) {
    struct Case {
        const char* name;
        int floorShown;
        const char* prompt;
    };
    for (const Case& c : {Case{"coins", 0, "Buy Coins?"}, Case{"gems", 1, "Buy Gems?"}}) {
        SCOPED_TRACE(c.name);
        auto above = layer->floors()[c.floorShown + 1];
        if (c.floorShown > 0) {
            layer->floors()[c.floorShown]->unlock();
            showFloor(c.floorShown);
        }
        ASSERT_FALSE(above->isUnlocked());
        layer->setEditing(true);
        state->setPlayerMoney(59999);
        state->setPlayerGems(14);
        clearMessages();
        layer->putNewItem(record(kStairs));
        tapTile(Point(3, 4));
        auto hud = hudShown();
        ASSERT_NE(hud, nullptr);
        std::shared_ptr<NotificationMenu> question;
        for (const auto& popUp : hud->popUps().getPopUpQueue()) {
            auto box = std::dynamic_pointer_cast<NotificationMenu>(popUp);
            if (box && box->getTitle().value_or("") == "Floor locked") question = box;
        }
        ASSERT_NE(question, nullptr);
        clearMessages();
        question->exitWithYesSelector();
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0].first, c.prompt);
        EXPECT_EQ(offers(ScreenKind::PurchaseCoinsMenu), 0);
        EXPECT_EQ(offers(ScreenKind::PurchaseCharmsMenu), 0);
        EXPECT_FALSE(above->isUnlocked());
        EXPECT_EQ(coins(), 59999);
        EXPECT_EQ(state->playerGems(), 14);
        EXPECT_EQ(layer->theNewObject(), nullptr) << "the unpaid stairs leave the floor";
        clearMessages();
        layer->setEditing(false);
    }
}

TEST_F(GameLayerBuyingTest, DesignsAreBoughtPieceByPieceWhileThePlayerCanPay) {
    auto tile = GameProfile::get().getTileWithId(40002);
    ASSERT_NE(tile, nullptr);
    const int price = tile->priceCoins();
    ASSERT_GT(price, 0);
    layer->setEditing(true);
    state->setPlayerMoney(2 * price);
    layer->setChangingTile(tile);
    for (Point at : {Point(2, 6), Point(4, 6)}) {
        tapTile(at);  // previews
        EXPECT_EQ(level->getTileIdforTile(at), Level::kDefaultTileId);
        tapTile(at);  // buys
        EXPECT_EQ(level->getTileIdforTile(at), 40002);
    }
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(layer->gameMode(), GameLayer::kModeEdit) << "no coins left for a third";

    // The same wallpaper again is free.
    auto wall = GameProfile::get().getWallWithId(45061);
    ASSERT_NE(wall, nullptr);
    state->setPlayerMoney(10000);
    layer->setChangingWall(wall);
    for (int round = 0; round < 2; ++round) {
        tap(viewPointOf(wallPoint(12)));
        tap(viewPointOf(wallPoint(12)));
        EXPECT_EQ(level->getWallIdAtIndex(12), 45061);
        EXPECT_EQ(coins(), 10000 - wall->priceCoins()) << "round " << round;
        EXPECT_EQ(layer->gameMode(), GameLayer::kModeChangeWall);
    }
}

// The bubble the HUD shows over an object waiting to be bought buys it through the store
// view on screen, as a second tap on the object does.
TEST_F(GameLayerBuyingTest, TheHudsTapBubbleBuysTheWaitingObject) {
    layer->setEditing(true);
    state->setPlayerMoney(30000);
    const int coins = this->coins();
    layer->putNewItem(record(kRack));
    tapTile(Point(3, 4));
    auto waiting = layer->theNewObject();
    ASSERT_NE(waiting, nullptr);
    auto hud = HudLayer::existing();
    ASSERT_NE(hud, nullptr);
    auto menu = HudGuidesTestPeer::getTapMenu(hud->guides());
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(menu->getChildren().empty());
    auto bubble = std::dynamic_pointer_cast<MenuItem>(menu->getChildren().front());
    ASSERT_NE(bubble, nullptr);
    bubble->activate();
    EXPECT_EQ(layer->theNewObject(), nullptr);
    EXPECT_EQ(waiting->getParent(), level.get());
    EXPECT_EQ(this->coins(), coins - record(kRack)->priceCoins());
    layer->setEditing(false);
}

// A purchase started outside the shop (a special offer, a mystery box) leaves the floor in
// play: the customers stay while the object waits and after it is bought.
TEST_F(GameLayerBuyingTest, APurchaseStartedOutsideTheShopKeepsTheCustomers) {
    state->setPlayerMoney(30000);
    auto customer = customerAt(*level, Point(1, 6), 600);
    ASSERT_EQ(layer->gameMode(), GameLayer::kModeNormal);
    layer->putNewItem(record(kRack));
    EXPECT_EQ(layer->gameMode(), GameLayer::kModeNewItem);
    EXPECT_FALSE(level->editing());
    EXPECT_EQ(customer->getParent(), level.get());
    placeAndConfirm(Point(4, 4));
    EXPECT_EQ(layer->theNewObject(), nullptr);
    EXPECT_FALSE(level->editing());
    EXPECT_EQ(customer->getParent(), level.get());
}

TEST_F(GameLayerBuyingTest, AnObjectFromStorageIsFreeAndCountsNoAchievement) {
    struct Case {
        const char* name;
        bool fromStorage;
        Point tile;
        int paid;
        std::vector<int> achievements;
    };
    const int price = record(kPerfumeStand)->priceCoins();
    for (const Case& c :
         {Case{"from storage", true, {3, 5}, 0, {}}, Case{"bought", false, {5, 7}, price, {14}}}) {
        SCOPED_TRACE(c.name);
        layer->setEditing(true);
        const Value countsBefore = state->gameCenter.achievementsCounters;
        state->inventory.storage.clear();
        state->addToStorage(kPerfumeStand);
        const int coins = this->coins();
        if (c.fromStorage) {
            layer->putStoredItem(record(kPerfumeStand), 0);
        } else {
            layer->putNewItem(record(kPerfumeStand));
        }
        placeAndConfirm(c.tile);
        EXPECT_EQ(layer->theNewObject(), nullptr);
        EXPECT_EQ(this->coins(), coins - c.paid);
        EXPECT_EQ(countedSince(countsBefore), c.achievements);
        EXPECT_EQ(state->inventory.storage.size(), c.fromStorage ? 0u : 1u);
        layer->setEditing(false);
    }
}

// The shop's entry point with the real store view and its answers to the floors: the unpaid
// rack stays out of the save, the paid one is in it where it stands.
TEST_F(GameLayerBuyingTest, ARackBoughtThroughTheEntryPointIsPaidPlacedAndSaved) {
    auto savedRacks = [this] {
        auto decoded = GameStateBase::decodeSave(GameStateBase::archive(*state));
        EXPECT_NE(decoded, nullptr);
        std::vector<Point> racks;
        if (!decoded) return racks;
        auto floor = std::dynamic_pointer_cast<Level>(decoded->stores[0]->levelFloors()[0]);
        for (const auto& item : floor->contents().itemsOnLevel()) {
            if (item->objectId() == kRack) racks.push_back(item->tilePosition());
        }
        return racks;
    };
    layer->setEditing(true);

    // A table left waiting leaves the floor when the rack comes.
    layer->putNewItem(record(kTable));
    tapTile(Point(5, 6));
    auto table = layer->theNewObject();
    ASSERT_EQ(table->getParent(), level.get());
    layer->putNewItem(record(kRack));
    EXPECT_EQ(table->getParent(), nullptr);

    const int coins = this->coins();
    tapTile(Point(3, 4));
    auto rack = layer->theNewObject();
    ASSERT_NE(rack, nullptr);
    EXPECT_EQ(rack->getParent(), level.get());
    EXPECT_TRUE(savedRacks().empty()) << "an unpaid rack is not kept";

    tap(viewPointOf(pointOn(rack)));
    EXPECT_EQ(this->coins(), coins - record(kRack)->priceCoins());
    EXPECT_EQ(layer->theNewObject(), nullptr);
    EXPECT_EQ(layer->gameMode(), GameLayer::kModeEdit);
    EXPECT_EQ(rack->getParent(), level.get());
    EXPECT_EQ(savedRacks(), std::vector<Point>{Point(3, 4)});

    // Leaving edit mode with another rack waiting takes only that one away.
    layer->putNewItem(record(kRack));
    tapTile(Point(3, 7));
    auto unpaid = layer->theNewObject();
    ASSERT_EQ(unpaid->getParent(), level.get());
    layer->setEditing(false);
    EXPECT_EQ(unpaid->getParent(), nullptr);
    EXPECT_EQ(rack->getParent(), level.get());
    EXPECT_EQ(this->coins(), coins - record(kRack)->priceCoins());
}

// A content update reprices the rack while one waits to be placed: the rack is paid for at
// what the rebuilt catalogue asks.
TEST_F(GameLayerBuyingTest, AnObjectWaitingWhileTheCatalogueIsRebuiltCostsItsNewPrice) {
    layer->setEditing(true);
    layer->putNewItem(record(kRack));
    const int before = record(kRack)->priceCoins();
    // The items list as an update leaves it among the downloaded content.
    int repriced = 0;
    rebuildCatalogue([&](Value& items) {
        for (Value& entry : items.dictionary()["items"].array()) {
            if (entry["id"] == Value(kRack)) {
                entry.dictionary()["priceCoins"] = before + 627;
                ++repriced;
            }
        }
    });
    ASSERT_EQ(repriced, 1);
    ASSERT_EQ(record(kRack)->priceCoins(), before + 627);

    const int coins = this->coins();
    tapTile(Point(3, 4));
    auto rack = layer->theNewObject();
    ASSERT_NE(rack, nullptr);
    tap(viewPointOf(pointOn(rack)));
    EXPECT_EQ(layer->theNewObject(), nullptr) << "the rack was bought";
    EXPECT_EQ(this->coins(), coins - (before + 627));
}

// An update hides the record of what waits to be bought: the shop no longer sells it, so it
// leaves the floor unpaid, an object and a tile design alike; an object out of storage is the
// player's own and is still placed.
TEST_F(GameLayerBuyingTest, WhatAnUpdateTakesAwayIsNotBoughtUnlessItIsThePlayersOwn) {
    // The catalogue rebuilt as after an update whose items list hides `id` under `key` (none:
    // back to the bundled list), with the player's unlocks marked again.
    const auto rebuild = [&](const char* key = nullptr, int id = 0) {
        if (!key) return rebuildCatalogue();
        rebuildCatalogue([&](Value& items) {
            for (Value& entry : items.dictionary()[key].array()) {
                if (entry["id"] == Value(id)) entry.dictionary()["isHidden"] = true;
            }
        });
    };
    layer->setEditing(true);
    const int coins = this->coins();

    {
        SCOPED_TRACE("bought from the shop");
        layer->putNewItem(record(kRack));
        tapTile(Point(3, 4));
        auto rack = layer->theNewObject();
        ASSERT_NE(rack, nullptr);
        ASSERT_EQ(rack->getParent(), level.get());
        const Point on = viewPointOf(pointOn(rack));
        LogCapture log;
        rebuild("items", kRack);
        EXPECT_NE(log.stop().find("entry 19001 is no longer offered after the content update"),
                  std::string::npos);
        EXPECT_EQ(layer->theNewObject(), nullptr);
        EXPECT_EQ(rack->getParent(), nullptr) << "off the floor";
        EXPECT_EQ(layer->gameMode(), GameLayer::kModeEdit);
        tap(on);
        EXPECT_EQ(this->coins(), coins);
        EXPECT_EQ(rack->getParent(), nullptr);
        rebuild();
    }
    {
        SCOPED_TRACE("out of storage");
        state->inventory.storage.clear();
        state->addToStorage(kRack);
        layer->putStoredItem(record(kRack), 0);
        rebuild("items", kRack);
        ASSERT_NE(layer->theNewObject(), nullptr);
        EXPECT_EQ(layer->objectToBuy(), record(kRack)) << "the rebuilt record";
        placeAndConfirm(Point(3, 4));
        EXPECT_EQ(layer->theNewObject(), nullptr) << "placed";
        EXPECT_TRUE(state->inventory.storage.empty());
        EXPECT_EQ(this->coins(), coins);
        rebuild();
    }
    {
        SCOPED_TRACE("a tile design");
        layer->setChangingTile(GameProfile::get().getTileWithId(40002));
        const Point at(2, 6);
        tapTile(at);  // previews
        rebuild("tiles", 40002);
        EXPECT_EQ(layer->gameMode(), GameLayer::kModeEdit);
        tapTile(at);
        tapTile(at);
        EXPECT_EQ(level->getTileIdforTile(at), Level::kDefaultTileId);
        EXPECT_EQ(this->coins(), coins);
        rebuild();
    }
}

// The piece count of the floor's dropped collection pieces.
int piecesOn(const Level& level) {
    int pieces = 0;
    for (const auto& child : level.getChildren()) {
        if (dynamic_cast<const RewardItem*>(child.get())) ++pieces;
    }
    return pieces;
}

TEST_F(GameLayerBuyingTest, APlacedObjectDropsACollectionPieceOnlyOnceACollectionIsOpen) {
    layer->setEditing(true);
    for (auto [playerLevel, tile] : {std::pair{1, Point(3, 4)}, std::pair{4, Point(5, 6)}}) {
        SCOPED_TRACE(playerLevel);
        state->setPlayerLevel(playerLevel);
        const int before = piecesOn(*level);
        layer->putNewItem(record(kRack));
        placeAndConfirm(tile);
        ASSERT_EQ(layer->theNewObject(), nullptr);
        EXPECT_EQ(piecesOn(*level), before + (playerLevel >= 4 ? 1 : 0));
    }
}

}  // namespace
}  // namespace boutique::test
