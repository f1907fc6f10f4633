#include "foundation/NSSize.h"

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
    width = coder.decodeFloat("width");
    height = coder.decodeFloat("height");
}

}  // namespace boutique
