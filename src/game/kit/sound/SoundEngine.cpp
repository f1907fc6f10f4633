/*
 * Plays every named sound through one shared AudioOutput, which is made lazily as an
 * EngineAudioOutput unless another was installed. Music calls check the music switch and effect
 * calls check the effects switch. Both are read from GameSettings on every call, so a changed
 * switch takes effect on the next sound. Calls that play an effect answer its id for stopEffect,
 * or kNoSound when the switch is off and nothing played.
 */
#include "game/kit/sound/SoundEngine.h"

#include "game/kit/sound/EngineAudioOutput.h"
#include "game/kit/sound/GameSettings.h"

namespace boutique {

namespace {

constexpr const char* kMainTheme = "fashion_2_enhanced.mp3";
constexpr const char* kShowMenuMusic = "revija_menu.mp3";
constexpr const char* kShowEventMusic = "revija_event.mp3";
constexpr const char* kPreloadedEffects[] = {
    "shutter.mp3",       "cash_reg.mp3",     "click.mp3",    "merch_put.mp3", "levelup.mp3",
    "sew_machine_2.mp3", "quest_solved.mp3", "gift_kv2.mp3", "gem_gift.mp3",
};
constexpr const char* kShowEffects[] = {"revija_neuspjeh.mp3", "revija_uspjeh.mp3",
                                        "revija_rejtanje.mp3"};
constexpr float kMusicVolume = 0.5f;
constexpr float kEffectsVolume = 1.0f;

// Null until first use or after setAudioOutput(nullptr); output() then makes a new
// EngineAudioOutput.
std::shared_ptr<AudioOutput> gOutput;

std::shared_ptr<AudioOutput> output() {
    if (!gOutput) gOutput = std::make_shared<EngineAudioOutput>();
    return gOutput;
}

bool musicOn() {
    return GameSettings::sharedGameSettings().gameMusic();
}

}  // namespace

void SoundEngine::setAudioOutput(std::shared_ptr<AudioOutput> o) {
    gOutput = std::move(o);
}

bool SoundEngine::effectsOn() {
    return GameSettings::sharedGameSettings().soundEffects();
}

// Loads the main theme and the listed effects, then sets the volumes: music at half, effects at
// full.
void SoundEngine::preload() {
    auto audio = output();
    audio->preloadBackgroundMusic(kMainTheme);
    for (const char* file : kPreloadedEffects) audio->preloadEffect(file);
    audio->setBackgroundMusicVolume(kMusicVolume);
    audio->setEffectsVolume(kEffectsVolume);
}

void SoundEngine::preloadEffect(const std::string& file) {
    if (auto audio = output()) audio->preloadEffect(file);
}

// Sets the same volumes as preload, so whichever runs last leaves music at 0.5 and effects at 1.0.
void SoundEngine::preloadFashionShowMusic() {
    auto audio = output();
    audio->preloadBackgroundMusic(kShowMenuMusic);
    audio->preloadBackgroundMusic(kShowEventMusic);
    for (const char* file : kShowEffects) audio->preloadEffect(file);
    audio->setBackgroundMusicVolume(kMusicVolume);
    audio->setEffectsVolume(kEffectsVolume);
}

void SoundEngine::playMainBGMusic() {
    if (musicOn()) output()->playBackgroundMusic(kMainTheme, true);
}

void SoundEngine::playShowMenuMusic() {
    if (musicOn()) output()->playBackgroundMusic(kShowMenuMusic, true);
}

// The event music goes out as a one-shot effect rather than background music, yet it is gated by
// the music switch. Its id lets the caller stop it early with stopEffect.
int SoundEngine::playShowEventMusic() {
    if (!musicOn()) return kNoSound;
    return output()->playEffect(kShowEventMusic, false, 1.0f, 0.0f, 1.0f);
}

// Stops whatever the music switch says, which lets turning the switch off silence music that is
// already playing.
void SoundEngine::stopBGMusic() {
    output()->stopBackgroundMusic();
}

void SoundEngine::stopEffect(int soundId) {
    output()->stopEffect(soundId);
}

int SoundEngine::playEffect(const std::string& file) {
    if (!effectsOn()) return kNoSound;
    return output()->playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

void SoundEngine::playCashReg() {
    playEffect("cash_reg.mp3");
}
void SoundEngine::playGemSocialGift() {
    playEffect("gem_gift.mp3");
}
void SoundEngine::playClick() {
    playEffect("click.mp3");
}
void SoundEngine::playPutEffect() {
    playEffect("merch_put.mp3");
}
void SoundEngine::playLevelUp() {
    playEffect("levelup.mp3");
}
void SoundEngine::playQuestSolved() {
    playEffect("quest_solved.mp3");
}
void SoundEngine::playShowSuccess() {
    playEffect("revija_uspjeh.mp3");
}
void SoundEngine::playShowFailure() {
    playEffect("revija_neuspjeh.mp3");
}
void SoundEngine::playShowRating() {
    playEffect("revija_rejtanje.mp3");
}
void SoundEngine::playMachineSewEffect() {
    playEffect("sew_machine_2.mp3");
}
void SoundEngine::playGiftOpenEffect() {
    playEffect("gift_kv2.mp3");
}
// The wheel sounds are not among kPreloadedEffects. Their ids are returned so the caller can stop
// them.
int SoundEngine::playWheelCoinsWinEffect() {
    return playEffect("coins_win.mp3");
}
int SoundEngine::playWheelGemsWinEffect() {
    return playEffect("gem_win.mp3");
}
int SoundEngine::playWheelFastSpinEffect() {
    return playEffect("spinning_ok.mp3");
}
int SoundEngine::playWheelSlowSpinEffect() {
    return playEffect("spinning_no_ok.mp3");
}

}  // namespace boutique
