// The city map: each store's price, level and refusal; the quest count of an opening; buying
// the park and switching to it and back through the real store view; collecting earnings.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ScreenProfile.h"
#include "foundation/UserDefaults.h"
#include "game/data/GameProfile.h"
#include "game/data/PlaceholderFloor.h"
#include "game/kit/ui/NotificationMenu.h"
#include "game/menus/CityMenu.h"
#include "game/menus/Install.h"
#include "game/play/HudLayer.h"
#include "game/play/Install.h"
#include "game/play/Quests.h"
#include "support/MenuTestSupport.h"
#include "support/PlayFixture.h"
#include "support/QuestPlan.h"
#include "support/Stage.h"

namespace boutique::test {
namespace {

class CityMenuTest : public PlayFixture {
protected:
    // The map over the store view, where the HUD shows it.
    std::shared_ptr<CityMenu> openMap(const std::shared_ptr<Node>&) {
        auto map = CityMenu::create();
        HudLayer::get()->addChild(map, CityMenu::kHudZ, CityMenu::kHudTag);
        Director::get().step(0);
        return map;
    }

    // A point of the town picture on the screen.
    static Point onScreen(const CityMenu& map, Point townPoint) {
        return map.background()->convertToWorldSpace(townPoint);
    }

    static std::shared_ptr<MenuItem> buyButton(const CityMenu& map) {
        if (!map.popUpMenu()) return nullptr;
        for (const auto& child : map.popUpMenu()->getChildren()) {
            if (auto menu = std::dynamic_pointer_cast<Menu>(child)) {
                return std::dynamic_pointer_cast<MenuItem>(menu->getChildren().front());
            }
        }
        return nullptr;
    }

    // The message boxes waiting in the HUD's queue: title and message.
    static std::vector<std::pair<std::string, std::string>> messageBoxes() {
        std::vector<std::pair<std::string, std::string>> boxes;
        auto hud = HudLayer::existing();
        if (!hud) return boxes;
        for (const auto& popUp : hud->popUps().getPopUpQueue()) {
            if (auto box = std::dynamic_pointer_cast<NotificationMenu>(popUp)) {
                boxes.emplace_back(box->getTitle().value_or(""), box->getMessage().value_or(""));
            }
        }
        return boxes;
    }
};

struct StoreCase {
    int id;
    int unlockLevel;
    std::string icon;
    std::string price;
    friend void PrintTo(const StoreCase& c, std::ostream* os) { *os << "store " << c.id; }
};

class CityStores : public CityMenuTest, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(CityStores, BelowItsLevelAStoreIsLockedAndRefusedAtItsLevelItOffersItsPrice) {
    const StoreCase& c = GetParam();
    auto scene = startScene();

    state->setPlayerLevel(c.unlockLevel - 1);
    auto map = openMap(scene);
    auto item = map->storeItem(c.id);
    ASSERT_NE(item, nullptr);
    auto ribbon = item->getChildByTag(CityMenu::kRibbonTag);
    ASSERT_NE(ribbon, nullptr);
    EXPECT_NE(ribbon->getChildByTag(CityMenu::kLockTag), nullptr);
    EXPECT_EQ(textsUnder(*ribbon), std::vector<std::string>{"BUY"});
    map->mallSelected(item.get());
    EXPECT_EQ(map->popUpMenu(), nullptr);
    ASSERT_EQ(messageBoxes().size(), 1u);
    EXPECT_EQ(messageBoxes()[0].first, "Sorry!");
    EXPECT_EQ(messageBoxes()[0].second,
              "You haven't reached the level required to buy this store.\n It will be available "
              "at level " +
                  std::to_string(c.unlockLevel) + ".");
    map->removeFromParent(true);

