#pragma once
// Finds the catalogue artists the user has in the device's music library. A run reads the
// library's artists with their song counts, fingerprints that list and sends the artists not yet
// matched to the service ("v1/search/artistmatch.json"), 25 to a request, one request at a time;
// the answers are the matched catalogue artists, kept sorted and split into alphabetical sections
// (ArtistSorting.h). Matches and fingerprint are kept in the user defaults, so a later launch shows
// them at once and checks the library again only when it is due: 72 hours after the last completed
// check (on the wall clock), when that check found no music, or when the user asks (refresh).
//
// Status: every run passes through Disabled, then Running when the library is checked, then
// Finished or Failed; a run with no check due goes from Disabled straight to Finished. Cancelled
// is declared and never entered. Each change is logged ("MusicMatcher: Status changed to <name>")
// and posted as kMusicLibraryMatcherStatusChangedNotification; a run that sends requests posts
// kMusicLibraryMatcherMatchRequestsStartingNotification before the first. Both are posted on the
// main thread with the matcher as sender and as attachment (std::shared_ptr<MusicLibraryMatcher>).
//
// Threads: one serial worker (high priority) runs every step of every run: the decisions, the
// library query, the fingerprint, the saves, the sections and the handling of each reply. The
// requests answer on the main thread, which hands the reply to the worker. Each call of run,
// refresh and setIsDisabledByUser starts a new generation; a step of an older one does nothing,
// and a new run cancels the request in flight, so a late or cancelled reply never touches a later
// run. The main thread reads only what the worker published: an immutable snapshot of the status,
// the lists and the progress, handed over in the order things happened, each with its
// notification. The posting worker does not wait for the observers: a thread waiting on the
// workers (a test's tear-down, shutdown) would otherwise never return.
//
// The fingerprint: the MD5 digest of every record of the library ("query" name, "songCount") in
// order, each field marked off so that "A1" with 2 songs and "A" with 12 differ; "" for a library
// without music, which makes the next run check again.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Classes/musiclibrary/ArtistSorting.h"
#include "platform/foundation/TimeTypes.h"
#include "platform/foundation/Value.h"

class Artist;

namespace ns {
class SerialQueue;
}

inline constexpr std::string_view kMusicLibraryMatcherStatusChangedNotification =
    "MusicLibraryMatcherStatusChangedNotification";
inline constexpr std::string_view kMusicLibraryMatcherMatchRequestsStartingNotification =
    "MusicLibraryMatcherMatchRequestsStartingNotification";
// Observed by the left menu; nothing posts it.
inline constexpr std::string_view kMusicLibraryMatcherFindMatchesBatchSucceededNotification =
    "MusicLibraryMatcherFindMatchesBatchSucceededNotification";

// The stored state (standard user defaults).
inline constexpr std::string_view kMusicMatcherIsEnabledKey = "MusicMatcherIsEnabled";
inline constexpr std::string_view kMusicMatcherSavedOnKey = "MusicMatcherSavedOn";
inline constexpr std::string_view kMusicMatcherLibraryHashKey = "MusicMatcherLibraryHash";
inline constexpr std::string_view kMusicMatcherPerformedOnKey = "MusicMatcherPerformedOn";
inline constexpr std::string_view kMusicMatcherArtistsKey = "MusicMatcherArtists";

class MusicLibraryMatcher : public std::enable_shared_from_this<MusicLibraryMatcher> {
public:
  enum Status { Unknown = 0, Disabled = 1, Running = 2, Finished = 3, Failed = 4, Cancelled = 5 };
  enum RunReason { FirstTime = 0, Update = 1, Refresh = 2 };
  enum FailReason { QueryFailed = 0, RequestFailed = 1 };

  static constexpr std::size_t kBatchSize = 25;
  static constexpr std::int64_t kCheckIntervalSeconds = 259'200;  // 72 hours

