/*
 * Tests how NotificationHandler turns floor and machine figures into scheduled local
 * notifications. The fixture collects floors built from helper machines and hands them to
 * scheduleAllNotificationsForFloors. It then reads back the fake notification service, measuring
 * each fire date against Clock::now. Separate tests cover the come-back series built into a
 * caller's list, the full schedule with no floors, and behaviour on system versions too old for
 * the service.
 */
#include "game/shell/NotificationHandler.h"
#include "game/shell/ShellFixture.h"

using namespace boutique;

namespace {

using Machine = PlayerFloors::MachineFigures;
using Floor = PlayerFloors::FloorFigures;

// A machine in state 1 whose production ends endsIn seconds from now; breaksIn, when given, sets a
// break time on the same clock.
Machine producing(double endsIn, int merchId = 5, std::optional<double> breaksIn = {}) {
    Machine m;
    m.state = 1;
    m.endTime = boutique::Clock::now() + endsIn;
    if (breaksIn) m.brokenTime = boutique::Clock::now() + *breaksIn;
    m.merchId = merchId;
    m.merchName = "Denim Skirt";
    return m;
}

class NotificationHandlerTest : public test::ShellFixture {
protected:
    // Delays from now of the scheduled notifications whose text starts with `prefix`.
    std::vector<double> delaysOf(const std::string& prefix) const {
        std::vector<double> out;
        for (const auto& n : notifications->scheduledLocalNotifications())
            if (n.alertBody.starts_with(prefix)) out.push_back(n.fireDate - Clock::now());
        return out;
    }
    // Appends a floor; floors accumulate until a test clears the list.
    void oneFloor(std::vector<Machine> machines, double sellOut = 0, bool unlocked = true) {
        Floor f;
        f.unlocked = unlocked;
        f.machines = std::move(machines);
        f.timeToSellAllMerch = sellOut;
        floors.push_back(f);
    }
    // The reminders for the floors set up so far.
    void schedule() { NotificationHandler::scheduleAllNotificationsForFloors(floors); }

