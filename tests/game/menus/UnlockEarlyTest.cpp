// Early unlocking: the price of merchandise, items and avatar pieces by level, exactly the price
// being enough, the prompts when short (the gem prompt of the HUD, the question on the pop-up
// for avatar pieces), a coin-priced avatar piece unlocked for its coins, and the shop rebuilt
// after an item is unlocked from it.

#include <gtest/gtest.h>

#include <algorithm>

#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/data/ItemObject.h"
#include "game/data/MerchandiseObject.h"
#include "game/kit/ui/NotificationMenu.h"
#include "game/menus/UnlockEarly.h"
#include "game/play/HudLayer.h"
#include "game/play/HudScreens.h"
#include "support/MenuTestSupport.h"
#include "support/StoreTouchFixture.h"

namespace boutique::test {
namespace {

// Builds a merchandise object from a dictionary. Every call uses the same id, 10051. The avatar
// flag only switches `merchUsage` between "avatar" and "store", and that switch is what makes
// `priceFor` treat the piece as an avatar piece.
std::shared_ptr<MerchandiseObject> merch(int unlockLevel, int coins, int gems, bool avatar) {
    Dictionary d;
    d["id"] = Value(10051);
    d["unlockLevel"] = Value(unlockLevel);
    d["priceCoins"] = Value(coins);
    d["priceGems"] = Value(gems);
    d["merchUsage"] = Value(Array{Value(std::string(avatar ? "avatar" : "store"))});
    return std::make_shared<MerchandiseObject>(Value(std::move(d)));
}

// Builds an item with the fixed id 19004 and a price of 2600 coins. Only the unlock level varies,
// so any difference in price comes from the level alone.
std::shared_ptr<ItemObject> item(int unlockLevel) {
    Dictionary d;
    d["id"] = Value(19004);
    d["className"] = Value(std::string("Rack"));
    d["unlockLevel"] = Value(unlockLevel);
    d["priceCoins"] = Value(2600);
    return std::make_shared<ItemObject>(Value(std::move(d)));
}

// Returns true when any string in `texts` equals `text` exactly. A substring does not count.
bool hasText(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The expectations give two gems per missing level for merchandise (level 12 at level 9: 3 levels,
// 6 gems) and three for items (3 levels, 9 gems). Avatar pieces ignore the level. The second
// member of `Price` is true only in the coin-priced case.
TEST(UnlockPrice, ByKindAndLevel) {
    using Price = UnlockMerchMenu::Price;
    struct Case {
        const char* name;
        std::shared_ptr<MerchandiseObject> merch;
        std::shared_ptr<ItemObject> item;
        int level;
        Price price;
    };
    // Each case fills exactly one of `merch` and `item`; the other is null.
    for (const Case& c : {
             Case{"merchandise of level 12 at 9", merch(12, 300, 0, false), nullptr, 9, {6, false}},
             Case{"item of level 12 at 9", nullptr, item(12), 9, {9, false}},
             Case{"avatar piece: its gems at any level",
                  merch(30, 0, 5, true),
                  nullptr,
                  2,
                  {5, false}},
             Case{"avatar piece with both: its gems",
                  merch(1, 800, 5, true),
                  nullptr,
                  9,
                  {5, false}},
             Case{"avatar piece priced in coins: its coins",
                  merch(30, 800, 0, true),
                  nullptr,
                  2,
                  {800, true}},
         }) {
        // Labels any failure inside this pass with the case name.
        SCOPED_TRACE(c.name);
        // `priceFor` takes raw pointers. `.get()` on the empty shared pointer hands it null for
        // the kind the case does not use.
        EXPECT_EQ(UnlockMerchMenu::priceFor(c.merch.get(), c.item.get(), c.level), c.price);
    }
}

// Uses `state`, `scene` and `textsUnder` from `StoreTouchFixture`.
class UnlockEarlyTest : public StoreTouchFixture {
protected:
    // Returns null when there is no HUD or its queue is empty. It also returns null when the
    // newest queued pop-up is not a `NotificationMenu`, because the dynamic cast fails.
    std::shared_ptr<NotificationMenu> lastQueuedBox() const {
        auto hud = HudLayer::existing();
        if (!hud || hud->popUps().getPopUpQueue().empty()) return nullptr;
        return std::dynamic_pointer_cast<NotificationMenu>(hud->popUps().getPopUpQueue().back());
    }
    // A host for the pop-up, as the machine menu or the dressing room is.
    std::shared_ptr<Layer> host() {
        // Each call adds a new layer to the scene, so every pass of a test gets its own parent.
        auto node = Layer::create();
        scene->addChild(node);
        return node;
    }
};

// At level 9 the piece of level 12 costs 6 gems. With 6 gems it unlocks, leaving 0, fires the
// callback once and removes the menu. With 5 gems nothing is spent, the menu stays and one "Buy
// Gems?" box is queued on the HUD.
TEST_F(UnlockEarlyTest, ExactlyThePriceUnlocksAndOneLessPrompts) {
    state->setPlayerLevel(9);
    for (const int gems : {5, 6}) {
        SCOPED_TRACE(gems);
        // A fresh piece, host and menu each pass keep the two passes apart.
        auto piece = merch(12, 300, 0, false);
        state->setPlayerGems(gems);
        auto parent = host();
        auto menu = UnlockMerchMenu::initWithMerchandiseObject(piece);
        int reloads = 0;
        menu->setOnUnlocked([&] { ++reloads; });
        parent->addChild(menu, UnlockMerchMenu::kZ);
        // Taking the queue size first lets the check below count only the box this pass adds.
        const auto queuedBefore = HudLayer::existing()->popUps().getPopUpQueue().size();

        menu->unlockMerch();
        if (gems == 6) {
            EXPECT_TRUE(piece->unlocked());
            EXPECT_EQ(state->playerGems(), 0);
            EXPECT_EQ(reloads, 1);
            // A successful unlock detaches the menu from its parent.
            EXPECT_EQ(menu->getParent(), nullptr);
        } else {
            EXPECT_FALSE(piece->unlocked());
            EXPECT_EQ(state->playerGems(), 5);
            EXPECT_EQ(reloads, 0);
            EXPECT_EQ(menu->getParent(), parent.get());
            ASSERT_EQ(HudLayer::existing()->popUps().getPopUpQueue().size(), queuedBefore + 1);
            EXPECT_EQ(lastQueuedBox()->getTitle().value_or(""), "Buy Gems?");
        }
    }
}

// A coin-priced avatar piece costs 800 coins, and gems stay at 50 in both passes. Being short
// shows "Buy Coins?" as a child of the menu under `kQuestionTag`, not in the HUD queue used for
// gems.
TEST_F(UnlockEarlyTest, ACoinPricedAvatarPieceUnlocksForItsCoins) {
    state->setPlayerGems(50);
    for (const int money : {799, 800}) {
        SCOPED_TRACE(money);
        auto piece = merch(30, 800, 0, true);
        state->setPlayerMoney(money);
        auto parent = host();
        auto menu = UnlockMerchMenu::initWithMerchandiseObject(piece);
        parent->addChild(menu, UnlockMerchMenu::kZ);
        // The pop-up names the price the dressing room showed.
        EXPECT_TRUE(hasText(textsUnder(*menu), "800"));

        menu->unlockMerch();
        EXPECT_EQ(state->playerGems(), 50);
        if (money == 800) {
            EXPECT_TRUE(piece->unlocked());
            EXPECT_EQ(state->playerMoney(), 0);
        } else {
            EXPECT_FALSE(piece->unlocked());
            EXPECT_EQ(state->playerMoney(), 799);
            auto question = std::dynamic_pointer_cast<NotificationMenu>(
                menu->getChildByTag(UnlockMerchMenu::kQuestionTag));
            ASSERT_NE(question, nullptr);
            EXPECT_EQ(question->getTitle().value_or(""), "Buy Coins?");
        }
    }
}

// A minimal shop screen that only counts calls to `loadData`. `tabs` gives null and `restore` does
// nothing.
class RecordingShop : public Layer, public ShopScreen {
public:
    std::shared_ptr<Node> tabs() override { return nullptr; }
    void restore() override {}
    void loadData() override { ++loads; }
    int loads = 0;
};

// Item 19004 is level 5 and the player is level 2, so it costs 3 levels × 3 = 9 gems, exactly what
// the player holds. The unlock must be recorded in `unlockedItems`, reload the shop once and close
// the menu.
TEST_F(UnlockEarlyTest, AnItemUnlockedFromTheShopIsKeptAndTheShopRebuilt) {
    auto hud = HudLayer::existing();
    auto shop = std::make_shared<RecordingShop>();
    hud->addChild(shop, HudLayer::kDirectScreenZ);
    // The shop is both a child of the HUD and its functional items menu. It is the screen whose
    // `loadData` the test expects to be called once.
    hud->setFunctionalItemsMenu(shop);
    state->setPlayerLevel(2);
    state->setPlayerGems(9);
    auto round = GameProfile::get().getItemWithId(19004);  // level 5: (5 - 2) x 3 gems
    ASSERT_FALSE(round->unlocked());
    auto menu = UnlockMerchMenu::initWithItemObject(round);
    shop->addChild(menu, UnlockMerchMenu::kZ);

    menu->unlockMerch();
    EXPECT_TRUE(round->unlocked());
    EXPECT_EQ(state->playerGems(), 0);
    EXPECT_EQ(state->unlocks.unlockedItems, std::vector<int>{19004});
    EXPECT_EQ(shop->loads, 1);
    EXPECT_EQ(menu->getParent(), nullptr);
}

// Expansion 70002 is level 4, so at level 2 it costs 2 × 3 = 6 of the 12 gems, leaving 6. Both the
// unlock and the gem count must survive a save and a reload.
TEST_F(UnlockEarlyTest, AnExpansionUnlockedEarlyIsStillUnlockedAfterARestart) {
    state->setPlayerLevel(2);
    state->setPlayerGems(12);
    auto card = GameProfile::get().getExpandWithId(70002);  // level 4: (4 - 2) x 3 gems
    ASSERT_NE(card, nullptr);
    ASSERT_FALSE(card->unlocked());
    auto menu = UnlockMerchMenu::initWithItemObject(card);
    host()->addChild(menu, UnlockMerchMenu::kZ);
    menu->unlockMerch();
    ASSERT_TRUE(card->unlocked());
    EXPECT_EQ(state->playerGems(), 6);
    GameState::saveState();

    // The next start: a fresh catalogue and the save read back.
    GameStateBase::purge();
    GameProfile::purge();
    auto loaded = GameState::get();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->playerGems(), 6);
    auto again = GameProfile::get().getExpandWithId(70002);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->unlocked());
}

TEST_F(UnlockEarlyTest, ACardThePlayerHasReachedMeanwhileUnlocksForNothing) {
    // The pop-up stays open while the player levels past the card: the price does not go
    // below nothing, and unlocking gives no gems.
    state->setPlayerLevel(2);
    state->setPlayerGems(4);
    auto round = GameProfile::get().getItemWithId(19004);  // level 5
    auto menu = UnlockMerchMenu::initWithItemObject(round);
    host()->addChild(menu, UnlockMerchMenu::kZ);
    // The level changes after the menu has opened. The zero price below shows that `price()` uses
    // the current level, not the one at opening (level 2, which gave 9).
    state->setPlayerLevel(9);
    EXPECT_EQ(menu->price().amount, 0);
    menu->unlockMerch();
    EXPECT_TRUE(round->unlocked());
    // Gems stay at 4: a level past the card gives a price of 0, never a refund.
    EXPECT_EQ(state->playerGems(), 4);
    // Merchandise of level 12 at level 15 also gives 0, not −6.
    EXPECT_EQ(UnlockMerchMenu::priceFor(merch(12, 300, 0, false).get(), nullptr, 15).amount, 0);
}

}  // namespace
}  // namespace boutique::test
