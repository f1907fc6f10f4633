/*
 * Tests the game's A* search three ways: against hand-traced paths in a table, against a reference
 * search that scans plain lists, and on random grids. The helpers search and positions run one
 * search over a GridMap and reduce a path to its tile positions, which keeps the path's order of
 * goal first and start last. The random comparison checks more than paths. It also checks open and
 * closed lists, g and h values and the steps form, for a fresh searcher and for one reused across
 * rounds. It runs over grids that answer tile by tile and over grids that hand their walls over
 * whole.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "game/store/AStar.h"
#include "support/GridMap.h"

namespace boutique {
namespace {

using test::GridMap;

std::vector<Point> positions(const AStar::Path& path) {
    std::vector<Point> out;
    for (const auto& node : path) out.push_back(node->position);
    return out;
}

// Each call builds a fresh AStar, so nothing of an earlier search carries into this one; diagonals
// stay off unless asked for.
AStar::Path search(const std::shared_ptr<GridMap>& grid, Point start, Point goal,
                   bool diagonals = false) {
    AStar astar;
    astar.setAllowDiagonals(diagonals);
    astar.setDelegate(grid);
    return astar.findPathTo(start, goal);
}

// The search as the game first wrote it: plain lists, a front-to-back scan for the cheapest
// open node and for every membership test. The fast search must return exactly its paths.
class ListScanAStar {
public:
    // The grid is held by reference, so it must outlive the searcher; in the random test it is the
    // round's shared grid, alive until the round ends.
    ListScanAStar(const AStarDelegate& grid, bool diagonals) : grid_(grid), diagonals_(diagonals) {}

    AStar::Path findPathTo(Point start, Point goal) {
        // A goal outside the map is not caught here, but checkBounds never admits it as a
        // neighbour, so the open list runs dry and the result is empty.
        if (start == goal || grid_.isWall(goal)) return {};
        open_.clear();
        closed_.clear();
        auto first = PathNode::node();
        first->position = start;
        first->h = AStar::calculateHTo(start, goal);
        addToOpen(first);
        while (!open_.empty()) {
            // The cheapest f = g + h wins, and on a tie the earliest node in the list wins, so
            // insertion order decides between equal paths.
            auto current = AStar::lowestCostNodeInArray(open_);
            if (current->position == goal) {
                AStar::Path path;
                // Parents lead from the goal back to the start, whose parent is null, so the path
                // comes out goal first.
                for (auto n = current; n; n = n->parent) path.push_back(n);
                return path;
            }
            open_.erase(std::find(open_.begin(), open_.end(), current));
            closed_.push_back(current);
            // Neighbours are offered in a fixed order: x-1, then y-1, then y+1, then x+1 among the
            // straight steps. That order is what the tie rules in the table rely on. The step dx =
            // dy = 0 is the current tile itself, which is already closed and is skipped below.
            for (int dx = -1; dx <= 1; ++dx) {
                for (int dy = -1; dy <= 1; ++dy) {
                    if (!diagonals_ && std::abs(dx) + std::abs(dy) > 1) continue;
                    Point n(current->position.x + dx, current->position.y + dy);
                    if (!grid_.checkBounds(n)) continue;
                    if (AStar::pointInArrayPoint(closed_, n)) continue;
                    if (grid_.isWall(n) && !(n == goal)) continue;
                    // The start node is placed without any wall check, so a search may begin on an
                    // item, as StartOnAnItem shows.
                    auto node = PathNode::node();
                    node->position = n;
                    node->h = AStar::calculateHTo(n, goal);
                    // Every step costs 1, diagonal or not, so g counts the steps from the start.
                    node->g = current->g + 1;
                    node->parent = current;
                    // If a position is already open, the new node is dropped. The first g and
                    // parent found for a tile therefore stay, even if a shorter route reaches it
                    // later, and the fast search must keep the same behaviour.
                    addToOpen(node);
                }
            }
        }
        return {};
    }

    const AStar::Path& closedList() const { return closed_; }
    const AStar::Path& openList() const { return open_; }

private:
    void addToOpen(const std::shared_ptr<PathNode>& node) {
        if (!AStar::pointInArrayPoint(open_, node->position)) open_.push_back(node);
    }

    const AStarDelegate& grid_;
    bool diagonals_;
    AStar::Path open_;
    AStar::Path closed_;
};

struct PathCase {
    std::string name;
    // One string per row indexed by y, one character per tile indexed by x; in AroundAPillar the
    // '#' at row 1, column 1 is the tile (1, 1).
    std::vector<std::string> map;
    Point start;
    Point goal;
    bool diagonals;
    std::vector<Point> expected;  // goal first, start last; empty for no path

    // The case's name is printed so that failures name their case instead of dumping bytes.
    friend void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }
};

class AStarPathTable : public ::testing::TestWithParam<PathCase> {};

TEST_P(AStarPathTable, ReturnsTheExpectedPath) {
    const PathCase& c = GetParam();
    auto grid = std::make_shared<GridMap>(c.map);
    AStar::Path path = search(grid, c.start, c.goal, c.diagonals);
    EXPECT_EQ(positions(path), c.expected);
    // With n nodes, node i lies n-1-i steps from the start. In NeighbourStep, for example, the
    // goal has g 1 and the start has g 0, and each node's parent is the node after it.
    for (std::size_t i = 0; i < path.size(); ++i) {
        EXPECT_EQ(path[i]->g, static_cast<int>(path.size() - 1 - i)) << "node " << i;
        EXPECT_EQ(path[i]->h, AStar::calculateHTo(path[i]->position, c.goal));
        EXPECT_EQ(path[i]->parent, i + 1 < path.size() ? path[i + 1] : nullptr);
    }
}

// The name generator uses each case's name, so names must stay unique and be valid test
// identifiers.
INSTANTIATE_TEST_SUITE_P(
    Cases, AStarPathTable,
    ::testing::Values(
        PathCase{"StartIsGoal", {"..."}, {1, 0}, {1, 0}, false, {}},
        PathCase{"GoalOnItemNextToStart", {".#."}, {0, 0}, {1, 0}, false, {}},
        PathCase{"GoalOffTheMap", {"..."}, {2, 0}, {3, 0}, false, {}},
        PathCase{"GoalWalledOff", {"..#.", "..#.", "..#."}, {0, 0}, {3, 1}, false, {}},
        PathCase{"NeighbourStep", {".."}, {0, 0}, {1, 0}, false, {{1, 0}, {0, 0}}},
        // Ties go to the node found first: down the y+1 side before the x+1 side.
        PathCase{"OpenGridCornerToCorner",
                 {"...", "...", "..."},
                 {0, 0},
                 {2, 2},
                 false,
                 {{2, 2}, {1, 2}, {0, 2}, {0, 1}, {0, 0}}},
        // Round a pillar the y-1 side is offered first and wins the tie.
        PathCase{"AroundAPillar",
                 {"...", ".#.", "..."},
                 {0, 1},
                 {2, 1},
                 false,
                 {{2, 1}, {2, 0}, {1, 0}, {0, 0}, {0, 1}}},
        PathCase{"StartOnAnItem", {"#.."}, {0, 0}, {2, 0}, false, {{2, 0}, {1, 0}, {0, 0}}},
        PathCase{"DiagonalCostsOne",
                 {"...", "...", "..."},
                 {0, 0},
                 {2, 2},
                 true,
                 {{2, 2}, {1, 1}, {0, 0}}},
        PathCase{"CorridorDetour",
                 {".....", "####.", ".....", ".####", "....."},
                 {0, 0},
                 {4, 4},
                 false,
                 {{4, 4},
                  {3, 4},
                  {2, 4},
                  {1, 4},
                  {0, 4},
                  {0, 3},
                  {0, 2},
                  {1, 2},
                  {2, 2},
                  {3, 2},
                  {4, 2},
                  {4, 1},
                  {4, 0},
                  {3, 0},
                  {2, 0},
                  {1, 0},
                  {0, 0}}}),
    [](const auto& info) { return info.param.name; });

TEST(AStarTest, ManhattanEstimateTruncatesEachDifference) {
    struct Case {
        Point a, b;
        int h;
    };
    for (const Case& c :
         {Case{{0, 0}, {2, 2}, 4}, Case{{2, 2}, {0, 0}, 4}, Case{{2.7f, 0}, {0, 0}, 2},
          Case{{-0.5f, 0}, {0, 0}, 0}, Case{{0, -1.5f}, {3, 0}, 4}}) {
        EXPECT_EQ(AStar::calculateHTo(c.a, c.b), c.h) << c.a.x << "," << c.a.y;
    }
}

TEST(AStarTest, ListHelpersFollowTheScanRules) {
    auto make = [](Point p, int g, int h) {
        auto n = PathNode::node();
        n->position = p;
        n->g = g;
        n->h = h;
        return n;
    };
    AStar::Path nodes{make({0, 0}, 2, 3), make({1, 0}, 1, 3), make({2, 0}, 3, 1),
                      make({3, 0}, 0, 5)};
    EXPECT_EQ(AStar::lowestCostNodeInArray(nodes), nodes[1]);  // f 4, earliest of the fours
    // An empty list gives null, not an error.
    EXPECT_EQ(AStar::lowestCostNodeInArray({}), nullptr);
    EXPECT_TRUE(AStar::pointInArrayPoint(nodes, {2, 0}));
    EXPECT_FALSE(AStar::pointInArrayPoint(nodes, {2, 1}));
}

// The searcher does not keep its grid alive: once the grid's only shared_ptr drops at the end of
// the block, the search finds nothing and every tile counts as a wall.
TEST(AStarTest, GridThatIsGoneGivesNoPathAndBlocksEverything) {
    AStar astar;
    {
        auto grid = std::make_shared<GridMap>(std::vector<std::string>{"..."});
        astar.setDelegate(grid);
    }
    EXPECT_TRUE(astar.findPathTo({0, 0}, {2, 0}).empty());
    EXPECT_TRUE(astar.isWall({1, 0}));
}

TEST(AStarTest, ListsOfTheLastSearchShowWhatWasExpanded) {
    auto grid = std::make_shared<GridMap>(std::vector<std::string>{"...", "...", "..."});
    AStar astar;
    astar.setAllowDiagonals(false);
    astar.setDelegate(grid);
    ASSERT_EQ(astar.findPathTo({0, 0}, {2, 2}).size(), 5u);
    // On an open grid every node has f = 4, since each step raises g by 1 and lowers h by 1. Ties
    // then follow insertion order, so 8 of the 9 tiles are closed before the goal is taken, and
    // the goal alone is left open.
    EXPECT_EQ(positions(astar.closedList()),
              (std::vector<Point>{{0, 0}, {0, 1}, {1, 0}, {0, 2}, {1, 1}, {2, 0}, {1, 2}, {2, 1}}));
    EXPECT_EQ(positions(astar.openList()), (std::vector<Point>{{2, 2}}));

    // A later search starts from empty lists.
    ASSERT_EQ(astar.findPathTo({0, 0}, {1, 0}).size(), 2u);
    // Only the start is closed, because the goal is picked on the next pop and returned before
    // being closed.
    EXPECT_EQ(positions(astar.closedList()), (std::vector<Point>{{0, 0}}));
}

// A grid that hands its walls over whole, as the floor does; asked tile by tile it gives
// the same answers as GridMap.
class WholeGridMap : public GridMap {
public:
    // Copies the grid and reads every tile through the base's isWall into row-major cells, y *
    // width + x. walls_ points into cells_, so cells_ is not touched after this.
    explicit WholeGridMap(GridMap grid) : GridMap(std::move(grid)) {
        for (int y = 0; y < height(); ++y) {
            for (int x = 0; x < width(); ++x)
                cells_.push_back(GridMap::isWall(Point(x, y)) ? 1 : 0);
        }
        walls_ = Walls{width(), height(), cells_.data()};
    }
    // A grid with no tiles returns null rather than a Walls over no cells.
    const Walls* walls() const override { return cells_.empty() ? nullptr : &walls_; }

private:
    std::vector<std::uint8_t> cells_;
    Walls walls_;
};

// The heap must pick exactly the node the list scan picks, on any map, from any start, with
// and without diagonals, including starts on items and goals that cannot be reached; and
// so must the search over a grid handed over whole, from starts on it and off it.
template <class Grid>
void compareWithTheListScanOnRandomMaps() {
    // A fixed seed gives the same maps on every run, so a failing round number can be replayed.
    std::mt19937 rng(20240611);
    int compared = 0, found = 0;
    // One searcher kept from round to round, as the floor keeps its own, over maps of every
    // size: nothing of an earlier search may leak into a later one.
    AStar kept;
    for (int round = 0; round < 1500; ++round) {
        int w = std::uniform_int_distribution<int>(1, 14)(rng);
        int h = std::uniform_int_distribution<int>(1, 14)(rng);
        double density = std::uniform_real_distribution<double>(0.0, 0.45)(rng);
        auto grid = std::make_shared<Grid>(GridMap::random(w, h, density, rng));
        // Starts and goals range from -1 to the width or height, so they may fall one tile off any
        // edge.
        std::uniform_int_distribution<int> xs(-1, w), ys(-1, h);
        Point start(xs(rng), ys(rng)), goal(xs(rng), ys(rng));
        // One round in four allows diagonals.
        bool diagonals = round % 4 == 0;

        ListScanAStar reference(*grid, diagonals);
        AStar::Path expected = reference.findPathTo(start, goal);
        AStar astar;
        astar.setAllowDiagonals(diagonals);
        astar.setDelegate(grid);
        AStar::Path actual = astar.findPathTo(start, goal);

        ASSERT_EQ(positions(actual), positions(expected))
            << "round " << round << " " << w << "x" << h << " from " << start.x << "," << start.y
            << " to " << goal.x << "," << goal.y;
        if (!expected.empty()) {
            ASSERT_EQ(positions(astar.closedList()), positions(reference.closedList()))
                << "round " << round;
            // The lists must match in order, not just in contents, because their order is the
            // order of expansion.
            ASSERT_EQ(positions(astar.openList()), positions(reference.openList()))
                << "round " << round;
            ++found;
        }
        kept.setAllowDiagonals(diagonals);
        kept.setDelegate(grid);
        // The kept searcher gets a new grid and diagonal setting every round, so any state left
        // from the last round would show up as a difference here.
        AStar::Path again = kept.findPathTo(start, goal);
        ASSERT_EQ(positions(again), positions(expected)) << "kept searcher, round " << round;
        if (!expected.empty()) {
            ASSERT_EQ(positions(kept.closedList()), positions(astar.closedList()))
                << "kept searcher, round " << round;
        }
        for (std::size_t i = 0; i < again.size(); ++i) {
            ASSERT_EQ(again[i]->g, expected[i]->g) << "round " << round << " node " << i;
            ASSERT_EQ(again[i]->h, expected[i]->h) << "round " << round << " node " << i;
        }
        // The steps alone are the path from its second tile on, in walking order.
        std::vector<Point> steps{Point(-9, -9)};
        EXPECT_EQ(astar.findStepsTo(start, goal, steps), !expected.empty()) << "round " << round;
        std::vector<Point> walked = positions(expected);
        std::reverse(walked.begin(), walked.end());
        if (!walked.empty()) walked.erase(walked.begin());
        ASSERT_EQ(steps, walked) << "round " << round;
        ++compared;
    }
    // The maps must exercise both outcomes for the comparison to mean anything.
    EXPECT_GT(found, compared / 4);
    // Found paths must exceed a quarter of the rounds but not all of them, so both outcomes are
    // exercised.
    EXPECT_LT(found, compared);
}

TEST(AStarTest, MatchesTheListScanningSearchOnRandomMaps) {
    compareWithTheListScanOnRandomMaps<GridMap>();
}

TEST(AStarTest, AGridHandedOverWholeMatchesTheListScanningSearchOnRandomMaps) {
    compareWithTheListScanOnRandomMaps<WholeGridMap>();
}

// Points between whole tiles are searched tile by tile even on a grid handed over whole.
TEST(AStarTest, AGridHandedOverWholeSearchesFromBetweenTilesAsBefore) {
    // The two '#' tiles block the middle row, so paths must go round them, over grids that answer
    // tile by tile and whole.
    auto rows = std::vector<std::string>{"....", ".##.", "...."};
    auto whole = std::make_shared<WholeGridMap>(GridMap(rows));
    auto plain = std::make_shared<GridMap>(rows);
    // The starts and goals sit half a tile off, or at -0.0, so searching from points between whole
    // tiles is compared too.
    for (auto [start, goal] : {std::pair<Point, Point>{{0.5f, 0}, {3.5f, 2}},
                               {{0, 0}, {3.5f, 2}},
                               {{-0.0f, 2}, {3, 0}}}) {
        AStar a, b;
        a.setAllowDiagonals(false);
        b.setAllowDiagonals(false);
        a.setDelegate(whole);
        b.setDelegate(plain);
        EXPECT_EQ(positions(a.findPathTo(start, goal)), positions(b.findPathTo(start, goal)))
            << start.x << "," << start.y << " to " << goal.x << "," << goal.y;
        EXPECT_EQ(positions(a.closedList()), positions(b.closedList()));
    }
}

}  // namespace
}  // namespace boutique
