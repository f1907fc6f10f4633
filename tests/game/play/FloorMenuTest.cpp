// The HUD's floor menu over the real store view and floors: the buttons rising and sinking,
// which floor each shows as active, the unlock question for the next locked floor, and what
// its Yes buys when questions wait in the queue or the floor was bought another way.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/BitmapFontLabel.h"
#include "engine/LayerColor.h"
#include "engine/MenuItem.h"
#include "engine/ScreenProfile.h"
#include "engine/render/SoftwareRenderer.h"
#include "foundation/UserDefaults.h"
#include "game/data/ExpandObject.h"
#include "game/data/GameProfile.h"
#include "game/data/StoreObject.h"
#include "game/kit/ui/NotificationMenu.h"
#include "game/play/FloorMenu.h"
#include "game/play/HudLayer.h"
#include "game/runner/LabelContrast.h"
#include "game/runner/SceneDump.h"
#include "game/store/Level.h"
#include "support/HudCommerceButtonsTestPeer.h"
#include "support/HudFloorMenuTestPeer.h"
#include "support/PlayFixture.h"
#include "support/ScreenLayoutChecks.h"
#include "support/Stage.h"

namespace boutique::test {
namespace {

// Fixture that starts a real scene and reaches the HUD's floor menu through the test peer. The
// floor and button helpers index floors 0 to 3, which SetUp checks exist.
class FloorMenuTest : public PlayFixture {
protected:
    // A failed ASSERT here stops the test before its body runs. The layer and HUD are fetched
    // after startScene, so they belong to the scene just started.
    void SetUp() override {
        PlayFixture::SetUp();
        scene = startScene();
        layer = GameLayer::get();
        hud = HudLayer::existing();
        ASSERT_NE(layer, nullptr);
        ASSERT_NE(hud, nullptr);
        ASSERT_EQ(layer->floors().size(), 4u);
    }

    // No bounds check: callers stay within 0 to 3, the four floors SetUp asserted.
    const std::shared_ptr<Level>& floor(int i) const { return layer->floors()[std::size_t(i)]; }

    // Unlocks floors 0 through `last` inclusive: unlockUpTo(1) unlocks floors 0 and 1. It never
    // locks anything, so inside one test the unlocks of earlier loop cases persist.
    void unlockUpTo(int last) {
        for (int i = 0; i <= last; ++i) floor(i)->unlock();
    }

    // Returns nullptr once the peer reports no menu, as after the buttons have sunk, so callers
    // can assert on it rather than crash.
    std::shared_ptr<MenuItem> button(int i) const {
        const auto& menu = HudFloorMenuTestPeer::getFloorMenu(hud->floorMenu());
        return menu ? menu->floorButton(i) : nullptr;
    }

    // A tap on floor button i of the open menu.
    void tapFloor(int i) {
        // An ASSERT failure here returns only from this helper; the calling test keeps running.
        auto b = button(i);
        ASSERT_NE(b, nullptr);
        b->activate();
    }

    // The "Floor locked" boxes waiting in the HUD's queue.
    std::vector<std::shared_ptr<NotificationMenu>> questions() const {
        // Keeps the queue's order, so asked[0] is the question queued first.
        std::vector<std::shared_ptr<NotificationMenu>> found;
        for (const auto& popUp : hud->popUps().getPopUpQueue()) {
            auto box = std::dynamic_pointer_cast<NotificationMenu>(popUp);
            // Comparing optionals skips boxes with no title as well as boxes with another title.
            if (box && box->getTitle() == std::optional<std::string>("Floor locked")) {
                found.push_back(box);
            }
        }
        return found;
    }

    // Drops boxes from the front until none are left. Tests call this before a Yes, so any box the
    // Yes queues (such as "Buy Coins?") is the only thing left to find.
    void emptyQueue() {
        while (!hud->popUps().getPopUpQueue().empty()) hud->popUps().removeFirstFromPopUpQueue();
    }

