/*
 * Drives live TV playback for a viewing session. startTVPlayer resets the measurement session and
 * calls playContent. playContent checks reachability and the Wi-Fi rule and, for player type 0,
 * replaces the AV wrapper and opens the coordinator's stream address, either at once or after an
 * asynchronous update. The wrapper's reports come back through the delegate methods, and each is
 * ignored unless it names the current wrapper. openingGeneration_ rises with every opening and
 * every stop, so a late address answer is dropped. Timed metadata goes to nowPlaying_; its slate
 * stops the stream and requests a pre-roll through break_, which returns to playContent through
 * resumeContent.
 */
#include "Classes/tv/ZarnTVPlayer.h"

#include "Classes/ads/FreeWheelAdManager.h"
#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/analytics/StreamDebugView.h"
#include "Classes/model/Video.h"
#include "Classes/model/ZarnTVShow.h"
#include "Classes/output/ZARNTVOutManager.h"
#include "Classes/session/ZarnTestUser.h"
#include "Classes/tv/ContainerView.h"
#include "Classes/tv/ZarnTVCoordinator.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"
#include "platform/system/Reachability.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "platform/vendor/ads/AdClient.h"
#include "platform/vendor/ads/AdSlot.h"
#include "platform/vendor/crash/CrashReporter.h"

namespace {

// Both helpers ask the reachability object afresh on each call, so every check sees the network as
// it is at that moment.
bool tvInternetReachable() { return sys::Reachability::reachabilityForInternetConnection()->isReachable(); }

bool tvWifiReachable() { return sys::Reachability::reachabilityForInternetConnection()->isReachableViaWiFi(); }

}  // namespace

// The break, the lookup and the status views take the player as a shared_ptr host, so they are
// made here after make_shared rather than in the constructor. Retry is bound weakly, so the status
// views do not keep the player alive.
std::shared_ptr<ZarnTVPlayer> ZarnTVPlayer::create() {
  auto player = std::make_shared<ZarnTVPlayer>();
  player->break_ = AdBreak::create(std::static_pointer_cast<AdBreakHost>(player),
                                   {.countdownFormatKey = "video_will_begin_after", .barFollowsWidth = true});
  player->nowPlaying_ = NowPlayingLookup::create(std::static_pointer_cast<NowPlayingHost>(player));
  player->statusViews_ =
      std::make_unique<TVStatusViews>(player->movieContainerView_, ns::bindWeak(player, &ZarnTVPlayer::retry));
  return player;
}

std::shared_ptr<ZarnTVPlayer> ZarnTVPlayer::initWithBaseView(const std::shared_ptr<ui::View>& baseView) {
  auto player = create();
  player->setBaseView(baseView);
  return player;
}

// The surface starts with a zero frame; setBaseView gives it the base view's bounds.
ZarnTVPlayer::ZarnTVPlayer() : movieContainerView_(ContainerView::create({0, 0, 0, 0})) {}

// The delegate is cleared before shutdown so that reports sent while shutting down do not reach
// the player being destroyed. The idle timer is re-enabled only when a stream was left open.
ZarnTVPlayer::~ZarnTVPlayer() {
  if (moviePlayer_) {
    moviePlayer_->setDelegate({});
    moviePlayer_->shutdown();
  }
  if (state_ == kStateOpened) ui::Application::sharedApplication().setIdleTimerDisabled(false);
}

void ZarnTVPlayer::setBaseView(const std::shared_ptr<ui::View>& view) {
  if (!view) return;
  // For the same view, only the frame is refreshed; the surface is not re-added.
  if (view == baseView_.lock()) {
    movieContainerView_->setFrame(view->bounds());
    // The buffering animation is centred anew.
    if (enableBufferingIndicator_ && statusViews_->isBuffering()) showBufferingIndicator();
    return;
  }
  baseView_ = view;
  // The surface is detached from any earlier base view before it is added to the new one.
  movieContainerView_->removeFromSuperview();
  movieContainerView_->setFrame(view->bounds());
  view->addSubview(movieContainerView_);
}

