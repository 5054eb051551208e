// Content playback: the content player of the current video, its controls, the end of content and
// what the user asks through the controls and the stream picker.

#include <cmath>

#include <fmt/format.h>

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/analytics/StreamDebugView.h"
#include "Classes/api/CatalogueRequests.h"
#include "Classes/api/ZMRequest.h"
#include "Classes/model/Playlist.h"
#include "Classes/model/Rendition.h"
#include "Classes/model/Video.h"
#include "Classes/output/MoviePlayerExtras.h"
#include "Classes/output/ZARNTVOutManager.h"
#include "Classes/player/PlayerSupport.h"
#include "Classes/player/ZarnMoviePlayerController.h"
#include "Classes/player/ZarnMoviePlayerReports.h"
#include "Classes/player/controls/MoviePlayerControlView.h"
#include "Classes/player/controls/VideoInfoView.h"
#include "Classes/playliststore/ZMPlaylistManagerUIHelper.h"
#include "Classes/sharing/ZMSocialShareManager.h"
#include "Classes/shell/ShellNotifications.h"
#include "Classes/shell/UrlOpener.h"
#include "Classes/shell/ZarnActionSheet.h"
#include "Classes/shell/ZarnAlertView.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/Window.h"
#include "platform/vendor/ads/AdClient.h"
#include "platform/vendor/crash/CrashReporter.h"
#include "platform/vendor/quality/QualityMoviePlayer.h"

namespace {

// Length of the fade that runs before next, previous or a stream pick ends the content.
constexpr double kSwitchFadeDuration = 0.35;
// openMoreInfo runs this long after contentFinished rather than inside it; afterDelay drops the
// call if the player has closed by then.
constexpr double kOpenMoreInfoDelay = 0.05;

bool externalScreenAvailable() { return ZARNTVOutManager::defaultManager().isTVOutAvailable(); }

bool isAirPlayActive(const std::shared_ptr<media::MoviePlayerController>& player) {
  return player && zarn::isAirPlayActive(*player);
}

}  // namespace

using namespace zarn::player;

// Only a quality::MoviePlayer has a measured session to end; a live content player is a plain
// media::MoviePlayerController, so the cast fails and nothing happens.
void ZarnMoviePlayerController::cleanUpMeasuredPlayer(const std::shared_ptr<media::MoviePlayerController>& player) {
  if (auto measured = std::dynamic_pointer_cast<quality::MoviePlayer>(player)) {
    breadcrumb("Cleaning up the measured movie player.");
    measured->cleanup();
  }
}

void ZarnMoviePlayerController::updateStreamDebugInfo() {
  // Any of the panel, the content player or the video missing makes this a no-op.
  if (!streamBitratesInfoView_ || !mp_ || !video_) return;
  ZarnMoviePlayerReports::updateStreamDebugInfo(*streamBitratesInfoView_, *mp_, *video_, currentVideoIndex_);
}

// ---- Starting the content ----

