#pragma once
// The little of the audio engine that the game's sounds need: background music
// and effects. The sound engine plays through whichever output is installed; with
// none, the game is silent.

#include <string>

namespace boutique {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    virtual void preloadBackgroundMusic(const std::string& file) = 0;
    virtual void preloadEffect(const std::string& file) = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
    virtual void stopBackgroundMusic() = 0;
    // Answers the id of the playing sound.
    virtual int playEffect(const std::string& file, bool loop, float pitch, float pan,
                           float gain) = 0;
    virtual void stopEffect(int soundId) = 0;
};

}  // namespace boutique
