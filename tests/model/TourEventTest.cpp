/*
 * Checks how TourEvent::initFromDictionary turns a tour-date record into an event. A full record
 * fills every accessor, while missing, null or oddly typed members still give an event and a
 * record that is not an object gives none. Start dates written with +0000, Z or an offset all read
 * as the same UTC instant. formattedStartDate depends on the device profile chosen with useDevice.
 * Each test starts on the phone profile set in SetUp.
 */
#include "Classes/model/TourEvent.h"

#include <gtest/gtest.h>

#include "Classes/model/Artist.h"
#include "tests/model/DeviceProfiles.h"
#include "tests/support/TestEnvironment.h"

namespace zarn {
namespace {

using test::useDevice;

// A complete record. The latitude is a number and the longitude a numeric string, and both come
// back as the same kind of value, so the reader accepts either form.
const ns::Value kTourEventRecord = ns::Value::parse(R"({
  "eventid": 31, "eventname": "Ana and Bo at Hall", "type": "Concert", "eventurl": "http://tix.example/31",
  "artistid": 77, "artistname": "Ana", "country": "US", "city": "New York",
  "latitude": 40.7127753, "longitude": "-74.0059728", "venuename": "Hall", "venueurl": "http://hall.example",
  "startdate": "2013-05-01T20:00:00+0000", "provider": "songkick",
  "artist": {"id": 77, "name": "Ana"}
})");

class TourEventTest : public test::EnvironmentTest {
protected:
  // The date-line test switches the profile before building each event, so the phone profile set
  // here applies only to the other tests.
  void SetUp() override { useDevice(test::kPhone); }
};

TEST_F(TourEventTest, FullRecordFillsEveryField) {
  auto event = TourEvent::initFromDictionary(kTourEventRecord);
  ASSERT_TRUE(event);
  EXPECT_EQ(event->eventId(), 31);
  EXPECT_EQ(event->eventName(), "Ana and Bo at Hall");
  // performers is the event name without its trailing " at " venue part: "Ana and Bo at Hall"
  // gives "Ana and Bo".
  EXPECT_EQ(event->performers(), "Ana and Bo");
  EXPECT_EQ(event->type(), "Concert");
  EXPECT_EQ(event->eventUrl(), "http://tix.example/31");
  EXPECT_EQ(event->eventURL()->absoluteString(), "http://tix.example/31");
  // artistId is text even though the record holds the number 77.
  EXPECT_EQ(event->artistId(), "77");
  EXPECT_EQ(event->artistName(), "Ana");
  EXPECT_EQ(event->country(), "US");
  EXPECT_EQ(event->city(), "New York");
  // Coordinates keep their single-precision value.
  EXPECT_EQ(event->latitude(), 40.71277618408203);
  // The longitude arrived as a string, yet it must equal -74.0059728 rounded to float and widened
  // to double, the same single-precision rounding the latitude shows.
  EXPECT_EQ(event->longitude(), static_cast<double>(-74.0059728f));
  EXPECT_EQ(event->venueName(), "Hall");
  EXPECT_EQ(event->venueUrl()->absoluteString(), "http://hall.example");
  EXPECT_EQ(event->startDateStr(), "2013-05-01T20:00:00+0000");
  EXPECT_EQ(event->provider(), "songkick");
  ASSERT_TRUE(event->artist());
  EXPECT_EQ(event->artist()->name(), "Ana");
  // Building the event logs its raw start date.
  EXPECT_TRUE(env.logs().contains("Tour Date: 2013-05-01T20:00:00+0000"));
}

TEST_F(TourEventTest, MissingNullAndOddMembersStillMakeTheEvent) {
  struct Case {
    const char* record;
    std::optional<std::string> performers;
    bool hasArtist;
  };
  // An empty record gives no performers. A numeric eventname of 5 becomes "5", but an array gives
  // none. A string or null artist builds no Artist, while an empty object builds one.
  const Case cases[] = {
      {"{}", {}, false},
      {R"({"eventname": "Solo Show", "artist": null})", "Solo Show", false},
      {R"({"eventname": 5, "artist": "Ana", "latitude": null, "venueurl": "not a url"})", "5", false},
      {R"({"eventname": ["x"], "artist": {}, "eventid": "12b", "startdate": 20130501})", {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    auto event = TourEvent::initFromDictionary(ns::Value::parse(c.record));
    ASSERT_TRUE(event);
    EXPECT_EQ(event->performers(), c.performers);
    EXPECT_EQ(static_cast<bool>(event->artist()), c.hasArtist);
    // No case gives a usable latitude, so each is 0. No case gives a venueUrl either, and that
    // includes the text "not a url".
    EXPECT_EQ(event->latitude(), 0);
    EXPECT_FALSE(event->venueUrl());
  }
  // A record that is not an object, here an array, gives no event at all.
  EXPECT_FALSE(TourEvent::initFromDictionary(ns::Value::array()));
}

TEST_F(TourEventTest, StartDatesInEitherZoneFormReadAsUtc) {
  // 20:00 UTC on 1 May 2013; 22:00 at +0200 is the same instant.
  const ns::WallTime eightPm = std::chrono::sys_days{std::chrono::year{2013} / 5 / 1} + std::chrono::hours{20};
  for (const char* start : {"2013-05-01T20:00:00+0000", "2013-05-01T20:00:00Z", "2013-05-01T22:00:00+0200"}) {
    auto event = TourEvent::initFromDictionary({{"startdate", start}});
    EXPECT_EQ(event->startDate(), eightPm) << start;
  }
  // A date-only string, free text and an empty string all leave startDate empty, as does a record
  // without startdate.
  for (const char* unreadable : {"2013-05-01", "tomorrow", ""}) {
    auto event = TourEvent::initFromDictionary({{"startdate", unreadable}});
    EXPECT_FALSE(event->startDate()) << unreadable;
  }
  EXPECT_FALSE(TourEvent::initFromDictionary(ns::Value::object())->startDate());
}

TEST_F(TourEventTest, DateLineIsUpperCaseOnTabletsAndFallsBackToTheShortFormOnPhones) {
  struct Case {
    test::DeviceCase device;
    const char* start;
    std::optional<std::string> line;
  };
  // On a phone, a date-only string still gives the long line, which is the short-form fallback. On
  // a tablet only a full timestamp gives a line, and it is upper-cased. Text that is no date gives
  // nothing.
  const Case cases[] = {
      {test::kPhone, "2013-05-01T20:00:00+0000", "Wednesday, May 1, 2013"},
      {test::kPhone, "2013-05-01", "Wednesday, May 1, 2013"},
      {test::kPhone, "May first", {}},
      {test::kTablet, "2013-05-01T20:00:00Z", "WEDNESDAY, MAY 1, 2013"},
      {test::kTablet, "2013-05-01", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.device.label) + " " + c.start);
    useDevice(c.device);
    EXPECT_EQ(TourEvent::initFromDictionary({{"startdate", c.start}})->formattedStartDate(), c.line);
  }
  // Without any startdate neither path gives a line.
  EXPECT_FALSE(TourEvent::initFromDictionary(ns::Value::object())->formattedStartDate());
}

}  // namespace
}  // namespace zarn
