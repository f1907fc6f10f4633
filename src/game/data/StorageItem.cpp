/*
 * Writes a storage entry's item id and store type to a keyed archive and reads them back, each
 * within bounds.
 */
#include "game/data/StorageItem.h"

#include <cstdint>
#include <limits>

#include "foundation/KeyedArchiver.h"
#include "foundation/KeyedUnarchiver.h"
#include "game/data/StoreObject.h"

namespace boutique {

void StorageItem::encodeWithCoder(KeyedArchiver& coder) const {
    coder.encodeInteger(itemId_, "storageItemId");
    coder.encodeInteger(currentStoreType_, "currentStoreType");
}

void StorageItem::initWithCoder(KeyedUnarchiver& coder) {
    itemId_ = coder.decodeInt32("storageItemId", 0, std::numeric_limits<std::int32_t>::max());
    // Read within the store catalogue's types, 0 to kNumTypes - 1.
    currentStoreType_ = coder.decodeInt32("currentStoreType", 0, StoreObject::kNumTypes - 1);
}

}  // namespace boutique
