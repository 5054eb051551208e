/*
 * Plays a video's pre-roll ads before its content. playPreroll clears what the previous video left
 * and submits an ad request. onReqComplete takes the answered slots and plays the first one. Each
 * slot's end runs playNextPreroll, and when no slot is left, or the request failed or had nothing
 * to play, startContent hands over to the host. A default-impression renderer event shows a
 * countdown bar over the host's player view, and a repeating timer refreshes it. The in-app
 * browser notifications registered in create, and the background and foreground calls, pause and
 * resume the current slot.
 */
#include "Classes/player/ZarnMoviePlayerPreroll.h"

#include <exception>

#include "Classes/model/FormatText.h"
#include "Classes/model/Video.h"
#include "Classes/player/AdCountdownBar.h"
#include "Classes/player/PlayerSupport.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/ui/View.h"
#include "platform/vendor/ads/AdClient.h"
#include "platform/vendor/ads/AdContext.h"
#include "platform/vendor/ads/AdManager.h"
#include "platform/vendor/ads/AdSlot.h"
#include "platform/vendor/crash/CrashReporter.h"

namespace {

// Returns the string under `key`, or an empty one when userInfo is not an object, lacks the key or
// holds a non-string there; a missing sub-event name therefore never matches the impression name.
std::string textOf(const ns::Value& userInfo, std::string_view key) {
  if (!userInfo.is_object()) return {};
  auto found = userInfo.find(std::string(key));
  return found != userInfo.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace

using namespace zarn::player;

// The in-app browser observations are registered only here, so a preroll built with the bare
// constructor never pauses for the browser. They are bound weakly, so a notification arriving
// after the preroll is gone calls nothing.
std::shared_ptr<ZarnMoviePlayerPreroll> ZarnMoviePlayerPreroll::create(std::weak_ptr<ZarnMoviePlayerPrerollHost> host) {
  auto preroll = std::make_shared<ZarnMoviePlayerPreroll>(std::move(host));
  std::weak_ptr<ZarnMoviePlayerPreroll> weak = preroll;
  auto& center = ns::NotificationCenter::defaultCenter();
  preroll->inAppObservers_.push_back(
      center.addObserver(ads::kInAppViewOpen, ns::bindWeak(weak, &ZarnMoviePlayerPreroll::inAppViewOpen)));
  preroll->inAppObservers_.push_back(
      center.addObserver(ads::kInAppViewClose, ns::bindWeak(weak, &ZarnMoviePlayerPreroll::inAppViewClose)));
  return preroll;
}

ZarnMoviePlayerPreroll::ZarnMoviePlayerPreroll(std::weak_ptr<ZarnMoviePlayerPrerollHost> host)
    : host_(std::move(host)) {}

ZarnMoviePlayerPreroll::~ZarnMoviePlayerPreroll() = default;

// A negative value gives empty text, and 0 and 1 have their own strings. For 7, the
// "video_will_begin" format is filled with 7; if that formatting fails, the unfilled format is
// shown instead.
std::string ZarnMoviePlayerPreroll::countdownText(std::int64_t remaining) {
  if (remaining < 0) return {};
  if (remaining == 0) return ns::localizedString("video_will_begin_now");
  if (remaining == 1) return ns::localizedString("video_will_begin_in_1");
  const std::string format = ns::localizedString("video_will_begin");
  return zarn::formatChecked(format, {remaining}).value_or(format);
}

void ZarnMoviePlayerPreroll::playPreroll(const std::shared_ptr<Video>& video, std::shared_ptr<ui::View> displayBase) {
  breadcrumb("Begin playPreroll");
  // What an earlier video of this player left is stopped and dropped before a new request.
  cleanupFreewheel();
  // The played counts restart at zero so that the countdown of the new video does not subtract the
  // previous video's ads.
  slots_.resetCounts();
  fwContext_ = FreeWheelAdManager::sharedInstance().submitAdRequestForVideo(
      video, std::static_pointer_cast<AdRequestCompletionListener>(shared_from_this()), std::move(displayBase));
  if (!fwContext_) {
    ns::log(ns::LogLevel::Warning, "No ad request could be made; the content starts.");
    startContent();
  }
}

// Notifications from any other context, including one from an earlier video's request, are
// ignored.
void ZarnMoviePlayerPreroll::onReqComplete(const ns::Notification& notification) {
  if (!fwContext_ || notification.sender != fwContext_.get()) return;
  // Only the presence of the error key decides failure; its value is not read.
  if (notification.userInfo.is_object() && notification.userInfo.contains(std::string(ads::kErrorKey))) {
    breadcrumb("The ad request failed; the content starts.");
    startContent();
    return;
  }
  slots_.take(*fwContext_);
  ns::logf("Count of slots: {}", slots_.pending().size());
  if (!slots_.hasAdsToPlay()) {
    startContent();
    return;
  }
  std::weak_ptr<ZarnMoviePlayerPreroll> weak = weak_from_this();
  // Observing before the first play makes that slot's end reach playNextPreroll.
  slots_.observe(fwContext_, ns::bindWeak(weak, &ZarnMoviePlayerPreroll::playNextPreroll),
                 ns::bindWeak(weak, &ZarnMoviePlayerPreroll::onRendererEvent));
  slots_.popNext()->play();
}

// The ended slot is counted first, so the remaining seconds no longer include it.
void ZarnMoviePlayerPreroll::playNextPreroll() {
  slots_.countCurrentAsPlayed();
  if (auto next = slots_.popNext()) {
    next->play();
    return;
  }
  // After the last slot the context is dropped, whereas the failure and empty paths keep it
  // through startContent.
  cleanupFreewheel();
  startContent();
}

void ZarnMoviePlayerPreroll::startContent() {
  // Slots that were answered but not played are stopped and forgotten; the context stays to hear
  // the content's video states.
  slots_.dropPending();
  // With the host gone, nothing starts.
  if (auto host = host_.lock()) host->playContent();
}

void ZarnMoviePlayerPreroll::onRendererEvent(const ns::Notification& notification) {
  const std::string subEvent = textOf(notification.userInfo, ads::kSubEventNameKey);
  ns::logf(ns::LogLevel::Debug, "Renderer event: {}", notification.name);
  ns::logf(ns::LogLevel::Debug, "sub event name: {}", subEvent);
  if (subEvent != ads::kDefaultImpression) return;
  breadcrumb("An ad just started...");
  auto host = host_.lock();
  auto playerView = host ? host->prerollPlayerView() : nullptr;
  if (!playerView) return;
  std::weak_ptr<ZarnMoviePlayerPreroll> weak = weak_from_this();
  // The bar is made at the first impression and reused for later ads, so its width stays that of
  // the player view at that moment.
  if (!countdownBar_) {
    countdownBar_ = std::make_unique<AdCountdownBar>(playerView->bounds().width(), false,
                                                     ns::bindWeak(weak, &ZarnMoviePlayerPreroll::adButtonPressed));
  }
  durationTimer_ =
      ns::Timer::scheduledTimer(kCountdownInterval, true, ns::bindWeak(weak, &ZarnMoviePlayerPreroll::updateTimer));
  countdownBar_->showOver(*playerView);
  host->sendPreloadViewToBack();
}

void ZarnMoviePlayerPreroll::updateTimer() {
  try {
    if (!slots_.current() || !countdownBar_) return;
    // showRemaining returning false stops the repeating timer.
    if (!countdownBar_->showRemaining(slots_.remainingSeconds(), countdownText)) durationTimer_.invalidate();
  } catch (const std::exception& error) {
    // A tick that fails is skipped; the next one tries again.
    ns::logf(ns::LogLevel::Warning, "Ad countdown tick failed: {}", error.what());
  } catch (...) {
    ns::log(ns::LogLevel::Warning, "Ad countdown tick failed");
  }
}

// Only a current slot in the pre-roll position reacts: it pauses, then its current ad's renderer
// gets the default click event.
void ZarnMoviePlayerPreroll::adButtonPressed() {
  ns::log("Learn more button pressed");
  const auto slot = slots_.current();
  if (!slot || slot->timePositionClass() != ads::kTimePositionClassPreroll) return;
  ns::logf("found selectedSlot ={}", slot->customId());
  slot->pause();
  if (auto ad = slot->currentAdInstance()) {
    ad->rendererController().processEvent(std::string(ads::kDefaultClick));
  }
}

void ZarnMoviePlayerPreroll::inAppViewOpen() {
  if (auto slot = slots_.current()) slot->pause();
}

void ZarnMoviePlayerPreroll::inAppViewClose() {
  if (auto slot = slots_.current()) slot->resume();
}

void ZarnMoviePlayerPreroll::enterBackground() {
  if (auto slot = slots_.current()) slot->pause();
}

void ZarnMoviePlayerPreroll::enterForeground() {
  if (auto slot = slots_.current()) slot->resume();
}

void ZarnMoviePlayerPreroll::setVideoState(int state) {
  if (fwContext_) fwContext_->setVideoState(state);
}

void ZarnMoviePlayerPreroll::cleanupFreewheel() {
  // Dropping the context also ends the request-complete registration it holds.
  slots_.stop();
  if (auto manager = FreeWheelAdManager::getAdManager()) manager->setCurrentViewController({});
  fwContext_.reset();
  // Stopping the timer before removing the bar keeps a tick from redrawing a bar that is about to
  // go.
  durationTimer_.invalidate();
  if (countdownBar_) countdownBar_->remove();
}
