// The store view's check after editing, on small layouts of the real ground floor (7 x 9
// tiles, its door on the left wall at tile (0, 3)): which problem each layout reports, that
// the run stops at the first, one stage a quarter of a second, and when it does not run.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/play/TutorialManager.h"
#include "game/store/Container.h"
#include "support/GameLayerTestPeer.h"
#include "support/LevelTestPeer.h"
#include "support/StoreTouchFixture.h"

namespace boutique::test {
namespace {

// The tests compare whole lists of tooltips against these texts, so each one must match what the
// store view shows exactly.
const std::string kUpper =
    "Customers can not reach the floor above. You should buy new stairs or an elevator.";
const std::string kAllDoorsBlocked =
    "Not a single customer can enter your store because all the doors are blocked!";
const std::string kSomeDoorsBlocked =
    "Some customers can not enter your store because some of the doors are blocked!";
const std::string kNoDoors =
    "Not a single customer can enter your store because you removed all the doors! You should "
    "have at least one door.";
const std::string kUnreachableGoods =
    "Some of your customers are unable to reach certain items on this floor. You should "
    "rearrange those tables/racks.";
const std::string kNothingToBuy =
    "Customers can not find anything to buy on this floor! You should sew something using "
    "machines.";
const std::string kNoMirror =
    "Some customers can not find any mirrors on this floor. You should buy a new one or "
    "rearrange the existing ones.";
const std::string kNoChangingRoom =
    "Some customers can not find any changing rooms on this floor. You should buy a new one or "
    "rearrange the existing ones.";
const std::string kNoCashier =
    "Some customers in your boutique can not find a place to pay. You should buy a cash "
    "register or rearrange the existing ones.";

// Each helper places objects through the fixture on the current floor, which is 7 x 9 tiles with
// its door at (0, 3).
class ObstacleCheckTest : public StoreTouchFixture {
protected:
    // A row of decorations across the whole floor: nobody walks past it.
    void wallOffRow(int row) {
        // One decoration per column, from x = 0 to the map width minus one, so a row of 7 tiles
        // splits the floor into the rows above it and the rows below it.
        for (int x = 0; x < int(level->mapSize().width); ++x) placed(kDecoration, Point(x, row));
    }
    std::shared_ptr<Container> container(int id, Point tile) {
        // This is nullptr when the placed object is not a Container.
        return std::dynamic_pointer_cast<Container>(placed(id, tile));
    }
    std::shared_ptr<Item> door() const {
        // This takes the first entry of the door list, so the floor must still have a door when it
        // is called.
        return std::dynamic_pointer_cast<Item>(level->contents().getDoors()->front());
    }

