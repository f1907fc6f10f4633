#pragma once
// Short placeholder sounds: a little chime per effect and a soft looping tune per piece of
// music, each recognisable by its own pitch. Always written as 16-bit mono PCM WAV data,
// whatever extension the game asks for (".mp3" included): SDL_mixer tells the format from the
// bytes when the engine opens the file through an SDL_RWops (Mix_LoadWAV, Mix_LoadMUS_RW), while
// Mix_LoadMUS trusts the extension and refuses it.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "assetgen/Manifest.h"

namespace boutique::assetgen {

class SoundSynth {
public:
    static constexpr int kSampleRate = 22050;

    static std::vector<std::int16_t> synthesize(const ManifestEntry& entry);
    static bool writeWav(const std::filesystem::path& path, const std::vector<std::int16_t>& pcm);
};

}  // namespace boutique::assetgen
