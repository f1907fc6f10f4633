#include "foundation/NSSize.h"

#include <limits>

#include "foundation/KeyedArchiver.h"
#include "foundation/KeyedUnarchiver.h"

namespace boutique {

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
    // No side is shorter than nothing; the record's owner bounds it further.
    constexpr float kLongest = std::numeric_limits<float>::max();
    width = coder.decodeFloat("width", 0, kLongest);
    height = coder.decodeFloat("height", 0, kLongest);
}

}  // namespace boutique
