/*
 * Runs library matching on one serial worker. Each public call bumps the generation and queues a
 * step. The worker reads the library into sorted, deduplicated records and fingerprints them. It
 * then either keeps the saved matches or sends the unmatched artists batch by batch, and each
 * reply is queued back onto the worker. All run state sits in Work, which only the worker touches;
 * the main thread sees only the Snapshot objects built by publish and swapped in through
 * dispatchMain. Answers gather in newMatches and are merged into the sorted matchedArtists at each
 * notifying publish or at the end, and saveRun writes the outcome to the user defaults in one
 * call.
 */
#include "Classes/musiclibrary/MusicLibraryMatcher.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/api/RequestTask.h"
#include "Classes/api/ZarnRequest.h"
#include "Classes/model/Artist.h"
#include "Classes/musiclibrary/ArtistMatchRequests.h"
#include "Classes/musiclibrary/Stopwatch.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Encoding.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SerialQueue.h"
#include "platform/foundation/TextCase.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/MusicLibrary.h"
#include "platform/vendor/usage/UsageAnalytics.h"

namespace {

// Indexed by Status value, so the order must follow the enum (0 to 5); at() throws for a value
// outside it.
constexpr std::array<std::string_view, 6> kStatusNames = {"Unknown",  "Disabled", "Running",
                                                          "Finished", "Failed",   "Cancelled"};
// Timed event begun in checkLibrary and ended there on success or in queryLibrary on a scan error.
constexpr std::string_view kLibraryCheckEvent = "musicMatch_library_check";
// Timed event begun in findMatches and ended in onFindMatchesFinished.
constexpr std::string_view kMatchEvent = "musicMatch_match";

}  // namespace

// The records a run holds (MusicLibraryMatcher::Work): in a namespace with a name, as a member of a
// class with a name may not be of a type of an anonymous one.
namespace music_library_matching {

// One artist of the library as it is sent: the name as the library gives it and its songs.
struct LibraryRecord {
  // The name as the library spells it, kept from the first collection with that lowercased name;
  // it is what is sent, sorted by and fingerprinted.
  std::string query;
  std::int64_t songCount = 0;
  // The case-folded name that duplicates and already matched artists are recognised by.
  std::string lowerName;
};

// One matched artist, with what ordering and duplicates are decided by.
struct Match {
  // Orders matchedArtists and is handed to MatchSections with each artist.
  zarn::SortKey key;
  std::string lowerName;
  std::shared_ptr<Artist> artist;

  // Dereferences artist, so it must not be null; an artist without a name gets the key and
  // lowercased name of "".
  static Match of(std::shared_ptr<Artist> artist) {
    const std::string name = artist->name().value_or("");
    return {zarn::SortKey::of(name), ns::lowercased(name), std::move(artist)};
  }
};

}  // namespace music_library_matching

using music_library_matching::LibraryRecord;
using music_library_matching::Match;

namespace {

// The one ordering used by every stable_sort and merge of matches, so lists sorted apart can be
// merged.
bool byKey(const Match& a, const Match& b) { return a.key < b.key; }

ns::UserDefaults& defaults() { return ns::UserDefaults::standard(); }

AnalyticsManager& analytics() { return AnalyticsManager::defaultManager(); }

}  // namespace

// What a run works on; only the worker touches it.
struct MusicLibraryMatcher::Work {
  Status status = Unknown;
  // Read only once status is Failed; QueryFailed or RequestFailed.
  int failReason = QueryFailed;
  int runReason = FirstTime;
  std::int64_t songsInLibraryCount = 0;
  // None until queryLibrary succeeds; an empty vector means the library had no named artist.
  std::optional<std::vector<LibraryRecord>> artistsInLibrary;
  std::string libraryHash;
  std::optional<Stopwatch> stopwatch;
  // Sorted; none after a reset (a refresh starts from none).
  std::optional<std::vector<Match>> matchedArtists;
  // Matched by the answers of this run and not merged into matchedArtists yet: merging once per
  // published moment, not once per answer, keeps a run linear in the size of the library.
  std::vector<Match> newMatches;
  // Lowercased names of the kept matches and of every answer so far, so an artist answered by two
  // batches is added once.
  std::unordered_set<std::string> matchedArtistNames;
  std::shared_ptr<const zarn::MatchSections> sections;
  // Progress counters copied into every snapshot; batchCount stays 0 when nothing is sent.
  int batchesDone = 0;
  int batchCount = 0;
  // The records still unmatched, in the sorted library order; sentCount is the index of the first
  // one not yet sent.
  std::vector<LibraryRecord> toSend;
  std::size_t sentCount = 0;
  // Held so the request lives while it is in flight; findMatchesTask is what cancels it.
  std::shared_ptr<ZarnRequest> findMatchesRequest;
  zarn::RequestTask findMatchesTask;
  // What was last handed to the main thread, and whether the matches changed since.
  std::shared_ptr<const Snapshot> lastPublished;
  // Starts true so the first notifying publish builds the artist list.
  bool matchesChanged = true;
};

