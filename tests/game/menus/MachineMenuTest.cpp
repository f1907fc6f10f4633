// The machine ordering menu and the machine status pop-up: the cards' time texts, pages and
// tabs with the remembered page held to the list shown, an order paid in coins with half its
// experience, the instant prices, Instant All over the store's machines, the progress bar,
// Remove, and a whole round through the real store view, HUD and machine on a real floor.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "engine/Director.h"
#include "engine/MenuItem.h"
#include "engine/TextureCache.h"
#include "foundation/Clock.h"
#include "foundation/NotificationCenter.h"
#include "game/data/GameProfile.h"
#include "game/data/ItemObject.h"
#include "game/data/MerchandiseObject.h"
#include "game/data/OrderedItem.h"
#include "game/menus/Install.h"
#include "game/menus/MachineMenu.h"
#include "game/menus/MerchStatusMenu.h"
#include "game/menus/ScrollableMachineMenu.h"
#include "game/menus/UnlockEarly.h"
#include "game/play/HudLayer.h"
#include "support/LogCapture.h"
#include "support/MenuTestSupport.h"
#include "support/StoreTouchFixture.h"

namespace boutique::test {
namespace {

constexpr int kClothesMachine = 31001;
constexpr int kShoeMachine = 31002;
constexpr int kTrousersMachine = 31003;

Value dictOf(std::initializer_list<std::pair<const std::string, Value>> entries) {
    Dictionary d;
    for (const auto& [key, value] : entries) d[key] = value;
    return Value(std::move(d));
}

std::shared_ptr<MerchandiseObject> merch(int id, const char* merchClass, int price = 30, int xp = 4,
                                         double seconds = 60, const char* occasion = "casual",
                                         int unlockLevel = 1) {
    return std::make_shared<MerchandiseObject>(dictOf({
        {"id", Value(id)},
        {"name", Value("Piece " + std::to_string(id))},
        {"merchClass", Value(std::string(merchClass))},
        {"merchUsage", Value(Array{Value(std::string("store"))})},
        {"occasionTypes", Value(Array{Value(std::string(occasion))})},
        {"priceCoins", Value(price)},
        {"xpAdded", Value(xp)},
        {"productionTime", Value(seconds)},
        {"numPerShipment", Value(4)},
        {"itemSalePrice", Value(10)},
        {"unlockLevel", Value(unlockLevel)},
        {"type", Value(1)},
    }));
}

// Records what the status pop-up reports to the maker's analytics.
class Analytics : public CommerceService {
public:
    std::vector<std::tuple<int, int, int>> purchases;
    void logPurchase(int coins, int gems, int itemId) override {
        purchases.emplace_back(coins, gems, itemId);
    }
};

class MachineMenuTest : public StoreTouchFixture {
protected:
    void SetUp() override {
        StoreTouchFixture::SetUp();
        clearFloor();
        GameServices::get().setCommerce(analytics);
        markCounters();
    }

    // The achievement counters, which the play part's achievements keep in the player state:
    // those counted since the mark, each as often as it was counted.
    void markCounters() { countersMark = state->gameCenter.achievementsCounters; }
    std::vector<int> countedCounters() const {
        std::vector<int> counted;
        if (!state->gameCenter.achievementsCounters.isDictionary()) return counted;
        for (const auto& [key, value] : state->gameCenter.achievementsCounters.asDictionary()) {
            const auto before = countersMark.isDictionary() ? countersMark.getInt(key, 0) : 0;
            for (auto n = before; n < value.asInt(); ++n) counted.push_back(std::stoi(key));
        }
        return counted;
    }
    Value countersMark;

    // `count` pieces of one class, under ids whose art the catalogue has.
    static GameProfile::MerchandiseList pieces(int count, const char* merchClass) {
        GameProfile::MerchandiseList list;
        const bool tops = std::string(merchClass) == "tops";
        for (int i = 0, id = tops ? 10001 : 10101; i < count; ++i, ++id) {
            if (id == 10009) ++id;
            list.push_back(merch(id, merchClass));
        }
        return list;
    }
    static void catalogue(GameProfile::MerchandiseList list) {
        GameProfile::get().setMerchandise(std::move(list));
    }

    std::shared_ptr<Machine> machineAt(int id, Point tile) {
        return std::dynamic_pointer_cast<Machine>(placed(id, tile));
    }