void ZarnMoviePlayerController::playContent() {
  if (closed_ || !video_) return;
  breadcrumb("Begin playContent");
  ns::log("Playing video.");
  if (factoidView_) factoidView_->showBufferingIndicator();
  if (preroll_) preroll_->stopCountdown();
  // The road is recorded before the stream check, so a video that turns out unplayable still
  // appears as "content <isrc>".
  roadsTaken_.push_back("content " + isrcOf(video_));

  // The fetch completes before returning, so video_ may already be the extended record below;
  // takeExtendedInformation copies the renditions over, so the list read next is the same.
  if (!video_->isExtended()) fetchExtendedInformation();

  if (factoidView_) {
    view()->bringSubviewToFront(factoidView_);
    factoidView_->setHidden(false);
  }

  const auto& renditions = video_->renditions() ? *video_->renditions() : Video::Renditions{};
  std::size_t index = 0;
  // currentVideoIndex_ picks a rendition only for a single video with at least two renditions;
  // with a playlist it is a play position, so index stays 0. Example: three renditions and
  // currentVideoIndex_ 2 give index 2; currentVideoIndex_ 5 is out of range and gives 0.
  if (renditions.size() >= 2 && !playlist_ && currentVideoIndex_ >= 0 &&
      currentVideoIndex_ < static_cast<std::int64_t>(renditions.size())) {
    index = static_cast<std::size_t>(currentVideoIndex_);
  }
  // No URL when there are no renditions or the chosen entry is null.
  const auto url = renditions.empty() || !renditions[index] ? std::nullopt : renditions[index]->url();
  // Only a web stream is handed to a player (the measured player chooses among the list by the same rule).
  const auto streams = video_->isLive() ? std::vector<std::string>{url ? url->absoluteString() : std::string()}
                                        : ZarnMoviePlayerReports::generateURLArray(*video_, currentVideoIndex_);
  // An empty choice means no player is created: the not-available road runs and playContent ends
  // here.
  if (quality::MoviePlayer::chooseURL(streams).empty()) {
    breadcrumb("The video has no stream a player may play! Showing video not available message.");
    AnalyticsManager::defaultManager().logVideoFailureNoRenditionsForISRC(isrcOf(video_));
    showVideoNotAvailable();
    return;
  }
  if (url) breadcrumb(fmt::format("Creating new movie player with URL: \"{}\"", url->absoluteString()));
  // Registered before mp_ is set, but its handler acts only on notifications whose sender is the
  // current mp_, which is assigned before prepareToPlay can post.
  observeContentLoadState();

  std::shared_ptr<media::MoviePlayerController> content;
  if (video_->isLive()) {
    content = std::make_shared<media::MoviePlayerController>(quality::MoviePlayer::chooseURL(streams));
  } else {
    content = std::make_shared<quality::MoviePlayer>(streams, ZarnMoviePlayerReports::createConvivaSession(*video_));
  }
  mp_ = content;
  contentShown_ = false;
  // Its end is heard from its creation: a stream that fails to load ends before it can play.
  observeContentFinish();
  // prepareToPlay may end the player at once; the finish observer then runs contentFailedToLoad,
  // which resets mp_, and the check below stops before the dropped player is touched.
  content->prepareToPlay();
  if (mp_ != content) return;  // it failed at once and was taken down
  content->view()->setFrame(view()->bounds());

  content->setUseApplicationAudioSession(false);
  zarn::setAllowsAirPlaySafely(*content, true);
  content->setScalingMode(media::MovieScalingMode::AspectFit);
  // The platform's embedded controls are used only while AirPlay is already active;
  // contentLoadStateDidChange sets the style back to None once the content is up.
  content->setControlStyle(isAirPlayActive(content) ? media::MovieControlStyle::Embedded
                                                    : media::MovieControlStyle::None);
  content->setShouldAutoplay(true);
  // Keeps the device from idling and locking while content plays.
  ui::Application::sharedApplication().setIdleTimerDisabled(true);

  // The diagnostics panel moves from the previous content view onto the new one.
  if (streamBitratesInfoView_) {
    streamBitratesInfoView_->removeFromSuperview();
    content->view()->addSubview(streamBitratesInfoView_);
  }

  auto& analytics = AnalyticsManager::defaultManager();
  analytics.logOpenWatch(video_);
  analytics.logPlay(mp_, video_, playlistTitle(playlist_));
  observeAirPlay(content);
  // Cancelled by contentFinished or contentFailedToLoad, whichever ends this content.
  reports_->startFacebookScrobbleTimer(video_);
  breadcrumb("End playContent");
}

void ZarnMoviePlayerController::fetchExtendedInformation() {
  breadcrumb("Fetching extended video info...");
  // The error handler captures isrc by reference; that holds only because the request finishes
  // before this function returns.
  const std::string isrc = isrcOf(video_);
  // Synchronous: playContent goes on with the extended record in place.
  catalogue::video(isrc)->startSyncWithCompletion(
      [this](const ns::Value& result) { takeExtendedInformation(result); },
      [&isrc](const zarn::Error& error) {
        breadcrumb("Failed to fetch extended video info.");
        AnalyticsManager::defaultManager().logVideoFailureExtendedInfoRequestForISRC(isrc, error.code());
      });
}

