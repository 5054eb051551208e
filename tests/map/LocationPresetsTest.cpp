/*
 * Checks how preset place records are read from text, how a country code picks a bundled resource
 * name, and that reading the bundle falls back to the United States file. A record is an index, a
 * point, two areas of four numbers and a name running to a comma and newline. Reading stops at the
 * first record that fails.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/browse/LocationPresets.h"
#include "tests/support/TestEnvironment.h"

namespace {

using zarn::readLocations;

// Index 3, point 40.7,-74.0, the viewport as south, west, north, east, the same four again for
// bounds, then a name holding its own comma.
constexpr const char* kNewYork = "3,40.7,-74.0,40.4,-74.3,41.0,-73.7,40.4,-74.3,41.0,-73.7,New York, NY,\n";

std::vector<std::string> namesOf(const std::vector<std::shared_ptr<Location>>& locations) {
  std::vector<std::string> names;
  for (const auto& location : locations) names.push_back(location->name());
  return names;
}

TEST(LocationPresetsTest, ARecordGivesItsPlaceWithTheAreasInTheirOrder) {
  const auto read = readLocations(kNewYork);
  ASSERT_EQ(read.size(), 1u);
  const Location& place = *read[0];
  EXPECT_EQ(place.index(), 3);
  EXPECT_EQ(place.name(), "New York, NY");
  EXPECT_EQ(place.latitude(), static_cast<double>(40.7f));
  EXPECT_EQ(place.longitude(), static_cast<double>(-74.0f));
  // MapBounds takes south, north, west, east, so the record's 40.4,-74.3,41.0,-73.7 becomes {40.4,
  // 41.0, -74.3, -73.7}.
  const MapBounds area{40.4f, 41.0f, -74.3f, -73.7f};
  EXPECT_EQ(place.viewport(), area);
  EXPECT_EQ(place.bounds(), area);
  EXPECT_EQ(place.coordinate(), (ui::Coordinate{place.latitude(), place.longitude()}));
}

TEST(LocationPresetsTest, RecordsEndWhereTheFormatSaysTheyDo) {
  const std::string current = "0,0,0,0,0,0,0,0,0,0,0,Current Location,\n";
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> names;
  };
  // A name ends only at a comma directly followed by LF, so Oslo's CR LF swallows Bergen's record.
  // A bad number or a cut-short record drops that record and all after it, while a final record
  // lacking its ending still counts.
  const std::vector<Case> cases = {
      {"two records", current + kNewYork, {"Current Location", "New York, NY"}},
      {"spaces after the commas", "1, 1.5, 2, 1, 1, 2, 2, 1, 1, 2, 2, Lagos, NG,\n", {"Lagos, NG"}},
      {"a comma and CR LF run on to the next comma and LF",
       "1,1,1,1,1,1,1,1,1,1,1,Oslo,\r\n2,2,2,2,2,2,2,2,2,2,2,Bergen,\n",
       {"Oslo,\r\n2,2,2,2,2,2,2,2,2,2,2,Bergen"}},
      {"a last record without its end", current + "5,1,2,3,4,5,6,7,8,9,10,Lima, PE", {"Current Location", "Lima, PE"}},
      {"a malformed record ends the reading",
       current + "4,1,2,three,4,5,6,7,8,9,10,Quito,\n" + kNewYork,
       {"Current Location"}},
      {"a record cut short", current + "4,1,2,3", {"Current Location"}},
      {"no index at all", "Current Location,\n", {}},
      {"nothing", "", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(namesOf(readLocations(c.text)), c.names) << c.what;
}

TEST(LocationPresetsTest, ACountryCodeNamesAFileOnlyAsTwoLetters) {
  struct Case {
    const char* code;
    const char* resource;
  };
  // Only two letters name a file, in the case given; empty, longer, digit or slash codes all fall
  // back to US.
  for (const auto& c : std::vector<Case>{{"GB", "LocationsWithDetail.GB"},
                                         {"de", "LocationsWithDetail.de"},
                                         {"", "LocationsWithDetail.US"},
                                         {"../x", "LocationsWithDetail.US"},
                                         {"USA", "LocationsWithDetail.US"},
                                         {"G1", "LocationsWithDetail.US"},
                                         {"/e", "LocationsWithDetail.US"}}) {
    EXPECT_EQ(zarn::locationsResourceName(c.code), c.resource) << c.code;
  }
}

class BundleLocationsTest : public zarn::test::EnvironmentTest {};

// CA has no file and a path is refused, so both read exactly the US list, while GB reads its own.
TEST_F(BundleLocationsTest, ACountryWithoutAFileAndAPathBothGetTheUnitedStatesFile) {
  const auto us = namesOf(zarn::readBundleLocations("US"));
  ASSERT_GT(us.size(), 2u);
  EXPECT_EQ(zarn::readBundleLocations("US").front()->index(), 0);
  EXPECT_EQ(namesOf(zarn::readBundleLocations("CA")), us);
  EXPECT_EQ(namesOf(zarn::readBundleLocations("../x")), us);
  EXPECT_NE(namesOf(zarn::readBundleLocations("GB")), us);
}

}  // namespace
