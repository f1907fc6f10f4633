#include "game/store/AStar.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace boutique {

// Tile -> record lookup for one search: open addressing over the exact bits of the two
// coordinates (equal floats are equal tiles, as the list scan compared them), cleared in
// O(1) between searches by a generation stamp.
class AStar::TileIndex {
public:
    void clear() {
        if (++generation_ == 0) {
            std::fill(slots_.begin(), slots_.end(), Slot{});
            generation_ = 1;
        }
        used_ = 0;
    }

    // The record at the tile, or -1.
    int find(Point tile) const {
        if (slots_.empty()) return -1;
        std::uint64_t key = keyOf(tile);
        for (std::size_t i = hashOf(key) & mask_;; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (s.generation != generation_) return -1;
            if (s.key == key) return s.record;
        }
    }

    void insert(Point tile, int record) {
        if ((used_ + 1) * 2 > slots_.size()) grow();
        place(keyOf(tile), record);
        ++used_;
    }

private:
    struct Slot {
        std::uint64_t key = 0;
        std::uint32_t generation = 0;
        int record = -1;
    };

    static std::uint64_t keyOf(Point tile) {
        // + 0.0f folds -0 into +0, which compare equal as floats.
        auto x = std::bit_cast<std::uint32_t>(tile.x + 0.0f);
        auto y = std::bit_cast<std::uint32_t>(tile.y + 0.0f);
        return (std::uint64_t{x} << 32) | y;
    }
    static std::size_t hashOf(std::uint64_t key) {
        key ^= key >> 29;
        key *= 0xbf58476d1ce4e5b9ull;
        key ^= key >> 32;
        return static_cast<std::size_t>(key);
    }

    void place(std::uint64_t key, int record) {
        std::size_t i = hashOf(key) & mask_;
        while (slots_[i].generation == generation_) i = (i + 1) & mask_;
        slots_[i] = Slot{key, generation_, record};
    }

    void grow() {
        std::vector<Slot> old = std::move(slots_);
        std::uint32_t oldGeneration = generation_;
        std::size_t size = std::max<std::size_t>(1024, old.size() * 2);
        slots_.assign(size, Slot{});
        mask_ = size - 1;
        generation_ = 1;
        for (const Slot& s : old) {
            if (s.generation == oldGeneration) place(s.key, s.record);
        }
    }

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    std::size_t used_ = 0;
    std::uint32_t generation_ = 1;
};

AStar::AStar() : index_(std::make_unique<TileIndex>()) {}

AStar::~AStar() = default;

int AStar::calculateHTo(Point a, Point b) {
    int dx = static_cast<int>(a.x - b.x);
    int dy = static_cast<int>(a.y - b.y);
    return std::abs(dx) + std::abs(dy);
}

bool AStar::isWall(Point tile) const {
    auto grid = delegate_.lock();
    return !grid || grid->isWall(tile);
}

void AStar::addRecord(Point position, int g, int h, int parent) {
    int order = static_cast<int>(recordCount_);
    if (recordCount_ == records_.size())
        records_.resize(std::max<std::size_t>(64, 2 * recordCount_));
    records_[recordCount_++] = Record{position, g, h, parent, false};
    openHeap_.push_back((static_cast<std::uint64_t>(g + h) << 32) |
                        static_cast<std::uint32_t>(order));
    std::push_heap(openHeap_.begin(), openHeap_.end(), std::greater<>());
}

void AStar::checkAndAddToOpenList(Point position, int g, int h, int parent) {
    if (index_->find(position) >= 0) return;
    index_->insert(position, static_cast<int>(recordCount_));
    addRecord(position, g, h, parent);
}

namespace {

// The whole number a coordinate holds, if it holds one in [0, limit).
bool cellCoordinate(float v, int limit, int& out) {
    if (!(v >= 0.0f) || v >= static_cast<float>(limit)) return false;
    out = static_cast<int>(v);
    return static_cast<float>(out) == v;
}

}  // namespace

int AStar::search(Point start, Point goal) {
    if (start == goal) return -1;
    auto grid = delegate_.lock();
    if (!grid || grid->isWall(goal)) return -1;

    recordCount_ = 0;
    closedCount_ = 0;
    openHeap_.clear();
    // Whole tiles on the cells of a grid handed over whole are searched cell by cell.
    const AStarDelegate::Walls* walls = grid->walls();
    int x = 0, y = 0;
    if (walls && walls->blocked && cellCoordinate(start.x, walls->width, x) &&
        cellCoordinate(start.y, walls->height, y) && cellCoordinate(goal.x, walls->width, x) &&
        cellCoordinate(goal.y, walls->height, y)) {
        return searchCells(*walls, start, goal);
    }
    return searchTileByTile(*grid, start, goal);
}

