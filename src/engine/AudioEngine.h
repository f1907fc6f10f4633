#pragma once
// Music and sound effects through SDL_mixer. Without a sound device (headless runs, tests,
// a machine without audio) it runs silent: nothing is heard, but effects still get their
// ids, so the game behaves the same.
//
// Our sound files are WAV data, also under ".mp3" names, so every file is opened by its
// content and never by its extension.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct Mix_Chunk;
struct _Mix_Music;

namespace boutique {

class AudioEngine {
public:
    static constexpr int kNoSound = -1;

    static AudioEngine& get();
    // Closes the device and drops the shared engine (between tests, at exit).
    static void end();

    // Opens the sound device; false (logged) leaves the engine silent.
    bool openDevice();
    bool isSilent() const { return !deviceOpen_; }

    void preloadBackgroundMusic(const std::string& file);
    void playBackgroundMusic(const std::string& file, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    // The file of the music playing now (or paused), empty when none.
    const std::string& currentBackgroundMusic() const { return currentMusic_; }

    // 0 to 1; values outside are clamped.
    void setBackgroundMusicVolume(float volume);
    float backgroundMusicVolume() const { return musicVolume_; }
    void setEffectsVolume(float volume);
    float effectsVolume() const { return effectsVolume_; }

    void preloadEffect(const std::string& file);
    void unloadEffect(const std::string& file);
    // Plays the effect and answers its id. `pitch` cannot change on this mixer and is
    // ignored; `pan` runs from -1 (left) to 1 (right); `gain` scales the effects volume.
    int playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                   float gain = 1.0f);
    void stopEffect(int soundId);
    bool isEffectPlaying(int soundId) const;
    void stopAllEffects();

    std::size_t preloadedEffectCount() const { return effects_.size(); }
    std::size_t preloadedMusicCount() const { return music_.size(); }

    ~AudioEngine();

private:
    AudioEngine() = default;
    Mix_Chunk* chunkFor(const std::string& file);
    _Mix_Music* musicFor(const std::string& file);
    void closeDevice();

    bool deviceOpen_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    int nextSoundId_ = 1;
    std::string currentMusic_;
    bool musicPaused_ = false;
    std::map<std::string, Mix_Chunk*> effects_;
    std::map<std::string, _Mix_Music*> music_;
    // Which sound each mixing channel plays now.
    std::vector<int> channelSounds_;
    std::vector<float> channelGains_;
};

}  // namespace boutique
