/*
 * Drives the scrolling grid inside a fixture scene. A data source with 40 rows of 50 points hands
 * out cells, a delegate records taps, edge reports and removed cells, and the tests feed in
 * touches, wheel notches and frame steps. When the source answers dimensions, the layout asks it
 * for sizes and counts; otherwise it uses its own cell size and counts. It builds only the cells
 * that overlap its view and drops the rest. The content's y is the scroll position: with 2000
 * points of rows in a 300-point view, it runs from -1700 (row 0 at the top) to 0 (the last row at
 * the bottom).
 */
#include <gtest/gtest.h>

#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "game/kit/ui/CEFlowLayout.h"
#include "support/UiFixture.h"

namespace boutique::test {
namespace {

// Rows of 50 points in one column 200 wide; each cell may carry a menu item at its left.
struct Rows : CEFlowLayoutDataSource {
    // Each cell is tagged with its row, so Watcher's removal record names the row. The item
    // callback captures this source by pointer.
    std::shared_ptr<Node> layoutElementForRowAndColumn(CEFlowLayout&, int row, int) override {
        auto cell = Node::create();
        cell->setContentSize(Size(200, 50));
        cell->setTag(row);
        if (withItems) {
            auto item = MenuItem::create([this, row](MenuItem*) { fired.push_back(row); });
            item->setContentSize(Size(60, 40));
            item->setAnchorPoint(Point(0, 0));
            // The item covers 60 × 40 points from 5 points in from the cell's lower left corner,
            // so a tap on its inner points reaches the item rather than the cell.
            item->setPosition(5, 5);
            cell->addChild(item);
        }
        return cell;
    }
    // When this is false, the layout must call neither the size operations nor the count
    // operations; countQuestions shows which happened.
    bool answersDimensions() const override { return full; }
    float layoutWidthForColumn(CEFlowLayout&, int) override { return 200; }
    float layoutHeightForRow(CEFlowLayout&, int) override { return 50; }
    int layoutNumberOfColumns(CEFlowLayout&) override {
        ++countQuestions;
        return 1;
    }
    int layoutNumberOfRows(CEFlowLayout&) override {
        ++countQuestions;
        return rows;
    }

    bool full = true;
    int rows = 40;
    bool withItems = false;
    // Counts calls to either count operation, to show when the layout skips them.
    int countQuestions = 0;
    // Rows whose item fired, in firing order.
    std::vector<int> fired;
};

struct Watcher : CEFlowLayoutDelegate {
    void layoutElementTouchedForRowAndColumn(CEFlowLayout&, int row, int column) override {
        touched.emplace_back(row, column);
    }
    void layoutDidScrollToBoundary(CEFlowLayout&, int side) override { reached.push_back(side); }
    void layoutDidUnscrollFromBoundary(CEFlowLayout&, int side) override { left.push_back(side); }
    void layoutWillRemoveNode(CEFlowLayout&, Node& node) override {
        removed.push_back(node.getTag());
    }
    std::vector<std::pair<int, int>> touched;
    std::vector<int> reached, left, removed;
};

// A view of 200 x 300 points at (50, 10).
class FlowLayoutTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        scene = runScene();
        behind = addRecorder(*scene);
        layout = CEFlowLayout::create();
        layout->setPosition(Point(50, 10));
        layout->setContentSize(Size(200, 300));
        layout->setDelegate(watcher);
        scene->addChild(layout);
    }

    // Rows with a built cell in column 0; cellAt gives null for every row that has none.
    std::vector<int> builtRows() const {
        std::vector<int> rows;
        for (int r = 0; r < layout->getTotalRows(); ++r) {
            if (layout->cellAt(r, 0)) rows.push_back(r);
        }
        return rows;
    }
    // With 40 rows, this offset runs from -1700 at the top to 0 at the bottom.
    float cy() const { return layout->getContent()->getPosition().y; }

    std::shared_ptr<Scene> scene;
    std::shared_ptr<TouchRecorder> behind;
    std::shared_ptr<CEFlowLayout> layout;
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    std::shared_ptr<Watcher> watcher = std::make_shared<Watcher>();
};