    // True if any queued NotificationMenu has exactly this title.
    bool queued(const std::string& title) const {
        for (const auto& popUp : hud->popUps().getPopUpQueue()) {
            auto box = std::dynamic_pointer_cast<NotificationMenu>(popUp);
            if (box && box->getTitle() == std::optional<std::string>(title)) return true;
        }
        return false;
    }

    // Where the floor number sits on its button tells which picture the button has.
    static Point labelOf(const MenuItem& b) {
        // The last child is taken to be the number label. A childless button yields (-1, -1), so
        // the comparison fails instead of dereferencing nothing.
        return b.getChildren().empty() ? Point(-1, -1) : b.getChildren().back()->getPosition();
    }

    std::shared_ptr<GameScene> scene;
    std::shared_ptr<GameLayer> layer;
    std::shared_ptr<HudLayer> hud;
};

// Every button the HUD shows, where it is drawn.
void collectHudButtons(const Node& node, std::vector<Rect>& found) {
    if (!node.isVisible()) return;
    if (dynamic_cast<const MenuItem*>(&node)) found.push_back(drawnRect(node));
    for (const auto& child : node.getChildren()) collectHudButtons(*child, found);
}

// The left expand arrow stands beside the floor's front left edge, in the column the floor
// buttons rise into: it steps aside while they are up (a rack being placed keeps them up),
// and after an expansion the whole grown floor is shown, its arrow on the screen and clear
// of the Floors and Show buttons.
TEST_F(FloorMenuTest, TheLeftExpandArrowStaysClearOfTheButtonsBeforeAndAfterAnExpansion) {
    const Size screen = ScreenProfile::pointSize();
    // Checks that the arrow's drawn rect lies inside the screen and overlaps no visible HUD
    // button. `when` labels each failure with the stage being checked.
    auto arrowClear = [&](const char* when) {
        const Rect arrow = drawnRect(*floor(0)->expandHeight());
        EXPECT_GE(arrow.minX(), 0) << when;
        EXPECT_LE(arrow.maxX(), screen.width) << when;
        EXPECT_GE(arrow.minY(), 0) << when;
        EXPECT_LE(arrow.maxY(), screen.height) << when;
        std::vector<Rect> buttons;
        collectHudButtons(*hud, buttons);
        ASSERT_FALSE(buttons.empty());
        for (const Rect& b : buttons) {
            EXPECT_FALSE(arrow.intersectsRect(b))
                << when << ": the arrow at (" << arrow.minX() << ", " << arrow.minY()
                << ") lies under a button at (" << b.minX() << ", " << b.minY() << ")";
        }
    };
    arrowClear("the floor as it starts");
    const auto& arrow = floor(0)->expandHeight();
    // Waiting 0.4 s covers the 0.3 s rise, so the buttons are fully up when visibility is checked.
    hud->floorMenu().openCloseFloorMenu();
    run(0.4);
    EXPECT_FALSE(arrow->isVisible()) << "it steps aside for the risen floor buttons";
    // Closing alone does not bring the arrow back. It returns only after the 0.4 s that the
    // sinking takes.
    hud->floorMenu().openCloseFloorMenu();
    EXPECT_FALSE(arrow->isVisible()) << "the tap that closed the menu does not reach it";
    run(0.4);
    EXPECT_TRUE(arrow->isVisible()) << "back once the buttons have sunk";
    arrowClear("the floor buttons sunk");

    // The first available expansion is applied, and the floor's map size must then match that
    // expansion's size.
    auto expansions = GameProfile::get().getAllAvailableExpand();
    ASSERT_TRUE(expansions && !expansions->empty());
    const FloorSize grown = expansions->front()->size();
    hud->expand(*expansions->front());
    run(0.5);
    ASSERT_EQ(floor(0)->mapSize(), Size(grown.width, grown.height));
    arrowClear("after an expansion");
    // The grown floor's left and front corners, where its front edges end, both on the screen.
    const Size tile = floor(0)->tileSize();
    const float width = floor(0)->mapSize().width;
    for (const Point corner :
         {Point(0, width * tile.height / 2), Point(width * tile.width / 2, 0)}) {
        const Point at = floor(0)->convertToWorldSpace(corner);
        EXPECT_TRUE(Rect(0, 0, screen.width, screen.height).containsPoint(at))
            << "a corner of the grown floor at (" << at.x << ", " << at.y << ")";
    }
}

// The screen checks read the floors screen as the frame shows it: with the floor buttons up,
// its labels show and read and the active floor's button shows. A near-black layer at alpha
// 235 over the whole screen leaves the scene as it was (every label and the button visible)
// but hides them all: the screen fails. One of its words faded to opacity 90 or 40 does not
// read.
TEST_F(FloorMenuTest, TheScreenChecksSeeWhatTheFloorsScreenShows) {
    // The phone's frame drawn, as the runner draws it.
    Director::get().setRenderer(SoftwareRenderer::create(480, 320));
    // Resets the renderer when the test scope ends, even after an ASSERT returns early, so later
    // tests do not keep the software renderer.
    struct Undrawn {
        ~Undrawn() { Director::get().setRenderer(nullptr); }
    } undrawn;
    hud->floorMenu().openCloseFloorMenu();
    run(1);
    // Advances one frame so the measurement reads what was last drawn.
    auto measured = [&] {
        run(kFrame);
        return nlohmann::json::parse(LabelContrast::json(LabelContrast::measureScreen()));
    };
    // How the Floors button's caption reads: its ratio, or none when it shows no text.
    auto caption = [](const nlohmann::json& measures) -> std::optional<double> {
        for (const auto& m : measures) {
            if (m["text"] != "Floors") continue;
            if (m["inkPixels"].get<int>() < LabelContrast::kFewestPixels) return std::nullopt;
            return m["contrast"].get<double>() / LabelContrast::readableFor(m["points"]);
        }
        return std::nullopt;
    };
    std::string why;
    auto clear = measured();
    EXPECT_EQ(layout::noLabelShownFaults(clear, false), "");
    EXPECT_TRUE(LabelContrast::shows("active_floor_button.png", why)) << why;
    ASSERT_TRUE(caption(clear)) << "the caption shows";
    EXPECT_GE(*caption(clear), 1.0) << "and reads";

    // Alpha 235 at z-order 100000 draws over everything while leaving every node visible, so only
    // measurements taken from the frame can notice it.
    auto veil = LayerColor::create(Color4B{12, 8, 10, 235});
    scene->addChild(veil, 100000);
    const auto veiled = measured();
    EXPECT_NE(layout::noLabelShownFaults(veiled, false), "") << veiled.dump(1);
    EXPECT_FALSE(LabelContrast::shows("active_floor_button.png", why));
    EXPECT_NE(why.find("is covered"), std::string::npos) << why;
    // Removed before the fade checks, so those checks see the caption uncovered.
    veil->removeFromParent(true);

    Node* label = SceneDump::findShown("Floors");
    ASSERT_NE(label, nullptr);
    // Each fade is checked on its own: the caption must either vanish or read below its ratio.
    for (const std::uint8_t opacity : {90, 40}) {
        SCOPED_TRACE(int(opacity));
        label->setOpacity(opacity);
        const auto reads = caption(measured());
        EXPECT_TRUE(!reads || *reads < 1.0)
            << "the faded caption reads at " << *reads << " times its ratio";
    }
}

TEST_F(FloorMenuTest, ButtonsRiseInThreeTenthsOfASecondAndSinkBackWhenClosed) {
    // The expected positions below scale with these factors, so the test holds on any screen
    // profile.
    const float e = ScreenProfile::getEnlargingScaleFactor();
    const float y = ScreenProfile::getVerticalScaleFactor();
    // Stores an offer entry so the special offer counts as on. The button is made visible so the
    // test can watch the menu hide it and closing bring it back.
    UserDefaults::standard().setObjectForKey(Value(Dictionary{{"7", Value(1)}}),
                                             "currentOffersDict");
    HudCommerceButtonsTestPeer::getSpecialOfferBtn(*hud)->setVisible(true);

    hud->floorMenu().openCloseFloorMenu();
    auto menu = HudFloorMenuTestPeer::getFloorMenu(hud->floorMenu());
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(hud->floorMenu().getIsFloorMenuOpened());
    EXPECT_EQ(menu->getParent(), hud.get());
    EXPECT_EQ(menu->getZOrder(), 3);
    EXPECT_EQ(menu->getPosition(), Point(30 * e, 82 * e));
    EXPECT_FALSE(HudCommerceButtonsTestPeer::getSpecialOfferBtn(*hud)->isVisible())
        << "side buttons make way";

    // Halfway through the 0.3 s rise, the top button sits strictly between 0 and its final 160*y.
    run(0.15);
    const float halfway = button(3)->getPosition().y;
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 160 * y);
    run(0.2);
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(button(i), nullptr);
        EXPECT_EQ(button(i)->getTag(), i);
        // Buttons end 50 points apart, starting at 10: y = 10, 60, 110, 160 for floors 0 to 3,
        // times the vertical factor.
        EXPECT_NEAR(button(i)->getPosition().y, (50 * i + 10) * y, 0.01) << "floor " << i;
        EXPECT_EQ(button(i)->getPosition().x, 0);
    }

