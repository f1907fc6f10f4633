/*
 * Allocates pixel words without clearing them, and makes buffers filled with one colour.
 */
#include "engine/render/PixelBuffer.h"

#include <algorithm>
#include <cstring>

namespace boutique {

// Negative sizes become 0, and at least one word is allocated so an empty picture still has an
// array.
PixelBuffer::PixelBuffer(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      // Default-initialised: the pages are first touched by whoever fills them.
      words_(new std::uint32_t[std::max<std::size_t>(pixelCount(), 1)]) {}

std::shared_ptr<PixelBuffer> PixelBuffer::filled(int width, int height, std::uint32_t rgba) {
    auto buffer = std::make_shared<PixelBuffer>(width, height);
    std::uint8_t pattern[4];
    // The top byte of rgba goes first in memory on any machine.
    for (int k = 0; k < 4; ++k) pattern[k] = static_cast<std::uint8_t>(rgba >> (8 * (3 - k)));
    std::uint32_t word;
    std::memcpy(&word, pattern, 4);
    std::fill_n(buffer->words_.get(), buffer->pixelCount(), word);
    return buffer;
}

}  // namespace boutique