    std::vector<Floor> floors;
};

TEST_F(NotificationHandlerTest, AvailableFromSystemFour) {
    application->systemVersionText = "3.2";
    // "3.2" is refused and "4.0" accepted.
    EXPECT_FALSE(NotificationHandler::isAvailable());
    application->systemVersionText = "4.0";
    EXPECT_TRUE(NotificationHandler::isAvailable());
}

TEST_F(NotificationHandlerTest, MachineNoticesKeepHalfAnHourApart) {
    struct Case {
        std::vector<double> minutes;
        std::vector<double> scheduled;
    };
    for (const Case& c :
         {Case{{20, 10, 45}, {10, 45}}, Case{{10, 20, 40}, {10}}, Case{{10, 40.02}, {10, 40.02}}}) {
        floors.clear();
        notifications->cancelAllLocalNotifications();
        std::vector<Machine> machines;
        for (double m : c.minutes) machines.push_back(producing(m * 60));
        oneFloor(machines);
        schedule();
        auto delays = delaysOf("Your machine has completed producing Denim Skirt!");
        ASSERT_EQ(delays.size(), c.scheduled.size());
        for (std::size_t i = 0; i < delays.size(); ++i)
            EXPECT_NEAR(delays[i], c.scheduled[i] * 60, 1e-3);
    }
}

TEST_F(NotificationHandlerTest, MachineNoticeContents) {
    Machine idle = producing(3600);
    idle.state = 2;  // ready: nothing to remind of
    // Ends at 20 s, 1 h and 2 h, plus an idle machine; the 2 h one breaks at 20 min.
    oneFloor({producing(20), producing(3600, 7), producing(7200, 9, 1200.0), idle});
    schedule();

    EXPECT_TRUE(delaysOf("Your machine").size() == 1);  // the one 20 s away is too soon
    auto all = notifications->scheduledLocalNotifications();
    auto find = [&](const std::string& text) {
        return *std::find_if(all.begin(), all.end(),
                             [&](const LocalNotification& n) { return n.alertBody == text; });
    };
    LocalNotification done = find("Your machine has completed producing Denim Skirt!");
    // The notice carries the merchId of the finishing machine, here the one ending at 1 h.
    EXPECT_EQ(done.userInfo, (Dictionary{{"merchId", 7}}));
    EXPECT_EQ(done.applicationIconBadgeNumber, 1);
    EXPECT_EQ(done.alertAction, "Open");
    EXPECT_EQ(done.soundName, LocalNotification::kDefaultSoundName);
    // A machine that breaks during production reminds of the break, not the end,
    // and its list is spaced on its own: 20 min is close to the 60 min notice above
    // only across lists.
    LocalNotification broken = find("One of your machines has broken!");
    EXPECT_DOUBLE_EQ(broken.fireDate - Clock::now(), 1200);
    EXPECT_EQ(broken.userInfo, (Dictionary{{"merchId", 9}}));
}

TEST_F(NotificationHandlerTest, ComeBackSeriesStartsAtTenInFiveOrSixDays) {
    struct Case {
        double now;
        double firstFire;
    };
    // 09:59 on 10 March -> 10:00 on 15 March; 10:00 on 27 March -> 10:00 on 2 April,
    // across the change to summer time (one hour shorter).
    for (const Case& c : {Case{kMonday0959, 1394874000.0}, Case{1395910800.0, 1396425600.0}}) {
        // The clock is fixed so the first fire date can be compared exactly.
        Clock::set(c.now);
        notifications->cancelAllLocalNotifications();
        std::vector<LocalNotification> list;
        NotificationHandler::addReturnToGameToNotifications(list);
        ASSERT_EQ(list.size(), 4u);
        EXPECT_DOUBLE_EQ(list[0].fireDate, c.firstFire);
        // The gaps between the four notices are fixed second counts, checked one by one.
        EXPECT_DOUBLE_EQ(list[1].fireDate - list[0].fireDate, 435600);
        EXPECT_DOUBLE_EQ(list[2].fireDate - list[1].fireDate, 450000);
        EXPECT_DOUBLE_EQ(list[3].fireDate - list[2].fireDate, 871200);
        for (int i = 0; i < 4; ++i) {
            std::string key = "day" + std::to_string(i + 1);
            // Badges count 1 to 4, and each userInfo maps "dayN" to the same text.
            EXPECT_EQ(list[i].applicationIconBadgeNumber, i + 1);
            EXPECT_EQ(list[i].userInfo, (Dictionary{{key, Value(key)}}));
        }
        EXPECT_EQ(list[0].alertBody,
                  "Zazizir Ivuzuzod is waiting for you! Come back and fill those racks!");
    }
}

TEST_F(NotificationHandlerTest, ComeBackDelaysAreWholeSeconds) {
    Clock::set(kMonday0959 + 0.75);
    std::vector<LocalNotification> list;
    NotificationHandler::addReturnToGameToNotifications(list);
    // Starting 0.75 s past the base time, the exact gap N - 0.75 is rounded down to N - 1 whole
    // seconds, so the notice fires a quarter second before the target.
    EXPECT_DOUBLE_EQ(list[0].fireDate - Clock::now(), 1394874000.0 - kMonday0959 - 1);
}

TEST_F(NotificationHandlerTest, StoreEmptyNoticeFollowsTheSlowestUnlockedFloor) {
    struct Case {
        double sellOut;
        std::vector<double> expected;
    };
    // With floors at half and at full sellOut, the slowest unlocked floor decides: 250 s gives no
    // notice, 400 s is pushed out to 600 s, and 5000 s is used as is.
    for (const Case& c : {Case{250, {}}, Case{400, {600}}, Case{5000, {5000}}}) {
        floors.clear();
        notifications->cancelAllLocalNotifications();
        oneFloor({}, c.sellOut / 2);
        oneFloor({}, c.sellOut);
        oneFloor({producing(3600)}, 99999, /*unlocked=*/false);  // ignored entirely
        schedule();
        EXPECT_EQ(delaysOf("Your store is empty!"), c.expected) << c.sellOut;
        EXPECT_TRUE(delaysOf("Your machine").empty());
    }
}

TEST_F(NotificationHandlerTest, FullScheduleHoldsEveryKind) {
    // Runs without any floor figures, so no machine or store-empty notices can appear.
    NotificationHandler::scheduleAllNotifications();
    EXPECT_EQ(delaysOf("Did you forget about your fashion store?!"), std::vector<double>{432000});
    EXPECT_EQ(delaysOf("Don't forget to collect your daily reward!"), std::vector<double>{86400});
    EXPECT_EQ(notifications->scheduledLocalNotifications().size(), 6u);  // 4 come-back + 2
}

TEST_F(NotificationHandlerTest, WithoutTheServiceOnlyTheBadgeIsReset) {
    application->systemVersionText = "3.1.3";
    // Below version 4 nothing is scheduled.
    NotificationHandler::scheduleAllNotifications();
    EXPECT_TRUE(notifications->scheduledLocalNotifications().empty());
    notifications->setApplicationIconBadgeNumber(4);
    log->clear();
    // Cancelling still clears the badge but skips the service's cancel call.
    NotificationHandler::cancelAllNotifications();
    EXPECT_EQ(notifications->applicationIconBadgeNumber(), 0);
    EXPECT_FALSE(log->contains("notifications.cancelAll"));
}

}  // namespace
