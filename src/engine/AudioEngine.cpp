/*
 * Plays background music and sound effects through an SDL mixer library that is loaded at run
 * time. get() builds one engine on first use, end() destroys it, and the destructor closes the
 * device. Until openDevice() succeeds, calls only record state (current music, paused flag,
 * volumes, sound ids) and call no mixer function. Once it is open, music and effects are loaded on
 * request and cached by file name until closeDevice() frees them. Each of the channels remembers
 * the id of the sound last started on it and that sound's gain, so stopping a sound and changing
 * volume act on each sound separately.
 */
#include "engine/AudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/FileUtils.h"
#include "foundation/Log.h"
#include "foundation/SharedLibrary.h"
#include "foundation/StringFormat.h"

namespace boutique {

namespace {

// channelSounds_ and channelGains_ are sized to this, and playEffect ignores any channel outside
// it.
constexpr int kChannels = 16;

// Holds the engine that get() creates lazily and end() resets; a get() after end() builds a fresh
// engine.
std::unique_ptr<AudioEngine>& instance() {
    static std::unique_ptr<AudioEngine> engine;
    return engine;
}

// The mixer library is opened with the sound device: a headless run never opens one, and the
// mixer brings a long tail of codec libraries the loader would map at every start.
#define BOUTIQUE_MIXER_FUNCTIONS(X) \
    X(Mix_OpenAudio)                \
    X(Mix_CloseAudio)               \
    X(Mix_AllocateChannels)         \
    X(Mix_LoadMUS_RW)               \
    X(Mix_LoadWAV_RW)               \
    X(Mix_FreeChunk)                \
    X(Mix_FreeMusic)                \
    X(Mix_PlayMusic)                \
    X(Mix_HaltMusic)                \
    X(Mix_PauseMusic)               \
    X(Mix_ResumeMusic)              \
    X(Mix_PlayingMusic)             \
    X(Mix_PausedMusic)              \
    X(Mix_VolumeMusic)              \
    X(Mix_PlayChannel)              \
    X(Mix_HaltChannel)              \
    X(Mix_Playing)                  \
    X(Mix_GetChunk)                 \
    X(Mix_Volume)                   \
    X(Mix_SetPanning)

// One pointer per listed function, typed from its SDL_mixer declaration and null until bound.
struct Mixer {
#define BOUTIQUE_MIXER_POINTER(name) decltype(&::name) name = nullptr;
    BOUTIQUE_MIXER_FUNCTIONS(BOUTIQUE_MIXER_POINTER)
#undef BOUTIQUE_MIXER_POINTER
};

// The mixer's functions, or null (logged once) when the library cannot be opened.
const Mixer* openMixer() {
    // Runs once, in a static initializer; the library and table are static, so the pointers stay
    // valid for the rest of the program. A failed open is logged once, and every later call
    // returns the same null.
    static const Mixer* const mixer = []() -> const Mixer* {
        static SharedLibrary library("libSDL2_mixer-2.0.so.0");
        static Mixer table;
// Every name is bound before usable() is asked, so one call settles the whole table.
#define BOUTIQUE_MIXER_BIND(name) library.bind(table.name, #name);
        BOUTIQUE_MIXER_FUNCTIONS(BOUTIQUE_MIXER_BIND)
#undef BOUTIQUE_MIXER_BIND
        if (library.usable()) return &table;
        log("Audio: no mixer library (" + library.error() + "); playing silent");
        return nullptr;
    }();
    return mixer;
}

// The open mixer: only called while the device is open, which needs the mixer.
const Mixer& mix() {
    return *openMixer();
}

// Maps 0..1 to the mixer's 0..128 scale with rounding: 0.5 gives 64, and anything above 1 gives
// 128.
int mixVolume(float volume) {
    return int(std::lround(std::clamp(volume, 0.0f, 1.0f) * 128));
}

}  // namespace

AudioEngine& AudioEngine::get() {
    auto& engine = instance();
    if (!engine) engine.reset(new AudioEngine());
    return *engine;
}

void AudioEngine::end() {
    instance().reset();
}

AudioEngine::~AudioEngine() {
    closeDevice();
}

bool AudioEngine::openDevice() {
    if (deviceOpen_) return true;
    // The library is checked first, so a missing mixer never starts SDL audio.
    if (!openMixer()) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log(stringWithFormat("Audio: no sound device (%s); playing silent", SDL_GetError()));
        return false;
    }
    if (mix().Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log(stringWithFormat("Audio: cannot open the mixer (%s); playing silent", Mix_GetError()));
        // The audio subsystem is shut down again, so a later openDevice() starts from the
        // beginning.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    mix().Mix_AllocateChannels(kChannels);
    // Reset on each open: no channel holds a sound id, and every gain is full.
    channelSounds_.assign(kChannels, kNoSound);
    channelGains_.assign(kChannels, 1.0f);
    deviceOpen_ = true;
    // A music volume set while the device was closed takes effect now.
    mix().Mix_VolumeMusic(mixVolume(musicVolume_));
    return true;
}

void AudioEngine::closeDevice() {
    if (!deviceOpen_) return;
    // Channels and music are halted before anything is freed, so nothing is freed while it still
    // plays.
    mix().Mix_HaltChannel(-1);
    mix().Mix_HaltMusic();
    for (auto& [file, chunk] : effects_) mix().Mix_FreeChunk(chunk);
    for (auto& [file, music] : music_) mix().Mix_FreeMusic(music);
    // The caches are emptied, so the next open loads everything from the files again.
    effects_.clear();
    music_.clear();
    mix().Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    deviceOpen_ = false;
}

// Loads on the first request and caches under the name as given. A failure is not cached, so every
// later call tries again and logs again.
_Mix_Music* AudioEngine::musicFor(const std::string& file) {
    auto it = music_.find(file);
    if (it != music_.end()) return it->second;
    std::string path = FileUtils::fullPathFromRelativePath(file);
    SDL_RWops* rw = path.empty() ? nullptr : SDL_RWFromFile(path.c_str(), "rb");
    // With the second argument 1, the loader takes over the RWops and closes it.
    Mix_Music* music = rw ? mix().Mix_LoadMUS_RW(rw, 1) : nullptr;
    if (!music) {
        log("Audio: cannot open music \"" + file + "\"");
        return nullptr;
    }
    music_.emplace(file, music);
    return music;
}

Mix_Chunk* AudioEngine::chunkFor(const std::string& file) {
    auto it = effects_.find(file);
    if (it != effects_.end()) return it->second;
    std::string path = FileUtils::fullPathFromRelativePath(file);
    SDL_RWops* rw = path.empty() ? nullptr : SDL_RWFromFile(path.c_str(), "rb");
    Mix_Chunk* chunk = rw ? mix().Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
        log("Audio: cannot open effect \"" + file + "\"");
        return nullptr;
    }
    effects_.emplace(file, chunk);
    return chunk;
}

