#pragma once
// The full-screen player of catalogue videos and playlists. A new one is made for every playback
// (zarn::startPlayer, PlayerStart.h, presents it, then calls one entry point: playVideo with a
// session type, playVideo, playPlaylist). It then runs by itself: the preload view, the renditions fetch, the choice
// between pre-roll and content, continuous play through a recommendation session or a playlist,
// and closing (openMoreInfo after content, dismissModal from the back button, forceQuit from
// outside), with the hand-off to the post-video screen for a single video.
//
// Pre-roll ads, content playback with its controls, the external-screen handling of the player
// and its playback reports live in the files beside this one; playPreroll and playContent start
// the first two, and each records the road taken (roadsTaken) for tests.
//
// Closing is final: replies, timers and delayed calls that arrive after it change nothing, and so
// does a renditions reply for a video the player has already left. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/api/RequestScope.h"
#include "Classes/api/ZarnError.h"
#include "Classes/player/TriviaView.h"
#include "Classes/player/ZarnMoviePlayerPreroll.h"
#include "Classes/player/controls/MoviePlayerControlView.h"
#include "Classes/player/controls/StreamPickerScrollView.h"
#include "Classes/shell/Navigator.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/ui/AlertView.h"

class Video;
class Playlist;
class StreamDebugView;
class ZarnMoviePlayerReports;

