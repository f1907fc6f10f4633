#pragma once
// The moments a date of the game may name: from the first second of the year 1 to the last of
// the year 9999, the years every format the game reads and writes spells with four digits (XML
// and binary property lists, XML-RPC's dateTime, the calendar's local days). A date from a
// save, a server or the command line is read within them, so that sums with durations cannot
// overflow and whatever the game writes back can be read again.

#include <cstdint>

namespace boutique::DateSpan {

// 0001-01-01T00:00:00Z and 9999-12-31T23:59:59Z in seconds since 1970 (whole numbers that a
// double holds exactly).
inline constexpr std::int64_t kFirstSecond = -62'135'596'800;
inline constexpr std::int64_t kLastSecond = 253'402'300'799;

}  // namespace boutique::DateSpan
