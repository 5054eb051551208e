#pragma once
// The movie player: it loads a stream and plays it on the run loop's clock. Nothing is decoded or
// shown; what a person would see is read from its properties.
//
// prepareToPlay fetches the content URL over HTTP (ns::URLLoader; stop() cancels the fetch). An
// HLS master playlist leads to its first variant, fetched in turn; the media playlist's segment
// durations add up to the duration, which stays NaN without an end tag (a live stream). Then the
// load state becomes exactly MovieLoadStatePlayable and, with shouldAutoplay, playback starts.
// While playing, currentPlaybackTime follows the clock; on-demand content ends at its duration
// with reason PlaybackEnded, live content never ends by itself. A failed fetch or a body that is
// not a playlist ends with reason PlaybackError. A file URL of an existing file is playable at
// once, with no known duration. The access log carries one event per loaded stream, with the
// variant's declared bandwidth as indicated and observed bitrate.
//
// Notifications, all posted on the main thread as the change happens, with the player as sender:
// load state, playback state, AirPlay video active and the end of playback (the reason as a number
// under "MPMoviePlayerPlaybackDidFinishReasonUserInfoKey"). stop() and clean-up may be called any
// number of times. Main thread only.
//
// Test controls force any state or time, end playback with any reason and count the calls.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeTypes.h"
#include "platform/foundation/URLLoader.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace media {

inline constexpr std::string_view MPMoviePlayerPlaybackDidFinishNotification =
    "MPMoviePlayerPlaybackDidFinishNotification";
inline constexpr std::string_view MPMoviePlayerPlaybackDidFinishReasonUserInfoKey =
    "MPMoviePlayerPlaybackDidFinishReasonUserInfoKey";
inline constexpr std::string_view MPMoviePlayerLoadStateDidChangeNotification =
    "MPMoviePlayerLoadStateDidChangeNotification";
inline constexpr std::string_view MPMoviePlayerPlaybackStateDidChangeNotification =
    "MPMoviePlayerPlaybackStateDidChangeNotification";
inline constexpr std::string_view MPMoviePlayerIsAirPlayVideoActiveDidChangeNotification =
    "MPMoviePlayerIsAirPlayVideoActiveDidChangeNotification";

// Load-state bits.
enum MovieLoadState : unsigned {
  MovieLoadStateUnknown = 0,
  MovieLoadStatePlayable = 1 << 0,
  MovieLoadStatePlaythroughOK = 1 << 1,
  MovieLoadStateStalled = 1 << 2,
};

enum class MovieControlStyle { None, Embedded, Fullscreen, Default };
enum class MoviePlaybackState { Stopped, Playing, Paused, Interrupted, SeekingForward, SeekingBackward };
enum class MovieScalingMode { None, AspectFit, AspectFill, Fill };
enum class MovieSourceType { Unknown, File, Streaming };
// The reasons the platform names; a player may end with any other number (the video-quality
// client's player uses 23).
enum class MovieFinishReason : int { PlaybackEnded = 0, PlaybackError = 1, UserExited = 2 };

struct MovieAccessLogEvent {
  std::string URI;
  std::string serverAddress;
  double indicatedBitrate = 0;
  double observedBitrate = 0;
  std::int64_t numberOfDroppedVideoFrames = 0;
};

class MoviePlayerController : public std::enable_shared_from_this<MoviePlayerController> {
public:
  MoviePlayerController();
  // The platform's initWithContentURL.
  explicit MoviePlayerController(std::string contentURL);
  virtual ~MoviePlayerController();
  MoviePlayerController(const MoviePlayerController&) = delete;
  MoviePlayerController& operator=(const MoviePlayerController&) = delete;

  // "" when none. A new URL stops what was loaded or playing.
  const std::string& contentURL() const { return contentURL_; }
  void setContentURL(std::string url);
  MovieControlStyle controlStyle() const { return controlStyle_; }
  void setControlStyle(MovieControlStyle style) { controlStyle_ = style; }
  bool shouldAutoplay() const { return shouldAutoplay_; }
  void setShouldAutoplay(bool autoplay) { shouldAutoplay_ = autoplay; }
  MovieScalingMode scalingMode() const { return scalingMode_; }
  void setScalingMode(MovieScalingMode mode) { scalingMode_ = mode; }
  MovieSourceType movieSourceType() const { return sourceType_; }
  void setMovieSourceType(MovieSourceType type) { sourceType_ = type; }
  bool useApplicationAudioSession() const { return useApplicationAudioSession_; }
  void setUseApplicationAudioSession(bool use) { useApplicationAudioSession_ = use; }
  bool allowsAirPlay() const { return allowsAirPlay_; }
  void setAllowsAirPlay(bool allows) { allowsAirPlay_ = allows; }
  // Whether the video plays on a wireless route (see setAirPlayVideoActive).
  bool isAirPlayVideoActive() const { return airPlayVideoActive_; }

