#pragma once
// The search service's endpoints, on the search base URL (ZarnApiWrapper::apiSearchBaseUrl): the
// look-ahead suggestions of a term and one page of the videos or artists matching it. The term
// travels as one query value (escaped whole, "&" and "=" included); the search screen makes it.
// Each function gives the request unstarted, set up as its endpoint needs, and the replies are
// read here.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

class Artist;
class Video;
class ZMRequest;

namespace search {

enum class Kind { Videos, Artists };

// "<search base>/v1/lookahead.json?q=<term>".
std::string lookaheadURL(std::string_view term);
// "<search base>/v1/search/videos.json?q=&offset=&max=&extended=false" (artists: "artists.json",
// "extended=true").
std::string pageURL(Kind kind, std::string_view term, std::int64_t offset, std::int64_t max);

std::shared_ptr<ZMRequest> lookahead(std::string_view term);
// Hands the whole reply ({"total", "result"}) to its completion.
std::shared_ptr<ZMRequest> page(Kind kind, std::string_view term, std::int64_t offset, std::int64_t max);

// The suggestions of a look-ahead reply's result: its texts, in order.
std::vector<std::string> suggestionsOf(const ns::Value& result);

// One page of results as a reply gives it: the "total" (0 when the reply or the member is
// missing) and the records that make entities, in reply order.
template <typename T>
struct Page {
  std::int64_t total = 0;
  std::vector<std::shared_ptr<T>> items;
};
Page<Video> videoPageOf(const ns::Value& reply);
Page<Artist> artistPageOf(const ns::Value& reply);

}  // namespace search