void ZarnTVPlayer::startTVPlayer() {
  // Each session start replaces the in-app browser observation of an earlier one.
  observeInAppBrowser();
  auto self = shared_from_this();
  auto& coordinator = ZarnTVCoordinator::defaultCoordinator();
  AnalyticsManager::defaultManager().resetTVSession(self, coordinator.getCurrentShow());
  // The video of an earlier session is on air again at once.
  if (currentISRC() && currentVideo_) {
    AnalyticsManager::defaultManager().logPlayTV(self, currentVideo_, coordinator.getCurrentShow());
  }
  sessionRunning_ = true;
  playContent();
}

void ZarnTVPlayer::stopTVPlayer() {
  // The guard makes repeated calls harmless. The end is logged before stop, while the readings
  // (wrapper present, clip counts) still describe the open stream.
  if (!sessionRunning_) return;
  sessionRunning_ = false;
  removeBufferingIndicator();
  auto self = shared_from_this();
  if (currentVideo_) {
    AnalyticsManager::defaultManager().logEndTV(self, currentVideo_,
                                                ZarnTVCoordinator::defaultCoordinator().getCurrentShow(), true);
  }
  stop();
  AnalyticsManager::defaultManager().stopTVSession();
}

void ZarnTVPlayer::playContent() {
  // Counted even when the checks below keep the stream closed.
  ++contentOpenings_;
  auto& coordinator = ZarnTVCoordinator::defaultCoordinator();
  // No internet is checked before the Wi-Fi rule, so with no network at all the message never
  // names Wi-Fi.
  if (!tvInternetReachable()) {
    showNoConnectionMessage(false);
    return;
  }
  if (coordinator.isWifiRequiredForZarnTV() && !tvWifiReachable()) {
    showNoConnectionMessage(true);
    return;
  }
  hideNoConnectionMessage();
  // The delegate hears this before the wrapper exists, and again from readyToPlay.
  if (auto delegate = delegate_.lock()) delegate->zarnTVPlayerWillBeginPlaying(*this);

  // Only player type 0 opens a stream; any other type just hides the message, notifies the
  // delegate and raises the logo.
  if (coordinator.playerType() == 0) {
    // Any previous wrapper is torn down without reporting before the new one is made. If
    // initWithDisplay gives none, openStream later returns at once.
    dropWrapper();
    moviePlayer_ = ZarnTVAVPlayer::initWithDisplay(movieContainerView_);
    if (moviePlayer_) moviePlayer_->setDelegate(weak_from_this());
    showBufferingIndicator();

    // Example: opening 3 asks for an address, stop raises the number to 4, and the answer tagged 3
    // is then ignored.
    const std::uint64_t opening = ++openingGeneration_;
    if (const auto& url = coordinator.streamUrl()) {
      openStream(*url);
    } else {
      // The answer is bound weakly and carries this opening's number.
      coordinator.updateStreamUrlWithCompletionHandler(
          ns::bindWeak(weak_from_this(), &ZarnTVPlayer::streamAddressAnswered, opening));
    }
    // This restarts on every opening, but only for a test user who shows bitrates.
    startStreamInfoUpdates();
  }
  // The logo is kept above the views of the new wrapper.
  if (auto logo = statusViews_->logo()) movieContainerView_->bringSubviewToFront(logo);
}

void ZarnTVPlayer::streamAddressAnswered(std::uint64_t opening, bool succeeded, const std::optional<zarn::Error>&,
                                         const std::optional<ns::URL>& url) {
  // A later opening or the stream's close made this answer moot.
  if (opening != openingGeneration_) return;
  if (succeeded && url) {
    openStream(url->absoluteString());
    return;
  }
  // No address (a failed request, or no rendition to open) is a failure.
  removeBufferingIndicator();
  showNoConnectionMessage(false);
}

void ZarnTVPlayer::retry() {
  // A session the Wi-Fi rule ended starts again, so that docking ends what Retry opens.
  if (!sessionRunning_) {
    startTVPlayer();
    return;
  }
  playContent();
}

