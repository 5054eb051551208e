#pragma once
// Dates as text and back, over ICU, with Unicode date patterns ("MM/dd/yyyy",
// "yyyy-MM-dd'T'HH:mm:ssZ") or the platform's styles.
//
//   // A fixed wire format: en_US_POSIX, Gregorian calendar, an explicit zone.
//   auto wire = ns::DateFormatter::fixedFormat("yyyy-MM-dd'T'HH:mm:ssZ");
//   std::optional<ns::WallTime> start = wire.dateFromString("2013-05-01T20:00:00+0000");
//   // Display in the user's locale and time zone.
//   std::string shown = ns::DateFormatter::withStyles(ns::DateStyle::Full, ns::DateStyle::None).stringFromDate(*start);
//
// Parsing is strict, as the platform's default: the whole text must match the pattern (no
// trailing characters, no day 45 rolled into the next month); a failure gives nullopt. With "Z" in
// the pattern both "+0000" and a literal "Z" read as UTC. A formatter is a plain value and may be
// used from several threads: each thread formats with ICU formatters of its own, built once per
// pattern (or styles), locale, zone and calendar and kept for the thread's later calls.

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/TimeTypes.h"

namespace ns {

enum class DateStyle { None, Short, Medium, Long, Full };

inline constexpr std::string_view kPOSIXLocale = "en_US_POSIX";

class DateFormatter {
public:
  // The user's locale and time zone, no pattern and both styles None (formats as "").
  DateFormatter();

  // For texts exchanged with machines: en_US_POSIX, Gregorian calendar, `timeZone`.
  static DateFormatter fixedFormat(std::string_view pattern, std::string_view timeZone = "UTC");
  // A pattern in the user's locale, calendar and time zone.
  static DateFormatter withPattern(std::string_view pattern);
  // The platform's styles in the user's locale, calendar and time zone.
  static DateFormatter withStyles(DateStyle dateStyle, DateStyle timeStyle);

  // A pattern wins over the styles; setting a style clears the pattern.
  void setDateFormat(std::string_view pattern) { pattern_ = pattern; }
  void setDateStyle(DateStyle style);
  void setTimeStyle(DateStyle style);
  void setLocale(std::string_view identifier) { locale_ = identifier; }
  // An unknown zone name gives UTC.
  void setTimeZone(std::string_view name) { timeZone_ = name; }
  // Gregorian whatever the locale's own calendar (fixedFormat() sets it).
  void setGregorianCalendar(bool gregorian) { gregorian_ = gregorian; }

  const std::string& dateFormat() const { return pattern_; }
  const std::string& locale() const { return locale_; }
  const std::string& timeZone() const { return timeZone_; }

  // Has a global queue build a formatter in the user's locale and zone and format one date, so
  // that ICU reads the locale's patterns, symbols and numbers, its calendar and the host's zone
  // into the caches all threads share (some milliseconds the first time). The application calls
  // it as it launches: the first screen's dates, formatted on the main thread, then find that
  // data ready.
  static void prepareUserLocaleInBackground();

  std::string stringFromDate(WallTime date) const;
  std::optional<WallTime> dateFromString(std::string_view text) const;

private:
  std::string pattern_;
  DateStyle dateStyle_ = DateStyle::None;
  DateStyle timeStyle_ = DateStyle::None;
  std::string locale_;
  std::string timeZone_;
  bool gregorian_ = false;
};

}  // namespace ns