// The matcher must be owned by a shared_ptr, since onWorker and publish call shared_from_this.
std::shared_ptr<MusicLibraryMatcher> MusicLibraryMatcher::create() { return std::make_shared<MusicLibraryMatcher>(); }

MusicLibraryMatcher::MusicLibraryMatcher()
    : worker_(ns::SerialQueue::create(ns::QueuePriority::High)), work_(std::make_unique<Work>()) {
  // published_ and lastPublished start on the same empty snapshot, so matchedArtists is never null
  // even before the worker publishes.
  auto initial = std::make_shared<Snapshot>();
  initial->matchedArtists = std::make_shared<const std::vector<std::shared_ptr<Artist>>>();
  published_ = initial;
  work_->lastPublished = initial;
}

// The last reference goes when no step is queued: only the request in flight is left to stop.
MusicLibraryMatcher::~MusicLibraryMatcher() { work_->findMatchesTask.cancel(); }

// ---- Class operations ----

bool MusicLibraryMatcher::isEnabled() { return !isDisabledByUser(); }

// Only an explicitly stored false counts; with no stored value matching is on.
bool MusicLibraryMatcher::isDisabledByUser() {
  return defaults().hasKey(kMusicMatcherIsEnabledKey) && !defaults().boolForKey(kMusicMatcherIsEnabledKey);
}

// Written only by saveRun(true), so a check that found the library unchanged does not move it.
std::optional<ns::WallTime> MusicLibraryMatcher::lastMatchDate() {
  return defaults().dateForKey(kMusicMatcherPerformedOnKey);
}

// A null artist or one without a name sorts as "".
void MusicLibraryMatcher::sortArtists(std::vector<std::shared_ptr<Artist>>& artists) {
  zarn::sortByArtistName(artists, [](const std::shared_ptr<Artist>& artist) {
    return artist && artist->name() ? *artist->name() : std::string();
  });
}

// Worked example: 150 has upper_bound at the band starting 201, so prev gives {101, 20}; 101 + (49
// / 20) * 20 = 141, giving "141-160". 7000 has upper_bound at end, so it falls in {5001, 500};
// 5001 + 3 * 500 = 6501, giving "6501-7000".
std::string MusicLibraryMatcher::approximateCount(std::int64_t count) {
  // Also keeps every later count at 1 or more, so upper_bound never returns the first band and
  // std::prev stays in range.
  if (count < 1) return "0";
  // Bands of equal widths, laid end to end from 1.
  struct Band {
    std::int64_t start;
    std::int64_t width;
  };
  // Must stay sorted by start for upper_bound, and each start must follow the previous band's end.
  constexpr std::array<Band, 5> kBands = {{{1, 10}, {101, 20}, {201, 50}, {1001, 100}, {5001, 500}}};
  const Band band = *std::prev(std::upper_bound(kBands.begin(), kBands.end(), count,
                                                [](std::int64_t value, const Band& b) { return value < b.start; }));
  const std::int64_t start = band.start + (count - band.start) / band.width * band.width;
  return fmt::format("{}-{}", start, start + band.width - 1);
}

// ---- Main thread ----

std::vector<std::string> MusicLibraryMatcher::matchingArtistSectionTitles() const {
  // Returns a copy; empty while the published sections are null.
  return published_->sections ? published_->sections->titles : std::vector<std::string>();
}

std::map<std::string, std::vector<std::shared_ptr<Artist>>> MusicLibraryMatcher::matchingArtistsPerSection() const {
  return published_->sections ? published_->sections->artistsPerSection
                              : std::map<std::string, std::vector<std::shared_ptr<Artist>>>();
}

