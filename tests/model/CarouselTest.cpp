/*
 * Checks Carousel::initFromDictionary in three areas. It splits primary_text into a header and an
 * artist, and it turns the nested entity into a Video, Artist or Playlist chosen by the part of
 * __type before the first colon. It also builds plain, wide and portrait image URLs sized for each
 * device profile. Every test starts on the phone profile, and the picture test switches profile
 * before building each entry.
 */
#include "Classes/model/Carousel.h"

#include <gtest/gtest.h>

#include "Classes/model/Artist.h"
#include "Classes/model/Playlist.h"
#include "Classes/model/Video.h"
#include "tests/model/DeviceProfiles.h"
#include "tests/support/TestEnvironment.h"

namespace zarn {
namespace {

using test::useDevice;

std::shared_ptr<Carousel> entryWith(ns::Value record) { return Carousel::initFromDictionary(record); }

class CarouselTest : public test::EnvironmentTest {
protected:
  void SetUp() override { useDevice(test::kPhone); }
};

TEST_F(CarouselTest, CaptionSplitsAtColonFirstThenAtDash) {
  struct Case {
    const char* primary;
    std::optional<std::string> header;
    std::string artist;
  };
  // When ": " is present the text splits there: the header is everything before the first ": " and
  // the artist everything after the last. Only without it does " - " split. A colon with no
  // following space does not split at all.
  const Case cases[] = {
      {"World Premiere: Ana Lark", "World Premiere", "Ana Lark"},
      {"Ana Lark", std::nullopt, "Ana Lark"},
      {"New - Ana Lark", "New", "Ana Lark"},
      {"Live - Tonight: Ana Lark", "Live - Tonight", "Ana Lark"},  // ": " wins; the header keeps " - "
      {"A: B: C", "A", "C"},                                       // middle parts appear in neither
      {"Ana:Lark", std::nullopt, "Ana:Lark"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.primary);
    auto entry = entryWith({{"primary_text", c.primary}});
    // A caption with no separator has no header, and the whole text is the artist.
    EXPECT_EQ(entry->header(), c.header);
    EXPECT_EQ(entry->artist(), c.artist);
  }
  // Without primary_text both parts are absent rather than empty.
  auto blank = entryWith(ns::Value::object());
  EXPECT_FALSE(blank->header());
  EXPECT_FALSE(blank->artist());
}

TEST_F(CarouselTest, TheFeaturedEntityFollowsTheFirstPartOfItsType) {
  enum class Kind { None, Video, Artist, Playlist };
  struct Case {
    ns::Value entity;
    Kind kind;
  };
  // Only the part of __type before the first colon decides the kind, compared case-sensitively. An
  // unknown kind, a missing __type or a non-dictionary entity leaves entity() null, yet the entry
  // itself is still made.
  const Case cases[] = {
      {{{"__type", "video:#Zarn.Api.Video"}, {"isrc", "USV111300001"}}, Kind::Video},
      {{{"__type", "Video:#Zarn.Api.Video"}, {"isrc", "USV111300001"}}, Kind::None},  // case-sensitive
      {{{"__type", "artist"}, {"id", 4711}}, Kind::Artist},
      {{{"__type", "playlist:#Zarn.Api.Playlist"}, {"id", 701}}, Kind::Playlist},
      {{{"__type", "show:#Zarn.Api.Show"}}, Kind::None},
      {{{"isrc", "USV111300001"}}, Kind::None},
      {"video", Kind::None},  // not a dictionary
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entity.dump());
    auto entry = entryWith({{"entity", c.entity}});
    ASSERT_TRUE(entry);
    const auto& entity = entry->entity();
    // entity() is null exactly for the None cases, and each other case casts only to its own
    // class.
    EXPECT_EQ(entity != nullptr, c.kind != Kind::None);
    EXPECT_EQ(std::dynamic_pointer_cast<Video>(entity) != nullptr, c.kind == Kind::Video);
    EXPECT_EQ(std::dynamic_pointer_cast<Artist>(entity) != nullptr, c.kind == Kind::Artist);
    if (c.kind == Kind::Playlist) {
      auto playlist = std::dynamic_pointer_cast<Playlist>(entity);
      ASSERT_TRUE(playlist);
      // A playlist made from a carousel entity reports playlistType 3.
      EXPECT_EQ(playlist->playlistType(), 3);
    }
  }
}

TEST_F(CarouselTest, FieldsAndPicturesBySizeAndDevice) {
  // primary_text is a number and secondary_text is null. The number becomes the text "7" and the
  // null reads as absent.
  const ns::Value record = {{"primary_text", 7},
                            {"secondary_text", nullptr},
                            {"image_url", "http://img.example/c.jpg"},
                            {"image_wide_url", "http://img.example/cw.jpg"},
                            {"action_url", "zarn://video/USV111300001"}};
  struct Case {
    test::DeviceCase device;
    int quality;
    std::string width;  // imageUrlWithWidth(100): doubled or not
    std::string portrait;
  };
  // Wide images use each device's quality (80, 70, 90), while the portrait image uses 90 on every
  // device. imageUrlPortrait takes no arguments, so its size comes from the device alone.
  const Case cases[] = {
      {test::kPhone, 80, "100", "width=320&height=416"},
      {test::kRetinaPhone, 70, "200", "width=640&height=1008"},
      {test::kTablet, 90, "200", "width=1536&height=1920"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device.label);
    useDevice(c.device);
    auto entry = entryWith(record);
    EXPECT_EQ(entry->primaryText(), "7");
    EXPECT_FALSE(entry->secondaryText());
    EXPECT_EQ(entry->actionUrl()->absoluteString(), "zarn://video/USV111300001");
    EXPECT_EQ(entry->imageUrl(), "http://img.example/c.jpg");  // plain on every device
    EXPECT_EQ(entry->originalImageUrl(), "http://img.example/cw.jpg");
    const std::string quality = "&quality=" + std::to_string(c.quality);
    // Given both width and height, the pair passes through unchanged on every device and a URL
    // object comes back. Given a width alone, a string comes back, and the width is doubled on the
    // retina phone and the tablet.
    EXPECT_EQ(entry->imageUrlWithWidth(640, 360)->absoluteString(),
              "http://img.example/cw.jpg?width=640&height=360&crop=auto&scale=both" + quality);
    EXPECT_EQ(entry->imageUrlWithWidth(100),
              "http://img.example/cw.jpg?width=" + c.width + "&crop=auto&scale=both" + quality);
    EXPECT_EQ(entry->imageUrlPortrait(), "http://img.example/c.jpg?" + c.portrait + "&crop=auto&scale=both&quality=90");
  }

  // Without image_wide_url the sized form is absent even though image_url exists. An action_url
  // that does not parse as a URL gives no URL.
  auto narrow = entryWith({{"image_url", "http://img.example/c.jpg"}, {"action_url", "not a url"}});
  EXPECT_FALSE(narrow->imageUrlWithWidth(320, 180));
  EXPECT_FALSE(narrow->actionUrl());
  // An array is not a dictionary, so no entry is made.
  EXPECT_FALSE(Carousel::initFromDictionary(ns::Value::array()));
}

}  // namespace
}  // namespace zarn
