/*
 * Runs one player's life from its first video to its close. playVideo lays the trivia view over
 * the player, then plays at once when the video already has renditions, or fetches them.
 * renditionsArrived either plays, through a preroll unless the stream is live and not staged, or
 * goes to showVideoNotAvailable. That shows an alert for a single video and moves a playlist on
 * after a second. Closing goes through openMoreInfo at the end of play, or through dismissModal
 * and forceQuit from the user; each calls markClosed, whose closed_ flag the request replies,
 * delayed actions and play steps check. Replies and delayed actions hold the player weakly, and
 * videoNotAvailable is shared by every player of the process.
 */
#include "Classes/player/ZarnMoviePlayerController.h"

#include <cmath>

#include <fmt/format.h>

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/analytics/StreamDebugView.h"
#include "Classes/api/CatalogueRequests.h"
#include "Classes/api/ZMRequest.h"
#include "Classes/model/Playlist.h"
#include "Classes/model/Rendition.h"
#include "Classes/model/Video.h"
#include "Classes/output/ZARNTVOutManager.h"
#include "Classes/player/PlayerNotifications.h"
#include "Classes/player/PlayerSupport.h"
#include "Classes/player/ZarnMoviePlayerReports.h"
#include "Classes/session/ZarnTestUser.h"
#include "Classes/shell/ShellNotifications.h"
#include "Classes/shell/ZarnAlertView.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/ThreadCheck.h"
#include "platform/foundation/Value.h"
#include "platform/system/Reachability.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/Window.h"
#include "platform/vendor/crash/CrashReporter.h"

namespace {

// What every player of the process shares.
struct SharedPlayerState {
  // Set when a single video fails. openMoreInfo and showPostVideoView read it to decide whether
  // the player leaves after a delay, and playVideo clears it for each new video.
  bool videoNotAvailable = false;
};

SharedPlayerState& shared() {
  static ns::SingletonHolder<SharedPlayerState> holder;
  return holder.get();
}

// What the player leaves shows its status bar and, once the player is gone, takes the way the
// device is held, as far as it allows that: a screen that keeps to portrait is upright again, a
// mail kept under the player stays turned or turns upright with the device. (Forcing the status
// bar upright instead would leave a turned mail on its side, out of step with the interface.)
void showInterfaceFollowingTheDevice(ui::ViewController& player) {
  ui::Application::sharedApplication().setStatusBarHidden(false, false);
  player.afterTransition([] { ui::ViewController::attemptRotationToDeviceOrientation(); });
}

}  // namespace

using namespace zarn::player;

// ---- Creation ----

ZarnMoviePlayerController::ZarnMoviePlayerController() {
  view()->setBackgroundColor(ui::Color::blackColor());
  AnalyticsManager::defaultManager().videoPlaybackInitiated();
  observeApplication();
  reports_ = std::make_shared<ZarnMoviePlayerReports>();
  // The debug view and its half-second repeating timer exist only for a test user who asks for
  // bitrates.
  if (ZarnTestUser::defaultTestUser().showBitrates()) {
    streamBitratesInfoView_ = StreamDebugView::create({0, 60, 400, 200});
    streamBitratesInfoView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    // The timer goes with the player (its handle is the player's).
    streamInfoUpdateTimer_ = ns::Timer::scheduledTimer(0.5, true, [this](ns::Timer&) { updateStreamDebugInfo(); });
  }
}

std::shared_ptr<ZarnMoviePlayerController> ZarnMoviePlayerController::create() {
  return std::make_shared<ZarnMoviePlayerController>();
}

ZarnMoviePlayerController::~ZarnMoviePlayerController() {
  // Observers go first, so no notification reaches a player in the middle of its destruction. The
  // content player is stopped before its measurement is cleaned up.
  observers_.clear();
  stopTimers();
  if (mp_) {
    mp_->stop();
    cleanUpMeasuredPlayer(mp_);
  }
}

// Needs the player to be owned by a shared_ptr, as create makes it. Before that, for example from
// the constructor, shared_from_this throws std::bad_weak_ptr.
std::shared_ptr<ZarnMoviePlayerController> ZarnMoviePlayerController::self() {
  return std::static_pointer_cast<ZarnMoviePlayerController>(shared_from_this());
}

