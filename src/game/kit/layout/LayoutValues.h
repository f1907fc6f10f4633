#pragma once
// The value syntaxes of layout files. Numbers and numeric strings read alike; compound
// values are strings ("x,y", "w,h", "r,g,b", anchors such as "mm"). A malformed value reads
// as zeros, as the layouts written for the game expect.

#include <cstdint>
#include <string_view>

#include "engine/Color.h"
#include "foundation/Geometry.h"
#include "foundation/Value.h"

namespace boutique {

class LayoutValues {
public:
    // Two reals joined by one comma; anything else (0, 0).
    static Point point(const Value& value);
    static Size size(const Value& value);
    // Three integers joined by commas, each taken modulo 256; anything else black.
    static Color3B color(const Value& value);
    // Two letters, horizontal (l, m, r) then vertical (b, m, t); a value that starts with
    // neither kind of letter is read as a point; a half-valid pair is (0, 0).
    static Point anchor(const Value& value);
    // A non-zero number, or a string that starts (after blanks and a sign) with y, t or a
    // digit 1 to 9, in either case.
    static bool boolean(const Value& value);
    static std::int64_t integer(const Value& value) { return value.asInt(); }
    static float real(const Value& value) { return value.asFloat(); }
};

}  // namespace boutique
