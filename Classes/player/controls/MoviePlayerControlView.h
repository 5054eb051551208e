#pragma once
// The overlay the on-demand player lays over the playing movie: a top bar (buy, info, add, share and
// done buttons, the wireless-route button), a bottom bar (play/pause, previous and next for a
// playlist, the scrub bar and the time or live label), a buffering indicator, the stream picker for
// playlists and multi-camera videos, the explicit tag, a premiere or live badge, and the backdrop
// shown while the movie plays on an external screen.
//
// The controls are built at the first layout, sized from the overlay's bounds then. They hide 6.0 s
// after the last touch (a touch on the overlay or anything in it restarts the count), the position
// is refreshed every second, and a playing movie whose position stops moving is reported as
// buffering. Every action that concerns playback goes to the delegate (the player); the overlay
// listens only to its own movie player's playback-state and finish notifications.
// Main thread only.

#include <memory>

#include "Classes/player/controls/ScrubView.h"
#include "Classes/player/controls/StreamPickerScrollView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

class Playlist;
class Video;

namespace media {
class VolumeView;
}
namespace zarn {
class PremiereLabel;
}

class MoviePlayerControlViewDelegate {
public:
  virtual ~MoviePlayerControlViewDelegate() = default;
  // The next button was tapped (sender: the button), or a seek ended less than 1 s before the end
  // of a playlist video (no sender).
  virtual void playNextVideoWithSender(ui::Control* sender) = 0;
  // Play/pause tapped while playing: the overlay has paused the movie.
  virtual void pauseVideo() = 0;
  // Play/pause tapped while not playing: the overlay has started the movie.
  virtual void resumeVideoAfterPause() = 0;
  virtual void playPreviousVideoWithSender(ui::Control* sender) = 0;
  virtual void infoButtonPressed() = 0;
  virtual void shareButtonPressed() = 0;
  virtual void addToPlaylistPressed() = 0;
  virtual void buyButtonPressed() = 0;
  // Done tapped, or a seek ended less than 1 s before the end of a single video.
  virtual void stopPlayer() = 0;
  // Asked once, while the controls are built.
  virtual bool videoHasBuyLink() = 0;
};

class MoviePlayerControlView : public ui::View, public ScrubViewDelegate {
public:
  static constexpr int kPlayPauseButtonTag = 1208090301;
  static constexpr int kTimeLabelTag = 1208090302;
  static constexpr double kHideAfter = 6.0;
  static constexpr double kFadeDuration = 0.4;
  static constexpr double kRefreshInterval = 1.0;
  static constexpr double kBottomBarHeight = 40;
  static constexpr double kTopBarHeight = 42;

  // A single video playing its rendition at `renditionIndex`.
  static std::shared_ptr<MoviePlayerControlView> createWithVideo(ui::Rect frame, const std::shared_ptr<Video>& video,
                                                                 int renditionIndex);
  // The playlist item at `index` (its play position).
  static std::shared_ptr<MoviePlayerControlView> createWithPlaylist(ui::Rect frame,
                                                                    const std::shared_ptr<Playlist>& playlist,
                                                                    int index);
  explicit MoviePlayerControlView(ui::Rect frame);
  ~MoviePlayerControlView() override;

  // The player sets both right after creation; neither is owned.
  void setDelegate(const std::shared_ptr<MoviePlayerControlViewDelegate>& delegate) { delegate_ = delegate; }
  // Listens to this player's playback-state changes and to its end (under the name it posts it).
  void setMoviePlayer(const std::shared_ptr<media::MoviePlayerController>& player);
  std::shared_ptr<media::MoviePlayerController> moviePlayer() const { return moviePlayer_.lock(); }

  // Visibility of the bars and the picker.
  void fadeIn();
  // Hides the controls unless AirPlay is active.
  void fadeOut();
  // Hides the controls; while the movie plays on an external screen only when forced.
  void fadeOutForcing(bool force);
  // Hides the controls 6.0 s from now (a pending hide is cancelled first).
  void startFadeOut();
  void stopFadeOut();
  bool isControlVisible() const { return isControlVisible_; }

  // The one-second refresh.
  void killTimer();
  bool isRefreshing() const { return durationTimer_.isValid(); }

  // ScrubViewDelegate.
  void setNewPlaybackTime(double seconds) override;
  void updateTimeLabel(double seconds) override;
  void pauseTimer() override;
  void resumeTimer() override;
  void displayThumbnail(double seconds) override;