std::vector<std::size_t> MusicLibraryMatcher::firstArtistIndexPerSection() const {
  return published_->sections ? published_->sections->firstArtistIndexPerSection : std::vector<std::size_t>();
}

// Worked example: 3 of 8 batches gives 0.375, and matchProgressPercent truncates that to 37.
double MusicLibraryMatcher::matchProgress() const {
  const Snapshot& now = *published_;
  if (now.batchCount < 1 || now.batchesDone <= 0) return 0;
  return static_cast<double>(now.batchesDone) / now.batchCount;
}

int MusicLibraryMatcher::matchProgressPercent() const { return static_cast<int>(matchProgress() * 100); }

bool MusicLibraryMatcher::libraryIsEmpty() const {
  // A count of the library read in this run wins over the stored fingerprint.
  if (published_->artistsInLibrary) return *published_->artistsInLibrary == 0;
  const std::optional<std::string> stored = defaults().stringForKey(kMusicMatcherLibraryHashKey);
  return !stored || stored->empty();
}

void MusicLibraryMatcher::setSnapshotForTesting(Snapshot snapshot) {
  // Keeps the rule that a published snapshot's matchedArtists is never null.
  if (!snapshot.matchedArtists)
    snapshot.matchedArtists = std::make_shared<const std::vector<std::shared_ptr<Artist>>>();
  published_ = std::make_shared<const Snapshot>(std::move(snapshot));
}

// ---- Starting work ----

void MusicLibraryMatcher::run() { onWorker(++generation_, &MusicLibraryMatcher::runOnWorker); }

// Bumping the generation before queuing turns every queued or pending step of earlier calls into a
// no-op.
void MusicLibraryMatcher::refresh() { onWorker(++generation_, &MusicLibraryMatcher::refreshOnWorker); }

void MusicLibraryMatcher::storeIsDisabledByUser(bool disabled) {
  // Stored inverted, as the enabled flag.
  defaults().setBool(!disabled, kMusicMatcherIsEnabledKey);
  defaults().synchronize();
}

void MusicLibraryMatcher::setIsDisabledByUser(bool disabled) {
  // Stored before the step is queued, so the run's isEnabled reads the new choice.
  storeIsDisabledByUser(disabled);
  if (disabled) {
    onWorker(++generation_, &MusicLibraryMatcher::disableOnWorker);
  } else {
    run();
  }
}

// The lambda holds a strong self, so the matcher lives until the step has run. The generation is
// checked when the step runs, not when it is queued, so a call made in between cancels it.
void MusicLibraryMatcher::onWorker(Generation generation, void (MusicLibraryMatcher::*step)(Generation)) {
  worker_->async([self = shared_from_this(), generation, step] {
    if (self->isCurrent(generation)) (self.get()->*step)(generation);
  });
}

bool MusicLibraryMatcher::isCurrent(Generation generation) const { return generation == generation_.load(); }

// ---- Worker: runs ----

void MusicLibraryMatcher::runOnWorker(Generation generation) {
  resetProperties();
  // With a saved date, a switched-off matcher still loads and sections the saved matches;
  // shouldCheckLibrary then says no and the run ends Finished.
  if (!defaults().hasKey(kMusicMatcherSavedOnKey) && !isEnabled()) return;  // switched off: stays Disabled

  loadSavedMatches();
  if (shouldCheckLibrary()) {
    // A saved date means an earlier check completed, so this is an update.
    work_->runReason = defaults().hasKey(kMusicMatcherSavedOnKey) ? Update : FirstTime;
    checkLibrary(generation);
  } else {
    organizeMatches();
    setStatus(Finished);
  }
}

void MusicLibraryMatcher::refreshOnWorker(Generation generation) {
  // Returns before any reset, so the lists last published stay on show.
  if (!isEnabled()) return setStatus(Disabled);
  work_->runReason = Refresh;
  // With no stored hash, checkLibrary cannot take the unchanged branch; the reset below leaves no
  // matches, so every artist is sent.
  defaults().removeObjectForKey(kMusicMatcherLibraryHashKey);
  defaults().synchronize();
  resetProperties();
  checkLibrary(generation);
}

