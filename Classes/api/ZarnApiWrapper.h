#pragma once
// The process-wide holder of the older catalogue operations (ZarnApiOperations.cpp: the generic
// fetches, the ones in use and the play beacons; ZarnApiCatalogue.cpp: the ones offered and not
// used), and the one place that says which web-API base URLs are in force.
//
// The bases come from the settings (production ships https hosts). The main API follows the
// staging switch of ZarnTestUser, read anew on every call, so a switch takes effect with the next
// URL composed; the search and music-map bases always stay on production. A base has no trailing
// "/": a URL on a base is the base, "/" and the path without its leading "/".

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Classes/api/ZarnError.h"
#include "platform/foundation/Value.h"

class Artist;
class Carousel;
class Playlist;
class TourEvent;
class Video;

// Settings that hold the bases and the API proxy.
inline constexpr std::string_view kApiBaseUrlSetting = "apiBaseUrl";
inline constexpr std::string_view kApiStagingBaseUrlSetting = "apiStagingBaseUrl";
inline constexpr std::string_view kApiSearchBaseUrlSetting = "apiSearchBaseUrl";
// Only its host is used: requests with the API-proxy flag swap the production API host for it.
inline constexpr std::string_view kApiProxyBaseUrlSetting = "apiProxyBaseUrl";

// Settings of the play beacons and of this client's identity.
inline constexpr std::string_view kWatchingBeaconBaseUrlSetting = "watchingBeaconBaseUrl";
inline constexpr std::string_view kPlayStartBeaconBaseUrlSetting = "playStartBeaconBaseUrl";
inline constexpr std::string_view kClientGuidSetting = "clientGuid";
inline constexpr std::string_view kWebDomainSetting = "webDomain";

// What a synchronous operation of the older API gives.
template <class T>
struct ZarnApiResult {
  std::optional<T> value;            // nothing when the operation failed
  std::optional<zarn::Error> error;  // code 200 whenever a reply came; nothing when nothing was sent

  bool ok() const { return value.has_value(); }
};

template <class T>
using ZarnApiList = std::vector<std::shared_ptr<T>>;

