#pragma once
// The boutique's placeholder colours: soft shop-window tones, so that every generated picture
// reads as part of one game.

#include <cstdint>
#include <optional>
#include <string_view>

namespace boutique::assetgen {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba&) const = default;
};

// A palette name ("rose", "plum", ...) or "#rrggbb"; nullopt for anything else.
std::optional<Rgba> parseColor(std::string_view text);
// The palette colour a name falls on when its entry gives none: stable from run to run.
Rgba colorForName(std::string_view name);

Rgba mix(Rgba a, Rgba b, float t);
Rgba darker(Rgba c, float amount = 0.35f);
Rgba lighter(Rgba c, float amount = 0.35f);
Rgba withAlpha(Rgba c, std::uint8_t alpha);
// Dark plum on light fills, white on dark ones.
Rgba inkOn(Rgba fill);

}  // namespace boutique::assetgen