void ZarnMoviePlayerController::takeExtendedInformation(const ns::Value& result) {
  breadcrumb("Done fetching extended video info.");
  // A reply that is not an object, or that the model cannot turn into a video, leaves video_
  // unchanged.
  auto extended = result.is_object() ? Video::initFromDictionary(result) : nullptr;
  if (!extended) {
    // A reply that makes no video leaves the current one playing.
    ns::log(ns::LogLevel::Warning, "The extended video information made no video; the current one plays on.");
    return;
  }
  const auto& current = *video_;
  // The catalogue reply does not decide how the video streams: renditions, liveness, stream type
  // and the multi-rendition and camera flags all come from the record already playing.
  extended->setRenditions(current.renditions());
  extended->setIsLiveStream(current.isLiveStream());
  extended->setIsLive(current.isLiveStream());
  extended->setMonetizeBetweenRenditionSwitch(current.monetizeBetweenRenditionSwitch());
  extended->setStreamingType(current.streamingType());
  extended->setHasMultipleRendition(current.hasMultipleRendition());
  extended->setHasMultipleCameraAngles(current.hasMultipleCameraAngles());
  // genreKey is carried over only when the reply has none.
  if (!extended->genreKey() && current.genreKey()) extended->setGenreKey(current.genreKey());
  // From here video_ is a new object, so anything compared with it by identity no longer matches
  // the earlier record.
  video_ = extended;
}

void ZarnMoviePlayerController::observeContentLoadState() {
  // The handler holds the player weakly, so the registration does not keep a closed player alive.
  std::weak_ptr<ZarnMoviePlayerController> weak = self();
  loadStateObserver_ = ns::NotificationCenter::defaultCenter().addObserver(
      media::MPMoviePlayerLoadStateDidChangeNotification, [weak](const ns::Notification& n) {
        auto player = weak.lock();
        if (player && player->mp_ && n.sender == player->mp_.get()) player->contentLoadStateDidChange();
      });
}

void ZarnMoviePlayerController::observeAirPlay(const std::shared_ptr<media::MoviePlayerController>& content) {
  // Without the platform's AirPlay notification, AirPlay changes are not logged.
  if (!zarn::isAirplayNotificationAvailable()) return;
  airPlayObserver_ = ns::NotificationCenter::defaultCenter().addObserver(
      media::MPMoviePlayerIsAirPlayVideoActiveDidChangeNotification,
      [weak = std::weak_ptr<media::MoviePlayerController>(content)](const ns::Notification&) {
        auto player = weak.lock();
        if (!player) return;
        AnalyticsManager::defaultManager().logEventWithParameters(
            "airplay_active_changed", {{"airplay_active", player->isAirPlayVideoActive() ? "true" : "false"}});
      },
      content.get());
}

