#pragma once
// The ten-day reward calendar: which day's prize a daily check makes due, the items of days 9
// and 10, and paying a prize. Engine-free: the pop-up (RewardsPopup) shows what this decides.
//
// The calendar lives in the user defaults ("lastTimeOn", "prizeLvl", "rewardItemIdDay9",
// "rewardItemIdDay10"). A due prize is noted there as owed, named by the moment of the check
// that made it due, until it is paid: the oldest under "dailyRewardOwedDay",
// "dailyRewardOwedAt" and "dailyRewardOwedItem", those due after it in the list
// "dailyRewardsOwedLater" ({"day", "at", "item"} each). Prizes are paid oldest first. Paying
// grants the prize and writes its name into the state (Rewards::dailyRewardPaid) together,
// saves, then drops the note: a run cut short before that save finds a save without the name
// and the prize still owed, whatever later saves were written since; one cut short after it
// finds the name in the save and drops the note without paying again.
//
// A prize of day 9 or 10 keeps its item in its note from the check that made it due, so it is
// paid as its card showed it even when a later check begins a new round and draws new items.
// A note written before notes kept their items takes the round's item the first time the notes
// change, before a new round can draw others.
//
// The notes are read without writing; they are written only where they change: a check that
// makes a prize due, a Collect, and the first of these to meet a note the save has already
// paid, a note without its item or a damaged note (refused with a line in the log, and gone).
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
    // The next day. A month outside 1..12 (a calendar of a test's own) has the days of the
    // month it falls on round the year: 0 those of December.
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
    // `paidStamp` (the save's Rewards::dailyRewardPaid), with its item on days 9 and 10 (drawn
    // for `playerLevel` when the round has none yet). Answers the day due, 0 when none.
    static int check(double now, std::int64_t paidStamp = 0, int playerLevel = 0);

    // A prize owed.
    struct Owed {
        int day = 0;          // 0: nothing owed
        std::int64_t at = 0;  // the moment of the check that made it due; 0: not known
        int itemId = 0;       // days 9 and 10: the item it pays; 0: the round's (an older note)
    };
    // The oldest owed prize still unpaid by `state` (a note whose prize the save already holds
    // is passed over). Reads only.
    static Owed oldestOwed(const GameState& state);
    static int owedDay(const GameState& state) { return oldestOwed(state).day; }
    // The word over the card of a prize made due at `at`, seen at `now`: "Today", "Yesterday",
    // "3 days ago"; "" when the moment is not known.
    static std::string dueWord(std::int64_t at, double now);

    // Draws the items of days 9 and 10 from the catalogue for `playerLevel` and stores them.
    static void generateNewRewardItems(int playerLevel);
    // The round's item of day 9 or 10, 0 when none is drawn (or for another day).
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
