/*
 * Builds the artist-match request for one batch, and reads the matched artists back from its
 * reply.
 */
#include "Classes/musiclibrary/ArtistMatchRequests.h"

#include "Classes/api/ZarnRequest.h"
#include "Classes/model/Artist.h"

namespace artistmatch {

std::string path() { return "v1/search/artistmatch.json"; }

std::shared_ptr<ZarnRequest> matchBatch(const std::vector<Query>& batch, bool lastBatch) {
  ns::Value queries = ns::Value::array();
  for (const Query& one : batch) queries.push_back({{"query", one.query}, {"songCount", one.songCount}});
  auto request = ZarnRequest::create();
  request->setRelativeUrl(path());
  request->setRequireSessionToken(true);
  request->setSynchronous(false);
  // "last_batch" is sent as the string "true" or "false", not as a JSON boolean.
  request->setPostData(ns::Value{{"query", std::move(queries)}, {"last_batch", lastBatch ? "true" : "false"}});
  return request;
}

std::vector<std::shared_ptr<Artist>> matchedArtistsOf(const ns::Value& result) {
  std::vector<std::shared_ptr<Artist>> artists;
  if (!result.is_array()) return artists;
  for (const ns::Value& element : result) {
    // Elements that are not dictionaries, or whose "artist" is missing or not a dictionary, are
    // skipped.
    const ns::Value* record = element.is_object() ? ns::member(element, "artist") : nullptr;
    if (!record || !record->is_object()) continue;
    std::shared_ptr<Artist> artist = Artist::initFromDictionary(*record);
    // Records that make no artist, or an artist without a name, are dropped; the rest keep their
    // order.
    if (artist && artist->name()) artists.push_back(std::move(artist));
  }
  return artists;
}

}  // namespace artistmatch