// Each registration's handle is kept in observers_, so clearing that list removes every observer
// at once. Background and foreground are observed only where the device supports multitasking.
void ZarnMoviePlayerController::observeApplication() {
  auto& center = ns::NotificationCenter::defaultCenter();
  auto on = [this, &center](std::string_view name, void (ZarnMoviePlayerController::*handler)()) {
    observers_.push_back(center.addObserver(name, [this, handler](const ns::Notification&) { (this->*handler)(); }));
  };
  if (ui::Device::currentDevice().isMultitaskingSupported()) {
    on(ui::UIApplicationDidEnterBackgroundNotification, &ZarnMoviePlayerController::enterBackground);
    on(ui::UIApplicationWillEnterForegroundNotification, &ZarnMoviePlayerController::enterForeground);
  }
  on(kZARNTVOUTDIDSTARTNOTIFICATION, &ZarnMoviePlayerController::tvoutDidStart);
  on(kZARNTVOUTDIDSTOPNOTIFICATION, &ZarnMoviePlayerController::tvoutDidStop);
  on(ui::UIScreenDidConnectNotification, &ZarnMoviePlayerController::tvDidConnect);
  on(kMovieShouldResumeNotification, &ZarnMoviePlayerController::actionSheetDismissed);
}

bool ZarnMoviePlayerController::videoNotAvailable() { return shared().videoNotAvailable; }

// ---- The road of a video ----

void ZarnMoviePlayerController::playVideo(const std::shared_ptr<Video>& video) {
  NS_ASSERT_MAIN_THREAD();
  if (closed_) return;
  breadcrumb("Begin playVideo:");
  breadcrumb(!video          ? "sourceVideo is nil!!!"
             : video->isrc() ? fmt::format("Video isrc: {}", *video->isrc())
                             : "sourceVideo has no isrc!!!");
  ui::Application::sharedApplication().setStatusBarHidden(true, false);
  video_ = video;
  // The failure state belongs to the previous video. Clearing it keeps playNextVideo's repeat
  // check and the offline ending from acting on it.
  failedVideo_.reset();
  failedForWantOfNetwork_ = false;
  // A video's availability is its own: an earlier failure says nothing of this one.
  shared().videoNotAvailable = false;
  // Shown before the null check, so even a null video gets a face under what follows.
  showPreloadView(video);
  if (!video) {
    // Nothing to fetch or play: the same answer as a video without renditions.
    showVideoNotAvailable();
    return;
  }
  // Renditions already on the video are used as they are; only a video without any is fetched.
  if (video->renditions() && !video->renditions()->empty()) {
    play();
    breadcrumb("End playVideo:");
    return;
  }
  fetchRenditions(video);
  breadcrumb("End playVideo:");
}

void ZarnMoviePlayerController::showPreloadView(const std::shared_ptr<Video>& video) {
  // A new view is made when none exists or the last one was taken off its superview. Otherwise the
  // same view is reused and only its face changes.
  if (!factoidView_ || !factoidView_->superview()) {
    factoidView_ = TriviaView::loadFromInterfaceFile();
    const ui::Rect screen = ui::Screen::mainScreen()->bounds();
    // Width and height are swapped from the screen's bounds to give the landscape-only player's
    // frame: bounds of 320 x 480 give 480 x 320.
    factoidView_->setFrame({0, 0, screen.height(), screen.width()});
    factoidView_->setCurrentPlaylist(playlist_);
    factoidView_->setAlpha(1.0);
    factoidView_->setDelegate(std::static_pointer_cast<TriviaViewDelegate>(self()));
    view()->addSubview(factoidView_);
  }
  factoidView_->setHidden(false);
  if (playlist_) {
    // Shows the item at currentVideoIndex_, then moves the index one on, so it names the next item
    // for playNextVideo. Starting at 2, item 2 plays and the index becomes 3.
    factoidView_->showPlaylistNextVideo(currentVideoIndex_);
    ++currentVideoIndex_;
  } else {
    factoidView_->showNowLoading(video);
  }
}

void ZarnMoviePlayerController::fetchRenditions(const std::shared_ptr<Video>& video) {
  breadcrumb("Fetching renditions for video...");
  // Both outcomes carry the video they were asked for and are bound weakly. A reply for an earlier
  // video, or one arriving after the player is freed, is dropped.
  requests_.hold(
      catalogue::renditions(isrcOf(video))
          ->startAsyncWithCompletion(ns::bindWeak(self(), &ZarnMoviePlayerController::renditionsArrived, video),
                                     ns::bindWeak(self(), &ZarnMoviePlayerController::renditionsRequestFailed, video)));
}

