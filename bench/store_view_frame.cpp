// The heaviest store view on screen: a 30 x 30 ground floor fully furnished, some 60
// customers on it and the HUD above, on the retina phone's screen (960 x 640 pixels) drawn by
// the software renderer. One frame stepped only, and one whole frame stepped and drawn: the
// difference between the two is the drawing. The player is past the tutorial (which lets no
// customer in) and a sale keeps the floor full however long the run; a run whose floor
// empties all the same fails, as it would measure an empty floor. The renderer shares a
// frame's rows among helper threads: the drawing's time is the wall clock's, and its
// processor time the whole process's, helpers included.

#include <benchmark/benchmark.h>

#include <string>

#include "FurnishedFloor.h"
#include "PlayParts.h"
#include "engine/Director.h"
#include "engine/ScreenProfile.h"
#include "engine/render/SoftwareRenderer.h"
#include "foundation/Clock.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/data/Install.h"
#include "game/data/StoreFloor.h"
#include "game/kit/Install.h"
#include "game/play/GameLayer.h"
#include "game/play/GameScene.h"
#include "game/play/HudLayer.h"
#include "game/play/Install.h"
#include "game/play/TutorialManager.h"
#include "game/shell/AppDelegate.h"
#include "game/store/Container.h"
#include "game/store/Customer.h"
#include "game/store/Install.h"
#include "game/store/ItemClasses.h"
#include "game/store/Level.h"
#include "game/store/LevelFactory.h"
#include "game/store/Merchandise.h"
#include "game/store/SpawnEngine.h"
#include "support/TestWorld.h"

namespace {

using namespace boutique;

constexpr int kSide = 30;
constexpr int kCustomers = 60;
// Below this many customers on average the floor has emptied: the run fails.
constexpr double kFewestCustomers = 40;
constexpr float kFrame = 1.0f / 60.0f;

struct StoreView {
    test::TestWorld world;
    std::shared_ptr<GameScene> scene;
    std::shared_ptr<Level> level;

    StoreView() {
        bench::installPlayParts();
        bench::drawForTheRetinaPhone();
        Director& director = Director::get();
        GameState::get()->reputation.repo = 100;

        scene = GameScene::create();
        director.runWithScene(scene);
        director.step(0);
        TutorialManager::purge();
        level = GameLayer::get()->getLevel();
        level->unlock();
        level->resizeThisLevelTo(Size(kSide, kSide));
        bench::furnishFloor(*level);

        auto engine = SpawnEngine::get();
        engine->collectSpawnPointsOnLevel(level);
        engine->turnOn();
        AppDelegate::saleStarted();  // a sale doubles the pace and the room: the floor stays full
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
        director.setDrawsEveryFrame(false);
        for (int i = 0; i < 600; ++i) director.step(kFrame);  // ten seconds to settle in
    }

    ~StoreView() { bench::uninstallPlayParts(); }
};

void frames(benchmark::State& state, bool draw) {
    StoreView view;
    Director::get().setDrawsEveryFrame(draw);
    // The first drawn frame decodes every picture on screen: it is drawn before the timing.
    if (draw) Director::get().step(kFrame);
    // The set-up drew frames of its own: the renderer's count of draw calls starts again from
    // an empty frame, so that it tells what the timed frames drew (nothing when they only step).
    Director::get().getRenderer()->present();
    double customers = 0;
    for (auto _ : state) {
        Director::get().step(kFrame);
        customers += static_cast<double>(view.level->contents().customersOnLevel().size());
    }
    const double crowd = customers / static_cast<double>(state.iterations());
    state.counters["customers"] = crowd;
    if (crowd < kFewestCustomers) {
        const std::string why =
            "the floor emptied: " + std::to_string(crowd) + " customers on average";
        state.SkipWithError(why.c_str());
    }
    auto hud = HudLayer::existing();
    state.counters["hudShown"] = hud && hud->getParent() == view.scene.get() ? 1 : 0;
    // The draw calls of the last timed frame.
    state.counters["drawCalls"] = Director::get().getRenderer()->drawCallsLastFrame();
}

// The frame's steps alone: the floor, its customers, the camera and the HUD's timers.
void BM_StoreViewStep(benchmark::State& state) {
    frames(state, false);
}
// A minute of play: a run the library lengthens to its half second of processor time would
// step minutes of play, in which the crowd thins out.
BENCHMARK(BM_StoreViewStep)->Unit(benchmark::kMicrosecond)->Iterations(3600);

// The whole frame: the same steps, then the scene drawn on the 960 x 640 surface.
void BM_StoreViewStepAndDraw(benchmark::State& state) {
    frames(state, true);
}
BENCHMARK(BM_StoreViewStepAndDraw)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
