/*
 * Parses the asset manifest text into entries and answers what each entry produces.
 * Manifest::parse cuts the text into lines and each line into words with splitWords, then matches
 * the kind word and its allowed keys against kindRules. It expands the name's family range and
 * validates each expanded entry before storing it; the first failure stops parsing and puts the
 * line number in the error. ManifestEntry's accessors later read the options map, falling back to
 * defaults for missing keys. The free helpers derive file names, sizes and frame lists used here
 * and by the bakers.
 */
#include "assetgen/Manifest.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <set>
#include <sstream>

#include "assetgen/Palette.h"

namespace boutique::assetgen {
namespace {

// One kind word, the AssetKind it maps to, and the option keys an entry of that kind may carry
// without art=.
struct KindRule {
    std::string_view word;
    AssetKind kind;
    std::set<std::string, std::less<>> keys;
};

// Built once on first call. parse walks the rules in order and keeps the last match, but since the
// words are distinct at most one can match.
const std::vector<KindRule>& kindRules() {
    static const std::vector<KindRule> rules = {
        {"image",
         AssetKind::Image,
         {"size", "foot", "height", "shape", "color", "text", "textsize", "hd", "inset", "cell",
          "icon", "interior", "blocks", "art", "origin", "density"}},
        {"sheet",
         AssetKind::Sheet,
         {"frames", "frame", "shape", "color", "hd", "text", "source", "at", "art", "foot",
          "origin", "poses", "density"}},
        {"font", AssetKind::Font, {"face", "size", "color"}},
        {"sound", AssetKind::Sound, {"length", "type", "tone"}},
    };
    return rules;
}

// The shape values validate accepts for any kind that carries shape=.
const std::set<std::string, std::less<>> kShapes = {"plate", "panel", "ribbon", "button", "coins",
                                                    "gems",  "box",   "iso",    "blank",  "splash",
                                                    "cells", "bar",   "round"};

// from_chars must consume the whole text, so "12px", "" and a value beyond int's range all give
// nullopt; a leading '+' or blank is refused too, while a leading '-' parses.
std::optional<int> parseInt(std::string_view text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Same whole-text rule for reals: length=0.5 parses, while "0.5s" does not.
std::optional<double> parseReal(std::string_view text) {
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Splits a line into words; double quotes group blanks into a word, and "#" at the start of
// a word ends the line (so a colour such as color=#ff0000 is no comment).
std::optional<std::vector<std::string>> splitWords(std::string_view line, std::string* why) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        // '#' ends the line only at the start of a word, so color=#ff0000 keeps its value while "#
        // note", or " #note" after the options, ends the line.
        if (i >= line.size() || line[i] == '#') break;
        std::string word;
        bool quoted = false;
        // Inside quotes, blanks join the word and the quote marks themselves are dropped, so
        // text="Open Now" becomes the single word text=Open Now.
        while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
            if (line[i] == '"') {
                quoted = !quoted;
            } else if (line[i] != '\r') {
                word += line[i];
            }
            ++i;
        }
        // A quote still open at the end of the line fails it, rather than running on into the next
        // line.
        if (quoted) {
            *why = "unclosed quote";
            return std::nullopt;
        }
        words.push_back(std::move(word));
    }
    return words;
}

// Checks what each kind needs; answers the reason an entry is unusable, or "".
std::string validate(const ManifestEntry& entry) {
    // A missing or non-numeric value counts as not positive: option gives "" and parseInt("") is
    // nullopt.
    auto positiveInt = [&](std::string_view key) {
        auto v = parseInt(entry.option(key));
        return v && *v > 0;
    };
    if (entry.hasOption("color") && !parseColor(entry.option("color"))) {
        return "unknown color '" + entry.option("color") + "'";
    }
    if (entry.hasOption("hd") && entry.option("hd") != "yes" && entry.option("hd") != "no") {
        return "hd must be yes or no";
    }
    if (entry.hasOption("density") && entry.option("density") != "1" &&
        entry.option("density") != "2") {
        return "density must be 1 or 2";
    }
    // density's value was checked just above, so doubleDensity here means density is exactly 2.
    if (entry.doubleDensity() && entry.option("hd") == "yes") {
        return "a picture of density 2 has no hd twin";
    }
    if (entry.hasOption("shape") && !kShapes.contains(entry.option("shape"))) {
        return "unknown shape '" + entry.option("shape") + "'";
    }
    switch (entry.kind) {
        case AssetKind::Image:
            // An iso image takes its size from foot (and height) instead of size, matching
            // pixelSize.
            if (entry.option("shape") == "iso") {
                if (!parseSize(entry.option("foot"))) return "an iso image needs foot=WxH";
                if (entry.hasOption("height") && !parseInt(entry.option("height"))) {
                    return "height must be a whole number";
                }
            } else if (!parseSize(entry.option("size"))) {
                return "an image needs size=WxH";
            }
            if (entry.option("shape") == "cells" && !parseSize(entry.option("cell"))) {
                return "a cells image needs cell=WxH";
            }
            if (entry.hasOption("inset")) {
                std::istringstream in(entry.option("inset"));
                int v[4];
                char c1, c2, c3;
                // Reads int, char, int, char and so on; "4,4,56,24" passes, while "4 4 56 24"
                // fails because c1 skips the blank and reads '4'.
                if (!(in >> v[0] >> c1 >> v[1] >> c2 >> v[2] >> c3 >> v[3]) || c1 != ',' ||
                    c2 != ',' || c3 != ',') {
                    return "inset must be x,y,w,h";
                }
            }
            return "";
        case AssetKind::Sheet:
            if (!parseSize(entry.option("frame"))) return "a sheet needs frame=WxH";
            if (entry.frames().empty()) return "a sheet needs frames=PATTERN";
            // Comparing the two bools fails exactly when one is present without the other.
            if (entry.hasOption("source") != entry.hasOption("at")) {
                return "source=WxH and at=X:Y,... come together";
            }
            if (entry.hasOption("source")) {
                if (!parseSize(entry.option("source"))) return "source must be WxH";
                auto places = entry.framePlaces();
                // Each frame name after family expansion needs its own place: frames=walk{1..3}
                // needs three X:Y pairs.
                if (!places || places->size() != entry.frames().size()) {
                    return "at needs one X:Y per frame";
                }
            }
            return "";
        case AssetKind::Font:
            if (entry.option("face").empty()) return "a font needs face=FILE";
            if (!positiveInt("size")) return "a font needs size=N";
            return "";
        case AssetKind::Sound: {
            auto length = parseReal(entry.option("length"));
            if (!length || *length <= 0) return "a sound needs length=SECONDS";
            auto type = entry.option("type", "effect");
            if (type != "effect" && type != "music") return "type must be effect or music";
            if (entry.hasOption("tone") && !positiveInt("tone")) return "tone must be HZ";
            return "";
        }
    }
    // Reached only for a kind value outside the enum's four.
    return "";
}

}  // namespace

