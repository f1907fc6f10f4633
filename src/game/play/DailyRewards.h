#pragma once
// The ten-day reward calendar: which day's prize a daily check makes due, the items of days 9
// and 10, and paying a prize. Engine-free: the pop-up (RewardsPopup) shows what this decides.
//
// The calendar lives in the user defaults ("lastTimeOn", "prizeLvl", "rewardItemIdDay9",
// "rewardItemIdDay10"). A due prize is noted there as owed, named by the moment of the check
// that made it due, until it is paid: the oldest under "dailyRewardOwedDay" and
// "dailyRewardOwedAt", those due after it in the list "dailyRewardsOwedLater". Prizes are paid
// oldest first. Paying grants the prize and writes its name into the state
// (Rewards::dailyRewardPaid) together, saves, then drops the note: a run cut short before that
// save finds a save without the name and the prize still owed, whatever later saves were
// written since; one cut short after it finds the name in the save and drops the note without
// paying again.
//
// A prize owed from a run that ended before its Collect does not stop the calendar: every
// check counts its day as the calendar has it and notes its prize behind those still owed, so
// a player who comes every day climbs every day, whatever she left on the screen.

#include <cstdint>
#include <functional>
#include <string>

namespace boutique {

class GameState;

// A day of the civil calendar.
struct CivilDay {
    int year = 0, month = 0, day = 0;
    bool operator==(const CivilDay&) const = default;
};

class DailyRewards {
public:
    // The calendar day of a moment (Unix seconds) in the device's calendar and time zone.
    using DayOf = std::function<CivilDay(double unixSeconds)>;
    static CivilDay localDay(double unixSeconds);
    static CivilDay dayAfter(CivilDay day);
    // Tests put a calendar and time zone of their own in place; empty: the device's.
    // DailyRewardsTest crosses midnight and time zones through it.
    static void setDayOf(DayOf dayOf);
    static CivilDay dayOf(double unixSeconds);

    enum class Kind { Nothing, Coins, Gems, Wheel, Item };
    struct Prize {
        Kind kind = Kind::Nothing;
        int amount = 0;
    };
    // The fixed prize table of days 1..10; any other day gives nothing.
    static Prize prizeForDay(int day);

    // The daily check at `now` (game-clock seconds): stores "lastTimeOn" and "prizeLvl" and,
    // when a prize is due, notes it as owed behind any owed already, under a name other than
    // `paidStamp` (the save's Rewards::dailyRewardPaid). Answers the day due, 0 when none.
    static int check(double now, std::int64_t paidStamp = 0);
    // The oldest owed prize still unpaid by `state`: its day, 0 when none. A note whose prize
    // the save already holds is dropped here.
    static int owedDay(const GameState& state);

    // Draws the items of days 9 and 10 from the catalogue for `playerLevel` and stores them.
    static void generateNewRewardItems(int playerLevel);
    static int rewardItemForDay(int day);

    // Pays the oldest owed prize, when it is of `day`, into `state` and saves. Answers what to tell
    // the player: the HUD's follow-up is the caller's (see Paid).
    struct Paid {
        Kind kind = Kind::Nothing;
        int amount = 0;         // coins or gems
        int itemId = 0;         // the item put into storage or owed for later
        bool deferred = false;  // storage was full: the item waits for room
    };
    static Paid collect(GameState& state, int day);

    // Tests cut the run at a named point of collect ("noted", "granted", "saved", "cleared"):
    // DailyRewardsTest, for a run killed between them.
    using CutPoint = std::function<void(const std::string& point)>;
    static void setCutPointForTesting(CutPoint cut);
};

}  // namespace boutique
