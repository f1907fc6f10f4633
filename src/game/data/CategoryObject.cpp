/*
 * Builds a shop collection from its record: its shipping time, and visible unless "hide" is true.
 */
#include "game/data/CategoryObject.h"

namespace boutique {

CategoryObject::CategoryObject(const Value& dict)
    : ProfileObject(dict),
      shippingTime_(static_cast<int>(dict.getInt("shippingTime"))),
      showMe_(!dict.getBool("hide")) {}

}  // namespace boutique