    // Closing clears the open flag and disables the buttons at once, before any movement.
    hud->floorMenu().openCloseFloorMenu();
    EXPECT_FALSE(hud->floorMenu().getIsFloorMenuOpened()) << "at once, before the buttons are down";
    EXPECT_FALSE(button(2)->isEnabled());
    EXPECT_TRUE(HudCommerceButtonsTestPeer::getSpecialOfferBtn(*hud)->isVisible())
        << "its offer is still on";
    EXPECT_FALSE(hud->getPrizeModeBtn()->isVisible()) << "no challenge runs";
    run(0.2);
    EXPECT_NE(HudFloorMenuTestPeer::getFloorMenu(hud->floorMenu()), nullptr) << "still sinking";
    // After 0.4 s in all the menu is off the HUD. The local `menu` pointer still holds it, which
    // lets the test read button 3 back at (0, 0).
    run(0.2);
    EXPECT_EQ(HudFloorMenuTestPeer::getFloorMenu(hud->floorMenu()), nullptr);
    EXPECT_EQ(menu->getParent(), nullptr);
    EXPECT_EQ(menu->floorButton(3)->getPosition(), Point(0, 0));
}

TEST_F(FloorMenuTest, EachButtonShowsItsNumberAndWhetherItIsShownUnlockedOrLocked) {
    unlockUpTo(1);
    hud->floorMenu().openCloseFloorMenu();
    // Label offsets tell the button art apart: active (23, 18), unlocked (19, 15), locked (19,
    // 16). With floors 0 and 1 unlocked and floor 0 shown, floor 0 is active, floor 1 unlocked,
    // and floors 2 and 3 locked.
    const float s = ScreenProfile::getEnlargingScaleFactor() / ScreenProfile::getImageScaleFactor();
    const Point active(23 * s, 18 * s), unlocked(19 * s, 15 * s), locked(19 * s, 16 * s);
    const Point expected[4] = {active, unlocked, locked, locked};
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(button(i), nullptr);
        EXPECT_EQ(labelOf(*button(i)), expected[i]) << "floor " << i;
        auto label = std::dynamic_pointer_cast<BitmapFontLabel>(button(i)->getChildren().back());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), std::to_string(i));
    }
}

