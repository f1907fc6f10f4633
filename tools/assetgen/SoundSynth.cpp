/*
 * Synthesises a placeholder sound as float samples built from decaying bell notes, then fades,
 * clamps and converts them to 16-bit PCM, which writeWav stores behind a 44-byte WAV header. The
 * FNV-1a hash of the entry's name picks both the base pitch and the sequence of steps, so one name
 * always gives the same sound.
 */
#include "assetgen/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <string>

namespace boutique::assetgen {
namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

std::uint32_t nameHash(const std::string& name) {
    std::uint32_t hash = 2166136261u;
    for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

// A soft bell: the fundamental with a quieter octave, struck and dying away.
void addNote(std::vector<float>& out, size_t start, size_t length, float hz, float gain) {
    // The attack ramps over 0.004*22050, about 88 samples. The decay exp(-5i/length) falls below
    // 1% by the note's end, and samples past the buffer's end are dropped.
    const float attack = 0.004f * SoundSynth::kSampleRate;
    for (size_t i = 0; i < length && start + i < out.size(); ++i) {
        float t = static_cast<float>(i) / SoundSynth::kSampleRate;
        float envelope = std::min(1.0f, i / attack) * std::exp(-5.0f * i / length);
        out[start + i] +=
            gain * envelope * (std::sin(kTwoPi * hz * t) + 0.3f * std::sin(kTwoPi * 2 * hz * t));
    }
}

}  // namespace

std::vector<std::int16_t> SoundSynth::synthesize(const ManifestEntry& entry) {
    float seconds = std::stof(entry.option("length"));
    size_t total = static_cast<size_t>(seconds * kSampleRate);
    std::vector<float> mix(std::max<size_t>(total, 1), 0.0f);
    std::uint32_t hash = nameHash(entry.name);
    // Without tone= the base lies between 330 and 990 Hz (330 + hash % 661).
    float base = entry.hasOption("tone") ? std::stof(entry.option("tone"))
                                         : 330.0f + static_cast<float>(hash % 661);
    // A major pentatonic keeps whatever the hash picks pleasant.
    const float steps[] = {1.0f, 1.125f, 1.25f, 1.5f, 1.667f, 2.0f};

    if (entry.option("type", "effect") == "music") {
        // A beat is 5512 samples, a quarter second. Each melody note rings for two beats, so
        // neighbours overlap, and every fourth beat adds a bass note an octave below that lasts
        // four beats.
        size_t beat = kSampleRate / 4;
        for (size_t n = 0; n * beat < total; ++n) {
            // Parses as ((hash >> 3*(n%8)) ^ n) % 6: successive beats read successive 3-bit
            // windows of the hash, mixed with the beat index.
            float hz = base * steps[(hash >> (n % 8 * 3) ^ n) % 6];
            addNote(mix, n * beat, beat * 2, hz, 0.22f);
            if (n % 4 == 0) addNote(mix, n * beat, beat * 4, base / 2, 0.18f);
        }
    } else {
        // Three quick rising notes; very short effects (a click) get one.
        int notes = seconds < 0.15f ? 1 : 3;
        // Notes start at 0, total/3 and 2*total/3, each lasting to the end of the sound. The step
        // index (hash bits) % 3 + n moves its window up one per note, so it never passes index 4.
        size_t step = total / notes;
        for (int n = 0; n < notes; ++n) {
            addNote(mix, n * step, total - n * step, base * steps[(hash >> (n * 4)) % 3 + n],
                    0.35f);
        }
    }

    // Fade the last few milliseconds so a loop or a cut-off never clicks.
    size_t fade = std::min<size_t>(mix.size(), kSampleRate / 100);
    // The last sample is multiplied by 0, rising linearly to full strength over 220 samples (10
    // ms).
    for (size_t i = 0; i < fade; ++i) mix[mix.size() - 1 - i] *= static_cast<float>(i) / fade;

    std::vector<std::int16_t> pcm(mix.size());
    for (size_t i = 0; i < mix.size(); ++i) {
        pcm[i] = static_cast<std::int16_t>(std::clamp(mix[i], -1.0f, 1.0f) * 32000.0f);
    }
    return pcm;
}

bool SoundSynth::writeWav(const std::filesystem::path& path, const std::vector<std::int16_t>& pcm) {
    auto le32 = [](std::ofstream& out, std::uint32_t v) {
        char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                     static_cast<char>(v >> 24)};
        out.write(b, 4);
    };
    auto le16 = [](std::ofstream& out, std::uint16_t v) {
        char b[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
        out.write(b, 2);
    };
    std::uint32_t dataBytes = static_cast<std::uint32_t>(pcm.size() * 2);
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size counts everything after this field: the 36 header bytes that follow plus the
    // samples.
    le32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    le32(out, 16);  // PCM format chunk
    le16(out, 1);   // uncompressed
    le16(out, 1);   // mono
    le32(out, kSampleRate);
    // Byte rate and block align for 16-bit mono: two bytes per sample.
    le32(out, kSampleRate * 2);
    le16(out, 2);
    le16(out, 16);
    out.write("data", 4);
    le32(out, dataBytes);
    for (std::int16_t s : pcm) le16(out, static_cast<std::uint16_t>(s));
    out.close();
    if (!out) std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
    return static_cast<bool>(out);
}

}  // namespace boutique::assetgen
