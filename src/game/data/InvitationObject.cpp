/*
 * Builds an invitation kind from a catalogue dictionary by copying its id, name, picture type and
 * daily count.
 */
#include "game/data/InvitationObject.h"

namespace boutique {

InvitationObject::InvitationObject(const Value& dict)
    : objectId_(static_cast<int>(dict.getInt("id"))),
      name_(dict.getString("name")),
      type_(static_cast<int>(dict.getInt("type"))),
      dailyCount_(static_cast<int>(dict.getInt("dailyCount"))) {}

}  // namespace boutique
