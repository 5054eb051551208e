/*
 * Builds catalogue paths, wraps them into GET requests and reads their replies. Path builders
 * compose ns::UrlBuilder calls from a few helpers: recordPath, pagedPath and filterValue. Request
 * builders pass each path to get, which makes a ZMRequest from the relative URL; some then set
 * extra flags on it. Reply readers turn a parsed result into model objects, or into nothing when
 * the expected member is missing.
 */
#include "Classes/api/CatalogueRequests.h"

#include <charconv>

#include "Classes/api/ZMRequest.h"
#include "Classes/model/Carousel.h"
#include "Classes/model/EntityReadings.h"
#include "Classes/model/Rendition.h"
#include "Classes/model/ZMVideo.h"
#include "platform/foundation/URL.h"

namespace catalogue {

namespace {

// The tour calendar the service keeps ends here.
constexpr std::string_view kToursUntil = "2020-12-31";
// The "max" value of touringArtistsPath.
constexpr std::int64_t kTouringArtistsMax = 50;

// "<base>/<escaped id>.json", with the full record.
std::string recordPath(std::string_view base, std::string_view id) {
  // The id goes in as a segment, ".json" is appended as path text, and extended=true is added. For
  // example, base "/v1/video" with id "A1" gives "/v1/video/A1.json?extended=true".
  return ns::UrlBuilder(base).segment(id).path(".json").query("extended", "true").string();
}

ns::UrlBuilder& withDetail(ns::UrlBuilder& builder, Detail detail) {
  // Detail::Basic adds no query.
  if (detail == Detail::Extended) builder.query("extended", "true");
  return builder;
}

ns::UrlBuilder pagedPath(std::string_view path, const Page& page) {
  ns::UrlBuilder builder(path);
  // All three keys are always added in this order, even when page.order is empty, unlike
  // artistVideosPath.
  builder.query("order", page.order).query("offset", page.offset).query("max", page.max);
  return builder;
}

// A genre filter: "all" is sent as an empty value.
std::string_view filterValue(std::string_view value) { return value == "all" ? std::string_view() : value; }

bool readsAsNumber(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must parse: "123" passes, "12a" fails because end stops early, and "" fails on
  // the empty check.
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

std::string_view sessionKindName(SessionKind kind) {
  switch (kind) {
    case SessionKind::Artist:
      return "Artist";
    case SessionKind::Genre:
      return "Genre";
    case SessionKind::Video:
      // Video breaks out to the shared return, which also catches any value outside the enum.
      break;
  }
  return "Video";
}

// Every request starts as a plain GET on the relative path; the callers below add any flags.
std::shared_ptr<ZMRequest> get(const std::string& path) { return ZMRequest::requestWithRelativeURL(path); }

}  // namespace

// ---- Paths ----------------------------------------------------------------------------------------

std::string videoPath(std::string_view isrc) { return recordPath("/v1/video", isrc); }

std::string artistPath(std::string_view artistId) { return recordPath("/v1/artist", artistId); }

std::string playlistPath(std::string_view playlistId) { return recordPath("/v1/playlist", playlistId); }

std::string linkedPlaylistPath(std::string_view playlistId) {
  // Numeric ids go to v1 and others to v2; for example, "42" gives
  // "/v1/playlist/42.json?extended=true" and "PL-x" goes under "/v2/playlist".
  return recordPath(readsAsNumber(playlistId) ? "/v1/playlist" : "/v2/playlist", playlistId);
}

std::string videoListPath(const Page& page, std::string_view genres) {
  // A genres value of "all" is sent as an empty "genres=" value.
  return pagedPath("/v1/video/list.json", page).query("genres", filterValue(genres)).string();
}

std::string artistListPath(const Page& page, std::string_view genre) {
  return pagedPath("/v1/artist/list.json", page).query("genre", filterValue(genre)).query("extended", "true").string();
}

std::string playlistListPath(const Page& page, std::string_view genre) {
  return pagedPath("/v1/playlist/list.json", page).query("genre", filterValue(genre)).string();
}

std::string touringArtistsPath() {
  return ns::UrlBuilder("/v1/artist/list.json")
      .query("ontouronly", "true")
      .query("order", "MostViewedToday")
      .query("max", kTouringArtistsMax)
      .query("extended", "true")
      .string();
}

std::string topChartsPath() { return "/v1/playlist/topcharts.json"; }

std::string carouselPath() { return "/v2/featured/carousel.json?extended=true"; }

std::string artistVideosPath(std::string_view artistId, const Page& page) {
  ns::UrlBuilder builder("/v1/artist");
  builder.segment(artistId).path("/videos.json");
  // Here "order" is left out when it is empty; offset and max are always sent.
  if (!page.order.empty()) builder.query("order", page.order);
  return builder.query("offset", page.offset).query("max", page.max).string();
}

std::string artistToursPath(std::string_view artistId) {
  // toDate is always kToursUntil.
  return ns::UrlBuilder("/v1/artist").segment(artistId).path("/tours.json").query("toDate", kToursUntil).string();
}

std::string recommendationsPath(std::string_view isrc, std::int64_t max, Detail detail) {
  ns::UrlBuilder builder("/v1/recommendation/videos.json");
  builder.query("isrc", isrc).query("max", max);
  // "extended=true" is added only for Detail::Extended.
  return withDetail(builder, detail).string();
}

std::string allRecommendationsPath(std::string_view isrc) {
  return recordPath("/v1/recommendation/GetAllRecommendedVideos/video", isrc);
}

std::string recommendationSessionPath(SessionKind kind, std::string_view key) {
  ns::UrlBuilder builder("/v1/recommendation/CreateSession");
  // For example, Artist with key "k" gives "/v1/recommendation/CreateSession/Artist/k.json".
  builder.segment(sessionKindName(kind)).segment(key).path(".json");
  return builder.string();
}

std::string nextRecommendationPath(std::string_view sessionId) {
  return ns::UrlBuilder("/v1/recommendation/GetNextVideo").segment(sessionId).path(".json").string();
}

std::string renditionsPath(std::string_view isrc) {
  return ns::UrlBuilder("/v3/video/renditions").segment(isrc).path(".json").string();
}

std::string entityUrlPath(std::string_view entityType, std::string_view entityId) {
  return ns::UrlBuilder("/v1/url").segment(entityType).segment(entityId).path(".json").string();
}

// ---- Requests -------------------------------------------------------------------------------------

std::shared_ptr<ZMRequest> video(std::string_view isrc) { return get(videoPath(isrc)); }

std::shared_ptr<ZMRequest> artist(std::string_view artistId) { return get(artistPath(artistId)); }

std::shared_ptr<ZMRequest> playlist(std::string_view playlistId) { return get(playlistPath(playlistId)); }

std::shared_ptr<ZMRequest> linkedPlaylist(std::string_view playlistId) { return get(linkedPlaylistPath(playlistId)); }

std::shared_ptr<ZMRequest> videoList(const Page& page, std::string_view genres) {
  return get(videoListPath(page, genres));
}

std::shared_ptr<ZMRequest> artistList(const Page& page, std::string_view genre) {
  return get(artistListPath(page, genre));
}

std::shared_ptr<ZMRequest> playlistList(const Page& page, std::string_view genre) {
  return get(playlistListPath(page, genre));
}

std::shared_ptr<ZMRequest> artistVideos(std::string_view artistId, const Page& page) {
  return get(artistVideosPath(artistId, page));
}

std::shared_ptr<ZMRequest> carousel() { return get(carouselPath()); }

std::shared_ptr<ZMRequest> recommendations(std::string_view isrc, std::int64_t max, Detail detail) {
  return get(recommendationsPath(isrc, max, detail));
}

std::shared_ptr<ZMRequest> renditions(std::string_view isrc) {
  auto request = get(renditionsPath(isrc));
  // Of the requests built here, only renditions is marked secure and carries the media API key
  // header.
  request->setSecure(true);
  request->setAddMediaAPIKeyHeader(true);
  return request;
}

std::shared_ptr<ZMRequest> recommendationSession(SessionKind kind, std::string_view key) {
  return get(recommendationSessionPath(kind, key));
}

std::shared_ptr<ZMRequest> nextRecommendation(std::string_view sessionId) {
  auto request = get(nextRecommendationPath(sessionId));
  // Fetching the next video carries the session token.
  request->setAddSessionToken(true);
  return request;
}

// ---- Replies ----------------------------------------------------------------------------------------

std::vector<std::shared_ptr<Video>> videosOf(const ns::Value& result) {
  // Each entry is built as a ZMVideo and returned through its Video base.
  return zarn::entitiesOf<ZMVideo, Video>(result);
}

std::vector<std::shared_ptr<Carousel>> carouselsOf(const ns::Value& result) {
  return zarn::entitiesOf<Carousel>(result);
}

std::optional<std::vector<std::shared_ptr<Rendition>>> renditionsOf(const ns::Value& result) {
  const ns::Value* list = ns::member(result, "renditions");
  // A missing or non-array "renditions" gives nullopt, which callers can tell apart from an empty
  // list.
  if (!list || !list->is_array()) return std::nullopt;
  return zarn::entitiesOf<Rendition>(*list);
}

std::optional<std::string> sessionIdOf(const ns::Value& result) { return ns::stringForKey(result, "session_id"); }

std::shared_ptr<Video> recommendedVideoOf(const ns::Value& result) {
  const ns::Value* recommended = ns::member(result, "recommended_video");
  // Gives nullptr when "recommended_video" is absent.
  return recommended ? ZMVideo::initFromDictionary(*recommended) : nullptr;
}

}  // namespace catalogue
