#include "game/data/OrderedItem.h"

#include <cstdint>
#include <limits>

#include "foundation/KeyedArchiver.h"
#include "foundation/KeyedUnarchiver.h"

namespace boutique {

void OrderedItem::encodeWithCoder(KeyedArchiver& coder) const {
    coder.encodeInt32(timeOfOrder_, "timeOfOrder");
    coder.encodeInt32(merchId_, "merchId");
}

void OrderedItem::initWithCoder(KeyedUnarchiver& coder) {
    // A 32-bit stamp of the clock: any the type holds names a moment.
    timeOfOrder_ = coder.decodeInt32("timeOfOrder", std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::max());
    merchId_ = coder.decodeInt32("merchId", 0, std::numeric_limits<std::int32_t>::max());
}

}  // namespace boutique