int AStar::searchTileByTile(const AStarDelegate& grid, Point start, Point goal) {
    index_->clear();
    checkAndAddToOpenList(start, 0, calculateHTo(start, goal), -1);

    while (!openHeap_.empty()) {
        std::pop_heap(openHeap_.begin(), openHeap_.end(), std::greater<>());
        int current = static_cast<int>(openHeap_.back() & 0xffffffffu);
        openHeap_.pop_back();

        if (records_[current].position == goal) return current;
        records_[current].closed = true;
        if (closedCount_ == closedOrder_.size())
            closedOrder_.resize(std::max<std::size_t>(64, 2 * closedCount_));
        closedOrder_[closedCount_++] = current;

        const Point here = records_[current].position;
        const int g = records_[current].g + 1;
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                if (dx == 0 && dy == 0) continue;  // the tile itself is always closed
                if (!allowDiagonals_ && std::abs(dx) + std::abs(dy) > 1) continue;
                Point n(here.x + static_cast<float>(dx), here.y + static_cast<float>(dy));
                if (!grid.checkBounds(n)) continue;
                int seen = index_->find(n);
                if (seen >= 0 && records_[seen].closed) continue;
                if (!(n == goal) && grid.isWall(n)) continue;
                checkAndAddToOpenList(n, g, calculateHTo(n, goal), current);
            }
        }
    }
    return -1;
}

int AStar::searchCells(const AStarDelegate::Walls& walls, Point start, Point goal) {
    return allowDiagonals_ ? searchCellsOf<true>(walls, start, goal)
                           : searchCellsOf<false>(walls, start, goal);
}

std::uint32_t AStar::freshCellStamp(std::size_t cells) {
    // A cell was found in this search when its stamp is this search's; a new stamp forgets
    // every earlier search without touching the cells. Cells added for a larger grid, and all
    // of them when the stamps wrap round, start at 0, which no search uses.
    if (cellSeen_.size() < cells) cellSeen_.resize(cells, 0);
    if (++cellStamp_ == 0) {
        std::fill(cellSeen_.begin(), cellSeen_.end(), 0u);
        cellStamp_ = 1;
    }
    return cellStamp_;
}

template <bool kDiagonals>
int AStar::searchCellsOf(const AStarDelegate::Walls& walls, Point start, Point goal) {
    const int W = walls.width, H = walls.height;
    const std::size_t cells = static_cast<std::size_t>(W) * static_cast<std::size_t>(H);
    const std::uint8_t* blocked = walls.blocked;
    const std::uint32_t stamp = freshCellStamp(cells);
    std::uint32_t* const seen = cellSeen_.data();
    const int gx = static_cast<int>(goal.x), gy = static_cast<int>(goal.y);
    const int goalCell = gx + W * gy;

    // Every cell is found at most once and expanded at most once, so the records and the
    // order of expansion fit in a cell's room each, and no cost exceeds the longest chain of
    // steps over the cells (cells - 1) plus the farthest estimate (W - 1 + H - 1). The
    // storage only grows; the search writes it in place without asking for room per node.
    if (records_.size() < cells) records_.resize(cells);
    if (closedOrder_.size() < cells) closedOrder_.resize(cells);
    const std::size_t costs = cells + static_cast<std::size_t>(W + H);
    if (bucketHead_.size() < costs) {
        bucketHead_.resize(costs, -1);
        bucketTail_.resize(costs, -1);
    }
    Record* const records = records_.data();
    int* const expanded = closedOrder_.data();
    int* const head = bucketHead_.data();
    int* const tail = bucketTail_.data();

    // The open set as one queue per cost, chained through the records: a node joins its
    // cost's queue in the order found, so the front of the cheapest queue is the node the
    // heap would pick. Costs are small whole numbers; a diagonal step may lower the cost, so
    // the cheapest is tracked both ways. The queues the last search used are emptied first.
    for (int f = 0; f <= highestCost_; ++f) head[f] = -1;
    int highest = -1, cheapest = 0, count = 0, closedCount = 0, open = 0;
    auto addOpen = [&](Point position, int cell, int g, int h, int parent)
        __attribute__((always_inline)) {
        const int f = g + h;
        highest = std::max(highest, f);
        // A four-way step changes the estimate by one, so a node found never costs less than
        // the one expanded (the cheapest open); only a diagonal step may lower the cost.
        if constexpr (kDiagonals) cheapest = std::min(cheapest, f);
        seen[cell] = stamp;
        records[count] = Record{position, g, h, parent, false};
        if (head[f] < 0) {
            head[f] = count;
        } else {
            records[tail[f]].next = count;
        }
        tail[f] = count;
        ++count;
        ++open;
    };
    auto finish = [&](int found) {
        recordCount_ = static_cast<std::size_t>(count);
        closedCount_ = static_cast<std::size_t>(closedCount);
        highestCost_ = highest;
        return found;
    };

    const int sx = static_cast<int>(start.x), sy = static_cast<int>(start.y);
    cheapest = std::abs(sx - gx) + std::abs(sy - gy);
    addOpen(start, sx + W * sy, 0, cheapest, -1);

    while (open > 0) {
        while (head[cheapest] < 0) ++cheapest;
        const int current = head[cheapest];
        Record& here = records[current];
        head[cheapest] = here.next;
        --open;

        // Positions on the cells hold whole numbers (the start's may be -0, which is 0).
        const int x = static_cast<int>(here.position.x), y = static_cast<int>(here.position.y);
        const int cell = x + W * y;
        if (cell == goalCell) return finish(current);
        here.closed = true;
        expanded[closedCount++] = current;

        const int g = here.g + 1;
        // A neighbour on the grid (the callers below keep to it): found before, open or
        // closed, the first finder keeps it; a blocked one is left out unless it is the goal.
        auto offer = [&](int n, int nx, int ny) __attribute__((always_inline)) {
            if (seen[n] == stamp) return;
            if (n != goalCell && blocked[n] != 0) return;
            addOpen(Point(static_cast<float>(nx), static_cast<float>(ny)), n, g,
                    std::abs(nx - gx) + std::abs(ny - gy), current);
        };
        // The neighbours in the order the search offers them: x-1, y-1, y+1, x+1, with the
        // diagonals in between (x-1 y-1, x-1, x-1 y+1, y-1, y+1, x+1 y-1, x+1, x+1 y+1).
        const bool up = y > 0, down = y < H - 1;
        if (x > 0) {
            if (kDiagonals && up) offer(cell - 1 - W, x - 1, y - 1);
            offer(cell - 1, x - 1, y);
            if (kDiagonals && down) offer(cell - 1 + W, x - 1, y + 1);
        }
        if (up) offer(cell - W, x, y - 1);
        if (down) offer(cell + W, x, y + 1);
        if (x < W - 1) {
            if (kDiagonals && up) offer(cell + 1 - W, x + 1, y - 1);
            offer(cell + 1, x + 1, y);
            if (kDiagonals && down) offer(cell + 1 + W, x + 1, y + 1);
        }
    }
    return finish(-1);
}