  // Starts loading the content once; nothing without a content URL or while loading or loaded.
  void prepareToPlay();
  bool isPreparedToPlay() const { return (loadState_ & MovieLoadStatePlayable) != 0; }
  // Plays once playable; asked before, it prepares and plays when the content is playable.
  void play();
  void pause();
  // Stops playback and any fetch; the position goes back to 0. Idempotent.
  void stop();
  MoviePlaybackState playbackState() const { return playbackState_; }
  unsigned loadState() const { return loadState_; }

  // Seconds into the content; NaN while the player knows no position (before the content is
  // playable, unless set). Setting it seeks (clamped to the duration when one is known); NaN
  // forgets the position.
  double currentPlaybackTime() const;
  void setCurrentPlaybackTime(double seconds);
  // Seconds; NaN while unknown and for live content.
  double duration() const { return duration_; }
  // Events in load order, the newest last.
  const std::vector<MovieAccessLogEvent>& accessLog() const { return accessLog_; }

  std::shared_ptr<ui::View> view() const { return view_; }

  // The name this player posts its end under (a player of an outside SDK posts its own).
  virtual std::string_view finishNotificationName() const { return MPMoviePlayerPlaybackDidFinishNotification; }

  // ---- The media's side, for tests and the shell ----
  // Playback ends for `reason`: the player stops and posts its end (any number as the reason).
  void finishPlayback(MovieFinishReason reason = MovieFinishReason::PlaybackEnded);
  void finishPlaybackWithReason(int reason);
  // Forces a load state (posted when it changes).
  void setLoadState(unsigned state);
  // Forces a playback state (posted when it changes); Playing starts the clock.
  void setPlaybackState(MoviePlaybackState state);
  // The video moves to or from a wireless route (posted when it changes).
  void setAirPlayVideoActive(bool active);
  // How often each operation was called.
  struct CallCounts {
    int prepareToPlay = 0;
    int play = 0;
    int pause = 0;
    int stop = 0;
    int loads = 0;  // content fetches started
  };
  const CallCounts& callCounts() const { return calls_; }

private:
  // `variantBitrate` is set for the variant a master playlist led to.
  void startLoad(const std::string& url, std::optional<double> variantBitrate);
  void loadFinished(const std::string& url, std::optional<double> variantBitrate, ns::URLResponse response);
  void becomePlayable();
  void fail();
  void changeLoadState(unsigned state);
  void changePlaybackState(MoviePlaybackState state);
  // Folds the time played so far into the position (when playing) and re-arms the end.
  void settlePosition();
  void armEnd();
  void cancelWork();
  void postFinish(int reason);

  std::string contentURL_;
  MovieControlStyle controlStyle_ = MovieControlStyle::Default;
  MovieScalingMode scalingMode_ = MovieScalingMode::AspectFit;
  MovieSourceType sourceType_ = MovieSourceType::Unknown;
  bool shouldAutoplay_ = true;
  bool useApplicationAudioSession_ = true;
  bool allowsAirPlay_ = false;
  bool airPlayVideoActive_ = false;
  MoviePlaybackState playbackState_ = MoviePlaybackState::Stopped;
  unsigned loadState_ = MovieLoadStateUnknown;
  bool loading_ = false;
  bool playWhenReady_ = false;
  double duration_;
  double position_;  // seconds (NaN: unknown), at playingSince_ while playing
  std::optional<ns::MonoTime> playingSince_;
  std::vector<MovieAccessLogEvent> accessLog_;
  ns::URLTaskHandle fetch_;
  ns::TimerHandle endTimer_;
  CallCounts calls_;
  std::shared_ptr<ui::View> view_;
};

// A full-screen controller that owns a movie player; its view is the player's view.
class MoviePlayerViewController : public ui::ViewController {
public:
  explicit MoviePlayerViewController(std::string contentURL = {});
  std::shared_ptr<MoviePlayerController> moviePlayer() const { return moviePlayer_; }
  void loadView() override;

private:
  std::shared_ptr<MoviePlayerController> moviePlayer_;
};

}  // namespace media

namespace media {

// The platform's movie-player presentation on any controller: `player` comes up full screen over
// `presenter` (refused with a log line while `presenter` already presents something).
void presentMoviePlayerViewControllerAnimated(const std::shared_ptr<ui::ViewController>& presenter,
                                              std::shared_ptr<ui::ViewController> player);
// Takes down the movie player `presenter` presents; nothing when it presents none.
void dismissMoviePlayerViewControllerAnimated(const std::shared_ptr<ui::ViewController>& presenter);

}  // namespace media
