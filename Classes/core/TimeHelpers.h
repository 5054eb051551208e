#pragma once
// Dates and times as the application reads and shows them: service dates, play times and
// friendly relative time stamps ("3 hours ago"). "Now" comes from ns::Clock.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Clock.h"

namespace zarn {

// "/Date(1367438400000)/": the milliseconds between the first "(" and the first ")", read as a
// signed 64-bit integer (leading number; 0 when there is none). Nothing without both parentheses
// or for a moment outside the range the clock can hold.
std::optional<ns::WallTime> getDateFromJSON(std::string_view text);

// "mm:ss" of whole minutes and the remaining whole seconds; minutes are not capped (3725 -> 62:05).
std::string formattedTimeFromInterval(double seconds);

// The parts of a relative time stamp: a rounded count of the largest unit that fits, the unit's
// localisation key ("time_stamp_hour", plural "time_stamp_hours" when the count is not 1), and
// whether the moment lies ahead of now.
struct FriendlyTime {
  std::int64_t count;
  std::string unitKey;
  bool fromNow;
};
FriendlyTime friendlyTimeBetween(ns::WallTime date, ns::WallTime now);

}  // namespace zarn