TEST_F(FloorMenuTest, ALockedFloorOffersTheLowestLockedOneAtItsPrice) {
    struct Case {
        const char* name;
        int lastUnlocked;
        int tapped;
        std::string question;
        int offered;
    };
    // The offer is always the lowest locked floor, whichever floor is tapped. With floors 0 and 1
    // unlocked, a tap on floor 3 offers floor 2 for 15 gems. Case two's Yes unlocks floor 2, which
    // case three then builds on.
    for (const Case& c : {
             Case{"floor 1 of a one-floor store", 0, 1,
                  "Do you want to unlock new floor for 60000 coins?", 1},
             Case{"floor 3 with floors 0 and 1 unlocked", 1, 3,
                  "Do you want to unlock new floor for 15 gems?", 2},
             Case{"floor 3 with floors 0 to 2 unlocked", 2, 3,
                  "Do you want to unlock new floor for 25 gems?", 3},
         }) {
        SCOPED_TRACE(c.name);
        unlockUpTo(c.lastUnlocked);
        emptyQueue();
        hud->floorMenu().openCloseFloorMenu();
        tapFloor(c.tapped);
        auto asked = questions();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0]->getMessage(), std::optional<std::string>(c.question));
        EXPECT_FALSE(hud->floorMenu().getIsFloorMenuOpened()) << "outside editing the menu closes";

        // Balances are raised after the question exists and recorded just before Yes. Both
        // currencies are compared with the offered floor's prices, so a coin floor that also took
        // gems would fail.
        state->setPlayerMoney(100000);
        state->setPlayerGems(100);
        const int coins = this->coins(), gems = state->playerGems();
        // Emptying the queue first leaves only what the Yes itself queues.
        emptyQueue();
        asked[0]->exitWithYesSelector();
        EXPECT_TRUE(floor(c.offered)->isUnlocked());
        for (int i = c.offered + 1; i < 4; ++i) EXPECT_FALSE(floor(i)->isUnlocked());
        EXPECT_EQ(coins - this->coins(), int(StoreObject::floorPriceCoins(c.offered)));
        EXPECT_EQ(gems - state->playerGems(), int(StoreObject::floorPriceGems(c.offered)));
        EXPECT_EQ(layer->gameLevel(), floor(c.offered)) << "the new floor is shown";
        run(1);
        // Returns to floor 0 so the next case starts from the ground floor.
        layer->changeToFloor(0);
        run(1);
    }
}

