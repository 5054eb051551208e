// The older catalogue fetches and the play beacons.
//
// GET /v1/artist/<id>.json, /v1/video/<isrc>.json, /v1/playlist/<id>.json and
// /v3/video/renditions/<isrc>.json answer with the fixture of that id (fixtures/v1/artist/<id>.json
// and so on); an id without a fixture gets 404 {"success": false}. Renditions also want the
// private-key header (401 without it). USV111300002 has an empty "renditions" list. Stream URLs in
// the renditions fixtures name "http://127.0.0.1/"; the reply names the running service instead,
// so that players fetch the streams of MediaRoutes.cpp from it.
// GET /v2/playlist/<id>.json answers the same way for the playlists with ids that are not numbers.
// Programmed playlists: 701 and 12345 under v1, road-trip-mix and ab-12 under v2 (701 and ab-12
// hold entries among their videos that are no video records); v2 "withdrawn" answers
// {"success": false} with its message.
// GET /v1/url/<type>/<id>.json makes the links of any video or playlist.
// POST /watchingvideo.ashx and GET /Player/PlayStart.ashx answer "OK"; tests read what they got
// from the recorded requests.
// The lists after a video: GET /v1/artist/<id>/videos.json answers fixtures/v1/artist/videos/<id>.json
// (artist 4720: three videos, the first being USV111300020), and GET
// /v1/recommendation/videos.json?isrc=<isrc> answers fixtures/v1/recommendation/isrc/<isrc>.json
// (USV111300020: three videos, one also in artist 4720's list, one USV111300020 itself); others 404.
// USV111300020's own record is extended (credits and an iTunes buy link).
// GET /v2/featured/carousel.json answers fixtures/v2/featured/carousel.json (four entries: a video,
// an artist site link, a playlist and a store link, each with a small PNG picture of this service);
// fixtures/v2/featured/carousel/ holds the unusable replies (not an array, nothing usable, one bad
// element) for replaceFixture.

#include <algorithm>
#include <cctype>
#include <string>

#include "service/Service.h"

namespace zarn::service {

namespace {

// Ids name fixture files: letters, digits, "-" and "_" only.
bool isPlainId(const std::string& id) {
  return !id.empty() &&
         std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; });
}

std::string withServiceAddress(std::string text, const std::string& baseUrl) {
  static const std::string placeholder = "http://127.0.0.1/";
  for (std::size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at)) {
    text.replace(at, placeholder.size(), baseUrl + "/");
    at += baseUrl.size() + 1;
  }
  return text;
}

// Answers `pattern` with fixtures/<folder>/<param>.json.
void fixtureById(Service& service, const std::string& pattern, const std::string& folder, const std::string& param,
                 bool needsKey = false, bool namesService = false) {
  service.route("GET", pattern, [&service, folder, param, needsKey, namesService](const Request& request) {
    if (needsKey && !request.header("X-ZARN-Private-Key")) {
      return Reply::json({{"success", false}, {"message", "Unauthorized"}}, 401);
    }
    const std::string id = request.params.at(param);
    if (!isPlainId(id)) return Reply::notFound();
    auto content = service.readFixture(folder + "/" + id + ".json");
    if (content && namesService) *content = withServiceAddress(std::move(*content), service.baseUrl());
    return content ? Reply::text(std::move(*content), "application/json") : Reply::notFound();
  });
}

}  // namespace

void addCatalogueRoutes(Service& service) {
  fixtureById(service, "/v1/artist/:id.json", "v1/artist", "id");
  fixtureById(service, "/v1/video/:isrc.json", "v1/video", "isrc");
  fixtureById(service, "/v1/playlist/:id.json", "v1/playlist", "id");
  fixtureById(service, "/v2/playlist/:id.json", "v2/playlist", "id");
  fixtureById(service, "/v3/video/renditions/:isrc.json", "v3/video/renditions", "isrc", true, true);
  service.route("GET", "/v1/url/:type/:id.json", [](const Request& request) {
    const std::string type = request.params.at("type");
    const std::string id = request.params.at("id");
    if ((type != "video" && type != "playlist") || !isPlainId(id)) return Reply::notFound();
    return Reply::json({{"success", true},
                        {"result",
                         {{"web_url", "https://www.zarn.com/" + type + "/" + id},
                          {"short_url", "https://zarn.ly/" + type.substr(0, 1) + id}}}});
  });
  service.route("GET", "/v2/featured/carousel.json", [&service](const Request&) {
    auto content = service.readFixture("v2/featured/carousel.json");
    if (!content) return Reply::notFound();
    return Reply::text(withServiceAddress(std::move(*content), service.baseUrl()), "application/json");
  });
  service.route("POST", "/watchingvideo.ashx", [](const Request&) { return Reply::text("OK"); });
  service.route("GET", "/Player/PlayStart.ashx", [](const Request&) { return Reply::text("OK"); });
  fixtureById(service, "/v1/artist/:id/videos.json", "v1/artist/videos", "id");
  service.route("GET", "/v1/recommendation/videos.json", [&service](const Request& request) {
    const std::string isrc = request.query("isrc").value_or("");
    if (!isPlainId(isrc)) return Reply::notFound();
    auto content = service.readFixture("v1/recommendation/isrc/" + isrc + ".json");
    return content ? Reply::text(std::move(*content), "application/json") : Reply::notFound();
  });
}

}  // namespace zarn::service