    state->setPlayerLevel(c.unlockLevel);
    map = openMap(scene);
    item = map->storeItem(c.id);
    ribbon = item->getChildByTag(CityMenu::kRibbonTag);
    ASSERT_NE(ribbon, nullptr);
    EXPECT_EQ(ribbon->getChildByTag(CityMenu::kLockTag), nullptr);
    map->mallSelected(item.get());
    ASSERT_NE(map->popUpMenu(), nullptr);
    auto pictures = picturesOn(*map->popUpMenu());
    EXPECT_NE(std::find(pictures.begin(), pictures.end(), c.icon), pictures.end());
    auto texts = textsUnder(*map->popUpMenu());
    EXPECT_NE(std::find(texts.begin(), texts.end(), c.price), texts.end());
    EXPECT_EQ(buyButton(*map)->getTag(), c.id);
    EXPECT_EQ(messageBoxes().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Table, CityStores,
                         ::testing::Values(StoreCase{1, 20, "coin.png", "250000"},
                                           StoreCase{2, 30, "diamond.png", "50"},
                                           StoreCase{3, 45, "diamond.png", "100"}));

TEST_F(CityMenuTest, EveryOpeningCountsOnceForQuestsAndTheOwnStoreHasNoRibbon) {
    auto scene = startScene();
    // A quest whose one objective counts openings of the map (action 13), of ten.
    GameProfile::get().setQuests({questOf({10, 0, {{13, -1, 10}}})});
    state->questBook = QuestBook();
    auto first = openMap(scene);
    EXPECT_EQ(Quests::objectiveCount(*state, 0, 0), 1);
    first->removeFromParent(true);
    auto second = openMap(scene);
    EXPECT_EQ(Quests::objectiveCount(*state, 0, 0), 2);
    EXPECT_EQ(second->storeItem(0)->getChildByTag(CityMenu::kRibbonTag), nullptr);
}

// The question "open new store?" shows whole on the screen over each store it asks about, on
// the phone, the tall phone and the pad.
TEST_F(CityMenuTest, TheBuyQuestionShowsWholeOnEveryScreen) {
    struct Screen {
        const char* name;
        int width, height;
    };
    for (const Screen& screen :
         {Screen{"phone", 480, 320}, Screen{"tall", 568, 320}, Screen{"pad", 1024, 768}}) {
        SCOPED_TRACE(screen.name);
        ScreenProfile::initGameParameters(float(screen.width), float(screen.height));
        Director::get().setRenderer(SoftwareRenderer::create(screen.width, screen.height));
        auto scene = startScene();
        state->setPlayerLevel(30);
        auto map = openMap(scene);
        int asked = 0;
        for (int store = 0; store <= 3; ++store) {
            SCOPED_TRACE(store);
            map->mallSelected(map->storeItem(store).get());
            // The player's own store asks nothing.
            if (!map->popUpMenu()) continue;
            ++asked;
            const Rect shown = drawnRect(*map->popUpMenu());
            EXPECT_GE(shown.minX(), 0);
            EXPECT_GE(shown.minY(), 0);
            EXPECT_LE(shown.maxX(), float(screen.width)) << "cut at the right";
            EXPECT_LE(shown.maxY(), float(screen.height)) << "cut at the top";
        }
        EXPECT_GE(asked, 2) << "the stores the player has not bought ask";
        map->removeFromParent(true);
    }
}

TEST_F(CityMenuTest, TooFewGemsLeaveTheBeachUnbought) {
    auto scene = startScene();
    state->setPlayerLevel(30);
    state->setPlayerGems(49);
    auto map = openMap(scene);
    map->mallSelected(map->storeItem(2).get());
    map->buyStore(buyButton(*map).get());
    EXPECT_EQ(map->popUpMenu(), nullptr);
    EXPECT_FALSE(state->getStoreWithId(2)->isBought());
    EXPECT_EQ(state->playerGems(), 49);
    EXPECT_NE(map->storeItem(2)->getChildByTag(CityMenu::kRibbonTag), nullptr);
}

TEST_F(CityMenuTest, BuyTheParkSwitchToItAndBackThroughTheStoreView) {
    auto scene = startScene();
    auto layer = GameLayer::get();
    ASSERT_EQ(layer->store(), state->getStoreWithId(0));
    state->setPlayerLevel(20);
    state->setPlayerMoney(300000);

    // The HUD's town button opens the map through the real openers of both parts.
    play::install();
    menus::install();
    GameServices::get().setStoreView(recorder);
    GameServices::get().setProgression(recorder);
    // A quest that counts a store bought, as the play part's quests hear of it.
    GameProfile::get().setQuests({questOf({11, 0, {{6, 25}}})});
    state->questBook = QuestBook();
    auto hud = HudLayer::get();
    hud->showCityMenu();
    Director::get().step(0);
    auto map = std::dynamic_pointer_cast<CityMenu>(hud->getChildByTag(CityMenu::kHudTag));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getZOrder(), CityMenu::kHudZ);

