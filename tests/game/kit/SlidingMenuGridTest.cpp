/*
 * Exercises SlidingMenuGrid, which lays menu items out in pages of columns and rows and turns
 * pages with horizontal swipes. In the FreeListTest variant it instead scrolls one long column
 * freely, with glide and bounce. Tests build a grid from makeItems and add it to a scene already
 * holding a TouchRecorder. They then drive it with simulated touches, the wheel and frame steps,
 * reading back the current page, the grid's position and which item indices fired. A PageWatcher
 * set as delegate counts the refreshNavigationButtons calls the grid makes when its page moves.
 */
#include <gtest/gtest.h>

#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "game/kit/ui/SlidingMenuGrid.h"
#include "support/UiFixture.h"

namespace boutique::test {
namespace {

struct PageWatcher : SlidingMenuDelegate {
    void refreshNavigationButtons() override { ++refreshes; }
    int refreshes = 0;
};

// Thirteen 40 x 20 items in pages of 3 x 2, the grid's window 400 x 100 at (40, 100).
class SlidingMenuGridTest : public UiFixture {
protected:
    // Page stride: page p's items start p × 480 to the right, and the grid rests at x 40 − 480 ×
    // p.
    static constexpr float W = 480;

    void SetUp() override {
        UiFixture::SetUp();
        scene = runScene();
        behind = addRecorder(*scene);
    }

    // Items are 40 × 20, tagged with their index, and fire by appending that index, so fired lists
    // indices.
    SlidingMenuGrid::Items makeItems(int count) {
        SlidingMenuGrid::Items items;
        for (int i = 0; i < count; ++i) {
            auto item = MenuItem::create([this, i](MenuItem*) { fired.push_back(i); });
            item->setContentSize(Size(40, 20));
            item->setTag(i);
            items.push_back(item);
        }
        return items;
    }

    // Three columns by two rows gives six items a page, so 13 items need three pages, the last
    // holding only item 12.
    std::shared_ptr<SlidingMenuGrid> pagedGrid(int count = 13) {
        items = makeItems(count);
        auto grid = SlidingMenuGrid::menuWithArrayColsRowsPositionPaddingSizeOffset(
            items, 3, 2, Point(40, 100), Point(50, 40), Size(400, 100), Point(20, 20));
        grid->setDelegate(watcher);
        scene->addChild(grid);
        return grid;
    }

    // Where an item's middle is on the screen now.
    Point centreOf(int index) const {
        // (20, 10) is the middle of a 40 × 20 item in its own space; converting to world space
        // follows the grid as it moves.
        const auto& item = items[static_cast<std::size_t>(index)];
        return item->convertToWorldSpace(Point(20, 10));
    }

    // A single move then a release at the same point, so the swipe's whole distance comes in one
    // step.
    void swipe(Point from, float dx) {
        down(from);
        move(Point(from.x + dx, from.y));
        up(Point(from.x + dx, from.y));
    }

