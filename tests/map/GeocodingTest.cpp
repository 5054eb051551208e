/*
 * Exercises the geocoding entry points against a local service that records each request. Reverse
 * lookups turn a CSV reply into a street, city, state and country map. Forward lookups write a
 * point, a viewport and wider bounds into a Location. The logger prints preset records that
 * readLocations must read back. Tests swap a route or inject a fault before calling a parser, then
 * inspect what it sent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/browse/ForwardGeoParser.h"
#include "Classes/browse/GeoParser.h"
#include "Classes/browse/Location.h"
#include "Classes/browse/LocationPresets.h"
#include "Classes/browse/ReverseGeoParser.h"
#include "tests/support/LocalService.h"
#include "tests/support/TestEnvironment.h"

namespace {

class GeocodingTest : public zarn::test::EnvironmentTest {
protected:
  zarn::service::Service& service = zarn::test::LocalService::start();
};

TEST_F(GeocodingTest, ReverseGeocodingReadsTheQuotedAddressOfAnOkReply) {
  const auto found = ReverseGeoParser::getCityByLocation({40.7143, -74.006});
  EXPECT_EQ(found, (std::map<std::string, std::string>{
                       {"street", "111 8th Ave"}, {"city", "New York"}, {"state", "NY"}, {"country", "USA"}}));
  const auto sent = service.requestsTo("/maps/geo");
  ASSERT_EQ(sent.size(), 1u);
  // Coordinates are printed with six decimals, so 40.7143 becomes 40.714300 and -74.006 becomes
  // -74.006000.
  EXPECT_EQ(sent[0].target, "/maps/geo?q=40.714300,-74.006000&output=csv&sensor=false&key=");
}

TEST_F(GeocodingTest, ReverseGeocodingGivesNothingForAnyOtherReply) {
  // A non-OK status, an address of three parts rather than four, and an address without quotes
  // must each give an empty map, never a partial one.
  for (const char* body : {"602,0,0,0\n", "200,8,\"111 8th Ave, New York, NY\"\n", "200,8,no quotes\n"}) {
    service.replaceRoute("GET", "/maps/geo",
                         [body](const zarn::service::Request&) { return zarn::service::Reply::text(body); });
    EXPECT_TRUE(ReverseGeoParser::getCityByLocation({1, 2}).empty()) << body;
  }
  service.inject("GET", "/maps/geo", zarn::service::Fault::dropped());
  EXPECT_TRUE(ReverseGeoParser::getCityByLocation({1, 2}).empty());
}

TEST_F(GeocodingTest, AForwardLookupByANameWithSpacesFillsTheLocation) {
  auto location = Location::create();
  location->setName("New York, NY");
  ForwardGeoParser::getBoundsForAddress(location);
  // The parser keeps coordinates as float, so the expected value is the float widened back to
  // double; 40.7127753 as a double would not match.
  EXPECT_EQ(location->latitude(), static_cast<double>(40.7127753f));
  EXPECT_EQ(location->longitude(), static_cast<double>(-74.0059728f));
  // The viewport is the point ± 0.25 on each axis and the bounds ± 0.5, both rounded to float:
  // south bound 40.7127753 - 0.5 = 40.2127753.
  EXPECT_EQ(location->viewport(),
            (MapBounds{static_cast<float>(40.7127753 - 0.25), static_cast<float>(40.7127753 + 0.25),
                       static_cast<float>(-74.0059728 - 0.25), static_cast<float>(-74.0059728 + 0.25)}));
  EXPECT_EQ(location->bounds().southBound, static_cast<float>(40.7127753 - 0.5));
  const auto sent = service.requestsTo("/maps/api/geocode/json");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].query("address"), "New York, NY");
}

TEST_F(GeocodingTest, APlaceTheGeocoderDoesNotKnowLeavesTheLocationAsItWas) {
  auto location = Location::create();
  location->setName("Atlantis");
  location->setLatitude(1);
  ForwardGeoParser::getBoundsForAddress(location);
  // An unknown place writes nothing, so the latitude set before stays 1 and the viewport stays
  // default-constructed.
  EXPECT_EQ(location->latitude(), 1);
  EXPECT_EQ(location->viewport(), MapBounds{});
}

TEST_F(GeocodingTest, TheLoggersLinesReadBackAsPresetRecordsNumberedFromZero) {
  GeoParser::logGeolocation();
  std::string file;
  for (const auto& line : env.logs().lines()) {
    // Keeps only lines shaped like a preset record (a leading digit, a comma, and a comma at the
    // end), so other log output never reaches readLocations.
    const auto at = line.find(",", 0);
    if (at != std::string::npos && line.back() == ',' && std::isdigit(static_cast<unsigned char>(line[0]))) {
      file += line + "\n";
    }
  }
  const auto places = zarn::readLocations(file);
  // The geocoder knows three of the places; the others take no number.
  ASSERT_EQ(places.size(), 3u);
  EXPECT_EQ(places[0]->index(), 0);
  EXPECT_EQ(places[0]->name(), "Dubai, AE");
  EXPECT_EQ(places[0]->latitude(), static_cast<double>(25.204849f));
  // The logged viewport is the point ± 0.3: 25.204849 gives 24.904849 to 25.504849, and longitude
  // 55.270783 gives 54.970783 to 55.570783.
  EXPECT_EQ(places[0]->viewport(), (MapBounds{static_cast<float>(24.904849), static_cast<float>(25.504849),
                                              static_cast<float>(54.970783), static_cast<float>(55.570783)}));
  EXPECT_EQ(places[1]->index(), 1);
  EXPECT_EQ(places[1]->name(), "Doha, QA");
  EXPECT_EQ(places[2]->index(), 2);
  EXPECT_EQ(places[2]->name(), "Cairo, EG");
  // A geocode request goes out for every entry of kPlaces, known or not, yet indexes run on
  // without gaps over the known ones only.
  EXPECT_EQ(service.requestsTo("/maps/api/geocode/json").size(), GeoParser::kPlaces.size());
}

}  // namespace
