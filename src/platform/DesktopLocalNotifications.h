#pragma once
// Local notifications on the desktop: there is no notification tray, so the
// scheduled ones are kept in the user defaults (as the device keeps them across
// restarts) and each is written to the log when it is scheduled.

#include "platform/LocalNotifications.h"

namespace boutique {

class DesktopLocalNotifications : public LocalNotifications {
public:
    static constexpr const char* kScheduledKey = "__localNotifications_scheduled";
    static constexpr const char* kBadgeKey = "__localNotifications_badge";

    void scheduleLocalNotification(const LocalNotification& notification) override;
    void cancelAllLocalNotifications() override;
    std::vector<LocalNotification> scheduledLocalNotifications() const override;
    void setApplicationIconBadgeNumber(int number) override;
    int applicationIconBadgeNumber() const override;
};

}  // namespace boutique
