/*
 * Reads an archived point record by its "x" and "y" keys, writes it back the same way, and turns a
 * possibly absent record into a Point.
 */
#include "foundation/NSPoint.h"

#include <limits>

#include "foundation/KeyedArchiver.h"
#include "foundation/KeyedUnarchiver.h"

namespace boutique {

// A null record answers the default Point, which the header calls (0, 0).
Point NSPoint::CGPointValue(const NSPoint* record) {
    return record ? record->point() : Point();
}

void NSPoint::encodeWithCoder(KeyedArchiver& coder) const {
    coder.encodeFloat(x, "x");
    coder.encodeFloat(y, "y");
}

void NSPoint::initWithCoder(KeyedUnarchiver& coder) {
    // Any finite place; the record's owner bounds it further.
    constexpr float kFarthest = std::numeric_limits<float>::max();
    x = coder.decodeFloat("x", -kFarthest, kFarthest);
    y = coder.decodeFloat("y", -kFarthest, kFarthest);
}

}  // namespace boutique
