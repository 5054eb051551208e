#pragma once
// The service's matching of library artists to the catalogue's: one batch of the library's artist
// names with their song counts goes out per request, and the reply lists the artists matched.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

class Artist;
class ZarnRequest;

namespace artistmatch {

// One library artist as sent: the name to match and how many of its songs the library holds.
struct Query {
  std::string query;
  std::int64_t songCount = 0;
};

// "v1/search/artistmatch.json", relative to the API base.
std::string path();

// POST path() with the session token, answering on the main thread, not started: the body is
// {"query": [{"query", "songCount"}, ...], "last_batch": "true" | "false"}.
std::shared_ptr<ZarnRequest> matchBatch(const std::vector<Query>& batch, bool lastBatch);

// The artists of a reply's result: the "artist" record of each element that makes an artist with
// a name, in order; none when the result is no array.
std::vector<std::shared_ptr<Artist>> matchedArtistsOf(const ns::Value& result);

}  // namespace artistmatch