// A missing key gives the fallback; "key=" stores an empty value, so only hasOption tells the two
// apart.
std::string ManifestEntry::option(std::string_view key, std::string_view fallback) const {
    auto it = options.find(key);
    return it == options.end() ? std::string(fallback) : it->second;
}

bool ManifestEntry::hasOption(std::string_view key) const {
    return options.contains(key);
}

bool ManifestEntry::wantsHd() const {
    // An absent hd counts as yes, so a twin is produced unless hd=no or density=2.
    return option("hd") != "no" && !doubleDensity();
}

bool ManifestEntry::doubleDensity() const {
    return option("density") == "2";
}

PixelSize ManifestEntry::pixelSize() const {
    // For an entry that passed validate these fallbacks are not used; they keep the result
    // defined.
    if (kind == AssetKind::Sheet) return parseSize(option("frame")).value_or(PixelSize{});
    if (option("shape") == "iso") {
        auto foot = parseSize(option("foot")).value_or(PixelSize{1, 1});
        // Example: foot=2x2 height=40 gives span 4, so 128 by 104 pixels.
        return isometricSize(foot, parseInt(option("height")).value_or(0));
    }
    return parseSize(option("size")).value_or(PixelSize{});
}

std::vector<AssetOutput> ManifestEntry::outputs() const {
    switch (kind) {
        case AssetKind::Image:
            // Example: shelf.png gives shelf.png at 1 and shelf-hd.png at 2; with density=2 it
            // gives only shelf.png at 2.
            if (wantsHd()) return {{name, 1}, {hdName(name), 2}};
            return {{name, doubleDensity() ? 2 : 1}};
        case AssetKind::Sheet: {
            const int scale = doubleDensity() ? 2 : 1;
            // A sheet's description and its picture share one scale, e.g. Props.plist and
            // Props.png, plus Props-hd.plist and Props-hd.png when a twin is wanted.
            std::vector<AssetOutput> files = {{name, scale}, {withExtension(name, "png"), scale}};
            if (wantsHd()) {
                files.push_back({hdName(name), 2});
                files.push_back({withExtension(hdName(name), "png"), 2});
            }
            return files;
        }
        case AssetKind::Font:
            return {{name, 1}, {withExtension(name, "png"), 1}};
        case AssetKind::Sound:
            return {{name, 1}};
    }
    return {};
}

