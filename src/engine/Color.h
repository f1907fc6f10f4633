#pragma once
// Colours of the scene graph: three bytes of colour, and four with opacity.

#include <cstdint>

namespace boutique {

struct Color3B {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    constexpr bool operator==(const Color3B&) const = default;

    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
};

struct Color4B {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;
    constexpr bool operator==(const Color4B&) const = default;

    static constexpr Color4B from(Color3B c, std::uint8_t alpha) { return {c.r, c.g, c.b, alpha}; }
};

}  // namespace boutique
