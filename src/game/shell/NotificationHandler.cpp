/*
 * Turns the player's floors into device reminders and hands them to the platform's
 * local-notification service. scheduleAllNotificationsForFloors builds three lists (machines to
 * fix, finished machines, the come-back series). Each list is sorted and thinned on its own, and
 * the long-absence, daily-reward and empty-store reminders are scheduled directly. Every entry
 * point checks isAvailable again, so calling any of them alone on a device without local
 * notifications does nothing.
 */
#include "game/shell/NotificationHandler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "foundation/Clock.h"
#include "game/kit/SystemVersion.h"
#include "platform/Platform.h"

namespace boutique {

namespace {

// Seconds added one after another to the first come-back delay, for reminders 2, 3 and 4.
constexpr double kComeBackSteps[] = {435600, 450000, 871200};
// Reminder k of the series uses the text at index k - 1.
const char* const kComeBackTexts[] = {
    "Zazizir Ivuzuzod is waiting for you! Come back and fill those racks!",
    "Customers are missing you! Come back to Modaria and discover new fabulous collections!",
    "Fashion Show cannot be started without you! Come back and take care of your models!",
    ("Your boutique is running low on visits! Customers miss you and your sense for fashion! "
     "Come back and collect a Daily Bonus!"),
};

}  // namespace

int NotificationHandler::getSystemVersionAsAnInteger() {
    return SystemVersion::number();
}

bool NotificationHandler::isAvailable() {
    return SystemVersion::hasLocalNotifications();
}

void NotificationHandler::cancelAllNotifications() {
    auto& notifications = Platform::get().localNotifications();
    // The badge is cleared even where local notifications are unavailable; only the cancel depends
    // on isAvailable.
    notifications.setApplicationIconBadgeNumber(0);
    if (isAvailable()) notifications.cancelAllLocalNotifications();
}

LocalNotification NotificationHandler::make(double fireDate, std::string text, int badge,
                                            Dictionary userInfo) {
    LocalNotification n;
    n.fireDate = fireDate;
    n.alertBody = std::move(text);
    n.alertAction = "Open";
    n.hasAction = true;
    n.soundName = LocalNotification::kDefaultSoundName;
    n.applicationIconBadgeNumber = badge;
    n.userInfo = std::move(userInfo);
    return n;
}

void NotificationHandler::scheduleAllNotifications() {
    if (!isAvailable()) return;
    scheduleAllNotificationsForFloors(PlayerFloors::playerFloors());
}

void NotificationHandler::scheduleAllNotificationsForFloors(
    const std::vector<PlayerFloors::FloorFigures>& floors) {
    if (!isAvailable()) return;
    std::vector<LocalNotification> toFix, completed, comeBack;
    toFix.reserve(64);
    completed.reserve(64);
    double longestSellOut = 0;
    for (const auto& floor : floors) {
        // Locked floors are skipped entirely: neither their machines nor their sell-out time
        // count.
        if (!floor.unlocked) continue;
        for (const auto& machine : floor.machines)
            addNotificationForMachineToFixNotifAndCompletedNotif(machine, toFix, completed);
        longestSellOut = std::max(longestSellOut, floor.timeToSellAllMerch);
    }
    addReturnToGameToNotifications(comeBack);
    // The three lists are thinned separately, so kSpacingSeconds applies only within one list, and
    // reminders from different lists may fire close together.
    sortAndScheduleNotifications(std::move(comeBack));
    sortAndScheduleNotifications(std::move(toFix));
    sortAndScheduleNotifications(std::move(completed));
    scheduleLongTimeNoPlayNotification();
    scheduleDailyRewardNotification();
    // Only for a sell-out longer than 300 s, and never sooner than 600 s: 400 gives 600, 900 gives
    // 900. It bypasses the spacing filter.
    if (longestSellOut > 300) {
        double delay = longestSellOut < 600 ? 600 : longestSellOut;
        Platform::get().localNotifications().scheduleLocalNotification(
            make(Clock::now() + delay, "Your store is empty!", 1));
    }
}

void NotificationHandler::addNotificationForMachineToFixNotifAndCompletedNotif(
    const PlayerFloors::MachineFigures& machine, std::vector<LocalNotification>& toFix,
    std::vector<LocalNotification>& completed) {
    // Only machines in state 1 get a reminder. A broken time takes precedence over the end time,
    // so one machine yields at most one reminder.
    if (!isAvailable() || machine.state != 1) return;
    Dictionary info{{"merchId", machine.merchId}};
    if (machine.brokenTime) {
        toFix.push_back(make(*machine.brokenTime, "One of your machines has broken!", 1, info));
    } else {
        completed.push_back(make(machine.endTime,
                                 "Your machine has completed producing " + machine.merchName + "!",
                                 1, info));
    }
}

void NotificationHandler::addReturnToGameToNotifications(
    std::vector<LocalNotification>& notifications) {
    if (!isAvailable()) return;
    double now = Clock::now();
    // The clock is cut to whole seconds for localtime_r; tm_min and tm_sec stay 0 from the zero
    // initialisation of fire.
    std::time_t nowSeconds = static_cast<std::time_t>(std::floor(now));
    std::tm local{};
    localtime_r(&nowSeconds, &local);
    // Today at 10:00 local time, five days on (six once 10:00 has passed today);
    // the calendar settles month ends and summer time.
    std::tm fire{};
    fire.tm_year = local.tm_year;
    fire.tm_mon = local.tm_mon;
    // At 09:30 the first fire is five days on at 10:00; at 10:00 or later it is six days on.
    // mktime normalises a day past the month's end.
    fire.tm_mday = local.tm_mday + (local.tm_hour < 10 ? 5 : 6);
    fire.tm_hour = 10;
    // -1 leaves it to mktime to decide whether summer time applies on the fire date.
    fire.tm_isdst = -1;
    double firstFire = static_cast<double>(std::mktime(&fire));

    // The first delay is cut to whole seconds. Later reminders add to it cumulatively, so reminder
    // 3 fires at first + 435600 + 450000.
    double delay = std::trunc(firstFire - now);
    for (int day = 1; day <= 4; ++day) {
        if (day > 1) delay += kComeBackSteps[day - 2];
        std::string key = "day" + std::to_string(day);
        // The badge is the day number, and userInfo maps "dayN" to the same text, e.g. "day2" ->
        // "day2".
        notifications.push_back(
            make(now + delay, kComeBackTexts[day - 1], day, Dictionary{{key, Value(key)}}));
    }
}

void NotificationHandler::sortAndScheduleNotifications(std::vector<LocalNotification> list) {
    if (!isAvailable()) return;
    std::sort(list.begin(), list.end(),
              [](const auto& a, const auto& b) { return a.fireDate < b.fireDate; });
    double now = Clock::now();
    // Starting one spacing below zero means the first reminder is limited only by kSoonestSeconds.
    double lastDelay = -kSpacingSeconds;
    auto& service = Platform::get().localNotifications();
    for (const auto& n : list) {
        double delay = n.fireDate - now;
        // Both tests are strict. Delays 20, 100, 1000, 2000 and 4000 give: 20 dropped (not over
        // 30), 100 kept, 1000 dropped (not over 1900), 2000 kept, 4000 kept (over 3800). A dropped
        // reminder is lost, not moved.
        if (delay > lastDelay + kSpacingSeconds && delay > kSoonestSeconds) {
            service.scheduleLocalNotification(n);
            lastDelay = delay;
        }
    }
}

void NotificationHandler::scheduleLongTimeNoPlayNotification() {
    if (!isAvailable()) return;
    // A fixed offset from now, outside the spacing filter, so it may land near a come-back
    // reminder.
    Platform::get().localNotifications().scheduleLocalNotification(make(
        Clock::now() + 432000,
        "Did you forget about your fashion store?! Some customers are stealing your stuff!", 1));
}

void NotificationHandler::scheduleDailyRewardNotification() {
    if (!isAvailable()) return;
    Platform::get().localNotifications().scheduleLocalNotification(
        make(Clock::now() + 86400, "Don't forget to collect your daily reward!", 1));
}

}  // namespace boutique
