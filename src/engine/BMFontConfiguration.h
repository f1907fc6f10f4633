#pragma once
// A bitmap font as read from its BMFont text file (".fnt"): the line height, the glyphs'
// rectangles on the page picture and their offsets and advances, kerning pairs. Kept by
// file name so that labels of one font share it; a memory warning drops the unused ones.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace boutique {

class BMFontConfiguration {
public:
    // Values in the file's pixels.
    struct Glyph {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        int xOffset = 0;
        int yOffset = 0;
        int xAdvance = 0;
    };

    // The shared configuration of the font file (resolved by FileUtils); null with a logged
    // reason when the file is missing or is not a font.
    static std::shared_ptr<BMFontConfiguration> configurationWithFntFile(std::string_view file);
    // Reads a font from the text of its file; `directory` is where its page picture lies.
    static std::shared_ptr<BMFontConfiguration> parse(std::string_view text,
                                                      const std::string& directory);
    // Drops every cached font, or only those no label holds.
    static void purgeCachedData();
    static void removeUnusedFonts();
    static std::size_t cachedCount();

    int lineHeight() const { return lineHeight_; }
    int base() const { return base_; }
    // The page picture's path, as FileUtils resolves it.
    const std::string& atlasName() const { return atlasName_; }
    const Glyph* glyph(char32_t code) const;
    int kerning(char32_t first, char32_t second) const;
    std::size_t glyphCount() const { return glyphs_.size(); }

private:
    int lineHeight_ = 0;
    int base_ = 0;
    std::string atlasName_;
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::map<std::pair<char32_t, char32_t>, int> kernings_;
};

}  // namespace boutique
