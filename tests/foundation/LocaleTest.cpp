/*
 * Checks locale and time zone selection and the formatters built on them. The current locale comes
 * from LANG and the default zone from TZ, each unless a test setting overrides it, and
 * resetAllSingletons clears those settings. Fixed formats always use a Gregorian calendar and a
 * given or UTC zone. Pattern and style formatters follow the user's locale, zone and calendar.
 * Formatters are kept per thread and must match each call's settings. Numbers are grouped by
 * locale.
 */
#include "platform/foundation/Locale.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/NumberFormatter.h"
#include "platform/foundation/Singleton.h"
#include "tests/support/ScopedEnvironmentVariable.h"
#include "tests/support/TestEnvironment.h"

namespace {

using zarn::test::EnvironmentTest;
using zarn::test::ScopedEnvironmentVariable;
using namespace std::chrono_literals;

// The fixed reference instant, 20:00 UTC, in seconds since the Unix epoch. Later cases shift it by
// whole hours or days.
const ns::WallTime kMay1At20UTC = ns::WallTime(std::chrono::seconds(1367438400));  // 2013-05-01 20:00:00 UTC

class LocaleTest : public EnvironmentTest {};

// An encoding suffix and an "@" modifier are dropped from LANG. "ja" has no country, and "C",
// "POSIX" and an unset LANG all give en_US.
TEST_F(LocaleTest, TheCurrentLocaleComesFromATestSettingElseLang) {
  const struct {
    std::optional<std::string> lang;
    std::string identifier, language, country;
  } cases[] = {
      {"de_DE.UTF-8", "de_DE", "de", "DE"},
      {"fr_CA.UTF-8@euro", "fr_CA", "fr", "CA"},
      {"ja", "ja", "ja", ""},
      {"C.UTF-8", "en_US", "en", "US"},
      {"POSIX", "en_US", "en", "US"},
      {std::nullopt, "en_US", "en", "US"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang.value_or("(unset)"));
    // nullopt unsets LANG for this case.
    ScopedEnvironmentVariable lang("LANG", c.lang);
    EXPECT_EQ(ns::Locale::currentIdentifier(), c.identifier);
    EXPECT_EQ(ns::Locale::languageCode(), c.language);
    EXPECT_EQ(ns::Locale::countryCode(), c.country);
  }
  ns::Locale::setCurrentForTesting("es_MX");
  EXPECT_EQ(ns::Locale::currentIdentifier(), "es_MX");
  // Clearing the singletons drops the test setting, so the test expects en_US again.
  ns::resetAllSingletons();
  EXPECT_EQ(ns::Locale::currentIdentifier(), "en_US");
}

// A leading ':' and a zoneinfo path prefix are stripped. An unknown, empty or unset TZ gives UTC.
TEST_F(LocaleTest, TheDefaultTimeZoneComesFromATestSettingElseTZ) {
  const struct {
    std::optional<std::string> tz;
    std::string name;
  } cases[] = {
      {"Europe/Paris", "Europe/Paris"},
      {":America/New_York", "America/New_York"},
      {"/usr/share/zoneinfo/Asia/Tokyo", "Asia/Tokyo"},
      {"Nowhere/Bogus", "UTC"},
      {"", "UTC"},
      {std::nullopt, "UTC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tz.value_or("(unset)"));
    ScopedEnvironmentVariable tz("TZ", c.tz);
    EXPECT_EQ(ns::TimeZone::defaultName(), c.name);
  }
  ns::TimeZone::setDefaultForTesting("America/New_York");
  EXPECT_EQ(ns::TimeZone::defaultName(), "America/New_York");
  // New York is 4 hours behind UTC at the reference instant and 5 hours behind 120 days earlier.
  // Kolkata gives 19800 = 5.5 × 3600.
  EXPECT_EQ(ns::TimeZone::secondsFromGMT(kMay1At20UTC), -4 * 3600);  // summer time
  EXPECT_EQ(ns::TimeZone::secondsFromGMT(kMay1At20UTC - 120 * 24h), -5 * 3600);
  EXPECT_EQ(ns::TimeZone::secondsFromGMT(kMay1At20UTC, "Asia/Kolkata"), 19800);
  ns::resetAllSingletons();
  EXPECT_EQ(ns::TimeZone::defaultName(), "UTC");
}

TEST_F(LocaleTest, FixedFormatsReadAndWriteWireTexts) {
  // "Z" in the pattern writes +0000. It reads "Z" as UTC and converts other offsets: 22:00 at
  // +0200 is 20:00 UTC.
  const auto iso = ns::DateFormatter::fixedFormat("yyyy-MM-dd'T'HH:mm:ssZ");
  EXPECT_EQ(iso.stringFromDate(kMay1At20UTC), "2013-05-01T20:00:00+0000");
  EXPECT_EQ(iso.dateFromString("2013-05-01T20:00:00+0000"), kMay1At20UTC);
  EXPECT_EQ(iso.dateFromString("2013-05-01T20:00:00Z"), kMay1At20UTC);
  EXPECT_EQ(iso.dateFromString("2013-05-01T22:00:00+0200"), kMay1At20UTC);
  // After about 2116 a double no longer holds the nanoseconds of a whole second: still exact.
  const ns::WallTime late(std::chrono::seconds(5438347201));
  // Both directions must give the exact WallTime, not a rounded one.
  EXPECT_EQ(iso.dateFromString("2142-05-02T20:00:01+0000"), late);
  EXPECT_EQ(iso.stringFromDate(late), "2142-05-02T20:00:01+0000");

  // The reference instant plus 6h is 02:00 UTC, which is still the previous evening at 19:00 in
  // Los Angeles (UTC−7), so the date does not move. Reading a date gives local midnight, 07:00
  // UTC, which is the reference minus 13h.
  const auto birthday = ns::DateFormatter::fixedFormat("MM/dd/yyyy", "America/Los_Angeles");
  EXPECT_EQ(birthday.stringFromDate(kMay1At20UTC + 6h), "05/01/2013");
  EXPECT_EQ(birthday.dateFromString("05/01/2013"), kMay1At20UTC - 13h);  // midnight in Los Angeles

  // Empty text, junk, month 13, day 45, a day past the month's end, trailing text and wrong
  // separators are all refused, with no rolling over into a later date.
  for (std::string_view bad : {"", "garbage", "13/45/2013", "02/30/2013", "05/01/2013 ", "05-01-2013"}) {
    EXPECT_FALSE(birthday.dateFromString(bad)) << bad;
  }
  EXPECT_FALSE(iso.dateFromString("2013-05-01 20:00:00+0000"));
}

TEST_F(LocaleTest, FixedFormatsIgnoreTheUsersLocaleAndCalendar) {
  ns::Locale::setCurrentForTesting("th_TH");
  ns::TimeZone::setDefaultForTesting("Asia/Bangkok");
  // fixedFormat ignores the Thai locale and the Bangkok zone, so it shows 20:00 UTC. withPattern
  // follows them: 2556 = 2013 + 543.
  EXPECT_EQ(ns::DateFormatter::fixedFormat("yyyy-MM-dd HH:mm").stringFromDate(kMay1At20UTC), "2013-05-01 20:00");
  EXPECT_EQ(ns::DateFormatter::withPattern("yyyy").stringFromDate(kMay1At20UTC), "2556");  // Buddhist calendar

  auto tweet = ns::DateFormatter::withPattern("EEE MMM dd HH:mm:ss +0000 yyyy");
  // Setting locale, zone and calendar on a pattern formatter lets it read English text whatever
  // the current locale.
  tweet.setLocale("en_US");
  tweet.setTimeZone("UTC");
  tweet.setGregorianCalendar(true);
  EXPECT_EQ(tweet.dateFromString("Wed May 01 20:00:00 +0000 2013"), kMay1At20UTC);
}

TEST_F(LocaleTest, StylesShowDatesInTheUsersLocaleAndTimeZone) {
  ns::TimeZone::setDefaultForTesting("America/New_York");
  const ns::WallTime lateEvening = kMay1At20UTC + 6h;  // 02:00 UTC on May 2, 22:00 on May 1 in New York
  const struct {
    const char* locale;
    ns::DateStyle dateStyle, timeStyle;
    std::string text;
  } cases[] = {
      {"en_US", ns::DateStyle::Short, ns::DateStyle::None, "5/1/13"},
      {"en_US", ns::DateStyle::Medium, ns::DateStyle::None, "May 1, 2013"},
      {"en_US", ns::DateStyle::Long, ns::DateStyle::None, "May 1, 2013"},
      {"en_US", ns::DateStyle::Full, ns::DateStyle::None, "Wednesday, May 1, 2013"},
      {"de_DE", ns::DateStyle::Full, ns::DateStyle::None, "Mittwoch, 1. Mai 2013"},
      {"de_DE", ns::DateStyle::None, ns::DateStyle::Short, "22:00"},
      {"de_DE", ns::DateStyle::Medium, ns::DateStyle::Short, "01.05.2013, 22:00"},
      {"en_US", ns::DateStyle::None, ns::DateStyle::None, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale + std::string(" ") + c.text);
    ns::Locale::setCurrentForTesting(c.locale);
    // withStyles reads the current locale at creation. None for both styles gives "", and the
    // German short time is in 24-hour form.
    const auto formatter = ns::DateFormatter::withStyles(c.dateStyle, c.timeStyle);
    EXPECT_EQ(formatter.stringFromDate(lateEvening), c.text);
  }
  ns::Locale::setCurrentForTesting("de_DE");
  auto styled = ns::DateFormatter::withStyles(ns::DateStyle::Medium, ns::DateStyle::Short);
  // A style formatter reads back the text it writes.
  EXPECT_EQ(styled.dateFromString("01.05.2013, 22:00"), lateEvening);
  // setDateFormat swaps the styles for an explicit pattern.
  styled.setDateFormat("yyyy");
  EXPECT_EQ(styled.stringFromDate(lateEvening), "2013");
}

// Formatters are kept per thread between calls: a later call with another zone, locale or
// calendar must not meet the formatter of an earlier one, on this thread or on another.
TEST_F(LocaleTest, KeptFormattersGiveEachZoneAndLocaleItsOwnText) {
  const struct {
    const char* locale;
    const char* zone;
    std::string shown;  // the user's pattern, in the user's locale and zone
    std::string wire;   // a fixed format in the same zone
  } cases[] = {
      {"en_US", "UTC", "Wednesday, 1 May 2013 20:00", "2013-05-01 20:00"},
      {"de_DE", "Europe/Berlin", "Mittwoch, 1 Mai 2013 22:00", "2013-05-01 22:00"},
      {"fr_FR", "America/New_York", "mercredi, 1 mai 2013 16:00", "2013-05-01 16:00"},
      {"en_US", "Asia/Tokyo", "Thursday, 2 May 2013 05:00", "2013-05-02 05:00"},
      {"de_DE", "No/Such_Zone", "Mittwoch, 1 Mai 2013 20:00", "2013-05-01 20:00"},  // taken as UTC
  };
  // Two rounds, so the second meets formatters kept from the first. Each case changes locale and
  // zone, so any reuse of a mismatched kept formatter would show as a wrong text.
  const auto checkAll = [&] {
    for (int round = 0; round < 2; ++round) {
      for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.zone);
        ns::Locale::setCurrentForTesting(c.locale);
        ns::TimeZone::setDefaultForTesting(c.zone);
        // Berlin at +2 gives 22:00 and New York at −4 gives 16:00. Tokyo at +9 gives 05:00 the
        // next day, so the weekday changes too.
        const auto shown = ns::DateFormatter::withPattern("EEEE, d MMMM y HH:mm");
        EXPECT_EQ(shown.stringFromDate(kMay1At20UTC), c.shown);
        EXPECT_EQ(shown.dateFromString(c.shown), kMay1At20UTC);
        const auto wire = ns::DateFormatter::fixedFormat("yyyy-MM-dd HH:mm", c.zone);
        EXPECT_EQ(wire.stringFromDate(kMay1At20UTC), c.wire);
        EXPECT_EQ(wire.dateFromString(c.wire), kMay1At20UTC);
      }
    }
  };
  checkAll();
  // The same checks on a fresh thread, whose kept formatters start empty.
  std::thread other(checkAll);
  other.join();
  // A refused text leaves the kept formatter as good as before.
  ns::Locale::setCurrentForTesting("en_US");
  ns::TimeZone::setDefaultForTesting("UTC");
  const auto shown = ns::DateFormatter::withPattern("EEEE, d MMMM y HH:mm");
  // Day 45 is refused. The next line shows the kept formatter still reads valid text afterwards.
  EXPECT_EQ(shown.dateFromString("Wednesday, 45 May 2013 20:00"), std::nullopt);
  EXPECT_EQ(shown.dateFromString("Wednesday, 1 May 2013 20:00"), kMay1At20UTC);
}

