// A frame in which every customer on a full floor looks for its way at once: 60 path searches
// across the furnished 30 x 30 floor, from free tiles of its last rows to free tiles of its
// first, through the walk the customers themselves use.

#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

#include "FurnishedFloor.h"
#include "engine/ScreenProfile.h"
#include "foundation/Clock.h"
#include "game/store/AStar.h"
#include "game/store/Level.h"
#include "game/store/LevelGrid.h"
#include "game/store/SimulationClasses.h"
#include "game/store/TileWalk.h"
#include "support/TestWorld.h"

namespace {

using namespace boutique;

constexpr int kSide = 30;
constexpr int kCustomers = 60;

struct Floor {
    test::TestWorld world;
    std::shared_ptr<Level> level;
    std::vector<std::pair<Point, Point>> trips;  // from, to

    Floor() {
        Clock::useVirtualTime(1.7e9);
        ScreenProfile::initGameParameters(480, 320);
        SimulationClasses::install();
        level = Level::createWithFloor(0);
        level->unlock();
        level->resizeThisLevelTo(Size(kSide, kSide));
        bench::furnishFloor(*level);
        std::vector<Point> near, far;
        for (int y = kSide - 1; y >= kSide - 3; --y) {
            for (int x = 1; x < kSide - 1; ++x) {
                if (!level->placement().isWall(Point(x, y))) near.emplace_back(x, y);
            }
        }
        for (int y = 1; y <= 3; ++y) {
            for (int x = kSide - 2; x >= 1; --x) {
                if (!level->placement().isWall(Point(x, y))) far.emplace_back(x, y);
            }
        }
        for (int i = 0; i < kCustomers; ++i) {
            trips.emplace_back(near[static_cast<std::size_t>(i) % near.size()],
                               far[static_cast<std::size_t>(i * 7) % far.size()]);
        }
    }
};

void BM_SixtyCustomersFindTheirWay(benchmark::State& state) {
    Floor floor;
    std::vector<TileWalk> walks(kCustomers);
    std::size_t steps = 0, found = 0;
    for (auto _ : state) {
        steps = found = 0;
        for (int i = 0; i < kCustomers; ++i) {
            const auto& [from, to] = floor.trips[static_cast<std::size_t>(i)];
            if (walks[static_cast<std::size_t>(i)].findPath(*floor.level, from, to)) ++found;
            steps += walks[static_cast<std::size_t>(i)].stepsLeft();
        }
        benchmark::DoNotOptimize(steps);
    }
    if (found != kCustomers) state.SkipWithError("a customer found no way across");
    // How many tiles a search takes up on average before it reaches its goal.
    std::size_t expanded = 0;
    auto grid = std::make_shared<LevelGrid>(*floor.level);
    AStar astar;
    astar.setAllowDiagonals(false);
    astar.setDelegate(grid);
    for (const auto& [from, to] : floor.trips) {
        astar.findPathTo(from, to);
        expanded += astar.closedList().size();
    }
    state.counters["expanded_per_customer"] = static_cast<double>(expanded) / kCustomers;
    state.counters["steps_per_customer"] = static_cast<double>(steps) / kCustomers;
    state.counters["searches"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kCustomers, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SixtyCustomersFindTheirWay)->Unit(benchmark::kMicrosecond);

}  // namespace
