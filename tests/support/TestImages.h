#pragma once
// Pictures made by the tests themselves: small PNG and JPEG files in the test's folder.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/Color.h"

namespace boutique::test {

// Plain colours the picture tests paint and look for.
inline constexpr Color4B kRed{255, 0, 0, 255};
inline constexpr Color4B kBlue{0, 0, 255, 255};

// Writes a picture whose pixel (x, y), counted from the top left, is colour(x, y).
bool writePicture(const std::filesystem::path& path, int width, int height,
                  const std::function<Color4B(int, int)>& colour);

bool writeSolid(const std::filesystem::path& path, int width, int height, Color4B c);

// The bytes of a small PNG whose header claims `width` x `height` pixels (checksums right,
// one IDAT chunk of a few bytes): what a hostile download looks like, a few hundred bytes
// asking a decoder for gigabytes.
std::string pngClaiming(std::uint32_t width, std::uint32_t height);
// The bytes of a JPEG start (SOI, an APP0 segment, a baseline frame header) claiming the size.
std::string jpegClaiming(std::uint16_t width, std::uint16_t height);

}  // namespace boutique::test
