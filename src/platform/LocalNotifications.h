/*
 * Interface to the system's scheduled local notifications and the icon's badge number; Platform
 * builds a desktop implementation unless another is installed.
 */
#pragma once
// The system's local-notification service and the application's badge number.

#include <vector>

#include "platform/LocalNotification.h"

namespace boutique {

class LocalNotifications {
public:
    virtual ~LocalNotifications() = default;

    virtual void scheduleLocalNotification(const LocalNotification& notification) = 0;
    virtual void cancelAllLocalNotifications() = 0;
    // Returned by value, as a list of the notifications still scheduled.
    virtual std::vector<LocalNotification> scheduledLocalNotifications() const = 0;

    virtual void setApplicationIconBadgeNumber(int number) = 0;
    virtual int applicationIconBadgeNumber() const = 0;
};

}  // namespace boutique