void ZarnTVPlayer::openStream(const std::string& url) {
  if (!moviePlayer_) return;
  // The stored volume is applied before preparing, so the stream starts at it.
  moviePlayer_->setVolume(volume_);
  streamUrl_ = url;
  // The wrapper is bound weakly so that streamPrepared can tell a failure of a replaced wrapper
  // from one of the current wrapper.
  moviePlayer_->prepareToPlayStreamURL(
      url, ns::bindWeak(weak_from_this(), &ZarnTVPlayer::streamPrepared, std::weak_ptr<ZarnTVAVPlayer>(moviePlayer_)));
  // The stream counts as opened and the device is kept awake as soon as preparation is asked for;
  // stop reverses both.
  state_ = kStateOpened;
  ui::Application::sharedApplication().setIdleTimerDisabled(true);
}

void ZarnTVPlayer::streamPrepared(const std::weak_ptr<ZarnTVAVPlayer>& wrapper, bool prepared) {
  // Only a failure needs handling here.
  if (prepared) return;
  // A failure the wrapper reported as fatal has already closed the stream; one it only answered
  // (a URL that cannot be played) closes it here.
  if (auto current = wrapper.lock(); current && current == moviePlayer_) fatalError(*current);
}

void ZarnTVPlayer::dropWrapper() {
  if (!moviePlayer_) return;
  // moviePlayer_ is emptied before the teardown, so any report that arrives meanwhile fails the
  // identity checks.
  auto wrapper = std::move(moviePlayer_);
  moviePlayer_.reset();
  wrapper->setDelegate({});
  wrapper->stop();
  wrapper->shutdown();
}

void ZarnTVPlayer::stop() {
  // Any break ends first. The generation rises so a pending address answer is dropped, and the
  // stall limit is cancelled.
  killPreroll();
  ++openingGeneration_;
  stallLimit_.invalidate();
  if (moviePlayer_) {
    auto wrapper = std::move(moviePlayer_);
    moviePlayer_.reset();
    // The wrapper is paused only when a stream was opened and no slate is on.
    if (state_ == kStateOpened && !isSlateOn()) wrapper->pause();
    wrapper->setDelegate({});
    wrapper->shutdown();
  }
  // Lookups of the closed stream answer nobody.
  nowPlaying_->cancel();
  state_ = kStateClosed;
  ui::Application::sharedApplication().setIdleTimerDisabled(false);
  // clipNum_ counts videos since the stream last closed; programClipNum_ is kept.
  clipNum_ = 0;
}

void ZarnTVPlayer::pauseTVPlayer() {
  // Both calls do nothing while no wrapper exists.
  if (moviePlayer_) moviePlayer_->pause();
}

void ZarnTVPlayer::resumeTVPlayer() {
  if (moviePlayer_) moviePlayer_->start();
}

void ZarnTVPlayer::setVolume(float volume) {
  // The volume is stored even without a wrapper, and openStream applies it to the next one.
  volume_ = volume;
  if (moviePlayer_) moviePlayer_->setVolume(volume);
}

// This never hides the view. A reachable network that also satisfies the Wi-Fi rule leaves
// whatever is on show.
void ZarnTVPlayer::adjustNoConnectionMessage() {
  if (!tvInternetReachable()) {
    showNoConnectionMessage(false);
  } else if (ZarnTVCoordinator::defaultCoordinator().isWifiRequiredForZarnTV() && !tvWifiReachable()) {
    showNoConnectionMessage(true);
  }
}

void ZarnTVPlayer::readyToPlay(ZarnTVAVPlayer& wrapper) {
  // Reports from a wrapper that was replaced or dropped are ignored.
  if (&wrapper != moviePlayer_.get()) return;
  removeBufferingIndicator();
  wrapper.start();
  if (auto delegate = delegate_.lock()) delegate->zarnTVPlayerWillBeginPlaying(*this);
}

