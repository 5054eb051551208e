/*
 * Runs one ad break for a host it holds only weakly. request ends any earlier break and hands
 * submit this object as completion listener; the completion notification from that context fills
 * the slot list, the host plays the first ad, and playNext plays each next one. A default
 * impression from the renderer shows the countdown bar over the host's parent and starts a
 * repeating timer that refreshes it. end stops the slots, drops the context and removes the bar,
 * and resumeContent drops pending slots and gives playback back to the host.
 */
#include "Classes/ads/AdBreak.h"

#include <exception>

#include "Classes/model/FormatText.h"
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

std::string textOf(const ns::Value& userInfo, std::string_view key) {
  // Empty when userInfo is not an object or lacks the key.
  const auto text = userInfo.is_object() ? ns::stringForKey(userInfo, key) : std::nullopt;
  return text.value_or("");
}

}  // namespace

std::shared_ptr<AdBreak> AdBreak::create(std::weak_ptr<AdBreakHost> host, Style style) {
  return std::make_shared<AdBreak>(std::move(host), std::move(style));
}

AdBreak::AdBreak(std::weak_ptr<AdBreakHost> host, Style style) : host_(std::move(host)), style_(std::move(style)) {}

AdBreak::~AdBreak() = default;

std::string AdBreak::countdownText(std::int64_t remaining) const {
  // Negative seconds show nothing, 0 and 1 have their own keys, and other counts fill the style's
  // format: 5 gives that format with 5; if formatting fails the raw format text is shown.
  if (remaining < 0) return {};
  if (remaining == 0) return ns::localizedString("video_will_begin_now");
  if (remaining == 1) return ns::localizedString("video_will_begin_in_1");
  const std::string format = ns::localizedString(style_.countdownFormatKey);
  return zarn::formatChecked(format, {remaining}).value_or(format);
}

bool AdBreak::request(const Submit& submit) {
  // Ends any earlier break first, so its slots, timer and bar do not carry over.
  end();
  slots_.resetCounts();
  context_ = submit(std::static_pointer_cast<AdRequestCompletionListener>(shared_from_this()));
  // A null context means submit made no request, and the call returns false.
  return context_ != nullptr;
}

void AdBreak::onReqComplete(const ns::Notification& notification) {
  // Notifications from an earlier or ended request are ignored.
  if (!context_ || notification.sender != context_.get()) return;
  // An error key tells the host and resumes content without playing anything.
  if (notification.userInfo.is_object() && notification.userInfo.contains(std::string(ads::kErrorKey))) {
    if (auto host = host_.lock()) host->requestFailed();
    resumeContent();
    return;
  }
  slots_.take(*context_);
  ns::logf("Count of slots in the break: {}", slots_.pending().size());
  if (!slots_.hasAdsToPlay()) {
    resumeContent();
    return;
  }
  slots_.observe(context_, ns::bindWeak(weak_from_this(), &AdBreak::playNext),
                 ns::bindWeak(weak_from_this(), &AdBreak::onRendererEvent));
  auto first = slots_.popNext();
  // The first ad is played with true; later ones from playNext get false.
  if (auto host = host_.lock()) host->playAd(*first, true);
}

void AdBreak::playNext() {
  // The finished slot is counted before the next is taken; with none left the break ends and
  // content resumes.
  slots_.countCurrentAsPlayed();
  if (auto next = slots_.popNext()) {
    if (auto host = host_.lock()) host->playAd(*next, false);
    return;
  }
  end();
  resumeContent();
}

void AdBreak::resumeContent() {
  slots_.dropPending();
  if (auto host = host_.lock()) host->resumeContent();
}

void AdBreak::onRendererEvent(const ns::Notification& notification) {
  const std::string subEvent = textOf(notification.userInfo, ads::kSubEventNameKey);
  ns::logf(ns::LogLevel::Debug, "Ad renderer event: {} ({})", notification.name, subEvent);
  if (subEvent != ads::kDefaultImpression) return;
  crash::Reporter::shared().leaveBreadcrumb("An ad just started...");
  auto host = host_.lock();
  auto parent = host ? host->countdownParent() : nullptr;
  if (!parent) return;
  // Made once, at the parent's width at the first impression, and reused for later ads.
  if (!bar_) {
    bar_ = std::make_unique<AdCountdownBar>(parent->bounds().width(), style_.barFollowsWidth,
                                            ns::bindWeak(weak_from_this(), &AdBreak::learnMore));
  }
  // Replaces any earlier countdown timer at each impression.
  countdownTimer_ =
      ns::Timer::scheduledTimer(kCountdownInterval, true, ns::bindWeak(weak_from_this(), &AdBreak::updateCountdown));
  bar_->showOver(*parent);
  host->countdownShown();
}

void AdBreak::updateCountdown() {
  try {
    if (!slots_.current() || !bar_) return;
    const auto text = [this](std::int64_t remaining) { return countdownText(remaining); };
    // A false from showRemaining stops the ticks.
    if (!bar_->showRemaining(slots_.remainingSeconds(), text)) countdownTimer_.invalidate();
  } catch (const std::exception& error) {
    // A tick that fails is skipped; the next one tries again.
    ns::logf(ns::LogLevel::Warning, "Ad countdown tick failed: {}", error.what());
  } catch (...) {
    ns::log(ns::LogLevel::Warning, "Ad countdown tick failed");
  }
}

void AdBreak::learnMore() {
  ns::log("Learn more button pressed");
  const auto slot = slots_.current();
  // Only a preroll slot reacts: it is paused and the default click is sent to its current ad's
  // renderer.
  if (!slot || slot->timePositionClass() != ads::kTimePositionClassPreroll) return;
  ns::logf("found selectedSlot ={}", slot->customId());
  slot->pause();
  if (auto ad = slot->currentAdInstance()) ad->rendererController().processEvent(std::string(ads::kDefaultClick));
}

void AdBreak::pauseCurrent() {
  if (auto slot = slots_.current()) slot->pause();
}

void AdBreak::resumeCurrent() {
  if (auto slot = slots_.current()) slot->resume();
}

void AdBreak::observeInAppBrowser() {
  // Cleared first, so calling this again does not register twice.
  inAppObservers_.clear();
  auto& center = ns::NotificationCenter::defaultCenter();
  inAppObservers_.push_back(
      center.addObserver(ads::kInAppViewOpen, ns::bindWeak(weak_from_this(), &AdBreak::pauseCurrent)));
  inAppObservers_.push_back(
      center.addObserver(ads::kInAppViewClose, ns::bindWeak(weak_from_this(), &AdBreak::resumeCurrent)));
}

void AdBreak::setVideoState(int state) {
  if (context_) context_->setVideoState(state);
}

void AdBreak::end() {
  // Dropping the context also ends every registration it holds (the request's completion).
  slots_.stop();
  slots_.forgetCurrent();
  if (auto manager = FreeWheelAdManager::getAdManager()) manager->setCurrentViewController({});
  context_.reset();
  countdownTimer_.invalidate();
  if (bar_) bar_->remove();
}
