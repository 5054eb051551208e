#pragma once
// The endpoints of the paged lists: the videos and artists lists of the web API (one page each,
// by offset and max, with an optional genre and a sort order), the two feeds of the product's web
// site (the shows, and the emerging-artist show), and an episode's playlist or single video.
// Every outside value is one escaped query value or path segment: a genre key holding "&" stays
// one value, a playlist id holding "/" stays one segment. Each request is given unstarted.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/TimeTypes.h"
#include "platform/foundation/URL.h"

class ZMRequest;

namespace lists {

// One page of a sorted list.
struct ListPage {
  std::int64_t offset = 0;
  std::int64_t max = 0;
  std::optional<std::string> genreKey;  // none: every genre
  std::string order;
};

// The sort order that asks for a new random page each time: its requests carry the time.
inline constexpr std::string_view kRandomOrder = "Random";

// "<api base>/v1/video/list.json?offset=&max=[&genres=]&order=[&r=<seconds since 1970, six
// decimals>]": "r" only for the random order, from `now`.
std::string videoListURL(const ListPage& page, ns::WallTime now);
// "<api base>/v1/artist/list.json?offset=&max=[&genres=]&order=".
std::string artistListURL(const ListPage& page);
// The web site's feeds: "<web site>/c/shows.json" and "<web site>/c/kivel/artists.json".
std::optional<ns::URL> showsFeedURL();
std::optional<ns::URL> emergingArtistShowURL();

std::shared_ptr<ZMRequest> absolute(const std::string& url);
// "v2/playlist/<id>.json" and "v1/video/<isrc>.json" on the web API.
std::shared_ptr<ZMRequest> episodePlaylist(std::string_view playlistId);
std::shared_ptr<ZMRequest> episodeVideo(std::string_view isrc);

}  // namespace lists
