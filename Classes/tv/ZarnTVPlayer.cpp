// ZarnTVPlayer's viewing session and stream.

#include "Classes/tv/ZarnTVPlayer.h"

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/analytics/StreamDebugView.h"
#include "Classes/model/ZarnTVShow.h"
#include "Classes/session/ZarnTestUser.h"
#include "Classes/tv/ContainerView.h"
#include "Classes/tv/ZarnTVCoordinator.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"
#include "platform/system/Reachability.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"
#include "platform/vendor/ads/AdClient.h"
#include "platform/vendor/ads/AdSlot.h"

namespace {

bool tvInternetReachable() { return sys::Reachability::reachabilityForInternetConnection()->isReachable(); }

bool tvWifiReachable() { return sys::Reachability::reachabilityForInternetConnection()->isReachableViaWiFi(); }

}  // namespace

std::shared_ptr<ZarnTVPlayer> ZarnTVPlayer::create() {
  auto player = std::make_shared<ZarnTVPlayer>();
  player->break_ = AdBreak::create(std::static_pointer_cast<AdBreakHost>(player),
                                   {.countdownFormatKey = "video_will_begin_after", .barFollowsWidth = true});
  return player;
}

std::shared_ptr<ZarnTVPlayer> ZarnTVPlayer::initWithBaseView(const std::shared_ptr<ui::View>& baseView) {
  auto player = create();
  player->setBaseView(baseView);
  return player;
}

ZarnTVPlayer::ZarnTVPlayer() : movieContainerView_(ContainerView::create({0, 0, 0, 0})) {}

ZarnTVPlayer::~ZarnTVPlayer() {
  for (auto& [isrc, lookup] : lookups_) lookup.cancel();
  if (moviePlayer_) {
    moviePlayer_->setDelegate({});
    moviePlayer_->shutdown();
  }
  if (state_ == kStateOpened) ui::Application::sharedApplication().setIdleTimerDisabled(false);
}

void ZarnTVPlayer::setBaseView(const std::shared_ptr<ui::View>& view) {
  if (!view) return;
  if (view == baseView_.lock()) {
    movieContainerView_->setFrame(view->bounds());
    // The buffering animation is centred anew.
    if (enableBufferingIndicator_ && bufferingIndicatorView_ && bufferingIndicatorView_->superview()) {
      showBufferingIndicator();
    }
    return;
  }
  baseView_ = view;
  movieContainerView_->removeFromSuperview();
  movieContainerView_->setFrame(view->bounds());
  view->addSubview(movieContainerView_);
}

void ZarnTVPlayer::startTVPlayer() {
  observeInAppBrowser();
  auto self = shared_from_this();
  auto& coordinator = ZarnTVCoordinator::defaultCoordinator();
  AnalyticsManager::defaultManager().resetTVSession(self, coordinator.getCurrentShow());
  // The video of an earlier session is on air again at once.
  if (currentISRC_ && currentVideo_) {
    AnalyticsManager::defaultManager().logPlayTV(self, currentVideo_, coordinator.getCurrentShow());
  }
  sessionRunning_ = true;
  playContent();
}

void ZarnTVPlayer::stopTVPlayer() {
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
  ++contentOpenings_;
  auto& coordinator = ZarnTVCoordinator::defaultCoordinator();
  if (!tvInternetReachable()) {
    showNoConnectionMessage(false);
    return;
  }
  if (coordinator.isWifiRequiredForZarnTV() && !tvWifiReachable()) {
    showNoConnectionMessage(true);
    return;
  }
  hideNoConnectionMessage();
  if (auto delegate = delegate_.lock()) delegate->zarnTVPlayerWillBeginPlaying(*this);

  if (coordinator.playerType() == 0) {
    dropWrapper();
    moviePlayer_ = ZarnTVAVPlayer::initWithDisplay(movieContainerView_);
    if (moviePlayer_) moviePlayer_->setDelegate(weak_from_this());
    showBufferingIndicator();

    const std::uint64_t opening = ++openingGeneration_;
    if (const auto& url = coordinator.streamUrl()) {
      openStream(*url);
    } else {
      coordinator.updateStreamUrlWithCompletionHandler(
          ns::bindWeak(weak_from_this(), &ZarnTVPlayer::streamAddressAnswered, opening));
    }
    startStreamInfoUpdates();
  }
  if (showZarnTVLogo_ && logo_) movieContainerView_->bringSubviewToFront(logo_);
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
  moviePlayer_->setVolume(volume_);
  streamUrl_ = url;
  std::weak_ptr<ZarnTVPlayer> weak = weak_from_this();
  std::weak_ptr<ZarnTVAVPlayer> wrapper = moviePlayer_;
  moviePlayer_->prepareToPlayStreamURL(url, [weak, wrapper](bool prepared) {
    auto self = weak.lock();
    if (prepared || !self) return;
    // A failure the wrapper reported as fatal has already closed the stream; one it only answered
    // (a URL that cannot be played) closes it here.
    if (auto current = wrapper.lock(); current && current == self->moviePlayer_) self->fatalError(*current);
  });
  state_ = kStateOpened;
  ui::Application::sharedApplication().setIdleTimerDisabled(true);
}

