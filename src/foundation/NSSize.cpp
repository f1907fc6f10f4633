#include "foundation/NSSize.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "foundation/KeyedArchiver.h"
#include "foundation/KeyedUnarchiver.h"

namespace boutique {

namespace {

// A stored text as a log line may show it: short, and only printable characters.
std::string printableText(const std::string& text) {
    std::string out;
    for (char c : text.substr(0, 32)) out += (c >= 0x20 && c < 0x7F) ? c : '?';
    return out;
}

}  // namespace

std::shared_ptr<NSSize> NSSize::sizeWithCGSize(Size size) {
    auto record = std::make_shared<NSSize>();
    record->width = size.width;
    record->height = size.height;
    return record;
}

Size NSSize::CGSizeValue(const NSSize* record) {
    return record ? record->size() : Size();
}

void NSSize::encodeWithCoder(KeyedArchiver& coder) const {
    coder.encodeFloat(width, "width");
    coder.encodeFloat(height, "height");
}

void NSSize::initWithCoder(KeyedUnarchiver& coder) {
    // The sides as they were stored, a side that is no number as NaN: what size a record may
    // give is its owner's to say (a floor has a range of its own), and a side brought to a
    // bound here would hide from it what the save held.
    std::string held[2];
    float* sides[2] = {&width, &height};
    const char* keys[2] = {"width", "height"};
    for (int i = 0; i < 2; ++i) {
        const Value v = coder.decodeValue(keys[i]);
        if (v.isNumber() && !v.isBool()) {
            const double d = v.asDouble();
            // Beyond a float's range is an infinity, which the owner refuses as it would NaN.
            *sides[i] = std::isfinite(d) && std::abs(d) > std::numeric_limits<float>::max()
                            ? static_cast<float>(std::copysign(INFINITY, d))
                            : static_cast<float>(d);
            char text[32];
            std::snprintf(text, sizeof text, "%.10g", d);
            held[i] = std::isnan(d)   ? "NaN"
                      : std::isinf(d) ? (d > 0 ? "infinity" : "-infinity")
                                      : text;
        } else {
            *sides[i] = std::nanf("");
            held[i] = v.isNull()     ? "null"
                      : v.isString() ? "\"" + printableText(v.asString()) + "\""
                                     : "no number";
        }
    }
    heldText = held[0] + " x " + held[1];
}

}  // namespace boutique
