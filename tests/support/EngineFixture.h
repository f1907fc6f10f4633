#pragma once
// A fresh headless director for each test in a fresh test world: a software surface of
// 480 x 320 pixels, content scale 1, virtual time.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/render/SoftwareRenderer.h"
#include "foundation/Clock.h"
#include "foundation/RunLoop.h"
#include "support/Stage.h"
#include "support/TestWorld.h"

namespace boutique::test {

class EngineFixture : public ::testing::Test {
protected:
    TestWorld world;

    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        Clock::useVirtualTime(1.7e9);
        Director::get().setRenderer(SoftwareRenderer::create(480, 320));
        ASSERT_NE(Director::get().getRenderer(), nullptr);
    }
    void TearDown() override { world.reset(); }

    // A running scene that the next frame puts on the stage.
    std::shared_ptr<Scene> runScene() { return stage(Scene::create()); }

    void stepFrames(int frames, float dt = kFrame) {
        for (int i = 0; i < frames; ++i) Director::get().step(dt);
    }
};

}  // namespace boutique::test
