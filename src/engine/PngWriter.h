#pragma once
// Writes pixels as PNG files with libpng: 8-bit RGBA, not interlaced, read back exactly.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace boutique::PngWriter {

// `rgba` (width x height straight-alpha pixels, rows from the top) as the bytes of a PNG file;
// none (logged under `what`) when libpng fails.
std::optional<std::vector<std::uint8_t>> encode(const std::uint8_t* rgba, int width, int height,
                                                const std::string& what);

// Encodes `rgba` and writes the file whole; false (logged) on any failure, and a file left
// half written is removed.
bool save(const std::uint8_t* rgba, int width, int height, const std::filesystem::path& path);

}  // namespace boutique::PngWriter