// The reset sets Disabled once the lists are dropped, so the main thread never sees the
// switched-off matcher with the old matches.
void MusicLibraryMatcher::disableOnWorker(Generation) {
  // The reset publishes Disabled with the lists cleared before the stored values go.
  resetProperties();
  for (std::string_view key : {kMusicMatcherSavedOnKey, kMusicMatcherLibraryHashKey, kMusicMatcherArtistsKey}) {
    defaults().removeObjectForKey(key);
  }
  defaults().synchronize();
}

bool MusicLibraryMatcher::shouldCheckLibrary() const {
  if (!isEnabled()) return false;
  const ns::Value hash = defaults().objectForKey(kMusicMatcherLibraryHashKey);
  // A missing or empty hash makes a check due at once.
  if (!hash.is_string() || hash.get_ref<const std::string&>().empty()) return true;
  if (const std::optional<ns::WallTime> savedOn = defaults().dateForKey(kMusicMatcherSavedOnKey)) {
    // Worked example: saved at time T, the next check is due from T + 259200 s on the wall clock.
    return ns::Clock::current().now() >= *savedOn + std::chrono::seconds(kCheckIntervalSeconds);
  }
  return true;
}

void MusicLibraryMatcher::checkLibrary(Generation generation) {
  setStatus(Running);
  analytics().logEvent(std::string(kLibraryCheckEvent), true);
  work_->stopwatch.emplace();
  work_->stopwatch->start();
  work_->songsInLibraryCount = 0;

  // On failure queryLibrary has already set Failed and ended the timed event.
  if (!queryLibrary()) return;
  takeFingerprint();
  analytics().endTimedEvent(std::string(kLibraryCheckEvent), "result", "success");
  // A newer call may have come while the library was read; this run then stops without saving or
  // finishing.
  if (!isCurrent(generation)) return;

  const std::optional<std::string> stored = defaults().stringForKey(kMusicMatcherLibraryHashKey);
  // Unchanged library: saveRun(false) refreshes the check date and hash but leaves the stored
  // artists and their date, and the loaded matches are sectioned.
  if (stored && *stored == work_->libraryHash) {
    ns::log("MusicMatcher: The library has not changed since the last check.");
    saveRun(false);
    organizeMatches();
    setStatus(Finished);
  } else if (!work_->artistsInLibrary->empty()) {
    findMatches(generation);
  } else {
    ns::log("MusicMatcher: The library has no music.");
    // An empty list rather than none, so the save below replaces the stored artists with none.
    work_->matchedArtists.emplace();
    work_->newMatches.clear();
    work_->matchesChanged = true;
    saveRun(true);
    setStatus(Finished);
  }
}

// Returns false after setting Failed, leaving artistsInLibrary none and the fingerprint unset.
bool MusicLibraryMatcher::queryLibrary() {
  std::vector<media::ArtistCollection> collections;
  try {
    collections = media::MusicLibrary::defaultLibrary().artistsQuery();
  } catch (const std::exception& error) {
    ns::logf("MusicMatcher: Error during library scan: {}", error.what());
    work_->failReason = QueryFailed;
    setStatus(Failed);
    usage::SessionAnalytics::sharedInstance().logError("MusicMatch Query Error",
                                                       "Error during library scan: ", error.what());
    analytics().endTimedEvent(std::string(kLibraryCheckEvent), "result", "matchError");
    return false;
  }

  std::vector<LibraryRecord> records;
  std::unordered_set<std::string> seen;
  for (const media::ArtistCollection& collection : collections) {
    // Counted before the checks, so songs with no artist or under a duplicate name still add to
    // the total.
    work_->songsInLibraryCount += collection.count;
    // Songs without an artist count as music but match nobody.
    if (!collection.representativeArtist) continue;
    std::string lower = ns::lowercased(*collection.representativeArtist);
    // The first spelling seen for a lowercased name wins; its count alone is sent and
    // fingerprinted.
    if (!seen.insert(lower).second) continue;
    records.push_back({*collection.representativeArtist, collection.count, std::move(lower)});
  }
  // Sorting makes the fingerprint and the batches independent of the order the library returns
  // collections in.
  zarn::sortByArtistName(records, [](const LibraryRecord& record) { return record.query; });
  ns::logf("MusicMatcher: The library has {} artists and {} songs.", records.size(), work_->songsInLibraryCount);
  work_->artistsInLibrary = std::move(records);
  return true;
}