TEST_F(FloorMenuTest, ShortOfCoinsOrGemsYesOffersThePurchaseAndBuysNothing) {
    struct Case {
        const char* name;
        int lastUnlocked;
        const char* prompt;
    };
    for (const Case& c : {Case{"coins", 0, "Buy Coins?"}, Case{"gems", 1, "Buy Gems?"}}) {
        SCOPED_TRACE(c.name);
        unlockUpTo(c.lastUnlocked);
        // 59999 coins is one short of floor 1's 60000, and 14 gems is one short of floor 2's 15.
        // The coins case offers floor 1 and the gems case floor 2, even though floor 3 is tapped.
        state->setPlayerMoney(59999);
        state->setPlayerGems(14);
        emptyQueue();
        hud->floorMenu().openCloseFloorMenu();
        tapFloor(3);
        auto asked = questions();
        ASSERT_EQ(asked.size(), 1u);
        emptyQueue();
        asked[0]->exitWithYesSelector();
        EXPECT_TRUE(queued(c.prompt));
        EXPECT_FALSE(floor(c.lastUnlocked + 1)->isUnlocked());
        EXPECT_EQ(coins(), 59999);
        EXPECT_EQ(state->playerGems(), 14);
        emptyQueue();
        run(1);
    }
}

// In editing, a tap on an unlocked floor switches to it and rebuilds the menu instead of closing
// it. The new buttons appear in place without rising.
TEST_F(FloorMenuTest, WhileEditingTheMenuStaysOpenAndAnUnlockedFloorBecomesActive) {
    unlockUpTo(1);
    layer->setEditing(true);
    hud->floorMenu().openCloseFloorMenu();
    run(0.5);
    auto first = HudFloorMenuTestPeer::getFloorMenu(hud->floorMenu());
    tapFloor(1);
    EXPECT_EQ(layer->gameLevel(), floor(1));
    EXPECT_TRUE(hud->floorMenu().getIsFloorMenuOpened());
    ASSERT_NE(HudFloorMenuTestPeer::getFloorMenu(hud->floorMenu()), nullptr);
    EXPECT_NE(HudFloorMenuTestPeer::getFloorMenu(hud->floorMenu()), first) << "rebuilt";
    const float s = ScreenProfile::getEnlargingScaleFactor() / ScreenProfile::getImageScaleFactor();
    EXPECT_EQ(labelOf(*button(1)), Point(23 * s, 18 * s)) << "floor 1 is the active one";
    EXPECT_EQ(labelOf(*button(0)), Point(19 * s, 15 * s));
    EXPECT_NEAR(button(3)->getPosition().y, 160 * ScreenProfile::getVerticalScaleFactor(), 0.01)
        << "in place at once";
    EXPECT_TRUE(layer->isEditing());
}