    // The machine at work on `merchId`, `secondsLeft` before its end.
    static void producing(Machine& machine, int merchId, double secondsLeft) {
        machine.setOrder(std::make_shared<OrderedItem>(merchId, 0));
        machine.setEndTime(Clock::now() + secondsLeft);
        machine.changeState(Machine::kProducing);
    }

    // The cards the grid holds, by the id of their merchandise.
    static std::vector<int> cardIds(const ScrollableMachineMenu& menu) {
        std::vector<int> ids;
        for (const auto& child : menu.menuGrid()->getChildren()) {
            ids.push_back(menu.merchandiseObjects()[std::size_t(child->getTag())]->objectId());
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    static std::shared_ptr<MenuItem> cardFor(const ScrollableMachineMenu& menu, int merchId) {
        for (const auto& child : menu.menuGrid()->getChildren()) {
            if (menu.merchandiseObjects()[std::size_t(child->getTag())]->objectId() == merchId) {
                return std::dynamic_pointer_cast<MenuItem>(child);
            }
        }
        return nullptr;
    }

    static void press(const Node& item) {
        const Size size = item.getContentSize();
        tapAt(item.convertToWorldSpace(Point(size.width / 2, size.height / 2)));
    }

    std::shared_ptr<Analytics> analytics = std::make_shared<Analytics>();
};

// --- Time texts ------------------------------------------------------------------------------

TEST(MachineMenuTimeText, SecondsMinutesAndHours) {
    struct Case {
        int seconds;
        const char* text;
        const char* unit;
    };
    const Case cases[] = {
        {-5, "-5", "sec"},     {0, "0", "sec"},       {59, "59", "sec"},    {60, "1", "min"},
        {119, "1", "min"},     {3599, "59", "min"},   {3600, "1", "hrs"},   {3659, "1", "hrs"},
        {3660, "1:01", "hrs"}, {7260, "2:01", "hrs"}, {36000, "10", "hrs"},
    };
    for (const Case& c : cases) {
        std::string unit;
        EXPECT_EQ(ScrollableMachineMenu::stringForTimeValue(c.seconds, unit), c.text) << c.seconds;
        EXPECT_EQ(unit, c.unit) << c.seconds;
    }
}

// --- Pages and tabs --------------------------------------------------------------------------

struct PageCase {
    const char* name;
    int tops, bottoms;
    int machine;
    int rememberedPage;   // in the clothes memory that tops and bottoms machines share
    int walkthroughPage;  // -1: opened from the memory
    int page;
    bool previous, next;
    int cards;  // cards built around the page
    friend void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }
};

class MachineMenuPages : public MachineMenuTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(MachineMenuPages, OpensOnAPageTheListHas) {
    const PageCase& c = GetParam();
    auto list = pieces(c.tops, "tops");
    auto bottoms = pieces(c.bottoms, "bottoms");
    list.insert(list.end(), bottoms.begin(), bottoms.end());
    catalogue(list);
    state->menuMemory.clothesMenuPage = c.rememberedPage;
    state->menuMemory.clothesMenuTabOccasion = 8;
    auto machine = machineAt(c.machine, Point(3, 3));

