/*
 * Builds the URLs and requests of the paged lists and of single episodes. withListPage puts the
 * paging, the optional genre and the order into the query in that order for both list URLs. The
 * two feeds take their base from the "webSiteBaseUrl" setting, and the episode requests go
 * relative to the web API.
 */
#include "Classes/browse/ListRequests.h"

#include <chrono>

#include <fmt/format.h>

#include "Classes/api/ZMRequest.h"
#include "Classes/api/ZarnApiWrapper.h"
#include "platform/foundation/Settings.h"

namespace lists {

namespace {

constexpr std::string_view kListsWebSiteSetting = "webSiteBaseUrl";

ns::UrlBuilder& withListPage(ns::UrlBuilder& builder, const ListPage& page) {
  // offset and max always go in, even when 0.
  builder.query("offset", page.offset).query("max", page.max);
  if (page.genreKey) builder.query("genres", *page.genreKey);
  return builder.query("order", page.order);
}

}  // namespace

std::string videoListURL(const ListPage& page, ns::WallTime now) {
  ns::UrlBuilder builder(ZarnApiWrapper::sharedInstance().apiBaseUrl());
  withListPage(builder.path("/v1/video/list.json"), page);
  if (page.order == kRandomOrder) {
    // Whole and fractional seconds since the clock's epoch, so two random pages asked within the
    // same second still get different URLs, e.g. 1.5 s gives "1.500000".
    const double seconds = std::chrono::duration<double>(now.time_since_epoch()).count();
    builder.query("r", fmt::format("{:.6f}", seconds));
  }
  return builder.string();
}

std::string artistListURL(const ListPage& page) {
  ns::UrlBuilder builder(ZarnApiWrapper::sharedInstance().apiBaseUrl());
  return withListPage(builder.path("/v1/artist/list.json"), page).string();
}

std::optional<ns::URL> showsFeedURL() {
  // The base comes from settings at each call, so a changed setting applies to the next feed
  // request.
  return ns::UrlBuilder(ns::Settings::string(kListsWebSiteSetting)).path("/c/shows.json").url();
}

std::optional<ns::URL> emergingArtistShowURL() {
  return ns::UrlBuilder(ns::Settings::string(kListsWebSiteSetting)).path("/c/kivel/artists.json").url();
}

std::shared_ptr<ZMRequest> absolute(const std::string& url) {
  return ZMRequest::requestWithAbsoluteURL(ns::URL::parse(url));
}

std::shared_ptr<ZMRequest> episodePlaylist(std::string_view playlistId) {
  // The id is added with segment, so it stays a single path segment before ".json" is appended.
  return ZMRequest::requestWithRelativeURL(ns::UrlBuilder("v2/playlist").segment(playlistId).path(".json").string());
}

std::shared_ptr<ZMRequest> episodeVideo(std::string_view isrc) {
  return ZMRequest::requestWithRelativeURL(ns::UrlBuilder("v1/video").segment(isrc).path(".json").string());
}

}  // namespace lists