class ZarnMoviePlayerController : public media::MoviePlayerViewController,
                                  public TriviaViewDelegate,
                                  public ui::AlertViewDelegate,
                                  public ui::ActionSheetDelegate,
                                  public MoviePlayerControlViewDelegate,
                                  public StreamPickerScrollViewDelegate,
                                  public ZarnMoviePlayerPrerollHost {
public:
  // Recommendation-session types; 0 when the player was started without a session.
  static constexpr std::int64_t kSessionByVideo = zarn::kSessionByVideo;
  static constexpr std::int64_t kSessionByArtist = zarn::kSessionByArtist;
  static constexpr std::int64_t kSessionByGenre = zarn::kSessionByGenre;
  static constexpr int kVideoNotAvailableAlertTag = 128099999;
  static constexpr int kInfoSheetTag = 1208090013;
  // The player's own finish reason: a switch to another stage or camera of a live video.
  static constexpr int kFinishReasonStreamSwitch = 23;

  ZarnMoviePlayerController();
  ~ZarnMoviePlayerController() override;
  static std::shared_ptr<ZarnMoviePlayerController> create();

  // ---- Entry points ----
  // Plays `video` and opens a recommendation session of `sessionType` for continuous play. A nil
  // video is logged and ignored.
  void playVideo(const std::shared_ptr<Video>& video, std::int64_t sessionType);
  // Plays one video (also how the player starts every following video).
  void playVideo(const std::shared_ptr<Video>& video);
  // Plays `playlist` from the 0-based play position `startingIndex` to its end.
  void playPlaylist(const std::shared_ptr<Playlist>& playlist, std::int64_t startingIndex);
  // Tears the player down at once, without the post-video screen.
  void forceQuit();
  bool isReplay() const { return isReplay_; }
  void setIsReplay(bool replay) { isReplay_ = replay; }

  // ---- Inside the player ----
  // Pre-roll or content, by the video's liveness and monetisation.
  void play();
  // The ad break before the content; content playback. Each records the road taken (roadsTaken).
  void playPreroll();
  void playContent() override;
  void showVideoNotAvailable();
  // Starts the video that follows (session, then playlist), or closes the player.
  void playNextVideo();
  // The network went before the next video could be fetched: the video that played ends as it
  // would without continuous play, with the post-video screen.
  void endForWantOfNetwork();
  // Closes after content, with the post-video hand-off for a single on-demand video.
  void openMoreInfo();
  void showPostVideoView();
  // Closes without the post-video screen (also the preload view's back button).
  void dismissModal() override;
  void alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;
  void enterBackground();
  void enterForeground();

  // ---- Content playback ----
  // The content player's load state changed; only exactly playable brings the content up.
  void contentLoadStateDidChange();
  // The content ended with `reason` (0 ended, 1 error, 2 user exited, 23 stream switch), reported
  // by the content player or made by the player.
  void contentFinished(int reason);
  void addMovieControls(const std::shared_ptr<ui::View>& container);
  // Resumes after a sheet or the add-to-playlist picker closed.
  void actionSheetDismissed();

  // MoviePlayerControlViewDelegate.
  void playNextVideoWithSender(ui::Control* sender) override;
  void playPreviousVideoWithSender(ui::Control* sender) override;
  void pauseVideo() override;
  void resumeVideoAfterPause() override;
  void infoButtonPressed() override;
  void shareButtonPressed() override;
  void addToPlaylistPressed() override;
  void buyButtonPressed() override;
  void stopPlayer() override;
  bool videoHasBuyLink() override;
  // StreamPickerScrollViewDelegate.
  void playStreamAtIndex(int index) override;
  // The information sheet.
  void willPresentActionSheet(ui::ActionSheet& sheet) override;
  void actionSheetDidDismissWithButtonIndex(ui::ActionSheet& sheet, int buttonIndex) override;
  // ZarnMoviePlayerPrerollHost.
  std::shared_ptr<ui::View> prerollPlayerView() override;
  void sendPreloadViewToBack() override;

  // ---- The external screen ----
  void tvDidConnect();
  void tvoutDidStart();
  void tvoutDidStop();

  // ---- Appearance and orientation (landscape only) ----
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) override;
  // The controls hide while the interface turns and come back when they were showing.
  void willRotateToInterfaceOrientation(ui::InterfaceOrientation orientation, ns::TimeInterval duration) override;
  void didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) override;
  bool shouldAutorotate() override { return true; }
  unsigned supportedInterfaceOrientations() override;
  ui::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override;

  // ---- State ----
  std::shared_ptr<Video> video() const { return video_; }
  std::shared_ptr<Playlist> playlist() const { return playlist_; }
  // With a playlist: the play position of the next item to start.
  std::int64_t currentVideoIndex() const { return currentVideoIndex_; }
  void setCurrentVideoIndex(std::int64_t index) { currentVideoIndex_ = index; }
  std::int64_t videoSessionType() const { return videoSessionType_; }
  const std::optional<std::string>& sessionId() const { return sessionId_; }
  const std::vector<std::shared_ptr<Video>>& sessionVideos() const { return sessionVideos_; }
  std::int64_t sessionVideoIndex() const { return sessionVideoIndex_; }
  std::shared_ptr<TriviaView> factoidView() const { return factoidView_; }
  // The content player of the current video (set by content playback; none once it ended).
  std::shared_ptr<media::MoviePlayerController> mp() const { return mp_; }
  void setMp(std::shared_ptr<media::MoviePlayerController> player) { mp_ = std::move(player); }
  std::shared_ptr<MoviePlayerControlView> moviePlayerControlView() const { return moviePlayerControlView_.lock(); }
  std::shared_ptr<ZarnMoviePlayerPreroll> preroll() const { return preroll_; }
  std::shared_ptr<ZarnMoviePlayerReports> reports() const { return reports_; }
  std::shared_ptr<StreamDebugView> streamBitratesInfoView() const { return streamBitratesInfoView_; }
  // The player has closed (openMoreInfo, dismissModal or forceQuit ran).
  bool isClosed() const { return closed_; }
  // "preroll <isrc>" or "content <isrc>" for every time play chose a road, in order.
  const std::vector<std::string>& roadsTaken() const { return roadsTaken_; }

  // The process-wide not-available flag: the last single video had no playable rendition.
  static bool videoNotAvailable();

