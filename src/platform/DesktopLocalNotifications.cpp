/*
 * Keeps scheduled notifications and the badge number in the standard user defaults under two
 * private keys. Scheduling appends to the stored array and logs the fire time. Cancelling removes
 * the array, and reading it back rebuilds each dictionary entry.
 */
#include "platform/DesktopLocalNotifications.h"

#include <ctime>

#include "foundation/Log.h"
#include "foundation/StringFormat.h"
#include "foundation/UserDefaults.h"

namespace boutique {

namespace {

std::string localTimeText(double unixSeconds) {
    // Fractional seconds are dropped before the date is formatted in local time.
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

}  // namespace

void DesktopLocalNotifications::scheduleLocalNotification(const LocalNotification& notification) {
    auto& defaults = UserDefaults::standard();
    // The whole array is read, extended and written back under the key on each call.
    Array scheduled = defaults.arrayForKey(kScheduledKey);
    scheduled.push_back(notification.toValue());
    defaults.setObjectForKey(Value(std::move(scheduled)), kScheduledKey);
    log(stringWithFormat("Local notification for %s (badge %d): %s",
                         localTimeText(notification.fireDate).c_str(),
                         notification.applicationIconBadgeNumber, notification.alertBody.c_str()));
}

void DesktopLocalNotifications::cancelAllLocalNotifications() {
    UserDefaults::standard().removeObjectForKey(kScheduledKey);
}

std::vector<LocalNotification> DesktopLocalNotifications::scheduledLocalNotifications() const {
    std::vector<LocalNotification> out;
    for (const Value& entry : UserDefaults::standard().arrayForKey(kScheduledKey)) {
        // Only dictionary entries are rebuilt; anything else stored under the key is left out of
        // the answer.
        if (entry.isDictionary()) out.push_back(LocalNotification::fromValue(entry));
    }
    return out;
}

void DesktopLocalNotifications::setApplicationIconBadgeNumber(int number) {
    UserDefaults::standard().setIntegerForKey(number, kBadgeKey);
}

int DesktopLocalNotifications::applicationIconBadgeNumber() const {
    // The stored integer is narrowed to int.
    return static_cast<int>(UserDefaults::standard().integerForKey(kBadgeKey));
}

}  // namespace boutique
