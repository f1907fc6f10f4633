// One headless frame of the scene graph: 2,000 sprites in 20 sprite batches on a 960 x 640
// software surface (update, drawing and the surface's finish). The renderer shares a frame's
// rows among helper threads: the time is the wall clock's, and the processor time is the
// whole process's, helpers included.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/Texture.h"
#include "engine/render/SoftwareRenderer.h"

using namespace boutique;

namespace {

std::shared_ptr<Texture> makeSheet(int seed) {
    // A 64 x 64 sheet of four 32 x 32 pictures with soft edges.
    std::vector<std::uint8_t> pixels(64 * 64 * 4);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            std::uint8_t* p = &pixels[(y * 64 + x) * 4];
            p[0] = static_cast<std::uint8_t>(seed * 12 + x);
            p[1] = static_cast<std::uint8_t>(y * 4);
            p[2] = static_cast<std::uint8_t>(255 - seed * 12);
            int edge = std::min({x % 32, 31 - x % 32, y % 32, 31 - y % 32});
            p[3] = edge < 2 ? 0 : 255;
        }
    }
    return std::make_shared<Texture>(64, 64, std::move(pixels));
}

void BM_Frame2000SpritesIn20Batches(benchmark::State& state) {
    Director::purge();
    Director& director = Director::get();
    director.setRenderer(SoftwareRenderer::create(960, 640));
    auto scene = Scene::create();
    for (int b = 0; b < 20; ++b) {
        auto batch = SpriteBatchNode::createWithTexture(makeSheet(b), 100);
        for (int i = 0; i < 100; ++i) {
            int cell = i % 4;
            auto sprite = Sprite::createWithTexture(
                batch->getTexture(), Rect(float(cell % 2) * 32, float(cell / 2) * 32, 32, 32));
            int n = b * 100 + i;
            sprite->setPosition(float((n * 37) % 940 + 10), float((n * 53) % 620 + 10));
            batch->addChild(sprite, i % 7);
        }
        scene->addChild(batch, b);
    }
    director.runWithScene(scene);
    director.step(0);
    for (auto _ : state) {
        director.step(1.0f / 60.0f);
    }
    state.counters["drawCalls"] = director.getRenderer()->drawCallsLastFrame();
    Director::purge();
}
BENCHMARK(BM_Frame2000SpritesIn20Batches)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