    // The tooltips of one whole run.
    std::vector<std::string> check() {
        // Two seconds covers a whole run: the last stage comes at seven quarter-second ticks, 1.75
        // s after the start.
        return toolTipsOf([&] { layer->checkForObstaclesAfterEditExit(); }, 2);
    }
};

TEST_F(ObstacleCheckTest, EachLayoutReportsItsFirstProblemOnly) {
    struct Case {
        const char* name;
        std::function<void()> layout;
        std::vector<std::string> said;
    };
    // The cash register goes at (1, 1), on the same side as the door at (0, 3), so later layouts
    // can cut off other things without cutting it off too.
    auto cashier = [&] { placed(kCashier, Point(1, 1)); };
    const std::vector<Case> cases = {
        {"a door and nothing else: no cash register", [] {}, {kNoCashier}},
        {"everything within reach",
         [&] {
             cashier();
             stock(container(kTable, Point(3, 4)), kShoes, 10);
             placed(kMirror, Point(4, 6));
         },
         {}},
        {"an object on the door's only tile: it stops there",
         [&] { placed(kDecoration, door()->tilePosition()); },
         {kAllDoorsBlocked}},
        {"an empty rack",
         [&] {
             cashier();
             container(kRack, Point(3, 4));
         },
         {kNothingToBuy}},
        {"a perfume stand alone is no shop floor",
         [&] {
             cashier();
             container(kPerfumeStand, Point(3, 4));
         },
         {}},
        {"table goods without a mirror",
         [&] {
             cashier();
             stock(container(kTable, Point(3, 4)), kShoes, 10);
         },
         {kNoMirror}},
        {"rack goods with a mirror but no changing room",
         [&] {
             cashier();
             placed(kMirror, Point(4, 6));
             stock(container(kRack, Point(3, 4)), kPants, 10);
         },
         {kNoChangingRoom}},
        {"table goods behind a row of decorations",
         [&] {
             cashier();
             placed(kMirror, Point(2, 3));
             // Row 5 separates the door and the mirror (rows 3 and below) from the table at (3,
             // 7).
             wallOffRow(5);
             stock(container(kTable, Point(3, 7)), kShoes, 10);
         },
         {kUnreachableGoods}},
        {"a mirror behind a row of decorations",
         [&] {
             cashier();
             // The table at (3, 3) stays on the door's side, but the mirror at (1, 7) is across
             // the wall, so the goods themselves are reachable and only the mirror is not.
             wallOffRow(5);
             placed(kMirror, Point(1, 7));
             stock(container(kTable, Point(3, 3)), kShoes, 10);
         },
         {kNoMirror}},
        {"the cash register cut off",
         [&] {
             // Row 2 shuts off rows 0 and 1 from the door's row 3, and the register at (3, 0) is
             // placed inside that area.
             wallOffRow(2);
             placed(kCashier, Point(3, 0));
         },
         {kNoCashier}},
        {"a floor above bought but out of reach",
         [&] {
             cashier();
             // The floor is bought but can't be reached, which is the only layout here that
             // reports kUpper.
             layer->floors()[1]->unlock();
             layer->floors()[1]->setIsReachable(false);
         },
         {kUpper}},
        {"a floor above still locked is nobody's concern",
         [&] {
             cashier();
             // The test peer sets the lock directly, so the floor counts as not bought while it is
             // still marked unreachable.
             LevelTestPeer::setIsUnlocked(*layer->floors()[1], false);
             layer->floors()[1]->setIsReachable(false);
         },
         {}},
        {"no door: said, and the goods are still looked at",
         [&] {
             // With the door gone, the run reports kNoDoors and still goes on to the later stages,
             // which here report the empty rack.
             door()->removeFromLevel();
             container(kRack, Point(3, 4));
         },
         {kNoDoors, kNothingToBuy}},
    };
    // SCOPED_TRACE puts the case's name on any failure. clearFloor starts each layout from an
    // empty floor.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearFloor();
        c.layout();
        EXPECT_EQ(check(), c.said);
        // After a whole run the scheduler is off, whichever problem was found or none.
        EXPECT_FALSE(layer->isScheduled("obstacleScheduler"));
        // This puts the door back at (0, 3) after a case that removed it, so that door() works in
        // the cases that follow.
        if (!level->contents().getDoors()) placed(kDoor, Point(0, 3), 1);
    }
}

TEST_F(ObstacleCheckTest, GoodsOneOfTwoDoorsCannotReachAreReported) {
    clearFloor();
    // The second door goes on the top wall at (5, 0), so the goods can be reached from two sides.
    auto second = placed(kDoor, Point(5, 0), 0);
    ASSERT_EQ(level->contents().getDoors()->size(), 2u);
    placed(kCashier, Point(1, 4));
    placed(kMirror, Point(2, 6));
    stock(container(kTable, Point(4, 6)), kShoes, 10);
    EXPECT_TRUE(check().empty()) << "both doors reach everything";
    // Blocking only the second door's tile leaves the left door open, which gives the "some doors"
    // message rather than the "all doors" one.
    auto blocker = placed(kDecoration, second->tilePosition());
    EXPECT_EQ(check(), std::vector<std::string>{kSomeDoorsBlocked});
    blocker->removeFromLevel();
    // Row 2 cuts the top door at (5, 0) off from the goods at row 6, while the left door still
    // reaches them.
    wallOffRow(2);
    EXPECT_EQ(check(), std::vector<std::string>{kUnreachableGoods});
}

// This test traces the run's timing.
TEST_F(ObstacleCheckTest, OneStageEveryQuarterSecondTheLastAtSevenTicks) {
    clearFloor();
    // Working through the times: at 0.2 s no tick has passed, so the stage is 0. At 0.3 s the tick
    // at 0.25 s has moved it to 1. At 1.7 s the ticks up to 1.5 s give stage 6, and the seventh
    // tick at 1.75 s has not come yet.
    const auto early = toolTipsOf(
        [&] {
            layer->checkForObstaclesAfterEditExit();
            EXPECT_EQ(GameLayerTestPeer::obstacleCheck(*layer).stage(), 0);
            run(0.2);
            EXPECT_EQ(GameLayerTestPeer::obstacleCheck(*layer).stage(), 0);
            run(0.1);
            EXPECT_EQ(GameLayerTestPeer::obstacleCheck(*layer).stage(), 1);
            run(1.4);
            EXPECT_EQ(GameLayerTestPeer::obstacleCheck(*layer).stage(), 6);
        },
        0);
    EXPECT_TRUE(early.empty());
    // 0.1 s more reaches 1.8 s, past 1.75 s, so the last stage runs and its tooltip appears.
    const auto said = toolTipsOf([] {}, 0.1);
    EXPECT_EQ(said, std::vector<std::string>{kNoCashier});
    EXPECT_FALSE(layer->isScheduled("obstacleScheduler"));

    // A new start while a run goes on begins again from the first stage.
    layer->checkForObstaclesAfterEditExit();
    run(1.0);
    // After 1.0 s the run is at stage 4, and starting it again resets it to stage 0.
    layer->checkForObstaclesAfterEditExit();
    EXPECT_EQ(GameLayerTestPeer::obstacleCheck(*layer).stage(), 0);
}

TEST_F(ObstacleCheckTest, NotDuringTheTutorial) {
    clearFloor();
    // The tutorial's real lock, which the store view reads.
    TutorialManager::sharedTutorialManager().setIsInTutorial(true);
    EXPECT_TRUE(check().empty());
    EXPECT_FALSE(layer->isScheduled("obstacleScheduler"));
}

TEST_F(ObstacleCheckTest, ChangingFloorChecksTheNewFloorWhereOnlyItsGoodsCanSpeak) {
    auto upper = layer->floors()[1];
    upper->unlock();
    upper->setIsReachable(true);
    // Changing floor starts a check on its own, so the tooltips are gathered around the change
    // itself.
    EXPECT_TRUE(toolTipsOf([&] { ASSERT_TRUE(layer->changeToFloor(1)); }, 2).empty())
        << "no doors and no cash register up here is fine";

    layer->changeToFloor(0);
    // Two seconds lets the ground floor's check finish, so its tooltips do not mix with the next
    // ones.
    run(2);
    // The fixture's level is pointed at the upper floor so that container() places the rack there.
    level = upper;
    container(kRack, Point(3, 4));
    EXPECT_EQ(toolTipsOf([&] { layer->changeToFloor(1); }, 2),
              std::vector<std::string>{kNothingToBuy});
}

}  // namespace
}  // namespace boutique::test
