#pragma once
// One reminder the device shows while the game is not running.

#include <string>

#include "foundation/Value.h"

namespace boutique {

struct LocalNotification {
    double fireDate = 0;  // Unix seconds
    std::string alertBody;
    std::string alertAction;
    bool hasAction = true;
    std::string soundName;  // empty: silent
    int applicationIconBadgeNumber = 0;
    Dictionary userInfo;

    static constexpr const char* kDefaultSoundName = "UILocalNotificationDefaultSoundName";

    Value toValue() const;
    static LocalNotification fromValue(const Value& value);
    bool operator==(const LocalNotification&) const = default;
};

}  // namespace boutique
