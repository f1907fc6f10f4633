/*
 * Forwards archiving to the wrapped customer record; encoding writes nothing when no record is
 * held.
 */
#include "game/data/ArchivedCustomerObject.h"

namespace boutique {

void ArchivedCustomerObject::encodeWithCoder(KeyedArchiver& coder) const {
    if (record_) record_->encodeWithCoder(coder);
}

void ArchivedCustomerObject::initWithCoder(KeyedUnarchiver& coder) {
    record_->initWithCoder(coder);
}

}  // namespace boutique
