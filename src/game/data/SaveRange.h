#pragma once
// The ranges every number read from a save is brought into before the game uses it, and the
// arithmetic on currencies that cannot overflow. A save is outside input: a hand-edited or
// damaged one may hold any value its type can carry.
//
// Currencies and counts stay non-negative and at most a cap whose double still fits an
// int, so that adding one capped value to another never overflows; times and dates stay finite
// and within the years a calendar date names, whatever year the clock shows. Only an order's
// time is held to 32-bit seconds, as the file carries it (stamp below).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/DateSpan.h"
#include "foundation/KeyedUnarchiver.h"
#include "foundation/StringFormat.h"

namespace boutique::SaveRange {

// Coins and gems: a billion is a thousand times what the richest honest player holds after
// years of play, and two of them sum below 2^31.
inline constexpr int kMaxCurrency = 1'000'000'000;
// Stock on a rack, likes waiting, spins, slots: honest counts are in the hundreds.
inline constexpr int kMaxCount = 1'000'000;
// Experience: the threshold of the last level of the curve (GameState::kMaxLevel).
inline constexpr int kMaxXp = 1'999'824'512;
// Seconds since 1970 a time or a date of a save may name: from the first second of the year 1
// to the last of the year 9999. A clock past 2038 writes times a 32-bit stamp cannot hold (a
// machine's end, a floor's earnings); they are as honest as any, and read as they stand.
inline constexpr double kEarliestTime = double(DateSpan::kFirstSecond);
inline constexpr double kLatestTime = double(DateSpan::kLastSecond);

// How far past now a time of a save may lie and still be one this game wrote: a headless run's
// game time runs ahead of the wall clock by the minutes it fast-forwards, and each save in the
// second of the one before is stamped a second on. A stamp or an earnings time later than that
// was written by no clock the game ran on (a hand-edited save, a clock set years ahead): it is
// read as now, and moves nothing.
inline constexpr double kFutureSlack = 86400.0;
// The latest time of a save that is kept as it stands, read at `now`.
inline double latestTime(double now) {
    return std::min(kLatestTime, now + kFutureSlack);
}

// Any integer brought into [low, high].
inline int clamp(std::int64_t value, int low, int high) {
    return static_cast<int>(std::clamp<std::int64_t>(value, low, high));
}
inline int currency(std::int64_t value) {
    return clamp(value, 0, kMaxCurrency);
}
inline int count(std::int64_t value, int high = kMaxCount) {
    return clamp(value, 0, high);
}
// A currency plus a change (a reward, a sale, a price taken as a negative change): the sum is
// taken in 64 bits, never below 0 and never above kMaxCurrency, or above the balance when
// that already lies above it (a balance is never cut by a gain).
inline int addCurrency(int balance, std::int64_t change) {
    const std::int64_t high = std::max<std::int64_t>(kMaxCurrency, balance);
    return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{balance} + change, 0, high));
}
// A real number converted to an int only once it is finite and within [low, high]; `fallback`
// for NaN.
inline int toInt(double value, int low, int high, int fallback = 0) {
    if (std::isnan(value)) return fallback;
    return static_cast<int>(std::clamp(value, double(low), double(high)));
}
// Whether a time of a save names a moment of the years a calendar date names.
inline bool namesAMoment(double value) {
    return std::isfinite(value) && value >= kEarliestTime && value <= kLatestTime;
}
// A time of day from a save: `fallback` (usually now) when it is not finite or lies outside
// the span.
inline double time(double value, double fallback) {
    return namesAMoment(value) ? value : fallback;
}
// A date of a save, in seconds since 1970: none for no date, and none, noted, for one that
// is no date (KeyedUnarchiver::decodeDate) or lies outside the years a date can name.
inline std::optional<double> date(KeyedUnarchiver& coder, std::string_view key) {
    const std::optional<Date> stored = coder.decodeDate(key);
    if (!stored) return std::nullopt;
    const double t = stored->toUnix();
    if (namesAMoment(t)) return t;
    coder.noteReplaced(key, std::isnan(t) ? "NaN" : stringWithFormat("%.0f", t), "no date");
    return std::nullopt;
}
// A clock reading as the 32-bit stamp orders carry, never past its range.
inline std::int32_t stamp(double seconds) {
    return static_cast<std::int32_t>(toInt(std::trunc(seconds),
                                           std::numeric_limits<std::int32_t>::min(),
                                           std::numeric_limits<std::int32_t>::max()));
}
// A clock reading as the whole second a save's stamp carries: any second of the years a date
// names, so that saves made past 2038 are still told apart by their stamps.
inline std::int64_t second(double seconds) {
    if (std::isnan(seconds)) return 0;
    return static_cast<std::int64_t>(std::trunc(std::clamp(seconds, kEarliestTime, kLatestTime)));
}

}  // namespace boutique::SaveRange
