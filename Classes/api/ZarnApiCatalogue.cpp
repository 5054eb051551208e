// ZarnApiWrapper: the catalogue operations the application offers but does not use. Each is a path
// and a reading of the reply (ZarnApiReading.h).

#include "Classes/api/CatalogueRequests.h"
#include "Classes/api/RequestContext.h"
#include "Classes/api/ZarnApiReading.h"
#include "Classes/api/ZarnApiWrapper.h"
#include "Classes/api/ZarnRequest.h"
#include "Classes/model/Artist.h"
#include "Classes/model/Carousel.h"
#include "Classes/model/Playlist.h"
#include "Classes/model/TourEvent.h"
#include "Classes/model/Video.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"

namespace {

using zarn::api::listOf;
using zarn::api::pageOf;
using zarn::api::reading;
using zarn::api::replyOrEmptyDictionary;
using zarn::api::resultOfType;
using zarn::api::resultOrEmptyArray;

// The lists read with a plain GET of a fixed path.
constexpr std::string_view kTopVideosPath = "/v1/featured/topvideos.json";
constexpr std::string_view kTopArtistsPath = "/v1/featured/popularartists.json?extended=true";
constexpr std::string_view kPremieresPath = "/v1/featured/premieres.json";
constexpr std::string_view kStaffPicksPath = "/v1/featured/staffpicks.json";
constexpr std::string_view kUserPlaylistsPath = "/v1/userplaylists.json";

// Synchronous, with no body and no media-key header; among these calls, only the user-playlist
// fetch asks for the session token.
ZarnApiResult<ns::Value> get(std::string_view path, bool requireSessionToken = false) {
  return ZarnApiWrapper::sharedInstance().fetchDataFrom(path, std::nullopt, "GET", requireSessionToken, false);
}

// The culture of the genre names: the locale, or its language with the stored country code.
std::string genreCulture() {
  const std::string country = zarn::RequestContext::current()->countryCode();
  // An empty stored country falls back to the full locale identifier; with language "en" and
  // country "DE" the culture is "en_DE".
  if (country.empty()) return ns::Locale::currentIdentifier();
  return ns::Locale::languageCode() + "_" + country;
}

ns::UrlBuilder searchPath(std::string_view base, std::string_view path, std::string_view query, std::int64_t offset,
                          std::int64_t max) {
  // A base that begins with "http" makes the composed string absolute, so requestFor parses it as
  // a URL; an empty base leaves a relative path under the main API base.
  ns::UrlBuilder builder(base);
  // The query pairs go in this order, and callers then append "extended".
  builder.path(path).query("q", query).query("offset", offset).query("max", max);
  return builder;
}

}  // namespace

ZarnApiResult<ns::Value> ZarnApiWrapper::getGenres() const {
  const auto fetched = get(ns::UrlBuilder("/v1/genre/list.json").query("culture", genreCulture()).string());
  // Anything but a code-200 reply whose "result" is an array gives no value and keeps the fetch's
  // error.
  const ns::Value* result = resultOfType(fetched, ns::Value::value_t::array);
  if (!result) return {std::nullopt, fetched.error};
  ns::Value names = ns::Value::object();
  // Items that are not objects or that lack "Key" are skipped, and a missing "Value" gives "". A
  // repeated key keeps the last item's name.
  for (const ns::Value& item : *result) {
    if (item.is_object() && ns::hasMember(item, "Key"))
      names[ns::stringForKey(item, "Key").value_or("")] = ns::stringForKey(item, "Value").value_or("");
  }
  return {std::move(names), fetched.error};
}

ZarnApiResult<ZarnApiList<Carousel>> ZarnApiWrapper::getCarousel() const {
  return listOf<Carousel>(get(catalogue::carouselPath()));
}

ZarnApiResult<ZarnApiList<Video>> ZarnApiWrapper::getTopVideos() const { return listOf<Video>(get(kTopVideosPath)); }

ZarnApiResult<ZarnApiList<Artist>> ZarnApiWrapper::getTopArtists() const {
  return listOf<Artist>(get(kTopArtistsPath));
}

ZarnApiResult<ZarnApiList<Video>> ZarnApiWrapper::getPremiereVideos() const {
  return listOf<Video>(get(kPremieresPath));
}

ZarnApiResult<ZarnApiPage<Video>> ZarnApiWrapper::getVideosByOrder(std::string_view order, std::int64_t offset,
                                                                   std::int64_t max, std::string_view genres) const {
  // order, offset and max travel to the path builder as one brace-initialised group, and the genre
  // filter travels separately.
  return pageOf<Video>(get(catalogue::videoListPath({order, offset, max}, genres)));
}