TEST_F(FlowLayoutTest, OnlyTheRowsInViewAreBuiltAndRowsThatLeaveAreDropped) {
    layout->setDataSource(rows);
    EXPECT_EQ(layout->getTotalSize(), Size(200, 2000));
    layout->setTopRow(0);
    // 300 - 2000 = -1700 puts the top of the 2000-point content at the top of the view.
    EXPECT_FLOAT_EQ(cy(), -1700);
    // Six rows of 50 points fill the 300-point view exactly.
    EXPECT_EQ(builtRows(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(layout->cellAt(0, 0)->getPosition(), Point(0, 1950)) << "row 0 at the top";

    watcher->removed.clear();
    // Content y becomes -1640, so the view shows content y 1640 to 1940. Row 0 (1950 to 2000)
    // leaves, and row 7 (1600 to 1650) comes in.
    layout->moveTableWithOffset(Point(0, 60));
    EXPECT_EQ(builtRows(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(watcher->removed, std::vector<int>{0});
}

TEST_F(FlowLayoutTest, ASourceWithoutEverySizeOperationGetsTheCellSizeAndKeepsTheCounts) {
    rows->full = false;
    // With full false, the counts come from setTotalRowsSetTotalCols and each cell is 100 × 30. So
    // 2 columns give a width of 200, and 5 rows give a height of 150.
    layout->setCellSize(Size(100, 30));
    layout->setTotalRowsSetTotalCols(5, 2);
    layout->setDataSource(rows);
    EXPECT_EQ(rows->countQuestions, 0);
    EXPECT_EQ(layout->getTotalSize(), Size(200, 150));
    EXPECT_EQ(layout->getColumnWidths(), (std::vector<float>{100, 100}));
}

TEST_F(FlowLayoutTest, CountsAreKeptWithinZeroToTenThousand) {
    rows->full = false;
    layout->setCellSize(Size(200, 50));
    layout->setDataSource(rows);
    // 20000 is clamped to 10000 and the rows in view get cells. The negative count below becomes 0
    // and removes every built cell from the content.
    layout->setTotalRowsSetTotalCols(20000, 1);
    EXPECT_EQ(layout->getTotalRows(), 10000);
    EXPECT_GT(layout->builtCellCount(), 0u);
    layout->setTotalRows(-3);
    EXPECT_EQ(layout->getTotalRows(), 0);
    EXPECT_EQ(layout->builtCellCount(), 0u);
    EXPECT_EQ(layout->getContent()->getChildrenCount(), 0u);
}

TEST_F(FlowLayoutTest, TapOnAnItemFiresItOnceAndHighlightsOnlyWhenHeld) {
    rows->withItems = true;
    layout->setDataSource(rows);
    layout->setTopRow(0);
    auto item = std::static_pointer_cast<MenuItem>(layout->cellAt(1, 0)->getChildren()[0]);
    // With the layout at (50, 10) and content y at -1700, row 1's cell starts at content y 1900,
    // so this point lies at (65, 225) in the world.
    Point onItem = item->convertToWorldSpace(Point(10, 10));

    tap(onItem);
    EXPECT_EQ(rows->fired, std::vector<int>{1});
    EXPECT_FALSE(item->isSelected());

    // The highlight waits 0.05 s, which is why the quick tap above never showed it.
    down(onItem);
    EXPECT_FALSE(item->isSelected());
    Director::get().step(0.06f);
    EXPECT_TRUE(item->isSelected()) << "shown 0.05 s after the finger came down";
    move(onItem - Point(0, 20));
    EXPECT_FALSE(item->isSelected()) << "a drag takes the highlight away";
    // Lifting the finger after a drag fires nothing, and a touch on an item never reaches the
    // delegate.
    up(onItem - Point(0, 20));
    EXPECT_EQ(rows->fired, std::vector<int>{1});
    EXPECT_TRUE(watcher->touched.empty());
}

TEST_F(FlowLayoutTest, ACancelledTouchNeitherHighlightsNorFires) {
    rows->withItems = true;
    layout->setDataSource(rows);
    layout->setTopRow(0);
    auto item = std::static_pointer_cast<MenuItem>(layout->cellAt(1, 0)->getChildren()[0]);
    Point onItem = item->convertToWorldSpace(Point(10, 10));

    down(onItem);
    // Cancelling before the delay ends also drops the pending highlight.
    cancel(onItem);
    Director::get().step(0.06f);
    EXPECT_FALSE(item->isSelected()) << "the pending highlight went with the touch";

    down(onItem);
    Director::get().step(0.06f);
    ASSERT_TRUE(item->isSelected());
    cancel(onItem);
    EXPECT_FALSE(item->isSelected());
    stepFrames(10);
    EXPECT_TRUE(rows->fired.empty());
    EXPECT_TRUE(watcher->touched.empty());

    tap(onItem);
    EXPECT_EQ(rows->fired, std::vector<int>{1}) << "the next touch starts afresh";
}

TEST_F(FlowLayoutTest, TheWheelScrollsTheTableWithinItsEndsAndTapsNothing) {
    rows->withItems = true;
    layout->setDataSource(rows);
    layout->setTopRow(0);
    const Point inView(100, 200);
    // A notch towards the top while already at the top leaves y at -1700, yet the wheel still
    // counts as handled inside the view.
    EXPECT_TRUE(wheel(inView, 1)) << "at the top already";
    EXPECT_FLOAT_EQ(cy(), -1700);
    // Each notch moves the content 40 points; negative notches move towards the last row.
    EXPECT_TRUE(wheel(inView, -2));
    EXPECT_FLOAT_EQ(cy(), -1620) << "two notches towards the player show 80 points further down";
    // Content y 1620 to 1920 overlaps rows 1 through 7.
    EXPECT_EQ(layout->builtCellCount(), 7u) << "the rows that came into view are built";
    EXPECT_TRUE(wheel(inView, -100));
    EXPECT_FLOAT_EQ(cy(), 0) << "the last row at the bottom, no pull past it";
    // x 300 lies right of the view, which spans x 50 to 250.
    EXPECT_FALSE(wheel(Point(300, 200), 1)) << "outside the view";
    stepFrames(10);
    EXPECT_FLOAT_EQ(cy(), 0);
    EXPECT_TRUE(rows->fired.empty());
    EXPECT_TRUE(watcher->touched.empty());
    // The wheel reaches no item, no delegate and no node behind the layout.
    EXPECT_EQ(behind->began, 0);
}

TEST_F(FlowLayoutTest, TapOnACellWithoutItemGoesToTheDelegate) {
    layout->setDataSource(rows);
    layout->setTopRow(0);
    // In content coordinates this is y 225 + 1700 = 1925, inside row 1, which spans 1900 to 1950.
    tap(Point(100, 10 + 300 - 75));  // the middle of row 1
    ASSERT_EQ(watcher->touched.size(), 1u);
    EXPECT_EQ(watcher->touched[0], std::make_pair(1, 0));
    EXPECT_EQ(behind->began, 1) << "the layout does not swallow its touches";

    rows->rows = 2;
    layout->forceUpdate();
    // Two rows make only 100 points of content, so a tap on view area that holds no cell reports
    // nothing.
    tap(Point(100, 60));  // below the two rows, still in the view
    EXPECT_EQ(watcher->touched.size(), 1u);
    tap(Point(300, 60));  // outside the view
    EXPECT_EQ(watcher->touched.size(), 1u);
    // All three taps reached the recorder behind, whether or not a cell took them.
    EXPECT_EQ(behind->began, 3);
}

TEST_F(FlowLayoutTest, DraggingPastTheTopStopsFiftyBeyondAndEasesBackExactly) {
    layout->setDataSource(rows);
    layout->setTopRow(0);
    down(Point(100, 200));
    // Five moves of 30 points pull the content 150 points down, but it stops 50 points past the
    // top, at -1750.
    for (int i = 1; i <= 5; ++i) move(Point(100, 200 - 30.0f * i));
    EXPECT_FLOAT_EQ(cy(), -1750);
    up(Point(100, 50));
    EXPECT_TRUE(layout->isScrollingScheduled());
    // The ease back ends within 240 frames and unschedules scrolling.
    stepFrames(240);
    EXPECT_FALSE(layout->isScrollingScheduled());
    EXPECT_FLOAT_EQ(cy(), -1700);
}

TEST_F(FlowLayoutTest, FastReleaseGlidesAndSlowReleaseStops) {
    layout->setDataSource(rows);
    layout->setTopRow(0);
    down(Point(100, 50));
    // Four steps of 30 points leave enough speed to glide after release.
    for (int i = 1; i <= 4; ++i) move(Point(100, 50 + 30.0f * i));
    up(Point(100, 170));
    float released = cy();
    stepFrames(120);
    EXPECT_GT(cy(), released + 30) << "the impulse carries the table on";

    released = cy();
    down(Point(100, 50));
    // Ten steps of 3 points move the content 30 points in all, but each step stays under the glide
    // threshold.
    for (int i = 1; i <= 10; ++i) move(Point(100, 50 + 3.0f * i));
    float held = cy();
    EXPECT_FLOAT_EQ(held, released + 30);
    up(Point(100, 80));
    stepFrames(60);
    EXPECT_FLOAT_EQ(cy(), held) << "steps within 4 points carry no glide";
}

TEST_F(FlowLayoutTest, EdgesAreReportedOnceWhenReachedAndLeft) {
    layout->setDataSource(rows);
    layout->setTopRow(0);
    watcher->reached.clear();
    watcher->left.clear();
    // Content y reaches -2, within 5 points of 0, so the bottom edge counts as reached and the top
    // edge as left.
    layout->moveTableWithOffset(Point(0, 1698));  // within 5 points of the end
    EXPECT_EQ(watcher->reached, std::vector<int>{CEFlowLayout::kDown});
    EXPECT_EQ(watcher->left, std::vector<int>{CEFlowLayout::kUp});
    layout->moveTableWithOffset(Point(0, 2));
    // Going from 0 back to -4 stays within 5 points, so no second report comes.
    layout->moveTableWithOffset(Point(0, -4));
    EXPECT_EQ(watcher->reached.size(), 1u);
    // At -14 the bottom edge is more than 5 points away, and leaving it is reported once.
    layout->moveTableWithOffset(Point(0, -10));
    EXPECT_EQ(watcher->left, (std::vector<int>{CEFlowLayout::kUp, CEFlowLayout::kDown}));
}

TEST_F(FlowLayoutTest, TopRowMayBeAFraction) {
    layout->setDataSource(rows);
    layout->setTopRow(2.5f);
    // 300 - 2000 + 2.5 × 50 = -1575.
    EXPECT_FLOAT_EQ(cy(), -1575);
    float topOfView = 300 - cy();
    EXPECT_FLOAT_EQ(topOfView, 2000 - 125) << "the middle of row 2 at the top";
    // Row 99 lies past the 40 rows, so y is held at 0.
    layout->setTopRow(99);
    EXPECT_FLOAT_EQ(cy(), 0) << "clamped to the last row";
}

TEST_F(FlowLayoutTest, ADataSourceThatIsGoneBuildsNothing) {
    layout->setDataSource(rows);
    layout->setTopRow(0);
    // The layout does not keep the source alive, so dropping the fixture's pointer leaves it with
    // none.
    rows.reset();
    // At y -1500 the view spans content y 1500 to 1800. Rows 0 to 2 are dropped and rows 3 to 5
    // stay, while rows 6 to 9 come into view but get no cells without a source.
    layout->moveTableWithOffset(Point(0, 200));
    EXPECT_EQ(builtRows(), (std::vector<int>{3, 4, 5})) << "built rows stay, no new ones";
}

}  // namespace
}  // namespace boutique::test
