// The older catalogue fetches and the play beacons.
//
// GET /v1/artist/<id>.json and /v1/video/<isrc>.json answer the fixture of that id
// (fixtures/v1/artist/<id>.json and so on) as written, else the catalogue's record (Catalogue.h);
// an id the catalogue does not hold gets 404 {"success": false}. GET /v3/video/renditions/<isrc>.json
// answers its fixture too (USV111300002 has an empty "renditions" list, others a live or damaged
// reply), else the stream the catalogue makes for the video; it wants the private-key header (401
// without it). GET /v1/playlist/<id>.json answers the fixture of that id.
// GET /v2/playlist/<id>.json answers the same way for the playlists with ids that are not numbers.
// Programmed playlists: 701 and 12345 under v1, road-trip-mix and ab-12 under v2 (701 and ab-12
// hold entries among their videos that are no video records); v2 "withdrawn" answers
// {"success": false} with its message.
// POST /watchingvideo.ashx and GET /Player/PlayStart.ashx answer "OK"; tests read what they got
// from the recorded requests.
// The lists after a video: GET /v1/artist/<id>/videos.json answers fixtures/v1/artist/videos/<id>.json
// (artist 4720: three videos, the first being USV111300020), else the catalogue's videos of the
// artist a page at a time ("offset", "max"); GET /v1/recommendation/videos.json?isrc=<isrc> answers
// fixtures/v1/recommendation/isrc/<isrc>.json (USV111300020: three videos, one also in artist
// 4720's list, one USV111300020 itself); another video of the catalogue is recommended the
// first ten most viewed today but itself; others 404.
// USV111300020's own record is extended (credits and an iTunes buy link).
// GET /v2/featured/carousel.json answers fixtures/v2/featured/carousel.json (four entries: a video,
// an artist site link, a playlist and a store link, each with a small PNG picture of this service);
// fixtures/v2/featured/carousel/ holds the unusable replies (not an array, nothing usable, one bad
// element) for replaceFixture.

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>

#include "service/Catalogue.h"
#include "service/Service.h"

namespace zarn::service {

namespace {

constexpr std::size_t kRecommendations = 10;

// Ids name fixture files: letters, digits, "-" and "_" only.
bool isPlainId(const std::string& id) {
  return !id.empty() &&
         std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; });
}

std::size_t countFromQuery(const Request& request, std::string_view name, std::size_t fallback) {
  const auto text = request.query(name);
  std::size_t value = 0;
  if (!text) return fallback;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  return error == std::errc() && end == text->data() + text->size() ? value : fallback;
}

Reply catalogueSuccess(const ns::Value& result) { return Reply::json({{"success", true}, {"result", result}}); }

// Answers `pattern` with fixtures/<folder>/<id>.json as written, else with what `made` makes of
// the id (nothing: 404).
void fixtureOrMade(Service& service, const std::string& pattern, const std::string& folder, const std::string& param,
                   std::function<std::optional<ns::Value>(const Request&, const std::string&)> made,
                   bool needsKey = false) {
  service.route("GET", pattern, [&service, folder, param, made, needsKey](const Request& request) {
    if (needsKey && !request.header("X-ZARN-Private-Key")) {
      return Reply::json({{"success", false}, {"message", "Unauthorized"}}, 401);
    }
    const std::string id = request.params.at(param);
    const std::string file = folder + "/" + id + ".json";
    if (!isPlainId(id)) return notAnswered(request, "\"" + id + "\" names no fixture file");
    if (auto content = service.readFixture(file)) return Reply::text(std::move(*content), "application/json");
    if (const auto record = made ? made(request, id) : std::nullopt) return catalogueSuccess(*record);
    return notAnswered(request,
                       "there is no fixture file " + file + (made ? ", and the catalogue holds no such id" : ""));
  });
}

}  // namespace

void addCatalogueRoutes(Service& service) {
  const auto& catalogue = service.catalogue();
  fixtureOrMade(service, "/v1/artist/:id.json", "v1/artist", "id",
                [&catalogue](const Request&, const std::string& id) { return catalogue.artist(id); });
  fixtureOrMade(service, "/v1/video/:isrc.json", "v1/video", "isrc",
                [&catalogue](const Request&, const std::string& isrc) { return catalogue.video(isrc); });
  fixtureOrMade(service, "/v1/playlist/:id.json", "v1/playlist", "id", nullptr);
  fixtureOrMade(service, "/v2/playlist/:id.json", "v2/playlist", "id", nullptr);
  fixtureOrMade(
      service, "/v3/video/renditions/:isrc.json", "v3/video/renditions", "isrc",
      [&catalogue](const Request&, const std::string& isrc) { return catalogue.madeRenditions(isrc); }, true);
  service.fixture("GET", "/v2/featured/carousel.json");
  service.route("POST", "/watchingvideo.ashx", [](const Request&) { return Reply::text("OK"); });
  service.route("GET", "/Player/PlayStart.ashx", [](const Request&) { return Reply::text("OK"); });
  fixtureOrMade(service, "/v1/artist/:id/videos.json", "v1/artist/videos", "id",
                [&catalogue](const Request& request, const std::string& id) -> std::optional<ns::Value> {
                  auto videos = catalogue.artistVideos(id);
                  if (!videos) return std::nullopt;
                  const std::size_t offset = std::min(countFromQuery(request, "offset", 0), videos->size());
                  const std::size_t max = countFromQuery(request, "max", videos->size());
                  ns::Value page = ns::Value::array();
                  for (std::size_t i = offset; i < videos->size() && i - offset < max; ++i)
                    page.push_back(videos->at(i));
                  return page;
                });
  service.route("GET", "/v1/recommendation/videos.json", [&service](const Request& request) {
    const std::string isrc = request.query("isrc").value_or("");
    if (!isPlainId(isrc)) return notAnswered(request, "\"" + isrc + "\" is no ISRC");
    if (auto content = service.readFixture("v1/recommendation/isrc/" + isrc + ".json")) {
      return Reply::text(std::move(*content), "application/json");
    }
    const auto& catalogue = service.catalogue();
    if (!catalogue.video(isrc)) return notAnswered(request, "the catalogue holds no video " + isrc);
    ns::Value recommended = ns::Value::array();
    for (int place = 1; recommended.size() < kRecommendations; ++place) {
      ns::Value video = catalogue.mostViewed(place);
      if (video.value("isrc", "") != isrc) recommended.push_back(std::move(video));
    }
    return catalogueSuccess(recommended);
  });
}

}  // namespace zarn::service
