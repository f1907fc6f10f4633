#pragma once
// The reminders the device shows while the game is closed: machines that finish
// or break, an empty store, the daily reward and the come-back series. They are
// built from the game state when the game leaves the screen and all removed again
// when it comes back.

#include <string>
#include <vector>

#include "game/store/PlayerFloors.h"
#include "platform/LocalNotification.h"

namespace boutique {

class NotificationHandler {
public:
    // Within one list no two reminders fire closer than this, and none this soon.
    static constexpr double kSpacingSeconds = 1800;
    static constexpr double kSoonestSeconds = 30;

    static int getSystemVersionAsAnInteger();
    static bool isAvailable();

    static void cancelAllNotifications();
    // Every reminder, from the player's floors as they stand.
    static void scheduleAllNotifications();
    // Every reminder, for these floors.
    static void scheduleAllNotificationsForFloors(
        const std::vector<PlayerFloors::FloorFigures>& floors);

    static void addNotificationForMachineToFixNotifAndCompletedNotif(
        const PlayerFloors::MachineFigures& machine, std::vector<LocalNotification>& toFix,
        std::vector<LocalNotification>& completed);
    static void addReturnToGameToNotifications(std::vector<LocalNotification>& notifications);
    static void sortAndScheduleNotifications(std::vector<LocalNotification> notifications);
    static void scheduleLongTimeNoPlayNotification();
    static void scheduleDailyRewardNotification();

private:
    static LocalNotification make(double fireDate, std::string text, int badge,
                                  Dictionary userInfo = {});
};

}  // namespace boutique
