// Path search corner to corner over a 30 x 30 floor with 30 % of its tiles blocked, beside
// a plain breadth-first search over the same grid as the yardstick.

#include "game/store/AStar.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <memory>
#include <random>
#include <vector>

#include "support/GridMap.h"

namespace {

using boutique::AStar;
using boutique::Point;
using boutique::test::GridMap;

constexpr int kSide = 30;

// Same walls for both searches; the first seed whose corners are joined.
std::shared_ptr<GridMap> makeFloor() {
    for (unsigned seed = 1;; ++seed) {
        std::mt19937 rng(seed);
        auto grid = std::make_shared<GridMap>(GridMap::random(kSide, kSide, 0.30, rng));
        grid->setFree(0, 0);
        grid->setFree(kSide - 1, kSide - 1);
        AStar astar;
        astar.setAllowDiagonals(false);
        astar.setDelegate(grid);
        if (!astar.findPathTo({0, 0}, {kSide - 1, kSide - 1}).empty()) return grid;
    }
}

// Breadth-first over the same delegate, four-way, with a dense visited table: the least
// work any search that asks the grid tile by tile can do.
std::size_t breadthFirst(const GridMap& grid, Point start, Point goal) {
    const int w = grid.width();
    std::vector<int> parent(static_cast<std::size_t>(w * grid.height()), -2);
    std::deque<Point> queue{start};
    parent[static_cast<int>(start.y) * w + static_cast<int>(start.x)] = -1;
    const Point steps[] = {{-1, 0}, {0, -1}, {0, 1}, {1, 0}};
    while (!queue.empty()) {
        Point here = queue.front();
        queue.pop_front();
        if (here == goal) {
            std::size_t length = 0;
            for (int i = static_cast<int>(here.y) * w + static_cast<int>(here.x); i >= 0;
                 i = parent[i])
                ++length;
            return length;
        }
        for (Point step : steps) {
            Point n = here + step;
            if (!grid.checkBounds(n) || grid.isWall(n)) continue;
            int i = static_cast<int>(n.y) * w + static_cast<int>(n.x);
            if (parent[i] != -2) continue;
            parent[i] = static_cast<int>(here.y) * w + static_cast<int>(here.x);
            queue.push_back(n);
        }
    }
    return 0;
}

void BM_AStarCornerToCorner(benchmark::State& state) {
    auto grid = makeFloor();
    AStar astar;
    astar.setAllowDiagonals(false);
    astar.setDelegate(grid);
    std::size_t length = 0;
    for (auto _ : state) {
        auto path = astar.findPathTo({0, 0}, {kSide - 1, kSide - 1});
        length = path.size();
        benchmark::DoNotOptimize(path.data());
    }
    state.counters["path"] = static_cast<double>(length);
    state.counters["expanded"] = static_cast<double>(astar.closedList().size());
}
BENCHMARK(BM_AStarCornerToCorner);

void BM_BreadthFirstCornerToCorner(benchmark::State& state) {
    auto grid = makeFloor();
    std::size_t length = 0;
    for (auto _ : state) {
        length = breadthFirst(*grid, {0, 0}, {kSide - 1, kSide - 1});
        benchmark::DoNotOptimize(length);
    }
    state.counters["path"] = static_cast<double>(length);
}
BENCHMARK(BM_BreadthFirstCornerToCorner);

}  // namespace