AStar::Path AStar::findPathTo(Point start, Point goal) {
    const int found = search(start, goal);
    if (found < 0) return {};
    std::vector<std::shared_ptr<PathNode>> built(recordCount_);
    return materialise(found, built);
}

bool AStar::findStepsTo(Point start, Point goal, std::vector<Point>& steps) {
    steps.clear();
    const int found = search(start, goal);
    if (found < 0) return false;
    // A node's g is the number of steps back to the start: the room is asked for once and
    // filled from the end.
    auto length = static_cast<std::size_t>(records_[found].g);
    steps.resize(length);
    for (int i = found; records_[i].parent >= 0; i = records_[i].parent) {
        steps[--length] = records_[i].position;
    }
    return true;
}

std::shared_ptr<PathNode> AStar::nodeFor(int index,
                                         std::vector<std::shared_ptr<PathNode>>& built) const {
    if (index < 0) return nullptr;
    if (built[index]) return built[index];
    // Parents always come earlier in the order found, so walk up iteratively and link down.
    std::vector<int> chain;
    for (int i = index; i >= 0 && !built[i]; i = records_[i].parent) chain.push_back(i);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Record& r = records_[*it];
        auto node = PathNode::node();
        node->position = r.position;
        node->g = r.g;
        node->h = r.h;
        node->parent = r.parent >= 0 ? built[r.parent] : nullptr;
        built[*it] = node;
    }
    return built[index];
}

AStar::Path AStar::materialise(int index, std::vector<std::shared_ptr<PathNode>>& built) const {
    Path path;
    for (auto node = nodeFor(index, built); node; node = node->parent) path.push_back(node);
    return path;
}

AStar::Path AStar::openList() const {
    std::vector<std::shared_ptr<PathNode>> built(recordCount_);
    Path open;
    for (int i = 0; i < static_cast<int>(recordCount_); ++i) {
        if (!records_[i].closed) open.push_back(nodeFor(i, built));
    }
    return open;
}

AStar::Path AStar::closedList() const {
    std::vector<std::shared_ptr<PathNode>> built(recordCount_);
    Path closed;
    for (std::size_t i = 0; i < closedCount_; ++i)
        closed.push_back(nodeFor(closedOrder_[i], built));
    return closed;
}

std::shared_ptr<PathNode> AStar::lowestCostNodeInArray(const Path& nodes) {
    std::shared_ptr<PathNode> best;
    for (const auto& node : nodes) {
        if (!best || node->f() < best->f()) best = node;
    }
    return best;
}

bool AStar::pointInArrayPoint(const Path& nodes, Point point) {
    return std::any_of(nodes.begin(), nodes.end(),
                       [&](const auto& node) { return node->position == point; });
}

}  // namespace boutique
