/*
 * Tests sprite frame animation. The fixture writes a 64x16 sheet and cuts it into four 16x16
 * frames, cached as walk_left_0 to walk_left_3, plus an 8x8 "still.png" frame, and puts a sprite
 * showing that still frame in a running scene. Each test builds an Animation from these frames and
 * runs it on a sprite, either through the sprite's helper methods or through Animate and
 * RepeatForever. It then advances time with stepFrames or step and checks which frame is shown,
 * how many actions are running and what comes back afterwards. The last test checks that a lazily
 * textured sprite reloads its picture after the texture cache is purged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/LazyTextureSprite.h"
#include "engine/ResourceFixture.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/actions/RepeatForever.h"

namespace boutique::test {
namespace {

class AnimationTest : public ResourceFixture {
protected:
    void SetUp() override {
        ResourceFixture::SetUp();
        scene = runScene();
        // The picture must be written before addImage, since the cache loads it from that file.
        writePicture("sheet.png", 64, 16, Color4B{10, 20, 30, 255});
        auto texture = TextureCache::get().addImage("sheet.png");
        ASSERT_TRUE(texture);
        // Frame i starts at x = 16i, so the frames at 0, 16, 32 and 48 tile the 64-wide sheet
        // without overlap.
        for (int i = 0; i < 4; ++i) {
            frames.push_back(SpriteFrame::create(texture, Rect(float(i * 16), 0, 16, 16)));
            SpriteFrameCache::get().addSpriteFrame(frames.back(),
                                                   "walk_left_" + std::to_string(i) + ".png");
        }
        // The still frame is 8x8 rather than 16x16, so a restored original can be seen in the
        // content size as well as in the frame identity.
        SpriteFrameCache::get().addSpriteFrame(SpriteFrame::create(texture, Rect(0, 0, 8, 8)),
                                               "still.png");
        sprite = Sprite::createWithSpriteFrameName("still.png");
        scene->addChild(sprite);
    }

    std::shared_ptr<Scene> scene;
    std::vector<std::shared_ptr<SpriteFrame>> frames;
    std::shared_ptr<Sprite> sprite;
};

TEST_F(AnimationTest, AnimateShowsEachFrameInTurnAndRestoresTheFirst) {
    auto animation = std::make_shared<Animation>(frames, 0.25f);
    auto original = sprite->displayedFrame();
    sprite->animateTagRepeatRestore(animation, 7, false, true);
    stepFrames(1, 0.3f);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames[1].get()));
    stepFrames(1, 0.5f);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames[3].get()));
    stepFrames(1, 0.3f);
    EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
    EXPECT_TRUE(sprite->isFrameDisplayed(original.get()));
    // 8x8 is the still frame's size, so the sprite took back the original frame's size and not
    // only its texture.
    EXPECT_EQ(sprite->getContentSize(), Size(8, 8));
}

// Two frames at 0.1 s make 0.2 s per run. The callback has not fired at 0.35 s but has fired once
// by 0.45 s, which fits two runs ending at 0.4 s. Afterwards the last frame is still shown.
TEST_F(AnimationTest, WithoutRestoreTheLastFrameStays) {
    auto animation = std::make_shared<Animation>(std::vector{frames[0], frames[1]}, 0.1f);
    int done = 0;
    sprite->animateTagRepeatWithTargetSelector(animation, 3, 2, [&] { ++done; });
    stepFrames(1, 0.35f);
    EXPECT_EQ(done, 0);
    stepFrames(1, 0.1f);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames[1].get()));
}

TEST_F(AnimationTest, ARepeatingAnimationKeepsCyclingUntilStopped) {
    auto animation = std::make_shared<Animation>(std::vector{frames[0], frames[1]}, 0.1f);
    sprite->animateTagRepeatRestore(animation, 9, true, true);
    // Runs last 0.2 s, so 1.05 s ends 0.05 s into a run (frame 0). The next 0.1 s reaches 0.15 s
    // (frame 1).
    stepFrames(1, 1.05f);
    EXPECT_EQ(sprite->numberOfRunningActions(), 1u);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames[0].get()));
    stepFrames(1, 0.1f);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames[1].get()));
    // The action was started with tag 9, so stopping by that tag leaves no action running.
    sprite->stopActionByTag(9);
    EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
}

TEST_F(AnimationTest, AnAnimationPutsItsFrameBackWhateverChangedThePictureMeanwhile) {
    // Between two steps that show the same frame, something else changes the picture; the
    // second step shows the animation's frame again, as every step does.
    auto other = TextureCache::get().addImage("sheet.png");
    writePicture("other.png", 64, 16, Color4B{40, 50, 60, 255});
    auto otherTexture = TextureCache::get().addImage("other.png");
    ASSERT_TRUE(otherTexture);
    struct ChangeCase {
        const char* name;
        std::function<void(Sprite&)> change;
    };
    const ChangeCase cases[] = {
        {"another frame", [&](Sprite& s) { s.setDisplayFrame(frames[2]); }},
        {"a named frame", [](Sprite& s) { s.setFrame("still.png"); }},
        {"another rectangle", [](Sprite& s) { s.setTextureRect(Rect(48, 0, 16, 16)); }},
        {"another texture", [&](Sprite& s) { s.setTexture(otherTexture); }},
    };
    auto animation = std::make_shared<Animation>(frames, 0.25f);
    // Each case uses a new sprite and removes it at the end, so one case's change never carries
    // into the next.
    for (const auto& c : cases) {
        auto figure = Sprite::createWithSpriteFrameName("still.png");
        scene->addChild(figure);
        figure->animateTagRepeatRestore(animation, 5, true, true);
        // 0.3 s falls in frame 1's window (0.25 to 0.5 s). The 0.05 s step after the change lands
        // at 0.35 s, still in that window, so the frame index does not change even though the
        // sprite's look must.
        stepFrames(1, 0.3f);
        ASSERT_TRUE(figure->isFrameDisplayed(frames[1].get())) << c.name;
        c.change(*figure);
        ASSERT_FALSE(figure->isFrameDisplayed(frames[1].get())) << c.name;
        stepFrames(1, 0.05f);
        EXPECT_TRUE(figure->isFrameDisplayed(frames[1].get())) << c.name;
        EXPECT_EQ(figure->getTexture(), other) << c.name;
        figure->removeFromParent(true);
    }
}

TEST_F(AnimationTest, EveryStepShowsTheFrameItsTimeFallsIn) {
    // Steps that keep the frame are cheap; none of them may hold a frame past its time, least
    // of all a step that lands on a frame's edge or a hair either side of it.
    struct StepCase {
        const char* name;
        float delay;
        std::vector<float> steps;
    };
    // 100 sixtieths is about 1.67 s, short of the 0.8 s run with delay 0.1, so the loop stops at
    // the end of the run.
    std::vector<float> sixtieths(100, 1.0f / 60.0f);
    // With delay 0.25 the run lasts 2.0 s. Each 0.125 s step lands on a frame's edge every other
    // step; for example, 2 steps give 0.25 s, t = 0.125, and t * 8 = 1.0 selects frame 1 exactly.
    std::vector<float> onEdges(16, 0.125f);
    std::vector<float> uneven;
    // Every third step (i % 3 == 0) is empty. The rest are 0.01 * (1 + i % 7) s, for example 0.02
    // s for i = 1 and 0.03 s for i = 2.
    for (int i = 0; i < 40; ++i) uneven.push_back(i % 3 == 0 ? 0.0f : 0.01f * float(1 + i % 7));
    const StepCase cases[] = {
        {"a sixtieth of a second per step", 0.1f, sixtieths},
        {"steps ending on the frames' edges", 0.25f, onEdges},
        {"uneven steps, empty ones among them", 0.07f, uneven},
    };
    std::vector<std::shared_ptr<SpriteFrame>> eight;
    // The eight entries cycle through the four frames, so index k and k + 4 are the same frame.
    for (int i = 0; i < 8; ++i) eight.push_back(frames[std::size_t(i % 4)]);
    for (const auto& c : cases) {
        auto animation = std::make_shared<Animation>(eight, c.delay);
        auto figure = Sprite::createWithSpriteFrameName("still.png");
        scene->addChild(figure);
        figure->runAction(Animate::create(animation, false));
        const double duration = animation->duration();
        double elapsed = 0;
        // The 1e-6 slack treats an elapsed time within rounding of the duration as the end, so no
        // step past the run is checked.
        for (std::size_t i = 0; i < c.steps.size() && elapsed + 1e-6 < duration; ++i) {
            stepFrames(1, c.steps[i]);
            elapsed += c.steps[i];
            // At the end t is forced to 1.0, and the min to 7 keeps t * 8 = 8 from indexing past
            // the last frame.
            float t = elapsed + 1e-6 < duration ? float(elapsed / duration) : 1.0f;
            std::size_t index = std::min<std::size_t>(7, std::size_t(t * 8.0f));
            ASSERT_TRUE(figure->isFrameDisplayed(eight[index].get()))
                << c.name << ": step " << i << ", " << elapsed << " s run, frame " << index;
        }
        figure->removeFromParent(true);
    }
}

TEST_F(AnimationTest, ALoopLooksAfterEveryStepAsIfEachRunWereStoppedAndStartedAgain) {
    // A looping animation begins each run without stopping and starting it in full; after
    // every step its sprite must look just as it would had each run been stopped (the
    // original frame put back) and started anew, and the original frame must come back
    // when the loop is stopped for good.
    writePicture("other.png", 64, 16, Color4B{40, 50, 60, 255});
    auto sheet = TextureCache::get().addImage("sheet.png");
    auto other = TextureCache::get().addImage("other.png");
    ASSERT_TRUE(sheet && other);
    // Offsets and untrimmed sizes of their own, so that a frame sharing only the rectangle
    // of another shows otherwise.
    auto frameAt = [](const std::shared_ptr<Texture>& texture, float x, Point offset, Size size) {
        return std::make_shared<SpriteFrame>(texture, Rect(x, 0, 16, 16), false, offset, size);
    };
    auto animation =
        std::make_shared<Animation>(std::vector{frameAt(sheet, 0, Point(1, 2), Size(20, 20)),
                                                frameAt(sheet, 16, Point(), Size(16, 16)),
                                                frameAt(sheet, 32, Point(-1, 0), Size(18, 16))},
                                    0.1f);
    // Each run is three frames of 0.1 s, or 0.3 s, so 200 sixtieths cover a little over eleven
    // runs.
    std::vector<float> sixtieths(200, 1.0f / 60.0f);
    std::vector<float> onRunEnds(40, 0.15f);  // every other step lands on a run's end
    // These steps sum to 3.33 s. The 0.35, 0.7, 1.0 and 0.61 s steps each cross at least one run's
    // end, and the 0.7 and 1.0 s steps cross more than one.
    std::vector<float> acrossRuns{0.35f, 0.05f, 0.7f, 0.01f, 0.29f, 0.3f, 1.0f, 0.02f, 0.61f};
    struct LoopCase {
        const char* name;
        std::shared_ptr<SpriteFrame> original;
        bool restore;
        // This is a reference to the step vectors above, which outlive the cases array in this
        // scope.
        const std::vector<float>& steps;
    };
    const LoopCase cases[] = {
        {"original with the first frame's rectangle", frameAt(sheet, 0, Point(3, -3), Size(24, 24)),
         true, sixtieths},
        {"original elsewhere on the sheet", frameAt(sheet, 48, Point(), Size(16, 16)), true,
         sixtieths},
        {"original on another texture", frameAt(other, 0, Point(), Size(16, 16)), true, sixtieths},
        {"no original to restore", frameAt(sheet, 48, Point(2, 2), Size(20, 16)), false, sixtieths},
        {"steps ending on the runs' ends", frameAt(sheet, 0, Point(3, -3), Size(24, 24)), true,
         onRunEnds},
        {"steps across several runs", frameAt(sheet, 0, Point(3, -3), Size(24, 24)), true,
         acrossRuns},
    };
    auto expectSameLook = [](const Sprite& got, const Sprite& want, const std::string& where) {
        EXPECT_EQ(got.getTexture(), want.getTexture()) << where;
        EXPECT_EQ(got.getTextureRect(), want.getTextureRect()) << where;
        EXPECT_EQ(got.isTextureRectRotated(), want.isTextureRectRotated()) << where;
        EXPECT_EQ(got.getOffsetPosition(), want.getOffsetPosition()) << where;
        EXPECT_EQ(got.getContentSize(), want.getContentSize()) << where;
    };
    for (const auto& c : cases) {
        auto looped = Sprite::createWithSpriteFrame(c.original);
        auto loop = RepeatForever::create(Animate::create(animation, c.restore));
        // Both actions are started and stepped directly on sprites outside the scene, so only the
        // calls in this loop move them.
        loop->startWithTarget(looped.get());
        // The same animation, every run stopped and started in full.
        auto reference = Sprite::createWithSpriteFrame(c.original);
        auto runs = Animate::create(animation, c.restore);
        runs->startWithTarget(reference.get());
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            loop->step(c.steps[i]);
            runs->step(c.steps[i]);
            // One step can span several runs. Each finished run is stopped, started again and
            // given its overshoot, and this repeats while that overshoot finishes the new run too.
            // A zero or negative overshoot leaves the new run just started.
            while (runs->isDone()) {
                float overshoot = runs->getOvershoot();
                runs->stop();
                runs->startWithTarget(reference.get());
                if (overshoot <= 0) break;
                runs->step(overshoot);
            }
            expectSameLook(*looped, *reference,
                           std::string(c.name) + ", step " + std::to_string(i));
        }
        loop->stop();
        runs->stop();
        expectSameLook(*looped, *reference, std::string(c.name) + ", stopped");
        // Only a run that restores puts the original frame back. Without restore, only the match
        // with the reference is checked.
        if (c.restore) {
            EXPECT_TRUE(looped->isFrameDisplayed(c.original.get())) << c.name;
        }
    }
}

TEST_F(AnimationTest, LazySpriteGetsItsPictureBackAfterAPurge) {
    writePicture("lazy.png", 8, 8, Color4B{1, 2, 3, 255});
    auto lazy = LazyTextureSprite::createWithFile("lazy.png");
    ASSERT_TRUE(lazy);
    // The texture name is the cache key for the file, so the cache can be asked whether the
    // picture is still loaded.
    EXPECT_EQ(lazy->getTextureName(), TextureCache::get().keyForFileName("lazy.png"));
    // Named by its file as a sprite of a file is, so a script can find it.
    EXPECT_EQ(lazy->getPictureName(), "lazy.png");
    scene->addChild(lazy);
    // Leaving the scene releases the sprite's texture, and nothing else holds it, so the purge
    // below drops it from the cache.
    lazy->removeFromParent();
    EXPECT_EQ(lazy->getTexture(), nullptr);
    TextureCache::get().removeUnusedTextures();
    EXPECT_EQ(TextureCache::get().textureForKey(lazy->getTextureName()), nullptr);
    // Entering the scene again reloads the file. The pixel colour and 8x8 size match what
    // writePicture wrote.
    scene->addChild(lazy);
    ASSERT_TRUE(lazy->getTexture());
    EXPECT_EQ(lazy->getTexture()->pixelAt(0, 0), (Color4B{1, 2, 3, 255}));
    EXPECT_EQ(lazy->getContentSize(), Size(8, 8));
}

}  // namespace
}  // namespace boutique::test
