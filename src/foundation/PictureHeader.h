#pragma once
// The size a PNG or JPEG picture declares, read from its header without decoding a pixel, so
// that a picture too large for the budget (InputBudget) is refused before a decoder allocates
// its pixels. A few hundred bytes can declare 20000 x 20000.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "foundation/Value.h"

namespace boutique {

struct PictureSize {
    int width = 0;
    int height = 0;
};

namespace PictureHeader {

// The declared size of a PNG (its IHDR chunk) or a baseline or progressive JPEG (its first
// frame header); none for anything else or a header cut short.
std::optional<PictureSize> read(const std::uint8_t* bytes, std::size_t size);

// Checks a declared size against the picture budget; the reason in *error when refused.
bool withinBudget(const PictureSize& size, std::string* error = nullptr);

// Reads a picture file of at most the input budget and checks that it is a PNG or JPEG within
// the picture budget; the bytes in *bytes when it is. Refusals log one line naming the file.
bool readFile(const std::string& path, Data* bytes, PictureSize* size = nullptr,
              std::string* error = nullptr);

}  // namespace PictureHeader
}  // namespace boutique