// One page of a list: its entities in the reply's order, and the reply's top-level "total" as it came.
template <class T>
struct ZarnApiPage {
  ZarnApiList<T> items;
  ns::Value total;
};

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

  // --- Older catalogue operations ------------------------------------------------------------
  // Each sends one ZarnRequest. The synchronous ones block the calling thread (up to three
  // attempts of 10 s) and never throw; outside values go into their paths through ns::UrlBuilder.
  // Their error is code 200 with no failure reason whenever a reply came, so code 200 alone is
  // no success: ok() is (a reply came, and it held the member of the expected type).

  using SuccessBlock = std::function<void(const ns::Value& reply)>;
  using FailureBlock = std::function<void(const zarn::Error& error)>;

  // The whole decoded reply (the envelope with "success", "result", "total", ...), or nothing.
  // A path that begins with "http" (any case) is an absolute URL; one that does not parse is not
  // sent (error code 0). A body that is not a dictionary, array or string is not sent either: it
  // is logged, and the result has neither value nor error.
  ZarnApiResult<ns::Value> fetchDataFrom(std::string_view path, const std::optional<ns::Value>& params,
                                         std::string_view method, bool requireSessionToken, bool requireKey) const;
  // The same with `secure` set explicitly; exactly one block runs, once: on the main thread when
  // `isAsync`, else before the call returns. A body that cannot be sent fails with code 400; a
  // missing block is refused with a log line, and nothing is sent.
  void fetchDataFrom(std::string_view path, const std::optional<ns::Value>& params, std::string_view method,
                     bool requireSessionToken, bool requireKey, bool isSecure, SuccessBlock successBlock,
                     FailureBlock failureBlock, bool isAsync) const;

  // The entities behind a carousel entry: GET "/v1/<kind>/<id>.json?extended=true".
  ZarnApiResult<std::shared_ptr<Artist>> getArtist(std::string_view artistId) const;
  ZarnApiResult<std::shared_ptr<Video>> getVideo(std::string_view isrc) const;
  ZarnApiResult<std::shared_ptr<Playlist>> getPlaylist(std::string_view playlistId) const;
  // GET "/v1/url/<type>/<id>.json" for the type word "video" (with an ISRC) or "playlist" (with a
  // playlist id): the "result" dictionary with "web_url" and "short_url".
  ZarnApiResult<ns::Value> getEntityUrl(std::string_view entityType, std::string_view entityId) const;
  // GET "/v3/video/renditions/<isrc>.json" with the private key: the "result" dictionary with
  // "is_live", "streaming_type" and "renditions". A result without a non-empty "renditions" array
  // is still given, and reported (logVideoFailureNoRenditionsForISRC); a failed request is
  // reported with its code (logVideoFailureRenditionsRequestForISRC).
  ZarnApiResult<ns::Value> getRenditionInfoForVideo(std::string_view isrc) const;

  // The play beacons; their outcome is not reported. The watching beacon POSTs {"isrc",
  // "sourceType": "mobile"} to the production API host's "/watchingvideo.ashx" (the staging switch
  // does not move it); the play-start beacon GETs "/Player/PlayStart.ashx" on the beacon host with
  // "sourceId" (this client's GUID), "videoid", "userId", "domain" (the web domain) and "region"
  // (the session's country code), in that order, each value escaped.
  void beaconVideo(std::string_view isrc, bool async) const;
  void superBeaconVideo(std::string_view isrc, std::string_view userId, bool async) const;

  // Offered, not used by the application.
  // Genre keys to names; the culture is the locale, or its language with the stored country code.
  ZarnApiResult<ns::Value> getGenres() const;
  ZarnApiResult<ZarnApiList<Carousel>> getCarousel() const;
  ZarnApiResult<ZarnApiList<Video>> getTopVideos() const;
  ZarnApiResult<ZarnApiList<Artist>> getTopArtists() const;
  ZarnApiResult<ZarnApiList<Video>> getPremiereVideos() const;
  // Filters whose value is "all" go as empty values.
  ZarnApiResult<ZarnApiPage<Video>> getVideosByOrder(std::string_view order, std::int64_t offset, std::int64_t max,
                                                     std::string_view genres) const;
  ZarnApiResult<ZarnApiPage<Artist>> getArtistsByOrder(std::string_view order, std::int64_t offset, std::int64_t max,
                                                       std::string_view genre) const;
  ZarnApiResult<ZarnApiPage<Playlist>> getPlaylistsByOrder(std::string_view order, std::int64_t offset,
                                                           std::int64_t max, std::string_view genre) const;
  ZarnApiResult<ZarnApiList<Video>> getArtistVideos(std::string_view artist, std::string_view order,
                                                    std::int64_t offset, std::int64_t max) const;
  ZarnApiResult<ZarnApiList<Video>> getRecommendations(std::string_view isrc, std::int64_t max) const;
  ZarnApiResult<ZarnApiList<Artist>> getTouringArtists() const;
  ZarnApiResult<ZarnApiList<Playlist>> getStaffPicks() const;
  ZarnApiResult<ZarnApiList<Playlist>> getTopCharts() const;
  // With the session token: the "id" of each of the user's playlists.
  ZarnApiResult<ns::Value> getUserPlaylists() const;
  // With the session token: replaces the playlist's title and videos (the whole reply).
  ZarnApiResult<ns::Value> updateUserPlaylist(const Playlist& playlist) const;
  // With the session token: the new playlist's "id".
  ZarnApiResult<ns::Value> createPlaylist(const Playlist& playlist) const;
  // With the session token: ok() when the playlist was deleted.
  ZarnApiResult<bool> deletePlaylist(std::string_view playlistId) const;
  ZarnApiResult<ZarnApiList<Video>> getPlaylistVideos(std::string_view playlistId) const;
  // Videos and artists are searched on the search base, playlists on the API base.
  ZarnApiResult<ZarnApiPage<Video>> searchVideos(std::string_view query, std::int64_t offset, std::int64_t max) const;
  ZarnApiResult<ZarnApiPage<Artist>> searchArtists(std::string_view query, std::int64_t offset, std::int64_t max) const;
  ZarnApiResult<ZarnApiPage<Playlist>> searchPlaylists(std::string_view query, std::int64_t offset,
                                                       std::int64_t max) const;
  ZarnApiResult<ZarnApiList<TourEvent>> getTourEvents(std::string_view artist) const;
  // Sends nothing: the events come from elsewhere. Always empty.
  ZarnApiResult<ns::Value> getSongKickEvents() const;
  // The raw "RecommendedVideoList" of the "result" dictionary.
  ZarnApiResult<ns::Value> getRecommendedVideosForVideo(std::string_view isrc) const;
  // Asynchronous (or not) fetches: the success block gets what each names.
  // The "result" of the user's playlists, or an empty array.
  void getUserPlaylistsWithSuccessBlock(SuccessBlock successBlock, FailureBlock failureBlock, bool async) const;
  // Exchanges the session's Facebook access token; the whole reply, or an empty dictionary. The
  // Facebook id is not sent.
  void getUserSessionWithFacebookId(std::string_view facebookId, SuccessBlock successBlock, FailureBlock failureBlock,
                                    bool async) const;
  // The whole reply, or an empty dictionary.
  void createPlaylistWithTitle(std::string_view title, std::string_view description, std::string_view isrc,
                               SuccessBlock successBlock, FailureBlock failureBlock, bool async) const;
  // The older start-up check (POST "/v2/authentication.json", synchronous): true when the
  // application may go on; otherwise the standard alert of the reason was shown. `networkStatus`
  // 2 is Wi-Fi. A passed check stores the country code like ZMAuthentication does.
  bool handleAuthentication(std::string_view version, int networkStatus) const;
};
