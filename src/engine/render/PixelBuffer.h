#pragma once
// The pixels of one picture, kept once: straight-alpha RGBA bytes, rows from the top with no
// gap between them. A decoder writes into a fresh buffer (made without clearing, so no page
// is touched twice), the texture keeps it, and a renderer that draws from memory draws from
// it too rather than from a copy of its own. A buffer handed on is never written again: new
// pixels go into a new buffer.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace boutique {

class PixelBuffer {
public:
    // Uninitialised pixels; the maker fills every one of them.
    PixelBuffer(int width, int height);
    // Every pixel `rgba` (red in the first byte).
    static std::shared_ptr<PixelBuffer> filled(int width, int height, std::uint32_t rgba);

    int width() const { return width_; }
    int height() const { return height_; }
    std::size_t byteSize() const { return pixelCount() * 4; }
    std::size_t pixelCount() const {
        return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    }
    std::uint8_t* bytes() { return reinterpret_cast<std::uint8_t*>(words_.get()); }
    const std::uint8_t* bytes() const {
        return reinterpret_cast<const std::uint8_t*>(words_.get());
    }
    // The pixels one 32-bit word each: red in the low byte on a little-endian machine.
    const std::uint32_t* words() const { return words_.get(); }

private:
    int width_;
    int height_;
    std::unique_ptr<std::uint32_t[]> words_;
};

}  // namespace boutique
