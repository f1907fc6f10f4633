// The whole game run headless with no picture drawn, as the player's store plays on by
// itself: a save from after the first-run tutorial, its racks and tables stocked deep,
// started, Play tapped and the day's bonus collected, then ten minutes of game time with
// customers coming in, buying and paying. Gives how many seconds of play one second of
// computing gives and the process's peak memory.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "FurnishedFloor.h"
#include "foundation/Paths.h"
#include "game/data/GameState.h"
#include "game/data/GameStateBase.h"
#include "game/data/Install.h"
#include "game/kit/Install.h"
#include "game/runner/HeadlessRunner.h"
#include "game/runner/RunnerOptions.h"
#include "game/store/Container.h"
#include "game/store/Install.h"
#include "game/store/Level.h"
#include "game/store/Merchandise.h"
#include "support/TestWorld.h"

namespace {

using namespace boutique;
namespace fs = std::filesystem;

constexpr double kSeconds = 600;

// The first-run tutorial as a new player taps through it on the retina screen, Play once the
// first start's save restorer stops holding it (the scenario tests play the same taps).
constexpr const char* kTutorial =
    "4.5 tap 405 190\n9 tap-node Design\n12 tap 131 301\n15 tap 81 260\n18 tap 242 219\n"
    "21 tap 242 219\n24 tap 448 256\n28 tap 70 202\n31 tap 158 130\n35 tap 70 202\n"
    "38 tap-node Instant Sew\n42 tap 70 202\n45 tap-node Place in Store\n49 tap 253 194\n"
    "53 tap 444 25\n56 tap 451 18\n";
// A later start: Play, the welcome-back box closed when it comes first, and the day's bonus
// collected (as the scenario tests play it).
constexpr const char* kNextStart = "3 tap 405 190\n7 tap-node-if ok\n8 tap-node Collect\n";

// User and system time of this process so far.
double processSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

int play(const fs::path& data, const fs::path& script, double seconds) {
    RunnerOptions o;
    o.headless = true;
    o.dataDir = data.string();
    o.seconds = seconds;
    o.seed = 7;
    o.script = script.string();
    return HeadlessRunner::run(o);
}

// The pieces on the ground floor's containers of the save in `data`, and the player's coins.
struct Store {
    int pieces = -1;
    int coins = -1;
};
Store openTheSave(test::TestWorld& world, const fs::path& data) {
    Paths::setDataDirectory(data);
    kit::install();
    data::install();
    store::install();
    GameStateBase::loadState();
    Store found;
    auto state = GameState::get();
    if (state && !state->stores.empty()) {
        found.coins = state->playerMoney();
        found.pieces = 0;
        auto level = std::dynamic_pointer_cast<Level>(state->stores.front()->levelFloors()[0]);
        for (const auto& item : level ? level->contents().itemsOnLevel() : Level::ItemList{}) {
            auto container = std::dynamic_pointer_cast<Container>(item);
            if (container && container->containedItem())
                found.pieces += container->containedItem()->available();
        }
    }
    world.reset();
    return found;
}

// Plays the tutorial into `data`, then stocks every container of the ground floor deep
// and adds a few stocked racks and tables, as a player past the first day has it.
bool prepareSave(test::TestWorld& world, const fs::path& data) {
    const fs::path script = world.path() / "tutorial.txt";
    std::ofstream(script) << kTutorial;
    if (play(data, script, 60) != 0) return false;
    world.reset();

    Paths::setDataDirectory(data);
    kit::install();
    data::install();
    store::install();
    GameStateBase::loadState();
    auto state = GameState::get();
    if (!state || state->stores.empty()) return false;
    state->stores.front()->buy();
    auto level = std::dynamic_pointer_cast<Level>(state->stores.front()->levelFloors()[0]);
    if (!level) return false;
    for (int x = 2; x + 2 < level->mapWidth(); x += 4) {
        bool rack = x % 8 == 2;
        auto container =
            bench::placeOnFloor<Container>(*level, rack ? 19001 : 20000, Point(x, 3), 1);
        if (container) container->setNewContainedItem(Merchandise::create(rack ? 10051 : 10201, 1));
    }
    int stocked = 0;
    for (const auto& item : level->contents().itemsOnLevel()) {
        auto container = std::dynamic_pointer_cast<Container>(item);
        if (!container) continue;
        const auto& held = container->containedItem();
        const int id =
            held ? held->objectId() : (container->type() == Container::kRackType ? 10051 : 10201);
        auto batch = Merchandise::create(id, 2000);
        if (!container->takes(*batch)) continue;
        container->setNewContainedItem(batch);
        ++stocked;
    }
    const bool saved = stocked > 0 && GameStateBase::saveState(*state);
    world.reset();
    return saved;
}

void BM_HeadlessGameTenMinutes(benchmark::State& state) {
    test::TestWorld world;
    const fs::path prepared = world.path() / "prepared";
    if (!prepareSave(world, prepared)) {
        state.SkipWithError("the post-tutorial save could not be made");
        return;
    }
    const Store before = openTheSave(world, prepared);
    const fs::path script = world.path() / "start.txt";
    std::ofstream(script) << kNextStart;
    int run = 0;
    double cpuSeconds = 0;
    Store after;
    for (auto _ : state) {
        const fs::path data = world.path() / ("run" + std::to_string(run++));
        fs::copy(prepared, data, fs::copy_options::recursive);
        const double cpuStart = processSeconds();
        const auto start = std::chrono::steady_clock::now();
        const int status = play(data, script, kSeconds);
        const auto end = std::chrono::steady_clock::now();
        cpuSeconds += processSeconds() - cpuStart;
        world.reset();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (status != 0) {
            state.SkipWithError("the run failed");
            break;
        }
        after = openTheSave(world, data);
        fs::remove_all(data);
    }
    // Customers must have bought for the run to be the one meant.
    if (after.pieces < 0 || after.pieces >= before.pieces) {
        state.SkipWithError("nothing was sold");
    }
    state.counters["pieces_sold"] = before.pieces - after.pieces;
    state.counters["coins_earned"] = after.coins - before.coins;
    state.counters["x_realtime"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kSeconds, benchmark::Counter::kIsRate);
    // On a shared machine the processor time is the steadier figure.
    state.counters["x_realtime_cpu"] =
        cpuSeconds > 0 ? static_cast<double>(state.iterations()) * kSeconds / cpuSeconds : 0;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_HeadlessGameTenMinutes)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