// Compares by pointer, so the same video reloaded as another object does not count.
bool ZarnMoviePlayerController::isStillPlaying(const std::shared_ptr<Video>& video) const {
  return !closed_ && video_ == video;
}

void ZarnMoviePlayerController::renditionsArrived(const std::shared_ptr<Video>& video, const ns::Value& result) {
  if (!isStillPlaying(video)) return;
  if (result.is_object() && !result.empty()) {
    // is_live sets both live flags. A multiplestages stream turns on monetization between
    // rendition switches, which makes play run a preroll even for a live video.
    const bool live = ns::boolForKey(result, "is_live");
    video->setIsLiveStream(live);
    video->setIsLive(live);
    const auto streamingType = ns::stringForKey(result, "streaming_type");
    video->setMonetizeBetweenRenditionSwitch(streamingType == "multiplestages");
    if (streamingType) {
      video->setStreamingType(*streamingType);
      if (*streamingType == "multiplecameras") {
        video->setHasMultipleCameraAngles(true);
        video->setHasMultipleRendition(true);
      } else if (*streamingType == "multiplestages") {
        video->setHasMultipleRendition(true);
      }
    }
    // An empty reply, or one without renditions, skips this. It falls to the not-available path
    // below unless the video already had renditions from before.
    if (auto renditions = catalogue::renditionsOf(result)) {
      video->setRenditions(std::move(renditions));
      breadcrumbAt(__func__, __LINE__, " play");
      if (!video->renditions()->empty()) play();
    }
  }
  if (video->renditions() && !video->renditions()->empty()) {
    shared().videoNotAvailable = false;
    return;
  }
  breadcrumb("No renditions found! Showing video not available message.");
  AnalyticsManager::defaultManager().logVideoFailureNoRenditionsForISRC(isrcOf(video));
  showVideoNotAvailable();
}

void ZarnMoviePlayerController::renditionsRequestFailed(const std::shared_ptr<Video>& video, const zarn::Error& error) {
  if (!isStillPlaying(video)) return;
  breadcrumb("Failed to fetch renditions for video! Showing video not available message.");
  AnalyticsManager::defaultManager().logVideoFailureRenditionsRequestForISRC(isrcOf(video), error.code());
  showVideoNotAvailable();
}

void ZarnMoviePlayerController::play() {
  if (closed_ || !video_) return;
  // A live stream with multiplestages still gets a preroll; a plain live stream goes straight to
  // content.
  if (!video_->isLive() || video_->monetizeBetweenRenditionSwitch()) {
    playPreroll();
  } else {
    playContent();
  }
}

// ---- Not available ----

void ZarnMoviePlayerController::showVideoNotAvailable() {
  if (closed_) return;
  // A content player that can already play is not interrupted by a late failure.
  if (mp_ && (mp_->loadState() & media::MovieLoadStatePlayable) != 0) return;
  failedVideo_ = video_;
  // Network state is taken now so the alert's OK can choose between the next video and ending.
  failedForWantOfNetwork_ = !sys::Reachability::reachabilityForInternetConnection()->isReachable();
  // A single video gets an alert and sets the shared flag. A playlist marks the item on the trivia
  // view and moves on after a second, with no alert.
  if (!playlist_) {
    shared().videoNotAvailable = true;
    auto alert = zarn::ZarnAlertView::create(
        ns::localizedString("alert_title_video_na"), ns::localizedString("alert_msg_video_na"),
        std::static_pointer_cast<ui::AlertViewDelegate>(self()), ns::localizedString("alert_button_ok"));
    alert->setTag(kVideoNotAvailableAlertTag);
    alert->show();
    ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(false);
    return;
  }
  if (factoidView_) factoidView_->showPlaylistVideoIndexNotAvailable(currentVideoIndex_);
  afterDelay(1.0, &ZarnMoviePlayerController::playNextVideo);
}

void ZarnMoviePlayerController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int) {
  // Only the not-available alert is handled here.
  if (alert.tag() != kVideoNotAvailableAlertTag) return;
  if (factoidView_) factoidView_->stopLoadingIndicator();
  // Offline, the next video's fetch would fail too and bring this alert back after every OK.
  afterDelay(0.1, failedForWantOfNetwork_ ? &ZarnMoviePlayerController::endForWantOfNetwork
                                          : &ZarnMoviePlayerController::playNextVideo);
}

