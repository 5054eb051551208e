#pragma once
// The web API of the catalogue, in one place: videos, artists and playlists by id, the ordered
// lists, an artist's videos, the recommendations (lists and the sessions of continuous play) and a
// video's renditions. Every path is composed here, each outside value escaped on its own (an id is
// one path segment, every query value is escaped), and the replies are read here.
//
// The paths serve the synchronous operations of ZarnApiWrapper, which take a path; the screens
// and the player take an unstarted ZMRequest, set up as its endpoint needs, and start it in their
// request scope:
//
//   requestScope().hold(catalogue::video(isrc)->startAsyncWithCompletion(
//       ns::bindWeak(weak_from_this(), &Screen::videoArrived), ...));

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

class Carousel;
class Rendition;
class Video;
class ZMRequest;

namespace catalogue {

// Whether the records of a reply are the full ones: "extended=true" asks for them, and nothing is
// sent for the brief ones.
enum class Detail { Brief, Extended };

// One page of an ordered list: sent as "order", "offset" and "max", in that order.
struct Page {
  std::string_view order;
  std::int64_t offset = 0;
  std::int64_t max = 0;
};

// What names a recommendation session: a video's ISRC, an artist's URL-safe name or a genre key.
enum class SessionKind { Video, Artist, Genre };

// ---- Paths ----------------------------------------------------------------------------------------
// By id, always with the full record: "/v1/video/<isrc>.json?extended=true", and the same for
// "artist" and "playlist".
std::string videoPath(std::string_view isrc);
std::string artistPath(std::string_view artistId);
std::string playlistPath(std::string_view playlistId);
// A playlist a link names: numeric ids live under "v1", the others under "v2".
std::string linkedPlaylistPath(std::string_view playlistId);

// The ordered lists, filtered by genre; a filter "all" is sent as an empty value. Artists come
// with their full records.
std::string videoListPath(const Page& page, std::string_view genres);
std::string artistListPath(const Page& page, std::string_view genre);
std::string playlistListPath(const Page& page, std::string_view genre);
// The fixed lists: the touring artists and the top charts.
std::string touringArtistsPath();
std::string topChartsPath();
// The home screen's featured carousel, with the full records of what it features.
std::string carouselPath();

// "/v1/artist/<id>/videos.json" with the page; with no order, the service's own.
std::string artistVideosPath(std::string_view artistId, const Page& page);
// "/v1/artist/<id>/tours.json", up to the end of the tour calendar.
std::string artistToursPath(std::string_view artistId);

// "/v1/recommendation/videos.json" with "isrc" and "max".
std::string recommendationsPath(std::string_view isrc, std::int64_t max, Detail detail);
// Every recommendation for one video, with the full records.
std::string allRecommendationsPath(std::string_view isrc);
// "/v1/recommendation/CreateSession/<Video|Artist|Genre>/<key>.json".
std::string recommendationSessionPath(SessionKind kind, std::string_view key);
// "/v1/recommendation/GetNextVideo/<session id>.json".
std::string nextRecommendationPath(std::string_view sessionId);

// "/v3/video/renditions/<isrc>.json"; the service answers it only with the device's private key.
std::string renditionsPath(std::string_view isrc);
// The web and short links of an entity ("video" or "playlist") by its id.
std::string entityUrlPath(std::string_view entityType, std::string_view entityId);

// ---- Requests, not started ------------------------------------------------------------------------
std::shared_ptr<ZMRequest> video(std::string_view isrc);
std::shared_ptr<ZMRequest> artist(std::string_view artistId);
std::shared_ptr<ZMRequest> playlist(std::string_view playlistId);
std::shared_ptr<ZMRequest> linkedPlaylist(std::string_view playlistId);
std::shared_ptr<ZMRequest> videoList(const Page& page, std::string_view genres);
std::shared_ptr<ZMRequest> artistList(const Page& page, std::string_view genre);
std::shared_ptr<ZMRequest> playlistList(const Page& page, std::string_view genre);
std::shared_ptr<ZMRequest> artistVideos(std::string_view artistId, const Page& page);
std::shared_ptr<ZMRequest> carousel();
std::shared_ptr<ZMRequest> recommendations(std::string_view isrc, std::int64_t max, Detail detail);
// On the secure base, with the device's private key.
std::shared_ptr<ZMRequest> renditions(std::string_view isrc);
std::shared_ptr<ZMRequest> recommendationSession(SessionKind kind, std::string_view key);
// With the session token.
std::shared_ptr<ZMRequest> nextRecommendation(std::string_view sessionId);

// ---- Replies ----------------------------------------------------------------------------------------
// The videos of a list reply's result (an array of video records); none when it is no array.
std::vector<std::shared_ptr<Video>> videosOf(const ns::Value& result);
// The entries of a carousel reply's result (an array of carousel records), in order; none when it
// is no array.
std::vector<std::shared_ptr<Carousel>> carouselsOf(const ns::Value& result);
// The renditions of a renditions reply's result; nothing when it has no "renditions" array.
std::optional<std::vector<std::shared_ptr<Rendition>>> renditionsOf(const ns::Value& result);
// The "session_id" of a session reply.
std::optional<std::string> sessionIdOf(const ns::Value& result);
// The "recommended_video" of a session or next-video reply, when it makes a video.
std::shared_ptr<Video> recommendedVideoOf(const ns::Value& result);

}  // namespace catalogue
