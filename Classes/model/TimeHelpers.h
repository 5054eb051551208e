#pragma once
// Dates and times as the application reads and shows them: service dates, play times and
// friendly relative time stamps ("3 hours ago"). "Now" comes from ns::Clock.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/TimeTypes.h"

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

// "3 hours ago" / "2 days from now": the localised "time_friendly_format_ago" or
// "time_friendly_format_from_now" as a format of the count and the localised unit; "" for no date.
// A localised format that does not take exactly an integer and a text gives its key.
std::string convertDateToFriendlyTime(std::optional<ns::WallTime> date);

// A tweet's "Wed May 01 12:00:00 +0000 2013" (English names, UTC) as a friendly time stamp;
// "" when the text does not parse.
std::string getFriendlyTimeStamp(std::string_view twitterTime);

// Service dates are machine texts: read with the POSIX locale and the Gregorian calendar; only
// what is shown to the user is written in the user's locale.
//
// "2013-05-01" as the start of that day in the user's time zone.
std::optional<ns::WallTime> getDateFromString(std::string_view text);
// "2013-05-01" in the platform's full date style ("Wednesday, May 1, 2013").
std::optional<std::string> getFormattedDate(std::string_view text);
// "2013-05-01T20:00:00GMT" (pattern yyyy-MM-dd'T'HH:mm:ssz, a zone name) in the full date style.
std::optional<std::string> getFormattedDateFromUTC(std::string_view text);
// "2013-05-01T20:00:00+0000" (pattern yyyy-MM-dd'T'HH:mm:ssZ); a "Z" for the zone reads as UTC.
std::optional<ns::WallTime> getDateFromUTCString(std::string_view text);

}  // namespace zarn
