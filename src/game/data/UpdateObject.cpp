/*
 * Fills the announcement from the dictionary's "level", "type", "updateId" and "desc" entries,
 * narrowing each integer to int.
 */
#include "game/data/UpdateObject.h"

namespace boutique {

UpdateObject::UpdateObject(const Value& dict)
    : level_(static_cast<int>(dict.getInt("level"))),
      updateType_(static_cast<int>(dict.getInt("type"))),
      updateId_(static_cast<int>(dict.getInt("updateId"))),
      updateDesc_(dict.getString("desc")) {}

}  // namespace boutique
