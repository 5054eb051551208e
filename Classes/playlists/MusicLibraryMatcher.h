#pragma once
// Matches the artists of the device's music library against the catalogue. Not built yet: `run`
// only logs that; the status and the matched artists are the state the left menu's badge reads.
// Status changes are posted on the main thread with the matcher as the sender and as the
// attachment (std::shared_ptr<MusicLibraryMatcher>).

#include <memory>
#include <string_view>
#include <vector>

class Artist;

inline constexpr std::string_view kMusicLibraryMatcherStatusChangedNotification =
    "MusicLibraryMatcherStatusChangedNotification";
inline constexpr std::string_view kMusicLibraryMatcherMatchRequestsStartingNotification =
    "MusicLibraryMatcherMatchRequestsStartingNotification";
// Observed by the left menu; nothing posts it.
inline constexpr std::string_view kMusicLibraryMatcherFindMatchesBatchSucceededNotification =
    "MusicLibraryMatcherFindMatchesBatchSucceededNotification";

class MusicLibraryMatcher : public std::enable_shared_from_this<MusicLibraryMatcher> {
public:
  enum Status { Unknown = 0, Disabled = 1, Running = 2, Finished = 3, Failed = 4, Cancelled = 5 };

  static std::shared_ptr<MusicLibraryMatcher> create() { return std::make_shared<MusicLibraryMatcher>(); }

  Status status() const { return status_; }
  void setStatus(Status status) { status_ = status; }
  const std::vector<std::shared_ptr<Artist>>& matchedArtists() const { return matchedArtists_; }
  void setMatchedArtists(std::vector<std::shared_ptr<Artist>> artists) { matchedArtists_ = std::move(artists); }

  // Would match the device's library on a background queue: not built yet (logged).
  void run();

private:
  Status status_ = Unknown;
  std::vector<std::shared_ptr<Artist>> matchedArtists_;
};
