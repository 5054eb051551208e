/*
 * Pins the date and duration helpers against fixed times: at() turns seconds since 1970 into a
 * wall time, so every expected value is exact.
 */
#include "Classes/core/TimeHelpers.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

ns::WallTime at(std::int64_t secondsSince1970) {
  return ns::WallTime{} + std::chrono::seconds(secondsSince1970);
}

TEST(TimeHelpersTest, JsonDatesReadMillisecondsBetweenParentheses) {
  EXPECT_EQ(zarn::getDateFromJSON("/Date(1367438400000)/"), at(1367438400));
  // Milliseconds are truncated to whole seconds, 1367438400999 giving 1367438400, and a zone
  // suffix after the number leaves the result unchanged.
  EXPECT_EQ(zarn::getDateFromJSON("/Date(1367438400999+0100)/"), at(1367438400));
  EXPECT_EQ(zarn::getDateFromJSON("/Date(-86400000)/"), at(-86400));
  // Empty parentheses read as zero; text without the /Date( ) wrapper, or with the brackets
  // reversed, gives no date.
  EXPECT_EQ(zarn::getDateFromJSON("/Date()/"), at(0));
  EXPECT_EQ(zarn::getDateFromJSON("1367438400000"), std::nullopt);
  EXPECT_EQ(zarn::getDateFromJSON("/Date)1(/"), std::nullopt);
  // The largest int64 as milliseconds gives no date rather than a wrapped time.
  EXPECT_EQ(zarn::getDateFromJSON("/Date(9223372036854775807)/"), std::nullopt);
}

TEST(TimeHelpersTest, PlayTimesAreMinutesAndSeconds) {
  struct Case {
    double seconds;
    const char* text;
  };
  // Minutes are not folded into hours: 3725 seconds is 62:05 and 6000 is 100:00; fractions are
  // dropped, 59.9 giving 00:59, and NaN shows as 00:00.
  for (const auto& c : {Case{0, "00:00"}, Case{65, "01:05"}, Case{59.9, "00:59"},
                        Case{3725, "62:05"}, Case{6000, "100:00"}, Case{NAN, "00:00"}}) {
    EXPECT_EQ(zarn::formattedTimeFromInterval(c.seconds), c.text) << c.seconds;
  }
}

TEST(TimeHelpersTest, FriendlyTimePicksTheLargestUnitAndRoundsAfterwards) {
  const ns::WallTime now = at(1'700'000'000);
  constexpr double day = 86400;
  struct Case {
    double secondsAgo;  // negative: ahead of now
    std::int64_t count;
    const char* key;
    bool fromNow;
  };
  // The unit is the largest that fits, and only then is the count rounded: 59.5 seconds shows 60
  // seconds, 45 days is 45/28 ≈ 1.6 months giving 2, a year is 48 weeks, and 7300 days over a
  // 3360-day decade ≈ 2.2 gives 2.
  const Case cases[] = {
      {0, 0, "time_stamp_seconds", false},
      {1, 1, "time_stamp_second", false},
      {30, 30, "time_stamp_seconds", false},
      {59.5, 60, "time_stamp_seconds", false},  // rounds after the unit was chosen
      {60, 1, "time_stamp_minute", false},
      {90, 2, "time_stamp_minutes", false},     // 1.5 rounds away from zero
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
    // A negative secondsAgo puts the date after now, reported with the same unit and fromNow set.
    const auto date = now - std::chrono::duration_cast<ns::Duration>(
                                std::chrono::duration<double>(c.secondsAgo));
    const auto parts = zarn::friendlyTimeBetween(date, now);
    EXPECT_EQ(parts.count, c.count);
    EXPECT_EQ(parts.unitKey, c.key);
    EXPECT_EQ(parts.fromNow, c.fromNow);
  }
}

}  // namespace
