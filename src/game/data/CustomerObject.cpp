/*
 * Builds a customer type from a catalogue dictionary or a keyed archive, and writes it back under
 * the keys initWithCoder reads.
 */
#include "game/data/CustomerObject.h"

#include <cstdint>
#include <limits>

#include "foundation/KeyedArchiver.h"
#include "foundation/KeyedUnarchiver.h"
#include "foundation/Log.h"
#include "game/data/CatalogueWords.h"

namespace boutique {

// Unknown occasion names become 0; an unknown gender keeps the default 0 and is only logged.
CustomerObject::CustomerObject(const Value& dict)
    : objectId_(static_cast<int>(dict.getInt("id"))),
      objectName_(dict.getString("name")),
      occasionType_(CatalogueWords::occasion(dict.getString("occasionType")).value_or(0)) {
    if (auto gender = CatalogueWords::gender(dict.getString("gender"))) {
        gender_ = *gender;
    } else {
        log("Unknown gender for customer.");
    }
}

void CustomerObject::encodeWithCoder(KeyedArchiver& coder) const {
    coder.encodeInteger(objectId_, "objectId");
    // An empty name is stored as a null value, which initWithCoder accepts and turns back into an
    // empty name.
    coder.encodeValue(objectName_.empty() ? Value() : Value(objectName_), "objectName");
    coder.encodeInteger(gender_, "gender");
    coder.encodeInteger(occasionType_, "occasionType");
}

void CustomerObject::initWithCoder(KeyedUnarchiver& coder) {
    objectId_ = coder.decodeInt32("objectId", 0, std::numeric_limits<std::int32_t>::max());
    Value name = coder.decodeValue("objectName");
    if (name.isString()) {
        objectName_ = name.asString();
    } else if (!name.isNull()) {
        // A name that is neither text nor null is handed to the coder as a failure.
        coder.fail("customer type: \"objectName\" is not a string");
    }
    // The catalogue's words for them: two genders, five occasions.
    gender_ = coder.decodeInt32("gender", 0, 1);
    occasionType_ = coder.decodeInt32("occasionType", 0, 4);
}

}  // namespace boutique
