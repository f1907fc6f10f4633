/*
 * Reads a store expansion's level, floor size and friend count from its catalogue dictionary on
 * top of ProfileObject; the size's whole numbers are held as floats.
 */
#include "game/data/ExpandObject.h"

#include "game/data/QuorSettings.h"

namespace boutique {

ExpandObject::ExpandObject(const Value& dict)
    : ProfileObject(dict),
      minLevel_(static_cast<int>(dict.getInt("minimumLevel"))),
      size_{static_cast<float>(dict.getInt("size_x")), static_cast<float>(dict.getInt("size_y"))},
      numOfFriends_(static_cast<int>(dict.getInt("numOfFriends"))) {}

int ExpandObject::numOfFriends() const {
    if (QuorSettings::settingForValue("kIgnoreFriendsRequirement").asInt() != 0) return 0;
    return numOfFriends_;
}

}  // namespace boutique
