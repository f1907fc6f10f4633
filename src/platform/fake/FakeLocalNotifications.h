/*
 * Keeps scheduled notifications and the badge number in memory and logs each change in the shared
 * call log; the getters hand back what the setters stored.
 */
#pragma once
// Local notifications kept in memory for tests.

#include <memory>

#include "platform/LocalNotifications.h"
#include "platform/fake/CallLog.h"

namespace boutique {

class FakeLocalNotifications : public LocalNotifications {
public:
    explicit FakeLocalNotifications(std::shared_ptr<CallLog> log = std::make_shared<CallLog>())
        : log_(std::move(log)) {}

    void scheduleLocalNotification(const LocalNotification& notification) override {
        log_->add("notifications.schedule");
        scheduled_.push_back(notification);
    }
    void cancelAllLocalNotifications() override {
        log_->add("notifications.cancelAll");
        // Cancelling is one log entry however many were scheduled, and it leaves the badge as it
        // is.
        scheduled_.clear();
    }
    std::vector<LocalNotification> scheduledLocalNotifications() const override {
        // Returns a copy, so changing it does not touch the scheduled list.
        return scheduled_;
    }
    void setApplicationIconBadgeNumber(int number) override {
        log_->add("notifications.badge " + std::to_string(number));
        badge_ = number;
    }
    int applicationIconBadgeNumber() const override { return badge_; }

private:
    std::shared_ptr<CallLog> log_;
    std::vector<LocalNotification> scheduled_;
    int badge_ = 0;
};

}  // namespace boutique
