/*
 * Loads the colour compatibility table once and answers pair questions from it. The shared
 * evaluator lives in a function-local unique_ptr: get() creates it on first use, which makes the
 * constructor load the table, and purge() drops it so the next get() loads again. Loading tries
 * the path FileUtils resolves for the file name, then the same name in each resource directory.
 * Each candidate goes through readAt (size limit, whole read) and parse (a count, then count
 * squared numbers), and the first accepted table wins. If none is accepted the table stays empty
 * and test answers false for every pair.
 */
#include "game/shows/ColorEvaluator.h"

#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

#include "engine/FileUtils.h"
#include "foundation/Log.h"

namespace boutique {

namespace {

std::unique_ptr<ColorEvaluator>& shared() {
    static std::unique_ptr<ColorEvaluator> instance;
    return instance;
}

// The next whole number of `text` from `at`, after any white space, as "%d" reads one: an
// optional sign and digits. None at the end, on anything else, or past 32 bits.
std::optional<std::int64_t> nextNumber(std::string_view text, std::size_t& at) {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    if (at >= text.size()) return std::nullopt;
    std::size_t start = at;
    if (text[at] == '+' || text[at] == '-') ++at;
    const std::size_t digits = at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
    // A sign with no digits after it, as in "-x", yields none; parse stops at the first none, so
    // the moved cursor is never used again.
    if (at == digits) return std::nullopt;
    // from_chars takes no leading '+'.
    if (text[start] == '+') ++start;
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data() + start, text.data() + at, value);
    if (error != std::errc() || end != text.data() + at) return std::nullopt;
    // Reading into 64 bits lets oversized values be seen and refused: "4294967296" converts but
    // fails this check, while longer digit runs already fail in from_chars.
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return value;
}

}  // namespace

ColorEvaluator::ColorEvaluator() {
    loadColorTable();
}

ColorEvaluator& ColorEvaluator::get() {
    auto& instance = shared();
    // The constructor is private, so the instance is made with new inside the class rather than
    // with make_unique.
    if (!instance) instance.reset(new ColorEvaluator());
    return *instance;
}

void ColorEvaluator::purge() {
    shared().reset();
}

bool ColorEvaluator::testColor1AndColor2(int first, int second) {
    return get().test(first, second);
}

bool ColorEvaluator::test(int first, int second) const {
    const auto n = static_cast<unsigned>(table_.numColors);
    // The unsigned cast turns a negative index into a huge value, so one comparison rejects
    // negatives and indices at or past numColors; with an empty table n is 0 and every pair is
    // rejected.
    if (static_cast<unsigned>(first) >= n || static_cast<unsigned>(second) >= n) return false;
    // Row-major lookup: with 11 colours, first 2 and second 5 give index 2 * 11 + 5 = 27.
    const std::size_t index = static_cast<std::size_t>(first) * n + static_cast<unsigned>(second);
    // Only the low byte counts: an entry of 256 reads as not compatible, 257 as compatible.
    return (table_.entries[index] & 0xff) != 0;
}

std::optional<ColorEvaluator::Table> ColorEvaluator::parse(std::string_view text,
                                                           std::string* why) {
    auto refuse = [why](std::string reason) -> std::optional<Table> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    std::size_t at = 0;
    const auto count = nextNumber(text, at);
    if (!count) return refuse("no colour count at its start");
    // Bounding the count to 1..64 keeps the table at no more than 4096 entries.
    if (*count < 1 || *count > kMaxColors) {
        return refuse("a colour count of " + std::to_string(*count) + " (1 to " +
                      std::to_string(kMaxColors) + " allowed)");
    }
    Table table;
    table.numColors = static_cast<int>(*count);
    const std::size_t cells = static_cast<std::size_t>(*count) * static_cast<std::size_t>(*count);
    table.entries.reserve(cells);
    // Reading stops once count squared entries are in, so any text after them is not read.
    while (table.entries.size() < cells) {
        const auto entry = nextNumber(text, at);
        if (!entry) {
            return refuse("only " + std::to_string(table.entries.size()) + " of its " +
                          std::to_string(cells) + " entries can be read");
        }
        // The cast loses nothing, since nextNumber has already refused values outside 32 bits.
        table.entries.push_back(static_cast<std::int32_t>(*entry));
    }
    return table;
}

std::optional<ColorEvaluator::Table> ColorEvaluator::readAt(const std::string& path,
                                                            std::string* why) {
    std::error_code ec;
    // Checking the size before opening means an oversized file is refused without being loaded.
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        if (why) *why = "it cannot be read";
        return std::nullopt;
    }
    if (size > kMaxFileBytes) {
        if (why) *why = "it is " + std::to_string(size) + " bytes long";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text(static_cast<std::size_t>(size), '\0');
    // The buffer is sized from file_size; if fewer bytes can be read, the stream fails and the
    // file is refused.
    if (!in.read(text.data(), static_cast<std::streamsize>(size))) {
        if (why) *why = "it cannot be read";
        return std::nullopt;
    }
    return parse(text, why);
}

void ColorEvaluator::loadColorTable() {
    // Clearing first means every path that does not return a table leaves the empty table, which
    // answers false.
    table_ = Table{};
    const std::string found = FileUtils::fullPathFromRelativePath(kFileName);
    std::error_code ec;
    std::string why;
    // An empty result means no path was resolved; passing ec makes is_regular_file answer false
    // instead of throwing on filesystem errors.
    if (!found.empty() && std::filesystem::is_regular_file(found, ec)) {
        if (auto table = readAt(found, &why)) {
            table_ = std::move(*table);
            return;
        }
        log("ColorEvaluator: refused " + found + ": " + why);
    }
    // The bundled table stands in for a downloaded one we refused.
    for (const auto& folder : FileUtils::resourceDirectories()) {
        const auto bundled = (folder / kFileName).string();
        // Skipping the path already tried keeps a refused file from being read and logged twice.
        if (bundled == found || !std::filesystem::is_regular_file(bundled, ec)) continue;
        if (auto table = readAt(bundled, &why)) {
            log("ColorEvaluator: reading the bundled " + bundled + " instead");
            table_ = std::move(*table);
            return;
        }
        log("ColorEvaluator: refused " + bundled + ": " + why);
    }
    // Reached only when every candidate was missing or refused.
    log("ColorEvaluator: no usable colour table; no two colours go together");
}

}  // namespace boutique