TEST_F(LocaleTest, NumbersAreGroupedAsTheLocaleGroupsThem) {
  // Groups of three digits, with the sign ahead of the first group.
  EXPECT_EQ(ns::formatInteger(1234567, "en_US"), "1,234,567");
  EXPECT_EQ(ns::formatInteger(999, "en_US"), "999");
  EXPECT_EQ(ns::formatInteger(-1000, "en_US"), "-1,000");
  EXPECT_EQ(ns::formatInteger(1234567, "de_DE"), "1.234.567");
  // The expected text is built from groupingSeparator, so it holds whatever character the locale
  // groups with.
  EXPECT_EQ(ns::formatInteger(1234567, "fr_FR"),
            "1" + ns::groupingSeparator("fr_FR") + "234" + ns::groupingSeparator("fr_FR") + "567");
  // Three fraction digits, rounded: 1234.5678 gives 1,234.568. 0.5 keeps no trailing zeros.
  EXPECT_EQ(ns::formatDecimal(1234.5678, "en_US"), "1,234.568");
  EXPECT_EQ(ns::formatDecimal(0.5, "de_DE"), "0,5");
  EXPECT_EQ(ns::groupingSeparator("en_US"), ",");

  ns::Locale::setCurrentForTesting("de_DE");
  // Without a locale argument, the current locale's grouping is used.
  EXPECT_EQ(ns::formatInteger(98765), "98.765");
}

}  // namespace
