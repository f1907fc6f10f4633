/*
 * Turns the text of BMFont ".fnt" files into shared BMFontConfiguration objects, cached for the
 * whole process under the name the caller asked for. configurationWithFntFile answers from the
 * cache, or resolves the name through FileUtils, bounds the file's size, reads it whole and hands
 * the text to parse. parse reads each tagged line's key=value pairs through pairsOf, number and
 * numberOr, then refuses text without a common line, a positive line height, page 0 or any glyph.
 * Only fonts that parse are cached, so a bad file is read again on each request.
 */
#include "engine/BMFontConfiguration.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "engine/FileUtils.h"
#include "foundation/Log.h"
#include "foundation/StringFormat.h"

namespace boutique {

namespace {

// A font file is a few kilobytes; anything far larger is not one.
constexpr std::uintmax_t kMaxFontFileSize = 4 * 1024 * 1024;
// Code points beyond Unicode are refused rather than kept.
constexpr long kMaxCodePoint = 0x10FFFF;

// The transparent comparator lets a string_view look up an entry without building a string.
struct Cache {
    std::map<std::string, std::shared_ptr<BMFontConfiguration>, std::less<>> fonts;
};

Cache& cache() {
    static Cache c;
    return c;
}

// The "key=value" pairs of one line after its tag; values may be quoted.
std::map<std::string, std::string, std::less<>> pairsOf(std::string_view line) {
    std::map<std::string, std::string, std::less<>> out;
    // Each pass skips blanks, reads a key up to '=' or a blank, then its value. Example: id=65
    // file="a b.png" x gives id 65 and file "a b.png", and the bare x is skipped. An unclosed
    // quote runs to the end of the line, and a repeated key keeps its last value.
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        std::size_t keyStart = i;
        while (i < line.size() && line[i] != '=' && line[i] != ' ' && line[i] != '\t') ++i;
        std::string key(line.substr(keyStart, i - keyStart));
        if (i >= line.size() || line[i] != '=') continue;
        ++i;
        std::string value;
        if (i < line.size() && line[i] == '"') {
            std::size_t end = line.find('"', i + 1);
            if (end == std::string_view::npos) end = line.size();
            value = std::string(line.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            std::size_t start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
            value = std::string(line.substr(start, i - start));
        }
        if (!key.empty()) out[key] = value;
    }
    return out;
}

std::optional<long> number(const std::map<std::string, std::string, std::less<>>& pairs,
                           std::string_view key) {
    auto it = pairs.find(key);
    if (it == pairs.end()) return std::nullopt;
    long value = 0;
    const std::string& s = it->second;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The whole value must be a number: "12px" or an empty value gives nothing rather than 12 or
    // 0.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

int numberOr(const std::map<std::string, std::string, std::less<>>& pairs, std::string_view key,
             int fallback) {
    auto v = number(pairs, key);
    // A value that is missing, malformed or beyond ±100000 falls back, so the conversion to int
    // cannot overflow.
    if (!v || *v < -100000 || *v > 100000) return fallback;
    return int(*v);
}

}  // namespace

std::shared_ptr<BMFontConfiguration> BMFontConfiguration::parse(std::string_view text,
                                                                const std::string& directory) {
    auto font = std::make_shared<BMFontConfiguration>();
    bool sawCommon = false;
    std::string pageFile;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // A trailing '\r' is dropped so files with Windows line endings read alike; the tag is the
        // text before the first space, and any other tag is ignored.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::size_t space = line.find(' ');
        std::string_view tag = line.substr(0, space);
        std::string_view rest = space == std::string_view::npos ? "" : line.substr(space + 1);
        if (tag == "common") {
            auto p = pairsOf(rest);
            font->lineHeight_ = numberOr(p, "lineHeight", 0);
            font->base_ = numberOr(p, "base", 0);
            sawCommon = true;
        } else if (tag == "page") {
            auto p = pairsOf(rest);
            // One page is all our fonts use; further pages are ignored.
            if (numberOr(p, "id", -1) == 0) pageFile = p["file"];
        } else if (tag == "char") {
            auto p = pairsOf(rest);
            auto id = number(p, "id");
            // An unreadable or out-of-range id skips the line; a repeated id replaces the earlier
            // glyph.
            if (!id || *id < 0 || *id > kMaxCodePoint) continue;
            Glyph g;
            g.x = numberOr(p, "x", 0);
            g.y = numberOr(p, "y", 0);
            g.width = std::max(0, numberOr(p, "width", 0));
            g.height = std::max(0, numberOr(p, "height", 0));
            g.xOffset = numberOr(p, "xoffset", 0);
            g.yOffset = numberOr(p, "yoffset", 0);
            g.xAdvance = numberOr(p, "xadvance", 0);
            font->glyphs_[char32_t(*id)] = g;
        } else if (tag == "kerning") {
            auto p = pairsOf(rest);
            auto first = number(p, "first");
            auto second = number(p, "second");
            // Both code points must be readable and in range; a repeated pair keeps its last
            // amount.
            if (!first || !second || *first < 0 || *second < 0 || *first > kMaxCodePoint ||
                *second > kMaxCodePoint) {
                continue;
            }
            font->kernings_[{char32_t(*first), char32_t(*second)}] = numberOr(p, "amount", 0);
        }
    }
    if (!sawCommon || font->lineHeight_ <= 0 || pageFile.empty() || font->glyphs_.empty()) {
        log("Bitmap font: not a BMFont text file (in " + directory + ")");
        return nullptr;
    }
    // The page is named relative to the font file; a name climbing out of it is refused.
    if (pageFile.find("..") != std::string::npos || pageFile.front() == '/') {
        log("Bitmap font: refusing page file \"" + pageFile + "\"");
        return nullptr;
    }
    // Example: directory "fonts" and page "a.png" give "fonts/a.png"; an empty directory keeps the
    // page name as it is.
    font->atlasName_ =
        directory.empty() ? pageFile : (std::filesystem::path(directory) / pageFile).string();
    return font;
}

std::shared_ptr<BMFontConfiguration> BMFontConfiguration::configurationWithFntFile(
    std::string_view file) {
    // Hits are keyed by the name as given, so two spellings of one file make two entries.
    if (auto it = cache().fonts.find(file); it != cache().fonts.end()) return it->second;
    std::string path = FileUtils::fullPathFromRelativePath(file);
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (path.empty() || ec || size > kMaxFontFileSize) {
        // %.*s with the size prints the string_view, which need not end in a null character.
        log(stringWithFormat("Bitmap font: cannot read \"%.*s\"", int(file.size()), file.data()));
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    auto font = parse(buffer.str(), std::filesystem::path(path).parent_path().string());
    if (!font) return nullptr;
    cache().fonts.emplace(std::string(file), font);
    return font;
}

void BMFontConfiguration::purgeCachedData() {
    cache().fonts.clear();
}

void BMFontConfiguration::removeUnusedFonts() {
    // A use count of 1 means only the cache holds the font, so no label uses it.
    std::erase_if(cache().fonts, [](const auto& entry) { return entry.second.use_count() == 1; });
}

std::size_t BMFontConfiguration::cachedCount() {
    return cache().fonts.size();
}

const BMFontConfiguration::Glyph* BMFontConfiguration::glyph(char32_t code) const {
    auto it = glyphs_.find(code);
    return it == glyphs_.end() ? nullptr : &it->second;
}

int BMFontConfiguration::kerning(char32_t first, char32_t second) const {
    // An empty kerning map skips the lookup; an unknown pair counts as 0.
    if (kernings_.empty()) return 0;
    auto it = kernings_.find({first, second});
    return it == kernings_.end() ? 0 : it->second;
}

}  // namespace boutique