void ZarnMoviePlayerController::contentLoadStateDidChange() {
  if (closed_ || !mp_) return;
  const unsigned state = mp_->loadState();
  ns::logf("ContentLoadState: {}", state);
  // The state is compared with ==, so a bitmask with other bits set alongside playable returns
  // here and waits for a later change.
  if (state != media::MovieLoadStatePlayable) return;
  breadcrumbAt(__func__, __LINE__, "MPMovieLoadStatePlayable");
  // Dropping the observer means the view and the controls come up only once per content player.
  loadStateObserver_.reset();
  contentShown_ = true;
  // This is the video that continuous play treats as having ended when it moves on.
  playedVideo_ = video_;
  zarn::setAllowsAirPlaySafely(*mp_, true);

  auto& tvout = ZARNTVOutManager::defaultManager();
  // On an external screen the content view goes to that screen's window, the controls stay on the
  // device view, and play is called directly; otherwise autoplay starts the content.
  if (tvout.isTVOutAvailable()) {
    if (!tvout.tvoutStarted()) tvout.startTVOut();
    breadcrumbAt(__func__, __LINE__, "TVOutAvailable");
    if (auto window = tvout.tvoutWindow()) {
      mp_->view()->setFrame(window->bounds());
      window->addSubview(mp_->view());
    }
    addMovieControls(view());
    breadcrumbAt(__func__, __LINE__, " play");
    mp_->play();
  } else {
    view()->addSubview(mp_->view());
    addMovieControls(view());
  }

  if (factoidView_) {
    factoidView_->stop();
    factoidView_->stopLoadingIndicator();
    // currentVideoIndex_ is the next position to start, so it equals the count while the last item
    // plays. Example: 5 videos and index 5 hide the trivia view; index 3 leaves it showing behind
    // the content.
    if (!playlist_ || currentVideoIndex_ == static_cast<std::int64_t>(playlist_->videoCount())) {
      factoidView_->setHidden(true);
    }
  }
  if (preroll_) preroll_->setVideoState(ads::kVideoStatePlaying);

  // Session and playlist positions are narrowed to int for analytics.
  AnalyticsManager::defaultManager().videoPlaybackStarted(video_, static_cast<int>(sessionVideoIndex_),
                                                          static_cast<int>(currentVideoIndex_), isAirPlayActive(mp_));
  reports_->startScrobbling(video_);
  reports_->startBeacon(video_);
  // Undoes the embedded style that playContent may have chosen for AirPlay.
  mp_->setControlStyle(media::MovieControlStyle::None);
}

void ZarnMoviePlayerController::observeContentFinish() {
  std::weak_ptr<ZarnMoviePlayerController> weak = self();
  // The measured player posts its end under its own name; a live player is heard under the
  // platform's, from that player only.
  finishObserver_ = ns::NotificationCenter::defaultCenter().addObserver(
      mp_->finishNotificationName(),
      [weak](const ns::Notification& n) {
        auto player = weak.lock();
        if (!player || !player->mp_ || n.sender != player->mp_.get()) return;
        const auto key = std::string(media::MPMoviePlayerPlaybackDidFinishReasonUserInfoKey);
        // A missing, non-object or non-integer reason counts as 0, the ended case.
        const int reason = n.userInfo.is_object() && n.userInfo.contains(key) && n.userInfo[key].is_number_integer()
                               ? n.userInfo[key].get<int>()
                               : 0;
        // A player that ended before it was exactly playable never came up, so its end is a load
        // failure rather than a finish.
        if (player->contentShown_) {
          player->contentFinished(reason);
        } else {
          player->contentFailedToLoad();
        }
      },
      mp_.get());
}

void ZarnMoviePlayerController::contentFailedToLoad() {
  if (closed_) return;
  // Holds the player alive while teardown may release the last outside reference.
  const auto keep = self();
  breadcrumb("The content failed to load! Showing video not available message.");
  reports_->cancelFacebookScrobble();
  finishObserver_.reset();
  loadStateObserver_.reset();
  tearDownContentPlayer();
  showVideoNotAvailable();
}

void ZarnMoviePlayerController::addMovieControls(const std::shared_ptr<ui::View>& container) {
  std::shared_ptr<MoviePlayerControlView> controls;
  if (playlist_) {
    // With a playlist, currentVideoIndex_ points at the next item, so the playing item is one
    // less; example: index 3 means position 2 is playing. For a single video the rendition index
    // is passed as it is.
    controls = MoviePlayerControlView::createWithPlaylist(container->bounds(), playlist_,
                                                          static_cast<int>(currentVideoIndex_ - 1));
  } else {
    controls =
        MoviePlayerControlView::createWithVideo(container->bounds(), video_, static_cast<int>(currentVideoIndex_));
  }
  controls->setDelegate(std::static_pointer_cast<MoviePlayerControlViewDelegate>(self()));
  controls->setMoviePlayer(mp_);
  controls->setAutoresizingMask(ui::AutoresizingFlexibleBottomMargin);
  container->addSubview(controls);
  // The overlay builds its controls at its first layout, from its movie player.
  controls->layoutIfNeeded();
  // Buttons are dimmed to 0.3 alpha as well as disabled.
  const auto videoCount = videoCountOf(playlist_);
  auto enable = [](const std::shared_ptr<ui::Button>& button, bool enabled) {
    if (!button) return;
    button->setEnabled(enabled);
    button->setAlpha(enabled ? 1.0 : 0.3);
  };
  // Forward is off at the last item; rewind needs at least two items started. Example: with 4
  // videos, index 4 turns forward off, and index 1 (the first item playing) turns rewind off.
  enable(controls->forwardButton(), playlist_ && currentVideoIndex_ != videoCount);
  enable(controls->rewindButton(), playlist_ && currentVideoIndex_ >= 2);
  // Held weakly; the container view owns the controls.
  moviePlayerControlView_ = controls;
}