    // A tap on the park's picture opens its pop-up; its Buy button buys it.
    tapAt(onScreen(*map, Point(400, 330)));
    ASSERT_NE(map->popUpMenu(), nullptr);
    auto buy = buyButton(*map);
    tapAt(buy->getParent()->convertToWorldSpace(buy->getPosition()));
    EXPECT_EQ(map->popUpMenu(), nullptr);
    auto park = state->getStoreWithId(1);
    EXPECT_TRUE(park->isBought());
    EXPECT_EQ(park->levelFloors().size(), 4u);
    EXPECT_EQ(coins(), 50000);
    EXPECT_EQ(map->storeItem(1)->getChildByTag(CityMenu::kRibbonTag), nullptr);
    EXPECT_EQ(Quests::objectiveCount(*state, 0, 0), 1);
    EXPECT_EQ(map->getParent(), HudLayer::get().get());

    // Choosing it switches the store view and closes the map; the friends hint follows 2 s on.
    // The store view's own check of the new floor may speak too; only the hint counts here.
    auto hints = [](const std::vector<std::string>& said) {
        return std::count_if(said.begin(), said.end(),
                             [](const std::string& t) { return t.starts_with("Check out"); });
    };
    const auto early = toolTipsOf(
        [&] {
            tapAt(onScreen(*map, Point(400, 330)));
            EXPECT_EQ(layer->store(), park);
            EXPECT_EQ(map->getParent(), nullptr);
            EXPECT_EQ(hud->getChildByTag(CityMenu::kHudTag), nullptr);
            EXPECT_TRUE(UserDefaults::standard().boolForKey(CityMenu::kSocialHintShownKey));
        },
        1.9);
    EXPECT_EQ(hints(early), 0);
    EXPECT_EQ(hints(toolTipsOf([] {}, 0.2)), 1);

    // And back to the uptown store; the hint came only the first time.
    map = openMap(scene);
    const auto later = toolTipsOf([&] { map->mallSelected(map->storeItem(0).get()); }, 3);
    EXPECT_EQ(layer->store(), state->getStoreWithId(0));
    EXPECT_EQ(map->getParent(), nullptr);
    EXPECT_EQ(hints(later), 0);
}

// A floor whose earnings the test sets: the map reads what it could earn, collecting books
// what it earned by then.
class EarningFloor : public PlaceholderFloor {
public:
    using PlaceholderFloor::PlaceholderFloor;
    Earnings calculateEarnings() override {
        ++collected;
        return {earned, false};
    }
    int possibleEarnings() const override { return earned; }
    int earned = 0;
    int collected = 0;
};

TEST_F(CityMenuTest, ABadgeShowsForEarningsAndCollectsWhatTheStoreHasEarnedByThen) {
    auto scene = startScene();
    auto park = state->getStoreWithId(1);
    auto beach = state->getStoreWithId(2);
    auto parkFloor = std::make_shared<EarningFloor>(0);
    auto beachFloor = std::make_shared<EarningFloor>(0);
    parkFloor->earned = 120;
    park->setLevelFloors({parkFloor});
    park->setIsBought(true);
    beach->setLevelFloors({beachFloor});
    beach->setIsBought(true);

    auto map = openMap(scene);
    EXPECT_EQ(map->badge(2), nullptr);  // bought, nothing earned
    auto badge = map->badge(1);
    ASSERT_NE(badge, nullptr);
    EXPECT_GT(badge->numberOfRunningActions(), 0u);

    parkFloor->earned = 135;  // earned on while the map was open
    const int before = coins();
    tapAt(badge->getParent()->convertToWorldSpace(badge->getPosition()));
    EXPECT_EQ(parkFloor->collected, 1);
    EXPECT_EQ(coins(), before + 135);
    EXPECT_FALSE(badge->isVisible());
    EXPECT_FALSE(badge->isEnabled());
    EXPECT_EQ(badge->numberOfRunningActions(), 0u);
    EXPECT_EQ(badge->getParent(), map->mallMenu().get());
}

}  // namespace
}  // namespace boutique::test
