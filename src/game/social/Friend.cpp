/*
 * Builds a Friend from one neighbour dictionary, reading each member through helpers that turn a
 * missing or wrong-typed value into 0 or an empty string.
 */
#include "game/social/Friend.h"

namespace boutique {

namespace {

std::int64_t integerOf(const Value& neighbor, std::string_view key) {
    const Value& value = neighbor[key];
    // A missing "playerLevel", or one sent as text, yields 0 instead of failing.
    return value.isNumber() ? value.asInt() : 0;
}

std::string textOf(const Value& neighbor, std::string_view key) {
    const Value& value = neighbor[key];
    // Any non-string value, such as a number sent for "facebookId", gives an empty string.
    return value.isString() ? value.asString() : std::string();
}

}  // namespace

Friend Friend::friendFromDict(const Value& neighbor) {
    Friend record;
    record.level_ = integerOf(neighbor, "playerLevel");
    record.socialRating_ = integerOf(neighbor, "socialRating");
    record.storeName_ = textOf(neighbor, "storeName");
    record.username_ = textOf(neighbor, "username");
    record.playerAlias_ = textOf(neighbor, "playerAlias");
    record.udid_ = textOf(neighbor, "udid");
    record.facebookId_ = textOf(neighbor, "facebookId");
    return record;
}

}  // namespace boutique
