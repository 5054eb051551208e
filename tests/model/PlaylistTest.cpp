/*
 * Checks Playlist: reading a record with defaults for missing members, the stored form, shuffling
 * with a replaceable random source, and positions that follow the shuffled order. It also covers
 * editing that keeps the videos, the count and the record in step, factories for new local
 * playlists, reloading, and use from two threads. The fixture sets the phone profile and a web
 * site base URL before each test. It also starts a local service so requests made by a playlist,
 * such as the entity-links lookup, can be counted.
 */
#include "Classes/model/Playlist.h"

#include <algorithm>
#include <thread>

#include <gtest/gtest.h>

#include "Classes/model/Video.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/Settings.h"
#include "service/Service.h"
#include "tests/model/DeviceProfiles.h"
#include "tests/support/LocalService.h"
#include "tests/support/TestEnvironment.h"

namespace zarn {
namespace {

using test::useDevice;

// playlist_id wins over id. Of the five videos entries only the three dictionaries become videos,
// and only the first has an image.
const ns::Value kPlaylistRecord = ns::Value::parse(R"({
  "playlist_id": "pl/7", "id": "ignored", "title": "Road Trip", "description": "Songs for the road",
  "image_url": "http://img.example/pl.jpg", "username": "dj",
  "videos": [{"isrc": "A1", "image_url": "http://img.example/a1.jpg"}, null, "text", {"isrc": "B2"}, {"isrc": "C3"}]
})");

std::shared_ptr<Playlist> playlistFrom(const char* json) {
  return Playlist::initFromDictionary(ns::Value::parse(json));
}

// Lists the isrc of each video in order, with "?" for a video that has none and an empty list when
// there are no videos.
std::vector<std::string> isrcsOf(const std::optional<Playlist::Videos>& videos) {
  std::vector<std::string> isrcs;
  for (const auto& video : videos.value_or(Playlist::Videos{})) isrcs.push_back(video->isrc().value_or("?"));
  return isrcs;
}

// Builds a playlist of count videos named V0, V1 and so on, so orders can be compared by isrc.
std::shared_ptr<Playlist> playlistOf(int count) {
  ns::Value videos = ns::Value::array();
  for (int i = 0; i < count; ++i) videos.push_back({{"isrc", "V" + std::to_string(i)}});
  return Playlist::initFromDictionary({{"id", "p"}, {"videos", videos}});
}

class PlaylistTest : public test::EnvironmentTest {
protected:
  void SetUp() override {
    useDevice(test::kPhone);
    ns::Settings::setForTesting("webSiteBaseUrl", "https://www.site.example");
  }
  zarn::service::Service& service = test::LocalService::start();
};

TEST_F(PlaylistTest, FullRecordFillsEveryField) {
  auto playlist = Playlist::initFromDictionary(kPlaylistRecord);
  ASSERT_TRUE(playlist);
  EXPECT_EQ(playlist->playlistId(), "pl/7");
  EXPECT_EQ(playlist->title(), "Road Trip");
  EXPECT_EQ(playlist->playlistDescription(), "Songs for the road");
  EXPECT_EQ(playlist->username(), "dj");
  EXPECT_EQ(playlist->originalImageUrl(), "http://img.example/pl.jpg");
  EXPECT_EQ(playlist->imageUrl(), "http://img.example/pl.jpg?width=122&height=70&crop=auto&scale=both&quality=80");
  EXPECT_EQ(isrcsOf(playlist->videos()), (std::vector<std::string>{"A1", "B2", "C3"}));
  // With no videocount in the record, the count follows the three videos made.
  EXPECT_EQ(playlist->videoCount(), 3);
  EXPECT_EQ(playlist->playlistType(), Playlist::kTypeDefault);
  // The id is one escaped path segment of the web page.
  EXPECT_EQ(playlist->webURL()->absoluteString(), "https://www.site.example/playlist/pl%2F7");
  // The isrcs, joined by commas in list order.
  EXPECT_EQ(playlist->vectorizedIsrcs(), "A1,B2,C3");
  EXPECT_FALSE(playlist->isPendingSync());
  EXPECT_FALSE(playlist->isPendingCreate());
  // A playlist read from a record has no pending flags, no modification time and no shuffled order
  // until one is made.
  EXPECT_FALSE(playlist->lastModifiedTime());
  EXPECT_FALSE(playlist->shuffledVideos());
  EXPECT_EQ(Playlist::initFromDictionary(kPlaylistRecord, Playlist::kTypeShared)->playlistType(),
            Playlist::kTypeShared);

  // The short link comes from the entity-links reply (the id goes as one escaped segment); the web
  // page does not.
  EXPECT_FALSE(playlist->shortURL());
  // So far exactly one request for the entity links has gone out.
  EXPECT_EQ(service.requestsTo("/v1/url/playlist/pl%2F7.json").size(), 1u);
  playlist->takeEntityUrls({{"short_url", "https://s.example/p7"}, {"web_url", "https://elsewhere.example/p7"}});
  EXPECT_EQ(playlist->shortURL()->absoluteString(), "https://s.example/p7");
  EXPECT_EQ(playlist->webURL()->absoluteString(), "https://www.site.example/playlist/pl%2F7");
}

TEST_F(PlaylistTest, RecordsWithMissingOrOddMembers) {
  struct Case {
    const char* record;
    std::optional<std::string> id, username;
    std::int64_t videoCount;
    std::size_t videos;
  };
  // The username falls back to "ZARN" when missing, null or empty, and a number becomes text. A
  // videos member that is not an array gives an empty list. A videocount given as a number or as
  // text is kept even when it disagrees with the videos listed.
  const Case cases[] = {
      {"{}", {}, "ZARN", 0, 0},
      {R"({"id": 12, "username": ""})", "12", "ZARN", 0, 0},
      {R"({"playlist_id": null, "id": "x", "username": null, "videos": {"isrc": "A"}})", "x", "ZARN", 0, 0},
      {R"({"id": "x", "videocount": 10, "videos": [{}, {}, {}]})", "x", "ZARN", 10, 3},
      {R"({"id": "x", "videocount": "7", "username": 5})", "x", "5", 7, 0},
      // A null count is a count of 0; an unknown (negative) one follows the videos.
      {R"({"id": "x", "videocount": null, "videos": [{}]})", "x", "ZARN", 0, 1},
      {R"({"id": "x", "videocount": -1, "videos": [{}, {}]})", "x", "ZARN", 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    auto playlist = playlistFrom(c.record);
    ASSERT_TRUE(playlist);
    EXPECT_EQ(playlist->playlistId(), c.id);
    EXPECT_EQ(playlist->username(), c.username);
    EXPECT_EQ(playlist->videoCount(), c.videoCount);
    EXPECT_EQ(playlist->videos()->size(), c.videos);
    // There is a web URL exactly when there is an id to put in it.
    EXPECT_EQ(static_cast<bool>(playlist->webURL()), c.id.has_value());
  }
  // A null value and an array are refused whatever type is asked for.
  EXPECT_FALSE(Playlist::initFromDictionary(ns::Value()));
  EXPECT_FALSE(Playlist::initFromDictionary(ns::Value::array(), Playlist::kTypeShared));
}

TEST_F(PlaylistTest, StoredFormRoundTrips) {
  auto playlist = Playlist::initFromDictionary(kPlaylistRecord);
  // The stored form writes the chosen id under "id" and the count as videocount. It drops the
  // videos and keeps image_url unsized.
  const ns::Value stored = playlist->toDictionary();
  EXPECT_EQ(stored, ns::Value::parse(R"({"id": "pl/7", "title": "Road Trip", "description": "Songs for the road",
      "image_url": "http://img.example/pl.jpg", "username": "dj", "videocount": 3})"));
  auto again = Playlist::initFromDictionary(stored);
  EXPECT_EQ(again->playlistId(), playlist->playlistId());
  EXPECT_EQ(again->title(), playlist->title());
  EXPECT_EQ(again->playlistDescription(), playlist->playlistDescription());
  EXPECT_EQ(again->imageUrl(), playlist->imageUrl());
  EXPECT_EQ(again->username(), playlist->username());
  EXPECT_EQ(again->videoCount(), 3);
  EXPECT_EQ(again->toDictionary(), stored);

  // Even an empty playlist writes the default username and a count of 0.
  EXPECT_EQ(playlistFrom("{}")->toDictionary(), ns::Value::parse(R"({"username": "ZARN", "videocount": 0})"));
}

TEST_F(PlaylistTest, ShuffleKeepsEveryVideoOnceAndRepeatsWithTheSameNumbers) {
  auto playlist = playlistOf(6);
  const std::vector<std::uint32_t> draws = {5, 2, 1, 7, 3, 0};
  // Each call returns a fresh source that starts again from the first draw, so two shuffles set up
  // this way give the same order.
  auto fixedSequence = [&draws] {
    return [&draws, next = std::size_t{0}]() mutable { return draws[next++ % draws.size()]; };
  };
  ns::setRandomSourceForTesting(fixedSequence());
  playlist->createShuffledVideoOrder();
  const auto first = isrcsOf(playlist->shuffledVideos());
  // i + r mod (n - i): 0<->5, 1<->3, 2<->3, 3<->4, 4<->5, 5 stays.
  EXPECT_EQ(first, (std::vector<std::string>{"V5", "V3", "V1", "V4", "V0", "V2"}));

  ns::setRandomSourceForTesting(fixedSequence());
  playlist->createShuffledVideoOrder();
  EXPECT_EQ(isrcsOf(playlist->shuffledVideos()), first);

  // With the test source cleared, each sorted shuffled order must still equal the videos.
  ns::setRandomSourceForTesting({});
  for (int round = 0; round < 20; ++round) {
    playlist->createShuffledVideoOrder();
    auto order = isrcsOf(playlist->shuffledVideos());
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, isrcsOf(playlist->videos()));
  }

  auto empty = playlistOf(0);
  empty->createShuffledVideoOrder();
  // An empty video list gives an empty shuffled order, while a playlist whose videos were set to
  // nothing gets no shuffled order at all.
  ASSERT_TRUE(empty->shuffledVideos());
  EXPECT_TRUE(empty->shuffledVideos()->empty());
  auto noVideos = Playlist::playlistWithTitle("t", "d");
  noVideos->setVideos(std::nullopt);
  noVideos->createShuffledVideoOrder();
  EXPECT_FALSE(noVideos->shuffledVideos());
}

TEST_F(PlaylistTest, PositionsAddressTheShuffledOrderWhileItLasts) {
  auto playlist = playlistOf(5);
  // Every draw is 1, which fixes the shuffled order of the five videos.
  ns::setRandomSourceForTesting([] { return 1u; });
  playlist->createShuffledVideoOrder();
  const auto shuffled = *playlist->shuffledVideos();
  playlist->addVideo(Video::initFromDictionary({{"isrc", "V5"}}));
  playlist->addVideo(Video::initFromDictionary({{"isrc", "V6"}}));
  // Positions inside the shuffled order still map through it after two additions. Position 6 gives
  // the added V6, and 7 and -1 give nothing.
  for (int p = 0; p < 5; ++p) EXPECT_EQ(playlist->getVideoAtPosition(p), shuffled[p]);
  EXPECT_EQ(playlist->getVideoAtPosition(6)->isrc(), "V6");
  EXPECT_FALSE(playlist->getVideoAtPosition(7));
  EXPECT_FALSE(playlist->getVideoAtPosition(-1));

  playlist->removeShuffledVideoOrder();
  // Without a shuffled order, a position is a plain index into the videos.
  EXPECT_EQ(playlist->getVideoAtPosition(0)->isrc(), "V0");
}

TEST_F(PlaylistTest, VideosShareThePlaylistRecordAndEditsLeaveARecordAlreadyReadAsItWas) {
  auto playlist = Playlist::initFromDictionary(kPlaylistRecord);
  const EntityRecord before = playlist->properties();
  const ns::Value copyBefore = *before;
  // Taken before the edits, this list keeps the videos made from the original record.
  const auto videos = playlist->videos().value();
  ASSERT_EQ(videos.size(), 3u);
  // The video points into the playlist's record rather than holding a copy of its entry.
  EXPECT_EQ(videos[0]->properties().get(), &(*before)["videos"][0]);
  EXPECT_EQ(playlist->properties(), before);  // reading twice gives the same record

  playlist->addVideo(Video::initFromDictionary({{"isrc", "D4"}}));
  playlist->removeVideoAtIndex(0);
  const EntityRecord after = playlist->properties();
  // Editing builds a new record rather than changing the old one. The record read before, and the
  // video pointing into it, still hold the old values.
  EXPECT_EQ(*before, copyBefore);
  EXPECT_EQ((*videos[0]->properties())["isrc"], "A1");
  // The record's list still holds the null and text entries that made no video. With A1 removed
  // the null leads, D4 is appended at the end, and videocount reads 5.
  EXPECT_EQ((*after)["videocount"], 5);
  EXPECT_EQ((*after)["videos"].front(), nullptr);
  EXPECT_EQ((*after)["videos"].back()["isrc"], "D4");
  EXPECT_EQ((*after)["image_url"], "http://img.example/pl.jpg");

  // setProperties replaces the whole record, while the record read earlier keeps its videocount.
  playlist->setProperties({{"id", "other"}});
  EXPECT_EQ(*playlist->properties(), (ns::Value{{"id", "other"}}));
  EXPECT_EQ((*after)["videocount"], 5);

  // An entry with null members is kept without them, so it is a copy of its own.
  auto withNull = Playlist::initFromDictionary(ns::Value::parse(R"({"videos": [{"isrc": "N", "title": null}]})"));
  const auto video = withNull->videos().value().front();
  EXPECT_EQ(*video->properties(), (ns::Value{{"isrc", "N"}}));
  // The playlist's own record keeps the null member; only the video's copy drops it.
  EXPECT_EQ(*withNull->properties(), ns::Value::parse(R"({"videos": [{"isrc": "N", "title": null}]})"));
}

TEST_F(PlaylistTest, EditingKeepsVideosCountAndRecordTogether) {
  // playlistWithTitle makes a shared-type playlist with a 36-character id and no image.
  auto playlist = Playlist::playlistWithTitle("Mine", std::nullopt);
  EXPECT_EQ(playlist->playlistType(), Playlist::kTypeShared);
  EXPECT_EQ(playlist->playlistId()->size(), 36u);
  EXPECT_FALSE(playlist->imageUrl());

  // A null video is refused with a log line and adds nothing.
  playlist->addVideo(nullptr);
  EXPECT_TRUE(env.logs().contains("***Playlist: Failed to addVideo. Video is nil!"));

  playlist->addVideo(Video::initFromDictionary({{"isrc", "A"}, {"image_url", "http://img.example/a.jpg"}}));
  playlist->addVideo(Video::initFromDictionary({{"isrc", "B"}, {"image_url", "http://img.example/b.jpg"}}));
  EXPECT_EQ(playlist->videoCount(), 2);
  EXPECT_TRUE(env.logs().contains("addVideo  -- videoCount = 2"));
  EXPECT_EQ(playlist->vectorizedIsrcs(), "A,B");
  // The first video gives the playlist its image.
  EXPECT_EQ((*playlist->properties())["image_url"], "http://img.example/a.jpg");
  EXPECT_EQ(playlist->imageUrl(), "http://img.example/a.jpg?width=122&height=70&crop=auto&scale=both&quality=80");
  EXPECT_EQ((*playlist->properties())["videocount"], 2);
  EXPECT_EQ((*playlist->properties())["videos"].size(), 2u);

  // Out-of-range and negative indexes are ignored.
  playlist->removeVideoAtIndex(5);
  playlist->removeVideoAtIndex(-1);
  EXPECT_EQ(playlist->videoCount(), 2);
  playlist->removeVideoAtIndex(0);
  EXPECT_EQ(playlist->vectorizedIsrcs(), "B");
  EXPECT_EQ(playlist->videoCount(), 1);
  EXPECT_EQ((*playlist->properties())["videocount"], 1);

  // An unknown count follows the videos.
  playlist->setVideoCount(-1);
  playlist->addVideo(Video::initFromDictionary({{"isrc", "C"}}));
  // With the count unknown, adding C sets it from the videos: B and C make 2.
  EXPECT_EQ(playlist->videoCount(), 2);

  // Replacing the videos with an empty list brings the count to 0.
  playlist->setVideos(Playlist::Videos{});
  EXPECT_EQ(playlist->videoCount(), 0);
}

TEST_F(PlaylistTest, FactoriesMakeNewLocalPlaylists) {
  // newPlaylistWithTitle makes a new-type playlist owned by "Me" with no videos and an id of its
  // own. newPlaylist uses the title "My Playlist".
  auto created = Playlist::newPlaylistWithTitle("Gym");
  EXPECT_EQ(created->playlistType(), Playlist::kTypeNew);
  EXPECT_EQ(created->title(), "Gym");
  EXPECT_EQ(created->username(), "Me");
  EXPECT_EQ(created->videoCount(), 0);
  EXPECT_EQ(created->playlistId()->size(), 36u);
  EXPECT_NE(created->playlistId(), Playlist::newPlaylist()->playlistId());
  EXPECT_EQ(Playlist::newPlaylist()->title(), "My Playlist");
}

TEST_F(PlaylistTest, ReloadingKeepsTypeFlagsAndShuffledOrder) {
  auto playlist = Playlist::initFromDictionary(kPlaylistRecord, Playlist::kTypeShared);
  playlist->setIsPendingSync(true);
  playlist->createShuffledVideoOrder();
  // loadData replaces the id, title, description and videos from the new record. It keeps the
  // type, the pending flag and the shuffled order made from the earlier three videos.
  playlist->loadData(ns::Value::parse(R"({"id": "n", "title": "New", "videos": [{"isrc": "Z"}]})"));
  EXPECT_EQ(playlist->playlistId(), "n");
  EXPECT_EQ(playlist->title(), "New");
  EXPECT_FALSE(playlist->playlistDescription());
  EXPECT_EQ(isrcsOf(playlist->videos()), std::vector<std::string>{"Z"});
  EXPECT_EQ(playlist->playlistType(), Playlist::kTypeShared);
  EXPECT_TRUE(playlist->isPendingSync());
  EXPECT_EQ(playlist->shuffledVideos()->size(), 3u);
}

TEST_F(PlaylistTest, FillingOnOneThreadWhileAnotherReads) {
  auto playlist = playlistOf(3);
  // The filler keeps reloading, adding and reshuffling while the main thread reads. The reads only
  // require that no null video appears and that the stored form always has a count.
  std::thread filler([&playlist] {
    for (int round = 0; round < 200; ++round) {
      playlist->loadData(ns::Value{{"id", "p"}, {"videos", ns::Value::array({{{"isrc", "A"}}, {{"isrc", "B"}}})}});
      playlist->addVideo(Video::initFromDictionary({{"isrc", "C"}}));
      playlist->createShuffledVideoOrder();
    }
  });
  for (int round = 0; round < 200; ++round) {
    for (const auto& video : playlist->videos().value_or(Playlist::Videos{})) EXPECT_TRUE(video);
    // The result is discarded, since the call only exercises a lookup during edits. round % 4 also
    // reaches one past the three videos.
    playlist->getVideoAtPosition(round % 4);
    EXPECT_TRUE(playlist->toDictionary().contains("videocount"));
  }
  filler.join();
  // After the last round the list is the reloaded A and B plus the added C.
  EXPECT_EQ(playlist->vectorizedIsrcs(), "A,B,C");
}

}  // namespace
}  // namespace zarn
