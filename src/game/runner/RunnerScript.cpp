/*
 * Turns a script's text into a list of commands sorted by time. load checks the file's size, reads
 * it whole and hands the text to parse. parse drops comments, splits each line into words, reads
 * the time, and looks the verb up in HeadlessRunner's table to learn its Shape. It then takes
 * either the rest of the line as a query, or a fixed count of numbers and an optional file name.
 * The first malformed line ends parsing with no script and "line N: reason" in `error`; otherwise
 * a stable sort orders the commands by time.
 */
#include "game/runner/RunnerScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/runner/HeadlessRunner.h"

namespace boutique {

namespace {

// A script is a page of text; a larger file is not one.
constexpr std::uintmax_t kMaxScriptSize = 1024 * 1024;

// A word counts only if from_chars uses all of it and the value is finite: "1.5" gives 1.5, "1.5s"
// fails because parsing stops at the 's', and "inf" or "nan" are refused.
std::optional<double> toNumber(const std::string& word) {
    double value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<RunnerScript> RunnerScript::parse(std::string_view text, std::string* error) {
    RunnerScript script;
    // Writes the message only when the caller passed a pointer, and returns no script so each
    // check can end parsing with `return fail(...)`.
    auto fail = [&](int line, const std::string& why) -> std::optional<RunnerScript> {
        if (error) *error = "line " + std::to_string(line) + ": " + why;
        return std::nullopt;
    };
    std::istringstream lines{std::string(text)};
    std::string raw;
    // Blank and comment-only lines are counted too, so a message's line number matches the file's
    // line.
    int lineNumber = 0;
    while (std::getline(lines, raw)) {
        ++lineNumber;
        // Everything from the first '#' goes, so no query can hold a '#'.
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        std::vector<std::string> parts;
        // Splitting on whitespace also drops a trailing '\r', so lines ending in CRLF parse like
        // plain ones.
        for (std::string w; words >> w;) parts.push_back(w);
        if (parts.empty()) continue;

        Command command;
        command.line = lineNumber;
        auto time = toNumber(parts[0]);
        // Time 0 is allowed; a negative time or a non-number first word is refused.
        if (!time || *time < 0) return fail(lineNumber, "a time in seconds comes first");
        command.time = *time;
        if (parts.size() < 2) return fail(lineNumber, "a verb follows the time");
        const std::optional<Spelling> spelling = HeadlessRunner::verbNamed(parts[1]);
        if (!spelling) return fail(lineNumber, "unknown verb \"" + parts[1] + "\"");
        command.verb = spelling->verb;
        const Shape& shape = spelling->shape;
        if (shape.query) {
            if (parts.size() < 3) return fail(lineNumber, "\"" + parts[1] + "\" takes a query");
            for (std::size_t i = 2; i < parts.size(); ++i) {
                // Words are joined by single blanks, so "tap-node  OK   Cancel" gives the query
                // "OK Cancel".
                if (i > 2) command.query += ' ';
                command.query += parts[i];
            }
            if (command.verb == Verb::Key && command.query != "backspace" &&
                command.query != "return") {
                return fail(lineNumber, "\"key\" takes backspace or return");
            }
            script.commands_.push_back(std::move(command));
            continue;
        }
        // Example: a shape with 2 numbers and a file expects 2 + 2 + 1 = 5 words, and a mismatch
        // reports "takes 3 argument(s)".
        std::size_t expected = 2 + std::size_t(shape.numbers) + (shape.file ? 1 : 0);
        if (parts.size() != expected) {
            return fail(lineNumber, "\"" + parts[1] + "\" takes " + std::to_string(expected - 2) +
                                        " argument(s)");
        }
        for (int i = 0; i < shape.numbers; ++i) {
            auto n = toNumber(parts[2 + i]);
            if (!n) return fail(lineNumber, "\"" + parts[2 + i] + "\" is not a number");
            command.numbers.push_back(*n);
        }
        if (shape.file) command.file = parts.back();
        // The count check above has already made `numbers` as long as the shape says; by Command's
        // layout a drag's fifth number is its seconds.
        if (command.verb == Verb::Drag && command.numbers[4] < 0) {
            return fail(lineNumber, "a drag cannot take negative time");
        }
        if (command.verb == Verb::Pinch && command.numbers[2] <= 0) {
            return fail(lineNumber, "a pinch scale must be above 0");
        }
        if (command.verb == Verb::Wheel && command.numbers[2] == 0) {
            return fail(lineNumber, "a wheel turns by a number of notches other than 0");
        }
        script.commands_.push_back(std::move(command));
    }
    // A stable sort keeps file order among equal times: lines "1 tap", "0.5 dump", "1 shake" run
    // as dump, tap, shake.
    std::stable_sort(script.commands_.begin(), script.commands_.end(),
                     [](const Command& a, const Command& b) { return a.time < b.time; });
    return script;
}

std::optional<RunnerScript> RunnerScript::load(const std::string& path, std::string* error) {
    std::error_code ec;
    // The error-code overload does not throw; a missing file and one over kMaxScriptSize (1 MiB)
    // get the same message.
    auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxScriptSize) {
        if (error) *error = "cannot read " + path;
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return parse(buffer.str(), error);
}

}  // namespace boutique
