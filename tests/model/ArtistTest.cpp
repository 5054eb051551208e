/*
 * Checks that Artist::initFromDictionary reads a record into typed fields, that it tolerates
 * missing, null and mistyped members, and that it sizes the large header image for the current
 * device profile. It also checks that toDictionary writes a smaller stored form that reads back to
 * the same values. SetUp picks the phone profile before any artist is made, so the expected image
 * URLs in tests that do not switch devices are the phone ones.
 */
#include "Classes/model/Artist.h"

#include <gtest/gtest.h>

#include "tests/model/DeviceProfiles.h"
#include "tests/support/TestEnvironment.h"

namespace zarn {
namespace {

using test::useDevice;

// The record mixes value kinds. id and songkick_id are numbers yet read back as text, while
// video_count and on_tour are strings yet read as a number and a bool. Two buy links share a
// vendor, so the test can show which one wins.
const ns::Value kRecord = ns::Value::parse(R"({
  "id": 4711, "name": "Ana", "url_safename": "ana", "image_url": "http://img.example/ana.jpg",
  "viewcount": 1234567, "video_count": "12", "favoritecount": 3, "on_tour": "true",
  "twitter_account": "ana_music", "songkick_id": 998, "homepage_url": "http://ana.example",
  "external_urls": {"Facebook": "http://fb.example/ana"},
  "buylinks": [{"vendor": "amazon", "url": "http://buy.example/a"}, {"vendor": "itunes", "url": "http://buy.example/i1"},
               {"vendor": "itunes", "url": "http://buy.example/i2"}]
})");

std::shared_ptr<Artist> artistFrom(const char* json) { return Artist::initFromDictionary(ns::Value::parse(json)); }

class ArtistTest : public test::EnvironmentTest {
protected:
  // Tests that switch devices still start from this profile.
  void SetUp() override { useDevice(test::kPhone); }
};

TEST_F(ArtistTest, FullRecordFillsEveryField) {
  auto artist = Artist::initFromDictionary(kRecord);
  ASSERT_TRUE(artist);
  EXPECT_EQ(artist->artistId(), "4711");
  EXPECT_EQ(artist->name(), "Ana");
  EXPECT_EQ(artist->urlSafeName(), "ana");
  EXPECT_EQ(artist->viewCount(), 1234567);
  // viewcount 1234567 is grouped in threes with commas.
  EXPECT_EQ(artist->formattedViewcount(), "1,234,567");
  EXPECT_EQ(artist->videoCount(), 12);
  EXPECT_EQ(artist->favoriteCount(), 3);
  EXPECT_TRUE(artist->isOnTour());
  EXPECT_EQ(artist->twitterAccount(), "ana_music");
  EXPECT_EQ(artist->songkickId(), "998");
  EXPECT_EQ(artist->homepageUrl(), "http://ana.example");
  EXPECT_EQ(artist->fanPageUrl(), "http://fb.example/ana");
  // Of the two entries with that vendor, the first in list order (i1) is returned.
  EXPECT_EQ(artist->iTunesUrl(), "http://buy.example/i1");
  // The record has no bio member, so bio stays absent.
  EXPECT_FALSE(artist->bio());
}

TEST_F(ArtistTest, MissingNullAndOddMembersReadAsAbsentOrZero) {
  auto minimal = artistFrom("{}");
  ASSERT_TRUE(minimal);
  EXPECT_FALSE(minimal->artistId());
  EXPECT_FALSE(minimal->name());
  // An absent viewcount counts as zero, so the formatted text is "0" rather than absent.
  EXPECT_EQ(minimal->formattedViewcount(), "0");
  EXPECT_FALSE(minimal->largeImageUrl());
  EXPECT_FALSE(minimal->isOnTour());

  // Each member has the wrong kind. A null id stays absent, a numeric name is turned into text and
  // an array viewcount reads as 0. A null on_tour reads as false, and an object or array where
  // text, a dictionary or a list is expected reads as absent.
  auto odd = artistFrom(R"({"id": null, "name": 1999, "viewcount": [1], "on_tour": null, "twitter_account": {"a": 1},
                            "external_urls": ["http://fb.example"], "buylinks": {"vendor": "itunes", "url": "u"}})");
  ASSERT_TRUE(odd);
  EXPECT_FALSE(odd->artistId());
  EXPECT_EQ(odd->name(), "1999");
  EXPECT_EQ(odd->viewCount(), 0);
  EXPECT_FALSE(odd->isOnTour());
  EXPECT_FALSE(odd->twitterAccount());
  EXPECT_FALSE(odd->fanPageUrl());
  EXPECT_FALSE(odd->iTunesUrl());

