/*
 * Turns palette names and "#rrggbb" text into Rgba values, picks a stable fill colour from a
 * name's hash, and blends colours. mix interpolates each channel linearly, and one helper rounds
 * and clamps the result; lighter and darker are mixes toward fixed targets that keep the colour's
 * own alpha.
 */
#include "assetgen/Palette.h"

#include <array>
#include <string>
#include <utility>

namespace boutique::assetgen {
namespace {

// Order matters: colorForName picks only among the first eight entries, and inkOn takes index 9 as
// its dark ink.
constexpr std::array<std::pair<std::string_view, Rgba>, 10> kPalette = {{
    {"rose", {244, 166, 193, 255}},
    {"plum", {142, 74, 122, 255}},
    {"teal", {95, 184, 176, 255}},
    {"gold", {242, 193, 78, 255}},
    {"lilac", {185, 163, 227, 255}},
    {"mint", {168, 224, 192, 255}},
    {"coral", {240, 138, 126, 255}},
    {"sky", {140, 200, 240, 255}},
    {"cream", {250, 240, 228, 255}},
    {"ink", {74, 42, 60, 255}},
}};

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::uint8_t channel(float v) {
    // Clamps to 0..255 and rounds half up, so mix stays in range even when t lies outside 0..1.
    return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v + 0.5f);
}

}  // namespace

std::optional<Rgba> parseColor(std::string_view text) {
    for (const auto& [name, color] : kPalette) {
        if (name == text) return color;
    }
    // Palette names must match exactly, case included; otherwise only "#" plus six hex digits of
    // either case is accepted, always opaque.
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    int v[6];
    for (int i = 0; i < 6; ++i) {
        v[i] = hexDigit(text[i + 1]);
        if (v[i] < 0) return std::nullopt;
    }
    return Rgba{static_cast<std::uint8_t>(v[0] * 16 + v[1]),
                static_cast<std::uint8_t>(v[2] * 16 + v[3]),
                static_cast<std::uint8_t>(v[4] * 16 + v[5]), 255};
}

Rgba colorForName(std::string_view name) {
    // FNV-1a over the name; only the eight fill tones take part (cream and ink are for
    // backgrounds and text).
    std::uint32_t hash = 2166136261u;
    for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return kPalette[hash % 8].second;
}

Rgba mix(Rgba a, Rgba b, float t) {
    return {channel(a.r + (b.r - a.r) * t), channel(a.g + (b.g - a.g) * t),
            channel(a.b + (b.b - a.b) * t), channel(a.a + (b.a - a.a) * t)};
}

Rgba darker(Rgba c, float amount) {
    return mix(c, Rgba{40, 20, 35, c.a}, amount);
}

Rgba lighter(Rgba c, float amount) {
    return mix(c, Rgba{255, 255, 255, c.a}, amount);
}

Rgba withAlpha(Rgba c, std::uint8_t alpha) {
    return {c.r, c.g, c.b, alpha};
}

Rgba inkOn(Rgba fill) {
    // Rec. 601 luma weights: white gives 255 and takes the dark ink, pure red gives about 76 and
    // takes white.
    float luma = 0.299f * fill.r + 0.587f * fill.g + 0.114f * fill.b;
    return luma > 150 ? kPalette[9].second : Rgba{255, 255, 255, 255};
}

}  // namespace boutique::assetgen
