// A whole 30 x 30 ground floor run headless on virtual time with some 60 customers browsing,
// trying on, paying and leaving: how many seconds of play one second of computing gives.
// Frames are not drawn; they step at the screen's 60 per second, or at 10 per second (a
// fast-forward's coarser step, still below the floor's 0.15 s cap on a frame).

#include <benchmark/benchmark.h>

#include "FurnishedFloor.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/ScreenProfile.h"
#include "foundation/Clock.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/shell/AppDelegate.h"
#include "game/store/Container.h"
#include "game/store/Customer.h"
#include "game/store/ItemClasses.h"
#include "game/store/Level.h"
#include "game/store/Merchandise.h"
#include "game/store/SimulationClasses.h"
#include "game/store/SpawnEngine.h"
#include "support/TestWorld.h"

namespace {

using namespace boutique;

constexpr int kSide = 30;
constexpr int kCustomers = 60;

struct Store {
    test::TestWorld world;
    std::shared_ptr<Level> level;
    std::shared_ptr<SpawnEngine> engine;

    Store() {
        Clock::useVirtualTime(1.7e9);
        ScreenProfile::initGameParameters(480, 320);
        SimulationClasses::install();
        GameState::get()->reputation.repo = 100;

        level = Level::createWithFloor(0);
        level->unlock();
        level->resizeThisLevelTo(Size(kSide, kSide));
        bench::furnishFloor(*level);
        auto scene = Scene::create();
        scene->addChild(level);
        Director::get().runWithScene(scene);
        Director::get().step(0);

        engine = SpawnEngine::get();
        engine->collectSpawnPointsOnLevel(level);
        engine->turnOn();
        // A sale doubles the pace and the room, so the floor stays full.
        AppDelegate::saleStarted();
        for (int i = 0; i < kCustomers && engine->numberOfCustomers() < kCustomers; ++i) {
            Point tile(static_cast<float>(1 + i % 28), static_cast<float>(27 + i / 28 % 3));
            if (level->placement().isTaken(tile)) continue;
            auto customer = Customer::randomCustomer();
            level->addChild(customer, 1);
            customer->setTile_position_X(static_cast<int>(tile.x));
            customer->setTile_position_Y(static_cast<int>(tile.y));
            level->placement().addLevelObjectToMapMatrix(customer);
            customer->setPosition(level->geometry().transformTileToTileSpace(tile));
            engine->setNumberOfCustomers(engine->numberOfCustomers() + 1);
        }
    }
};

void BM_FastForwardFullFloor(benchmark::State& state) {
    const int perSecond = static_cast<int>(state.range(0));
    const float kFrame = 1.0f / static_cast<float>(perSecond);
    Store store;
    for (int i = 0; i < 10 * perSecond; ++i) Director::get().step(kFrame);  // settle in
    const int frames = 60 * perSecond;                                      // one minute of play
    double customers = 0;
    long samples = 0;
    for (auto _ : state) {
        for (int i = 0; i < frames; ++i) {
            Director::get().step(kFrame);
            if (i % perSecond == 0) {
                customers += static_cast<double>(store.level->contents().customersOnLevel().size());
                ++samples;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * frames);
    state.counters["customers"] = samples ? customers / static_cast<double>(samples) : 0;
    state.counters["x_realtime"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * frames * kFrame, benchmark::Counter::kIsRate);
    state.counters["coins"] = GameState::get()->playerMoney();
}
BENCHMARK(BM_FastForwardFullFloor)->Arg(60)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