  // A bare string is not a dictionary, so no Artist is made.
  EXPECT_FALSE(Artist::initFromDictionary(ns::Value("artist")));
}

TEST_F(ArtistTest, HeaderImageIsSizedOnEveryIdiom) {
  const std::string base = "http://img.example/ana.jpg";
  struct Case {
    test::DeviceCase device;
    std::string largeImage;
  };
  // Quality differs by device (80 phone, 70 retina phone, 90 tablet). The retina phone and the
  // tablet share the doubled 640x400 size.
  const Case cases[] = {
      {test::kPhone, base + "?width=320&height=200&crop=auto&scale=both&quality=80"},
      {test::kRetinaPhone, base + "?width=640&height=400&crop=auto&scale=both&quality=70"},
      {test::kTablet, base + "?width=640&height=400&crop=auto&scale=both&quality=90"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device.label);
    useDevice(c.device);
    // A new artist is made after each device switch, so its header image is sized for that device.
    EXPECT_EQ(Artist::initFromDictionary(kRecord)->largeImageUrl(), c.largeImage);
  }
}

TEST_F(ArtistTest, StoredFormRoundTripsWithTheUnsizedImage) {
  // Running on two devices shows that the stored form does not depend on the profile.
  for (const auto& device : {test::kRetinaPhone, test::kTablet}) {
    SCOPED_TRACE(device.label);
    useDevice(device);
    auto artist = Artist::initFromDictionary(kRecord);
    const ns::Value stored = artist->toDictionary();
    // The stored form keeps the id as a number, writes the counts and on_tour as numbers and a
    // bool even where the record held strings, and keeps songkick_id as text. It keeps image_url
    // unsized and leaves out urlSafeName, homepage_url, external_urls and buylinks.
    EXPECT_EQ(stored, ns::Value::parse(R"({"id": 4711, "viewcount": 1234567, "video_count": 12, "favoritecount": 3,
        "on_tour": true, "name": "Ana", "image_url": "http://img.example/ana.jpg", "twitter_account": "ana_music",
        "songkick_id": "998"})"));
    auto again = Artist::initFromDictionary(stored);
    EXPECT_EQ(again->artistId(), artist->artistId());
    EXPECT_EQ(again->name(), artist->name());
    EXPECT_EQ(again->imageUrl(), artist->imageUrl());
    EXPECT_EQ(again->largeImageUrl(), artist->largeImageUrl());
    EXPECT_EQ(again->isOnTour(), artist->isOnTour());
    // urlSafeName and the buy links are not in the stored form, so they are lost on the way back.
    EXPECT_FALSE(again->urlSafeName());
    EXPECT_FALSE(again->iTunesUrl());
    // Writing the reread artist gives the identical stored form, so one round trip is already
    // stable.
    EXPECT_EQ(again->toDictionary(), stored);
  }
  // The four numbers are always written; empty texts are not.
  EXPECT_EQ(
      artistFrom(R"({"id": "a1", "name": ""})")->toDictionary(),
      ns::Value::parse(R"({"id": "a1", "viewcount": 0, "video_count": 0, "favoritecount": 0, "on_tour": false})"));
}

}  // namespace
}  // namespace zarn
