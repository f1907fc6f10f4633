#include "game/data/StorageItem.h"

#include "foundation/KeyedArchiver.h"
#include "foundation/KeyedUnarchiver.h"

namespace boutique {

void StorageItem::encodeWithCoder(KeyedArchiver& coder) const {
    coder.encodeInteger(itemId_, "storageItemId");
    coder.encodeInteger(currentStoreType_, "currentStoreType");
}

void StorageItem::initWithCoder(KeyedUnarchiver& coder) {
    itemId_ = coder.decodeInt32("storageItemId");
    currentStoreType_ = coder.decodeInt32("currentStoreType");
}

}  // namespace boutique
