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
// "<kind>-<key>" over the catalogue's recommendations for the key (Catalogue::recommendations: the
// artist's or the genre's videos, then the most viewed from a place the key picks) and recommends
// the first; each GET /v1/recommendation/GetNextVideo/<session id>.json recommends the next one, so
// that a session plays each of the catalogue's videos at most once before it starts over. A key
// the catalogue does not know (an ISRC it does not hold, an artist's name of no artist) still opens
// a session over the most viewed. An unknown session gets 404.

#include <cctype>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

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

struct RecommendationSession {
  std::vector<ns::Value> videos;
  std::size_t next = 0;
};

struct RecommendationSessions {
  std::mutex mutex;
  std::map<std::string, RecommendationSession> open;  // by session id
};

Reply recommending(const ns::Value& video, const std::string* sessionId) {
  ns::Value result = {{"recommended_video", video}};
  if (sessionId) result["session_id"] = *sessionId;
  return Reply::json({{"success", true}, {"result", std::move(result)}});
}

}  // namespace

void addMediaRoutes(Service& service) {
  service.route("GET", "/streams/*", [&service](const Request& request) {
    const std::string rest = request.path.substr(std::string("/streams/").size());
    if (!isPlainPath(rest) || !rest.ends_with(".m3u8")) return notAnswered(request, "\"" + rest + "\" is no stream");
    auto content = service.readFixture("streams/" + rest);
    if (!content) content = service.catalogue().madeStream(rest);
    if (!content) return notAnswered(request, "there is no stream " + rest);
    return Reply::text(std::move(*content), kHlsMediaType);
  });

  auto sessions = std::make_shared<RecommendationSessions>();
  service.route("GET", "/v1/recommendation/CreateSession/:kind/:key.json",
                [sessions, &catalogue = service.catalogue()](const Request& request) {
                  const std::string& kind = request.params.at("kind");
                  if (kind != "Video" && kind != "Artist" && kind != "Genre") {
                    return notAnswered(request, "\"" + kind + "\" is no kind of session");
                  }
                  const std::string id = kind + "-" + request.params.at("key");
                  RecommendationSession session{catalogue.recommendations(kind, request.params.at("key")), 1};
                  if (session.videos.empty()) return notAnswered(request, "nothing to recommend for " + id);
                  const ns::Value first = session.videos.front();
                  {
                    std::lock_guard lock(sessions->mutex);
                    sessions->open[id] = std::move(session);
                  }
                  return recommending(first, &id);
                });
  service.route("GET", "/v1/recommendation/GetNextVideo/:session.json", [sessions](const Request& request) {
    ns::Value video;
    {
      std::lock_guard lock(sessions->mutex);
      const auto found = sessions->open.find(request.params.at("session"));
      if (found == sessions->open.end()) return notAnswered(request, "no session " + request.params.at("session"));
      RecommendationSession& session = found->second;
      video = session.videos.at(session.next++ % session.videos.size());
    }
    return recommending(video, nullptr);
  });
}

}  // namespace zarn::service
