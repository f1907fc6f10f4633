// The shop's buying rules: the decision table in its order with its messages, the hand-off to
// the real store view (nothing charged until the object is placed), the early-unlock pop-up
// over the shop, and the Storage tab's transport between stores at its 1000-coin boundary.

#include <gtest/gtest.h>

#include <ostream>

#include "game/data/ExpandObject.h"
#include "game/data/GameProfile.h"
#include "game/data/ItemObject.h"
#include "game/data/StoreObject.h"
#include "game/data/TileWallObject.h"
#include "game/kit/ui/NotificationMenu.h"
#include "game/menus/ShopBuying.h"
#include "game/menus/UnlockEarly.h"
#include "game/play/HudLayer.h"
#include "support/GameLayerTestPeer.h"
#include "support/StoreTouchFixture.h"

namespace boutique::test {
namespace {

using Kind = ShopDecision::Kind;

// Builds an item record from a catalogue-style dictionary; items made without an id all share
// 990001, and the Facebook lock is off by default.
std::shared_ptr<ItemObject> fixtureItem(const char* className, int unlockLevel, int coins, int gems,
                                        bool fbLock = false, int id = 990001) {
    Dictionary d;
    d["id"] = Value(id);
    d["name"] = Value(std::string("Fixture"));
    d["className"] = Value(std::string(className));
    d["unlockLevel"] = Value(unlockLevel);
    d["priceCoins"] = Value(coins);
    d["priceGems"] = Value(gems);
    d["fbLock"] = Value(fbLock);
    return std::make_shared<ItemObject>(Value(std::move(d)));
}

// A tile or wall record: the catalogue's own id tells which it is.
std::shared_ptr<TileWallObject> design(int id, int unlockLevel, int coins) {
    // Only id, unlock level and coin price are set, so any other field the record reads is absent.
    Dictionary d;
    d["id"] = Value(id);
    d["unlockLevel"] = Value(unlockLevel);
    d["priceCoins"] = Value(coins);
    return std::make_shared<TileWallObject>(Value(std::move(d)));
}

// An expansion record of the catalogue's id 70101, enlarging to 8 x 10 for 5000 coins.
std::shared_ptr<ExpandObject> expansion() {
    Dictionary d;
    d["id"] = Value(70101);
    d["priceCoins"] = Value(5000);
    d["size_x"] = Value(8);
    d["size_y"] = Value(10);
    return std::make_shared<ExpandObject>(Value(std::move(d)));
}

// One row of the decision table; title, message and expand size default to empty, so a row that
// expects no text compares against "" and Size().
struct RuleCase {
    const char* name;
    std::shared_ptr<ProfileObject> entry;
    int level;
    int coins, gems;
    int machines;       // of the entry's id in the store
    int floorSum = 20;  // map width + height of the floor on screen
    bool facebook = false;
    bool unlockedEarly = false;
    Kind kind;
    std::string title = "";
    std::string message = "";
    Size expandSize = Size();
    friend void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }
};

class ShopRules : public PlayFixture, public ::testing::WithParamInterface<RuleCase> {};

// The player's level, coins, gems and the entry's early-unlock flag come from the row; the context
// is then built from the current game and overridden with the row's machine count, floor sum and
// Facebook flag.
TEST_P(ShopRules, TheFirstRuleThatAppliesDecides) {
    const RuleCase& c = GetParam();
    state->setPlayerLevel(c.level);
    state->setPlayerMoney(c.coins);
    state->setPlayerGems(c.gems);
    c.entry->setUnlocked(c.unlockedEarly);
    ShopContext context = ShopContext::current(*c.entry);
    context.machinesOfEntry = c.machines;
    context.floorWidthPlusHeight = c.floorSum;
    context.connectedWithFB = c.facebook;

    const ShopDecision decision = ShopBuying::decide(*c.entry, context);
    // The parameter entries live for the whole run, so the flag is reset after deciding to keep
    // repeated runs starting locked.
    c.entry->setUnlocked(false);
    EXPECT_EQ(decision.kind, c.kind);
    EXPECT_EQ(decision.title, c.title);
    EXPECT_EQ(decision.message, c.message);
    EXPECT_EQ(decision.expandSize, c.expandSize);
}

// Rows read against decide(): with 600 coins and 3 gems against 500 and 5, coins suffice and gems
// do not, giving NotEnoughGems; at 499 coins both are short and coins are reported first. A
// machine of unlock level 2 is refused on a floor sum of 16 (7 + 9) and bought at 18. The
// "machine" row expects the same message as the "Machine" rows.
INSTANTIATE_TEST_SUITE_P(
    Table, ShopRules,
    ::testing::Values(
        RuleCase{"level 3, one machine: limit 1, reach level 5", fixtureItem("Machine", 1, 1000, 0),
                 3, 5000, 0, 1, 20, false, false, Kind::Message, "Machines",
                 "You can have 1 same machine in one store. Reach level 5 to increase number "
                 "of allowed machines."},
        RuleCase{"level 20, three machines: limit 3, reach level 27",
                 fixtureItem("machine", 1, 1000, 0), 20, 5000, 0, 3, 20, false, false,
                 Kind::Message, "Machines",
                 "You can have 3 same machines in one store. Reach level 27 to increase number "
                 "of allowed machines."},
        RuleCase{"level 45, six machines: the maximum", fixtureItem("Machine", 1, 1000, 0), 45,
                 5000, 0, 6, 20, false, false, Kind::Message, "Machines",
                 "You have reached maximum number of 6 same machines in one store."},
        RuleCase{"level 20, two of three machines: bought", fixtureItem("Machine", 1, 1000, 0), 20,
                 5000, 0, 2, 20, false, false, Kind::PutMachine},
        RuleCase{"machine of level 0 on the 7 x 9 floor", fixtureItem("Machine", 0, 1000, 0), 3,
                 5000, 0, 0, 16, false, false, Kind::PutMachine},
        RuleCase{"machine of level 2 on the 7 x 9 floor", fixtureItem("Machine", 2, 1000, 0), 3,
                 5000, 0, 0, 16, false, false, Kind::Message, "Item locked",
                 "You need to expand your store to buy this machine."},
        RuleCase{"machine of level 2 after the first expansion", fixtureItem("Machine", 2, 1000, 0),
                 3, 5000, 0, 0, 18, false, false, Kind::PutMachine},
        RuleCase{"500 coins and 5 gems against 600 coins and 3 gems",
                 fixtureItem("Rack", 1, 500, 5), 3, 600, 3, 0, 20, false, false,
                 Kind::NotEnoughGems},
        RuleCase{"coins short come before gems short", fixtureItem("Rack", 1, 500, 5), 3, 499, 3, 0,
                 20, false, false, Kind::NotEnoughCoins},
        RuleCase{"exactly the price", fixtureItem("Rack", 1, 500, 5), 3, 500, 5, 0, 20, false,
                 false, Kind::PutNewItem},
        RuleCase{"level-locked catwalk: nothing", fixtureItem("CATWALK", 5, 8000, 0), 3, 9000, 0, 0,
                 20, false, false, Kind::Nothing},
        RuleCase{"level-locked rack: early unlock", fixtureItem("Rack", 5, 100, 0), 3, 9000, 0, 0,
                 20, false, false, Kind::UnlockEarly},
        RuleCase{"level-locked but unlocked early", fixtureItem("Rack", 5, 100, 0), 3, 9000, 0, 0,
                 20, false, true, Kind::PutNewItem},
        RuleCase{"level-locked machine beyond the limit: early unlock first",
                 fixtureItem("Machine", 9, 100, 0), 3, 9000, 0, 5, 16, false, false,
                 Kind::UnlockEarly},
        RuleCase{"Facebook-locked and too expensive: Facebook first",
                 fixtureItem("Rack", 1, 800, 0, true), 3, 100, 0, 0, 20, false, false,
                 Kind::ConnectFacebook},
        RuleCase{"Facebook-locked, connected, too expensive", fixtureItem("Rack", 1, 800, 0, true),
                 3, 100, 0, 0, 20, true, false, Kind::NotEnoughCoins},
        RuleCase{"expansion, too expensive: its pop-up asks", expansion(), 3, 0, 0, 0, 20, false,
                 false, Kind::Expand, "", "", Size(8, 10)},
        RuleCase{"wall mirror", fixtureItem("WallMirror", 1, 100, 0), 3, 100, 0, 0, 20, false,
                 false, Kind::PutWallItem},
        RuleCase{"floor tile design", design(40002, 2, 80), 3, 80, 0, 0, 20, false, false,
                 Kind::ChangeTile},
        RuleCase{"wall design", design(45061, 4, 240), 4, 240, 0, 0, 20, false, false,
                 Kind::ChangeWall}));

// Shop tests on a real store floor, with helpers that read the newest pop-up queued on the HUD.
class ShopBuyingTest : public StoreTouchFixture {
protected:
    // Null when there is no HUD, when the queue is empty, or when the newest queued pop-up is not
    // a NotificationMenu.
    std::shared_ptr<NotificationMenu> lastBox() const {
        auto hud = HudLayer::existing();
        if (!hud || hud->popUps().getPopUpQueue().empty()) return nullptr;
        return std::dynamic_pointer_cast<NotificationMenu>(hud->popUps().getPopUpQueue().back());
    }
    // An absent title or message reads as "", so comparisons need no optional handling.
    static std::string text(const NotificationMenu::Text& t) { return t.value_or(""); }
};

TEST_F(ShopBuyingTest, ABoughtRackWaitsOnTheFloorAndIsPaidOnlyWhenPlaced) {
    clearFloor();
    state->setPlayerLevel(3);
    state->setPlayerMoney(1000);
    auto rack = record(kRack);
    // No shop layer is passed; the decision only prepares placement, so the coins stay at 1000
    // until the object is placed.
    const ShopDecision decision = ShopBuying::buyObject(rack, nullptr);
    EXPECT_EQ(decision.kind, Kind::PutNewItem);
    EXPECT_EQ(layer->objectToBuy(), rack);
    EXPECT_EQ(layer->gameMode(), GameLayer::kModeNewItem);
    EXPECT_EQ(coins(), 1000);

    tapTile(Point(3, 3));
    auto waiting = layer->theNewObject();
    ASSERT_NE(waiting, nullptr);
    // Tapping the waiting object confirms it; only then is the rack's coin price taken, e.g. 1000
    // - price.
    tap(viewPointOf(pointOn(waiting)));
    EXPECT_EQ(coins(), 1000 - rack->priceCoins());
}

TEST_F(ShopBuyingTest, TilesWallsAndMirrorsReachTheirOwnModes) {
    // Level 10 and 100000 coins, so no level or price rule stops any of the three purchases and
    // each reaches its own mode.
    state->setPlayerLevel(10);
    state->setPlayerMoney(100000);
    ShopBuying::buyObject(GameProfile::get().getTileWithId(40002), nullptr);
    EXPECT_EQ(layer->gameMode(), GameLayer::kModeChangeTile);
    EXPECT_EQ(layer->tileDesign(), 40002);
    ShopBuying::buyObject(GameProfile::get().getWallWithId(45061), nullptr);
    EXPECT_EQ(layer->gameMode(), GameLayer::kModeChangeWall);
    EXPECT_EQ(layer->wallDesign(), 45061);
    ShopBuying::buyObject(record(kWallMirror), nullptr);
    EXPECT_EQ(layer->gameMode(), GameLayer::kModeNewWallItem);
    EXPECT_EQ(layer->objectToBuy(), record(kWallMirror));
}

TEST_F(ShopBuyingTest, TheStoresMachineCountRefusesWithTheMessageAndKeepsTheFloor) {
    constexpr int kSewing = 31001;
    state->setPlayerLevel(3);
    state->setPlayerMoney(5000);
    // Past the starting 7 x 9 floor, which takes no machine of level 1.
    level->resizeThisLevelTo(Size(8, 10));
    layer->store()->setMachinesInStore({{kSewing, 1}});
    EXPECT_EQ(ShopBuying::getMachineCount(kSewing), 1);

    const ShopDecision decision = ShopBuying::buyObject(record(kSewing), nullptr);
    EXPECT_EQ(decision.kind, Kind::Message);
    // The queued box must carry the same title and message as the returned decision; no object
    // waits and the coins are untouched.
    auto box = lastBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(text(box->getTitle()), "Machines");
    EXPECT_EQ(text(box->getMessage()), decision.message);
    EXPECT_EQ(layer->theNewObject(), nullptr);
    EXPECT_EQ(coins(), 5000);
}

TEST_F(ShopBuyingTest, ALevelLockedItemOpensTheEarlyUnlockOverTheShop) {
    state->setPlayerLevel(1);
    auto shop = Layer::create();
    scene->addChild(shop);
    // At level 1 the record is level-locked, so the early-unlock pop-up is expected on the given
    // shop layer at kUnlockPopUpZ, not on the store floor.
    const ShopDecision decision = ShopBuying::buyObject(record(19004), shop.get());
    EXPECT_EQ(decision.kind, Kind::UnlockEarly);
    std::shared_ptr<UnlockMerchMenu> unlock;
    for (const auto& child : shop->getChildren()) {
        if (auto menu = std::dynamic_pointer_cast<UnlockMerchMenu>(child)) unlock = menu;
    }
    ASSERT_NE(unlock, nullptr);
    EXPECT_EQ(unlock->getZOrder(), ShopBuying::kUnlockPopUpZ);
    EXPECT_EQ(unlock->itemObject(), record(19004));
    EXPECT_EQ(layer->theNewObject(), nullptr);
}

TEST_F(ShopBuyingTest, TransportBetweenStoresCostsExactly1000Coins) {
    // The stored rack is marked as belonging to this store's type + 1, so selecting it asks for
    // transport.
    const int here = layer->store()->type();
    for (const int money : {1000, 999}) {
        SCOPED_TRACE(money);
        // Each pass first clears any waiting object and the storage, so the 999 pass does not see
        // what the 1000 pass placed.
        layer->hideNewObject();
        layer->removeNewObject();
        state->inventory.storage.clear();
        state->addToStorage(kRack);
        auto stored = state->inventory.storage.front();
        stored->setCurrentStoreType(here + 1);
        state->setPlayerMoney(money);
        int reloads = 0;

        ShopBuying::selectStoredItem(0, [&] { ++reloads; });
        EXPECT_EQ(layer->theNewObject(), nullptr);
        auto question = lastBox();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(text(question->getTitle()), "Transport item");
        EXPECT_EQ(text(question->getMessage()),
                  "Would you like to transport this item from another store for 1000 coins?");
        question->exitWithYesSelector();
        // The reload callback runs once after the yes answer in both passes, whether or not the
        // coins suffice.
        EXPECT_EQ(reloads, 1);

        if (money == 1000) {
            // 1000 - 1000 = 0: the rack now belongs to this store, so a second selection places it
            // straight from storage without another charge or question.
            EXPECT_EQ(stored->currentStoreType(), here);
            EXPECT_EQ(coins(), 0);
            // Now of this store: a second tap places it, for free.
            ShopBuying::selectStoredItem(0, {});
            ASSERT_NE(layer->theNewObject(), nullptr);
            EXPECT_TRUE(GameLayerTestPeer::fromStorage(*layer));
        } else {
            // One coin short: the rack stays with the other store, the coins stay at 999, and a
            // "Not enough Coins" box is queued instead.
            EXPECT_EQ(stored->currentStoreType(), here + 1);
            EXPECT_EQ(coins(), 999);
            auto offer = lastBox();
            ASSERT_NE(offer, nullptr);
            EXPECT_EQ(text(offer->getTitle()), "Not enough Coins");
        }
    }
}

TEST_F(ShopBuyingTest, ATransportAnsweredAfterTheItemLeftStorageChargesNothing) {
    state->inventory.storage.clear();
    state->addToStorage(kRack);
    auto stored = state->inventory.storage.front();
    stored->setCurrentStoreType(layer->store()->type() + 1);
    state->setPlayerMoney(5000);
    ShopBuying::selectStoredItem(0, {});
    auto question = lastBox();
    ASSERT_NE(question, nullptr);
    // The rack leaves storage while the question is still open, so the later yes answer finds
    // nothing at index 0 and must charge nothing.
    state->removeFromStorage(0);
    question->exitWithYesSelector();
    EXPECT_EQ(coins(), 5000);
}

}  // namespace
}  // namespace boutique::test
