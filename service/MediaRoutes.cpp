// The streams players fetch and the recommendation sessions of continuous play.
//
// GET /streams/<path> answers the HLS playlists of fixtures/streams/ with the HLS media type:
// USV111300001/master.m3u8 (two variants, 1500000 and 400000 bits per second), its on-demand
// variants high.m3u8 and low.m3u8 (25.5 s each), live/live.m3u8 (no end tag) and broken/page.m3u8
// (a web page, not a playlist), and the streams the catalogue makes for its other videos
// (catalogue/<isrc>/master.m3u8, high.m3u8, low.m3u8; Catalogue.h). Segments are never fetched
// and are not served.
//
// GET /v1/recommendation/CreateSession/<Video|Artist|Genre>/<key>.json opens a session named
// "<kind>-<key>" and recommends the first video of fixtures/v1/recommendation/videos.json; each
// GET /v1/recommendation/GetNextVideo/<session id>.json recommends the next one of that list,
// starting over after the last. An unknown session gets 404.

#include <cctype>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "service/Catalogue.h"
#include "service/Service.h"

namespace zarn::service {

namespace {

constexpr const char* kHlsMediaType = "application/vnd.apple.mpegurl";

// Path segments of letters, digits, "-", "_" and "." (no "..").
bool isPlainPath(const std::string& path) {
  if (path.empty() || path.find("..") != std::string::npos) return false;
  for (const unsigned char c : path) {
    if (!std::isalnum(c) && c != '-' && c != '_' && c != '.' && c != '/') return false;
  }
  return true;
}

struct RecommendationSessions {
  std::mutex mutex;
  std::map<std::string, std::size_t> next;  // session id -> index of the next recommendation
};

}  // namespace

void addMediaRoutes(Service& service) {
  service.route("GET", "/streams/*", [&service](const Request& request) {
    const std::string rest = request.path.substr(std::string("/streams/").size());
    if (!isPlainPath(rest) || !rest.ends_with(".m3u8")) return Reply::notFound();
    auto content = service.readFixture("streams/" + rest);
    if (!content) content = service.catalogue().madeStream(rest);
    return content ? Reply::text(std::move(*content), kHlsMediaType) : Reply::notFound();
  });

  auto sessions = std::make_shared<RecommendationSessions>();
  auto recommendation = [&service](std::size_t index) {
    const auto list = ns::Value::parse(service.readFixture("v1/recommendation/videos.json").value_or("[]"));
    return list.empty() ? ns::Value() : list.at(index % list.size());
  };
  service.route("GET", "/v1/recommendation/CreateSession/:kind/:key.json",
                [sessions, recommendation](const Request& request) {
                  const std::string& kind = request.params.at("kind");
                  if (kind != "Video" && kind != "Artist" && kind != "Genre") return Reply::notFound();
                  const std::string id = kind + "-" + request.params.at("key");
                  {
                    std::lock_guard lock(sessions->mutex);
                    sessions->next[id] = 1;
                  }
                  return Reply::json(
                      {{"success", true}, {"result", {{"session_id", id}, {"recommended_video", recommendation(0)}}}});
                });
  service.route("GET", "/v1/recommendation/GetNextVideo/:session.json",
                [sessions, recommendation](const Request& request) {
                  std::size_t index = 0;
                  {
                    std::lock_guard lock(sessions->mutex);
                    const auto found = sessions->next.find(request.params.at("session"));
                    if (found == sessions->next.end()) return Reply::notFound();
                    index = found->second++;
                  }
                  return Reply::json({{"success", true}, {"result", {{"recommended_video", recommendation(index)}}}});
                });
}

}  // namespace zarn::service