// ---- The end of content ----

void ZarnMoviePlayerController::endContentPlayback() {
  breadcrumb("Ending Last.fm scrobbling.");
  // The scrobble ends at the current playback time, or NaN when there is no content player.
  reports_->endScrobbling(mp_ ? mp_->currentPlaybackTime() : std::nan(""));
  ns::NotificationCenter::defaultCenter().post(zarn::kApplicationWillOpenURLNotification);
  if (mp_) {
    breadcrumb("Destroying movie player control view.");
    // The controls go before the player stops, so they no longer drive a stopped player.
    removeMovieControls();
    breadcrumb("Stopping movie player.");
    mp_->stop();
    breadcrumb("Removing movie player view from the view hierachry.");
    if (mp_->view()->superview()) mp_->view()->removeFromSuperview();
    cleanUpMeasuredPlayer(mp_);
  }
  // Content that ended is done with: nothing that comes later (the next item's not-available road,
  // the external screen, a turn of the interface) may act on its stopped player.
  forgetContentPlayer();
}

// Leaves the player with no content player and no observers or timer tied to the old one, so the
// next playContent starts from nothing.
void ZarnMoviePlayerController::forgetContentPlayer() {
  finishObserver_.reset();
  loadStateObserver_.reset();
  airPlayObserver_.reset();
  tvPlayTimer_.invalidate();
  contentShown_ = false;
  mp_.reset();
}

void ZarnMoviePlayerController::contentFinished(int reason) {
  if (closed_) return;
  // Holds the player alive while the roads below may release the last outside reference.
  const auto keep = self();
  // Whatever ends the content ends a switch in progress: its fade changes nothing more.
  switchPending_ = false;
  breadcrumb("Begin 'contentFinished:'");
  breadcrumb(video_ && video_->isrc() ? fmt::format("Done playing video. isrc = {}", *video_->isrc())
                                      : "Done playing video but the video is nil or has no isrc.");
  auto& analytics = AnalyticsManager::defaultManager();
  analytics.logEnd(mp_, video_, playlistTitle(playlist_));
  ns::log("Content finished notification invoked.");

  // Reports, timers and observers stop before endContentPlayback drops mp_, while the content
  // player can still be read for the end log.
  breadcrumb("Destroying duration timer.");
  reports_->stopBeacon();
  breadcrumb("Destroying facebook scrobble timer.");
  reports_->cancelFacebookScrobble();
  streamInfoUpdateTimer_.invalidate();
  tvPlayTimer_.invalidate();
  finishObserver_.reset();
  loadStateObserver_.reset();

  breadcrumb("Setting the Ad Manager's video state to COMPLETED.");
  if (preroll_) preroll_->setVideoState(ads::kVideoStateCompleted);
  analytics.videoPlaybackTerminated(video_, playlist_);
  reports_->setElapsedTime(0);
  endContentPlayback();

  switch (reason) {
    case 0:
      ns::log("playbackFinished. Reason: Playback Ended");
      breadcrumb("Playback Finished. Reason: Playback Ended");
      // Ended: a live stream closes towards the more-info screen; on-demand content moves on to
      // the next video.
      if (video_ && video_->isLiveStream()) {
        breadcrumb("The current video is a live stream. Opening more info screen...");
        afterDelay(kOpenMoreInfoDelay, &ZarnMoviePlayerController::openMoreInfo);
      } else {
        breadcrumb("The current video is NOT a live stream. Playing next video...");
        playNextVideo();
      }
      break;
    case 1:
      ns::log("playbackFinished. Reason: Playback Error");
      breadcrumb("Playback Finished. Reason: Playback Error");
      // Error: on-demand content moves on; a live video schedules nothing here.
      if (!video_ || !video_->isLiveStream()) {
        breadcrumb("The current video is NOT a live stream. Playing next video...");
        playNextVideo();
      }
      break;
    case 2:
      ns::log("playbackFinished. Reason: User Exited");
      breadcrumb("Playback Finished. Reason: User exited.");
      // User exited: always closes towards the more-info screen, whatever the video is.
      afterDelay(kOpenMoreInfoDelay, &ZarnMoviePlayerController::openMoreInfo);
      break;
    case kFinishReasonStreamSwitch:
      // Stream switch: the same video_ plays again, and the rendition index that playStreamAtIndex
      // stored in currentVideoIndex_ picks the new stream.
      playContent();
      break;
    default:
      break;
  }
  breadcrumb("End 'contentFinished:'");
}

