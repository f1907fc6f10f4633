/*
 * Converts a notification to and from a Value dictionary keyed by its field names, with the fire
 * date held there as a Date rather than as Unix seconds.
 */
#include "platform/LocalNotification.h"

namespace boutique {

Value LocalNotification::toValue() const {
    Dictionary d;
    d["fireDate"] = Value(Date::fromUnix(fireDate));
    d["alertBody"] = alertBody;
    d["alertAction"] = alertAction;
    d["hasAction"] = hasAction;
    d["soundName"] = soundName;
    d["applicationIconBadgeNumber"] = applicationIconBadgeNumber;
    d["userInfo"] = Value(userInfo);
    return Value(std::move(d));
}

LocalNotification LocalNotification::fromValue(const Value& value) {
    LocalNotification n;
    // The stored Date is turned back into Unix seconds, so fromValue reverses toValue for this
    // field.
    n.fireDate = value["fireDate"].asDate().toUnix();
    n.alertBody = value.getString("alertBody");
    n.alertAction = value.getString("alertAction");
    // A missing hasAction falls back to true, the struct's own default.
    n.hasAction = value.getBool("hasAction", true);
    n.soundName = value.getString("soundName");
    // The stored integer is narrowed to int for the badge field.
    n.applicationIconBadgeNumber = static_cast<int>(value.getInt("applicationIconBadgeNumber"));
    n.userInfo = value["userInfo"].asDictionary();
    return n;
}

}  // namespace boutique
