/*
 * Checks that AppDelegate::fadeToScene cross-fades to the given scene, whether or not a scene is
 * already running.
 */
#include <gtest/gtest.h>

#include "engine/TransitionCrossFade.h"
#include "game/shell/AppDelegate.h"
#include "support/EngineFixture.h"

namespace boutique::test {
namespace {

using FadeToSceneTest = EngineFixture;

TEST_F(FadeToSceneTest, CrossFadesInHalfASecondWithOrWithoutARunningScene) {
    for (bool running : {false, true}) {
        if (running) runScene();
        auto next = Scene::create();
        AppDelegate::fadeToScene(next);
        stepFrames(1);
        EXPECT_TRUE(
            std::dynamic_pointer_cast<TransitionCrossFade>(Director::get().getRunningScene()));
        stepFrames(30);
        stepFrames(1);
        EXPECT_EQ(Director::get().getRunningScene(), next) << running;
        // After the fade only the target remains on the stack, so the transition replaced the old
        // scene rather than pushing on top of it.
        EXPECT_EQ(Director::get().sceneStackSize(), 1u);
    }
}

}  // namespace
}  // namespace boutique::test
