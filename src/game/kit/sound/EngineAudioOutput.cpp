/*
 * Passes every AudioOutput call unchanged to the engine's shared AudioEngine, looked up on each
 * call, so this object keeps no state of its own and any number of instances play through the same
 * engine.
 */
#include "game/kit/sound/EngineAudioOutput.h"

#include "engine/AudioEngine.h"

namespace boutique {

void EngineAudioOutput::preloadBackgroundMusic(const std::string& file) {
    AudioEngine::get().preloadBackgroundMusic(file);
}

void EngineAudioOutput::preloadEffect(const std::string& file) {
    AudioEngine::get().preloadEffect(file);
}

void EngineAudioOutput::setBackgroundMusicVolume(float volume) {
    AudioEngine::get().setBackgroundMusicVolume(volume);
}

void EngineAudioOutput::setEffectsVolume(float volume) {
    AudioEngine::get().setEffectsVolume(volume);
}

void EngineAudioOutput::playBackgroundMusic(const std::string& file, bool loop) {
    AudioEngine::get().playBackgroundMusic(file, loop);
}

void EngineAudioOutput::stopBackgroundMusic() {
    AudioEngine::get().stopBackgroundMusic();
}

// The id is the engine's own; SoundEngine passes it back to its callers, who hand it to stopEffect
// to end that sound.
int EngineAudioOutput::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                  float gain) {
    return AudioEngine::get().playEffect(file, loop, pitch, pan, gain);
}

void EngineAudioOutput::stopEffect(int soundId) {
    AudioEngine::get().stopEffect(soundId);
}

}  // namespace boutique
