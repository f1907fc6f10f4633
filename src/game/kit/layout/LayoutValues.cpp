/*
 * Reads layout values from text: comma-separated reals for points and sizes, integer channels for
 * colours, two-letter codes or points for anchors, and a lenient truth test. A malformed text
 * yields a zero value rather than an error.
 */
#include "game/kit/layout/LayoutValues.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace boutique {

namespace {

std::vector<std::string> splitAtCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t comma = text.find(',', start);
        // At the last part comma is npos, and npos minus start is still large enough to take the
        // rest of the text.
        parts.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return parts;
}

float realOf(const std::string& text) {
    // strtof reads the leading real; a text without one gives 0.
    return std::strtof(text.c_str(), nullptr);
}

// The anchor coordinate a letter names on its axis, or a negative number.
float horizontalLetter(char c) {
    switch (c) {
        case 'l':
            return 0.0f;
        case 'm':
            return 0.5f;
        case 'r':
            return 1.0f;
        default:
            return -1.0f;
    }
}

float verticalLetter(char c) {
    switch (c) {
        case 'b':
            return 0.0f;
        case 'm':
            return 0.5f;
        case 't':
            return 1.0f;
        default:
            return -1.0f;
    }
}

}  // namespace

Point LayoutValues::point(const Value& value) {
    auto parts = splitAtCommas(value.asString());
    // Exactly two parts are needed: "3" or "1,2,3" gives (0,0).
    if (parts.size() != 2) return Point();
    return Point(realOf(parts[0]), realOf(parts[1]));
}

Size LayoutValues::size(const Value& value) {
    Point p = point(value);
    return Size(p.x, p.y);
}

Color3B LayoutValues::color(const Value& value) {
    auto parts = splitAtCommas(value.asString());
    if (parts.size() != 3) return Color3B{0, 0, 0};
    auto channel = [](const std::string& text) {
        // Only the low eight bits are kept, so "256" gives 0 and "-1" gives 255.
        return static_cast<std::uint8_t>(std::strtoll(text.c_str(), nullptr, 10) & 0xFF);
    };
    return Color3B{channel(parts[0]), channel(parts[1]), channel(parts[2])};
}

Point LayoutValues::anchor(const Value& value) {
    std::string text = value.asString();
    // A text under two characters cannot be a letter code and is read as a point.
    if (text.size() < 2) return point(value);
    float x = horizontalLetter(text[0]);
    float y = verticalLetter(text[1]);
    // Two known letters, as "mt", give (0.5,1); one known and one unknown, as "lx", gives (0,0)
    // without trying a point; neither, as "0.5,1", falls through to a point.
    if (x >= 0 && y >= 0) return Point(x, y);
    if (x >= 0 || y >= 0) return Point();
    return point(value);
}

bool LayoutValues::boolean(const Value& value) {
    // A value that is not a string is true only when it is a nonzero number.
    if (!value.isString()) return value.isNumber() && value.asDouble() != 0;
    const std::string& text = value.asString();
    std::size_t i = 0;
    while (i < text.size() &&
           (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) {
        ++i;
    }
    // After leading whitespace and one sign only the first character decides: "yes", "True" and "
    // +7" are true, while "0", "no", "-0.5" and an empty text are false.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (i >= text.size()) return false;
    char c = text[i];
    return c == 'y' || c == 'Y' || c == 't' || c == 'T' || (c >= '1' && c <= '9');
}

}  // namespace boutique
