/*
 * Builds one quest objective from its dictionary. The amount takes "newQuantity" whenever that key
 * exists, even when it is 0, in place of "quantity".
 */
#include "game/data/ObjectiveObject.h"

namespace boutique {

ObjectiveObject::ObjectiveObject(const Value& dict)
    : objectiveText_(dict.getString("objectiveText")),
      objectiveType_(static_cast<int>(dict.getInt("objectiveType"))),
      action_(static_cast<int>(dict.getInt("action"))),
      object_(static_cast<int>(dict.getInt("object"))),
      // Updated quest lists carry a corrected amount under "newQuantity".
      quantity_(static_cast<int>(dict.contains("newQuantity") ? dict.getInt("newQuantity")
                                                              : dict.getInt("quantity"))) {}

}  // namespace boutique
