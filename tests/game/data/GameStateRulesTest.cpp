// The player state's rules: new game, level curve, levelling, prices, payments, reputation,
// machine limits and storage.

#include <algorithm>
#include <functional>
#include <limits>

#include "support/StateFixture.h"

namespace boutique::test {
namespace {

// Tests the player state's rules by building fresh GameState objects and checking their values,
// the announcements recorded by the fixture's hooks, and the static tables for levels, instant
// prices and machine limits. Money, level, experience, reputation, purchase and order events all
// arrive as MoneyChange records in hooks->moneyChanges, so many tests clear that list first and
// then filter it by kind. The merch helper builds a catalogue-free MerchandiseObject from a
// dictionary holding only an id, a sale price and the experience it adds. Offers are read from
// UserDefaults under "currentOffersDict", so the tests that store one also remove it.
MerchandiseObject merch(int id, int salePrice, int xp) {
    Dictionary d{{"id", id}, {"itemSalePrice", salePrice}, {"xpAdded", xp}};
    return MerchandiseObject(Value(d));
}

using GameStateRules = StateTest;

// A default-constructed GameState is the new game: the test checks currency, level, reputation,
// inventory, the four stores, the two seeded orders and the quest slots without loading anything.
TEST_F(GameStateRules, NewGameStartsWithTheStartingValues) {
    GameState s;
    EXPECT_EQ(s.playerMoney(), 30000);
    EXPECT_EQ(s.playerGems(), 20);
    EXPECT_EQ(s.playerLevel(), 1);
    EXPECT_EQ(s.playerXp(), 0);
    EXPECT_EQ(s.reputation.repo, 100);
    EXPECT_EQ(s.inventory.storageCapacity, 100);
    EXPECT_EQ(s.inventory.availableOrderSlots, 4);
    EXPECT_FALSE(s.gameIsLoaded);
    EXPECT_TRUE(s.questBook.hasNewQuest);
    ASSERT_EQ(s.stores.size(), 4u);
    const char* names[] = {"Uptown Store", "Park Store", "Beach Store", "Center Store"};
    // Unlock level, coin price and gem price of each store in turn, so the park store costs coins
    // and the beach and center stores cost gems.
    const int levels[] = {0, 20, 30, 45};
    const float coins[] = {0, 250000, 0, 0}, gems[] = {0, 0, 50, 100};
    for (int i = 0; i < 4; ++i) {
        const auto& store = *s.stores[i];
        EXPECT_EQ(store.name(), names[i]);
        EXPECT_EQ(store.type(), i);
        EXPECT_EQ(store.unlockLevel(), levels[i]);
        EXPECT_EQ(store.priceCoins(), coins[i]);
        EXPECT_EQ(store.priceGems(), gems[i]);
        EXPECT_FALSE(store.isBought());
        // Floors appear only once a store is bought, as the floor tests below rely on by calling
        // buy() before levelFloors().
        EXPECT_TRUE(store.levelFloors().empty());
    }
    ASSERT_EQ(s.inventory.orders.size(), 2u);
    EXPECT_EQ(s.inventory.orders[0]->merchId(), 10013);
    EXPECT_EQ(s.inventory.orders[1]->merchId(), 10010);
    // The first seeded order is dated one hour (3600 s) before the fixture's start time.
    EXPECT_EQ(s.inventory.orders[0]->timeOfOrder(), static_cast<int>(kStart) - 3600);
    // Every one of the four quest slots starts with -1 as its value.
    EXPECT_EQ(s.questBook.activeQuests, (std::map<int, int>{{0, -1}, {1, -1}, {2, -1}, {3, -1}}));
    EXPECT_EQ(s.questBook.questProgressArray.size(), 4u);
    EXPECT_EQ(s.questBook.questsActivity.size(), 4u);
    EXPECT_EQ(*s.profile.avatarParts, AvatarPartsObject());
    EXPECT_EQ(s.menuMemory.communityActiveTab, 1000);
    EXPECT_EQ(s.description(), "level=1, xp=0, money=30000");
}

// getNextThresholdForLevel(n) is the experience at which level n is reached: 26 xp gives level 2
// in the levelling test, matching the {2, 26} row.
TEST_F(GameStateRules, LevelCurveMatchesTheTable) {
    // Levels 0 and 1 both need 0 xp, and from level 110 up the threshold is pinned at the int
    // maximum, so those levels cannot be reached by experience.
    const std::pair<int, int> table[] = {{0, 0},
                                         {1, 0},
                                         {2, 26},
                                         {3, 38},
                                         {4, 61},
                                         {5, 102},
                                         {6, 169},
                                         {7, 276},
                                         {8, 434},
                                         {9, 660},
                                         {10, 968},
                                         {11, 1377},
                                         {12, 1901},
                                         {13, 2559},
                                         {14, 3366},
                                         {15, 4339},
                                         {20, 12431},
                                         {30, 59878},
                                         {40, 233878},
                                         {50, 876012},
                                         {109, 1999824512},
                                         {110, std::numeric_limits<int>::max()},
                                         {5000, std::numeric_limits<int>::max()}};
    for (auto [level, xp] : table) {
        EXPECT_EQ(GameState::getNextThresholdForLevel(level), xp) << "level " << level;
    }
}

TEST_F(GameStateRules, InstantPriceMatchesTheTable) {
    // Seconds left against the gem price to finish at once; 0 s still costs 1 gem, while a
    // negative time costs nothing.
    const std::pair<double, int> table[] = {{0, 1},     {2399, 1},  {2400, 2},  {7199, 3},
                                            {7200, 4},  {9599, 4},  {9600, 5},  {14399, 5},
                                            {14400, 6}, {21599, 6}, {21600, 7}, {28799, 7},
                                            {28800, 8}, {-100, 0},  {-50000, 0}};
    for (auto [seconds, gems] : table) {
        EXPECT_EQ(GameState::priceInVCForInstant(seconds), gems) << seconds << " s";
    }
}

TEST_F(GameStateRules, MachineLimitsFollowTheLevel) {
    // Each row is level, machines allowed in a store, and the next level that raises the limit;
    // from level 45 on the next level is -1, meaning no further raise.
    const std::tuple<int, int, int> table[] = {{1, 1, 5},   {4, 1, 5},   {5, 2, 18},  {17, 2, 18},
                                               {18, 3, 27}, {26, 3, 27}, {27, 4, 37}, {36, 4, 37},
                                               {37, 5, 45}, {44, 5, 45}, {45, 6, -1}, {80, 6, -1}};
    GameState s;
    // One state is reused because only the level feeds both answers; each row sets it outright.
    for (auto [level, machines, next] : table) {
        s.setPlayerLevel(level);
        EXPECT_EQ(s.maxMachinesInStore(), machines) << "level " << level;
        EXPECT_EQ(s.nextLevelForMachinesIncrease(), next) << "level " << level;
    }
}

// What a new level brings on screen is the HUD's (see the play part's tests); the player
// state announces the level reached once, for the final level of a jump, and asks nothing
// above it.
TEST_F(GameStateRules, LevellingAnnouncesTheFinalLevelOnce) {
    using Kind = GameState::MoneyChange::Kind;
    GameState s;
    // 25 xp is one short of the level-2 threshold of 26, so nothing is reached yet.
    s.setPlayerXp(25);
    EXPECT_EQ(s.playerLevel(), 1);
    EXPECT_TRUE(hooks->levelsReached().empty());
    s.setPlayerXp(26);
    EXPECT_EQ(s.playerLevel(), 2);
    // levelsReached() pairs the level left with the level reached.
    EXPECT_EQ(hooks->levelsReached(), (std::vector<std::pair<int, int>>{{1, 2}}));
    // The level itself is told first, then that it was reached.
    ASSERT_GE(hooks->moneyChanges.size(), 2u);
    EXPECT_EQ(hooks->moneyChanges[hooks->moneyChanges.size() - 2].kind, Kind::Level);
    EXPECT_EQ(hooks->moneyChanges.back().kind, Kind::LevelReached);

    GameState jump;
    hooks->moneyChanges.clear();
    // 434 xp is exactly the level-8 threshold, so the jump from 1 to 8 is announced as one pair,
    // not one per level in between.
    jump.setPlayerXp(434);
    EXPECT_EQ(jump.playerLevel(), 8);
    EXPECT_EQ(hooks->levelsReached(), (std::vector<std::pair<int, int>>{{1, 8}}));

    // A level set outright is no level reached.
    hooks->moneyChanges.clear();
    // Level 9 is set directly, and 435 xp stays far below the level-10 threshold of 968, so
    // neither step is a level reached.
    jump.setPlayerLevel(9);
    jump.setPlayerXp(435);
    EXPECT_TRUE(hooks->levelsReached().empty());
}

TEST_F(GameStateRules, LevelOfANewStorePlaysTheLevelUpSound) {
    GameState s;
    // From level 18, reaching 19 plays no sound, but reaching 20 does: 20 is the park store's
    // unlock level in the new-game table.
    s.setPlayerLevel(18);
    s.setPlayerXp(GameState::getNextThresholdForLevel(19));
    EXPECT_EQ(hooks->levelUpSounds, 0);
    s.setPlayerXp(GameState::getNextThresholdForLevel(20));
    EXPECT_EQ(s.playerLevel(), 20);
    EXPECT_EQ(hooks->levelUpSounds, 1);
    // Both steps are still reported as levels reached; only the sound is limited to the store
    // level.
    EXPECT_EQ(hooks->levelsReached(), (std::vector<std::pair<int, int>>{{18, 19}, {19, 20}}));
}

TEST_F(GameStateRules, EachChangeOfMoneyIsAnnouncedOnceWithWhatItWas) {
    using Kind = GameState::MoneyChange::Kind;
    // Each call below either changes a value or repeats it; only the changes are expected, in call
    // order, with the value before and after.
    GameState s;
    s.setPlayerMoney(999999);
    s.setPlayerMoney(999999);  // no change: nothing to announce
    s.rewardCoins(-999999);
    // Setting the gems to their new-game value of 20 is no change, so the gems entry comes only
    // from the reward of 5.
    s.setPlayerGems(20);  // what a new game has already
    s.rewardGems(5);
    // Level 60 puts the 4000 xp far below the next threshold, so the experience change does not
    // also raise the level and add entries.
    s.setPlayerLevel(60);  // keeps the levelling out of the way
    s.setPlayerXp(4000);
    struct Heard {
        Kind kind;
        int before, after;
        bool reward;
    };
    const Heard expected[] = {{Kind::Coins, 30000, 999999, false},
                              {Kind::Coins, 999999, 0, true},
                              {Kind::Gems, 20, 25, true},
                              {Kind::Level, 1, 60, false},
                              {Kind::Experience, 0, 4000, false}};
    // Five entries exactly: the repeated money set and the unchanged gems add none.
    ASSERT_EQ(hooks->moneyChanges.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const auto& heard = hooks->moneyChanges[i];
        EXPECT_EQ(heard.kind, expected[i].kind) << i;
        EXPECT_EQ(heard.before, expected[i].before) << i;
        EXPECT_EQ(heard.after, expected[i].after) << i;
        EXPECT_EQ(heard.reward, expected[i].reward) << i;
        // None of these is a purchase, so no purchased item is attached.
        EXPECT_EQ(heard.purchased, nullptr) << i;
    }
    // A listener that leaves hears nothing more; the others still do.
    GameState::unsubscribeFromMoney(moneySubscription);
    s.setPlayerMoney(1);
    EXPECT_EQ(hooks->moneyChanges.size(), std::size(expected));
}

// The customers' share and the likes announce each move of the reputation, even one held at
// its bound; below level 5 the customers' share does not move and nothing is told.
TEST_F(GameStateRules, EachMoveOfTheReputationIsAnnounced) {
    using Kind = GameState::MoneyChange::Kind;
    struct Case {
        const char* what;
        int level, repo, likes;
        std::function<void(GameState&)> change;
        bool heard;
        int before, after;
    };
    // Each case sets a level, a customer reputation and a like count, performs one change, and
    // states whether a Reputation announcement follows and its before and after values.
    const Case cases[] = {
        {"a sale", 5, 40, 0, [](GameState& s) { s.buy(s.salePayment(merch(1, 100, 0))); }, true, 40,
         42},
        {"a sale at the top", 5, 100, 0,
         [](GameState& s) { s.buy(s.salePayment(merch(1, 100, 0))); }, true, 100, 100},
        {"a sale below level 5", 4, 40, 0,
         [](GameState& s) { s.buy(s.salePayment(merch(1, 100, 0))); }, false, 0, 0},
        {"an unhappy customer", 5, 40, 0, [](GameState& s) { s.dropRepo(); }, true, 40, 39},
        {"an unhappy customer at 0", 5, 0, 0, [](GameState& s) { s.dropRepo(); }, true, 0, 0},
        {"a like", 1, 0, 3, [](GameState& s) { s.likeCollected(); }, true, 3, 4},
        {"a like over the window's 20", 1, 0, 20, [](GameState& s) { s.likeCollected(); }, true, 20,
         20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameState s;
        s.setPlayerLevel(c.level);
        s.reputation.repo = c.repo;
        // Reading the community reputation first opens the ten-day window at the current time, so
        // the like count written next belongs to that window and is not reset by the change.
        s.communityReputation();  // opens the likes' window now
        s.reputation.likesRepoPer10DayInterval = c.likes;
        hooks->moneyChanges.clear();
        c.change(s);
        std::vector<GameState::MoneyChange> heard;
        for (const auto& change : hooks->moneyChanges) {
            // Other kinds, such as the money from the sale, are dropped so that only reputation
            // announcements are compared.
            if (change.kind == Kind::Reputation) heard.push_back(change);
        }
        ASSERT_EQ(heard.size(), c.heard ? 1u : 0u);
        if (!c.heard) continue;
        EXPECT_EQ(heard[0].before, c.before);
        EXPECT_EQ(heard[0].after, c.after);
    }
}

TEST_F(GameStateRules, CustomerPaymentAppliesSaleBoostAndShakeSale) {
    GameState s;
    // Zero money makes the total after each sale equal to what the sales paid.
    s.setPlayerMoney(0);
    s.saleBoost = 0.25f;
    // A 0.25 sale boost turns the 100 sale price into 125.
    s.buy(s.salePayment(merch(1, 100, 0)));
    EXPECT_EQ(s.playerMoney(), 125);
    // Once the hooks report a multiplier of 2.0, the same sale pays 63 instead of 125.
    hooks->multiplier = 2.0f;
    s.buy(s.salePayment(merch(1, 100, 0)));
    EXPECT_EQ(s.playerMoney(), 125 + 63);
}

TEST_F(GameStateRules, PlacingAnOrderGrantsTheLargerHalf) {
    GameState s;
    // An order of merchandise worth 5 xp grants 3, the larger half; the next order, worth 4,
    // grants 2, giving 5 in all.
    s.placeOrder(merch(10051, 0, 5));
    EXPECT_EQ(s.playerXp(), 3);
    const MerchandiseObject ordered = merch(10051, 0, 4);
    s.placeOrder(ordered);
    EXPECT_EQ(s.playerXp(), 5);
    // Announced for the quests above, after the experience it earned.
    ASSERT_GE(hooks->moneyChanges.size(), 2u);
    EXPECT_EQ(hooks->moneyChanges.back().kind, GameState::MoneyChange::Kind::OrderPlaced);
    // The announcement carries the address of the ordered object itself, so a listener sees the
    // caller's merchandise and not a copy.
    EXPECT_EQ(hooks->moneyChanges.back().ordered, &ordered);
    EXPECT_EQ(hooks->moneyChanges.end()[-2].kind, GameState::MoneyChange::Kind::Experience);
    // The player state records no quest progress itself; quests learn of the order only from the
    // announcement.
    EXPECT_TRUE(hooks->questProgress.empty());
}

TEST_F(GameStateRules, PurchasePaysTheOfferPriceAndAnnouncesItOnce) {
    GameState s;
    Dictionary record{{"id", 20000}, {"priceCoins", 3000}, {"priceGems", 2}};
    // The offer under the item's id, written as the string "20000", replaces the catalogue prices
    // of 3000 coins and 2 gems with 1000 coins and 1 gem.
    Dictionary offer{{"offerId", 77}, {"priceCoins", 1000}, {"priceGems", 1}, {"name", "Sale"}};
    UserDefaults::standard().setObjectForKey(Value(Dictionary{{"20000", Value(offer)}}),
                                             "currentOffersDict");
    ProfileObject item{Value(record)};
    // false is the not-in-tutorial case, so experience is granted.
    s.purchase(item, false);
    EXPECT_EQ(s.playerMoney(), 29000);
    EXPECT_EQ(s.playerGems(), 19);
    // Experience is one point per gem plus one per 1000 coins of the price paid: 1 + 1 = 2.
    EXPECT_EQ(s.playerXp(), 2);  // 1 gem + 1000 / 1000
    // The purchase itself is announced last, once, for the quests and commerce to hear.
    ASSERT_FALSE(hooks->moneyChanges.empty());
    const auto& paid = hooks->moneyChanges.back();
    EXPECT_EQ(paid.kind, GameState::MoneyChange::Kind::Purchase);
    EXPECT_EQ(paid.purchased, &item);
    EXPECT_EQ(paid.coins, 1000);
    EXPECT_EQ(paid.gems, 1);
    const auto purchases = std::count_if(
        hooks->moneyChanges.begin(), hooks->moneyChanges.end(),
        [](const auto& c) { return c.kind == GameState::MoneyChange::Kind::Purchase; });
    // Whatever else the purchase announces, the Purchase record appears exactly once.
    EXPECT_EQ(purchases, 1);

    UserDefaults::standard().removeObjectForKey("currentOffersDict");
    // With the offer gone this tutorial purchase pays the catalogue price but adds no experience,
    // so the total stays 2.
    s.purchase(item, true);
    EXPECT_EQ(s.playerXp(), 2);  // no experience in the tutorial
}

TEST_F(GameStateRules, APurchaseNeverPaysThePlayer) {
    GameState s;
    Dictionary record{{"id", 20000}, {"priceCoins", 3000}, {"priceGems", 2}};
    ProfileObject item{Value(record)};
    // An offer stored with negative prices is no offer: the catalogue price holds.
    UserDefaults::standard().setObjectForKey(
        Value(Dictionary{
            {"20000", Dictionary{{"offerId", 9}, {"priceCoins", -1}, {"priceGems", -5}}}}),
        "currentOffersDict");
    // The negative offer is ignored by the item's own price query, not only by purchase().
    EXPECT_EQ(item.priceCoins(), 3000);
    s.purchase(item, false);
    // The catalogue price of 3000 coins and 2 gems is taken from the new-game 30000 and 20.
    EXPECT_EQ(s.playerMoney(), 27000);
    EXPECT_EQ(s.playerGems(), 18);
    // A negative catalogue price takes nothing and gives nothing.
    ProfileObject odd{Value(Dictionary{{"id", 20001}, {"priceCoins", -1}, {"priceGems", -5}})};
    // The negative prices neither lower nor raise money and gems, so both stay at 27000 and 18.
    s.purchase(odd, false);
    EXPECT_EQ(s.playerMoney(), 27000);
    EXPECT_EQ(s.playerGems(), 18);
}

// A store or floor bought is announced with what the player's stores hold once it is; the
// achievements and the quests above judge it (the player data asks nothing of them).
std::vector<GameState::MoneyChange> bought(const std::vector<GameState::MoneyChange>& changes) {
    // Keeps only StoreBought and FloorBought records, in order, so the tests can count and inspect
    // them without the money and experience records around them.
    std::vector<GameState::MoneyChange> out;
    for (const auto& change : changes) {
        if (change.kind == GameState::MoneyChange::Kind::StoreBought ||
            change.kind == GameState::MoneyChange::Kind::FloorBought)
            out.push_back(change);
    }
    return out;
}

TEST_F(GameStateRules, StorePurchasesPayAndAnnounceHowManyStoresAreBought) {
    GameState s;
    // buy() only marks the store as owned: it charges nothing and announces nothing, so the uptown
    // store counts as bought without any StoreBought record.
    s.stores[0]->buy();
    s.stores[1]->buy();
    s.purchaseStore(*s.stores[1]);
    // 250000 coins are taken from 30000 even though the result, -220000, is negative.
    EXPECT_EQ(s.playerMoney(), 30000 - 250000);  // callers check; the purchase does not
    s.stores[2]->buy();
    s.purchaseStore(*s.stores[2]);
    EXPECT_EQ(s.playerGems(), 20 - 50);
    s.stores[3]->buy();
    // The center store's 100 gems are taken too; the test checks only the announcements.
    s.purchaseStore(*s.stores[3]);
    const auto announced = bought(hooks->moneyChanges);
    ASSERT_EQ(announced.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(announced[i].kind, GameState::MoneyChange::Kind::StoreBought);
        EXPECT_EQ(announced[i].store, s.stores[i + 1].get());
        // Stores bought counts every owned store, the uptown store included, so the three
        // announcements report 2, 3 and 4.
        EXPECT_EQ(announced[i].storesBought, i + 2);
    }
    EXPECT_TRUE(hooks->achievements.empty());
    EXPECT_TRUE(hooks->questProgress.empty());
}

TEST_F(GameStateRules, FloorPurchasesPayAndJudgeAgainstOtherStores) {
    using Kind = GameState::MoneyChange::Kind;
    GameState s;
    s.stores[0]->buy();
    s.stores[1]->buy();
    // Floor 1 of the park store is unlocked without a purchase, so the uptown store's floor 1
    // below is not the highest floor any store has.
    s.stores[1]->levelFloors()[1]->unlock();
    s.stores[0]->levelFloors()[1]->unlock();
    // Floor 1 of the uptown store costs 60000 coins, leaving -30000, and grants 60 xp.
    s.purchaseFloorInStore(1, *s.stores[0]);
    EXPECT_EQ(s.playerMoney(), 30000 - 60000);
    EXPECT_EQ(s.playerXp(), 60);
    auto announced = bought(hooks->moneyChanges);
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0].kind, Kind::FloorBought);
    EXPECT_EQ(announced[0].store, s.stores[0].get());
    EXPECT_EQ(announced[0].floor, 1);
    EXPECT_FALSE(announced[0].highestFloorYet);  // the park store has floor 1 already
    // Most floors remain locked, so not every floor is open.
    EXPECT_FALSE(announced[0].everyFloorOpen);

