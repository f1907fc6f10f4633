/*
 * CatwalkLights parses colon-separated light commands, such as "3:s:f:0.3", into a light index,
 * show or hide, fade or not, and a duration. It also builds the animations once, as lists of steps
 * of such strings.
 */
#include "game/shows/CatwalkLights.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace boutique {

namespace {

// Splits on every colon: text without colons gives one field, and a trailing colon gives an empty
// last field.
std::vector<std::string_view> fieldsOf(std::string_view text) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t colon = text.find(':', start);
        fields.push_back(text.substr(start, colon - start));
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    return fields;
}

bool isLetter(std::string_view field, char upper) {
    // Compares one character, either case: "s" or "S" both match 'S'.
    return field.size() == 1 && (field[0] == upper || field[0] == upper - 'A' + 'a');
}

std::string command(int light, bool show) {
    return std::to_string(light) + (show ? ":s:f:0.3" : ":h:f:0.3");
}

}  // namespace

std::optional<LightCommand> CatwalkLights::parse(std::string_view text) {
    const auto fields = fieldsOf(text);
    // Fewer than three fields is rejected; "2:s" yields none.
    if (fields.size() < 3) return std::nullopt;
    LightCommand result;
    const std::string_view index = fields[0];
    auto [end, error] = std::from_chars(index.data(), index.data() + index.size(), result.light);
    if (error != std::errc() || end != index.data() + index.size()) return std::nullopt;
    // The whole first field must be a number within the light range.
    if (result.light < 0 || result.light >= kLightCount) return std::nullopt;
    result.show = isLetter(fields[1], 'S');
    result.fade = isLetter(fields[2], 'F');
    if (result.fade) {
        // Only fading commands need a fourth field: a finite, non-negative number of seconds with
        // nothing after it.
        if (fields.size() < 4 || fields[3].empty()) return std::nullopt;
        const std::string seconds(fields[3]);
        char* stop = nullptr;
        const float value = std::strtof(seconds.c_str(), &stop);
        if (stop != seconds.c_str() + seconds.size() || !std::isfinite(value) || value < 0) {
            return std::nullopt;
        }
        result.duration = value;
    }
    return result;
}

const std::vector<LightAnimation>& CatwalkLights::animations() {
    static const std::vector<LightAnimation> all = [] {
        LightAnimation sweep;
        sweep.stepInterval = 0.2f;
        // The sweep lights the pairs in order (0,1) to (12,13), then darkens them back down: 14
        // steps at 0.2 s.
        for (int pair = 0; pair < kLightCount; pair += 2) {
            sweep.steps.push_back({command(pair, true), command(pair + 1, true)});
        }
        for (int pair = kLightCount - 2; pair >= 0; pair -= 2) {
            sweep.steps.push_back({command(pair, false), command(pair + 1, false)});
        }
        LightAnimation blink;
        blink.stepInterval = 0.5f;
        std::vector<std::string> on, off;
        for (int light = 0; light < kLightCount; ++light) {
            on.push_back(command(light, true));
            off.push_back(command(light, false));
        }
        // Blink switches every light on, then every light off, every 0.5 s.
        blink.steps = {on, off};
        return std::vector<LightAnimation>{sweep, blink};
    }();
    return all;
}

}  // namespace boutique