    std::shared_ptr<Scene> scene;
    std::shared_ptr<TouchRecorder> behind;
    std::shared_ptr<PageWatcher> watcher = std::make_shared<PageWatcher>();
    SlidingMenuGrid::Items items;
    std::vector<int> fired;
};

// Rows fill from the top: the offset (20, 20) plus the 40-point row padding puts the top row at y
// 60 and the second at 20, and each page starts W further right.
TEST_F(SlidingMenuGridTest, ThirteenItemsInThreeByTwoMakeThreePages) {
    auto grid = pagedGrid();
    EXPECT_EQ(grid->getIPageCount(), 3);
    EXPECT_EQ(items[0]->getPosition(), Point(20, 60)) << "top row first";
    EXPECT_EQ(items[3]->getPosition(), Point(20, 20));
    EXPECT_EQ(items[6]->getPosition(), Point(W + 20, 60));
    EXPECT_EQ(items[12]->getPosition(), Point(2 * W + 20, 60))
        << "the thirteenth item opens page 2 at its top left";
    EXPECT_EQ(grid->getPosition(), Point(40, 100));
}

// A turn needs more than 10 points: -10 stays and -11 turns forward. A swipe past either end keeps
// the page, whether 11 on page 0 or -11 on page 2. The swipes start at (300, 40), below the
// window's y 100..199, which the grid still takes. Each case removes its grid so the next one
// starts alone in the scene.
TEST_F(SlidingMenuGridTest, ASwipeMustExceedTenPointsToTurnThePage) {
    struct Case {
        int startPage;
        float dx;
        int endPage;
    };
    const Case cases[] = {
        {0, -10, 0}, {0, -11, 1}, {0, 11, 0}, {1, 11, 0}, {2, -11, 2}, {1, -30, 2},
    };
    for (const Case& c : cases) {
        auto grid = pagedGrid();
        grid->setICurrentPage(c.startPage);
        grid->moveToCurrentPageWithDuration(0);
        swipe(Point(300, 40), c.dx);
        stepFrames(40);
        SCOPED_TRACE(testing::Message() << "page " << c.startPage << " swipe " << c.dx);
        EXPECT_EQ(grid->getICurrentPage(), c.endPage);
        EXPECT_EQ(grid->getPosition(), Point(40 - W * static_cast<float>(c.endPage), 100))
            << "the grid rests on its page";
        EXPECT_FALSE(grid->getBMoving());
        EXPECT_TRUE(fired.empty());
        scene->removeChild(grid);
    }
}

// In paging mode even a 1-point move makes the touch a swipe, so it fires nothing. Being under 10
// points, it leaves the grid back on page 0.
TEST_F(SlidingMenuGridTest, TapFiresOnceAndASinglePointMoveFiresNothing) {
    auto grid = pagedGrid();
    tap(centreOf(4));
    EXPECT_EQ(fired, std::vector<int>{4});
    EXPECT_FALSE(items[4]->isSelected());

    down(centreOf(4));
    move(centreOf(4) + Point(1, 0));
    up(centreOf(4) + Point(1, 0));
    EXPECT_EQ(fired, std::vector<int>{4}) << "any movement makes a swipe in paging mode";
    stepFrames(40);
    EXPECT_EQ(grid->getPosition(), Point(40, 100));
}

// 0.3 seconds into the slide to page 1 the grid still reports moving. A new tap on item 7, read
// from its current position, must fire and must not replay the finished swipe.
TEST_F(SlidingMenuGridTest, ATapRightAfterASwipeIsATap) {
    auto grid = pagedGrid();
    swipe(Point(300, 40), -40);
    EXPECT_EQ(grid->getICurrentPage(), 1);
    Director::get().step(0.3f);  // still sliding, still "moving"
    ASSERT_TRUE(grid->getBMoving());
    tap(centreOf(7));
    EXPECT_EQ(fired, std::vector<int>{7});
    EXPECT_EQ(grid->getICurrentPage(), 1) << "the old swipe does not turn the page again";
}

// With a tutorial running, a 60-point drag leaves the grid still. The release fires only an item
// marked for the tutorial, even after that drag.
TEST_F(SlidingMenuGridTest, DuringTheTutorialSwipesAreIgnoredAndOnlyMarkedItemsFire) {
    auto grid = pagedGrid();
    tutorial->inTutorial = true;
    down(centreOf(1));
    move(centreOf(1) - Point(60, 0));
    EXPECT_EQ(grid->getPosition(), Point(40, 100));
    up(centreOf(1) - Point(60, 0));
    EXPECT_TRUE(fired.empty()) << "not marked for the tutorial";
    items[1]->setTutorialEnabled(true);
    down(centreOf(1));
    move(centreOf(1) - Point(60, 0));
    up(centreOf(1) - Point(60, 0));
    EXPECT_EQ(fired, std::vector<int>{1});
    EXPECT_EQ(grid->getICurrentPage(), 0);
}

// While finger 1 is held, finger 2's tap is refused and reaches the recorder behind; once finger 1
// lifts, the same tap fires item 2.
TEST_F(SlidingMenuGridTest, ASecondFingerIsIgnoredWhileTheFirstIsTracked) {
    pagedGrid();
    down(Point(300, 40), 1);
    tap(centreOf(2), 2);
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(behind->began, 1) << "the second finger goes on to what lies behind";
    up(Point(300, 40), 1);
    tap(centreOf(2), 2);
    EXPECT_EQ(fired, std::vector<int>{2});
}

// Finger 2 is refused, so the 5-point move is measured from finger 1's own start, and finger 2
// lifting later is ignored. Five points is under the threshold, so the grid settles back on page
// 0, and because it moved, nothing fires.
TEST_F(SlidingMenuGridTest, ARefusedSecondFingerLeavesTheFirstFingersSwipeAlone) {
    auto grid = pagedGrid();
    const Point start = grid->getPosition();
    down(Point(100, 150), 1);
    down(Point(400, 150), 2);
    move(Point(105, 150), 1);
    EXPECT_EQ(grid->getPosition(), start + Point(5, 0))
        << "the grid follows finger 1 from where finger 1 came down";
    up(Point(105, 150), 1);
    up(Point(400, 150), 2);
    stepFrames(40);
    EXPECT_EQ(grid->getICurrentPage(), 0);
    EXPECT_EQ(grid->getPosition(), start);
    EXPECT_TRUE(fired.empty());
}

// The wheel is declined, returning false, and changes nothing: it neither taps the item under it
// nor turns a page.
TEST_F(SlidingMenuGridTest, TheWheelNeitherTapsNorPages) {
    auto grid = pagedGrid();
    EXPECT_FALSE(wheel(centreOf(2), 1));
    EXPECT_FALSE(wheel(centreOf(2), -3));
    stepFrames(40);
    EXPECT_TRUE(fired.empty());
    EXPECT_FALSE(items[2]->isSelected());
    EXPECT_EQ(grid->getICurrentPage(), 0);
    EXPECT_EQ(behind->began, 0);
}

// With swipe-only-on-menu set, a touch at y 40, outside the window, goes behind, while one at y
// 150, inside the 100..199 window, is taken.
TEST_F(SlidingMenuGridTest, SwipeOnlyOnMenuLetsOutsideTouchesThrough) {
    auto grid = pagedGrid();
    grid->setBSwipeOnlyOnMenu(true);
    tap(Point(300, 40));
    EXPECT_EQ(behind->began, 1);
    tap(Point(300, 150));
    EXPECT_EQ(behind->began, 1) << "inside the window the grid takes it";
}

// A hidden item is skipped when finding the touched item, so its tap fires nothing.
TEST_F(SlidingMenuGridTest, HiddenItemsDoNotFire) {
    pagedGrid();
    items[0]->setVisible(false);
    tap(centreOf(0));
    EXPECT_TRUE(fired.empty());
}

// The variant built with a page argument of 1 has bounce off. A 30-point drag outward from the
// first page is refused, so the grid stays at (40, 100) and the release over item 1 counts as its
// tap.
TEST_F(SlidingMenuGridTest, PageVariantRefusesOutwardDragsSoTheyStayTaps) {
    items = makeItems(6);
    auto grid = SlidingMenuGrid::menuWithArrayColsRowsPositionPaddingSizeOffsetPage(
        items, 3, 2, Point(40, 100), Point(50, 40), Size(400, 100), Point(20, 20), 1);
    scene->addChild(grid);
    EXPECT_FALSE(grid->getBounceEnabled());
    down(centreOf(1));
    move(centreOf(1) + Point(30, 0));
    EXPECT_EQ(grid->getPosition(), Point(40, 100));
    up(centreOf(1));
    EXPECT_EQ(fired, std::vector<int>{1});
}

// The first swipe turns to page 1 and tells the delegate once. After the fixture drops its only
// pointer to the watcher, a second swipe still turns to page 2 without it.
TEST_F(SlidingMenuGridTest, DelegateIsToldOfEveryPageMoveAndMayGoAway) {
    auto grid = pagedGrid();
    swipe(Point(300, 40), -40);
    EXPECT_EQ(watcher->refreshes, 1);
    watcher.reset();
    swipe(Point(300, 40), -40);  // nobody to tell, nothing to crash
    stepFrames(40);
    EXPECT_EQ(grid->getICurrentPage(), 2);
}

// Each call turns one page, or does nothing at an end. The delegate count is reset after the setup
// jump so that only the turn is counted: 1 for a turn and 0 at an end.
TEST_F(SlidingMenuGridTest, NextAndPreviousPageTurnOneAndStopAtTheEnds) {
    struct Case {
        int startPage;
        bool forward;
        int endPage;
        int refreshes;  // the delegate is told only of a turn
    };
    const Case cases[] = {
        {0, true, 1, 1},  {1, true, 2, 1},  {2, true, 2, 0},
        {2, false, 1, 1}, {1, false, 0, 1}, {0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.startPage << (c.forward ? " on" : " back"));
        auto grid = pagedGrid();
        grid->setICurrentPage(c.startPage);
        grid->moveToCurrentPageWithDuration(0);
        watcher->refreshes = 0;
        if (c.forward) {
            grid->nextPage();
        } else {
            grid->previousPage();
        }
        stepFrames(40);
        EXPECT_EQ(grid->getICurrentPage(), c.endPage);
        EXPECT_EQ(grid->getPosition(), Point(40 - W * static_cast<float>(c.endPage), 100));
        EXPECT_EQ(watcher->refreshes, c.refreshes);
        scene->removeChild(grid);
    }
}

// removePage takes tags page × 6 to page × 6 + 5. Page -1 matches none, and page 2 removes only
// tag 12 because the rest do not exist. Page 0 then removes tags 0..5, leaving 6 children, with
// tag 6 on page 1 still there.
TEST_F(SlidingMenuGridTest, RemovePageRemovesTheTaggedItemsThatExist) {
    auto grid = pagedGrid();
    grid->removePage(-1);
    EXPECT_EQ(grid->getChildrenCount(), 13u);
    grid->removePage(2);
    EXPECT_EQ(grid->getChildrenCount(), 12u);
    grid->removePage(0);
    EXPECT_EQ(grid->getChildrenCount(), 6u);
    EXPECT_EQ(grid->getChildByTag(5), nullptr);
    EXPECT_NE(grid->getChildByTag(6), nullptr);
}

// A free-scrolling vertical list of ten rows 40 points apart in a 200 x 200 window.
class FreeListTest : public SlidingMenuGridTest {
protected:
    // One column of ten rows with 40-point row padding and no offset; paging is turned off so the
    // list scrolls freely, with acceleration and clipping on.
    std::shared_ptr<SlidingMenuGrid> list() {
        items = makeItems(10);
        auto grid = SlidingMenuGrid::menuWithArrayColsRowsPositionPaddingSizeOffsetVerticalPaging(
            items, 1, 10, Point(100, 50), Point(0, 40), Size(200, 200), Point(0, 0), true);
        grid->setPagingEnabled(false);
        grid->setAccelerateMenu(true);
        grid->setBClipEnabled(true);
        scene->addChild(grid);
        return grid;
    }
};

// Items hang from their top middle: row 0's top sits at the window's top, y 200, each row 40
// below, so row 9 is at -160. The far end reported is 10 × 40 below the top, at -200.
TEST_F(FreeListTest, ListLaysOutDownwardAndKnowsItsFarEnd) {
    auto grid = list();
    EXPECT_EQ(items[0]->getAnchorPoint(), Point(0.5f, 1));
    EXPECT_EQ(items[0]->getPosition(), Point(100, 200));
    EXPECT_EQ(items[9]->getPosition(), Point(100, -160));
    EXPECT_EQ(grid->getMenuPossitionBottom(), Point(100, -200));
}

// A 20-point pull down moves the list at once to y 30. Being past the start, it does not glide but
// slides back to 50 over half a second.
TEST_F(FreeListTest, PulledBelowItsStartItSlidesBackWithoutGliding) {
    auto grid = list();
    down(Point(150, 150));
    move(Point(150, 130));
    EXPECT_FLOAT_EQ(grid->getPosition().y, 30);
    up(Point(150, 130));
    EXPECT_FALSE(grid->isGliding());
    Director::get().step(0.25f);
    EXPECT_GT(grid->getPosition().y, 30);
    Director::get().step(0.25f);
    EXPECT_EQ(grid->getPosition(), Point(100, 50));
}

// The move to 80 takes y from 50 to 70, and the next step of 100 takes it to 170, with which the
// release glides. highest tracks the peak over 60 frames, since the glide and the slide back both
// finish within them, ending at 200.
TEST_F(FreeListTest, AFlickGlidesUntilTheAllowanceAndSlidesBackToTheFarEnd) {
    auto grid = list();
    down(Point(150, 60));
    move(Point(150, 80));
    move(Point(150, 180));
    up(Point(150, 180));
    float highest = grid->getPosition().y;
    for (int i = 0; i < 60; ++i) {
        Director::get().step(1.0f / 60);
        highest = std::max(highest, grid->getPosition().y);
    }
    EXPECT_GT(highest, 320) << "120 points past the far end before it stops";
    EXPECT_LT(highest, 370);
    EXPECT_EQ(grid->getPosition(), Point(100, 200));
}

// Raising the grid by 60 puts row 0's top at 310, above the window's top at 250, so the tap under
// it must not fire. Row 3's centre, at 180, stays inside the window and fires.
TEST_F(FreeListTest, ItemsScrolledOutOfTheWindowDoNotFire) {
    auto grid = list();
    // Row 0 at 230..250 in the scene sits above the 50..250 window; move it out.
    grid->setPosition(Point(100, 110));
    grid->setMenuCurrentPosition(Point(100, 110));
    Point row0 = centreOf(0);
    ASSERT_GT(row0.y, 250);
    tap(row0);
    EXPECT_TRUE(fired.empty());
    tap(centreOf(3));
    EXPECT_EQ(fired, std::vector<int>{3});
}

}  // namespace
}  // namespace boutique::test
