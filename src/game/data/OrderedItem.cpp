#include "game/data/OrderedItem.h"

#include "foundation/KeyedArchiver.h"
#include "foundation/KeyedUnarchiver.h"

namespace boutique {

void OrderedItem::encodeWithCoder(KeyedArchiver& coder) const {
    coder.encodeInt32(timeOfOrder_, "timeOfOrder");
    coder.encodeInt32(merchId_, "merchId");
}

void OrderedItem::initWithCoder(KeyedUnarchiver& coder) {
    timeOfOrder_ = coder.decodeInt32("timeOfOrder");
    merchId_ = coder.decodeInt32("merchId");
}

}  // namespace boutique