void ZarnMoviePlayerController::removeMovieControls() {
  if (auto controls = moviePlayerControlView_.lock()) controls->removeFromSuperview();
  moviePlayerControlView_.reset();
}

void ZarnMoviePlayerController::willRotateToInterfaceOrientation(ui::InterfaceOrientation, ns::TimeInterval) {
  auto controls = moviePlayerControlView_.lock();
  if (!controls) return;
  // Remembers whether the controls were showing, so didRotate brings them back only if they were.
  controlsWereVisible_ = controls->isControlVisible();
  controls->fadeOutForcing(true);
}

void ZarnMoviePlayerController::didRotateFromInterfaceOrientation(ui::InterfaceOrientation) {
  auto controls = moviePlayerControlView_.lock();
  if (controls && controlsWereVisible_) controls->fadeIn();
}

// ---- What the controls ask ----

void ZarnMoviePlayerController::playNextVideoWithSender(ui::Control*) {
  // Only one switch at a time: a press during a fade is ignored.
  if (switchPending_) return;
  const auto videoCount = videoCountOf(playlist_);
  // Equal to the count means the last item is playing, so next closes the player instead of
  // fading.
  if (currentVideoIndex_ == videoCount) {
    stopPlayer();
    return;
  }
  if (factoidView_) factoidView_->showPlaylistNextVideo(currentVideoIndex_);
  // Reason 0 leads contentFinished to playNextVideo, which starts the item at currentVideoIndex_.
  fadeOutContentThenFinish(0);
}

void ZarnMoviePlayerController::playPreviousVideoWithSender(ui::Control*) {
  if (switchPending_) return;
  // currentVideoIndex_ is one past the playing item, so going back one item subtracts 2. Example:
  // index 3 (position 2 playing) becomes 1; index 1 becomes 0 after clamping, so the first item
  // plays again.
  currentVideoIndex_ = std::max<std::int64_t>(0, currentVideoIndex_ - 2);
  if (factoidView_) factoidView_->showPlaylistNextVideo(currentVideoIndex_);
  fadeOutContentThenFinish(0);
}

void ZarnMoviePlayerController::playStreamAtIndex(int index) {
  if (switchPending_) return;
  // In a playlist of more than one item, index is a play position and reason 0 leads to
  // playNextVideo starting it.
  if (playlist_ && videoCountOf(playlist_) > 1) {
    currentVideoIndex_ = index;
    if (factoidView_) factoidView_->showPlaylistNextVideo(index);
    fadeOutContentThenFinish(0);
    return;
  }
  // In a live video with several renditions, index is a rendition, and the stream-switch reason
  // replays the same video on it. Any other case ignores the pick.
  if (video_ && video_->hasMultipleRendition() && video_->isLive()) {
    currentVideoIndex_ = index;
    if (factoidView_) factoidView_->showNowLoading(video_);
    fadeOutContentThenFinish(kFinishReasonStreamSwitch);
  }
}