void MusicLibraryMatcher::takeFingerprint() {
  // Requires a successful queryLibrary, as it dereferences artistsInLibrary.
  if (work_->artistsInLibrary->empty()) {
    work_->libraryHash.clear();
    return;
  }
  // Each name goes with its length, so that no name and count can be read as another pair.
  std::string text;
  for (const LibraryRecord& record : *work_->artistsInLibrary) {
    // Worked example: "A1" with 2 songs writes "2:A1" then "2;", while "A" with 12 writes "1:A"
    // then "12;".
    text += fmt::format("{}:{}{};", record.query.size(), record.query, record.songCount);
  }
  work_->libraryHash = ns::md5Hex(text);
}

// ---- Worker: matching ----

void MusicLibraryMatcher::findMatches(Generation generation) {
  Work& work = *work_;
  work.batchesDone = 0;
  // After a refresh the reset left no matches, so matching starts from an empty list.
  if (!work.matchedArtists) work.matchedArtists.emplace();
  if (!work.stopwatch->isRunning()) work.stopwatch->start();

  std::unordered_set<std::string> wanted;
  for (const LibraryRecord& record : *work.artistsInLibrary) wanted.insert(record.lowerName);

  // Matched artists still in the library stay and are not asked for again; the others go.
  work.matchedArtistNames.clear();
  // wanted.erase returns 0 for a match whose artist left the library, which drops it; a match
  // still present is kept, remembered, and taken out of wanted so it is not sent.
  std::erase_if(*work.matchedArtists, [&](const Match& match) {
    if (wanted.erase(match.lowerName) == 0) return true;
    work.matchedArtistNames.insert(match.lowerName);
    return false;
  });
  work.matchesChanged = true;

  if (wanted.empty()) {
    ns::log("MusicMatcher: Every artist of the library is matched already.");
    work.batchCount = 0;
    saveRun(true);
    organizeMatches();
    return setStatus(Finished);
  }

  work.toSend.clear();
  work.sentCount = 0;
  for (const LibraryRecord& record : *work.artistsInLibrary) {
    if (wanted.contains(record.lowerName)) work.toSend.push_back(record);
  }
  // Ceiling division: 60 records give (60 + 24) / 25 = 3 batches.
  work.batchCount = static_cast<int>((work.toSend.size() + kBatchSize - 1) / kBatchSize);

  const auto artists = static_cast<std::int64_t>(work.artistsInLibrary->size());
  analytics().logEventWithParameters(std::string(kMatchEvent),
                                     {{"artistsInLibrary", artists},
                                      {"songsInLibrary", work.songsInLibraryCount},
                                      {"songsInLibraryApprox", approximateCount(work.songsInLibraryCount)},
                                      {"artistsInLibraryApprox", approximateCount(artists)}},
                                     true);
  ns::logf("MusicMatcher: Sending {} artists in {} requests.", work.toSend.size(), work.batchCount);
  // This notifying publish also carries the list as pruned above.
  publish(kMusicLibraryMatcherMatchRequestsStartingNotification);
  sendNextBatch(generation);
}

void MusicLibraryMatcher::sendNextBatch(Generation generation) {
  Work& work = *work_;
  // Worked example: 60 to send with 50 sent gives end 60 and a last batch of 10.
  const std::size_t end = std::min(work.toSend.size(), work.sentCount + kBatchSize);
  std::vector<artistmatch::Query> batch;
  batch.reserve(end - work.sentCount);
  for (std::size_t i = work.sentCount; i < end; ++i) batch.push_back({work.toSend[i].query, work.toSend[i].songCount});
  work.sentCount = end;

  // The second argument is true only for the batch that reaches the end of toSend.
  auto request = artistmatch::matchBatch(batch, end == work.toSend.size());
  // The request answers on the main thread; its answer is the worker's to handle.
  request->setSucceededBlock([weak = weak_from_this(), generation](const ns::Value& result) {
    if (auto self = weak.lock()) {
      self->worker_->async([self, generation, result] { self->batchAnswered(generation, result); });
    }
  });
  request->setErrorBlock([weak = weak_from_this(), generation](const zarn::Error&) {
    if (auto self = weak.lock()) self->worker_->async([self, generation] { self->batchFailed(generation); });
  });
  work.findMatchesRequest = request;
  work.findMatchesTask = request->start();
}

