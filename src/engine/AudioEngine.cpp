#include "engine/AudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/FileUtils.h"
#include "foundation/Log.h"
#include "foundation/StringFormat.h"

namespace boutique {

namespace {

constexpr int kChannels = 16;

std::unique_ptr<AudioEngine>& instance() {
    static std::unique_ptr<AudioEngine> engine;
    return engine;
}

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
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log(stringWithFormat("Audio: no sound device (%s); playing silent", SDL_GetError()));
        return false;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log(stringWithFormat("Audio: cannot open the mixer (%s); playing silent", Mix_GetError()));
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kChannels);
    channelSounds_.assign(kChannels, kNoSound);
    channelGains_.assign(kChannels, 1.0f);
    deviceOpen_ = true;
    Mix_VolumeMusic(mixVolume(musicVolume_));
    return true;
}

void AudioEngine::closeDevice() {
    if (!deviceOpen_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [file, chunk] : effects_) Mix_FreeChunk(chunk);
    for (auto& [file, music] : music_) Mix_FreeMusic(music);
    effects_.clear();
    music_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    deviceOpen_ = false;
}

_Mix_Music* AudioEngine::musicFor(const std::string& file) {
    auto it = music_.find(file);
    if (it != music_.end()) return it->second;
    std::string path = FileUtils::fullPathFromRelativePath(file);
    SDL_RWops* rw = path.empty() ? nullptr : SDL_RWFromFile(path.c_str(), "rb");
    Mix_Music* music = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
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
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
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
    currentMusic_ = file;
    musicPaused_ = false;
    if (!deviceOpen_) return;
    Mix_Music* music = musicFor(file);
    if (!music) {
        currentMusic_.clear();
        return;
    }
    Mix_PlayMusic(music, loop ? -1 : 1);
}

void AudioEngine::stopBackgroundMusic() {
    currentMusic_.clear();
    musicPaused_ = false;
    if (deviceOpen_) Mix_HaltMusic();
}

void AudioEngine::pauseBackgroundMusic() {
    if (currentMusic_.empty()) return;
    musicPaused_ = true;
    if (deviceOpen_) Mix_PauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    if (currentMusic_.empty()) return;
    musicPaused_ = false;
    if (deviceOpen_) Mix_ResumeMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    if (!deviceOpen_) return !currentMusic_.empty() && !musicPaused_;
    return Mix_PlayingMusic() && !Mix_PausedMusic();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (deviceOpen_) Mix_VolumeMusic(mixVolume(musicVolume_));
}

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (!deviceOpen_) return;
    for (int c = 0; c < kChannels; ++c) {
        Mix_Volume(c, mixVolume(effectsVolume_ * channelGains_[c]));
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
        if (Mix_Playing(c) && Mix_GetChunk(c) == it->second) Mix_HaltChannel(c);
    }
    Mix_FreeChunk(it->second);
    effects_.erase(it);
}

int AudioEngine::playEffect(const std::string& file, bool loop, float /*pitch*/, float pan,
                            float gain) {
    int id = nextSoundId_++;
    if (!deviceOpen_) return id;
    Mix_Chunk* chunk = chunkFor(file);
    if (!chunk) return id;
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels) return id;
    channelSounds_[channel] = id;
    channelGains_[channel] = std::clamp(gain, 0.0f, 1.0f);
    Mix_Volume(channel, mixVolume(effectsVolume_ * channelGains_[channel]));
    float right = std::clamp((pan + 1.0f) / 2.0f, 0.0f, 1.0f);
    Mix_SetPanning(channel, std::uint8_t(std::lround((1.0f - right) * 254)),
                   std::uint8_t(std::lround(right * 254)));
    return id;
}

void AudioEngine::stopEffect(int soundId) {
    if (!deviceOpen_ || soundId == kNoSound) return;
    for (int c = 0; c < kChannels; ++c) {
        if (channelSounds_[c] == soundId) {
            if (Mix_Playing(c)) Mix_HaltChannel(c);
            channelSounds_[c] = kNoSound;
        }
    }
}

bool AudioEngine::isEffectPlaying(int soundId) const {
    if (!deviceOpen_) return false;
    for (int c = 0; c < kChannels; ++c) {
        if (channelSounds_[c] == soundId && Mix_Playing(c)) return true;
    }
    return false;
}

void AudioEngine::stopAllEffects() {
    if (!deviceOpen_) return;
    Mix_HaltChannel(-1);
    channelSounds_.assign(kChannels, kNoSound);
}

}  // namespace boutique
