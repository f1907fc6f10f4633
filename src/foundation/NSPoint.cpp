#include "foundation/NSPoint.h"

#include "foundation/KeyedArchiver.h"
#include "foundation/KeyedUnarchiver.h"

namespace boutique {

Point NSPoint::CGPointValue(const NSPoint* record) {
    return record ? record->point() : Point();
}

void NSPoint::encodeWithCoder(KeyedArchiver& coder) const {
    coder.encodeFloat(x, "x");
    coder.encodeFloat(y, "y");
}

void NSPoint::initWithCoder(KeyedUnarchiver& coder) {
    x = coder.decodeFloat("x");
    y = coder.decodeFloat("y");
}

}  // namespace boutique