void ZarnMoviePlayerController::fadeOutContentThenFinish(int reason) {
  ui::Application::sharedApplication().setStatusBarHidden(true, true);
  auto content = mp_ ? mp_->view() : nullptr;
  auto controls = moviePlayerControlView_.lock();
  std::weak_ptr<ZarnMoviePlayerController> weak = self();
  // One switch at a time: next, previous and picks wait for this one to end the content.
  switchPending_ = true;
  ui::View::animateWithDuration(
      kSwitchFadeDuration,
      [content, controls] {
        if (content) content->setAlpha(0);
        if (controls) controls->setAlpha(0);
      },
      [weak, reason](bool) {
        auto player = weak.lock();
        if (!player || !player->switchPending_) return;
        player->switchPending_ = false;
        player->contentFinished(reason);
      });
}

void ZarnMoviePlayerController::stopPlayer() {
  if (closed_) return;
  const auto keep = self();
  AnalyticsManager::defaultManager().logWatchDone();
  if (factoidView_) factoidView_->setHidden(true);
  auto& tvout = ZARNTVOutManager::defaultManager();
  // The external screen is stopped before the content ends.
  if (tvout.isTVOutAvailable() && tvout.tvoutStarted()) {
    breadcrumb("Stopping TV Out");
    tvout.stopTVOut();
  }
  // The user-exited reason ends the content and schedules openMoreInfo after the short delay.
  contentFinished(static_cast<int>(media::MovieFinishReason::UserExited));
  // The playlist is dropped after contentFinished, so the delayed openMoreInfo runs with no
  // playlist.
  if (playlist_) playlist_->removeShuffledVideoOrder();
  playlist_.reset();
}

void ZarnMoviePlayerController::pauseVideo() {
  auto& analytics = AnalyticsManager::defaultManager();
  // Analytics only; the player itself is not paused or resumed here.
  analytics.pauseVideo(video_);
  analytics.logPause(mp_, video_, playlistTitle(playlist_));
}

void ZarnMoviePlayerController::resumeVideoAfterPause() {
  auto& analytics = AnalyticsManager::defaultManager();
  analytics.resumeVideoAfterPause(video_);
  analytics.logPlay(mp_, video_, playlistTitle(playlist_));
}

void ZarnMoviePlayerController::infoButtonPressed() {
  // Pauses only when the content plays on the device, not through AirPlay or on an external
  // screen.
  if (mp_ && !isAirPlayActive(mp_) && !externalScreenAvailable()) mp_->pause();
  auto& analytics = AnalyticsManager::defaultManager();
  analytics.logClickWithParameters("videoInfo", {{"Screen", "Watch"}, {"isrc", isrcOf(video_)}});
  analytics.logWatchInfo();

  // The screen's bounds height is used as the sheet's width.
  const double width = ui::Screen::mainScreen()->bounds().height();
  auto sheet =
      zarn::ZarnActionSheet::create(std::string(12, '\n'), std::static_pointer_cast<ui::ActionSheetDelegate>(self()));
  sheet->setFrame({0, 0, width, 250});
  sheet->setTag(kInfoSheetTag);
  sheet->addSubview(VideoInfoView::create({0, 0, width, 250}, video_));
  // This untitled button is tagged 1 so that willPresentActionSheet can find it and remove it
  // before the sheet appears.
  const int untitled = sheet->addButtonWithTitle("");
  sheet->buttonAtIndex(untitled)->setTag(1);
  sheet->setCancelButtonIndex(sheet->addButtonWithTitle(ns::localizedString("Shared_CloseButton")));
  sheet->setActionSheetStyle(ui::ActionSheetStyle::BlackTranslucent);
  // Held until actionSheetDidDismissWithButtonIndex releases it.
  infoSheet_ = sheet;
  if (auto controls = moviePlayerControlView_.lock()) {
    sheet->showInView(controls);
  } else {
    sheet->showInView(view());
  }
}