private:
  // Ends the pre-roll: the ad context hears that the video completed, the slots stop.
  void cleanupPreroll();
  // Content playback.
  void fetchExtendedInformation();
  void takeExtendedInformation(const ns::Value& result);
  void observeContentLoadState();
  void observeContentFinish();
  void observeAirPlay(const std::shared_ptr<media::MoviePlayerController>& content);
  void removeMovieControls();
  // Ends the scrobble, says a link may open, and takes down the content player and its controls.
  void endContentPlayback();
  // The content player ended before it could play: it goes, and the video is not available.
  void contentFailedToLoad();
  // Drops the content player and everything that follows it.
  void forgetContentPlayer();
  // The measured player's session ends with its content (any number of times).
  static void cleanUpMeasuredPlayer(const std::shared_ptr<media::MoviePlayerController>& player);
  // Fades the content and the controls out over 0.35 s, then ends the content with `reason`.
  void fadeOutContentThenFinish(int reason);
  void updateStreamDebugInfo();
  // The content moved to or from the external screen: it plays again 1.0 s later.
  void playContentAfterMove();

  void observeApplication();
  void showPreloadView(const std::shared_ptr<Video>& video);
  void fetchRenditions(const std::shared_ptr<Video>& video);
  // The renditions reply belongs to one video of this player: after a close, or once the player
  // has moved on to another video, it changes nothing.
  bool isStillPlaying(const std::shared_ptr<Video>& video) const;
  void renditionsArrived(const std::shared_ptr<Video>& video, const ns::Value& result);
  void renditionsRequestFailed(const std::shared_ptr<Video>& video, const zarn::Error& error);
  void createSession(const std::shared_ptr<Video>& video, std::int64_t sessionType);
  void sessionCreated(const ns::Value& result);
  void fetchNextRecommendation();
  void nextRecommendationArrived(const ns::Value& result);
  // Index in sessionVideos of `video_`: the first with its ISRC, else the object itself.
  std::optional<std::size_t> sessionPositionOfCurrentVideo() const;
  // Runs `action` on this player after `seconds`, unless it has closed by then.
  void afterDelay(double seconds, void (ZarnMoviePlayerController::*action)());
  // What every closing road does to the content player, the timers and the reports.
  void tearDownContentPlayer();
  void stopTimers();
  void markClosed();
  std::shared_ptr<ZarnMoviePlayerController> self();

  std::shared_ptr<Video> video_;
  std::shared_ptr<Playlist> playlist_;
  std::int64_t currentVideoIndex_ = 0;
  std::int64_t videoSessionType_ = 0;
  std::optional<std::string> sessionId_;
  std::vector<std::shared_ptr<Video>> sessionVideos_;
  std::int64_t sessionVideoIndex_ = -1;
  std::shared_ptr<TriviaView> factoidView_;
  std::shared_ptr<media::MoviePlayerController> mp_;
  bool isReplay_ = false;
  bool closed_ = false;
  // The video that just failed as not available (the next session video must not be it again).
  std::shared_ptr<Video> failedVideo_;
  // It failed while the device had no network: every video after it would fail alike.
  bool failedForWantOfNetwork_ = false;
  // The last video whose content came up: the one that ended when continuous play moved on.
  std::shared_ptr<Video> playedVideo_;
  std::vector<std::string> roadsTaken_;
  std::vector<ns::ObserverToken> observers_;
  std::vector<ns::TimerHandle> delayed_;
  ns::TimerHandle streamInfoUpdateTimer_;
  // Pre-roll, reports, controls and the diagnostics panel.
  std::shared_ptr<ZarnMoviePlayerPreroll> preroll_;
  std::shared_ptr<ZarnMoviePlayerReports> reports_;
  std::weak_ptr<MoviePlayerControlView> moviePlayerControlView_;
  std::shared_ptr<ui::ActionSheet> infoSheet_;
  std::shared_ptr<StreamDebugView> streamBitratesInfoView_;
  ns::ObserverToken loadStateObserver_;
  ns::ObserverToken finishObserver_;
  ns::ObserverToken airPlayObserver_;
  ns::TimerHandle tvPlayTimer_;
  bool controlsWereVisible_ = false;
  // The content player has been exactly playable: its view and the controls are up.
  bool contentShown_ = false;
  // A fade before next, previous or a pick runs: the content ends when it does.
  bool switchPending_ = false;
  // The player's asynchronous fetches, cancelled when it closes or goes away.
  zarn::RequestScope requests_;
};