    auto host = c.walkthroughPage < 0 ? MachineMenu::initWithMachine(machine)
                                      : MachineMenu::initWithMachineCurrentPageSelectedTab(
                                            machine, c.walkthroughPage, 8);
    auto menu = host->menu();
    EXPECT_EQ(menu->currentPage(), c.page);
    EXPECT_EQ(menu->menuGrid()->getICurrentPage(), c.page);
    EXPECT_EQ(menu->previousBtn()->isVisible(), c.previous);
    EXPECT_EQ(menu->nextBtn()->isVisible(), c.next);
    EXPECT_EQ(static_cast<int>(menu->menuGrid()->getChildrenCount()), c.cards);
}

INSTANTIATE_TEST_SUITE_P(
    Clamp, MachineMenuPages,
    ::testing::Values(
        PageCase{"fourPiecesOnePageNoArrows", 4, 0, kClothesMachine, 0, -1, 0, false, false, 4},
        PageCase{"fivePiecesTwoPagesNextOnly", 5, 0, kClothesMachine, 0, -1, 0, false, true, 5},
        PageCase{"rememberedLastPage", 9, 0, kClothesMachine, 2, -1, 2, true, false, 5},
        PageCase{"bottomsAfterTopsHeldToTheirLastPage", 9, 4, kTrousersMachine, 2, -1, 0, false,
                 false, 4},
        PageCase{"bottomsHeldOneBack", 13, 6, kTrousersMachine, 3, -1, 1, true, false, 6},
        PageCase{"walkthroughPagePastTheEnd", 9, 0, kClothesMachine, 0, 7, 2, true, false, 5},
        PageCase{"nothingToSew", 0, 0, kClothesMachine, 4, -1, 0, false, false, 0}));

TEST_F(MachineMenuTest, TabsQueryTheirOccasionFromPageZeroAndTheMemoryKeepsThePlace) {
    catalogue({merch(10001, "tops", 30, 4, 60, "casual"), merch(10002, "tops", 30, 4, 60, "formal"),
               merch(10003, "tops", 30, 4, 60, "sport"), merch(10004, "tops", 30, 4, 60, "casual"),
               merch(10005, "tops", 30, 4, 60, "casual"), merch(10006, "tops", 30, 4, 60, "casual"),
               merch(10007, "tops", 30, 4, 60, "casual"), merch(10201, "shoes"),
               merch(10401, "perfume", 30, 4, 60, "glamour")});
    auto machine = machineAt(kClothesMachine, Point(3, 3));
    auto menu = MachineMenu::initWithMachine(machine)->menu();
    // A new game opens on Casual.
    EXPECT_EQ(menu->activeTabOccasion(), 3);
    EXPECT_EQ(cardIds(*menu), (std::vector<int>{10001, 10004, 10005, 10006, 10007}));
    EXPECT_EQ(menu->tabs().size(), 6u);

    menu->nextPage();
    run(0.7);
    EXPECT_EQ(menu->currentPage(), 1);
    // Formal: back to page 0 with its own list; a tap on the open tab changes nothing.
    menu->changeTab(menu->tabs()[1].get());
    EXPECT_EQ(menu->currentPage(), 0);
    EXPECT_EQ(cardIds(*menu), (std::vector<int>{10002}));
    menu->changeTab(menu->tabs()[1].get());
    EXPECT_EQ(cardIds(*menu), (std::vector<int>{10002}));
    // All, then closing keeps the tab and page for the next clothes machine.
    menu->changeTab(menu->tabs()[5].get());
    EXPECT_EQ(cardIds(*menu), (std::vector<int>{10001, 10002, 10003, 10004, 10005, 10006, 10007}));
    menu->nextPage();
    run(0.7);
    menu->exitMenu();
    EXPECT_EQ(state->menuMemory.clothesMenuTabOccasion, 8);
    EXPECT_EQ(state->menuMemory.clothesMenuPage, 1);
    EXPECT_EQ(MachineMenu::initWithMachine(machine)->menu()->currentPage(), 1);

    // A perfume machine has its one tab and lists perfume of every occasion.
    auto perfume = machineAt(31018, Point(7, 7));
    auto perfumeMenu = MachineMenu::initWithMachine(perfume)->menu();
    ASSERT_EQ(perfumeMenu->tabs().size(), 1u);
    EXPECT_EQ(cardIds(*perfumeMenu), (std::vector<int>{10401}));
}

TEST_F(MachineMenuTest, ClosingLetsGoOfTheArtOnlyItsCardsHeld) {
    catalogue({merch(10001, "tops", 30, 4, 60, "casual")});
    auto machine = machineAt(kClothesMachine, Point(3, 3));
    const std::string cardArt = TextureCache::get().keyForFileName("catalog_item_bg.png");
    std::weak_ptr<MachineMenu> gone;
    {
        auto host = MachineMenu::initWithMachine(machine);
        HudLayer::get()->addChild(host, 80);
        run(0.6);
        ASSERT_NE(TextureCache::get().textureForKey(cardArt), nullptr);
        host->menu()->exitMenu();
        gone = host;
    }
    run(1.0);
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(TextureCache::get().textureForKey(cardArt), nullptr);
}

// --- Ordering --------------------------------------------------------------------------------

TEST_F(MachineMenuTest, AnOrderPaysItsCoinsAndHalfTheExperience) {
    catalogue({merch(10001, "tops", 500, 15)});
    struct Case {
        int coins;
        bool ordered;
    };
    for (const Case c : {Case{499, false}, Case{500, true}}) {
        auto machine = machineAt(kClothesMachine, Point(3, 3));
        state->setPlayerMoney(c.coins);
        const int xp = state->playerXp();
        markCounters();
        auto menu = MachineMenu::initWithMachine(machine)->menu();
        menu->selectMerch(cardFor(*menu, 10001).get());

        EXPECT_EQ(machine->currentState(), c.ordered ? Machine::kProducing : Machine::kIdle);
        EXPECT_EQ(state->playerMoney(), c.ordered ? 0 : c.coins);
        EXPECT_EQ(state->playerXp(), c.ordered ? xp + 7 : xp);
        EXPECT_EQ(menu->exitInProgress(), c.ordered);
        EXPECT_EQ(countedCounters(), c.ordered ? std::vector<int>{9} : std::vector<int>{});
        if (c.ordered) {
            EXPECT_EQ(machine->merchId(), 10001);
            // The other half comes when the pieces are placed.
            state->placeOrder(*GameProfile::get().getMerchandiseWithId(10001));
            EXPECT_EQ(state->playerXp(), xp + 15);
        }
        machine->removeFromLevel();
    }
}

TEST_F(MachineMenuTest, ABusyMachineRefusesTheOrderAndNothingIsPaid) {
    catalogue({merch(10001, "tops", 100, 10)});
    auto machine = machineAt(kClothesMachine, Point(3, 3));
    state->setPlayerMoney(1000);
    auto menu = MachineMenu::initWithMachine(machine)->menu();
    producing(*machine, 10001, 300);
    menu->selectMerch(cardFor(*menu, 10001).get());
    EXPECT_EQ(state->playerMoney(), 1000);
    EXPECT_FALSE(menu->exitInProgress());
}

TEST_F(MachineMenuTest, ALockedCardOpensTheEarlyUnlockAndComesBackOpen) {
    catalogue({merch(10001, "tops", 30, 4, 60, "casual", 12), merch(10002, "tops")});
    state->setPlayerLevel(3);
    state->setPlayerGems(20);
    auto machine = machineAt(kClothesMachine, Point(3, 3));
    auto menu = MachineMenu::initWithMachine(machine)->menu();
    auto contains = [](const std::vector<std::string>& texts, const char* text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    EXPECT_TRUE(contains(textsUnder(*cardFor(*menu, 10001)), "Level 12"));
    EXPECT_TRUE(contains(textsUnder(*cardFor(*menu, 10002)), "+4xp"));

    // The locked card orders nothing: it opens the unlock pop-up over the menu.
    cardFor(*menu, 10001)->activate();
    EXPECT_EQ(machine->currentState(), Machine::kIdle);
    std::shared_ptr<UnlockMerchMenu> unlock;
    for (const auto& child : menu->getChildren()) {
        if (auto found = std::dynamic_pointer_cast<UnlockMerchMenu>(child)) unlock = found;
    }
    ASSERT_NE(unlock, nullptr);
    EXPECT_EQ(unlock->getZOrder(), UnlockMerchMenu::kZ);

    // Nine levels early cost 18 gems; the card is then built again as an open one.
    unlock->unlockMerch();
    EXPECT_EQ(state->playerGems(), 2);
    auto card = cardFor(*menu, 10001);
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(contains(textsUnder(*card), "+4xp"));
    EXPECT_FALSE(contains(textsUnder(*card), "Level 12"));
}

// A content update rebuilds the catalogue while the menu is open: a piece repriced and made
// slower shows and is ordered as its new record says; a piece no longer offered loses its
// card, with a line saying why.
TEST_F(MachineMenuTest, AContentUpdateWhileOpenOrdersAsTheRebuiltCatalogueSays) {
    catalogue({merch(10001, "tops", 100, 10, 60), merch(10002, "tops")});
    auto machine = machineAt(kClothesMachine, Point(3, 3));
    auto menu = MachineMenu::initWithMachine(machine)->menu();
    ASSERT_EQ(cardIds(*menu), (std::vector<int>{10001, 10002}));

    LogCapture log;
    catalogue({merch(10001, "tops", 250, 10, 7200)});
    NotificationCenter::defaultCenter().postNotificationName(GameProfile::kRebuiltNotification);
    EXPECT_EQ(cardIds(*menu), std::vector<int>{10001});
    EXPECT_NE(log.stop().find("piece 10002 is no longer offered"), std::string::npos);
    auto card = cardFor(*menu, 10001);
    ASSERT_NE(card, nullptr);
    const auto texts = textsUnder(*card);
    const auto has = [&](const char* text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    EXPECT_TRUE(has("250"));
    EXPECT_TRUE(has("hrs"));
    EXPECT_FALSE(has("100"));
    EXPECT_FALSE(has("min"));

    state->setPlayerMoney(300);
    menu->selectMerch(card.get());
    EXPECT_EQ(machine->currentState(), Machine::kProducing);
    EXPECT_EQ(state->playerMoney(), 50);
}

// --- The status pop-up -----------------------------------------------------------------------

TEST_F(MachineMenuTest, InstantPriceByTheTimeLeft) {
    catalogue({merch(10001, "tops", 30, 4, 20000)});
    auto machine = machineAt(kClothesMachine, Point(3, 3));
    const std::pair<double, int> cases[] = {{1, 1},    {2399, 1},  {2400, 2},
                                            {9600, 5}, {12000, 5}, {14400, 6}};
    for (const auto& [left, gems] : cases) {
        producing(*machine, 10001, left);
        EXPECT_EQ(MerchStatusMenu::initWithMachine(machine)->shownInstantPrice(), gems) << left;
    }
}

TEST_F(MachineMenuTest, InstantAllFinishesEveryMachineAtWorkForTheSumOfTheirPrices) {
    catalogue({merch(10001, "tops", 30, 4, 20000), merch(10201, "shoes", 30, 4, 20000)});
    auto first = machineAt(kClothesMachine, Point(2, 2));
    auto second = machineAt(kShoeMachine, Point(8, 8));
    producing(*first, 10001, 1000);
    producing(*second, 10002, 5000);
    state->setPlayerGems(3);

    auto popUp = MerchStatusMenu::initWithMachine(first);
    EXPECT_EQ(popUp->shownInstantAllPrice(), 4);
    // Short of gems: nothing is paid or finished.
    popUp->instantBuyAll();
    EXPECT_EQ(state->playerGems(), 3);
    EXPECT_EQ(second->currentState(), Machine::kProducing);

    state->setPlayerGems(10);
    MerchStatusMenu::initWithMachine(first)->instantBuyAll();
    EXPECT_EQ(state->playerGems(), 6);
    EXPECT_EQ(first->currentState(), Machine::kReady);
    EXPECT_EQ(second->currentState(), Machine::kReady);
    EXPECT_EQ(countedCounters(), std::vector<int>{12});
    EXPECT_EQ(analytics->purchases, (std::vector<std::tuple<int, int, int>>{{0, 4, 210004}}));
}

TEST_F(MachineMenuTest, ProgressFollowsTheMachinesTimeFactor) {
    // The clothing machine's record made to sew twice as fast.
    auto items = GameProfile::get().items();
    std::erase_if(items, [](const auto& item) { return item->objectId() == kClothesMachine; });
    items.push_back(std::make_shared<ItemObject>(dictOf({
        {"id", Value(kClothesMachine)},
        {"name", Value(std::string("Fast Machine"))},
        {"className", Value(std::string("Machine"))},
        {"category", Value(std::string("machines"))},
        {"merchClass", Value(std::string("top"))},
        {"timeReduceFactor", Value(0.5)},
    })));
    GameProfile::get().setItems(items);
    catalogue({merch(10001, "tops", 30, 4, 600)});
    auto machine = std::make_shared<Machine>();
    machine->initWithId(kClothesMachine);
    producing(*machine, 10001, 150);
    EXPECT_FLOAT_EQ(MerchStatusMenu::progressPercentage(*machine, Clock::now()), 50.0f);
}

TEST_F(MachineMenuTest, RemoveGivesNoRefundAndAReadyMachineOffersOnlyPlacing) {
    catalogue({merch(10001, "tops", 400, 4, 600)});
    auto machine = machineAt(kClothesMachine, Point(3, 3));
    state->setPlayerMoney(1000);
    auto menu = MachineMenu::initWithMachine(machine)->menu();
    menu->selectMerch(cardFor(*menu, 10001).get());
    ASSERT_EQ(state->playerMoney(), 600);

    machine->instantProduction();
    auto popUp = MerchStatusMenu::initWithMachine(machine);
    EXPECT_EQ(popUp->helpBtn(), nullptr);
    EXPECT_EQ(popUp->buyAllButton(), nullptr);
    EXPECT_EQ(popUp->timer(), nullptr);
    EXPECT_EQ(textsUnder(*popUp->buyButton()), std::vector<std::string>{"Place in Store"});
    popUp->discard();
    EXPECT_EQ(machine->currentState(), Machine::kIdle);
    EXPECT_EQ(state->playerMoney(), 600);
}

// --- A whole round through the store view and the HUD ----------------------------------------

TEST_F(MachineMenuTest, TapOrderAndFinishForGemsOnARealFloor) {
    menus::install();
    GameServices::get().setCommerce(analytics);
    auto hud = HudLayer::get();
    ASSERT_NE(hud, nullptr);
    useScreen();
    auto machine = machineAt(kClothesMachine, Point(4, 4));
    machine->editingModeExit();
    state->setPlayerMoney(100);
    state->setPlayerGems(5);

    // A tap on the idle machine opens its menu on the HUD; the Red Pants card orders them.
    tap(viewPointOf(pointOn(machine)));
    auto host =
        std::dynamic_pointer_cast<MachineMenu>(hud->getChildByTag(HudLayer::kMachineMenuTag));
    ASSERT_NE(host, nullptr);
    run(0.4);
    auto card = cardFor(*host->menu(), 10051);
    ASSERT_NE(card, nullptr);
    press(*card);
    EXPECT_EQ(machine->merchId(), 10051);
    EXPECT_EQ(machine->currentState(), Machine::kProducing);
    EXPECT_EQ(state->playerMoney(), 70);
    run(0.4);
    EXPECT_EQ(host->getParent(), nullptr);

    // The machine at work opens its status pop-up; Instant Sew pays a gem and finishes it.
    tap(viewPointOf(pointOn(machine)));
    std::shared_ptr<MerchStatusMenu> popUp;
    for (const auto& child : hud->getChildren()) {
        if (auto found = std::dynamic_pointer_cast<MerchStatusMenu>(child)) popUp = found;
    }
    ASSERT_NE(popUp, nullptr);
    run(0.5);
    EXPECT_EQ(textsUnder(*popUp->buyButton()).front(), "Instant Sew");
    press(*popUp->buyButton());
    EXPECT_EQ(machine->currentState(), Machine::kReady);
    EXPECT_EQ(state->playerGems(), 4);
    EXPECT_EQ(analytics->purchases, (std::vector<std::tuple<int, int, int>>{{0, 1, 210001}}));
    // A second tap while the pop-up fades acts no more: the goods just finished are not
    // placed by it, though the button below the finger now reads as Place in Store would.
    run(0.05);
    press(*popUp->buyButton());
    EXPECT_NE(layer->gameMode(), GameLayer::kModePlaceMerch);
    EXPECT_EQ(layer->merchPlacement().selectedMerchandise(), nullptr);
    EXPECT_EQ(machine->currentState(), Machine::kReady);
    EXPECT_EQ(state->playerGems(), 4);
    run(0.6);
    EXPECT_EQ(popUp->getParent(), nullptr);

    // The ready machine's pop-up offers Place in Store: the goods go to the player to place,
    // and the machine they came from is faded with the rest of what takes no goods.
    tap(viewPointOf(pointOn(machine)));
    popUp.reset();
    for (const auto& child : hud->getChildren()) {
        if (auto found = std::dynamic_pointer_cast<MerchStatusMenu>(child)) popUp = found;
    }
    ASSERT_NE(popUp, nullptr);
    run(0.5);
    ASSERT_EQ(textsUnder(*popUp->buyButton()), std::vector<std::string>{"Place in Store"});
    press(*popUp->buyButton());
    EXPECT_EQ(layer->gameMode(), GameLayer::kModePlaceMerch);
    ASSERT_NE(layer->merchPlacement().selectedMerchandise(), nullptr);
    EXPECT_EQ(layer->merchPlacement().selectedMerchandise()->objectId(), 10051);
    EXPECT_EQ(tintOf(machine), GameLayer::kTintFaded);
    EXPECT_FALSE(machine->selected());
}

}  // namespace
}  // namespace boutique::test
