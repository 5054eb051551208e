#pragma once
// Helpers for the music-library matcher's tests: a library of artists with song counts, the
// statuses a matcher posts, and what the service was asked.

#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "Classes/model/Artist.h"
#include "Classes/musiclibrary/MusicLibraryMatcher.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/MusicLibrary.h"
#include "service/ArtistMatch.h"
#include "service/Service.h"

namespace zarn::test {

// The device's library: each artist with that many songs.
inline void setLibrary(const std::vector<std::pair<std::string, int>>& artists) {
  std::vector<media::LibrarySong> songs;
  for (const auto& [artist, count] : artists) {
    for (int i = 0; i < count; ++i) songs.push_back({artist, fmt::format("Song {}", i + 1)});
  }
  media::MusicLibrary::defaultLibrary().setSongs(std::move(songs));
}

// `count` artists the catalogue does not know, one song each: "Artist 001", ...
inline std::vector<std::pair<std::string, int>> unknownArtists(int count, int from = 1) {
  std::vector<std::pair<std::string, int>> artists;
  for (int i = from; i < from + count; ++i) artists.emplace_back(fmt::format("Artist {:03}", i), 1);
  return artists;
}

inline std::string statusName(int status) {
  static const char* const kNames[] = {"Unknown", "Disabled", "Running", "Finished", "Failed", "Cancelled"};
  return kNames[status];
}

// The statuses and request starts a matcher posts, as "Running", "requests", ... in order.
class MatcherEvents {
public:
  explicit MatcherEvents(const MusicLibraryMatcher& matcher) {
    auto& center = ns::NotificationCenter::defaultCenter();
    status_ = center.addObserver(
        kMusicLibraryMatcherStatusChangedNotification,
        [this, &matcher](const ns::Notification&) { events.push_back(statusName(matcher.status())); }, &matcher);
    requests_ = center.addObserver(
        kMusicLibraryMatcherMatchRequestsStartingNotification,
        [this](const ns::Notification&) { events.push_back("requests"); }, &matcher);
  }
  std::vector<std::string> events;

private:
  ns::ObserverToken status_;
  ns::ObserverToken requests_;
};

// The bodies the service received for artist matching, in order.
inline std::vector<ns::Value> matchBodies(const service::Service& service) {
  std::vector<ns::Value> bodies;
  for (const auto& request : service.requestsTo(service::ArtistMatch::kPath)) bodies.push_back(request.jsonBody());
  return bodies;
}

inline std::vector<std::string> names(const std::vector<std::shared_ptr<Artist>>& artists) {
  std::vector<std::string> out;
  for (const auto& artist : artists) out.push_back(artist && artist->name() ? *artist->name() : "(none)");
  return out;
}

}  // namespace zarn::test
