#pragma once
// Four- or eight-way grid path search for the figures that walk a floor.
//
// The order of the search is part of the game: among equally short routes the one found
// first wins, neighbours are offered x-1, y-1, y+1, x+1 (with diagonals in between when
// they are on), a tile keeps the parent it was first reached from, and among open tiles of
// equal cost the one found first is expanded first. Players see this as which way a
// customer walks round a rack, so replays depend on it. The open set is a binary heap keyed
// by (cost, order found), which picks the same node a front-to-back scan of the open list
// would, in O(log n) rather than O(n). A grid that hands over its walls whole (see
// AStarDelegate::walls) is searched over its cells directly, in the same order.

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/Geometry.h"
#include "game/store/AStarDelegate.h"
#include "game/store/PathNode.h"

namespace boutique {

class AStar {
public:
    using Path = std::vector<std::shared_ptr<PathNode>>;

    AStar();
    ~AStar();
    AStar(const AStar&) = delete;
    AStar& operator=(const AStar&) = delete;

    void setDelegate(std::weak_ptr<AStarDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<AStarDelegate> delegate() const { return delegate_.lock(); }
    // On by default; every walker of the game turns it off.
    void setAllowDiagonals(bool allow) { allowDiagonals_ = allow; }
    bool allowDiagonals() const { return allowDiagonals_; }

    // The goal first, then each parent, the start last. Empty when the goal cannot be
    // reached, is blocked, or is the start itself. The start tile is never tested.
    Path findPathTo(Point start, Point goal);
    // The same search giving only the tiles to step on, in walking order: the path's
    // positions from the start's next tile to the goal. False, and no steps, where findPathTo
    // gives an empty path.
    bool findStepsTo(Point start, Point goal, std::vector<Point>& steps);

    // |trunc(a.x - b.x)| + |trunc(a.y - b.y)|: the Manhattan distance.
    static int calculateHTo(Point a, Point b);
    // The delegate's answer; a grid that is gone blocks everything.
    bool isWall(Point tile) const;

    // The nodes of the last search: still open, in the order found, and expanded, in the
    // order of expansion. Built on request; the search itself keeps flat records.
    Path openList() const;
    Path closedList() const;

    // The node of lowest g + h, the earliest among equals; null for an empty list.
    static std::shared_ptr<PathNode> lowestCostNodeInArray(const Path& nodes);
    // Whether some node stands exactly on the point.
    static bool pointInArrayPoint(const Path& nodes, Point point);

private:
    struct Record {
        Point position;
        int g;
        int h;
        int parent;  // index into records_, -1 for the start
        bool closed;
        int next = -1;  // a whole grid's search: the next record in the same cost's queue
    };
    class TileIndex;

    // Runs the search from a clean slate; the record that reached the goal, or -1.
    int search(Point start, Point goal);
    // The search asking the delegate tile by tile.
    int searchTileByTile(const AStarDelegate& grid, Point start, Point goal);
    // The search over the cells of a grid handed over whole; start and goal are whole tiles
    // and the start lies on the cells.
    int searchCells(const AStarDelegate::Walls& walls, Point start, Point goal);
    template <bool kDiagonals>
    int searchCellsOf(const AStarDelegate::Walls& walls, Point start, Point goal);
    // A stamp no cell of a grid of `cells` cells holds yet (see cellSeen_).
    std::uint32_t freshCellStamp(std::size_t cells);
    // Adds a node unless its tile was found before (open or closed); the first finder keeps it.
    void checkAndAddToOpenList(Point position, int g, int h, int parent);
    void addRecord(Point position, int g, int h, int parent);
    Path materialise(int index, std::vector<std::shared_ptr<PathNode>>& built) const;
    std::shared_ptr<PathNode> nodeFor(int index,
                                      std::vector<std::shared_ptr<PathNode>>& built) const;

    std::weak_ptr<AStarDelegate> delegate_;
    bool allowDiagonals_ = true;

    // Both lists only grow: the last search's entries are the first recordCount_ and
    // closedCount_ of them.
    std::vector<Record> records_;   // every node found, in the order found
    std::vector<int> closedOrder_;  // indexes in the order of expansion
    std::size_t recordCount_ = 0;
    std::size_t closedCount_ = 0;
    std::vector<std::uint64_t> openHeap_;  // (f << 32 | order found), smallest on top
    std::unique_ptr<TileIndex> index_;     // tile -> record
    // A whole grid's search: the cells found by it hold its stamp, and the open records wait
    // by cost.
    std::vector<std::uint32_t> cellSeen_;
    std::uint32_t cellStamp_ = 0;
    // The first and last open record of each cost (-1 for none), and the highest cost the
    // last search used.
    std::vector<int> bucketHead_;
    std::vector<int> bucketTail_;
    int highestCost_ = -1;
};

}  // namespace boutique