ZarnApiResult<ZarnApiPage<Artist>> ZarnApiWrapper::getArtistsByOrder(std::string_view order, std::int64_t offset,
                                                                     std::int64_t max, std::string_view genre) const {
  const std::string path = catalogue::artistListPath({order, offset, max}, genre);
  // The composed path is logged before the fetch is sent.
  ns::logf("get artist url: {}", path);
  return pageOf<Artist>(get(path));
}

ZarnApiResult<ZarnApiPage<Playlist>> ZarnApiWrapper::getPlaylistsByOrder(std::string_view order, std::int64_t offset,
                                                                         std::int64_t max,
                                                                         std::string_view genre) const {
  return pageOf<Playlist>(get(catalogue::playlistListPath({order, offset, max}, genre)));
}

ZarnApiResult<ZarnApiList<Video>> ZarnApiWrapper::getArtistVideos(std::string_view artist, std::string_view order,
                                                                  std::int64_t offset, std::int64_t max) const {
  return listOf<Video>(get(catalogue::artistVideosPath(artist, {order, offset, max})));
}

ZarnApiResult<ZarnApiList<Video>> ZarnApiWrapper::getRecommendations(std::string_view isrc, std::int64_t max) const {
  return listOf<Video>(get(catalogue::recommendationsPath(isrc, max, catalogue::Detail::Extended)));
}

ZarnApiResult<ZarnApiList<Artist>> ZarnApiWrapper::getTouringArtists() const {
  return listOf<Artist>(get(catalogue::touringArtistsPath()));
}

ZarnApiResult<ZarnApiList<Playlist>> ZarnApiWrapper::getStaffPicks() const {
  return listOf<Playlist>(get(kStaffPicksPath));
}

ZarnApiResult<ZarnApiList<Playlist>> ZarnApiWrapper::getTopCharts() const {
  return listOf<Playlist>(get(catalogue::topChartsPath()));
}

ZarnApiResult<ns::Value> ZarnApiWrapper::getUserPlaylists() const {
  // true: the session token is required, and the reply's "result" must be an array.
  const auto fetched = get(kUserPlaylistsPath, true);
  const ns::Value* result = resultOfType(fetched, ns::Value::value_t::array);
  if (!result) return {std::nullopt, fetched.error};
  ns::Value ids = ns::Value::array();
  for (const ns::Value& item : *result) {
    // Items without an "id", or with a null one, are left out; each id keeps its JSON type, so
    // numbers stay numbers.
    if (const ns::Value* id = ns::member(item, "id"); id && !id->is_null()) ids.push_back(*id);
  }
  return {std::move(ids), fetched.error};
}

ZarnApiResult<ns::Value> ZarnApiWrapper::updateUserPlaylist(const Playlist& playlist) const {
  ns::UrlBuilder path("/v1/userplaylist");
  // An absent playlist id gives an empty segment before ".json"; an absent title is sent as "".
  path.segment(playlist.playlistId().value_or(""))
      .path(".json")
      .query("title", playlist.title().value_or(""))
      .query("description", "")
      .query("isrcs", playlist.vectorizedIsrcs())
      .query("append", "false");
  // POST with the session token; the reply is returned without its "result" being checked, so ok()
  // only says a reply came.
  return fetchDataFrom(path.string(), std::nullopt, "POST", true, false);
}

ZarnApiResult<ns::Value> ZarnApiWrapper::createPlaylist(const Playlist& playlist) const {
  // PUT with the session token; the description is a single space, unlike the empty one in
  // updateUserPlaylist.
  const auto fetched = fetchDataFrom(ns::UrlBuilder("/v1/userplaylist.json")
                                         .query("title", playlist.title().value_or(""))
                                         .query("description", " ")
                                         .query("isrcs", playlist.vectorizedIsrcs())
                                         .string(),
                                     std::nullopt, "PUT", true, false);
  const ns::Value* result = resultOfType(fetched, ns::Value::value_t::object);
  // A missing or non-object "result", or a null "id", gives no value and keeps the fetch's error.
  const ns::Value* id = result ? ns::member(*result, "id") : nullptr;
  return {id && !id->is_null() ? std::optional(*id) : std::nullopt, fetched.error};
}

