#include "game/play/DailyRewards.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>
#include <vector>

#include "foundation/Clock.h"
#include "foundation/DateSpan.h"
#include "foundation/Log.h"
#include "foundation/Random.h"
#include "foundation/UserDefaults.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/data/GameStateBase.h"
#include "game/data/ItemObject.h"
#include "game/data/OwedItems.h"

namespace boutique {

namespace {

constexpr const char* kLastTimeOn = "lastTimeOn";
constexpr const char* kPrizeLvl = "prizeLvl";
constexpr const char* kDay9 = "rewardItemIdDay9";
constexpr const char* kDay10 = "rewardItemIdDay10";
constexpr const char* kOwedDay = "dailyRewardOwedDay";
constexpr const char* kOwedAt = "dailyRewardOwedAt";
constexpr const char* kOwedItem = "dailyRewardOwedItem";
// The prizes owed after the oldest, each {"day", "at"} and on days 9 and 10 "item", oldest
// first.
constexpr const char* kOwedLater = "dailyRewardsOwedLater";
// Where earlier games noted the stamp of the save meant to hold the prize.
constexpr const char* kPaidInSave = "dailyRewardPaidInSave";

DailyRewards::DayOf& injectedDayOf() {
    static DailyRewards::DayOf dayOf;
    return dayOf;
}

DailyRewards::CutPoint& rewardsCutPoint() {
    static DailyRewards::CutPoint cut;
    return cut;
}

void rewardsCut(const char* point) {
    if (rewardsCutPoint()) rewardsCutPoint()(point);
}

int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A month outside the table falls round the year: 0 on December, 13 on January.
    const int index = ((month - 1) % 12 + 12) % 12;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return index == 1 && leap ? 29 : kDays[index];
}

// Days since 1970-01-01 of a civil day (proleptic Gregorian).
std::int64_t daysSinceEpoch(CivilDay day) {
    const std::int64_t y = std::int64_t{day.year} - (day.month <= 2);
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t mp = (day.month + 9) % 12;
    const std::int64_t doy = (153 * mp + 2) / 5 + day.day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// A prize made due and not paid yet: its day, the moment of the check that made it due, which
// names it in the save that pays it (0: noted by an earlier game, not named yet), and on days
// 9 and 10 its item (0: noted by an earlier game, the round's item).
struct OwedPrize {
    int day = 0;
    std::int64_t at = 0;
    int itemId = 0;
};

bool inCalendar(std::int64_t day) {
    return day >= 1 && day <= 10;
}

bool paysAnItem(int day) {
    return DailyRewards::prizeForDay(day).kind == DailyRewards::Kind::Item;
}

// A stored value as a line of the log shows it, cut short when long.
std::string described(const Value& value) {
    constexpr std::size_t kLongest = 120;
    std::string text = value.describe();
    if (text.size() > kLongest) text = text.substr(0, kLongest) + "...";
    return text;
}

// The notes as the file holds them: the prizes noted as the calendar notes them, oldest first,
// and a line for each note (or item) refused. Reading writes nothing.
struct OwedNotes {
    std::vector<OwedPrize> prizes;
    std::vector<std::string> refusals;
};

// One note: the day and a moment after 0 are whole numbers as the calendar writes them (a
// note of the oldest prize written by an earlier game may lack its moment); a note that is
// not is refused whole. An item that is not a catalogue id, or on a day without one, is
// refused alone: the prize stays, with the round's item.
void readNote(const Value& day, const Value& at, const Value& item, bool unnamedAllowed,
              const std::string& whole, OwedNotes& notes) {
    const bool dayGood = day.isInteger() && inCalendar(day.asInt());
    const bool atGood = (at.isInteger() && at.asInt() > 0) || (unnamedAllowed && at.isNull());
    if (!dayGood || !atGood) {
        notes.refusals.push_back("Daily rewards: refusing the owed prize " + whole +
                                 "; it is dropped");
        return;
    }
    OwedPrize prize{static_cast<int>(day.asInt()), at.isNull() ? 0 : at.asInt(), 0};
    if (!item.isNull()) {
        const bool itemGood = item.isInteger() && item.asInt() > 0 &&
                              item.asInt() <= std::numeric_limits<int>::max() &&
                              paysAnItem(prize.day);
        if (itemGood) {
            prize.itemId = static_cast<int>(item.asInt());
        } else {
            notes.refusals.push_back("Daily rewards: refusing the item " + described(item) +
                                     " of the owed prize of day " + std::to_string(prize.day) +
                                     "; the round's item is paid instead");
        }
    }
    notes.prizes.push_back(prize);
}

OwedNotes readOwed(const UserDefaults& defaults) {
    OwedNotes notes;
    const Value day = defaults.objectForKey(kOwedDay);
    const Value at = defaults.objectForKey(kOwedAt);
    const Value item = defaults.objectForKey(kOwedItem);
    if (!day.isNull() || !at.isNull() || !item.isNull()) {
        // Told as a note of the list is.
        Dictionary whole;
        for (const auto& [name, value] : {std::pair{"day", day}, {"at", at}, {"item", item}}) {
            if (!value.isNull()) whole[name] = value;
        }
        readNote(day, at, item, true, described(Value(std::move(whole))), notes);
    }
    const Value later = defaults.objectForKey(kOwedLater);
    if (!later.isNull() && !later.isArray()) {
        notes.refusals.push_back("Daily rewards: refusing the owed prizes " + described(later) +
                                 "; they are dropped");
    }
    for (const Value& note : later.isArray() ? later.asArray() : Array{}) {
        if (!note.isDictionary()) {
            notes.refusals.push_back("Daily rewards: refusing the owed prize " + described(note) +
                                     "; it is dropped");
            continue;
        }
        readNote(note["day"], note["at"], note["item"], false, described(note), notes);
    }
    return notes;
}

void writeOwed(UserDefaults& defaults, const std::vector<OwedPrize>& owed) {
    for (const char* key : {kPaidInSave, kOwedDay, kOwedAt, kOwedItem, kOwedLater}) {
        defaults.removeObjectForKey(key);
    }
    if (owed.empty()) return;
    defaults.setIntegerForKey(owed.front().day, kOwedDay);
    if (owed.front().at != 0) defaults.setIntegerForKey(owed.front().at, kOwedAt);
    if (owed.front().itemId != 0) defaults.setIntegerForKey(owed.front().itemId, kOwedItem);
    Array later;
    for (std::size_t n = 1; n < owed.size(); ++n) {
        Dictionary note{{"day", Value(owed[n].day)}, {"at", Value(owed[n].at)}};
        if (owed[n].itemId != 0) note["item"] = Value(owed[n].itemId);
        later.push_back(Value(std::move(note)));
    }
    if (!later.empty()) defaults.setObjectForKey(Value(std::move(later)), kOwedLater);
}

// Whether the save whose last paid prize is `paidStamp` holds `prize`. Prizes are paid oldest
// first and each leaves the notes before the next is paid, so only the oldest can be in the
// save still noted.
bool paidIntoSave(std::int64_t paidStamp, const OwedPrize& prize) {
    return prize.at != 0 && paidStamp == prize.at;
}

// The notes as a change of them begins: damaged ones refused (each told once, as the write
// that ends the change leaves them out), the oldest dropped when the save holds it, and a
// prize of day 9 or 10 noted by an earlier game given the round's item while the round lasts.
// `changed` says whether the file needs the notes written.
struct SettledNotes {
    std::vector<OwedPrize> owed;
    bool changed = false;
};

SettledNotes settleOwed(const UserDefaults& defaults, std::int64_t paidStamp) {
    OwedNotes notes = readOwed(defaults);
    SettledNotes settled{std::move(notes.prizes), !notes.refusals.empty()};
    for (const auto& line : notes.refusals) log(line);
    auto& owed = settled.owed;
    if (!owed.empty() && paidIntoSave(paidStamp, owed.front())) {
        // Paid and saved before the run ended; only the note was left.
        owed.erase(owed.begin());
        settled.changed = true;
    }
    for (auto& prize : owed) {
        if (!paysAnItem(prize.day) || prize.itemId != 0) continue;
        prize.itemId = DailyRewards::rewardItemForDay(prize.day);
        settled.changed = settled.changed || prize.itemId != 0;
    }
    return settled;
}

// The name of a prize made due at `now`: its second, unless a prize owed or the one the save
// last paid (`paidStamp`) has that name already (a clock set back), then the next free one.
std::int64_t freeName(double now, std::int64_t paidStamp, const std::vector<OwedPrize>& owed) {
    auto at = std::max<std::int64_t>(static_cast<std::int64_t>(std::floor(now)), 1);
    const auto taken = [&](std::int64_t stamp) {
        return stamp == paidStamp || std::any_of(owed.begin(), owed.end(), [&](const auto& prize) {
                   return prize.at == stamp;
               });
    };
    while (taken(at)) ++at;
    return at;
}

// The calendar's last day as stored, 0 before the first. A damaged file may hold any number:
// one outside the calendar is refused before anything counts from it, and the calendar starts
// again (the next day is day 1), so that -1 does not come back as day 0, "nothing due", for
// good, nor a huge day as a sum that overflows or a day cut down to a smaller one.
int storedCalendarDay(const UserDefaults& defaults) {
    const std::int64_t read = defaults.integerForKey(kPrizeLvl);
    if (read >= 0 && read <= 10) return static_cast<int>(read);
    log("Daily rewards: refusing the stored calendar day " + std::to_string(read) +
        "; the calendar starts again");
    return 0;
}

// Where a check takes the calendar: the day reached, the day due (0: none) and whether a new
// round of ten days begins.
struct CalendarStep {
    int reached = 0;
    int due = 0;
    bool newRound = false;
};

CalendarStep stepCalendar(CivilDay today, CivilDay last, int lastReached) {
    if (today == DailyRewards::dayAfter(last)) {
        if (lastReached == 10) return {1, 1, true};
        return {lastReached + 1, lastReached + 1, false};
    }
    if (today == last) return {lastReached, 0, false};
    // Days missed, a clock set back to an earlier day, and the very first check.
    return {1, 1, false};
}

// What granting a prize into the state gives: what to tell the player, and whether the state
// now holds it (and a save must keep it).
struct Grant {
    DailyRewards::Paid paid;
    bool intoState = false;
};

// Grants `prize` into `state` alone, or into the items owed for later when storage is full;
// nothing is saved or noted here.
Grant grantPrize(GameState& state, const OwedPrize& prize) {
    using Kind = DailyRewards::Kind;
    const auto table = DailyRewards::prizeForDay(prize.day);
    Grant grant{{table.kind, table.amount, 0, false}, table.kind != Kind::Nothing};
    switch (table.kind) {
        case Kind::Coins:
            state.setPlayerMoney(state.playerMoney() + table.amount);
            break;
        case Kind::Gems:
            state.setPlayerGems(state.playerGems() + table.amount);
            break;
        case Kind::Wheel:
            // The spin is kept in the save until the wheel that uses it opens.
            state.oweWheelSpin();
            break;
        case Kind::Item:
            if (!GameProfile::get().getItemWithId(prize.itemId)) {
                log("Daily reward: no item " + std::to_string(prize.itemId) + " in the catalogue");
                return {};
            }
            grant.paid.itemId = prize.itemId;
            if (state.canAddToStorage()) {
                state.addToStorage(prize.itemId);
            } else {
                // The item waits in the list served once storage has room, written with the
                // write that drops this prize's note.
                grant.paid.deferred = true;
                grant.intoState = false;
                OwedItems::owe(prize.itemId, 1);
            }
            break;
        case Kind::Nothing:
            break;
    }
    return grant;
}

// The notes as paying the oldest, of `day`, begins: settled, the oldest named if an earlier
// game did not name it, and written when that changed them, before anything is granted.
// Empty when the oldest prize owed is not of `day`.
std::vector<OwedPrize> namedForPaying(UserDefaults& defaults, std::int64_t paidStamp, int day) {
    auto [owed, changed] = settleOwed(defaults, paidStamp);
    const bool due = !owed.empty() && owed.front().day == day;
    if (due && owed.front().at == 0) {
        owed.front().at = freeName(Clock::now(), paidStamp, owed);
        changed = true;
    }
    if (changed) {
        writeOwed(defaults, owed);
        defaults.synchronize();
    }
    return due ? owed : std::vector<OwedPrize>{};
}

// Saves `state`, which holds a prize just granted, with the prize's name in it: the save that
// holds the prize says so itself. False when the save failed: the state in memory keeps both,
// and the next save writes them.
bool saveNamed(GameState& state, std::int64_t name) {
    state.rewards.dailyRewardPaid = name;
    rewardsCut("granted");
    if (!GameStateBase::saveState(state)) {
        log("Daily reward: the save failed; the next save keeps the prize");
        return false;
    }
    rewardsCut("saved");
    return true;
}

// The moment of the last check; the very first check stores one two days ahead, which matches
// neither the same day nor the next.
double lastCheck(UserDefaults& defaults, double now) {
    const Value stored = defaults.objectForKey(kLastTimeOn);
    if (stored.isDate()) return stored.asDate().toUnix();
    const double ahead = now + 172800;
    defaults.setObjectForKey(Value(Date::fromUnix(ahead)), kLastTimeOn);
    return ahead;
}

}  // namespace

CivilDay DailyRewards::localDay(double unixSeconds) {
    // A date from the user defaults' file may name any second: the calendar reads it within
    // the years 1 to 9999, and NaN as 1970.
    const double within = std::isnan(unixSeconds)
                              ? 0
                              : std::clamp(std::floor(unixSeconds), double(DateSpan::kFirstSecond),
                                           double(DateSpan::kLastSecond));
    const auto t = static_cast<std::time_t>(within);
    std::tm parts{};
    localtime_r(&t, &parts);
    return CivilDay{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday};
}

CivilDay DailyRewards::dayAfter(CivilDay day) {
    if (day.day < daysInMonth(day.year, day.month)) return {day.year, day.month, day.day + 1};
    if (day.month < 12) return {day.year, day.month + 1, 1};
    return {day.year + 1, 1, 1};
}

void DailyRewards::setDayOf(DayOf dayOf) {
    injectedDayOf() = std::move(dayOf);
}

CivilDay DailyRewards::dayOf(double unixSeconds) {
    return injectedDayOf() ? injectedDayOf()(unixSeconds) : localDay(unixSeconds);
}

DailyRewards::Prize DailyRewards::prizeForDay(int day) {
    switch (day) {
        case 1:
            return {Kind::Coins, 500};
        case 2:
            return {Kind::Coins, 1000};
        case 3:
            return {Kind::Gems, 1};
        case 4:
            return {Kind::Coins, 3000};
        case 5:
            return {Kind::Wheel, 1};
        case 6:
            return {Kind::Gems, 3};
        case 7:
            return {Kind::Coins, 4000};
        case 8:
            return {Kind::Wheel, 1};
        case 9:
        case 10:
            return {Kind::Item, 1};
        default:
            return {};
    }
}

int DailyRewards::check(double now, std::int64_t paidStamp, int playerLevel) {
    auto& defaults = UserDefaults::standard();
    const double lastTimeOn = lastCheck(defaults, now);
    // Before a new round takes the items away from an earlier game's note of day 9 or 10.
    auto [owed, changed] = settleOwed(defaults, paidStamp);
    const auto step = stepCalendar(dayOf(now), dayOf(lastTimeOn), storedCalendarDay(defaults));
    if (step.newRound) {
        defaults.removeObjectForKey(kDay9);
        defaults.removeObjectForKey(kDay10);
    }
    defaults.setIntegerForKey(step.reached, kPrizeLvl);
    defaults.setObjectForKey(Value(Date::fromUnix(now)), kLastTimeOn);
    if (step.due > 0) {
        // Behind any prize still owed: the day counts whatever was left unpaid before it. The
        // check's moment names this prize; the save that holds it will say so. An item of the
        // round goes with it, drawn now if the round has none yet.
        OwedPrize prize{step.due, freeName(now, paidStamp, owed), 0};
        if (paysAnItem(prize.day)) {
            if (rewardItemForDay(prize.day) == 0) generateNewRewardItems(playerLevel);
            prize.itemId = rewardItemForDay(prize.day);
        }
        owed.push_back(prize);
        changed = true;
    }
    if (changed) writeOwed(defaults, owed);
    defaults.synchronize();
    return step.due;
}

DailyRewards::Owed DailyRewards::oldestOwed(const GameState& state) {
    const auto owed = readOwed(UserDefaults::standard()).prizes;
    const std::int64_t paid = state.rewards.dailyRewardPaid;
    // A note of a prize the save holds still stands until the next change drops it.
    const std::size_t first = !owed.empty() && paidIntoSave(paid, owed.front()) ? 1 : 0;
    if (first >= owed.size()) return {};
    return {owed[first].day, owed[first].at, owed[first].itemId};
}

std::string DailyRewards::dueWord(std::int64_t at, double now) {
    if (at <= 0) return "";
    const std::int64_t days =
        daysSinceEpoch(dayOf(now)) - daysSinceEpoch(dayOf(static_cast<double>(at)));
    // A clock set back since shows the prize as today's.
    if (days <= 0) return "Today";
    if (days == 1) return "Yesterday";
    return std::to_string(days) + " days ago";
}

void DailyRewards::generateNewRewardItems(int playerLevel) {
    std::vector<int> day9, day10;
    auto& profile = GameProfile::get();
    for (const char* category : {"misc", "furniture"}) {
        auto items = profile.getAllItemsOfCategory(category);
        if (!items) continue;
        for (const auto& item : *items) {
            if (!item) continue;
            const bool available = playerLevel >= item->unlockLevel() || item->unlocked();
            if (!available) continue;
            const int gems = item->priceGems();
            if (gems >= 3 && gems <= 6) day9.push_back(item->objectId());
            if (gems >= 7 && gems <= 10) day10.push_back(item->objectId());
        }
    }
    auto draw = [](const std::vector<int>& list, int fallback) {
        if (list.empty()) return fallback;
        return list[Random::arc4random() % list.size()];
    };
    auto& defaults = UserDefaults::standard();
    defaults.setIntegerForKey(draw(day9, 22020), kDay9);
    defaults.setIntegerForKey(draw(day10, 22035), kDay10);
}

int DailyRewards::rewardItemForDay(int day) {
    const char* key = day == 9 ? kDay9 : day == 10 ? kDay10 : nullptr;
    if (!key) return 0;
    const std::int64_t id = UserDefaults::standard().integerForKey(key);
    return id > 0 && id <= std::numeric_limits<int>::max() ? static_cast<int>(id) : 0;
}

DailyRewards::Paid DailyRewards::collect(GameState& state, int day) {
    auto owed = namedForPaying(UserDefaults::standard(), state.rewards.dailyRewardPaid, day);
    // Nothing owed for this day (a pop-up left over from a cut run): what is owed stays.
    if (owed.empty()) return {};
    rewardsCut("noted");
    const Grant grant = grantPrize(state, owed.front());
    if (grant.intoState && !saveNamed(state, owed.front().at)) return grant.paid;
    // Paid: the next prize owed takes its place, in one write (with an item owed for later).
    owed.erase(owed.begin());
    writeOwed(UserDefaults::standard(), owed);
    UserDefaults::standard().synchronize();
    rewardsCut("cleared");
    return grant.paid;
}

void DailyRewards::setCutPointForTesting(CutPoint cut) {
    rewardsCutPoint() = std::move(cut);
}

}  // namespace boutique