std::vector<std::string> ManifestEntry::frames() const {
    if (kind != AssetKind::Sheet || option("frames").empty()) return {};
    // A comma-separated list of names, each of which may be a family.
    std::vector<std::string> names;
    std::string list = option("frames");
    size_t start = 0;
    // The comparison is <= so the last piece, which has no comma after it, is still read; start
    // then passes the size and the loop ends. "idle,walk{1..2}" gives idle, walk1 and walk2.
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        auto family = expandFamily(std::string_view(list).substr(start, comma - start));
        // One bad range empties the whole list, which validate then reports as a missing frames
        // pattern.
        if (!family) return {};
        names.insert(names.end(), family->begin(), family->end());
        start = comma + 1;
    }
    return names;
}

std::optional<std::vector<PixelPoint>> ManifestEntry::framePlaces() const {
    std::vector<PixelPoint> places;
    std::istringstream in(option("at"));
    std::string place;
    // Each comma-separated piece must be X:Y in whole numbers: at=0:0,64:0 gives two points. An
    // absent at gives an empty list, not nullopt.
    while (std::getline(in, place, ',')) {
        auto colon = place.find(':');
        if (colon == std::string::npos) return std::nullopt;
        auto x = parseInt(std::string_view(place).substr(0, colon));
        auto y = parseInt(std::string_view(place).substr(colon + 1));
        if (!x || !y) return std::nullopt;
        places.push_back({*x, *y});
    }
    return places;
}

std::optional<Manifest> Manifest::parse(std::string_view text, std::string* error) {
    Manifest manifest;
    std::set<std::string, std::less<>> seen;
    int lineNumber = 0;
    size_t start = 0;
    // The comparison is <= so a last line without a newline is read; a text ending in a newline
    // yields one final empty line, which has no words and is skipped.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;

        // error may be null; line numbers count from 1 and include blank and comment lines.
        auto fail = [&](const std::string& why) {
            if (error) *error = "line " + std::to_string(lineNumber) + ": " + why;
            return std::nullopt;
        };
        std::string why;
        auto words = splitWords(line, &why);
        if (!words) return fail(why);
        if (words->empty()) continue;
        // A kind with no name is refused.
        if (words->size() < 2) return fail("expected a kind and a name");

        const KindRule* rule = nullptr;
        for (const auto& r : kindRules()) {
            if (r.word == (*words)[0]) rule = &r;
        }
        if (!rule) return fail("unknown kind '" + (*words)[0] + "'");

        ManifestEntry entry;
        entry.kind = rule->kind;
        entry.line = lineNumber;
        std::string unknown;
        for (size_t i = 2; i < words->size(); ++i) {
            const std::string& word = (*words)[i];
            size_t eq = word.find('=');
            if (eq == std::string::npos || eq == 0) return fail("expected key=value: " + word);
            std::string key = word.substr(0, eq);
            // Only the first unknown key is kept for the message, but every key is stored, so art
            // entries pass their family's parameters through.
            if (!rule->keys.contains(key) && unknown.empty()) unknown = key;
            entry.options[key] = word.substr(eq + 1);
        }
        // A picture drawn from a source takes its family's parameters as options as well; the
        // generator checks them against the family.
        if (!unknown.empty() && !entry.hasOption("art")) {
            return fail("unknown option '" + unknown + "'");
        }
        // One set of options serves every family member. Each member is validated and checked for
        // duplicates on its own, so diamond{1..3}.png adds three entries.
        auto names = expandFamily((*words)[1]);
        if (!names) return fail("bad range in '" + (*words)[1] + "'");
        for (const auto& name : *names) {
            entry.name = name;
            if (auto problem = validate(entry); !problem.empty()) return fail(problem);
            // Names must be unique across the whole manifest, family members included: x3.png
            // after x{1..5}.png fails.
            if (!seen.insert(name).second) return fail("'" + name + "' is listed twice");
            manifest.entries_.push_back(entry);
        }
    }
    return manifest;
}

