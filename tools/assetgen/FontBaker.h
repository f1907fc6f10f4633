#pragma once
// Bakes a bitmap font in the BMFont text format (.fnt with info/common/page/chars/char lines)
// and its page picture from a DejaVu face.

#include <filesystem>

#include "assetgen/Manifest.h"

namespace boutique::assetgen {

class TextRenderer;

class FontBaker {
public:
    // Every printable ASCII character; the game's texts are plain English.
    static constexpr char32_t kFirstChar = 32;
    static constexpr char32_t kLastChar = 126;

    explicit FontBaker(TextRenderer& text) : text_(text) {}

    // Writes the entry's .fnt and its page into `dir`; false (with a logged reason) on failure.
    bool bake(const ManifestEntry& entry, const std::filesystem::path& dir);

private:
    TextRenderer& text_;
};

}  // namespace boutique::assetgen
