/*
 * Tests the audio engine singleton with and without an open device. The fixture points resource
 * lookup at the test resources and holds a TestWorld, which sets environment variables for a test.
 * One test never opens a device: it checks that the engine still gives out distinct effect ids,
 * tracks background music state and clamps volumes. The other opens the mixer through SDL's dummy
 * driver and checks preloading, playing and stopping of music and effects.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "engine/AudioEngine.h"
#include "engine/FileUtils.h"
#include "support/CheckoutPaths.h"
#include "support/TestWorld.h"

namespace boutique::test {
namespace {

class AudioEngineTest : public ::testing::Test {
protected:
    // Set before each test so the short sound names used below resolve inside the test resources.
    void SetUp() override { FileUtils::setResourceDirectories({boutique::test::resourcesDir()}); }

    TestWorld world;
};

TEST_F(AudioEngineTest, SilentEngineStillHandsOutEffectIds) {
    AudioEngine& audio = AudioEngine::get();
    ASSERT_TRUE(audio.isSilent());
    std::set<int> ids;
    // Five plays of the same sound still give five distinct ids, none of them kNoSound.
    for (int i = 0; i < 5; ++i) ids.insert(audio.playEffect("click.mp3"));
    EXPECT_EQ(ids.size(), 5u);
    EXPECT_EQ(ids.count(AudioEngine::kNoSound), 0u);
    audio.playBackgroundMusic("fashion_2_enhanced.mp3", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.currentBackgroundMusic(), "fashion_2_enhanced.mp3");
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    // The volume is held to at most 1.0, so 3.0 reads back as 1.0.
    audio.setEffectsVolume(3.0f);
    EXPECT_EQ(audio.effectsVolume(), 1.0f);
}

TEST_F(AudioEngineTest, MixerOpensOurWavDataUnderMp3Names) {
    // SDL's dummy driver mixes without a sound card, so the real loading path runs.
    world.setEnvironment("SDL_AUDIODRIVER", "dummy");
    AudioEngine& audio = AudioEngine::get();
    ASSERT_TRUE(audio.openDevice());
    audio.preloadBackgroundMusic("fashion_2_enhanced.mp3");
    audio.preloadEffect("click.mp3");
    // A sound that cannot be found is not counted, so one effect stays preloaded out of two asked
    // for.
    audio.preloadEffect("no_such_sound.mp3");
    EXPECT_EQ(audio.preloadedMusicCount(), 1u);
    EXPECT_EQ(audio.preloadedEffectCount(), 1u);
    audio.playBackgroundMusic("fashion_2_enhanced.mp3", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    // This effect was not preloaded, yet it still plays and gives an id that can be stopped.
    int id = audio.playEffect("spinning_ok.mp3", true);
    EXPECT_TRUE(audio.isEffectPlaying(id));
    audio.stopEffect(id);
    EXPECT_FALSE(audio.isEffectPlaying(id));
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}

}  // namespace
}  // namespace boutique::test
