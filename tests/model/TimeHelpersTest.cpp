/*
 * Tests the date helpers in TimeHelpers: reading "/Date(ms)/" texts, minute-and-second play times,
 * picking a unit and count for relative times, localised relative text, reading UTC timestamps,
 * calendar dates in the default zone, and tweet timestamps. The UTC reader is also checked against
 * the platform DateFormatter with a fixed pattern, over a fixed list and a generated grid of
 * texts. Tests that use the clock, time zone or locale derive from EnvironmentTest and change the
 * zone and locale through the setForTesting calls.
 */
#include "Classes/model/TimeHelpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace std::chrono_literals;

// The tests treat the default WallTime as 1970-01-01 00:00 UTC, so at(1367438400) is 2013-05-01
// 20:00 UTC.
ns::WallTime at(std::int64_t secondsSince1970) { return ns::WallTime{} + std::chrono::seconds(secondsSince1970); }

// Milliseconds are truncated to whole seconds, so 1367438400999 gives 1367438400, and a four-digit
// offset does not move the instant. Negative values reach back before 1970. Empty or non-digit
// content, an exponent, leading space or plus, trailing junk, short offsets, values past the int64
// range or at its maximum, and a missing wrapper all give no date.
TEST(TimeHelpersTest, JsonDatesReadMillisecondsBetweenParentheses) {
  const struct {
    const char* text;
    std::optional<ns::WallTime> date;
  } cases[] = {
      {"/Date(1367438400000)/", at(1367438400)},
      {"/Date(1367438400999+0100)/", at(1367438400)},
      {"/Date(1367438400999-0530)/", at(1367438400)},
      {"/Date(-86400000)/", at(-86400)},
      {"/Date(0)/", at(0)},
      {"/Date(-0100)/", at(0)},
      // What does not read as a number of milliseconds is no date, not 1970.
      {"/Date()/", std::nullopt},
      {"/Date(abc)/", std::nullopt},
      {"/Date(1e30)/", std::nullopt},
      {"/Date(12abc)/", std::nullopt},
      {"/Date( 123)/", std::nullopt},
      {"/Date(+123)/", std::nullopt},
      {"/Date(123+01)/", std::nullopt},
      {"/Date(+0100)/", std::nullopt},
      {"/Date(99999999999999999999)/", std::nullopt},
      {"/Date(9223372036854775807)/", std::nullopt},
      {"1367438400000", std::nullopt},
      {"/Date)1(/", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(zarn::getDateFromJSON(c.text), c.date) << c.text;
}

// Seconds are floored (59.9 gives 00:59), minutes are not capped at 60 (3725 gives 62:05, 6000
// gives 100:00), and NaN gives 00:00.
TEST(TimeHelpersTest, PlayTimesAreMinutesAndSeconds) {
  struct Case {
    double seconds;
    const char* text;
  };
  for (const auto& c : {Case{0, "00:00"}, Case{65, "01:05"}, Case{59.9, "00:59"}, Case{3725, "62:05"},
                        Case{6000, "100:00"}, Case{NAN, "00:00"}}) {
    EXPECT_EQ(zarn::formattedTimeFromInterval(c.seconds), c.text) << c.seconds;
  }
}

// The unit is chosen from the unrounded span, and only then is the count rounded. A month is 28
// days, a year is 336 days (48 weeks) and a decade is 3360 days, so 7300 days is 2.17 decades,
// giving 2, and 73000 days gives 22. A count of 1 takes the singular key, and any other count,
// including 0, takes the plural.
TEST(TimeHelpersTest, FriendlyTimePicksTheLargestUnitAndRoundsAfterwards) {
  const ns::WallTime now = at(1'700'000'000);
  constexpr double day = 86400;
  struct Case {
    double secondsAgo;  // negative: ahead of now
    std::int64_t count;
    const char* key;
    bool fromNow;
  };
  const Case cases[] = {
      {0, 0, "time_stamp_seconds", false},
      {1, 1, "time_stamp_second", false},
      {30, 30, "time_stamp_seconds", false},
      {59.5, 60, "time_stamp_seconds", false},  // rounds after the unit was chosen
      {60, 1, "time_stamp_minute", false},
      {90, 2, "time_stamp_minutes", false},  // 1.5 rounds away from zero
      {59.6 * 60, 60, "time_stamp_minutes", false},
      {3600, 1, "time_stamp_hour", false},
      {day, 1, "time_stamp_day", false},
      {6 * day, 6, "time_stamp_days", false},
      {7 * day, 1, "time_stamp_week", false},
      {45 * day, 2, "time_stamp_months", false},  // a month is four weeks
      {48 * 7 * day, 1, "time_stamp_year", false},
      {20 * 365 * day, 2, "time_stamp_decades", false},
      {200 * 365 * day, 22, "time_stamp_decades", false},  // decades are the last unit
      {-day, 1, "time_stamp_day", true},
      {-90, 2, "time_stamp_minutes", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.secondsAgo);
    // The fractional seconds become an ns::Duration, and subtracting a negative span puts the date
    // ahead of now, which the expectations mark as fromNow.
    const auto date = now - std::chrono::duration_cast<ns::Duration>(std::chrono::duration<double>(c.secondsAgo));
    const auto parts = zarn::friendlyTimeBetween(date, now);
    EXPECT_EQ(parts.count, c.count);
    EXPECT_EQ(parts.unitKey, c.key);
    EXPECT_EQ(parts.fromNow, c.fromNow);
  }
}

}  // namespace

namespace {

using zarn::test::EnvironmentTest;
class FriendlyTimeTextTest : public EnvironmentTest {};

// Dates are taken relative to the clock's current time. Sixty seconds is exactly one minute and
// takes the singular form, and an absent date gives empty text.
TEST_F(FriendlyTimeTextTest, ShowsTheCountAndUnitInTheLocalisedTense) {
  const ns::WallTime now = ns::Clock::current().now();
  EXPECT_EQ(zarn::convertDateToFriendlyTime(now - std::chrono::hours(3)), "3 hours ago");
  EXPECT_EQ(zarn::convertDateToFriendlyTime(now - std::chrono::seconds(60)), "1 minute ago");
  EXPECT_EQ(zarn::convertDateToFriendlyTime(now + std::chrono::hours(24)), "1 day from now");
  EXPECT_EQ(zarn::convertDateToFriendlyTime(std::nullopt), "");
}

}  // namespace

namespace {

using zarn::test::EnvironmentTest;

// 2013-05-01 20:00:00 UTC, a Wednesday.
const ns::WallTime kMayDayEvening = ns::WallTime{} + std::chrono::seconds(1367438400);

class DateTextTest : public EnvironmentTest {};

// Each accepted text names the same instant: 22:00+0200 and 15:00-0500 are both 20:00 UTC. A text
// without an offset, a date alone, or month 13 gives no date.
TEST_F(DateTextTest, UtcStringsReadNumericOffsetsAndZ) {
  for (const char* text :
       {"2013-05-01T20:00:00+0000", "2013-05-01T20:00:00Z", "2013-05-01T22:00:00+0200", "2013-05-01T15:00:00-0500"}) {
    EXPECT_EQ(zarn::getDateFromUTCString(text), kMayDayEvening) << text;
  }
  for (const char* text : {"", "2013-05-01", "2013-05-01T20:00:00", "2013-13-01T20:00:00Z", "garbage"}) {
    EXPECT_EQ(zarn::getDateFromUTCString(text), std::nullopt) << text;
  }
}

// The service's date texts are read without the formatter where the reading is certain; every
// text reads as the formatter of their pattern reads it, in range and just outside it.
TEST_F(DateTextTest, UtcStringsReadAsTheirPatternsFormatterReadsThem) {
  // The formatter reads the text as given, and failing that, reads it again with every "Z"
  // replaced by "+0000". The helper's reading is compared with whichever reading succeeds, or with
  // absent when neither does.
  const auto formatter = ns::DateFormatter::fixedFormat("yyyy-MM-dd'T'HH:mm:ssZ", "UTC");
  const auto formatterReading = [&](const std::string& text) {
    if (auto date = formatter.dateFromString(text)) return date;
    std::string withOffset;
    for (char c : text) withOffset += c == 'Z' ? std::string("+0000") : std::string(1, c);
    return formatter.dateFromString(withOffset);
  };
  // The list probes leap days, impossible days and months, hour 24 and minute or second 60,
  // offsets beyond a day or with a colon, named zones, lower-case "z", unpadded fields, a space
  // separator, fractions, and years near the edges of the range.
  std::vector<std::string> texts = {
      "2016-02-29T23:59:59Z",     "2015-02-29T00:00:00Z",     "2000-02-29T12:00:00+0000",  "1900-02-29T12:00:00Z",
      "2013-04-31T00:00:00Z",     "2013-12-31T23:59:59-1200", "2013-01-01T00:00:00+1400",  "1969-12-31T23:59:59Z",
      "1600-03-01T00:00:00Z",     "1677-09-21T00:12:44Z",     "1700-01-01T00:00:00Z",      "2262-04-11T23:47:16Z",
      "2261-12-31T23:59:59-1800", "1582-10-14T00:00:00Z",     "1500-01-01T00:00:00Z",      "0000-01-01T00:00:00Z",
      "9999-12-31T23:59:59Z",     "2013-05-01T24:00:00Z",     "2013-05-01T20:60:00Z",      "2013-05-01T20:00:60Z",
      "2013-05-01T20:00:00+2400", "2013-05-01T20:00:00+0060", "2013-05-01T20:00:00+05:30", "2013-05-01T20:00:00GMT",
      "2013-05-01T20:00:00z",     "2013-5-01T20:00:00Z",      "2013-05-01 20:00:00Z",      "2013-05-01T20:00:00Zx",
      "+013-05-01T20:00:00Z",     "2013-05-01T20:00:00.000Z", "2013-05-00T20:00:00Z",      "2013-00-01T20:00:00Z",
  };
  // Every month's last day and the day after it over four years around a leap year, and times
  // across a day, with offsets either side of UTC.
  for (int year = 2011; year <= 2014; ++year) {
    for (int month = 1; month <= 12; ++month) {
      for (int day : {28, 29, 30, 31, 32}) {
        char text[40];
        // For 2011-01-29, the hour is 203 % 24 = 11, the minute is 13, the second is 14106 % 60 =
        // 6, and the offset hour is (1 % 5) - 2 = -1 with 30 minutes on odd days, giving
        // "2011-01-29T11:13:06-0130".
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%+03d%02d", year, month, day, (day * 7) % 24,
                      (month * 13) % 60, (year * 7 + day) % 60, (month % 5) - 2, (day % 2) * 30);
        texts.emplace_back(text);
      }
    }
  }
  for (const auto& text : texts) {
    SCOPED_TRACE(text);
    // Both sides are optionals, so texts that both reject also agree.
    EXPECT_EQ(zarn::getDateFromUTCString(text), formatterReading(text));
  }
}

// A yyyy-MM-dd text is read as local midnight in the default zone. Los Angeles in May is UTC-7, so
// midnight there is 07:00 UTC, and Tokyo at UTC+9 gives 15:00 UTC the day before. Formatting the
// day gives the same text in every zone, and an impossible date or another layout gives nothing.
TEST_F(DateTextTest, DaysAreDaysOfTheUsersCalendar) {
  struct Case {
    const char* zone;
    std::int64_t secondsFromUtcMidnight;
  };
  for (const auto& c : {Case{"UTC", 0}, Case{"America/Los_Angeles", 7 * 3600}, Case{"Asia/Tokyo", -9 * 3600}}) {
    SCOPED_TRACE(c.zone);
    ns::TimeZone::setDefaultForTesting(c.zone);
    const auto midnightUtc = ns::WallTime{} + std::chrono::seconds(1367366400);  // 2013-05-01
    EXPECT_EQ(zarn::getDateFromString("2013-05-01"), midnightUtc + std::chrono::seconds(c.secondsFromUtcMidnight));
    EXPECT_EQ(zarn::getFormattedDate("2013-05-01"), "Wednesday, May 1, 2013");
  }
  EXPECT_EQ(zarn::getDateFromString("2013-02-30"), std::nullopt);
  EXPECT_EQ(zarn::getFormattedDate("May 1"), std::nullopt);
}

// 20:00 UTC is 05:00 the next day in Tokyo, hence Thursday, May 2. Setting the locale to de_DE
// changes both the language and the order of the date parts.
TEST_F(DateTextTest, FormattedDatesFromUtcAreShownInTheUsersZoneAndLocale) {
  EXPECT_EQ(zarn::getFormattedDateFromUTC("2013-05-01T20:00:00GMT"), "Wednesday, May 1, 2013");
  ns::TimeZone::setDefaultForTesting("Asia/Tokyo");
  EXPECT_EQ(zarn::getFormattedDateFromUTC("2013-05-01T20:00:00GMT"), "Thursday, May 2, 2013");
  ns::Locale::setCurrentForTesting("de_DE");
  EXPECT_EQ(zarn::getFormattedDateFromUTC("2013-05-01T20:00:00GMT"), "Donnerstag, 2. Mai 2013");
  EXPECT_EQ(zarn::getFormattedDateFromUTC("2013-05-01"), std::nullopt);
}

TEST_F(DateTextTest, TweetTimesAreUtcWhateverTheDevicesZone) {
  const auto tweeted = ns::WallTime{} + std::chrono::seconds(1367409600);  // 2013-05-01 12:00 UTC
  // The test clock is set one hour after the tweet, so the expected text depends on neither the
  // device zone nor the real time.
  env.clock().setWallTime(tweeted + std::chrono::hours(1));
  for (const char* zone : {"UTC", "America/New_York", "Asia/Kolkata"}) {
    ns::TimeZone::setDefaultForTesting(zone);
    EXPECT_EQ(zarn::getFriendlyTimeStamp("Wed May 01 12:00:00 +0000 2013"), "1 hour ago") << zone;
  }
  ns::Locale::setCurrentForTesting("fr_FR");  // the names stay English
  EXPECT_EQ(zarn::getFriendlyTimeStamp("Wed May 01 12:00:00 +0000 2013"), "1 hour ago");
  // The test expects empty text for a non-zero offset and for empty input.
  EXPECT_EQ(zarn::getFriendlyTimeStamp("Wed May 01 12:00:00 +0100 2013"), "");
  EXPECT_EQ(zarn::getFriendlyTimeStamp(""), "");
}

}  // namespace