void MusicLibraryMatcher::batchAnswered(Generation generation, const ns::Value& result) {
  // A reply from a superseded generation is dropped, since a newer run has reset the state it
  // would touch.
  if (!isCurrent(generation)) return;
  Work& work = *work_;
  work.batchesDone += 1;
  for (std::shared_ptr<Artist>& artist : artistmatch::matchedArtistsOf(result)) {
    Match match = Match::of(std::move(artist));
    // Only names not already kept or answered are added.
    if (work.matchedArtistNames.insert(match.lowerName).second) work.newMatches.push_back(std::move(match));
  }

  if (work.sentCount < work.toSend.size()) {
    // A progress-only publish updates the batch counts; the next batch is sent only after this
    // answer, keeping one request in flight.
    publish({});
    return sendNextBatch(generation);
  }
  work.findMatchesRequest.reset();
  // Merged before onFindMatchesFinished so the logged count includes this run's answers.
  mergeNewMatches();
  onFindMatchesFinished("success");
  saveRun(true);
  organizeMatches();
  setStatus(Finished);
}

void MusicLibraryMatcher::batchFailed(Generation generation) {
  if (!isCurrent(generation)) return;
  // Nothing is saved here, so the stored hash and dates stay those of the last completed check.
  work_->findMatchesRequest.reset();
  // What earlier answers of this run matched stays on show but is not saved.
  mergeNewMatches();
  onFindMatchesFinished("requestFailed");
  work_->failReason = RequestFailed;
  setStatus(Failed);
}

void MusicLibraryMatcher::onFindMatchesFinished(const std::string& result) {
  // Counts only merged matches, so callers merge first.
  const auto matching = static_cast<std::int64_t>(work_->matchedArtists ? work_->matchedArtists->size() : 0);
  if (work_->stopwatch) {
    work_->stopwatch->stop();
    ns::logf("MusicMatcher: Matching ended ({}) after {:.3f} s.", result, work_->stopwatch->timeElapsedInSeconds());
  }
  analytics().endTimedEventWithParameters(
      std::string(kMatchEvent),
      {{"matchingArtists", matching}, {"result", result}, {"matchingArtistsApprox", approximateCount(matching)}});
}

void MusicLibraryMatcher::mergeNewMatches() {
  Work& work = *work_;
  if (work.newMatches.empty() || !work.matchedArtists) return;
  // Sorting the m new matches and merging costs O(n + m log m) instead of inserting each into the
  // n kept ones; on equal keys std::merge puts the kept match first.
  std::stable_sort(work.newMatches.begin(), work.newMatches.end(), byKey);
  std::vector<Match>& matched = *work.matchedArtists;
  std::vector<Match> merged;
  merged.reserve(matched.size() + work.newMatches.size());
  std::merge(std::make_move_iterator(matched.begin()), std::make_move_iterator(matched.end()),
             std::make_move_iterator(work.newMatches.begin()), std::make_move_iterator(work.newMatches.end()),
             std::back_inserter(merged), byKey);
  matched = std::move(merged);
  work.newMatches.clear();
  work.matchesChanged = true;
}

// ---- Worker: state and storage ----

void MusicLibraryMatcher::resetProperties() {
  Work& work = *work_;
  // Cancelled before the request is dropped, so no answer of the old run is left pending.
  work.findMatchesTask.cancel();
  work.findMatchesTask = {};
  work.findMatchesRequest.reset();
  work.libraryHash.clear();
  work.artistsInLibrary.reset();
  work.stopwatch.reset();
  work.matchedArtists.reset();
  work.newMatches.clear();
  work.matchedArtistNames.clear();
  work.sections.reset();
  work.toSend.clear();
  work.sentCount = 0;
  work.batchesDone = 0;
  work.batchCount = 0;
  work.songsInLibraryCount = 0;
  work.matchesChanged = true;
  // Last, so its publish carries the cleared lists; when the status is already Disabled, nothing
  // is published here.
  setStatus(Disabled);
}

void MusicLibraryMatcher::loadSavedMatches() {
  std::vector<Match> matches;
  // A missing or malformed value yields an empty list, not none; elements that are not objects or
  // that initFromDictionary rejects are skipped.
  const ns::Value stored = defaults().arrayForKey(kMusicMatcherArtistsKey);
  if (stored.is_array()) {
    for (const ns::Value& element : stored) {
      if (!element.is_object()) continue;
      if (std::shared_ptr<Artist> artist = Artist::initFromDictionary(element))
        matches.push_back(Match::of(std::move(artist)));
    }
  }
  // Saved in display order; sorting again keeps a list from an older order usable for the sections.
  std::stable_sort(matches.begin(), matches.end(), byKey);
  work_->matchedArtists = std::move(matches);
  work_->matchesChanged = true;
}