void ZarnTVPlayer::fatalError(ZarnTVAVPlayer& wrapper) {
  // The error is logged before the identity check, so errors from stale wrappers are logged too.
  ns::logf(ns::LogLevel::Error, "***PLAYER ERR: {}", "FATAL ERROR in ZarnTVAVPlayer! Cannot recover.");
  if (&wrapper != moviePlayer_.get()) return;
  // The stream is closed and Retry offered, rather than a buffering animation for ever.
  removeBufferingIndicator();
  stop();
  showNoConnectionMessage(false);
}

void ZarnTVPlayer::beginPlaybackStall(ZarnTVAVPlayer& wrapper) {
  if (&wrapper != moviePlayer_.get()) return;
  showBufferingIndicator();
  // A server that went away would leave the buffering up for ever: past the limit the stream is
  // given up and Retry offered.
  stallLimit_ =
      ns::Timer::scheduledTimer(kStallLimit, false, ns::bindWeak(weak_from_this(), &ZarnTVPlayer::stallLasted));
  if (currentVideo_) {
    AnalyticsManager::defaultManager().logBufferTV(shared_from_this(), currentVideo_,
                                                   ZarnTVCoordinator::defaultCoordinator().getCurrentShow());
  }
}

void ZarnTVPlayer::endPlaybackStall(ZarnTVAVPlayer& wrapper) {
  if (&wrapper != moviePlayer_.get()) return;
  stallLimit_.invalidate();
  removeBufferingIndicator();
}

void ZarnTVPlayer::stallLasted(ns::Timer&) {
  // A stream already closed by other means is left alone.
  if (!moviePlayer_) return;
  ns::logf(ns::LogLevel::Warning, "TV stream stalled for {} s; it is closed", kStallLimit);
  removeBufferingIndicator();
  stop();
  showNoConnectionMessage(false);
}

void ZarnTVPlayer::receivedTimedMetadata(ZarnTVAVPlayer& wrapper, const std::vector<media::MetadataItem>& items) {
  // A batch of a wrapper that was closed or replaced meanwhile is dropped.
  if (&wrapper != moviePlayer_.get()) return;
  receivedTimedMetadata(items);
}

void ZarnTVPlayer::startStreamInfoUpdates() {
  // The debug view appears only for a test user who shows bitrates.
  if (!ZarnTestUser::defaultTestUser().showBitrates()) return;
  // The view is made once and reused: a fixed rectangle on a tablet, the whole surface otherwise.
  if (!streamBitratesInfoView_) {
    const bool tablet = ui::Device::currentDevice().userInterfaceIdiom() == ui::UserInterfaceIdiom::Pad;
    streamBitratesInfoView_ =
        StreamDebugView::create(tablet ? ui::Rect{0, 100, 600, 368} : movieContainerView_->bounds());
    streamBitratesInfoView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
  }
  // It is added again on each opening, since startBreak strips the surface down to the logo.
  movieContainerView_->addSubview(streamBitratesInfoView_);
  movieContainerView_->bringSubviewToFront(streamBitratesInfoView_);
  streamInfoUpdateTimer_ = ns::Timer::scheduledTimer(kStreamInfoInterval, true,
                                                     ns::bindWeak(weak_from_this(), &ZarnTVPlayer::updateStreamInfo));
}

void ZarnTVPlayer::updateStreamInfo() {
  if (!streamBitratesInfoView_) return;
  // Bitrates and dropped frames come from the wrapper's last log event, if there is one.
  if (const auto event = moviePlayer_ ? moviePlayer_->playerLogEvent() : std::nullopt) {
    streamBitratesInfoView_->updateIndicatedBitrate(event->indicatedBitrate);
    streamBitratesInfoView_->updateObservedBitrate(event->observedBitrate);
    streamBitratesInfoView_->updateNumberOfDroppedFrames(event->numberOfDroppedVideoFrames);
  }
  if (const auto url = streamUrl_ ? ns::URL::parse(*streamUrl_) : std::nullopt) {
    // The renditions list is passed empty, together with the last opened address.
    streamBitratesInfoView_->updateRenditions({}, *url);
  }
}

