#include "game/play/DailyRewards.h"

#include <algorithm>
#include <cmath>
#include <ctime>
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
// The prizes owed after the oldest, each {"day", "at"}, oldest first.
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
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[(month - 1) % 12];
}

// A prize made due and not paid yet: its day, and the moment of the check that made it due,
// which names it in the save that pays it (0: noted by an earlier game, not named yet).
struct OwedPrize {
    int day = 0;
    std::int64_t at = 0;
};

bool inCalendar(std::int64_t day) {
    return day >= 1 && day <= 10;
}

void writeOwed(UserDefaults& defaults, const std::vector<OwedPrize>& owed) {
    defaults.removeObjectForKey(kPaidInSave);
    defaults.removeObjectForKey(kOwedDay);
    defaults.removeObjectForKey(kOwedAt);
    defaults.removeObjectForKey(kOwedLater);
    if (owed.empty()) return;
    defaults.setIntegerForKey(owed.front().day, kOwedDay);
    if (owed.front().at != 0) defaults.setIntegerForKey(owed.front().at, kOwedAt);
    Array later;
    for (std::size_t n = 1; n < owed.size(); ++n) {
        later.push_back(Value(Dictionary{{"day", Value(owed[n].day)}, {"at", Value(owed[n].at)}}));
    }
    if (!later.empty()) defaults.setObjectForKey(Value(std::move(later)), kOwedLater);
}

