// The machines' clouds of a floor laid out for a frame drawn while the view moves, the worst
// case (a still view lays them out once): 5 to 20 machines along the walls and in rows on a
// 30 x 30 floor, in every state, on the retina phone's screen with the HUD above. Each
// iteration moves the view by a point and lays the clouds out as a drawn frame does. And the
// search for the clouds' places, which runs when the floor changes: each iteration finds the
// places of 20 machines' clouds afresh.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "PlayParts.h"
#include "engine/Director.h"
#include "engine/ScreenProfile.h"
#include "engine/render/SoftwareRenderer.h"
#include "foundation/Clock.h"
#include "game/data/GameState.h"
#include "game/data/Install.h"
#include "game/data/StoreFloor.h"
#include "game/kit/Install.h"
#include "game/play/GameLayer.h"
#include "game/play/GameScene.h"
#include "game/play/Install.h"
#include "game/play/TutorialManager.h"
#include "game/store/Install.h"
#include "game/store/ItemClasses.h"
#include "game/store/Level.h"
#include "game/store/LevelFactory.h"
#include "game/store/Machine.h"
#include "game/store/MachineCloud.h"
#include "support/MachineCloudTestPeer.h"
#include "support/TestWorld.h"

namespace {

using namespace boutique;

constexpr int kSide = 30;
constexpr float kFrame = 1.0f / 60.0f;

struct CloudFloor {
    test::TestWorld world;
    std::shared_ptr<GameScene> scene;
    std::shared_ptr<GameLayer> view;
    std::shared_ptr<Level> level;
    std::size_t machines = 0;

    explicit CloudFloor(int count) {
        bench::installPlayParts();
        bench::drawForTheRetinaPhone();
        Director& director = Director::get();
        // The play scene builds its store view on the player's state.
        if (!GameState::get()) return;
        scene = GameScene::create();
        director.runWithScene(scene);
        director.step(0);
        TutorialManager::purge();
        view = GameLayer::get();
        if (!view || !(level = view->getLevel())) return;
        level->unlock();
        level->resizeThisLevelTo(Size(kSide, kSide));
        // Only the machines counted: the floor's own go first.
        for (const auto& item : level->contents().itemsOnLevel()) {
            if (item->isKindOf(ObjectKind::Machine)) item->removeFromLevel();
        }
        // Along the back wall, then the side wall, then a row mid-floor, side by side.
        const int states[] = {Machine::kReady, Machine::kBroken, Machine::kProducing,
                              Machine::kIdle};
        for (int k = 0; k < 3 * kSide && int(machines) < count; ++k) {
            const int row = k / kSide, at = k % kSide;
            const Point tile = row == 0   ? Point(float(at), 0)
                               : row == 1 ? Point(0, float(at))
                                          : Point(float(at), float(kSide / 2));
            auto machine = std::dynamic_pointer_cast<Machine>(
                ItemClasses::createWithClassNameAndId("Machine", 31001));
            if (!machine) break;
            const int direction = row == 1 ? 0 : 1;
            machine->setTilePositionAndDirection(tile, direction);
            const Size size{float(machine->tile_width_X()), float(machine->tile_height_Y())};
            if (!level->placement().canPositionItemToPointWithSize(*machine, tile, size)) continue;
            level->addItemToTileWithDirection(machine, tile, direction);
            machine->editingModeExit();
            machine->changeState(states[machines % 4]);
            ++machines;
        }
        director.setDrawsEveryFrame(false);
        director.step(kFrame);
        director.layOutPending();
    }

    ~CloudFloor() { bench::uninstallPlayParts(); }
};

void BM_MachineCloudsLaidOutForAMovingView(benchmark::State& state) {
    CloudFloor floor(static_cast<int>(state.range(0)));
    if (floor.machines != static_cast<std::size_t>(state.range(0))) {
        state.SkipWithError("no room for the machines");
        return;
    }
    const std::uint64_t before = MachineCloudTestPeer::layOuts();
    float way = 1;
    int steps = 0;
    for (auto _ : state) {
        // To and fro over a hundred points, so the clouds meet the HUD's top bar and leave it.
        if (++steps % 100 == 0) way = -way;
        floor.view->setPosition(floor.view->getPosition() + Point(0, way));
        Director::get().step(0);
        Director::get().layOutPending();
    }
    state.counters["layOuts"] = static_cast<double>(MachineCloudTestPeer::layOuts() - before);
}
BENCHMARK(BM_MachineCloudsLaidOutForAMovingView)
    ->Arg(5)
    ->Arg(10)
    ->Arg(20)
    ->Unit(benchmark::kMicrosecond);

void BM_MachineCloudPlacesFoundForTheFloor(benchmark::State& state) {
    CloudFloor floor(static_cast<int>(state.range(0)));
    if (floor.machines != static_cast<std::size_t>(state.range(0))) {
        state.SkipWithError("no room for the machines");
        return;
    }
    std::vector<MachineCloud*> clouds;
    for (const auto& child : floor.level->getChildren()) {
        auto* machine = dynamic_cast<Machine*>(child.get());
        if (machine && machine->cloud() && machine->cloud()->getParent())
            clouds.push_back(machine->cloud().get());
    }
    const MachineCloud::Room room = Level::cloudRoomNow();
    for (auto _ : state) {
        // A layout of its own each time: nothing found before.
        MachineCloud::Layout layout;
        MachineCloud::layOut(clouds, room, layout);
    }
    state.counters["clouds"] = static_cast<double>(clouds.size());
}
BENCHMARK(BM_MachineCloudPlacesFoundForTheFloor)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace
