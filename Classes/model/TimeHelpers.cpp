#include "Classes/model/TimeHelpers.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Classes/model/FormatText.h"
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

}  // namespace

std::optional<ns::WallTime> getDateFromJSON(std::string_view text) {
  const auto open = text.find('(');
  const auto close = text.find(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
    return std::nullopt;
  }
  const std::string number(text.substr(open + 1, close - open - 1));
  const long long milliseconds = std::strtoll(number.c_str(), nullptr, 10);
  const long long seconds = milliseconds / 1000;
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
