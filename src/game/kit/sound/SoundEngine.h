#pragma once
// Every sound of the game by name. Music plays only while the player's music
// switch is on, effects only while the effects switch is on.

#include <memory>
#include <string>

#include "game/kit/sound/AudioOutput.h"

namespace boutique {

class SoundEngine {
public:
    static constexpr int kNoSound = -1;

    // Where the sounds go: the engine's audio engine unless another output is
    // installed; null puts the engine's back. SoundTest and the fixtures that hear the game's
    // sounds (StateFixture, ShowsFixture) install a recording output.
    static void setAudioOutput(std::shared_ptr<AudioOutput> output);

    static bool effectsOn();

    static void preload();
    static void preloadFashionShowMusic();
    // One named effect of a sprite profile, loaded ahead so playing it does no file work.
    static void preloadEffect(const std::string& file);

    static void playMainBGMusic();
    static void playShowMenuMusic();
    static int playShowEventMusic();
    static void stopBGMusic();
    static void stopEffect(int soundId);

    static void playCashReg();
    static void playGemSocialGift();
    static void playClick();
    static void playPutEffect();
    static void playLevelUp();
    static void playQuestSolved();
    static void playShowSuccess();
    static void playShowFailure();
    static void playShowRating();
    static void playMachineSewEffect();
    static void playGiftOpenEffect();
    static int playWheelCoinsWinEffect();
    static int playWheelGemsWinEffect();
    static int playWheelFastSpinEffect();
    static int playWheelSlowSpinEffect();

private:
    static int playEffect(const std::string& file);
};

}  // namespace boutique
