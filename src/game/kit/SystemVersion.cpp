/*
 * Reads the platform's system version text through VersionText and compares the result against the
 * first version that has local notifications.
 */
#include "game/kit/SystemVersion.h"

#include "game/kit/VersionText.h"
#include "platform/Platform.h"

namespace boutique {

namespace {

// In VersionText::number's encoding this is 4.0.0.
constexpr int kFirstLocalNotificationsVersion = 40000;

}  // namespace

int SystemVersion::number() {
    return VersionText::number(Platform::get().application().systemVersion());
}

bool SystemVersion::hasLocalNotifications() {
    return number() >= kFirstLocalNotificationsVersion;
}

}  // namespace boutique