std::optional<Manifest> Manifest::readFile(const std::filesystem::path& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read " + path.string();
        return std::nullopt;
    }
    std::ostringstream text;
    // The whole file is read at once, so parse sees the same text, line numbers included, as it
    // would from a string.
    text << in.rdbuf();
    return parse(text.str(), error);
}

// -hd goes before the last dot of the final path part; with no dot there it is appended, so
// art/v1.2/door becomes art/v1.2/door-hd.
std::string hdName(std::string_view name) {
    size_t slash = name.rfind('/');
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
        return std::string(name) + "-hd";
    }
    return std::string(name.substr(0, dot)) + "-hd" + std::string(name.substr(dot));
}

// The same rule applies here: a last part with no dot gets the extension added, so town becomes
// town.png.
std::string withExtension(std::string_view name, std::string_view extension) {
    size_t slash = name.rfind('/');
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
        dot = name.size();
    }
    return std::string(name.substr(0, dot)) + "." + std::string(extension);
}

std::optional<std::vector<std::string>> expandFamily(std::string_view pattern) {
    size_t open = pattern.find('{');
    if (open == std::string_view::npos) {
        if (pattern.find('}') != std::string_view::npos) return std::nullopt;
        return std::vector<std::string>{std::string(pattern)};
    }
    size_t close = pattern.find('}', open);
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view range = pattern.substr(open + 1, close - open - 1);
    size_t dots = range.find("..");
    if (dots == std::string_view::npos) return std::nullopt;
    auto first = parseInt(range.substr(0, dots));
    auto last = parseInt(range.substr(dots + 2));
    std::string_view tail = pattern.substr(close + 1);
    if (!first || !last || *first < 0 || *last < *first || tail.find('{') != tail.npos ||
        tail.find('}') != tail.npos) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    for (int n = *first; n <= *last; ++n) {
        names.push_back(std::string(pattern.substr(0, open)) + std::to_string(n) +
                        std::string(tail));
    }
    return names;
}

std::optional<PixelSize> parseSize(std::string_view text) {
    // The text is split at the first 'x' and both sides must be positive, so 0x16, 16x and 16x16x2
    // fail.
    size_t x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    auto w = parseInt(text.substr(0, x));
    auto h = parseInt(text.substr(x + 1));
    if (!w || !h || *w <= 0 || *h <= 0) return std::nullopt;
    return PixelSize{*w, *h};
}

PixelSize isometricSize(PixelSize footprint, int height) {
    // Each unit of footprint width plus height adds 32 across and 16 down, so a 2x1 footprint
    // spans 96 by 48 before the body height is added; a negative height counts as 0.
    int span = footprint.width + footprint.height;
    return PixelSize{span * 32, span * 16 + std::max(height, 0)};
}

}  // namespace boutique::assetgen
