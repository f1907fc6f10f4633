/*
 * Declares the output the SoundEngine makes for itself whenever no other AudioOutput is installed,
 * with each override forwarding to the engine's audio engine.
 */
#pragma once
// The game's sounds through the engine's audio engine.

#include "game/kit/sound/AudioOutput.h"

namespace boutique {

// Has no fields, so a fresh instance behaves the same as any other.
class EngineAudioOutput : public AudioOutput {
public:
    void preloadBackgroundMusic(const std::string& file) override;
    void preloadEffect(const std::string& file) override;
    void setBackgroundMusicVolume(float volume) override;
    void setEffectsVolume(float volume) override;
    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    int playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(int soundId) override;
};

}  // namespace boutique