void MusicLibraryMatcher::organizeMatches() {
  Work& work = *work_;
  // Merges first, so the sections include this run's answers.
  mergeNewMatches();
  // With no matches the sections are left as they were, which after a reset is null.
  if (!work.matchedArtists || work.matchedArtists->empty()) return;
  std::vector<std::shared_ptr<Artist>> artists;
  std::vector<zarn::SortKey> keys;
  artists.reserve(work.matchedArtists->size());
  keys.reserve(work.matchedArtists->size());
  for (const Match& match : *work.matchedArtists) {
    artists.push_back(match.artist);
    keys.push_back(match.key);
  }
  work.sections = std::make_shared<const zarn::MatchSections>(zarn::MatchSections::of(artists, keys));
}

// The file holds every matched artist (megabytes for a large library): what a run keeps is
// written in one go.
void MusicLibraryMatcher::saveRun(bool withArtists) {
  // One timestamp serves both dates of the save.
  const ns::WallTime now = ns::Clock::current().now();
  std::vector<std::pair<std::string_view, ns::Value>> values;
  // Without artists, the stored list and its date stay as the last save left them.
  if (withArtists) {
    ns::Value stored = ns::Value::array();
    if (work_->matchedArtists) {
      stored.get_ref<ns::Value::array_t&>().reserve(work_->matchedArtists->size());
      for (const Match& match : *work_->matchedArtists) {
        ns::Value form = match.artist->toDictionary();
        // Artists whose dictionary form is null are left out of the stored list.
        if (!form.is_null()) stored.push_back(std::move(form));
      }
    }
    values.emplace_back(kMusicMatcherPerformedOnKey, ns::dateValue(now));
    values.emplace_back(kMusicMatcherArtistsKey, std::move(stored));
  }
  values.emplace_back(kMusicMatcherLibraryHashKey, work_->libraryHash);
  values.emplace_back(kMusicMatcherSavedOnKey, ns::dateValue(now));
  defaults().setObjects(values);
}

void MusicLibraryMatcher::setStatus(Status status) {
  // Setting the same status again neither logs nor publishes.
  if (work_->status == status) return;
  work_->status = status;
  ns::logf("MusicMatcher: Status changed to {}", kStatusNames.at(status));
  publish(kMusicLibraryMatcherStatusChangedNotification);
}

void MusicLibraryMatcher::publish(std::string_view notification) {
  Work& work = *work_;
  // Copying the last snapshot carries over every field not set below, so a progress-only publish
  // changes just the counts.
  auto snapshot = std::make_shared<Snapshot>(*work.lastPublished);
  snapshot->batchesDone = work.batchesDone;
  snapshot->batchCount = work.batchCount;
  if (!notification.empty()) {
    // A published moment with a notification carries the lists as they stand.
    mergeNewMatches();
    snapshot->status = work.status;
    snapshot->failReason = work.failReason;
    snapshot->runReason = work.runReason;
    snapshot->sections = work.sections;
    snapshot->artistsInLibrary =
        work.artistsInLibrary ? std::optional<std::size_t>(work.artistsInLibrary->size()) : std::nullopt;
    // The artist vector is rebuilt only when the matches changed; otherwise the previous shared
    // list is reused.
    if (work.matchesChanged) {
      auto artists = std::make_shared<std::vector<std::shared_ptr<Artist>>>();
      if (work.matchedArtists) {
        artists->reserve(work.matchedArtists->size());
        for (const Match& match : *work.matchedArtists) artists->push_back(match.artist);
      }
      snapshot->matchedArtists = std::move(artists);
      work.matchesChanged = false;
    }
  }
  // lastPublished is updated on the worker at once, while published_ changes on the main thread in
  // the order these blocks were queued.
  work.lastPublished = snapshot;
  ns::dispatchMain([self = shared_from_this(), snapshot, name = std::string(notification)] {
    self->published_ = snapshot;
    if (!name.empty()) ns::NotificationCenter::defaultCenter().post(name, self.get(), nullptr, self);
  });
}