  // What the player and tests read.
  std::shared_ptr<ui::Button> rewindButton() const { return rewindButton_; }
  std::shared_ptr<ui::Button> forwardButton() const { return forwardButton_; }
  std::shared_ptr<ui::ImageView> moviePlayingInTVBackground() const { return moviePlayingInTVBackground_; }
  std::shared_ptr<ui::View> topControlBar() const { return topControlBar_; }
  std::shared_ptr<ui::View> bottomControlBar() const { return bottomControlBar_; }
  std::shared_ptr<ScrubView> scrubView() const { return scrubView_; }
  std::shared_ptr<StreamPickerScrollView> streamPickerScrollView() const { return streamPickerScrollView_; }
  std::shared_ptr<ui::View> bufferingIndicatorView() const { return bufferingIndicatorView_; }
  std::shared_ptr<ui::ActivityIndicatorView> bufferingIndicator() const { return bufferingIndicator_; }
  std::shared_ptr<ui::Label> bufferingLabel() const { return bufferingLabel_; }
  std::shared_ptr<ui::View> airplayContainer() const { return airplayContainer_; }
  std::shared_ptr<media::VolumeView> volumeView() const { return volumeView_; }
  std::shared_ptr<ui::Button> buyButton() const { return buyButton_; }
  std::shared_ptr<ui::Button> infoButton() const { return infoButton_; }
  std::shared_ptr<ui::Button> addButton() const { return addButton_; }
  std::shared_ptr<ui::Button> shareButton() const { return shareButton_; }
  std::shared_ptr<ui::Button> doneButton() const { return doneButton_; }
  std::shared_ptr<ui::Label> explicitLabel() const { return explicitLabel_; }
  std::shared_ptr<zarn::PremiereLabel> premiereLabel() const { return premiereLabel_; }
  bool isControlAdded() const { return isControlAdded_; }
  double bufferStartTime() const { return bufferStartTime_; }
  std::shared_ptr<Video> currentVideo() const { return currentVideo_.lock(); }
  int currentVideoIndex() const { return currentVideoIndex_; }

  void layoutSubviews() override;
  std::shared_ptr<ui::View> hitTest(ui::Point point) override;
  void touchesEnded(const ui::Touch& touch) override;
  // Cancels the pending hide, stops listening and stops the refresh before leaving the superview.
  void willMoveToSuperview(ui::View* newSuperview) override;

private:
  void build();
  void addControls();
  void addExplicitTag(double height);
  void addBottomBar(double width, double height);
  void addTopBar(double width);
  void addTVBackdrop();
  void addStreamPicker();
  void addBadge();
  std::shared_ptr<ui::Button> addTopButton(const char* titleKey, const char* image, std::function<void()> tap);
  void placeTopButtons(double width);

  void elapsedTimeChanged();
  void scheduleRefresh();
  void playStateDidChange();
  void playbackDidFinish();
  void updateBufferView();
  void showBuffering(const char* textKey);
  void togglePlayPause();
  void stopPlayerPressed();
  void airplayButtonPushed();
  bool isAirPlayActive() const;
  bool isLive() const;

  std::weak_ptr<Video> currentVideo_;
  std::weak_ptr<Playlist> currentPlaylist_;
  int currentVideoIndex_ = 0;
  std::weak_ptr<MoviePlayerControlViewDelegate> delegate_;
  std::weak_ptr<media::MoviePlayerController> moviePlayer_;
  bool isControlAdded_ = false;
  bool isControlVisible_ = false;
  ns::TimerHandle durationTimer_;
  ns::TimerHandle fadeOutTimer_;
  ns::TimerHandle explicitTagTimer_;
  ns::ObserverToken playbackStateObserver_;
  ns::ObserverToken finishObserver_;
  std::shared_ptr<ui::View> topControlBar_;
  std::shared_ptr<ui::View> bottomControlBar_;
  std::shared_ptr<ui::Button> rewindButton_;
  std::shared_ptr<ui::Button> forwardButton_;
  std::shared_ptr<ui::View> bufferingIndicatorView_;
  std::shared_ptr<ui::ActivityIndicatorView> bufferingIndicator_;
  std::shared_ptr<ui::Label> bufferingLabel_;
  double bufferStartTime_ = 0;
  double previousTickTime_ = 0;
  media::MoviePlaybackState previousPlaybackState_ = media::MoviePlaybackState::Stopped;
  std::shared_ptr<zarn::PremiereLabel> premiereLabel_;
  std::shared_ptr<ScrubView> scrubView_;
  std::shared_ptr<StreamPickerScrollView> streamPickerScrollView_;
  std::shared_ptr<ui::ImageView> moviePlayingInTVBackground_;
  std::shared_ptr<ui::View> airplayContainer_;
  std::shared_ptr<media::VolumeView> volumeView_;
  std::shared_ptr<ui::Label> explicitLabel_;
  std::shared_ptr<ui::Button> buyButton_;
  std::shared_ptr<ui::Button> infoButton_;
  std::shared_ptr<ui::Button> addButton_;
  std::shared_ptr<ui::Button> shareButton_;
  std::shared_ptr<ui::Button> doneButton_;
};
