#pragma once
// A player item: what a Player plays of an asset. For a live HLS stream (RFC 8216 6.3) it plays the
// first variant: it starts three target durations from the end of the playlist, reloads the
// playlist every target duration (half of it when the playlist came back unchanged) on the run
// loop's clock, moves its playhead with the clock while its player plays, and fetches each segment
// as the playhead nears it. Out of segments (a failed reload, a missing segment) its player's rate
// is 0 until more come.
//
// The stream's timed metadata is carried by EXT-X-DATERANGE tags timed by EXT-X-PROGRAM-DATE-TIME:
// when the playhead reaches a range's START-DATE (at the start, the range then in force at once),
// `timedMetadata` becomes the range's X- attributes in order (key = attribute name; a hexadecimal
// value as data, a decimal one as a number, a quoted one as a string). Ranges starting together
// make one batch; each ID is reported once, and only the IDs of the current window are remembered.
//
// Observable keys: "status" (Status as int) and "timedMetadata". Every change and every report runs
// on the item's loading thread (a serial queue), never on main.

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SerialQueue.h"
#include "platform/media/AccessLog.h"
#include "platform/media/KeyValueObserving.h"
#include "platform/media/MetadataItem.h"
#include "platform/media/StreamPlaylist.h"

namespace ns {
class URLTask;
}

namespace media {

class Player;
class URLAsset;

class PlayerItem final : public KeyValueObservable, public std::enable_shared_from_this<PlayerItem> {
public:
  enum class Status { Unknown = 0, ReadyToPlay = 1, Failed = 2 };

  // The item of a playable asset; none for one that is not, and none while the test switch is on.
  static std::shared_ptr<PlayerItem> create(const std::shared_ptr<URLAsset>& asset);
  static void setCreationFailsForTesting(bool fails);
  explicit PlayerItem(std::shared_ptr<URLAsset> asset);
  ~PlayerItem() override;

  std::shared_ptr<URLAsset> asset() const { return asset_; }
  Status status() const;
  std::vector<MetadataItem> timedMetadata() const;
  std::vector<AccessLogEvent> accessLogEvents() const;
  // The program date-time on show (seconds since 1970); none before the start.
  std::optional<double> currentDate() const;
  // The date-range IDs remembered as reported.
  std::size_t rememberedRangeCount() const;
  // The rate its player plays at: 1 while playing with segments to play, else 0.
  double rate() const;

  // The metadata items of one date range: its X- attributes.
  static std::vector<MetadataItem> metadataOfRange(const StreamPlaylist::DateRange& range);

protected:
  KeyValue valueForKey(const std::string& keyPath) const override;
  void onLoadingThread(std::function<void()> work) override;

private:
  friend class Player;
  enum class SegmentState { Waiting, Fetching, Fetched, Missing };
  struct Segment {
    std::uint64_t sequence = 0;
    std::string url;
    double start = 0;
    double duration = 0;
    SegmentState state = SegmentState::Waiting;
  };

  // From the player (any thread): start loading, play or pause, and stop for good.
  void attach(const std::shared_ptr<Player>& player);
  void setWantsToPlay(bool play);
  void close();
  std::shared_ptr<ns::SerialQueue> queue() const { return queue_; }

  // On the loading queue.
  void startLoading();
  void fetchPlaylist();
  void playlistArrived(bool ok, const std::string& body);
  void mergePlaylist(const StreamPlaylist& playlist);
  void chooseStart();
  void fetchSegment(Segment& segment);
  void segmentArrived(std::uint64_t sequence, bool ok, std::size_t bytes);
  void advance();
  void deliverRangesUpTo(double date);
  void setRate(double rate);
  void setStatus(Status status);
  void armReload(double seconds);
  void armEvent(double seconds);
  // Posts `work` to the loading queue while the item is open.
  void post(void (PlayerItem::*work)());
  Segment* segmentAt(double date);

  const std::shared_ptr<URLAsset> asset_;
  const std::shared_ptr<ns::SerialQueue> queue_;
  std::weak_ptr<Player> player_;
  std::atomic<bool> closed_{false};

  // Read from any thread.
  mutable std::mutex mutex_;
  Status status_ = Status::Unknown;
  std::vector<MetadataItem> timedMetadata_;
  std::vector<AccessLogEvent> accessLog_;
  std::optional<double> position_;
  double rate_ = 0;
  std::size_t rememberedRanges_ = 0;

  // The loading queue's own.
  std::string mediaURL_;
  double bandwidth_ = 0;
  double targetDuration_ = 0;
  std::string lastBody_;
  bool started_ = false;
  bool wantsToPlay_ = false;
  bool playlistLoaded_ = false;
  // The missing segment the playhead waits at, and whether a playlist came since it began to wait.
  std::optional<std::uint64_t> waitingAt_;
  bool reloadedSinceMissing_ = false;
  std::deque<Segment> segments_;
  std::vector<StreamPlaylist::DateRange> pendingRanges_;  // by start date
  std::set<std::string> reportedRanges_;
  double playheadDate_ = 0;
  ns::MonoTime playheadAnchor_{};
  std::uint64_t bytesFetched_ = 0;
  double secondsFetched_ = 0;
  ns::TimerHandle reloadTimer_;
  ns::TimerHandle eventTimer_;
  std::vector<std::shared_ptr<ns::URLTask>> fetches_;
};

}  // namespace media
