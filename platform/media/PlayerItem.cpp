/*
 * Follows an HTTP live stream for a Player: it picks the asset's first variant, or the media
 * playlist itself, reloads that media playlist on a timer, and keeps a window of segments with
 * start dates. While playing, a playhead moves along the window on the monotonic clock, the
 * segment on show and the next one are fetched, and the "X-" attributes of date ranges become
 * timed metadata as the playhead reaches each range. Almost all work runs on the item's serial
 * queue, entered through post, the fetch callbacks and the timers. Fields read from other threads
 * (status, rate, position, metadata, access log, fetch list) are guarded by mutex_. close() ends
 * all of it: queued steps check closed_, timers are invalidated on the queue and open fetches are
 * cancelled.
 */
#include "platform/media/PlayerItem.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/URLLoader.h"
#include "platform/media/Player.h"
#include "platform/media/URLAsset.h"

namespace media {

namespace {

// Seconds allowed for each playlist and segment fetch.
constexpr ns::TimeInterval kStreamFetchTimeout = 10.0;
// RFC 8216 6.3.3: no start closer to the end of the playlist than this many target durations.
constexpr double kStartTargetDurations = 3;
// The reload interval when a playlist gives no usable target duration.
constexpr double kFallbackTargetDuration = 1;

// Process-wide switch, off at first; create returns no item while it is on.
ns::ProcessHook<bool>& itemCreationFails() {
  static ns::ProcessHook<bool> hook(false);
  return hook;
}

bool isHexAttributeValue(const std::string& text) {
  // Needs "0x" or "0X" and at least one hex digit, so "0x" alone is not hex.
  if (text.size() < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return false;
  return std::all_of(text.begin() + 2, text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

MetadataItem::Data hexAttributeData(const std::string& text) {
  MetadataItem::Data data;
  std::string digits = text.substr(2);
  // An odd digit count gets a leading zero so bytes pair from the right: "0xABC" becomes "0ABC",
  // giving bytes 0x0A and 0xBC.
  if (digits.size() % 2 != 0) digits.insert(digits.begin(), '0');
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    data.push_back(static_cast<std::uint8_t>(std::strtoul(digits.substr(i, 2).c_str(), nullptr, 16)));
  }
  return data;
}

std::optional<double> decimalAttributeValue(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // The whole text must be a number; "12abc" stops at 'a', gives nothing and is kept as a string
  // by the caller.
  if (end != text.c_str() + text.size()) return std::nullopt;
  return value;
}

double playedSecondsBetween(ns::MonoTime from, ns::MonoTime to) { return std::chrono::duration<double>(to - from).count(); }

}  // namespace

std::shared_ptr<PlayerItem> PlayerItem::create(const std::shared_ptr<URLAsset>& asset) {
  // A missing or unplayable asset, or the test switch, each give no item.
  if (!asset || !asset->isPlayable() || itemCreationFails().get()) return nullptr;
  return std::make_shared<PlayerItem>(asset);
}

void PlayerItem::setCreationFailsForTesting(bool fails) { itemCreationFails().set(fails); }

PlayerItem::PlayerItem(std::shared_ptr<URLAsset> asset) : asset_(std::move(asset)), queue_(ns::SerialQueue::create()) {}

PlayerItem::~PlayerItem() { close(); }

std::vector<MetadataItem> PlayerItem::metadataOfRange(const StreamPlaylist::DateRange& range) {
  std::vector<MetadataItem> items;
  for (const auto& attribute : range.attributes) {
    // Only attributes whose names begin with "X-" become metadata; the others are skipped.
    if (attribute.name.rfind("X-", 0) != 0) continue;
    MetadataItem item;
    item.key = attribute.name;
    item.keySpace = kMetadataKeySpaceDateRange;
    // Quoted values stay text; unquoted ones are tried as hex, then decimal, then kept as text:
    // 0x1F gives data {0x1F}, 2.5 gives the number 2.5.
    if (attribute.quoted) {
      item.value = attribute.value;
    } else if (isHexAttributeValue(attribute.value)) {
      item.value = hexAttributeData(attribute.value);
    } else if (const auto number = decimalAttributeValue(attribute.value)) {
      item.value = *number;
    } else {
      item.value = attribute.value;  // an enumerated string
    }
    items.push_back(std::move(item));
  }
  return items;
}

PlayerItem::Status PlayerItem::status() const {
  std::lock_guard lock(mutex_);
  return status_;
}

std::vector<MetadataItem> PlayerItem::timedMetadata() const {
  std::lock_guard lock(mutex_);
  return timedMetadata_;
}

std::vector<AccessLogEvent> PlayerItem::accessLogEvents() const {
  std::lock_guard lock(mutex_);
  return accessLog_;
}

// The playhead's date in seconds; empty until chooseStart sets the first position.
std::optional<double> PlayerItem::currentDate() const {
  std::lock_guard lock(mutex_);
  return position_;
}

std::size_t PlayerItem::rememberedRangeCount() const {
  std::lock_guard lock(mutex_);
  return rememberedRanges_;
}

double PlayerItem::rate() const {
  std::lock_guard lock(mutex_);
  return rate_;
}

KeyValue PlayerItem::valueForKey(const std::string& keyPath) const {
  if (keyPath == "status") return static_cast<int>(status());
  if (keyPath == "timedMetadata") return timedMetadata();
  return {};
}

void PlayerItem::onLoadingThread(std::function<void()> work) {
  queue_->async([self = shared_from_this(), work = std::move(work)] { work(); });
}

void PlayerItem::attach(const std::shared_ptr<Player>& player) {
  // The player is held weakly while the player holds the item strongly; loading starts later on
  // the queue.
  player_ = player;
  post(&PlayerItem::startLoading);
}

void PlayerItem::setWantsToPlay(bool play) {
  std::weak_ptr<PlayerItem> weak = weak_from_this();
  // The step is dropped if the item is gone or closed by the time it runs.
  queue_->async([weak, play] {
    auto self = weak.lock();
    if (!self || self->closed_) return;
    self->advance();  // bank the time played so far at the old rate
    self->wantsToPlay_ = play;
    self->advance();
  });
}

void PlayerItem::close() {
  // exchange lets only the first caller go on, so close may run any number of times, from any
  // thread.
  if (closed_.exchange(true)) return;
  // The timers belong to the loading queue: they are let go of there.
  std::weak_ptr<PlayerItem> weak = weak_from_this();
  // Called from the destructor, weak_from_this is already expired and nothing is queued.
  if (!weak.expired()) {
    queue_->async([weak] {
      if (auto self = weak.lock()) {
        self->reloadTimer_.invalidate();
        self->eventTimer_.invalidate();
      }
    });
  }
  std::vector<std::shared_ptr<ns::URLTask>> fetches;
  {
    std::lock_guard lock(mutex_);
    fetches.swap(fetches_);
  }
  // Swapping the list out empties it, and the cancels run outside the lock.
  for (const auto& fetch : fetches) fetch->cancel();
}

void PlayerItem::post(void (PlayerItem::*work)()) {
  std::weak_ptr<PlayerItem> weak = weak_from_this();
  queue_->async([weak, work] {
    auto self = weak.lock();
    if (self && !self->closed_) ((*self).*work)();
  });
}

void PlayerItem::startLoading() {
  const StreamPlaylist playlist = asset_->playlist();
  const std::string base = asset_->resolvedURL();
  if (playlist.kind == StreamPlaylist::Kind::Media) {
    // The asset is the media playlist itself: it is read again, to be followed like any reload.
    mediaURL_ = base;
    fetchPlaylist();
    return;
  }
  const auto baseURL = ns::URL::parse(base);
  // Only the first variant is used, its URI resolved against the asset's resolved URL.
  const auto variant =
      baseURL && !playlist.variants.empty() ? ns::URL::parse(playlist.variants.front().uri, *baseURL) : std::nullopt;
  // Without a usable http variant the item fails at once and no reload is ever armed.
  if (!variant || !variant->isHttp()) {
    ns::logf(ns::LogLevel::Warning, "Stream variant unusable in {}", base);
    setStatus(Status::Failed);
    return;
  }
  mediaURL_ = variant->absoluteString();
  // The variant's declared bandwidth becomes the indicated bitrate of every access-log event.
  bandwidth_ = playlist.variants.front().bandwidth;
  fetchPlaylist();
}

void PlayerItem::fetchPlaylist() {
  ns::URLRequest request{.method = "GET", .url = mediaURL_};
  request.timeout = kStreamFetchTimeout;
  auto task = ns::URLTask::create();
  {
    std::lock_guard lock(mutex_);
    // The task is listed before it starts, so close can cancel it before any response.
    fetches_.push_back(task);
  }
  std::weak_ptr<PlayerItem> weak = weak_from_this();
  // The callback only judges the response and moves to the queue; the lambda there holds the item
  // until it runs.
  ns::URLLoader::startAsync(std::move(request), task, [weak, task](ns::URLResponse response) {
    auto self = weak.lock();
    if (!self) return;
    // Any 2xx without an error counts; a 404 counts as failed.
    const bool ok = !response.error && response.statusCode >= 200 && response.statusCode < 300;
    self->queue_->async([self, task, ok, body = std::move(response.body)] {
      {
        std::lock_guard lock(self->mutex_);
        std::erase(self->fetches_, task);
      }
      // The task leaves the list even after close, but a closed item ignores the result.
      if (!self->closed_) self->playlistArrived(ok, body);
    });
  });
}

void PlayerItem::playlistArrived(bool ok, const std::string& body) {
  // A failed fetch is handled like an unparsable body: a playlist whose kind is not Media.
  const StreamPlaylist playlist = ok ? StreamPlaylist::parse(body) : StreamPlaylist{};
  if (playlist.kind != StreamPlaylist::Kind::Media) {
    ns::logf(ns::LogLevel::Warning, "Stream playlist reload failed: {}", mediaURL_);
    if (!playlistLoaded_) {
      // Nothing was ever played: the item cannot play.
      setStatus(Status::Failed);
      return;
    }
    // After one good load, a failed reload retries in half a target duration while the playhead
    // goes on with the segments it holds.
    armReload(targetDuration_ / 2);
    advance();
    return;
  }
  // An identical body counts as unchanged and is not merged again.
  const bool unchanged = playlistLoaded_ && body == lastBody_;
  playlistLoaded_ = true;
  lastBody_ = body;
  if (playlist.targetDuration > 0) targetDuration_ = playlist.targetDuration;
  // The last positive target duration is kept; without one ever given, reloads come every second.
  // Target 6 gives reloads every 6 s, or 3 s after an unchanged playlist.
  if (targetDuration_ <= 0) targetDuration_ = kFallbackTargetDuration;
  if (!unchanged) mergePlaylist(playlist);
  // Lets advance play past a Missing segment it is waiting at.
  reloadedSinceMissing_ = true;
  if (!started_) chooseStart();
  // RFC 8216 6.3.4: every target duration; half of it after an unchanged playlist.
  armReload(unchanged ? targetDuration_ / 2 : targetDuration_);
  advance();
}

void PlayerItem::mergePlaylist(const StreamPlaylist& playlist) {
  const auto base = ns::URL::parse(mediaURL_);
  // The sequence after the last held segment: with 10 to 12 held, a reload listing 11 to 14 adds
  // only 13 and 14.
  const std::uint64_t known = segments_.empty() ? 0 : segments_.back().sequence + 1;
  double nextStart = segments_.empty() ? 0 : segments_.back().start + segments_.back().duration;
  for (const auto& segment : playlist.segments) {
    // On the first merge every segment is taken, whatever its sequence.
    if (!segments_.empty() && segment.sequence < known) continue;
    const auto url = base ? ns::URL::parse(segment.uri, *base) : std::nullopt;
    // Segments that do not resolve to an http URL are dropped and leave nextStart where it was.
    if (!url || !url->isHttp()) continue;
    // A program date sets the start; otherwise the segment follows the previous one, so a segment
    // after one at 100 lasting 6 starts at 106.
    const double start = segment.programDateTime.value_or(nextStart);
    segments_.push_back({segment.sequence, url->absoluteString(), start, segment.duration, SegmentState::Waiting});
    nextStart = start + segment.duration;
  }
  // The IDs remembered are those still in the window: an ID that left it never comes back.
  std::set<std::string> inWindow;
  for (const auto& range : playlist.dateRanges) inWindow.insert(range.id);
  // Limits the reported IDs to those still listed, so the set does not grow with the stream.
  std::erase_if(reportedRanges_, [&](const std::string& id) { return inWindow.count(id) == 0; });
  for (const auto& range : playlist.dateRanges) {
    if (reportedRanges_.count(range.id) != 0) continue;
    const bool pending = std::any_of(pendingRanges_.begin(), pendingRanges_.end(),
                                     [&](const StreamPlaylist::DateRange& r) { return r.id == range.id; });
    // A range already waiting is not added twice, including a repeated ID within one playlist.
    if (!pending) pendingRanges_.push_back(range);
  }
  // Waiting ranges that left the window are dropped unreported.
  std::erase_if(pendingRanges_, [&](const StreamPlaylist::DateRange& r) { return inWindow.count(r.id) == 0; });
  // deliverRangesUpTo and advance rely on this order; stable_sort keeps playlist order among equal
  // start dates.
  std::stable_sort(pendingRanges_.begin(), pendingRanges_.end(),
                   [](const auto& a, const auto& b) { return a.startDate < b.startDate; });
  std::lock_guard lock(mutex_);
  rememberedRanges_ = reportedRanges_.size();
}

void PlayerItem::chooseStart() {
  if (segments_.empty()) return;
  const double end = segments_.back().start + segments_.back().duration;
  // Segments ending at 60 with target 6 give latest 42, so play starts at the last segment
  // beginning at or before 42; if none does, it starts at the oldest.
  const double latest = end - kStartTargetDurations * targetDuration_;
  std::size_t first = 0;
  for (std::size_t i = 0; i < segments_.size(); ++i) {
    if (segments_[i].start <= latest) first = i;
  }
  segments_.erase(segments_.begin(), segments_.begin() + static_cast<std::ptrdiff_t>(first));
  started_ = true;
  playheadDate_ = segments_.front().start;
  // The anchor is the clock reading that advance measures elapsed play time from.
  playheadAnchor_ = ns::Clock::current().monotonicNow();
  {
    std::lock_guard lock(mutex_);
    position_ = playheadDate_;
  }
  // The range in force at the start is reported at once; those before it are history.
  const auto inForce = std::find_if(pendingRanges_.rbegin(), pendingRanges_.rend(),
                                    [&](const auto& range) { return range.startDate <= playheadDate_; });
  if (inForce != pendingRanges_.rend()) {
    const double startOfForce = inForce->startDate;
    for (auto& range : pendingRanges_) {
      if (range.startDate < startOfForce) reportedRanges_.insert(range.id);
    }
    std::erase_if(pendingRanges_, [&](const auto& range) { return range.startDate < startOfForce; });
  }
}

PlayerItem::Segment* PlayerItem::segmentAt(double date) {
  for (auto& segment : segments_) {
    // Half-open: a date exactly at a segment's end belongs to the next segment.
    if (date >= segment.start && date < segment.start + segment.duration) return &segment;
  }
  return nullptr;
}

void PlayerItem::fetchSegment(Segment& segment) {
  // Only Waiting segments are fetched, so repeated advance calls start no second fetch, and a
  // Missing segment is never fetched again.
  if (segment.state != SegmentState::Waiting) return;
  segment.state = SegmentState::Fetching;
  ns::URLRequest request{.method = "GET", .url = segment.url};
  request.timeout = kStreamFetchTimeout;
  auto task = ns::URLTask::create();
  {
    std::lock_guard lock(mutex_);
    fetches_.push_back(task);
  }
  // The response is matched by sequence, since the segment may have left the window before it
  // arrives.
  const std::uint64_t sequence = segment.sequence;
  std::weak_ptr<PlayerItem> weak = weak_from_this();
  ns::URLLoader::startAsync(std::move(request), task, [weak, task, sequence](ns::URLResponse response) {
    auto self = weak.lock();
    if (!self) return;
    const bool ok = !response.error && response.statusCode >= 200 && response.statusCode < 300;
    // Only the byte count goes on to the queue.
    const std::size_t bytes = response.body.size();
    self->queue_->async([self, task, ok, bytes, sequence] {
      {
        std::lock_guard lock(self->mutex_);
        std::erase(self->fetches_, task);
      }
      if (!self->closed_) self->segmentArrived(sequence, ok, bytes);
    });
  });
}

void PlayerItem::segmentArrived(std::uint64_t sequence, bool ok, std::size_t bytes) {
  const auto found = std::find_if(segments_.begin(), segments_.end(),
                                  [&](const Segment& segment) { return segment.sequence == sequence; });
  if (found == segments_.end()) return;  // played past already
  // A failed fetch marks the segment Missing; advance then waits one reload before playing past
  // it.
  found->state = ok ? SegmentState::Fetched : SegmentState::Missing;
  if (!ok) {
    ns::logf(ns::LogLevel::Warning, "Stream segment missing: {}", found->url);
  } else {
    // Totals cover the whole item: 750000 bytes over 6 s of media give an observed bitrate of
    // 1000000.
    bytesFetched_ += bytes;
    secondsFetched_ += found->duration;
    const auto url = ns::URL::parse(mediaURL_);
    AccessLogEvent event{
        .URI = mediaURL_,
        .serverAddress = url ? url->host() : std::string(),
        .indicatedBitrate = bandwidth_,
        .observedBitrate = secondsFetched_ > 0 ? static_cast<double>(bytesFetched_) * 8 / secondsFetched_ : 0,
        .numberOfDroppedVideoFrames = 0,
        .numberOfSegmentsDownloaded = 0};
    std::lock_guard lock(mutex_);
    // One event per media playlist URL: a new URL starts an event, otherwise the last is replaced
    // with the running totals.
    if (accessLog_.empty() || accessLog_.back().URI != mediaURL_) accessLog_.push_back(event);
    // The count goes on from the last event, so a just-added event reaches 1.
    event.numberOfSegmentsDownloaded = accessLog_.back().numberOfSegmentsDownloaded + 1;
    accessLog_.back() = event;
  }
  advance();
}

void PlayerItem::advance() {
  if (!started_) return;
  const ns::MonoTime now = ns::Clock::current().monotonicNow();
  // Elapsed time counts only at a positive rate, but the anchor always moves, so time spent paused
  // is never added later.
  if (rate_ > 0) playheadDate_ += playedSecondsBetween(playheadAnchor_, now) * rate_;
  playheadAnchor_ = now;
  // Segments played to their end are let go of.
  while (!segments_.empty() && segments_.front().start + segments_.front().duration <= playheadDate_ &&
         segments_.size() > 1) {
    segments_.pop_front();
  }
  Segment* current = segmentAt(playheadDate_);
  if (!current) {
    // The window moved past the playhead (reloads failed for longer than it lasts): play on from
    // the first segment after it.
    const auto after = std::find_if(segments_.begin(), segments_.end(),
                                    [&](const Segment& segment) { return segment.start > playheadDate_; });
    // With no segment after the playhead, current stays null: the rate drops to 0, no event timer
    // is armed, and the next reload's advance tries again.
    if (after != segments_.end()) {
      playheadDate_ = after->start;
      current = &*after;
    }
  }
  if (current && current->state == SegmentState::Missing) {
    // The first arrival at a Missing segment waits; only a good reload afterwards, which sets
    // reloadedSinceMissing_, lets a later advance skip it.
    if (waitingAt_ != current->sequence) {
      // The playhead reached a segment that could not be fetched: it waits for the next reload.
      waitingAt_ = current->sequence;
      reloadedSinceMissing_ = false;
    } else if (reloadedSinceMissing_) {
      // More came since: play on from the next segment.
      waitingAt_.reset();
      playheadDate_ = current->start + current->duration;
      // After the skip, current is null if the next segment is not yet held.
      current = segmentAt(playheadDate_);
    }
  }
  {
    std::lock_guard lock(mutex_);
    position_ = playheadDate_;
  }
  deliverRangesUpTo(playheadDate_);
  // Fetch the segment on show and the next one.
  if (current) {
    fetchSegment(*current);
    const auto at =
        std::find_if(segments_.begin(), segments_.end(), [&](const Segment& segment) { return &segment == current; });
    if (at != segments_.end() && std::next(at) != segments_.end()) fetchSegment(*std::next(at));
  }
  // The item, and through it the player, becomes ready only once the segment on show has been
  // fetched.
  if (status_ == Status::Unknown && current && current->state == SegmentState::Fetched) {
    setStatus(Status::ReadyToPlay);
    if (auto player = player_.lock()) player->itemBecameReady();
  }
  const bool playable = current && current->state == SegmentState::Fetched;
  // Play needs the wish, a fetched segment on show and a ready status; a segment still fetching
  // holds the rate at 0 until segmentArrived calls advance.
  setRate(wantsToPlay_ && playable && status_ == Status::ReadyToPlay ? 1.0 : 0.0);
  // The old timer is always dropped; a new one is armed only while playing.
  eventTimer_.invalidate();
  if (rate_ > 0 && current) {
    // The next thing to happen: the end of this segment or the start of a range within it.
    double next = current->start + current->duration;
    // Waiting ranges are sorted by start, so the first one after the playhead is the nearest.
    for (const auto& range : pendingRanges_) {
      if (range.startDate > playheadDate_) {
        next = std::min(next, range.startDate);
        break;
      }
    }
    // Playhead 103 in a segment from 100 to 106 with a range at 104 arms a 1-second timer.
    armEvent(next - playheadDate_);
  }
}

void PlayerItem::deliverRangesUpTo(double date) {
  // Each pass takes all ranges with the same start date as one batch, which replaces
  // timedMetadata_ and is reported once.
  while (!pendingRanges_.empty() && pendingRanges_.front().startDate <= date) {
    const double start = pendingRanges_.front().startDate;
    std::vector<MetadataItem> batch;
    while (!pendingRanges_.empty() && pendingRanges_.front().startDate == start) {
      const auto& range = pendingRanges_.front();
      // An ID already reported adds nothing to the batch.
      if (reportedRanges_.insert(range.id).second) {
        auto items = metadataOfRange(range);
        batch.insert(batch.end(), items.begin(), items.end());
      }
      pendingRanges_.erase(pendingRanges_.begin());
    }
    {
      std::lock_guard lock(mutex_);
      rememberedRanges_ = reportedRanges_.size();
      // A batch without "X-" attributes posts nothing, yet the remembered count still updates.
      if (batch.empty()) continue;
      timedMetadata_ = std::move(batch);
    }
    didChangeValueForKey("timedMetadata");
  }
}

void PlayerItem::setRate(double rate) {
  {
    std::lock_guard lock(mutex_);
    // The player hears only of real changes.
    if (rate_ == rate) return;
    rate_ = rate;
  }
  if (auto player = player_.lock()) player->itemRateChanged();
}

void PlayerItem::setStatus(Status status) {
  {
    std::lock_guard lock(mutex_);
    // An unchanged status posts nothing.
    if (status_ == status) return;
    status_ = status;
  }
  didChangeValueForKey("status");
}

void PlayerItem::armReload(double seconds) {
  std::weak_ptr<PlayerItem> weak = weak_from_this();
  reloadTimer_ = ns::Timer::scheduledTimer(seconds, false, [weak](ns::Timer&) {
    // The timer only posts the reload to the queue, where post drops it once the item is closed.
    if (auto self = weak.lock()) self->post(&PlayerItem::fetchPlaylist);
  });
}

void PlayerItem::armEvent(double seconds) {
  std::weak_ptr<PlayerItem> weak = weak_from_this();
  // A negative delay, when the playhead is already past the event, becomes 0, so advance runs at
  // once.
  eventTimer_ = ns::Timer::scheduledTimer(std::max(seconds, 0.0), false, [weak](ns::Timer&) {
    if (auto self = weak.lock()) self->post(&PlayerItem::advance);
  });
}

}  // namespace media