  // What the main thread sees of the matcher: one immutable snapshot per published moment.
  struct Snapshot {
    Status status = Unknown;
    int failReason = QueryFailed;
    int runReason = FirstTime;
    int batchesDone = 0;
    int batchCount = 0;
    // Sorted; never null.
    std::shared_ptr<const std::vector<std::shared_ptr<Artist>>> matchedArtists;
    // Null until the matches are sectioned (and again after every reset).
    std::shared_ptr<const zarn::MatchSections> sections;
    // The number of library artists read in this run; none while the library was not read.
    std::optional<std::size_t> artistsInLibrary;
  };

  static std::shared_ptr<MusicLibraryMatcher> create();
  MusicLibraryMatcher();
  ~MusicLibraryMatcher();
  MusicLibraryMatcher(const MusicLibraryMatcher&) = delete;
  MusicLibraryMatcher& operator=(const MusicLibraryMatcher&) = delete;

  // Matching is on unless the user switched it off (no stored switch: on).
  static bool isEnabled();
  static bool isDisabledByUser();
  // Stores the person's choice only; a matcher reads it when it runs.
  static void storeIsDisabledByUser(bool disabled);
  // When the matches were last saved.
  static std::optional<ns::WallTime> lastMatchDate();
  static std::string artistNameForSorting(std::string_view name) { return zarn::artistNameForSorting(name); }
  static void sortArtists(std::vector<std::shared_ptr<Artist>>& artists);
  // The analytics bucket of a count: "0", "1-10", ..., "91-100", "101-120", ..., "951-1000",
  // "1001-1100", ..., "5001-5500", ...
  static std::string approximateCount(std::int64_t count);

  // Starts a run: the saved matches, and a check of the library when one is due.
  void run();
  // Starts a check of the whole library asked for by the user: every artist is sent again.
  void refresh();
  // Off: status Disabled and the stored matches, fingerprint and check date removed (the date of
  // the last saved matches stays). On: a run.
  void setIsDisabledByUser(bool disabled);

  // ---- Main thread: the last published snapshot ----
  const Snapshot& snapshot() const { return *published_; }
  Status status() const { return published_->status; }
  int failReason() const { return published_->failReason; }
  int runReason() const { return published_->runReason; }
  bool isRunning() const { return status() == Running; }
  const std::vector<std::shared_ptr<Artist>>& matchedArtists() const { return *published_->matchedArtists; }
  std::vector<std::string> matchingArtistSectionTitles() const;
  std::map<std::string, std::vector<std::shared_ptr<Artist>>> matchingArtistsPerSection() const;
  std::vector<std::size_t> firstArtistIndexPerSection() const;
  // Batches answered over batches planned; 0 before the first answer.
  double matchProgress() const;
  int matchProgressPercent() const;
  // The library read in this run had no artist; when none was read, the stored fingerprint says
  // so (missing or empty).
  bool libraryIsEmpty() const;

  // Puts `snapshot` where the worker's would be, without a notification (tests of observers).
  void setSnapshotForTesting(Snapshot snapshot);

private:
  struct Work;
  using Generation = std::uint64_t;

  // Runs `step` on the worker unless a later call superseded `generation` by then.
  void onWorker(Generation generation, void (MusicLibraryMatcher::*step)(Generation));
  bool isCurrent(Generation generation) const;

  // Worker steps.
  void runOnWorker(Generation generation);
  void refreshOnWorker(Generation generation);
  void disableOnWorker(Generation generation);
  void checkLibrary(Generation generation);
  bool queryLibrary();
  void takeFingerprint();
  void findMatches(Generation generation);
  void sendNextBatch(Generation generation);
  void batchAnswered(Generation generation, const ns::Value& result);
  void batchFailed(Generation generation);
  void onFindMatchesFinished(const std::string& result);
  void resetProperties();
  void loadSavedMatches();
  bool shouldCheckLibrary() const;
  void organizeMatches();
  // The hash and the date of the check, and with `withArtists` the matched artists and their date.
  void saveRun(bool withArtists);
  void setStatus(Status status);
  void mergeNewMatches();
  // Hands the worker's state to the main thread and posts `notification` there (none: progress).
  void publish(std::string_view notification);

  std::shared_ptr<ns::SerialQueue> worker_;
  std::unique_ptr<Work> work_;  // the worker's alone
  std::shared_ptr<const Snapshot> published_;
  std::atomic<Generation> generation_{0};
};