    s.stores[0]->levelFloors()[2]->unlock();
    // Floor 2 costs 15 gems; no other store has floor 2, so it is the highest floor yet.
    s.purchaseFloorInStore(2, *s.stores[0]);
    EXPECT_EQ(s.playerGems(), 20 - 15);
    // The list is refiltered from the whole record, so the floor-2 announcement is the second
    // entry.
    announced = bought(hooks->moneyChanges);
    ASSERT_EQ(announced.size(), 2u);
    EXPECT_TRUE(announced[1].highestFloorYet);
    EXPECT_FALSE(announced[1].everyFloorOpen);

    GameState all;
    for (auto& store : all.stores) {
        store->buy();
        // Every store is owned and every floor unlocked first, so buying floor 3 of the uptown
        // store leaves every floor of every store open.
        for (auto& f : store->levelFloors()) f->unlock();
    }
    hooks->moneyChanges.clear();
    all.purchaseFloorInStore(3, *all.stores[0]);
    announced = bought(hooks->moneyChanges);
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_TRUE(announced[0].everyFloorOpen);
    // Floor 3 is already open in the other stores, so it is not the highest yet.
    EXPECT_FALSE(announced[0].highestFloorYet);
    EXPECT_EQ(announced[0].storesBought, 4);
    // Announced before the store's reputation is worked out anew.
    EXPECT_EQ(hooks->moneyChanges.back().kind, Kind::StoreReputation);
    EXPECT_TRUE(hooks->achievements.empty());
    EXPECT_TRUE(hooks->questProgress.empty());
}

TEST_F(GameStateRules, CustomerReputationMovesFromLevelFive) {
    GameState s;
    s.reputation.repo = 99;
    s.setPlayerLevel(4);
    // Below level 5 raiseRepo() leaves 99 as it is.
    s.raiseRepo();
    EXPECT_EQ(s.reputation.repo, 99);
    s.setPlayerLevel(5);
    s.raiseRepo();
    EXPECT_EQ(s.reputation.repo, 100);
    s.raiseRepo();
    // The customer reputation is clamped at 100 going up and at 0 going down.
    EXPECT_EQ(s.reputation.repo, 100);
    s.reputation.repo = 0;
    s.dropRepo();
    EXPECT_EQ(s.reputation.repo, 0);
    s.reputation.repo = 51;
    // customerReputation() halves the raw value and rounds up here: 51 gives 26.
    EXPECT_EQ(s.customerReputation(), 26);
}

TEST_F(GameStateRules, LikesCountInTheirTenDayWindow) {
    GameState s;
    // No likes yet; this first read also opens the window at the start time.
    EXPECT_EQ(s.communityReputation(), 0);
    for (int i = 0; i < 25; ++i) s.likeCollected();
    // 25 likes in one window count as 20, the cap.
    EXPECT_EQ(s.communityReputation(), 20);
    // 864000 s is ten days, so the clock now lies past the open window's end.
    Clock::advance(864000);
    s.likeCollected();  // collected before the new window was read: it counts there
    // The like collected after the advance starts the new window, so the old 20 no longer count
    // and only that like remains.
    EXPECT_EQ(s.communityReputation(), 1);
}

TEST_F(GameStateRules, StoreReputationMeasuresTheFurnishing) {
    GameState s;
    s.stores[0]->buy();
    // The bought store's first floor must be a PlaceholderFloor for the map and objects to be set
    // directly; the assertion stops the test otherwise.
    auto floor = std::dynamic_pointer_cast<PlaceholderFloor>(s.stores[0]->levelFloors()[0]);
    ASSERT_TRUE(floor);
    // 10 × 10 tiles: b = 10, c = 100. Free tiles and walls add nothing.
    floor->setMap(10, 10, std::vector<int>(100, 40001), std::vector<int>(20, 45020));
    using Kind = StoreFloor::PlacedObject::Kind;
    // Tiles of 1 gem (40005): a = number of such tiles.
    auto withGemTiles = [&](int n) {
        // Every call rebuilds the whole map, so earlier counts of gem tiles do not carry over.
        std::vector<int> tiles(100, 40001);
        std::fill_n(tiles.begin(), n, 40005);
        floor->setMap(10, 10, tiles, std::vector<int>(20, 45020));
        s.refreshStoreReputation();
        return s.storeReputation();
    };
    // With a at or below b the tiles add nothing; between b and 10 b the score rises in a line to
    // 30, so 55 tiles, halfway from 10 to 100, give 15.
    EXPECT_EQ(withGemTiles(9), 0);
    EXPECT_EQ(withGemTiles(10), 0);    // a = b
    EXPECT_EQ(withGemTiles(55), 15);   // halfway
    EXPECT_EQ(withGemTiles(100), 30);  // a = 10 b
    // Functional objects do not count; a plain item does (4000 coins per point).
    floor->setObjects({{Kind::Container, 20005, {}, false, 0}, {Kind::Other, 20005, {}, false, 0}});
    std::vector<int> tiles(100, 40001);
    // The map is reset to plain tiles so that only the objects can add points.
    floor->setMap(10, 10, tiles, std::vector<int>(20, 45020));
    s.refreshStoreReputation();
    // The single counted item gives 9800 / 4000 = 2 points, which is less than b = 10, so the
    // result is 0.
    EXPECT_EQ(s.storeReputation(), 0);  // 9800 / 4000 = 2 < 10
    s.reputation.repo = 100;
    // With the raw customer value at 100 and no store reputation, the overall reputation comes to
    // 50.
    EXPECT_EQ(s.overallReputation(), 50);
}

TEST_F(GameStateRules, StorageKeepsTheShownStoreAndItsCapacity) {
    GameState s;
    s.inventory.storageCapacity = 2;
    // The hooks say which store is on show; each item stored records that store type.
    hooks->storeType = 2;
    ASSERT_TRUE(s.canAddToStorage());
    s.addToStorage(20000);
    // The front insertion puts 20001 before 20000, and the second item fills the capacity of 2.
    s.addToStorageFront(20001);
    EXPECT_FALSE(s.canAddToStorage());
    ASSERT_EQ(s.inventory.storage.size(), 2u);
    EXPECT_EQ(s.inventory.storage[0]->itemId(), 20001);
    EXPECT_EQ(s.inventory.storage[1]->currentStoreType(), 2);
    s.removeFromStorage(0);
    // Index 5 is beyond the one item left and removes nothing, leaving 20000 as the only item.
    s.removeFromStorage(5);
    ASSERT_EQ(s.inventory.storage.size(), 1u);
    EXPECT_EQ(s.inventory.storage[0]->itemId(), 20000);
}

TEST_F(GameStateRules, UnlocksMarkTheCatalogue) {
    GameState s;
    auto& profile = GameProfile::get();
    auto merchRecord = profile.getMerchandiseWithId(10051);
    auto tile = profile.getTileWithId(40002);
    ASSERT_TRUE(merchRecord && tile);
    // unlockMerch records the merchandise id in the player's unlocks as well as flagging the
    // catalogue entry, which is what lets the reload below restore it.
    s.unlockMerch(*merchRecord);
    // 999999 matches no catalogue item; the load is expected to skip it and still mark tile 40002.
    s.unlocks.unlockedItems = {40002, 999999};
    // Rebuilding the catalogue clears the flags, so the checks below pass only if the load
    // reapplies the player's unlocks.
    profile.init();  // a rebuilt catalogue forgets run-time flags
    s.loadUnlockedMerchAndItems();
    EXPECT_TRUE(profile.getMerchandiseWithId(10051)->unlocked());
    EXPECT_TRUE(profile.getTileWithId(40002)->unlocked());
}

TEST_F(GameStateRules, ItemSerialCounterCountsUp) {
    // Each getNextItemPK() call adds one to the counter and returns the new value, so seeding 41
    // gives 42 and then 43.
    GameState::setCurrentItemPK(41);
    EXPECT_EQ(GameState::getNextItemPK(), 42);
    EXPECT_EQ(GameState::getNextItemPK(), 43);
}

TEST_F(GameStateRules, UnknownStoreIdAndASecondLiveStateStopTheProgram) {
    GameState s;
    // Store ids run from 0 to 3; id 3 is the center store.
    EXPECT_EQ(s.getStoreWithId(3)->name(), "Center Store");
    // An id outside that range ends the program with a message naming the id; the death test runs
    // the call in a child process, so the test continues.
    EXPECT_DEATH(s.getStoreWithId(4), "getStoreWithId: invalid store id \\(4\\)");
    EXPECT_DEATH(s.getStoreWithId(-1), "invalid store id \\(-1\\)");
    // get() creates the single live state, after which any further alloc() ends the program.
    GameState::get();
    EXPECT_DEATH(GameStateBase::alloc(), "There can only be one GameState");
}

}  // namespace
}  // namespace boutique::test