void ZarnMoviePlayerController::endForWantOfNetwork() {
  breadcrumb("No network for the next video. Ending the video that played.");
  // When set, playedVideo_ replaces the failed video, so the end reports and the post-video view
  // concern a video that played.
  if (playedVideo_) video_ = playedVideo_;
  openMoreInfo();
}

void ZarnMoviePlayerController::afterDelay(double seconds, void (ZarnMoviePlayerController::*action)()) {
  std::weak_ptr<ZarnMoviePlayerController> weak = self();
  // Finished timers are pruned before each new one, so delayed_ holds only pending actions, and
  // markClosed clears the rest. Each timer holds the player weakly and skips the action once the
  // player is freed or closed.
  std::erase_if(delayed_, [](const ns::TimerHandle& handle) { return !handle.isValid(); });
  delayed_.emplace_back(ns::Timer::scheduledTimer(seconds, false, [weak, action](ns::Timer&) {
    if (auto player = weak.lock(); player && !player->closed_) ((*player).*action)();
  }));
}

// ---- Closing ----

void ZarnMoviePlayerController::markClosed() {
  // closed_ is set first, so anything reached from the steps below finds the player closed.
  closed_ = true;
  requests_.cancelAll();
  observers_.clear();
  delayed_.clear();
  reports_->cancelFacebookPost();
  // The idle timer is enabled again so the device can sleep once the player is done.
  ui::Application::sharedApplication().setIdleTimerDisabled(false);
}

void ZarnMoviePlayerController::stopTimers() {
  reports_->stopBeacon();
  reports_->cancelFacebookScrobble();
  tvPlayTimer_.invalidate();
}

void ZarnMoviePlayerController::tearDownContentPlayer() {
  if (!mp_) return;
  // Controls come off before the content view. The player is stopped and its measurement cleaned
  // up before it is forgotten.
  if (moviePlayerControlView_.lock()) breadcrumb("Removing movie player control view from superview.");
  removeMovieControls();
  if (mp_->view()->superview()) {
    breadcrumb("Removing movie player view from superview.");
    mp_->view()->removeFromSuperview();
  }
  mp_->stop();
  cleanUpMeasuredPlayer(mp_);
  forgetContentPlayer();
}

void ZarnMoviePlayerController::openMoreInfo() {
  if (closed_) return;
  // Keeps the player alive to the end of this method, since dismissing may release its last other
  // owner.
  const auto keep = self();
  breadcrumb("Begin openMoreInfo:");
  // markClosed sets closed_, so the check above makes any later call a no-op.
  markClosed();
  breadcrumb("Dismissing movie player view controller animated. (1)");
  // From what presents the player: a modal it came up over (a composer a link left) stays.
  media::dismissMoviePlayerViewControllerAnimated(presentingViewController());
  breadcrumb("Showing the status bar with no animation. (1)");
  showInterfaceFollowingTheDevice(*this);
  tearDownContentPlayer();
  stopTimers();
  cleanupPreroll();
  auto& analytics = AnalyticsManager::defaultManager();
  analytics.videoPlaybackTerminated(video_, playlist_);
  reports_->setElapsedTime(0);
  if (playlist_) playlist_->removeShuffledVideoOrder();
  analytics.flushData();
  // The post-video view is offered only for a single, non-live video that is not a replay. After a
  // not-available alert it waits 0.1 seconds.
  if (!playlist_ && video_ && !video_->isLiveStream() && !isReplay_) {
    if (shared().videoNotAvailable) {
      breadcrumb("Video not available. Showing post video view after .1 sec delay.");
      // The hand-off belongs to closing: it runs after the close, holding the player until then.
      ns::dispatchAfter(0.1, [keep] { keep->showPostVideoView(); });
    } else {
      breadcrumb("Video available. Showing post video view immediately.");
      showPostVideoView();
    }
  }
  breadcrumb("End openMoreInfo:");
}

void ZarnMoviePlayerController::showPostVideoView() {
  // Without a video or an ISRC there is nothing to show afterwards, so the player simply goes.
  if (!video_ || !video_->isrc()) {
    dismissModal();
    return;
  }
  ns::Value info = ns::Value::object();
  // The session kind recorded by createSession travels in the user info.
  info[std::string(kVideoSessionType)] = videoSessionType_;
  ns::NotificationCenter::defaultCenter().post(kPostVideoNOtification, nullptr, info, video_);
  // After a not-available alert, the player is dismissed here as well.
  if (shared().videoNotAvailable) {
    breadcrumb("Dismissing movie player view controller animated.");
    dismissModal();
  }
}