void AudioEngine::preloadBackgroundMusic(const std::string& file) {
    if (deviceOpen_) musicFor(file);
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    // The name is recorded even with no device, so isBackgroundMusicPlaying() can report it; it is
    // cleared if loading fails.
    currentMusic_ = file;
    musicPaused_ = false;
    if (!deviceOpen_) return;
    Mix_Music* music = musicFor(file);
    if (!music) {
        currentMusic_.clear();
        return;
    }
    // -1 repeats for ever, and 1 plays the music once.
    mix().Mix_PlayMusic(music, loop ? -1 : 1);
}

void AudioEngine::stopBackgroundMusic() {
    currentMusic_.clear();
    musicPaused_ = false;
    if (deviceOpen_) mix().Mix_HaltMusic();
}

void AudioEngine::pauseBackgroundMusic() {
    // With no current music, pausing does nothing, as does resuming.
    if (currentMusic_.empty()) return;
    musicPaused_ = true;
    if (deviceOpen_) mix().Mix_PauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    if (currentMusic_.empty()) return;
    musicPaused_ = false;
    if (deviceOpen_) mix().Mix_ResumeMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    // With no device, music counts as playing when it was requested and not paused.
    if (!deviceOpen_) return !currentMusic_.empty() && !musicPaused_;
    return mix().Mix_PlayingMusic() && !mix().Mix_PausedMusic();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (deviceOpen_) mix().Mix_VolumeMusic(mixVolume(musicVolume_));
}

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (!deviceOpen_) return;
    // Each channel's volume is the effects volume times that channel's gain; for example, 0.5 ×
    // 0.5 gives round(32) = 32.
    for (int c = 0; c < kChannels; ++c) {
        mix().Mix_Volume(c, mixVolume(effectsVolume_ * channelGains_[c]));
    }
}

void AudioEngine::preloadEffect(const std::string& file) {
    if (deviceOpen_) chunkFor(file);
}

void AudioEngine::unloadEffect(const std::string& file) {
    auto it = effects_.find(file);
    if (it == effects_.end()) return;
    // A chunk may not be freed while a channel still plays it.
    for (int c = 0; c < kChannels; ++c) {
        if (mix().Mix_Playing(c) && mix().Mix_GetChunk(c) == it->second) mix().Mix_HaltChannel(c);
    }
    mix().Mix_FreeChunk(it->second);
    effects_.erase(it);
}

int AudioEngine::playEffect(const std::string& file, bool loop, float /*pitch*/, float pan,
                            float gain) {
    // An id is taken even when nothing plays, so the caller still gets a distinct id, which
    // stopEffect() and isEffectPlaying() then find on no channel.
    int id = nextSoundId_++;
    if (!deviceOpen_) return id;
    Mix_Chunk* chunk = chunkFor(file);
    if (!chunk) return id;
    // -1 picks the first free channel; a loop count of -1 repeats for ever, and 0 plays once.
    int channel = mix().Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels) return id;
    channelSounds_[channel] = id;
    channelGains_[channel] = std::clamp(gain, 0.0f, 1.0f);
    mix().Mix_Volume(channel, mixVolume(effectsVolume_ * channelGains_[channel]));
    // Pan -1..1 becomes a right share of 0..1. Pan 0 gives 0.5, which is 127 on each side; pan 1
    // gives 0 left and 254 right.
    float right = std::clamp((pan + 1.0f) / 2.0f, 0.0f, 1.0f);
    mix().Mix_SetPanning(channel, std::uint8_t(std::lround((1.0f - right) * 254)),
                         std::uint8_t(std::lround(right * 254)));
    return id;
}

void AudioEngine::stopEffect(int soundId) {
    if (!deviceOpen_ || soundId == kNoSound) return;
    for (int c = 0; c < kChannels; ++c) {
        if (channelSounds_[c] == soundId) {
            if (mix().Mix_Playing(c)) mix().Mix_HaltChannel(c);
            // The id is cleared even if the channel had already finished playing it.
            channelSounds_[c] = kNoSound;
        }
    }
}

bool AudioEngine::isEffectPlaying(int soundId) const {
    if (!deviceOpen_) return false;
    for (int c = 0; c < kChannels; ++c) {
        if (channelSounds_[c] == soundId && mix().Mix_Playing(c)) return true;
    }
    return false;
}

void AudioEngine::stopAllEffects() {
    if (!deviceOpen_) return;
    mix().Mix_HaltChannel(-1);
    // Channel gains are kept; only the sound ids are cleared.
    channelSounds_.assign(kChannels, kNoSound);
}

}  // namespace boutique
