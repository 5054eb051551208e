// ZarnTVPlayer's live ad break.

#include <exception>

#include "Classes/model/FormatText.h"
#include "Classes/model/ZarnTVShow.h"
#include "Classes/output/ZARNTVOutManager.h"
#include "Classes/player/AdCountdownBar.h"
#include "Classes/tv/ZarnTVCoordinator.h"
#include "Classes/tv/ZarnTVPlayer.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "platform/vendor/ads/AdClient.h"
#include "platform/vendor/ads/AdContext.h"
#include "platform/vendor/ads/AdManager.h"
#include "platform/vendor/ads/AdSlot.h"
#include "platform/vendor/crash/CrashReporter.h"

namespace {

std::string textOf(const ns::Value& userInfo, std::string_view key) {
  const auto text = userInfo.is_object() ? ns::stringForKey(userInfo, key) : std::nullopt;
  return text.value_or("");
}

void breadcrumb(std::string text) { crash::Reporter::shared().leaveBreadcrumb(std::move(text)); }

}  // namespace

std::string ZarnTVPlayer::countdownText(std::int64_t remaining) {
  if (remaining < 0) return {};
  if (remaining == 0) return ns::localizedString("video_will_begin_now");
  if (remaining == 1) return ns::localizedString("video_will_begin_in_1");
  const std::string format = ns::localizedString("video_will_begin_after");
  return zarn::formatChecked(format, {remaining}).value_or(format);
}

void ZarnTVPlayer::playPreroll() {
  // A break still held (a slate seen twice) is dropped before the next request.
  cleanupFreewheel();
  slots_.resetCounts();
  const auto show = ZarnTVCoordinator::defaultCoordinator().getCurrentShow();
  const std::optional<std::string> programName = show ? show->title() : std::nullopt;

  std::shared_ptr<ui::View> displayBase = movieContainerView_;
  auto& tvOut = ZARNTVOutManager::defaultManager();
  if (tvOut.isTVOutAvailable()) {
    if (!tvOut.tvoutStarted()) tvOut.startTVOut();
    if (auto window = tvOut.tvoutWindow()) displayBase = window;
  }
  fwContext_ = FreeWheelAdManager::sharedInstance().submitAdRequestForZarnTVWithCurrentProgramName(
      programName, std::static_pointer_cast<AdRequestCompletionListener>(shared_from_this()), displayBase);
  if (auto delegate = delegate_.lock()) delegate->zarnTVPlayerWillPlayMidroll(*this);
  if (!fwContext_) {
    // No ad manager: the break cannot be served, and the stream comes back at once.
    ns::log(ns::LogLevel::Warning, "No ad request could be made for the break; the stream reopens.");
    playContent();
  }
}

void ZarnTVPlayer::onReqComplete(const ns::Notification& notification) {
  if (!fwContext_ || notification.sender != fwContext_.get()) return;
  if (notification.userInfo.is_object() && notification.userInfo.contains(std::string(ads::kErrorKey))) {
    breadcrumb("FW ad request failed. Will start playing video content...");
    playContent();
    return;
  }
  slots_.take(*fwContext_);
  ns::logf("Count of break slots: {}", slots_.pending().size());
  if (!slots_.hasAdsToPlay()) {
    playContent();
    return;
  }
  slots_.popNext()->play();
  std::weak_ptr<ZarnTVPlayer> weak = weak_from_this();
  slots_.observe(
      fwContext_,
      [weak] {
        if (auto self = weak.lock()) self->playNextPreroll();
      },
      [weak](const ns::Notification& n) {
        if (auto self = weak.lock()) self->onRendererEvent(n);
      });
}

void ZarnTVPlayer::playNextPreroll() {
  slots_.countCurrentAsPlayed();
  if (auto next = slots_.popNext()) {
    next->setVisible(true);
    next->play();
    return;
  }
  cleanupFreewheel();
  playContent();
}

void ZarnTVPlayer::onRendererEvent(const ns::Notification& notification) {
  const std::string subEvent = textOf(notification.userInfo, ads::kSubEventNameKey);
  ns::logf(ns::LogLevel::Debug, "Break renderer event: {}", subEvent);
  if (subEvent != ads::kDefaultImpression) return;
  breadcrumb("An ad just started...");
  std::weak_ptr<ZarnTVPlayer> weak = weak_from_this();
  if (!countdownBar_) {
    countdownBar_ = std::make_unique<AdCountdownBar>(movieContainerView_->bounds().width(), true, [weak] {
      if (auto self = weak.lock()) self->adButtonPressed();
    });
  }
  prerollTimer_ = ns::Timer::scheduledTimer(kCountdownInterval, true, [weak](ns::Timer&) {
    if (auto self = weak.lock()) self->updateTimer();
  });
  countdownBar_->showOver(*movieContainerView_);
}

void ZarnTVPlayer::updateTimer() {
  try {
    if (!slots_.current() || !countdownBar_) return;
    if (!countdownBar_->showRemaining(slots_.remainingSeconds(), countdownText)) prerollTimer_.invalidate();
  } catch (const std::exception& error) {
    ns::logf(ns::LogLevel::Warning, "Break countdown tick failed: {}", error.what());
  } catch (...) {
    ns::log(ns::LogLevel::Warning, "Break countdown tick failed");
  }
}

void ZarnTVPlayer::adButtonPressed() {
  const auto slot = slots_.current();
  if (!slot || slot->timePositionClass() != ads::kTimePositionClassPreroll) return;
  slot->pause();
  if (auto ad = slot->currentAdInstance()) ad->rendererController().processEvent(std::string(ads::kDefaultClick));
}

void ZarnTVPlayer::inAppViewOpen() {
  if (auto slot = slots_.current()) slot->pause();
}

void ZarnTVPlayer::inAppViewClose() {
  if (auto slot = slots_.current()) slot->resume();
}

void ZarnTVPlayer::cleanupFreewheel() {
  // Dropping the context also ends every registration it holds (the request's completion).
  slots_.stop();
  slots_.forgetCurrent();
  if (auto manager = FreeWheelAdManager::getAdManager()) manager->setCurrentViewController({});
  fwContext_.reset();
  prerollTimer_.invalidate();
  if (countdownBar_) countdownBar_->remove();
}
