/*
 * Turns a sprite frame-name format into a name without passing the format to any formatting
 * function. parse splits the format into literal runs and placeholders, fill checks that the
 * placeholder kinds match the pattern the public entry asks for, and render writes each integer
 * with its width and zero flag. For example, withObjectAndNumber("walk_%@_%02d.png", "left", 3)
 * parses into the literals "walk_", "_" and ".png" around an object placeholder and a zero-padded
 * width-2 integer, and gives "walk_left_03.png".
 */
#include "game/data/FrameNameFormat.h"

#include <cctype>
#include <vector>

namespace boutique {

namespace {

// One conversion found in a format; zeroPad and width are read only for integer placeholders.
struct Placeholder {
    bool object = false;  // "%@"; otherwise an integer
    bool zeroPad = false;
    int width = 0;
};

struct Parsed {
    // parse starts with one empty literal and opens a new one after each placeholder, so fill can
    // always read literals[i + 1].
    std::vector<std::string> literals;  // one more than placeholders
    std::vector<Placeholder> placeholders;
};

// parse refuses a width as soon as it passes this cap, so the accumulated width stays small and
// cannot overflow an int.
constexpr int kMaxWidth = 16;

std::optional<Parsed> parse(std::string_view format) {
    Parsed parsed;
    parsed.literals.emplace_back();
    for (std::size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c != '%') {
            parsed.literals.back() += c;
            continue;
        }
        // A '%' at the very end of the format has no conversion, so the whole format is refused.
        if (++i >= format.size()) return std::nullopt;
        // "%%" adds a literal percent sign and opens no placeholder.
        if (format[i] == '%') {
            parsed.literals.back() += '%';
            continue;
        }
        Placeholder placeholder;
        if (format[i] == '@') {
            placeholder.object = true;
        } else {
            // Only the first digit after '%' can be the zero flag; for "%02d" the flag is set and
            // the width is 2.
            if (format[i] == '0') {
                placeholder.zeroPad = true;
                ++i;
            }
            while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i]))) {
                placeholder.width = placeholder.width * 10 + (format[i] - '0');
                // "%16d" is accepted, while "%17d" is refused as soon as its second digit is read.
                if (placeholder.width > kMaxWidth) return std::nullopt;
                ++i;
            }
            // One 'l' is skipped, so "%ld" is accepted; "%lld" is refused because its second 'l'
            // is not a conversion.
            if (i < format.size() && format[i] == 'l') ++i;
            // Any other conversion, such as "%s" or "%x", refuses the format.
            if (i >= format.size() || (format[i] != 'd' && format[i] != 'i' && format[i] != 'u')) {
                return std::nullopt;
            }
        }
        parsed.placeholders.push_back(placeholder);
        parsed.literals.emplace_back();
    }
    return parsed;
}

std::string render(long number, const Placeholder& placeholder) {
    // The sign is kept apart from the digits so that zero padding goes between them: -5 with
    // "%03d" gives "-05", and with "%3d" it gives " -5".
    std::string digits = std::to_string(number < 0 ? -number : number);
    std::string sign = number < 0 ? "-" : "";
    int pad = placeholder.width - static_cast<int>(digits.size() + sign.size());
    // A number wider than the width is written in full and never cut.
    if (pad <= 0) return sign + digits;
    if (placeholder.zeroPad) return sign + std::string(pad, '0') + digits;
    return std::string(pad, ' ') + sign + digits;
}

// Fills the placeholders in order when their kinds are exactly `objects` (true for an
// object placeholder, false for an integer one).
std::optional<std::string> fill(std::string_view format, const std::vector<bool>& objects,
                                std::string_view object, long number) {
    std::optional<Parsed> parsed = parse(format);
    // The number of placeholders must match the pattern: withNumber on "walk_%@_%02d.png" is
    // refused because that format has two placeholders.
    if (!parsed || parsed->placeholders.size() != objects.size()) return std::nullopt;
    std::string name = parsed->literals[0];
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const Placeholder& placeholder = parsed->placeholders[i];
        // The kinds must match position by position, so withObjectAndNumber refuses "%d_%@".
        if (placeholder.object != objects[i]) return std::nullopt;
        name += placeholder.object ? std::string(object) : render(number, placeholder);
        name += parsed->literals[i + 1];
    }
    return name;
}

}  // namespace

std::optional<std::string> FrameNameFormat::withObject(std::string_view format,
                                                       std::string_view object) {
    // The pattern has no integer placeholder, so the number passed here is never rendered.
    return fill(format, {true}, object, 0);
}

std::optional<std::string> FrameNameFormat::withNumber(std::string_view format, long number) {
    // The pattern has no object placeholder, so the empty object is never written.
    return fill(format, {false}, {}, number);
}

std::optional<std::string> FrameNameFormat::withObjectAndNumber(std::string_view format,
                                                                std::string_view object,
                                                                long number) {
    return fill(format, {true, false}, object, number);
}

}  // namespace boutique
