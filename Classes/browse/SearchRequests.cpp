/*
 * Builds the search service's URLs and requests from a term, and turns its JSON replies into
 * suggestion lists and typed pages of entities. One template reads "total" and "result" the same
 * way for videos and for artists.
 */
#include "Classes/browse/SearchRequests.h"

#include "Classes/api/ZMRequest.h"
#include "Classes/api/ZarnApiWrapper.h"
#include "Classes/model/Artist.h"
#include "Classes/model/EntityReadings.h"
#include "Classes/model/Video.h"
#include "platform/foundation/URL.h"

namespace search {

namespace {

std::shared_ptr<ZMRequest> absolute(const std::string& url) {
  return ZMRequest::requestWithAbsoluteURL(ns::URL::parse(url));
}

// A reply that is not an object gives total 0 and no items. A "result" that is missing or not an
// array keeps the total but leaves the items empty.
template <typename T>
Page<T> pageOf(const ns::Value& reply) {
  Page<T> page;
  if (!reply.is_object()) return page;
  page.total = ns::integerForKey(reply, "total");
  if (const ns::Value* result = ns::member(reply, "result"); result && result->is_array()) {
    page.items = zarn::entitiesOf<T>(*result);
  }
  return page;
}

}  // namespace

std::string lookaheadURL(std::string_view term) {
  return ns::UrlBuilder(ZarnApiWrapper::sharedInstance().apiSearchBaseUrl())
      .path("/v1/lookahead.json")
      .query("q", term)
      .string();
}

std::string pageURL(Kind kind, std::string_view term, std::int64_t offset, std::int64_t max) {
  // Only the path and the extended flag differ by kind: false for videos, true for artists.
  const bool videos = kind == Kind::Videos;
  return ns::UrlBuilder(ZarnApiWrapper::sharedInstance().apiSearchBaseUrl())
      .path(videos ? "/v1/search/videos.json" : "/v1/search/artists.json")
      .query("q", term)
      .query("offset", offset)
      .query("max", max)
      .query("extended", videos ? "false" : "true")
      .string();
}

std::shared_ptr<ZMRequest> lookahead(std::string_view term) { return absolute(lookaheadURL(term)); }

std::shared_ptr<ZMRequest> page(Kind kind, std::string_view term, std::int64_t offset, std::int64_t max) {
  auto request = absolute(pageURL(kind, term, offset, max));
  // The full reply is needed because pageOf reads "total" beside "result". A null request is
  // returned unchanged.
  if (request) request->setReturnFullResultInSuccessBlock(true);
  return request;
}

std::vector<std::string> suggestionsOf(const ns::Value& result) {
  std::vector<std::string> suggestions;
  // Anything but an array gives no suggestions, and items that are not strings are skipped, so
  // ["a", 3, "b"] gives "a" and "b".
  if (!result.is_array()) return suggestions;
  for (const auto& item : result) {
    if (item.is_string()) suggestions.push_back(item.get<std::string>());
  }
  return suggestions;
}

Page<Video> videoPageOf(const ns::Value& reply) { return pageOf<Video>(reply); }
Page<Artist> artistPageOf(const ns::Value& reply) { return pageOf<Artist>(reply); }

}  // namespace search
