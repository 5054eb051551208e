/*
 * Builds each request of the user-playlist endpoints and reads two kinds of replies. Every builder
 * goes through one helper that sets the verb, the relative path and the session token, and marks
 * whether the success block gets the whole reply. `update` and `remove` ask for the whole reply so
 * that `refusal` can read its "success" flag. `videosOf` reads the "videos" of a fetched record.
 */
#include "Classes/playliststore/PlaylistRequests.h"

#include "Classes/api/ZMRequest.h"
#include "Classes/model/EntityReadings.h"
#include "Classes/model/ZMVideo.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"

namespace playlistrequests {

namespace {

// `wholeReply` is passed to setReturnFullResultInSuccessBlock; only `update` and `remove` pass
// true, and every other request leaves it false.
std::shared_ptr<ZMRequest> request(std::string verb, const std::string& path, bool wholeReply = false) {
  auto request = ZMRequest::requestWithRelativeURL(path);
  request->setHttpVerb(std::move(verb));
  request->setAddSessionToken(true);
  request->setReturnFullResultInSuccessBlock(wholeReply);
  return request;
}

// The id is escaped as a single path segment before the ".json" suffix is added.
std::string playlistPath(const std::string& id) { return "/v1/userplaylist/" + ns::escapePathSegment(id) + ".json"; }

// Each query value is escaped on its own, so a title holding "&" or "=" stays inside its own
// parameter.
std::string q(std::string_view value) { return ns::escapeQueryValue(value); }

}  // namespace

std::shared_ptr<ZMRequest> list() { return request("GET", "v1/userplaylists.json"); }

std::shared_ptr<ZMRequest> fetch(const std::string& id) { return request("GET", playlistPath(id)); }

std::shared_ptr<ZMRequest> create(const std::string& title, const std::string& description, const std::string& isrcs) {
  return request("PUT", "/v1/userplaylist.json?includePlaylist=true&title=" + q(title) +
                            "&description=" + q(description) + "&isrcs=" + q(isrcs));
}

std::shared_ptr<ZMRequest> update(const Playlist& playlist, const std::string& isrcs, bool append) {
  // Absent id, title or description are sent as empty strings; `append` becomes the literal "true"
  // or "false".
  const std::string path = playlistPath(playlist.playlistId().value_or("")) +
                           "?title=" + q(playlist.title().value_or("")) +
                           "&description=" + q(playlist.playlistDescription().value_or("")) + "&isrcs=" + q(isrcs) +
                           "&append=" + (append ? "true" : "false");
  return request("POST", path, true);
}

std::shared_ptr<ZMRequest> remove(const std::string& id) { return request("DELETE", playlistPath(id), true); }

// A reply that is no object, or that has no "success" member, counts as no refusal; only an
// explicit false gives an error. For example {"success":false,"error_code":3,"message":"x"} gives
// an error with code 3 and message "x", and [] gives none.
std::optional<zarn::Error> refusal(const ns::Value& reply) {
  const ns::Value* success = reply.is_object() ? ns::member(reply, "success") : nullptr;
  if (!success || ns::boolValue(*success)) return std::nullopt;
  std::optional<std::string> message;
  // A "message" that is not a string leaves the error without a message.
  if (const ns::Value* text = ns::member(reply, "message"); text && text->is_string())
    message = text->get<std::string>();
  return zarn::Error(std::string(ZMRequest::kErrorDomain), ns::integerForKey(reply, "error_code"), message);
}

std::optional<Playlist::Videos> videosOf(const ns::Value& result, std::string_view notDictionaryLog,
                                         std::string_view notArrayLog) {
  // The two checks log different texts, so the log shows which one failed.
  if (!result.is_object()) {
    ns::log(notDictionaryLog);
    return std::nullopt;
  }
  const ns::Value* videos = ns::member(result, "videos");
  if (!videos || !videos->is_array()) {
    ns::log(notArrayLog);
    return std::nullopt;
  }
  return zarn::entitiesOf<ZMVideo, Video>(*videos);
}

}  // namespace playlistrequests
