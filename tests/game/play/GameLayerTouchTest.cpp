// The store view's modes and touches through the real touch dispatcher on the virtual clock:
// taps select, a finger resting 0.2 s picks an object up, an early move pans, a second finger
// takes a waiting floor object off the floor but leaves a wall object, and a tap in normal
// play answers by the kind of object.

#include <gtest/gtest.h>

#include <functional>

#include "engine/MenuItem.h"
#include "game/data/StorageItem.h"
#include "game/play/FloorMenu.h"
#include "game/play/HudLayer.h"
#include "game/play/HudScreens.h"
#include "game/play/WalkthroughManager.h"
#include "game/store/ItemClasses.h"
#include "support/GameLayerTestPeer.h"
#include "support/HudFloorMenuTestPeer.h"
#include "support/LogCapture.h"
#include "support/StoreTouchFixture.h"

namespace boutique::test {
namespace {

class GameLayerTouchTest : public StoreTouchFixture {};

TEST_F(GameLayerTouchTest, InEditModeATapSelectsAHoldPicksUpAnEarlyMovePans) {
    layer->setEditing(true);
    ASSERT_EQ(layer->gameMode(), GameLayer::kModeEdit);
    const Point home(3, 4), target(3, 6);
    auto table = placed(kTable, home);
    ASSERT_EQ(level->contents().pickItemAt(level->geometry().transformTileToTileSpace(home)),
              table);

    struct Case {
        const char* name;
        double moveAfter;  // seconds the finger rests before it moves to the target tile
        bool selected;
        Point endsOn;
        bool panned;
    };
    for (const Case& c : {
             Case{"tap", -1, true, home, false},
             Case{"hold, then drag", 0.25, true, target, false},
             Case{"early move", 0.1, false, home, true},
         }) {
        SCOPED_TRACE(c.name);
        layer->deselectObject();
        table->moveToTile(home);
        // Zoomed in, so that the view has room to move.
        layer->camera().setInitialPosition();
        layer->setScale(layer->camera().maxScale());
        layer->setPosition(layer->camera().adjustPositionInboundsOffset(layer->getPosition(), 0));
        const Point start = layer->getPosition();
        const Point from = viewPointOfTile(home);
        const Point to = viewPointOfTile(target);

        down(from);
        if (c.moveAfter >= 0) {
            run(c.moveAfter);
            // A finger reports its way in several moves.
            for (float f : {0.25f, 0.5f, 0.75f, 1.0f}) move(from + (to - from) * f);
            run(0.1);

            up(to);
        } else {
            run(0.1);
            up(from);
        }
        run(1);
        EXPECT_EQ(layer->selectedObject() == table, c.selected);
        EXPECT_EQ(table->tilePosition(), c.endsOn);
        EXPECT_EQ(layer->getPosition() != start, c.panned);
    }
}

TEST_F(GameLayerTouchTest, TheSelectedObjectIsLetGoOnlyWhereItMayStand) {
    layer->setEditing(true);
    auto table = placed(kTable, Point(3, 4));
    auto blocker = placed(kTable, Point(5, 4));
    tapTile(Point(3, 4));
    ASSERT_EQ(layer->selectedObject(), table);
    EXPECT_EQ(layer->lastGoodPosition(), Point(3, 4));

    // A tap on an empty tile carries it there; onto the other table it stands red.
    tapTile(Point(3, 6));
    EXPECT_EQ(table->tilePosition(), Point(3, 6));
    EXPECT_TRUE(GameLayerTestPeer::validPosition(*layer));
    down(viewPointOfTile(Point(3, 6)));
    move(viewPointOfTile(Point(5, 4)));
    up(viewPointOfTile(Point(5, 4)));
    ASSERT_EQ(table->tilePosition(), Point(5, 4));
    EXPECT_FALSE(GameLayerTestPeer::validPosition(*layer));

    // Tapping it again does not let go of it while it stands there.
    tapTile(Point(5, 4));
    EXPECT_EQ(layer->selectedObject(), table);

    // Choosing another object puts it back where it last stood validly.
    tapTile(Point(2, 2));  // empty: carries the table there, valid again
    EXPECT_TRUE(GameLayerTestPeer::validPosition(*layer));
    tapTile(Point(2, 2));
    EXPECT_EQ(layer->selectedObject(), nullptr);
    EXPECT_EQ(blocker->tilePosition(), Point(5, 4));
}

TEST_F(GameLayerTouchTest, AnObjectLeftRedGoesBackWhereItStoodWhenTheSelectionIsDropped) {
    // The ways the selection is let go of without a tap on the floor: a floor change through
    // the floor menu, and the next card bought in the shop.
    struct Case {
        const char* name;
        std::function<void()> drop;
    };
    auto hud = HudLayer::existing();
    ASSERT_NE(hud, nullptr);
    ASSERT_GE(layer->floors().size(), 2u);
    const Case cases[] = {
        {"floor menu",
         [&] {
             layer->floors()[1]->unlock();
             hud->floorMenu().openCloseFloorMenu();
             ASSERT_NE(HudFloorMenuTestPeer::getFloorMenu(hud->floorMenu()), nullptr);
             auto button = HudFloorMenuTestPeer::getFloorMenu(hud->floorMenu())->floorButton(1);
             ASSERT_NE(button, nullptr);
             button->activate();
             ASSERT_EQ(layer->gameLevel(), layer->floors()[1]);
         }},
        {"next card", [&] { layer->putNewItem(record(kTable)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layer->setLevelPreserveState(layer->floors()[0], true);
        run(2);  // the camera glides to the floor before fingers land on it
        level = layer->getLevel();
        clearFloor();
        layer->setEditing(true);
        auto table = placed(kTable, Point(3, 4));
        placed(kTable, Point(5, 4));
        tapTile(Point(3, 4));
        ASSERT_EQ(layer->selectedObject(), table);
        down(viewPointOfTile(Point(3, 4)));
        move(viewPointOfTile(Point(5, 4)));
        up(viewPointOfTile(Point(5, 4)));
        ASSERT_EQ(table->tilePosition(), Point(5, 4));
        ASSERT_FALSE(GameLayerTestPeer::validPosition(*layer));

        c.drop();
        EXPECT_NE(layer->selectedObject(), table);
        EXPECT_EQ(table->tilePosition(), Point(3, 4));
        EXPECT_TRUE(table->canMoveToTileWithDirection(table->tilePosition(), table->currentDir()));
        layer->setEditing(false);
    }
}

TEST_F(GameLayerTouchTest, ASecondFingerTakesAWaitingFloorObjectOffButNotAWallObject) {
    layer->setEditing(true);
    struct Case {
        const char* name;
        bool wall;
        bool staysOnFloor;
    };
    for (const Case& c : {Case{"floor object", false, false}, Case{"wall object", true, true}}) {
        SCOPED_TRACE(c.name);
        if (c.wall) {
            layer->putWallItem(record(kWindow));
            tap(viewPointOf(wallPoint(2)));
            ASSERT_EQ(layer->gameMode(), GameLayer::kModeNewWallItem);
        } else {
            layer->putNewItem(record(kTable));
            tapTile(Point(3, 4));
            ASSERT_EQ(layer->gameMode(), GameLayer::kModeNewItem);
        }
        auto waiting = layer->theNewObject();
        ASSERT_NE(waiting, nullptr);
        ASSERT_EQ(waiting->getParent(), level.get());

        down(viewPointOfTile(Point(5, 6)), 1);
        down(viewPointOfTile(Point(2, 7)), 2);
        move(viewPointOfTile(Point(2, 8)), 2);
        up(viewPointOfTile(Point(2, 8)), 2);
        up(viewPointOfTile(Point(5, 6)), 1);
        EXPECT_EQ(waiting->getParent() == level.get(), c.staysOnFloor);
        EXPECT_EQ(layer->theNewObject(), waiting) << "it still waits for the next tap";
    }
}

TEST_F(GameLayerTouchTest, AWallObjectIsNeverBoughtOnACellAnotherHolds) {
    clearFloor();  // nothing stands in front of the walls
    layer->setEditing(true);
    const int coins = this->coins();
    layer->putWallItem(record(kWindow));
    tap(viewPointOf(wallPoint(2)));
    auto window = layer->theNewObject();
    ASSERT_NE(window, nullptr);
    const Point hung = window->tilePosition();

    // Dragged onto the window the new game hangs at wall 7, it stays where it was.
    down(viewPointOf(pointOn(window)));
    move(viewPointOf(wallPoint(7)));
    up(viewPointOf(wallPoint(7)));
    EXPECT_EQ(window->tilePosition(), hung);

    // Another object takes its cell on the wall map behind the floor's back: a tap buys
    // nothing.
    auto intruder = Item::create<WallItem>(kWindow);
    intruder->setTilePositionAndDirection(hung, window->currentDir());
    level->placement().addWallItemToMapMatrixToPoint(intruder, hung);
    tap(viewPointOf(pointOn(window)));
    EXPECT_EQ(this->coins(), coins);
    EXPECT_EQ(layer->theNewObject(), window);
    level->placement().removeWallItemOnMapMatrix(*intruder);

    // Free again, the same tap buys it there.
    down(viewPointOf(pointOn(window)));
    move(viewPointOf(wallPoint(2)));
    up(viewPointOf(wallPoint(2)));
    tap(viewPointOf(pointOn(window)));
    EXPECT_EQ(this->coins(), coins - record(kWindow)->priceCoins());
    EXPECT_EQ(layer->theNewObject(), nullptr);
}

TEST_F(GameLayerTouchTest, InNormalPlayATapAnswersByKind) {
    auto machine = placed(31001, Point(4, 4));
    ASSERT_EQ(machine->currentState(), 0);
    tapTile(Point(4, 4));
    EXPECT_EQ(machineMenus(), std::vector<int>{31001});
    EXPECT_EQ(layer->selectedObject(), machine);

    // A tap on the floor only lets go of the selection.
    tapTile(Point(2, 6));
    EXPECT_EQ(layer->selectedObject(), nullptr);

    // A gift with the storage full stays, with the message.
    state->inventory.storageCapacity = 0;
    auto gift = placed(81000, Point(4, 6));
    tapTile(Point(4, 6));
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().back().first, "Storage Full");
    EXPECT_EQ(gift->getParent(), level.get());

    // With room in storage the tap asks for the gift's pop-up and hands it the gift; the gift
    // stays on the floor until its content was received. Without that pop-up (not built
    // yet) the tap says so once and leaves the gift where it is.
    state->inventory.storageCapacity = 100;
    {
        HudScreens::remove(ScreenKind::GiftMenu);
        LogCapture log;
        tapTile(Point(4, 6));
        EXPECT_NE(log.text().find("GiftMenu"), std::string::npos);
        EXPECT_EQ(gift->getParent(), level.get());
        EXPECT_EQ(layer->selectedObject(), nullptr);
        tapTile(Point(4, 6));
        EXPECT_EQ(gift->getParent(), level.get());
    }
    std::shared_ptr<Node> handed;
    HudScreens::add(ScreenKind::GiftMenu, [&](const ScreenArgs& args) {
        handed = args.object;
        return std::shared_ptr<Node>();
    });
    tapTile(Point(4, 6));
    EXPECT_EQ(handed, gift);
    EXPECT_EQ(gift->getParent(), level.get());
    HudScreens::remove(ScreenKind::GiftMenu);

    // The cashier desk asks for the collections and keeps no selection. The HUD here lacks
    // the collections screen, so the request shows in the log.
    HudScreens::remove(ScreenKind::RewardItemsMenu);
    LogCapture log;
    tapTile(Point(1, 1));
    EXPECT_NE(log.text().find("RewardItemsMenu"), std::string::npos);
    EXPECT_EQ(layer->selectedObject(), nullptr);
}

TEST_F(GameLayerTouchTest, AnIdleMachineOpensItsMenuAfterAOneShotGuide) {
    // A shop or sewing guide ("Buy a table") leaves the walkthrough active in its one-shot
    // state; only the profile walkthrough's first step keeps the machines quiet.
    auto machine = placed(31001, Point(4, 4));
    auto& guide = WalkthroughManager::sharedWalkthroughManager();
    guide.setIsWalkthroughActive(true);
    ASSERT_EQ(guide.state(), WalkthroughManager::kOneShotShown);
    tapTile(Point(4, 4));
    EXPECT_EQ(machineMenus(), std::vector<int>{31001});
    EXPECT_EQ(layer->selectedObject(), machine);
    guide.setIsWalkthroughActive(false);
}

}  // namespace
}  // namespace boutique::test