ZarnApiResult<bool> ZarnApiWrapper::deletePlaylist(std::string_view playlistId) const {
  const auto fetched = fetchDataFrom(ns::UrlBuilder("/v1/userplaylist").segment(playlistId).path(".json").string(),
                                     std::nullopt, "DELETE", true, false);
  // Deleted means only that a reply came: a value is present and the code is 200. The reply's
  // contents are not inspected.
  const bool deleted = fetched.value && fetched.error && fetched.error->code() == 200;
  return {deleted ? std::optional(true) : std::nullopt, fetched.error};
}

ZarnApiResult<ZarnApiList<Video>> ZarnApiWrapper::getPlaylistVideos(std::string_view playlistId) const {
  const auto fetched = get(catalogue::playlistPath(playlistId));
  // "result" must be an object whose "videos" is an array; an empty array gives an empty list.
  const ns::Value* result = resultOfType(fetched, ns::Value::value_t::object);
  const ns::Value* videos = result ? ns::member(*result, "videos") : nullptr;
  if (!videos || !videos->is_array()) return {std::nullopt, fetched.error};
  return {zarn::entitiesOf<Video>(*videos), fetched.error};
}

ZarnApiResult<ZarnApiPage<Video>> ZarnApiWrapper::searchVideos(std::string_view query, std::int64_t offset,
                                                               std::int64_t max) const {
  // Videos go unextended here, while artists below ask for "extended" true.
  return pageOf<Video>(get(searchPath(apiSearchBaseUrl(), "/v1/search/videos.json", query, offset, max)
                               .query("extended", "false")
                               .string()));
}

ZarnApiResult<ZarnApiPage<Artist>> ZarnApiWrapper::searchArtists(std::string_view query, std::int64_t offset,
                                                                 std::int64_t max) const {
  return pageOf<Artist>(get(searchPath(apiSearchBaseUrl(), "/v1/search/artists.json", query, offset, max)
                                .query("extended", "true")
                                .string()));
}

ZarnApiResult<ZarnApiPage<Playlist>> ZarnApiWrapper::searchPlaylists(std::string_view query, std::int64_t offset,
                                                                     std::int64_t max) const {
  // The empty base keeps the path relative, so playlists follow the staging switch of the main
  // API, unlike video and artist searches.
  return pageOf<Playlist>(
      get(searchPath("", "/v1/search/playlists.json", query, offset, max).query("extended", "false").string()));
}

ZarnApiResult<ZarnApiList<TourEvent>> ZarnApiWrapper::getTourEvents(std::string_view artist) const {
  return listOf<TourEvent>(get(catalogue::artistToursPath(artist)));
}

// A default result: no value and no error, the same shape as a body that could not be sent.
ZarnApiResult<ns::Value> ZarnApiWrapper::getSongKickEvents() const { return {}; }

ZarnApiResult<ns::Value> ZarnApiWrapper::getRecommendedVideosForVideo(std::string_view isrc) const {
  const auto fetched = get(catalogue::allRecommendationsPath(isrc));
  const ns::Value* result = resultOfType(fetched, ns::Value::value_t::object);
  // The list is passed on raw, whatever its type, as long as it is present and not null.
  const ns::Value* list = result ? ns::member(*result, "RecommendedVideoList") : nullptr;
  return {list && !list->is_null() ? std::optional(*list) : std::nullopt, fetched.error};
}

void ZarnApiWrapper::getUserPlaylistsWithSuccessBlock(SuccessBlock successBlock, FailureBlock failureBlock,
                                                      bool async) const {
  // isSecure is false; the wrapped success block gets "result" or an empty array instead of the
  // envelope, and a missing block stays missing, so the fetch logs it and sends nothing.
  fetchDataFrom(kUserPlaylistsPath, std::nullopt, "GET", true, false, false,
                reading(std::move(successBlock), resultOrEmptyArray), std::move(failureBlock), async);
}

void ZarnApiWrapper::createPlaylistWithTitle(std::string_view title, std::string_view description,
                                             std::string_view isrc, SuccessBlock successBlock,
                                             FailureBlock failureBlock, bool async) const {
  // Unlike createPlaylist, the caller's description and a single ISRC string go in as given.
  const std::string path = ns::UrlBuilder("/v1/userplaylist.json")
                               .query("title", title)
                               .query("description", description)
                               .query("isrcs", isrc)
                               .string();
  // The success block gets the reply, or an empty dictionary when the reply is null.
  fetchDataFrom(path, std::nullopt, "PUT", true, false, false, reading(std::move(successBlock), replyOrEmptyDictionary),
                std::move(failureBlock), async);
}
