// A whole 30 x 30 ground floor run headless on virtual time with some 60 customers browsing,
// trying on, paying and leaving: how many seconds of play one second of computing gives.
// Frames are not drawn; they step at the screen's 60 per second, or at 10 per second (a
// fast-forward's coarser step, still below the floor's 0.15 s cap on a frame).

#include <benchmark/benchmark.h>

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
        GameState::get()->repo = 100;

        level = Level::createWithFloor(0);
        level->unlock();
        level->resizeThisLevelTo(Size(kSide, kSide));
        furnish();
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
            if (level->isTaken(tile)) continue;
            auto customer = Customer::randomCustomer();
            level->addChild(customer, 1);
            customer->setTile_position_X(static_cast<int>(tile.x));
            customer->setTile_position_Y(static_cast<int>(tile.y));
            level->addLevelObjectToMapMatrix(customer);
            customer->setPosition(level->transformTileToTileSpace(tile));
            engine->setNumberOfCustomers(engine->numberOfCustomers() + 1);
        }
    }

    template <class T = Item>
    std::shared_ptr<T> place(int id, Point tile, int direction) {
        auto record = GameProfile::get().getItemWithId(id);
        auto item = std::dynamic_pointer_cast<T>(
            ItemClasses::createWithClassNameAndId(record ? record->className() : "Item", id));
        if (item) level->addItemToTileWithDirection(item, tile, direction);
        return item;
    }

    // Aisles of racks and tables with deep stock, mirrors and changing rooms along the back,
    // desks and shop assistants near the doors.
    void furnish() {
        for (int y = 4; y < 24; y += 4) {
            for (int x = 4; x < 26; x += 5) {
                bool rack = (x / 5 + y / 4) % 2 == 0;
                auto container = place<Container>(rack ? 19001 : 20000, Point(x, y), 1);
                if (container) {
                    container->setNewContainedItem(
                        Merchandise::create(rack ? 10051 : 10201, 100000));
                }
            }
        }
        for (int x = 3; x < 27; x += 4) {
            place(25005, Point(x, 0), 0);
            place(32003, Point(x + 2, 0), 0);
        }
        for (int y = 8; y < 28; y += 6) {
            place(30001, Point(27, y), 0);
            place(26001, Point(0, y), 1);
        }
        place(51001, Point(14, 26), 1);
        place(51002, Point(20, 26), 1);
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
                customers += static_cast<double>(store.level->customersOnLevel().size());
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