// Not guarded by closed_. It also runs after openMoreInfo, through showPostVideoView, and repeats
// the cleanup there.
void ZarnMoviePlayerController::dismissModal() {
  const auto keep = self();
  AnalyticsManager::defaultManager().logVideoLoadingBack();
  auto& tvout = ZARNTVOutManager::defaultManager();
  if (tvout.isTVOutAvailable() && tvout.tvoutStarted()) {
    breadcrumb("Stopping TV Out");
    tvout.stopTVOut();
  }
  markClosed();
  tearDownContentPlayer();
  stopTimers();
  cleanupPreroll();
  AnalyticsManager::defaultManager().videoPlaybackTerminated(video_, playlist_);
  reports_->setElapsedTime(0);
  if (playlist_) playlist_->removeShuffledVideoOrder();
  // Asked of the player, a dismissal would take only what the player presents (a composer, a
  // dialog); asked of its presenter, it takes the player and everything over it.
  if (const auto presenter = presentingViewController()) presenter->dismissViewControllerAnimated(false);
  showInterfaceFollowingTheDevice(*this);
}

// The playlist is dropped before markClosed and dismissModal, so the termination report and
// shuffle removal in dismissModal see no playlist.
void ZarnMoviePlayerController::forceQuit() {
  NS_ASSERT_MAIN_THREAD();
  const auto keep = self();
  auto& analytics = AnalyticsManager::defaultManager();
  analytics.logWatchDone();
  if (factoidView_) factoidView_->setHidden(true);
  auto& tvout = ZARNTVOutManager::defaultManager();
  if (tvout.isTVOutAvailable() && tvout.tvoutStarted()) {
    breadcrumb("Stopping TV Out");
    tvout.stopTVOut();
  }
  if (playlist_) playlist_->removeShuffledVideoOrder();
  playlist_.reset();
  breadcrumb("Destroying duration timer.");
  reports_->stopBeacon();
  breadcrumb("Destroying player time observation timer.");
  streamInfoUpdateTimer_.invalidate();
  breadcrumb("Destroying facebook scrobble timer.");
  reports_->cancelFacebookScrobble();
  markClosed();
  breadcrumb("Setting the Ad Manager's video state to COMPLETED.");
  cleanupPreroll();
  analytics.videoPlaybackTerminated(video_, nullptr);
  reports_->setElapsedTime(0);
  endContentPlayback();
  dismissModal();
}

// ---- Application transitions ----

void ZarnMoviePlayerController::enterBackground() {
  // The preroll is told even when no content player exists yet. Content is paused, and the pause
  // is logged with the playlist's title.
  if (preroll_) preroll_->enterBackground();
  if (!mp_) return;
  mp_->pause();
  AnalyticsManager::defaultManager().logPause(mp_, video_, playlistTitle(playlist_));
}

void ZarnMoviePlayerController::enterForeground() {
  if (preroll_) preroll_->enterForeground();
  // The content is not resumed: the user resumes it with the controls.
}

// ---- Appearance and orientation ----

void ZarnMoviePlayerController::viewWillAppear(bool animated) {
  media::MoviePlayerViewController::viewWillAppear(animated);
  // Hidden with animation as the player appears, and shown again as it disappears.
  ui::Application::sharedApplication().setStatusBarHidden(true, true);
}

void ZarnMoviePlayerController::viewWillDisappear(bool animated) {
  media::MoviePlayerViewController::viewWillDisappear(animated);
  ui::Application::sharedApplication().setStatusBarHidden(false, true);
}

void ZarnMoviePlayerController::viewDidDisappear(bool animated) {
  media::MoviePlayerViewController::viewDidDisappear(animated);
  ns::NotificationCenter::defaultCenter().post(kMovieViewDidDisappearNotification, this);
}

// Allows only the two landscape orientations, matching the mask below; landscape left is preferred
// for presentation.
bool ZarnMoviePlayerController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) {
  return orientation == ui::InterfaceOrientation::LandscapeLeft ||
         orientation == ui::InterfaceOrientation::LandscapeRight;
}

unsigned ZarnMoviePlayerController::supportedInterfaceOrientations() { return ui::InterfaceOrientationMaskLandscape; }

ui::InterfaceOrientation ZarnMoviePlayerController::preferredInterfaceOrientationForPresentation() const {
  return ui::InterfaceOrientation::LandscapeLeft;
}
