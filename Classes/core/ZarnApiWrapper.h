#pragma once
// The process-wide holder of the older catalogue operations, and the one place that says which
// web-API base URLs are in force.
//
// The bases come from the settings (production ships https hosts). The main API follows the
// staging switch of ZarnTestUser, read anew on every call, so a switch takes effect with the next
// URL composed; the search and music-map bases always stay on production. A base has no trailing
// "/": a URL on a base is the base, "/" and the path without its leading "/".

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "Classes/core/ZarnError.h"

namespace ns {
using Value = nlohmann::json;
}  // namespace ns

// Settings that hold the bases and the API proxy.
inline constexpr std::string_view kApiBaseUrlSetting = "apiBaseUrl";
inline constexpr std::string_view kApiStagingBaseUrlSetting = "apiStagingBaseUrl";
inline constexpr std::string_view kApiSearchBaseUrlSetting = "apiSearchBaseUrl";
// Only its host is used: requests with the API-proxy flag swap the production API host for it.
inline constexpr std::string_view kApiProxyBaseUrlSetting = "apiProxyBaseUrl";

class ZarnApiWrapper {
public:
  static ZarnApiWrapper& sharedInstance();

  // The staging switch of ZarnTestUser.
  bool useStagingApi() const;

  // The main API: staging or production by the switch.
  std::string apiBaseUrl() const;
  // The base of requests that carry a session token or a password: the same URL as apiBaseUrl.
  std::string apiSecureBaseUrl() const;
  // Always production.
  std::string apiSearchBaseUrl() const;
  // Always the production main API.
  std::string apiMusicMapsBaseUrl() const;

  // Host names, with the port when the setting names one ("api.zarn.com", "127.0.0.1:8765"):
  // of the production main API, and of the API proxy.
  std::string productionApiHost() const;
  std::string apiProxyHost() const;

  // --- Older catalogue operations that entities fetch on demand -------------------------------
  // Synchronous on the calling thread. They give the reply's "result" dictionary, or nothing; the
  // error is always written (code 200 with a result). The older request layer they run on is not
  // built yet: until it is, each gives nothing at once, sends no request, and writes
  // zarn::notAvailableError(). Outside values (ISRCs, ids) go into the paths as escaped segments.

  // GET "/v1/url/<type>/<id>.json" for the type word "video" (with an ISRC) or "playlist" (with a
  // playlist id): "web_url" and "short_url".
  std::optional<ns::Value> getEntityUrl(std::string_view entityType, std::string_view entityId,
                                        std::optional<zarn::Error>& error) const;
  // GET "/v3/video/renditions/<isrc>.json" with the private key: "is_live", "streaming_type" and
  // "renditions".
  std::optional<ns::Value> getRenditionInfoForVideo(std::string_view isrc, std::optional<zarn::Error>& error) const;
};
