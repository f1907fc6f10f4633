// Quick save and load of a full game: four bought stores of four unlocked floors, each floor
// 30 × 30 tiles with 250 placed objects, written to and read from the data folder.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "foundation/Clock.h"
#include "foundation/Paths.h"
#include "game/data/GameState.h"
#include "game/data/PlaceholderFloor.h"
#include "support/TestWorld.h"

namespace {

using namespace boutique;

// A test world on virtual time, its data folder under `base`.
struct SaveWorld {
    explicit SaveWorld(const std::filesystem::path& base = std::filesystem::temp_directory_path())
        : world(base) {
        Clock::useVirtualTime(1.7e9);
    }
    test::TestWorld world;
};

std::shared_ptr<GameState> fullGame() {
    auto state = std::make_shared<GameState>();
    using Kind = StoreFloor::PlacedObject::Kind;
    for (auto& store : state->stores) {
        store->buy();
        for (auto& f : store->levelFloors()) {
            f->unlock();
            auto floor = std::static_pointer_cast<PlaceholderFloor>(f);
            floor->setMap(30, 30, std::vector<int>(900, 40001), std::vector<int>(60, 45020));
            std::vector<StoreFloor::PlacedObject> objects;
            for (int i = 0; i < 250; ++i) {
                const Kind kind = i % 5 == 0 ? Kind::Container : Kind::Other;
                objects.push_back(
                    {kind, 20000 + i % 40,
                     kind == Kind::Container ? std::optional<int>(10051) : std::nullopt, false, 0});
            }
            floor->setObjects(std::move(objects));
        }
    }
    for (int i = 0; i < 100; ++i) state->addToStorage(20000 + i % 40);
    return state;
}

// Every save flushes two files to the disk (the save, then the user defaults naming it), so
// the disk's flush time dominates; the in-memory variant shows the game's own share.
void quickSave(benchmark::State& bench, const std::filesystem::path& base) {
    SaveWorld world(base);
    auto state = fullGame();
    GameStateBase::switchSingleton(state);
    for (auto _ : bench) {
        if (!GameStateBase::saveState(*state)) bench.SkipWithError("save failed");
    }
    bench.counters["bytes"] =
        static_cast<double>(std::filesystem::file_size(Paths::documentPath("savefile1.sav")));
}
void BM_QuickSaveFullGame(benchmark::State& bench) {
    quickSave(bench, std::filesystem::temp_directory_path());
}
BENCHMARK(BM_QuickSaveFullGame)->Unit(benchmark::kMillisecond);

void BM_QuickSaveFullGameInMemory(benchmark::State& bench) {
    if (!std::filesystem::is_directory("/dev/shm")) {
        bench.SkipWithError("no /dev/shm");
        return;
    }
    quickSave(bench, "/dev/shm");
}
BENCHMARK(BM_QuickSaveFullGameInMemory)->Unit(benchmark::kMillisecond);

void BM_LoadFullGame(benchmark::State& bench) {
    SaveWorld world;
    auto state = fullGame();
    GameStateBase::saveState(*state);
    for (auto _ : bench) {
        GameStateBase::loadState();
        if (!GameState::get()->gameIsLoaded) bench.SkipWithError("load failed");
    }
}
BENCHMARK(BM_LoadFullGame)->Unit(benchmark::kMillisecond);

}  // namespace