// The video on air ------------------------------------------------------------------------------

void ZarnTVPlayer::slateNamed(bool breakStarts) {
  // Only the current video is cleared; the share video stays. The break runs on a later main-queue
  // turn, not inside the lookup's call.
  currentVideo_.reset();
  if (breakStarts) ns::dispatchMain(ns::bindWeak(weak_from_this(), &ZarnTVPlayer::startBreak));
}

void ZarnTVPlayer::videoNamed() {
  // The video's end is logged with false, which marks it as not the end of the session.
  if (!currentVideo_) return;
  AnalyticsManager::defaultManager().logEndTV(shared_from_this(), currentVideo_,
                                              ZarnTVCoordinator::defaultCoordinator().getCurrentShow(), false);
}

void ZarnTVPlayer::videoFound(const std::shared_ptr<Video>& video) {
  // clipNum_ counts every video found. Example: show A gives programClipNum_ 1, the next A video
  // gives 2, and show B gives 1. A missing show id on either side also restarts the count at 1.
  ++clipNum_;
  currentVideo_ = video;
  currentShareVideo_ = video;
  const auto show = ZarnTVCoordinator::defaultCoordinator().getCurrentShow();
  const std::optional<std::string> showId = show ? show->showId() : std::nullopt;
  if (currentShowId_ && showId && *currentShowId_ == *showId) {
    ++programClipNum_;
  } else {
    currentShowId_ = showId;
    programClipNum_ = 1;
  }
  AnalyticsManager::defaultManager().logPlayTV(shared_from_this(), video, show);
  if (auto delegate = delegate_.lock()) delegate->zarnTVPlayerDidDetectNewVideo(*this, video);
}

// The live ad break -----------------------------------------------------------------------------

void ZarnTVPlayer::startBreak() {
  // stop ends any earlier break and closes the stream before the surface is cleared.
  stop();
  // Only the channel logo stays over the ads.
  const auto logo = statusViews_->logo();
  const auto subviews = movieContainerView_->subviews();
  for (const auto& subview : subviews) {
    if (subview != logo) subview->removeFromSuperview();
  }
  state_ = kStateClosed;
  playPreroll();
}

void ZarnTVPlayer::playPreroll() {
  const auto show = ZarnTVCoordinator::defaultCoordinator().getCurrentShow();
  const std::optional<std::string> programName = show ? show->title() : std::nullopt;

  std::shared_ptr<ui::View> displayBase = movieContainerView_;
  auto& tvOut = ZARNTVOutManager::defaultManager();
  // When an external screen is available, TV out is started if needed, and its window, if any,
  // hosts the ads.
  if (tvOut.isTVOutAvailable()) {
    if (!tvOut.tvoutStarted()) tvOut.startTVOut();
    if (auto window = tvOut.tvoutWindow()) displayBase = window;
  }
  // A break still held (a slate seen twice) is dropped before the next request.
  const bool requested = break_->request([&](std::shared_ptr<AdRequestCompletionListener> listener) {
    return FreeWheelAdManager::sharedInstance().submitAdRequestForZarnTVWithCurrentProgramName(
        programName, std::move(listener), displayBase);
  });
  // The delegate is told whether or not the request could be made.
  if (auto delegate = delegate_.lock()) delegate->zarnTVPlayerWillPlayMidroll(*this);
  if (!requested) {
    // No ad manager: the break cannot be served, and the stream comes back at once.
    ns::log(ns::LogLevel::Warning, "No ad request could be made for the break; the stream reopens.");
    playContent();
  }
}

void ZarnTVPlayer::playAd(ads::Slot& slot, bool opensBreak) {
  // The slots after the first one are shown as they start.
  if (!opensBreak) slot.setVisible(true);
  slot.play();
}

void ZarnTVPlayer::requestFailed() {
  // This only leaves a crash-report breadcrumb; nothing here reopens the stream.
  crash::Reporter::shared().leaveBreadcrumb("FW ad request failed. Will start playing video content...");
}
