/*
 * Checks the catalogue module three ways: the path builders against exact strings, the request
 * factories for the relative URL and the flags their endpoints need, and the reply readers for how
 * they turn parsed JSON into entities and skip what does not fit. The path and request tests need
 * no network. The reply tests feed ns::Value::parse output straight to the readers.
 */
#include "Classes/api/CatalogueRequests.h"

#include <gtest/gtest.h>

#include <string>

#include "Classes/api/ZMRequest.h"
#include "Classes/model/Rendition.h"
#include "Classes/model/Video.h"

namespace {

using catalogue::Detail;
using catalogue::SessionKind;

// One row of the path table; name is streamed into the failure message so that a mismatch says
// which builder broke.
struct PathCase {
  const char* name;
  std::string path;
  const char* expected;
};

TEST(CatalogueRequestsTest, PathsEscapeEachValueAndAskForWhatTheServiceServes) {
  // Worked examples of the rules: .. becomes %2E%2E so an id cannot climb a level. A linked
  // playlist goes to v1 only when its id is all digits, so 70/1 goes to v2. The genre all becomes
  // an empty genre value. The video list names the parameter genres where the artist and playlist
  // lists say genre. A page with an empty order, as in {.max = 4}, leaves order out and still
  // sends offset=0.
  const PathCase cases[] = {
      {"video", catalogue::videoPath("USV111300001"), "/v1/video/USV111300001.json?extended=true"},
      {"video id with separators", catalogue::videoPath("a/b?c#d"), "/v1/video/a%2Fb%3Fc%23d.json?extended=true"},
      {"video id that climbs", catalogue::videoPath(".."), "/v1/video/%2E%2E.json?extended=true"},
      {"artist", catalogue::artistPath("4711"), "/v1/artist/4711.json?extended=true"},
      {"artist id with a space", catalogue::artistPath("the band"), "/v1/artist/the%20band.json?extended=true"},
      {"playlist", catalogue::playlistPath("701"), "/v1/playlist/701.json?extended=true"},
      {"linked numeric playlist", catalogue::linkedPlaylistPath("701"), "/v1/playlist/701.json?extended=true"},
      {"linked named playlist", catalogue::linkedPlaylistPath("summer-mix"),
       "/v2/playlist/summer-mix.json?extended=true"},
      {"linked playlist id that only starts with digits", catalogue::linkedPlaylistPath("70/1"),
       "/v2/playlist/70%2F1.json?extended=true"},
      {"video list", catalogue::videoListPath({"MostViewedToday", 40, 20}, "pop&rock"),
       "/v1/video/list.json?order=MostViewedToday&offset=40&max=20&genres=pop%26rock"},
      {"video list of every genre", catalogue::videoListPath({"Newest", 0, 20}, "all"),
       "/v1/video/list.json?order=Newest&offset=0&max=20&genres="},
      {"artist list", catalogue::artistListPath({"MostViewedToday", 20, 10}, "pop"),
       "/v1/artist/list.json?order=MostViewedToday&offset=20&max=10&genre=pop&extended=true"},
      {"playlist list", catalogue::playlistListPath({"Newest", 0, 5}, "all"),
       "/v1/playlist/list.json?order=Newest&offset=0&max=5&genre="},
      {"touring artists", catalogue::touringArtistsPath(),
       "/v1/artist/list.json?ontouronly=true&order=MostViewedToday&max=50&extended=true"},
      {"top charts", catalogue::topChartsPath(), "/v1/playlist/topcharts.json"},
      {"artist videos", catalogue::artistVideosPath("4711", {"MostViewedToday", 0, 20}),
       "/v1/artist/4711/videos.json?order=MostViewedToday&offset=0&max=20"},
      {"artist videos of an odd id", catalogue::artistVideosPath("a/b", {"Newest", 10, 5}),
       "/v1/artist/a%2Fb/videos.json?order=Newest&offset=10&max=5"},
      {"artist videos in the service's order", catalogue::artistVideosPath("4711", {.max = 4}),
       "/v1/artist/4711/videos.json?offset=0&max=4"},
      {"featured carousel", catalogue::carouselPath(), "/v2/featured/carousel.json?extended=true"},
      {"artist tours", catalogue::artistToursPath("4711"), "/v1/artist/4711/tours.json?toDate=2020-12-31"},
      {"brief recommendations", catalogue::recommendationsPath("USV111300001", 20, Detail::Brief),
       "/v1/recommendation/videos.json?isrc=USV111300001&max=20"},
      {"extended recommendations", catalogue::recommendationsPath("US V+1", 5, Detail::Extended),
       "/v1/recommendation/videos.json?isrc=US%20V%2B1&max=5&extended=true"},
      {"all recommendations", catalogue::allRecommendationsPath("USV111300001"),
       "/v1/recommendation/GetAllRecommendedVideos/video/USV111300001.json?extended=true"},
      {"video session", catalogue::recommendationSessionPath(SessionKind::Video, "USV111300001"),
       "/v1/recommendation/CreateSession/Video/USV111300001.json"},
      {"artist session", catalogue::recommendationSessionPath(SessionKind::Artist, "a/b?c"),
       "/v1/recommendation/CreateSession/Artist/a%2Fb%3Fc.json"},
      {"genre session", catalogue::recommendationSessionPath(SessionKind::Genre, "pop"),
       "/v1/recommendation/CreateSession/Genre/pop.json"},
      {"next recommendation", catalogue::nextRecommendationPath("Video-USV111300001"),
       "/v1/recommendation/GetNextVideo/Video-USV111300001.json"},
      {"renditions", catalogue::renditionsPath("USV111300002"), "/v3/video/renditions/USV111300002.json"},
      {"entity links", catalogue::entityUrlPath("playlist", "7/1"), "/v1/url/playlist/7%2F1.json"},
  };
  for (const auto& one : cases) EXPECT_EQ(one.path, one.expected) << one.name;
}

TEST(CatalogueRequestsTest, RequestsGoToTheirPathsWithWhatTheirEndpointsNeed) {
  // Escaping survives the step from path to request, and the leading slash of the builder's path
  // is gone from relativeURLString.
  const auto video = catalogue::video("a/b");
  EXPECT_EQ(video->relativeURLString(), "v1/video/a%2Fb.json?extended=true");
  EXPECT_EQ(video->httpVerb(), "GET");
  // A catalogue video needs neither the session token nor the media key header. Renditions below
  // asks for a secure connection and the key, and the next recommendation needs the token.
  EXPECT_FALSE(video->addSessionToken());
  EXPECT_FALSE(video->addMediaAPIKeyHeader());

  const auto renditions = catalogue::renditions("USV111300001");
  EXPECT_EQ(renditions->relativeURLString(), "v3/video/renditions/USV111300001.json");
  EXPECT_TRUE(renditions->secure());
  EXPECT_TRUE(renditions->addMediaAPIKeyHeader());

  const auto next = catalogue::nextRecommendation("s1");
  EXPECT_EQ(next->relativeURLString(), "v1/recommendation/GetNextVideo/s1.json");
  EXPECT_TRUE(next->addSessionToken());

  EXPECT_EQ(catalogue::linkedPlaylist("mix")->relativeURLString(), "v2/playlist/mix.json?extended=true");
  EXPECT_EQ(catalogue::artistVideos("4711", {"Newest", 0, 3})->relativeURLString(),
            "v1/artist/4711/videos.json?order=Newest&offset=0&max=3");
}

TEST(CatalogueRequestsTest, RepliesAreReadIntoEntities) {
  // videosOf skips the null item, so two videos are kept and index 1 is the second dictionary; a
  // single object that is not an array gives an empty list.
  const auto videos = catalogue::videosOf(ns::Value::parse(R"([{"isrc": "USV1"}, null, {"isrc": "USV2"}])"));
  ASSERT_EQ(videos.size(), 2u);
  EXPECT_EQ(videos[1]->isrc(), "USV2");
  EXPECT_TRUE(catalogue::videosOf(ns::Value::parse(R"({"isrc": "USV1"})")).empty());

  // renditionsOf drops the non-object 5 and keeps one rendition. An empty renditions array gives a
  // present but empty list. A renditions member that is not an array, or a reply that is not an
  // object, gives nothing.
  const auto renditions = catalogue::renditionsOf(
      ns::Value::parse(R"({"renditions": [{"url": "http://127.0.0.1/a.m3u8"}, 5], "is_live": false})"));
  ASSERT_TRUE(renditions);
  EXPECT_EQ(renditions->size(), 1u);
  EXPECT_EQ(catalogue::renditionsOf(ns::Value::parse(R"({"renditions": []})")),
            std::vector<std::shared_ptr<Rendition>>{});
  EXPECT_FALSE(catalogue::renditionsOf(ns::Value::parse(R"({"renditions": {}})")));
  EXPECT_FALSE(catalogue::renditionsOf(ns::Value::parse("[]")));

  // A recommendation session reply carries its id and its first video together; recommendedVideoOf
  // gives nothing for a null video or for a reply that is not an object.
  const ns::Value session = ns::Value::parse(R"({"session_id": "Video-USV1", "recommended_video": {"isrc": "USV2"}})");
  EXPECT_EQ(catalogue::sessionIdOf(session), "Video-USV1");
  ASSERT_TRUE(catalogue::recommendedVideoOf(session));
  EXPECT_EQ(catalogue::recommendedVideoOf(session)->isrc(), "USV2");
  EXPECT_FALSE(catalogue::recommendedVideoOf(ns::Value::parse(R"({"recommended_video": null})")));
  EXPECT_FALSE(catalogue::recommendedVideoOf(ns::Value::parse("[]")));
}

}  // namespace