// The prizes owed, oldest first. The oldest keeps the keys earlier games wrote; those due
// after it wait in a list behind it. A note the calendar does not have (a damaged file) is
// refused with a word in the log and left out of the file at once, so it is told once.
std::vector<OwedPrize> readOwed(UserDefaults& defaults) {
    std::vector<OwedPrize> owed;
    bool refused = false;
    const auto refuse = [&refused](const std::string& what) {
        log("Daily rewards: refusing the owed prize " + what + "; it is dropped");
        refused = true;
    };
    if (!defaults.objectForKey(kOwedDay).isNull()) {
        const auto day = defaults.integerForKey(kOwedDay);
        const auto at = defaults.integerForKey(kOwedAt);
        if (inCalendar(day)) {
            owed.push_back({static_cast<int>(day), std::max<std::int64_t>(at, 0)});
        } else {
            refuse("of day " + defaults.objectForKey(kOwedDay).asString());
        }
    }
    const Value later = defaults.objectForKey(kOwedLater);
    if (!later.isNull() && !later.isArray()) refuse("list " + later.asString());
    for (const Value& note : later.isArray() ? later.asArray() : Array{}) {
        const auto day = note["day"].asInt();
        const auto at = note["at"].asInt();
        if (!note.isDictionary()) {
            refuse("\"" + note.asString() + "\"");
        } else if (inCalendar(day) && at > 0) {
            owed.push_back({static_cast<int>(day), at});
        } else {
            refuse("of day " + note["day"].asString() + " noted at " + note["at"].asString());
        }
    }
    if (refused) {
        writeOwed(defaults, owed);
        defaults.synchronize();
    }
    return owed;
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

// The oldest prize owed is paid and gone; the next takes its place, in one write.
void dropOldestOwed(UserDefaults& defaults) {
    auto owed = readOwed(defaults);
    if (!owed.empty()) owed.erase(owed.begin());
    writeOwed(defaults, owed);
    defaults.synchronize();
}

// Whether the save `state` was read from (or will write) holds `prize`. Prizes are paid
// oldest first and each leaves the notes before the next is paid, so only the oldest can be
// in the save still noted.
bool paidIntoSave(const GameState& state, const OwedPrize& prize) {
    return prize.at != 0 && state.rewards.dailyRewardPaid == prize.at;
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

int DailyRewards::check(double now, std::int64_t paidStamp) {
    auto& defaults = UserDefaults::standard();
    double lastTimeOn = now + 172800;
    const Value stored = defaults.objectForKey(kLastTimeOn);
    if (stored.isDate()) {
        lastTimeOn = stored.asDate().toUnix();
    } else {
        // The very first check: a date two days ahead matches neither test below.
        defaults.setObjectForKey(Value(Date::fromUnix(lastTimeOn)), kLastTimeOn);
    }
    const CivilDay today = dayOf(now);
    const CivilDay last = dayOf(lastTimeOn);
    const CivilDay next = dayAfter(last);

    // The calendar's last day, 0 before the first. A damaged file may hold any number: one
    // outside the calendar is refused before anything counts from it, and the calendar starts
    // again (the next day is day 1), so that -1 does not come back as day 0, "nothing due",
    // for good, nor a huge day as a sum that overflows or a day cut down to a smaller one.
    std::int64_t read = defaults.integerForKey(kPrizeLvl);
    if (read < 0 || read > 10) {
        log("Daily rewards: refusing the stored calendar day " + std::to_string(read) +
            "; the calendar starts again");
        read = 0;
    }
    int prizeLvl = static_cast<int>(read);
    int due = 0;
    if (today == next) {
        prizeLvl = static_cast<int>(read) + 1;
        if (read == 10) {
            prizeLvl = 1;
            defaults.removeObjectForKey(kDay9);
            defaults.removeObjectForKey(kDay10);
        }
        due = prizeLvl;
    } else if (today == last) {
        due = 0;
    } else {
        prizeLvl = 1;
        due = 1;
    }
    defaults.setIntegerForKey(prizeLvl, kPrizeLvl);
    defaults.setObjectForKey(Value(Date::fromUnix(now)), kLastTimeOn);
    if (due > 0) {
        // Behind any prize still owed: the day counts whatever was left unpaid before it. The
        // check's moment names this prize; the save that holds it will say so.
        auto owed = readOwed(defaults);
        owed.push_back({due, freeName(now, paidStamp, owed)});
        writeOwed(defaults, owed);
    }
    defaults.synchronize();
    return due;
}

int DailyRewards::owedDay(const GameState& state) {
    auto& defaults = UserDefaults::standard();
    auto owed = readOwed(defaults);
    if (!owed.empty() && paidIntoSave(state, owed.front())) {
        // Paid and saved before the run ended; only the note was left.
        owed.erase(owed.begin());
        writeOwed(defaults, owed);
        defaults.synchronize();
    }
    return owed.empty() ? 0 : owed.front().day;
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
    return key ? static_cast<int>(UserDefaults::standard().integerForKey(key)) : 0;
}

DailyRewards::Paid DailyRewards::collect(GameState& state, int day) {
    auto& defaults = UserDefaults::standard();
    auto owed = readOwed(defaults);
    if (owed.empty() || owed.front().day != day) {
        // Nothing owed for this day (a pop-up left over from a cut run): what is owed stays.
        return {};
    }
    if (paidIntoSave(state, owed.front())) {
        // Already paid; only the note was left.
        dropOldestOwed(defaults);
        return {};
    }
    const Prize prize = prizeForDay(day);
    Paid paid{prize.kind, prize.amount, 0, false};
    int itemId = 0;
    bool intoSave = prize.kind != Kind::Nothing;
    if (prize.kind == Kind::Item) {
        itemId = rewardItemForDay(day);
        if (!GameProfile::get().getItemWithId(itemId)) {
            log("Daily reward: no item " + std::to_string(itemId) + " in the catalogue");
            paid = {};
            intoSave = false;
        } else if (!state.canAddToStorage()) {
            // Owed in the same user-defaults write that clears this prize's note.
            paid.itemId = itemId;
            paid.deferred = true;
            intoSave = false;
            // The item waits in the list served once storage has room.
            OwedItems::owe(itemId, 1);
        }
    }
    if (intoSave) {
        if (owed.front().at == 0) {
            // Owed by an earlier game, which did not name it: named now, before it is paid.
            owed.front().at = freeName(Clock::now(), state.rewards.dailyRewardPaid, owed);
            writeOwed(defaults, owed);
            defaults.synchronize();
        }
        rewardsCut("noted");
        switch (prize.kind) {
            case Kind::Coins:
                state.setPlayerMoney(state.playerMoney() + prize.amount);
                break;
            case Kind::Gems:
                state.setPlayerGems(state.playerGems() + prize.amount);
                break;
            case Kind::Wheel:
                // The spin is kept in the save until the wheel that uses it opens.
                state.oweWheelSpin();
                break;
            case Kind::Item:
                paid.itemId = itemId;
                state.addToStorage(itemId);
                break;
            case Kind::Nothing:
                break;
        }
        // The save that holds the prize says so itself.
        state.rewards.dailyRewardPaid = owed.front().at;
        rewardsCut("granted");
        if (!GameStateBase::saveState(state)) {
            // The state in memory holds the prize and its mark; the next save writes both.
            log("Daily reward: the save failed; the next save keeps the prize");
            return paid;
        }
        rewardsCut("saved");
    }
    dropOldestOwed(defaults);
    rewardsCut("cleared");
    return paid;
}

void DailyRewards::setCutPointForTesting(CutPoint cut) {
    rewardsCutPoint() = std::move(cut);
}

}  // namespace boutique
