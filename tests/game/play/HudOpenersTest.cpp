/*
 * Checks, from outside, how the HUD's screen openers place the screens they ask for. Each test
 * registers factories with HudScreens, calls an opener on the fixture's hud, and then reads where
 * the screen landed: at the head or tail of the pop-up queue, or as a HUD child with a given
 * z-order and tag. ArgsPopUp keeps the ScreenArgs its factory received, so tests can check what an
 * opener passed along. FakeShop stands in for the functional-items screen. The open flags and the
 * social block persist on the hud across calls, so cases that reuse an opener reset them first.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "foundation/Log.h"
#include "foundation/UserDefaults.h"
#include "game/kit/services/GameServices.h"
#include "game/kit/ui/TextButton.h"
#include "game/play/HudScreens.h"
#include "game/play/TutorialManager.h"
#include "support/HudFixture.h"
#include "support/HudLayerTestPeer.h"

namespace boutique::test {
namespace {

// A pop-up that keeps what its opener handed it.
class ArgsPopUp : public RecordingPopUp {
public:
    // The kind string becomes the RecordingPopUp name that queued() and onHud() compare against.
    // The args are kept so later assertions see what the factory received.
    ArgsPopUp(std::string kind, ScreenArgs args)
        : RecordingPopUp(std::move(kind)), args(std::move(args)) {}
    ScreenArgs args;
};

// A shop with a tab bar and a count of its restores.
class FakeShop : public Layer, public ShopScreen {
public:
    // The tab bar is made a child of the shop, and tabs() hands out this same node, so a test can
    // read the position the HUD gives it after scrolling to a tab.
    FakeShop() : tabBar(Node::create()) { addChild(tabBar); }
    std::shared_ptr<Node> tabs() override { return tabBar; }
    void restore() override { ++restores; }
    std::shared_ptr<Node> tabBar;
    // Incremented by each restore() call; opening the shop on a tab is expected to leave it at 1.
    int restores = 0;
};

class HudOpenersTest : public HudFixture {
protected:
    // Every screen the openers may ask for, made as a recording pop-up of its kind.
    void registerEveryKind() {
        // The lambda captures kind by value. A reference would leave every factory reading the
        // loop variable after the loop has ended.
        for (ScreenKind kind : {ScreenKind::MachineMenu,
                                ScreenKind::MerchStatusMenu,
                                ScreenKind::FBConnectMenu,
                                ScreenKind::FashionShowIntro,
                                ScreenKind::FortuneMenu,
                                ScreenKind::TapjoyMenu,
                                ScreenKind::AchievmentsMenu,
                                ScreenKind::InstantFashionShowPopUp,
                                ScreenKind::GiftMenu,
                                ScreenKind::CatwalkMenu,
                                ScreenKind::QuestMenu,
                                ScreenKind::RewardItemsMenu,
                                ScreenKind::PrizeNotificationMenu,
                                ScreenKind::GuestBookMenu,
                                ScreenKind::ExpandStoreMenu,
                                ScreenKind::MysteryBoxInfoMenu,
                                ScreenKind::PurchaseCoinsMenu,
                                ScreenKind::PurchaseCharmsMenu,
                                ScreenKind::ReputationMenu,
                                ScreenKind::SpecialOfferMenu,
                                ScreenKind::CommunityMenu,
                                ScreenKind::CityMenu,
                                ScreenKind::NewLevelMerchAndItemMenu}) {
            HudScreens::add(kind, [kind](const ScreenArgs& args) {
                return std::make_shared<ArgsPopUp>(nameOf(kind), args);
            });
        }
    }
    // Returns the queued pop-up at index as an ArgsPopUp. It returns null when the index is past
    // the end or the entry is another kind, such as the plain RecordingPopUp "earlier" queued in
    // EachOpenerShowsItsScreenItsOwnWay.
    std::shared_ptr<ArgsPopUp> queued(std::size_t index) const {
        const auto& queue = hud->popUps().getPopUpQueue();
        return index < queue.size() ? std::dynamic_pointer_cast<ArgsPopUp>(queue[index]) : nullptr;
    }
    // Scans only the HUD's direct children and returns the first ArgsPopUp of that name. A
    // leftover screen of the same kind would therefore be found before a newer one.
    std::shared_ptr<ArgsPopUp> onHud(const std::string& kind) const {
        for (const auto& child : hud->getChildren()) {
            auto popUp = std::dynamic_pointer_cast<ArgsPopUp>(child);
            if (popUp && popUp->name == kind) return popUp;
        }
        return nullptr;
    }
};

// Tail: after what is already queued. Head: before it. OnHud: added to the HUD itself, bypassing
// the queue.
enum class Where { Tail, Head, OnHud };

struct OpenerCase {
    const char* kind;
    std::function<void(HudLayer&)> open;
    Where where;
    // Used for OnHud rows only; the Tail and Head rows carry 0 in both z and tag.
    int z;
    int tag;
};

// Some kinds appear twice because two openers reach them, for example addCoinsMenu queues
// PurchaseCoinsMenu at the tail and addCoinsMenuToFront at the head.
const OpenerCase kOpeners[] = {
    {"MachineMenu", [](HudLayer& h) { h.openers().showMachineMenu(Node::create()); }, Where::OnHud,
     55, 102},
    {"MachineMenu",
     [](HudLayer& h) { h.openers().showMachineMenuCurrentPageActiveTab(Node::create(), 2, 1); },
     Where::OnHud, 55, 102},
    {"MerchStatusMenu", [](HudLayer& h) { h.openers().showMerchStatusMenu(Node::create()); },
     Where::OnHud, 55, Node::kInvalidTag},
    {"FBConnectMenu", [](HudLayer& h) { h.openers().showFBConnectMenu(); }, Where::OnHud, 55,
     Node::kInvalidTag},
    {"FashionShowIntro",
     [](HudLayer& h) { h.openers().showFashionShowMenuWithThemeObject(nullptr); }, Where::OnHud, 55,
     120},
    {"CityMenu", [](HudLayer& h) { h.showCityMenu(); }, Where::OnHud, 65, 122},
    {"FortuneMenu", [](HudLayer& h) { h.openers().showFortuneMenu(); }, Where::Tail, 0, 0},
    {"TapjoyMenu", [](HudLayer& h) { h.showTapjoyMenu(); }, Where::Tail, 0, 0},
    {"AchievmentsMenu", [](HudLayer& h) { h.openers().showAchievementMenu("Stylist"); },
     Where::Tail, 0, 0},
    {"InstantFashionShowPopUp",
     [](HudLayer& h) { h.openers().showInstantFashionShowMenu(Node::create()); }, Where::Tail, 0,
     0},
    {"GiftMenu", [](HudLayer& h) { h.openers().showGiftMenuMystery(7, true); }, Where::Tail, 0, 0},
    {"CatwalkMenu", [](HudLayer& h) { h.openers().showCatwalkMenuWithMinLevel(false, 12); },
     Where::Tail, 0, 0},
    {"RewardItemsMenu", [](HudLayer& h) { h.openers().openRewardItemsMenu(); }, Where::Tail, 0, 0},
    {"PrizeNotificationMenu", [](HudLayer& h) { h.challenge().clickPrizeBtn(); }, Where::Tail, 0,
     0},
    {"GuestBookMenu", [](HudLayer& h) { h.openers().openGuestBookMenu(); }, Where::Tail, 0, 0},
    {"ExpandStoreMenu", [](HudLayer& h) { h.openers().openExpandStoreMenuWitSize(Size(14, 14)); },
     Where::Tail, 0, 0},
    {"MysteryBoxInfoMenu", [](HudLayer& h) { h.openers().openMysteryBoxInfoMenu(nullptr); },
     Where::Tail, 0, 0},
    {"PurchaseCoinsMenu", [](HudLayer& h) { h.openers().addCoinsMenu(); }, Where::Tail, 0, 0},
    {"PurchaseCoinsMenu", [](HudLayer& h) { h.openers().addCoinsMenuToFront(); }, Where::Head, 0,
     0},
    {"PurchaseCharmsMenu", [](HudLayer& h) { h.openers().addLuckyCharmsMenu(); }, Where::Tail, 0,
     0},
    {"PurchaseCharmsMenu", [](HudLayer& h) { h.openers().addLuckyCharmsMenuToFront(); },
     Where::Head, 0, 0},
    {"ReputationMenu", [](HudLayer& h) { h.openers().openReputationInfo(); }, Where::Head, 0, 0},
    {"SpecialOfferMenu", [](HudLayer& h) { h.openers().showSpecialOfferMenu({}); }, Where::Tail, 0,
     0},
    {"CommunityMenu", [](HudLayer& h) { h.openSocial(); }, Where::Tail, 0, 0},
};

// Where each opener puts its screen: after what waits, before it, or on the HUD at its depth
// and tag; and with its screen missing, one log line and nothing shown.
TEST_F(HudOpenersTest, EachOpenerShowsItsScreenItsOwnWay) {
    for (const OpenerCase& c : kOpeners) {
        SCOPED_TRACE(c.kind);
        // Emptying the registry sends every opener down its screen-missing branch first;
        // registerEveryKind later puts the factories back for the second half of the case.
        HudScreens::clear();
        // The guarded openers refuse to open while their flag or the social block is up, so these
        // are reset before each case. The comma operator only chains the three calls.
        hud->openers().setCoinsOpen(false), hud->openers().setCharmsOpen(false),
            hud->openers().setReputationOpen(false);
        HudLayer::removeSocialBlock();
        while (!hud->popUps().getPopUpQueue().empty()) hud->popUps().removeFirstFromPopUpQueue();
        // Taken before the call so the missing-screen branch can be shown to add no child to the
        // HUD.
        const auto childrenBefore = hud->getChildrenCount();
        std::vector<std::string> lines;
        // The sink collects lines only while the opener runs. It is emptied right after, so later
        // logging does not reach this local vector.
        setLogSink([&](const std::string& line) { lines.push_back(line); });
        c.open(*hud);
        setLogSink({});
        // Without a factory, exactly one log line is expected, and it must name the kind.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.kind), std::string::npos) << lines[0];
        EXPECT_TRUE(hud->popUps().getPopUpQueue().empty());
        EXPECT_EQ(hud->getChildrenCount(), childrenBefore);

        registerEveryKind();
        // A queued "earlier" pop-up makes placement visible. A tail opener leaves the new screen
        // at index 1 of 2, a head opener puts it at index 0, and an OnHud opener leaves only
        // "earlier".
        hud->popUps().addPopUpToQueue(RecordingPopUp::make("earlier"));
        c.open(*hud);
        switch (c.where) {
            case Where::Tail:
                ASSERT_EQ(hud->popUps().getPopUpQueue().size(), 2u);
                ASSERT_NE(queued(1), nullptr);
                EXPECT_EQ(queued(1)->name, c.kind);
                break;
            case Where::Head:
                ASSERT_EQ(hud->popUps().getPopUpQueue().size(), 2u);
                ASSERT_NE(queued(0), nullptr);
                EXPECT_EQ(queued(0)->name, c.kind);
                break;
            case Where::OnHud: {
                EXPECT_EQ(hud->popUps().getPopUpQueue().size(), 1u);
                auto screen = onHud(c.kind);
                ASSERT_NE(screen, nullptr);
                EXPECT_EQ(screen->getZOrder(), c.z);
                EXPECT_EQ(screen->getTag(), c.tag);
                // Removed so that a later OnHud case of the same kind finds its own screen in
                // onHud(), not this one.
                screen->removeFromParent(true);
                break;
            }
        }
    }
}

// The purchase and reputation bars and the social button open one pop-up until it closes.
TEST_F(HudOpenersTest, OpenPopUpsAreNotOpenedTwice) {
    registerEveryKind();
    struct Guard {
        const char* kind;
        std::function<void()> open;
        std::function<void()> closed;
    };
    // Each guard pairs an opener with the call that marks its pop-up closed; that call stands in
    // for the pop-up really closing.
    const Guard guards[] = {
        {"PurchaseCoinsMenu", [&] { hud->openers().addCoinsMenu(); },
         [&] { hud->openers().setCoinsOpen(false); }},
        {"PurchaseCoinsMenu", [&] { hud->openers().addCoinsMenuToFront(); },
         [&] { hud->openers().setCoinsOpen(false); }},
        {"PurchaseCharmsMenu", [&] { hud->openers().addLuckyCharmsMenu(); },
         [&] { hud->openers().setCharmsOpen(false); }},
        {"ReputationMenu", [&] { hud->openers().openReputationInfo(); },
         [&] { hud->openers().setReputationOpen(false); }},
        {"CommunityMenu", [&] { hud->openSocial(); }, [] { HudLayer::removeSocialBlock(); }},
    };
    for (const Guard& g : guards) {
        SCOPED_TRACE(g.kind);
        while (!hud->popUps().getPopUpQueue().empty()) hud->popUps().removeFirstFromPopUpQueue();
        g.open();
        // The second call sees the flag the first one raised, so the queue still holds one pop-up.
        g.open();
        EXPECT_EQ(hud->popUps().getPopUpQueue().size(), 1u);
        g.closed();
        // Once marked closed, the same opener queues again. The first pop-up is still queued, so
        // the count reaches 2.
        g.open();
        EXPECT_EQ(hud->popUps().getPopUpQueue().size(), 2u);
        // The flag is lowered again so it is down when the next guard starts.
        g.closed();
    }
    // Inside another screen the purchase pop-up joins that screen, under the same guard.
    while (!hud->popUps().getPopUpQueue().empty()) hud->popUps().removeFirstFromPopUpQueue();
    auto host = Node::create();
    // The purchase pop-up goes into host rather than the queue.
    hud->openers().addCoinsMenuToMenu(host.get());
    // Host ends with one child and the queue stays empty: this call adds nothing, because the
    // pop-up already in host holds the coins guard up.
    hud->openers().addCoinsMenu();
    EXPECT_EQ(host->getChildrenCount(), 1u);
    EXPECT_TRUE(hud->popUps().getPopUpQueue().empty());
}

TEST_F(HudOpenersTest, ADoubleTapOnTheSocialButtonQueuesOneCommunityPopUp) {
    registerEveryKind();
    auto social = hud->getSocialBtn();
    // The button's centre in its own space, converted to world coordinates, is the point tap()
    // needs.
    const Point centre =
        social->convertToWorldSpace(Point(social->width() / 2, social->height() / 2));
    tap(centre);
    // The second tap on the same point must not queue a second community pop-up.
    tap(centre);
    ASSERT_EQ(hud->popUps().getPopUpQueue().size(), 1u);
    EXPECT_EQ(queued(0)->name, "CommunityMenu");
    // Outside the tutorial, the opener does not ask for the "tutorial" variant used in
    // TheSocialButtonDuringTheTutorial.
    EXPECT_EQ(queued(0)->args.variant, "");
}

TEST_F(HudOpenersTest, TheSocialButtonDuringTheTutorial) {
    registerEveryKind();
    auto& tutorial = TutorialManager::sharedTutorialManager();
    // With the tutorial started, openSocial passes the "tutorial" variant and moves the tutorial
    // one step, to kSelectRackTab.
    tutorial.startTutorial();
    hud->openSocial();
    ASSERT_EQ(hud->popUps().getPopUpQueue().size(), 1u);
    EXPECT_EQ(queued(0)->args.variant, "tutorial");
    // One step of the tutorial taken.
    EXPECT_EQ(tutorial.state(), TutorialManager::kSelectRackTab);
    // The social button is left blocked; this is the same state that removeSocialBlock clears in
    // the other tests.
    EXPECT_TRUE(HudLayer::isSocialBlocked());
}

TEST_F(HudOpenersTest, TheShopSlidesInWithPopUpsHeldBack) {
    auto shop = std::make_shared<FakeShop>();
    // The factory hands back this one FakeShop so the test can inspect the very node the HUD adds.
    HudScreens::add(ScreenKind::FunctionalItemsMenu, [&](const ScreenArgs&) { return shop; });
    hud->popUps().addPopUpToQueue(RecordingPopUp::make("waiting"));
    // Expected effects: the shop is added at z 55, starts at y -310 and is stored as the
    // functional-items menu, and the button menu is taken off the HUD.
    hud->clickFunctional();
    EXPECT_EQ(shop->getParent(), hud.get());
    EXPECT_EQ(shop->getZOrder(), 55);
    EXPECT_EQ(hud->getFunctionalItemsMenu(), shop);
    EXPECT_FLOAT_EQ(shop->getPosition().y, -310);
    EXPECT_EQ(hud->getButtons()->getParent(), nullptr);
    // At 0.29 s the shop is still between -310 and -151, and the waiting pop-up is held back.
    watch(0.29f);
    EXPECT_TRUE(appeared.empty());
    EXPECT_GT(shop->getPosition().y, -310);
    EXPECT_LT(shop->getPosition().y, -151);
    // By 0.89 s the slide has ended at -151 and "waiting" has appeared exactly once.
    watch(0.6f);
    EXPECT_FLOAT_EQ(shop->getPosition().y, -151);
    ASSERT_EQ(appeared.size(), 1u);
    EXPECT_EQ(appeared[0], "waiting");
    // The appearance time must be no later than 0.8 s, with a millisecond of slack for
    // floating-point time steps.
    EXPECT_LE(appearedAt[0], 0.3f + 0.5f + 1e-3f);
}

TEST_F(HudOpenersTest, TheShopOnATabBringsTheTabIntoView) {
    struct Case {
        int tab;
        float x;
    };
    // Each row pairs a tab index with the tab bar's x after scrolling. Tab 16 scrolls to -1079, 7
    // to -332 and 4 to -83, while tabs 3 and 0 leave the bar at 0.
    const Case cases[] = {{16, -1079}, {7, -332}, {4, -83}, {3, 0}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        auto shop = std::make_shared<FakeShop>();
        // A fresh shop each round. The factory captures it by reference and is called within the
        // round, so it returns this round's shop.
        HudScreens::add(ScreenKind::FunctionalItemsMenu, [&](const ScreenArgs&) { return shop; });
        hud->openFunctionalTab(c.tab);
        EXPECT_FLOAT_EQ(shop->tabBar->getPosition().x, c.x);
        EXPECT_FLOAT_EQ(shop->tabBar->getPosition().y, 148.5f);
        EXPECT_EQ(shop->restores, 1);
        // Opening on a tab records that tab in menuMemory, resets the page to 0 and clears
        // shopMenuFirstOpen.
        EXPECT_EQ(state->menuMemory.functionalItemsMenuTab, c.tab);
        EXPECT_EQ(state->menuMemory.functionalItemsMenuPage, 0);
        EXPECT_FALSE(state->menuMemory.shopMenuFirstOpen);
    }
    // A second shop took the place of the first.
    int shops = 0;
    // After five opens exactly one FakeShop is a child, so each open replaced the shop before it
    // rather than stacking a new one.
    for (const auto& child : hud->getChildren()) shops += dynamic_cast<FakeShop*>(child.get()) != 0;
    EXPECT_EQ(shops, 1);
}

TEST_F(HudOpenersTest, TheCityMapTakesTheCoinAndGemBarsDownAndGivesThemBack) {
    registerEveryKind();
    // The test peer reaches the currency menu, whose bars are then looked up by tag.
    auto currency = HudLayerTestPeer::getCurrencyMenu(*hud);
    auto bar = [&](int tag) { return currency->getChildByTag(tag); };
    // Starting positions are kept to check that removeCityMenu puts the bars back exactly.
    const Point coins = bar(HudLayer::kCoinsBarTag)->getPosition();
    const Point gems = bar(HudLayer::kGemsBarTag)->getPosition();
    hud->showCityMenu();
    // While the map is up, the coin and gem bars sit at fixed points and the reputation bar is
    // hidden.
    EXPECT_EQ(bar(HudLayer::kCoinsBarTag)->getPosition(), Point(-2, 15));
    EXPECT_EQ(bar(HudLayer::kGemsBarTag)->getPosition(), Point(117, 15));
    EXPECT_FALSE(bar(HudLayer::kReputationBarTag)->isVisible());
    // The plain phone's: the larger screens draw the bars a little smaller over the map, but
    // the phone's numbers would lose rows of their one-pixel strokes.
    EXPECT_FLOAT_EQ(currency->getScale(), 1.0f);
    // The currency menu is raised to z 70 over the map and goes back to 3 once the map is removed.
    EXPECT_EQ(currency->getZOrder(), 70);
    ASSERT_NE(hud->getChildByTag(HudLayer::kCityMenuTag), nullptr);
    hud->removeCityMenu();
    EXPECT_EQ(bar(HudLayer::kCoinsBarTag)->getPosition(), coins);
    EXPECT_EQ(bar(HudLayer::kGemsBarTag)->getPosition(), gems);
    EXPECT_TRUE(bar(HudLayer::kReputationBarTag)->isVisible());
    EXPECT_FLOAT_EQ(currency->getScale(), 1.0f);
    EXPECT_EQ(currency->getZOrder(), 3);
    EXPECT_EQ(hud->getChildByTag(HudLayer::kCityMenuTag), nullptr);
}

TEST_F(HudOpenersTest, SpecialOfferIdsResolveItemThenMerchandiseThenTileThenWall) {
    registerEveryKind();
    const auto& profile = GameProfile::get();
    // Records whose id none of the lists asked before them knows.
    auto firstOnlyIn = [](const auto& list, auto knownBefore) -> std::shared_ptr<ProfileObject> {
        for (const auto& record : list) {
            if (!knownBefore(record->objectId())) return record;
        }
        return nullptr;
    };
    auto item = profile.items().empty() ? nullptr : profile.items().front();
    auto merchandise = firstOnlyIn(profile.merchandise(),
                                   [&](int id) { return profile.getItemWithId(id) != nullptr; });
    auto tile = firstOnlyIn(profile.tiles(), [&](int id) {
        return profile.getItemWithId(id) || profile.getMerchandiseWithId(id);
    });
    auto wall = firstOnlyIn(profile.walls(), [&](int id) {
        return profile.getItemWithId(id) || profile.getMerchandiseWithId(id) ||
               profile.getTileWithId(id);
    });
    // A record of each kind is needed; without one, the comparison below would show nothing.
    ASSERT_TRUE(item && merchandise && tile && wall);
    const int unknown = 987654321;
    // Ids go in wall first, with an unknown id second. The expected list keeps the input order and
    // drops the unknown id.
    hud->openers().showSpecialOfferMenu(
        {wall->objectId(), unknown, item->objectId(), merchandise->objectId(), tile->objectId()});
    ASSERT_EQ(hud->popUps().getPopUpQueue().size(), 1u);
    const auto& records = queued(0)->args.records;
    const GameProfile::ProfileList expected{wall, item, merchandise, tile};
    EXPECT_EQ(records, expected);
}

TEST_F(HudOpenersTest, BuyGemsAnsweredYesQueuesTheGemShopUnlessOneIsOpen) {
    registerEveryKind();
    for (bool alreadyOpen : {false, true}) {
        SCOPED_TRACE(alreadyOpen);
        // With the charms flag already up, answering yes must queue nothing; with it down, it
        // queues one PurchaseCharmsMenu.
        hud->openers().setCharmsOpen(alreadyOpen);
        hud->openers().notEnoughGems();
        // Gives the notification box time to become the active pop-up before its title and button
        // are read.
        advance(0.52f);
        auto box = std::dynamic_pointer_cast<NotificationMenu>(hud->popUps().getActivePopUp());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->getTitle(), "Buy Gems?");
        EXPECT_EQ(box->getMessage(), "You don't have enough Gems.\n Do you want to buy more?");
        auto yes = box->getFirstButton();
        tap(yes->convertToWorldSpace(Point(yes->width() / 2, yes->height() / 2)));
        ASSERT_EQ(hud->popUps().getPopUpQueue().size(), alreadyOpen ? 0u : 1u);
        if (!alreadyOpen) {
            EXPECT_EQ(queued(0)->name, "PurchaseCharmsMenu");
            // Dequeued so the next round starts from an empty queue.
            hud->popUps().removeFirstFromPopUpQueue();
        }
    }
}

TEST_F(HudOpenersTest, AQuestButtonStaysDisabledUntilItsPopUpCloses) {
    registerEveryKind();
    // The quest button with tag 2; the queued pop-up's args.number of 2 matches that tag.
    auto button = std::dynamic_pointer_cast<MenuItem>(hud->getQuestButtons()->getChildByTag(2));
    ASSERT_NE(button, nullptr);
    hud->openQuestMenu(button.get());
    // The button is disabled at once, so another tap cannot open the quest pop-up a second time.
    EXPECT_FALSE(button->isEnabled());
    ASSERT_EQ(hud->popUps().getPopUpQueue().size(), 1u);
    EXPECT_EQ(queued(0)->args.number, 2);
}

TEST_F(HudOpenersTest, ThePrizeButtonNotesThatTheChallengeWasShown) {
    registerEveryKind();
    // Prize mode is on and the mark shown, so the click has a mark to remove and a notification to
    // record.
    state->prizeMode.isPrizeModeActive = true;
    hud->marks().showExclamationMarkPrize();
    hud->challenge().clickPrizeBtn();
    EXPECT_TRUE(state->prizeMode.prizeNotificationDisplayed);
    // The prize mark is gone from the prize button after the click.
    EXPECT_EQ(hud->getPrizeModeBtn()->getChildByTag(HudMarks::kPrizeMarkTag), nullptr);
}

}  // namespace
}  // namespace boutique::test
