// The action manager's frame: 10,000 running actions (moves, scales, fades and sequences)
// on 2,500 nodes.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/ActionManager.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

using namespace boutique;

namespace {

void BM_Update10000Actions(benchmark::State& state) {
    // The director is purged before and after, so the scene built here neither meets nor leaves
    // behind another benchmark's state.
    Director::purge();
    auto scene = Scene::create();
    scene->onEnter();
    for (int i = 0; i < 2500; ++i) {
        auto sprite = Sprite::create();
        scene->addChild(sprite);
        // Long enough that none ends while measured.
        sprite->runAction(RepeatForever::create(MoveBy::create(2.0f, Point(10, 0))));
        // Each of the 2,500 sprites runs four actions, 10,000 in all, which the count check below
        // expects; the 1e6 s durations and the repeating move keep every action running through
        // 1/60 s steps.
        sprite->runAction(ScaleTo::create(1e6f, 2.0f));
        sprite->runAction(FadeTo::create(1e6f, 10));
        sprite->runAction(Sequence::create(
            {DelayTime::create(0.5f), RotateBy::create(1e6f, 360), CallFunc::create([] {})}));
    }
    ActionManager& actions = ActionManager::get();
    if (actions.numberOfRunningActions() != 10000) state.SkipWithError("not 10,000 actions");
    for (auto _ : state) {
        // One iteration is one 60 fps frame of every action.
        actions.update(1.0f / 60.0f);
    }
    scene->onExit();
    scene.reset();
    Director::purge();
}
BENCHMARK(BM_Update10000Actions)->Unit(benchmark::kMicrosecond);

}  // namespace
