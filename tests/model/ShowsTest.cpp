/*
 * Checks how the show, episode and season models are built from parsed JSON records: which keys
 * each reads, the order of fallbacks when keys are missing, empty or of another type, and how
 * entries that are not objects are skipped. The shared kShow record mixes valid entries with nulls
 * and strings, so one parse covers both skipping and ordering. Each test starts with the phone
 * device profile, because sized image URLs depend on the device, and the episode test switches to
 * a retina profile partway through.
 */
#include <gtest/gtest.h>

#include "Classes/model/Episode.h"
#include "Classes/model/Original.h"
#include "Classes/model/Season.h"
#include "tests/model/DeviceProfiles.h"
#include "tests/support/TestEnvironment.h"

namespace zarn {
namespace {

using test::useDevice;

// The "id" text starts with digits but has trailing letters. The episodes list holds a null, the
// seasons list holds a plain string, and the first season has both a non-object episode "x" and a
// redirect_url that cannot parse as a URL.
const ns::Value kShow = ns::Value::parse(R"({
  "id": "42abc", "title": "Backstage", "description": "Behind the scenes",
  "mobile_image_url": "http://img.example/m.jpg", "image_url": "http://img.example/i.jpg",
  "thumbnail_image_url": "http://img.example/t.jpg",
  "episodes": [{"episode_id": "e1", "playlist_id": "p1"}, null, {"episode_id": "e2", "isrc": "USV1"}],
  "seasons": [
    {"title": "One", "slug": "one", "header_image_url": "http://img.example/s1.jpg", "redirect_url": "bad url",
     "episodes": [{"episode_id": "s1e1"}, {"episode_id": "s1e2"}, "x", {"episode_id": "s1e3"}]},
    "not a season",
    {"title": "Two", "episodes": [{"episode_id": "s2e1"}, {"episode_id": "s2e2"}, {"episode_id": "s2e3"}]}
  ]
})");

// An episode without an id shows as "?", so the comparison reports it as a visible value rather
// than failing in some other way.
std::vector<std::string> idsOf(const Original::Episodes& episodes) {
  std::vector<std::string> ids;
  for (const auto& episode : episodes) ids.push_back(episode->id().value_or("?"));
  return ids;
}

class ShowsTest : public test::EnvironmentTest {
protected:
  // Runs before every test, so every image size is computed for the same device unless a test
  // switches profile itself.
  void SetUp() override { useDevice(test::kPhone); }
};

TEST_F(ShowsTest, ShowCollectsItsOwnEpisodesThenEverySeasons) {
  auto show = Original::initFromDictionary(kShow);
  ASSERT_TRUE(show);
  // The expected id is 42, read from the leading digits of "42abc".
  EXPECT_EQ(show->id(), 42);
  EXPECT_EQ(show->name(), "Backstage");
  EXPECT_EQ(show->description(), "Behind the scenes");
  // This record has no full_image_url or header_image_url, so the header image falls to
  // mobile_image_url ahead of image_url.
  EXPECT_EQ(show->headerImageUrl(), "http://img.example/m.jpg");
  EXPECT_EQ(show->thumbnailImageUrl(), "http://img.example/t.jpg");
  // The show's own episodes come first, with the null skipped. Each object season's episodes
  // follow in season order, with "x" skipped; the string season adds nothing.
  EXPECT_EQ(idsOf(show->episodes()),
            (std::vector<std::string>{"e1", "e2", "s1e1", "s1e2", "s1e3", "s2e1", "s2e2", "s2e3"}));
  ASSERT_EQ(show->seasons().size(), 2u);
  const auto& first = *show->seasons()[0];
  EXPECT_EQ(first.title(), "One");
  EXPECT_EQ(first.slug(), "one");
  // The header image is a URL object, not text. No mobile_image_url key means no mobile URL, and
  // the unparsable redirect text yields no redirect URL.
  EXPECT_EQ(first.headerImgUrl()->absoluteString(), "http://img.example/s1.jpg");
  EXPECT_FALSE(first.mobileImgUrl());
  EXPECT_FALSE(first.redirectUrl());
  // The show and its season hold the same episodes.
  EXPECT_EQ(show->episodes()[2], first.episodes()[0]);
}

TEST_F(ShowsTest, ShowNamesAndImagesFallBackInOrder) {
  struct Case {
    const char* record;
    std::optional<std::string> name, header, original;
  };
  // Row three takes the numeric title 7 as the name "7" because "name" is null. Row four has every
  // field of the wrong type, yet it still builds a show, with all three values absent.
  const Case cases[] = {
      {R"({"name": "N", "title": "T", "full_image_url": "f", "header_image_url": "h", "image_url": "i"})", "N", "f",
       "i"},
      {R"({"title": "T", "header_image_url": "h", "mobile_image_url": "m"})", "T", "h", "m"},
      {R"({"name": null, "title": 7, "image_url": "i"})", "7", "i", "i"},
      {R"({"name": ["x"], "episodes": {"episode_id": "e"}, "seasons": "none"})", {}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    auto show = Original::initFromDictionary(ns::Value::parse(c.record));
    ASSERT_TRUE(show);
    EXPECT_EQ(show->name(), c.name);
    EXPECT_EQ(show->headerImageUrl(), c.header);
    EXPECT_EQ(show->originalImageUrl(), c.original);
  }
  // A show without "image_url" takes the mobile image as its original, but gets no list image.
  auto mobileOnly =
      Original::initFromDictionary(ns::Value::parse(R"({"mobile_image_url": "http://img.example/m.jpg"})"));
  EXPECT_EQ(mobileOnly->originalImageUrl(), "http://img.example/m.jpg");
  EXPECT_FALSE(mobileOnly->imageUrl());
  // A value that is not an object builds no show at all, unlike Season.
  EXPECT_FALSE(Original::initFromDictionary(ns::Value("show")));
}

TEST_F(ShowsTest, EpisodeKeepsAnUnsizedImageAndFindsItsPlaylist) {
  struct Case {
    const char* record;
    std::optional<std::string> image, playlistId;
  };
  // An empty mobile image passes to the thumbnail, but an empty thumbnail is kept as "" rather
  // than falling through to image_url (row three). Without a thumbnail key, image_url is used.
  // playlist_id wins unless it is empty; playlist comes next, and the number 12 becomes "12".
  const Case cases[] = {
      {R"({"mobile_image_url": "m", "thumbnail_image_url": "t", "image_url": "i", "playlist_id": "p", "playlist": "q"})",
       "m", "p"},
      {R"({"mobile_image_url": "", "thumbnail_image_url": "t", "playlist_id": "", "playlist": "q"})", "t", "q"},
      {R"({"mobile_image_url": "", "thumbnail_image_url": "", "image_url": "i"})", "", {}},
      {R"({"mobile_image_url": null, "image_url": "i", "playlist": 12})", "i", "12"},
      {"{}", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    auto episode = Episode::initFromDictionary(ns::Value::parse(c.record));
    ASSERT_TRUE(episode);
    EXPECT_EQ(episode->imageUrl(), c.image);
    EXPECT_EQ(episode->playlistId(), c.playlistId);
  }
  // A numeric episode_id becomes the text "9", while the text video_count "4" becomes the number
  // 4.
  auto episode = Episode::initFromDictionary(
      ns::Value::parse(R"({"episode_id": 9, "title": "Pilot", "video_count": "4", "isrc": "USV9"})"));
  EXPECT_EQ(episode->id(), "9");
  EXPECT_EQ(episode->title(), "Pilot");
  EXPECT_EQ(episode->videoCount(), 4);
  EXPECT_EQ(episode->isrc(), "USV9");
  EXPECT_FALSE(episode->thumbnailImageUrl());

  // Episode rows size the unsized image, adding to a query it may already have.
  useDevice(test::kRetinaPhone);
  auto withQuery =
      Episode::initFromDictionary(ns::Value::parse(R"({"mobile_image_url": "http://img.example/e.jpg?v=2"})"));
  // On the retina profile, 122 by 70 points doubles to 244 by 140 pixels. The size parameters join
  // the existing "?v=2" with "&".
  EXPECT_EQ(withQuery->imageUrlWithSize(122, 70),
            "http://img.example/e.jpg?v=2&width=244&height=140&crop=auto&scale=both&quality=70");
}

// Season, unlike Original, builds from null, an empty array or a number, giving an empty season
// with no title.
TEST_F(ShowsTest, SeasonIsMadeFromWhateverItIsGiven) {
  for (const auto& value : {ns::Value(), ns::Value::array(), ns::Value(3)}) {
    auto season = Season::initFromDictionary(value);
    ASSERT_TRUE(season);
    EXPECT_FALSE(season->title());
    EXPECT_TRUE(season->episodes().empty());
  }
}

}  // namespace
}  // namespace zarn