void ZarnMoviePlayerController::willPresentActionSheet(ui::ActionSheet& sheet) {
  // Sheets other than the information sheet are shown unchanged.
  if (sheet.tag() != kInfoSheetTag) return;
  if (auto untitled = sheet.viewWithTag(1)) untitled->removeFromSuperview();
}

void ZarnMoviePlayerController::actionSheetDidDismissWithButtonIndex(ui::ActionSheet& sheet, int) {
  // Dismissing any sheet, not only the information sheet, resumes playback.
  if (sheet.tag() == kInfoSheetTag) infoSheet_.reset();
  actionSheetDismissed();
}

void ZarnMoviePlayerController::actionSheetDismissed() {
  // Playback resumes only on the device and only while a content player exists.
  if (closed_ || externalScreenAvailable() || !mp_) return;
  breadcrumbAt(__func__, __LINE__, " play");
  mp_->play();
  if (auto controls = moviePlayerControlView_.lock()) controls->resumeTimer();
}

void ZarnMoviePlayerController::shareButtonPressed() {
  if (mp_ && !isAirPlayActive(mp_) && !externalScreenAvailable()) mp_->pause();
  auto& analytics = AnalyticsManager::defaultManager();
  analytics.logEvent("shareButton_pressed", "Screen", "Watch");
  analytics.logWatchShare();
  if (!video_) return;
  std::weak_ptr<ZarnMoviePlayerController> weak = self();
  // Completion and cancel of the share both run this; it holds the player weakly and does nothing
  // once the player has closed or its content has gone.
  auto resume = [weak] {
    auto player = weak.lock();
    if (!player || player->closed_ || !player->mp_) return;
    breadcrumb("Share finished; playing again.");
    player->mp_->play();
    // As after the sheet's own dismissal: the controls hide again a few seconds on.
    if (auto controls = player->moviePlayerControlView_.lock()) controls->resumeTimer();
  };
  auto& share = ZMSocialShareManager::defaultManager();
  // With a playlist, the share is anchored to the content view when one exists, otherwise to the
  // player's own view.
  if (playlist_) {
    share.onShareButtonTappedWithVideo(
        video_, playlist_, mp_ ? mp_->view() : view(), view()->frame(), self(), [resume](auto&&...) { resume(); },
        [resume](auto&&...) { resume(); });
  } else {
    share.onShareButtonTappedWithVideo(
        video_, view(), self(), [resume](auto&&...) { resume(); }, [resume](auto&&...) { resume(); });
  }
}

void ZarnMoviePlayerController::addToPlaylistPressed() {
  // Pauses unless the external screen is available; the picker opens over the controls, or over
  // the player's view when there are none.
  if (mp_ && !externalScreenAvailable()) mp_->pause();
  AnalyticsManager::defaultManager().logWatchAddToPlaylist();
  auto controls = moviePlayerControlView_.lock();
  zarn::ZMPlaylistManagerUIHelper::sharedHelper().showPlaylistPickerForVideo(video_, controls ? controls : view());
}

// True only when the video has a buy link; buyButtonPressed opens that same link.
bool ZarnMoviePlayerController::videoHasBuyLink() { return video_ && video_->itunesBuyLink().has_value(); }

void ZarnMoviePlayerController::buyButtonPressed() {
  const auto link = video_ ? video_->itunesBuyLink() : std::nullopt;
  // Without a video or a buy link, nothing is logged or opened.
  if (!link) return;
  auto& analytics = AnalyticsManager::defaultManager();
  analytics.buyLinkPressed(video_, "itunes");
  analytics.logWatchBuy();
  ns::logf("Opening buy link {}", link->absoluteString());
  zarn::UrlOpener::sharedOpener().openURL(link->absoluteString());
}
