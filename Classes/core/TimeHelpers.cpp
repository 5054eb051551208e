/*
 * Reads service date strings into wall-clock times, formats seconds as "mm:ss", and reduces a time
 * difference to a count and a unit key for relative stamps. The unit table drives
 * friendlyTimeBetween, which divides by each unit's factor while the value reaches it.
 */
#include "Classes/core/TimeHelpers.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace zarn {

namespace {

// Each unit with the number of it that makes one of the next (a month is 4 weeks).
struct Unit {
  const char* key;
  double perNext;
};
constexpr std::array<Unit, 8> kUnits{{
    {"time_stamp_second", 60},
    {"time_stamp_minute", 60},
    {"time_stamp_hour", 24},
    {"time_stamp_day", 7},
    {"time_stamp_week", 4},
    {"time_stamp_month", 12},
    {"time_stamp_year", 10},
    {"time_stamp_decade", 0},  // the last unit
}};

// Whole seconds the wall clock can hold on either side of 1970 (system_clock counts nanoseconds).
constexpr std::int64_t kLargestSeconds = 9'000'000'000LL;

// Truncates toward zero, maps NaN and infinities to 0, and clamps at ±9e18 so that the cast stays
// inside int64.
std::int64_t wholePart(double value) {
  if (!std::isfinite(value)) return 0;
  constexpr double kLimit = 9.0e18;
  if (value >= kLimit) return static_cast<std::int64_t>(kLimit);
  if (value <= -kLimit) return -static_cast<std::int64_t>(kLimit);
  return static_cast<std::int64_t>(value);
}

}  // namespace

std::optional<ns::WallTime> getDateFromJSON(std::string_view text) {
  const auto open = text.find('(');
  const auto close = text.find(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
    return std::nullopt;
  }
  const std::string number(text.substr(open + 1, close - open - 1));
  // strtoll reads only the leading number; text such as "abc" gives 0, the 1970 moment.
  const long long milliseconds = std::strtoll(number.c_str(), nullptr, 10);
  // Division truncates toward zero, so -1500 ms gives -1 s; the range check then keeps the added
  // duration within what the clock holds.
  const long long seconds = milliseconds / 1000;
  if (seconds > kLargestSeconds || seconds < -kLargestSeconds) return std::nullopt;
  return ns::WallTime{} + std::chrono::seconds(seconds);
}

std::string formattedTimeFromInterval(double seconds) {
  const std::int64_t minutes = wholePart(seconds / 60);
  // The remainder uses the truncated minutes: 3725 s gives 62 minutes and 5 s, and a negative
  // interval gives negative parts.
  const std::int64_t rest = wholePart(seconds - static_cast<double>(minutes) * 60);
  char text[64];
  // A precision of 2 on an integer pads it with zeros to at least two digits, so 5 prints as "05"
  // while 125 prints in full.
  std::snprintf(text, sizeof text, "%.2lld:%.2lld", static_cast<long long>(minutes),
                static_cast<long long>(rest));
  return text;
}

FriendlyTime friendlyTimeBetween(ns::WallTime date, ns::WallTime now) {
  // Equal moments count as past and give 0 seconds.
  const bool fromNow = date > now;
  double value = std::fabs(ns::toSeconds(date - now));
  std::size_t unit = 0;
  // Example: 7200 s divides by 60 to 120 minutes, then by 60 to 2 hours, and stops because 2 < 24,
  // giving count 2 and "time_stamp_hours". The last unit, decade, is never divided further.
  while (unit + 1 < kUnits.size() && value >= kUnits[unit].perNext) {
    value /= kUnits[unit].perNext;
    ++unit;
  }
  // Rounding comes after the unit is chosen: 89 s is 1.48 minutes and gives 1 "time_stamp_minute",
  // while 59.6 s stays in seconds and gives 60 "time_stamp_seconds".
  const std::int64_t count = std::llround(value);
  std::string key = kUnits[unit].key;
  if (count != 1) key += "s";
  return {count, std::move(key), fromNow};
}

}  // namespace zarn