void ZarnTVPlayer::dropWrapper() {
  if (!moviePlayer_) return;
  auto wrapper = std::move(moviePlayer_);
  moviePlayer_.reset();
  wrapper->setDelegate({});
  wrapper->stop();
  wrapper->shutdown();
}

void ZarnTVPlayer::stop() {
  killPreroll();
  ++openingGeneration_;
  stallLimit_.invalidate();
  if (moviePlayer_) {
    auto wrapper = std::move(moviePlayer_);
    moviePlayer_.reset();
    if (state_ == kStateOpened && !slateOn_) wrapper->pause();
    wrapper->setDelegate({});
    wrapper->shutdown();
  }
  // Lookups of the closed stream answer nobody.
  for (auto& [isrc, lookup] : lookups_) lookup.cancel();
  lookups_.clear();
  lookupRetries_.clear();
  wantedISRC_.reset();
  state_ = kStateClosed;
  ui::Application::sharedApplication().setIdleTimerDisabled(false);
  clipNum_ = 0;
}

void ZarnTVPlayer::pauseTVPlayer() {
  if (moviePlayer_) moviePlayer_->pause();
}

void ZarnTVPlayer::resumeTVPlayer() {
  if (moviePlayer_) moviePlayer_->start();
}

void ZarnTVPlayer::setVolume(float volume) {
  volume_ = volume;
  if (moviePlayer_) moviePlayer_->setVolume(volume);
}

void ZarnTVPlayer::adjustNoConnectionMessage() {
  if (!tvInternetReachable()) {
    showNoConnectionMessage(false);
  } else if (ZarnTVCoordinator::defaultCoordinator().isWifiRequiredForZarnTV() && !tvWifiReachable()) {
    showNoConnectionMessage(true);
  }
}

void ZarnTVPlayer::readyToPlay(ZarnTVAVPlayer& wrapper) {
  if (&wrapper != moviePlayer_.get()) return;
  removeBufferingIndicator();
  wrapper.start();
  if (auto delegate = delegate_.lock()) delegate->zarnTVPlayerWillBeginPlaying(*this);
}

void ZarnTVPlayer::fatalError(ZarnTVAVPlayer& wrapper) {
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
  if (!ZarnTestUser::defaultTestUser().showBitrates()) return;
  if (!streamBitratesInfoView_) {
    const bool tablet = ui::Device::currentDevice().userInterfaceIdiom() == ui::UserInterfaceIdiom::Pad;
    streamBitratesInfoView_ =
        StreamDebugView::create(tablet ? ui::Rect{0, 100, 600, 368} : movieContainerView_->bounds());
    streamBitratesInfoView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
  }
  movieContainerView_->addSubview(streamBitratesInfoView_);
  movieContainerView_->bringSubviewToFront(streamBitratesInfoView_);
  std::weak_ptr<ZarnTVPlayer> weak = weak_from_this();
  streamInfoUpdateTimer_ = ns::Timer::scheduledTimer(kStreamInfoInterval, true, [weak](ns::Timer&) {
    if (auto self = weak.lock()) self->updateStreamInfo();
  });
}

void ZarnTVPlayer::updateStreamInfo() {
  if (!streamBitratesInfoView_) return;
  if (const auto event = moviePlayer_ ? moviePlayer_->playerLogEvent() : std::nullopt) {
    streamBitratesInfoView_->updateIndicatedBitrate(event->indicatedBitrate);
    streamBitratesInfoView_->updateObservedBitrate(event->observedBitrate);
    streamBitratesInfoView_->updateNumberOfDroppedFrames(event->numberOfDroppedVideoFrames);
  }
  if (const auto url = streamUrl_ ? ns::URL::parse(*streamUrl_) : std::nullopt) {
    streamBitratesInfoView_->updateRenditions({}, *url);
  }
}
