// The order and sections of matched artists, and the analytics buckets of counts.

#include <gtest/gtest.h>

#include "Classes/model/Artist.h"
#include "Classes/musiclibrary/ArtistSorting.h"
#include "Classes/musiclibrary/MusicLibraryMatcher.h"
#include "tests/support/TestEnvironment.h"

namespace {

using zarn::SortKey;

// Every case runs with EnvironmentTest's own set-up, as this fixture adds nothing to it.
class ArtistSortingTest : public zarn::test::EnvironmentTest {};

// Every artist built here gets the id 1, so the tests below tell artists apart only by name and by
// pointer identity.
std::shared_ptr<Artist> artistNamed(const std::string& name) {
  auto artist = Artist::initFromDictionary({{"id", 1}, {"name", name}});
  return artist;
}

// Each case pairs a raw name with its sorting name and section. A leading whole word "The" is
// dropped, so "The Lanterns" sorts as "lanterns" under "L", while "Theory Nine" and "them" keep
// it. Names that leave nothing ("The", "The The", "...") and names starting with a digit land in
// "#". Spaces and punctuation around a name are stripped, and an accented first letter keeps its
// own section "É".
TEST_F(ArtistSortingTest, SortingNamesAndSections) {
  struct Case {
    std::string name;
    std::string sortingName;
    std::string section;
  };
  const std::vector<Case> cases = {
      {"The Lanterns", "lanterns", "L"},
      {"Theory Nine", "theory nine", "T"},
      {"42 Rooms", "42 rooms", "#"},
      {"The", "", "#"},
      {"The The", "", "#"},
      {"  (Ana Lark)!", "ana lark", "A"},
      {"+Plus+", "plus", "P"},
      {"Éclair", "éclair", "É"},
      {"...", "", "#"},
      {"them", "them", "T"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MusicLibraryMatcher::artistNameForSorting(c.name), c.sortingName);
    // The section comes from SortKey::of on the raw name, not from the sorting name, so both
    // functions must agree for each case.
    EXPECT_EQ(zarn::sectionTitleFor(SortKey::of(c.name)), c.section);
  }
}

// The two lanterns names both sort as "lanterns" and must keep their input order. Within "#", the
// empty key of "The" comes first, then "42 Rooms" before "7 Sleepers" because '4' precedes '7'.
TEST_F(ArtistSortingTest, DigitsAndEmptyNamesGoLastAndEqualNamesKeepTheirOrder) {
  std::vector<std::shared_ptr<Artist>> artists;
  for (const char* name :
       {"42 Rooms", "The", "Zinc Harbor", "the lanterns", "The Lanterns", "Ana Lark", "7 Sleepers"}) {
    artists.push_back(artistNamed(name));
  }
  // sortArtists reorders the vector in place.
  MusicLibraryMatcher::sortArtists(artists);
  std::vector<std::string> names;
  for (const auto& artist : artists) names.push_back(*artist->name());
  EXPECT_EQ(names, (std::vector<std::string>{"Ana Lark", "the lanterns", "The Lanterns", "Zinc Harbor", "The",
                                             "42 Rooms", "7 Sleepers"}));

  // The keys are built from the already sorted artists, so keys[i] belongs to artists[i];
  // MatchSections::of pairs them by index.
  std::vector<SortKey> keys;
  for (const auto& artist : artists) keys.push_back(SortKey::of(*artist->name()));
  const auto sections = zarn::MatchSections::of(artists, keys);
  EXPECT_EQ(sections.titles, (std::vector<std::string>{"A", "L", "Z", "#"}));
  // These are indexes into the sorted list: "A" starts at 0, "L" at 1 (two artists), "Z" at 3, and
  // "#" at 4 (the last three).
  EXPECT_EQ(sections.firstArtistIndexPerSection, (std::vector<std::size_t>{0, 1, 3, 4}));
  EXPECT_EQ(sections.artistsPerSection.at("#").size(), 3u);
  // The section map holds the same shared_ptr objects as the sorted vector, so pointer equality is
  // checked, not names.
  EXPECT_EQ(sections.artistsPerSection.at("L").at(1), artists[2]);
}

// The cases fix the bucket widths: counts of zero or below give "0", then steps of 10 up to 100,
// 20 up to 200, 50 up to 1000, 100 up to 5000 and 500 above. For example, 12345 falls in the
// 500-wide step 12001-12500.
TEST_F(ArtistSortingTest, ApproximateCountBuckets) {
  const std::vector<std::pair<std::int64_t, std::string>> cases = {
      {-3, "0"},
      {0, "0"},
      {1, "1-10"},
      {10, "1-10"},
      {11, "11-20"},
      {100, "91-100"},
      {101, "101-120"},
      {200, "181-200"},
      {201, "201-250"},
      {250, "201-250"},
      {1000, "951-1000"},
      {1001, "1001-1100"},
      {5000, "4901-5000"},
      {5001, "5001-5500"},
      {12345, "12001-12500"},
  };
  // The count is streamed into the failure message so the failing case can be told apart.
  for (const auto& [count, bucket] : cases) EXPECT_EQ(MusicLibraryMatcher::approximateCount(count), bucket) << count;
}

}  // namespace