// Editing keeps the menu open, so two taps queue two questions, and both offer floor 2 as the
// lowest locked floor.
TEST_F(FloorMenuTest, TwoQueuedQuestionsBuyTheFloorTheyOfferedOnce) {
    unlockUpTo(1);
    state->setPlayerGems(100);
    layer->setEditing(true);
    hud->floorMenu().openCloseFloorMenu();
    tapFloor(2);
    tapFloor(3);
    auto asked = questions();
    ASSERT_EQ(asked.size(), 2u);
    for (const auto& box : asked) {
        EXPECT_EQ(box->getMessage(),
                  std::optional<std::string>("Do you want to unlock new floor for 15 gems?"));
    }

    // The first Yes takes 15 of the 100 gems, leaving 85, and shows floor 2.
    asked[0]->exitWithYesSelector();
    EXPECT_TRUE(floor(2)->isUnlocked());
    EXPECT_EQ(layer->gameLevel(), floor(2));
    EXPECT_EQ(state->playerGems(), 85);
    asked[1]->exitWithYesSelector();
    EXPECT_FALSE(floor(3)->isUnlocked()) << "the second Yes never buys the floor above";
    EXPECT_EQ(state->playerGems(), 85) << "nor charges again";
    EXPECT_EQ(layer->gameLevel(), floor(2));
}

TEST_F(FloorMenuTest, YesAfterTheFloorWasBoughtAnotherWayBuysNothing) {
    unlockUpTo(0);
    state->setPlayerMoney(200000);
    state->setPlayerGems(100);
    hud->floorMenu().openCloseFloorMenu();
    tapFloor(1);
    auto asked = questions();
    ASSERT_EQ(asked.size(), 1u);

    // Buying floor 1 directly costs its 60000 coins: 200000 - 60000 = 140000. The question still
    // waiting then finds its floor already bought.
    ASSERT_EQ(layer->buyFloor(floor(1)), GameLayer::FloorPurchase::Bought);
    EXPECT_EQ(coins(), 140000);
    asked[0]->exitWithYesSelector();
    EXPECT_FALSE(floor(2)->isUnlocked());
    EXPECT_EQ(coins(), 140000);
    EXPECT_EQ(state->playerGems(), 100);

    // No does nothing either.
    hud->floorMenu().openCloseFloorMenu();
    tapFloor(2);
    asked = questions();
    ASSERT_EQ(asked.size(), 2u);
    asked[1]->exitWithNoSelector();
    EXPECT_FALSE(floor(2)->isUnlocked());
    EXPECT_EQ(state->playerGems(), 100);
}

}  // namespace
}  // namespace boutique::test
