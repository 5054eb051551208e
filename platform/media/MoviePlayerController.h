#pragma once
// The movie player as far as screens use it: content URL, preparing, playing, pausing and
// stopping, the control style, and the end of playback, posted as
// "MPMoviePlayerPlaybackDidFinishNotification" (sender: the player; userInfo: the reason under
// "MPMoviePlayerPlaybackDidFinishReasonUserInfoKey"). Nothing is decoded or shown: the media's side
// (the content ending) is driven by the caller through finishPlayback. Main thread only.

#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace media {

inline constexpr std::string_view MPMoviePlayerPlaybackDidFinishNotification =
    "MPMoviePlayerPlaybackDidFinishNotification";
inline constexpr std::string_view MPMoviePlayerPlaybackDidFinishReasonUserInfoKey =
    "MPMoviePlayerPlaybackDidFinishReasonUserInfoKey";

enum class MovieControlStyle { None, Embedded, Fullscreen, Default };
enum class MoviePlaybackState { Stopped, Playing, Paused, Interrupted, SeekingForward, SeekingBackward };
enum class MovieFinishReason : int { PlaybackEnded = 0, PlaybackError = 1, UserExited = 2 };

class MoviePlayerController {
public:
  MoviePlayerController();
  MoviePlayerController(const MoviePlayerController&) = delete;
  MoviePlayerController& operator=(const MoviePlayerController&) = delete;

  // "" when none.
  const std::string& contentURL() const { return contentURL_; }
  void setContentURL(std::string url);
  MovieControlStyle controlStyle() const { return controlStyle_; }
  void setControlStyle(MovieControlStyle style) { controlStyle_ = style; }

  void prepareToPlay();
  bool isPreparedToPlay() const { return prepared_; }
  // Playing needs content; it prepares first when needed.
  void play();
  void pause();
  void stop();
  MoviePlaybackState playbackState() const { return state_; }
  // Seconds into the content; not a number while the player knows no position. Setting it seeks.
  double currentPlaybackTime() const { return currentPlaybackTime_; }
  void setCurrentPlaybackTime(double seconds) { currentPlaybackTime_ = seconds; }

  std::shared_ptr<ui::View> view() const { return view_; }

  // The media's side: playback ends for `reason` (the player stops and posts the notification).
  void finishPlayback(MovieFinishReason reason = MovieFinishReason::PlaybackEnded);

private:
  std::string contentURL_;
  MovieControlStyle controlStyle_ = MovieControlStyle::Default;
  MoviePlaybackState state_ = MoviePlaybackState::Stopped;
  bool prepared_ = false;
  double currentPlaybackTime_ = std::numeric_limits<double>::quiet_NaN();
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
