#include "Classes/model/TimeHelpers.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Classes/model/FormatText.h"
#include "platform/foundation/CivilDays.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Numbers.h"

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

std::int64_t wholePart(double value) { return std::isfinite(value) ? ns::saturatedInteger<std::int64_t>(value) : 0; }

// Dates without a time are days of the user's calendar: the start of that day in the user's zone.
ns::DateFormatter dayFormat() { return ns::DateFormatter::fixedFormat("yyyy-MM-dd", ns::TimeZone::defaultName()); }

std::string fullDate(ns::WallTime date) {
  return ns::DateFormatter::withStyles(ns::DateStyle::Full, ns::DateStyle::None).stringFromDate(date);
}

unsigned daysInMonth(std::int64_t year, unsigned month) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// The digits of text[at, at + count) as a number; nothing when one is not a digit.
std::optional<unsigned> digitsAt(std::string_view text, std::size_t at, std::size_t count) {
  unsigned n = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    n = n * 10 + static_cast<unsigned>(text[i] - '0');
  }
  return n;
}

// The service's own date texts, "2013-05-01T20:00:00+0000" or "...Z", read without a formatter.
// It takes only the texts whose reading is certain: each field in range, a year from 1700 to 2261
// (the formatter's calendar is Julian before 1582, and the wall clock, in nanoseconds, holds
// 1677 to 2262) and a zone offset of at most 18 hours.
// Anything else is left to the formatter, which decides as it always has.
std::optional<ns::WallTime> readServiceDate(std::string_view text) {
  constexpr std::size_t kDateTime = 19;  // "yyyy-MM-ddTHH:mm:ss"
  if (text.size() != kDateTime + 1 && text.size() != kDateTime + 5) return std::nullopt;
  if (text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':') return std::nullopt;
  const auto year = digitsAt(text, 0, 4), month = digitsAt(text, 5, 2), day = digitsAt(text, 8, 2);
  const auto hour = digitsAt(text, 11, 2), minute = digitsAt(text, 14, 2), second = digitsAt(text, 17, 2);
  if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
  if (*year < 1700 || *year > 2261 || *month < 1 || *month > 12 || *day < 1 || *day > daysInMonth(*year, *month))
    return std::nullopt;
  if (*hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
  std::int64_t offsetSeconds = 0;
  if (text.size() == kDateTime + 1) {
    if (text[kDateTime] != 'Z') return std::nullopt;
  } else {
    const char sign = text[kDateTime];
    const auto offsetHours = digitsAt(text, kDateTime + 1, 2), offsetMinutes = digitsAt(text, kDateTime + 3, 2);
    if ((sign != '+' && sign != '-') || !offsetHours || !offsetMinutes || *offsetHours > 18 || *offsetMinutes > 59) {
      return std::nullopt;
    }
    offsetSeconds = std::int64_t{*offsetHours} * 3600 + std::int64_t{*offsetMinutes} * 60;
    if (sign == '-') offsetSeconds = -offsetSeconds;
  }
  const std::int64_t seconds = ns::daysFromCivil(*year, *month, *day) * 86400 + std::int64_t{*hour} * 3600 +
                               std::int64_t{*minute} * 60 + std::int64_t{*second} - offsetSeconds;
  return ns::WallTime(std::chrono::seconds(seconds));
}

}  // namespace

// Between the parentheses: the milliseconds since 1970 as a 64-bit integer, and nothing else but,
// after it, an offset from UTC of a sign and four digits ("/Date(1367438400000+0100)/"), which
// names the zone it was written in and moves nothing. Anything else there is no date.
std::optional<ns::WallTime> getDateFromJSON(std::string_view text) {
  const auto open = text.find('(');
  const auto close = text.find(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
    return std::nullopt;
  }
  std::string_view inside = text.substr(open + 1, close - open - 1);
  if (inside.size() > 5 && (inside[inside.size() - 5] == '+' || inside[inside.size() - 5] == '-') &&
      digitsAt(inside, inside.size() - 4, 4)) {
    inside.remove_suffix(5);
  }
  const char* last = inside.data() + inside.size();
  std::int64_t milliseconds = 0;
  const auto [end, problem] = std::from_chars(inside.data(), last, milliseconds);
  if (problem != std::errc() || end != last) return std::nullopt;
  const std::int64_t seconds = milliseconds / 1000;
  if (seconds > kLargestSeconds || seconds < -kLargestSeconds) return std::nullopt;
  return ns::WallTime{} + std::chrono::seconds(seconds);
}

std::string formattedTimeFromInterval(double seconds) {
  const std::int64_t minutes = wholePart(seconds / 60);
  const std::int64_t rest = wholePart(seconds - static_cast<double>(minutes) * 60);
  char text[64];
  std::snprintf(text, sizeof text, "%.2lld:%.2lld", static_cast<long long>(minutes), static_cast<long long>(rest));
  return text;
}

FriendlyTime friendlyTimeBetween(ns::WallTime date, ns::WallTime now) {
  const bool fromNow = date > now;
  double value = std::fabs(ns::toSeconds(date - now));
  std::size_t unit = 0;
  while (unit + 1 < kUnits.size() && value >= kUnits[unit].perNext) {
    value /= kUnits[unit].perNext;
    ++unit;
  }
  const std::int64_t count = std::llround(value);
  std::string key = kUnits[unit].key;
  if (count != 1) key += "s";
  return {count, std::move(key), fromNow};
}

std::string convertDateToFriendlyTime(std::optional<ns::WallTime> date) {
  if (!date) return {};
  const auto parts = friendlyTimeBetween(*date, ns::Clock::current().now());
  const char* formatKey = parts.fromNow ? "time_friendly_format_from_now" : "time_friendly_format_ago";
  auto text = formatChecked(ns::localizedString(formatKey), {parts.count, ns::localizedString(parts.unitKey)});
  return text ? std::move(*text) : std::string(formatKey);
}

std::string getFriendlyTimeStamp(std::string_view twitterTime) {
  const auto date = ns::DateFormatter::fixedFormat("EEE MMM dd HH:mm:ss +0000 yyyy", "UTC").dateFromString(twitterTime);
  return date ? convertDateToFriendlyTime(date) : std::string();
}

std::optional<ns::WallTime> getDateFromString(std::string_view text) { return dayFormat().dateFromString(text); }

std::optional<std::string> getFormattedDate(std::string_view text) {
  const auto date = getDateFromString(text);
  if (!date) return std::nullopt;
  return fullDate(*date);
}

std::optional<std::string> getFormattedDateFromUTC(std::string_view text) {
  const auto date = ns::DateFormatter::fixedFormat("yyyy-MM-dd'T'HH:mm:ssz", "UTC").dateFromString(text);
  if (!date) return std::nullopt;
  return fullDate(*date);
}

std::optional<ns::WallTime> getDateFromUTCString(std::string_view text) {
  if (auto date = readServiceDate(text)) return date;
  const auto format = ns::DateFormatter::fixedFormat("yyyy-MM-dd'T'HH:mm:ssZ", "UTC");
  if (auto date = format.dateFromString(text)) return date;
  std::string withOffset;
  for (char c : text) {
    if (c == 'Z') {
      withOffset += "+0000";
    } else {
      withOffset += c;
    }
  }
  return format.dateFromString(withOffset);
}

}  // namespace zarn
