// ZarnTVPlayer's live ad break.

#include <exception>

#include "Classes/model/FormatText.h"
#include "Classes/model/ZarnTVShow.h"
#include "Classes/output/ZARNTVOutManager.h"
#include "Classes/player/ZarnMoviePlayerPreroll.h"
#include "Classes/shell/UnderlineButton.h"
#include "Classes/tv/ZarnTVCoordinator.h"
#include "Classes/tv/ZarnTVPlayer.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Numbers.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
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
  finishedAdDuration_ = 0;
  totalAdDuration_ = 0;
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
  for (auto& slot : fwContext_->getSlotsByTimePositionClass(ads::kTimePositionClassPreroll)) {
    temporalSlots_.push_back(std::move(slot));
  }
  totalAdDuration_ = 0;
  for (const auto& slot : temporalSlots_) {
    slot->preload();
    totalAdDuration_ += ZarnMoviePlayerPreroll::countedSeconds(*slot);
  }
  ns::logf("Count of break slots: {}", temporalSlots_.size());
  if (temporalSlots_.empty() || totalAdDuration_ <= 0) {
    playContent();
    return;
  }
  auto first = temporalSlots_.front();
  temporalSlots_.erase(temporalSlots_.begin());
  startSlot(first);
  observeSlots();
}

void ZarnTVPlayer::observeSlots() {
  std::weak_ptr<ZarnTVPlayer> weak = weak_from_this();
  auto& center = ns::NotificationCenter::defaultCenter();
  slotObservers_.push_back(center.addObserver(
      ads::kSlotEnded,
      [weak](const ns::Notification& n) {
        if (auto self = weak.lock()) self->onSlotEnded(n);
      },
      fwContext_.get()));
  slotObservers_.push_back(center.addObserver(
      ads::kRendererEvent,
      [weak](const ns::Notification& n) {
        if (auto self = weak.lock()) self->onRendererEvent(n);
      },
      fwContext_.get()));
}

void ZarnTVPlayer::onSlotEnded(const ns::Notification& notification) {
  if (!fwContext_) return;
  auto slot = fwContext_->getSlotByCustomId(textOf(notification.userInfo, ads::kCustomIdKey));
  if (slot && slot->timePositionClass() == ads::kTimePositionClassPreroll) playNextPreroll();
}

void ZarnTVPlayer::playNextPreroll() {
  if (currentSlot_) finishedAdDuration_ += ZarnMoviePlayerPreroll::countedSeconds(*currentSlot_);
  if (!temporalSlots_.empty()) {
    auto next = temporalSlots_.front();
    temporalSlots_.erase(temporalSlots_.begin());
    next->setVisible(true);
    startSlot(next);
    return;
  }
  cleanupFreewheel();
  playContent();
}

void ZarnTVPlayer::startSlot(const std::shared_ptr<ads::Slot>& slot) {
  currentSlot_ = slot;
  slot->play();
}

void ZarnTVPlayer::onRendererEvent(const ns::Notification& notification) {
  const std::string subEvent = textOf(notification.userInfo, ads::kSubEventNameKey);
  ns::logf(ns::LogLevel::Debug, "Break renderer event: {}", subEvent);
  if (subEvent != ads::kDefaultImpression) return;
  breadcrumb("An ad just started...");
  if (!adCountDownView_) buildCountdownBar();
  adCountDownView_->removeFromSuperview();
  adCountDownView_->setAlpha(0);

  prerollTimer_.invalidate();
  // A countdown that ran out hid its text; the next ad's countdown shows it again.
  adCounterLabel_->setHidden(false);
  std::weak_ptr<ZarnTVPlayer> weak = weak_from_this();
  prerollTimer_ = ns::Timer::scheduledTimer(kCountdownInterval, true, [weak](ns::Timer&) {
    if (auto self = weak.lock()) self->updateTimer();
  });

  adCountDownView_->setFrame({0, 0, movieContainerView_->bounds().width(), kBarHeight});
  movieContainerView_->addSubview(adCountDownView_);
  movieContainerView_->bringSubviewToFront(adCountDownView_);
  auto bar = adCountDownView_;
  ui::View::animateWithDuration(kBarFadeInDuration, [bar] { bar->setAlpha(1.0); });
}

void ZarnTVPlayer::buildCountdownBar() {
  const double width = movieContainerView_->bounds().width();
  adCountDownView_ = ui::View::create({0, 0, width, kBarHeight});
  adCountDownView_->setBackgroundColor(ui::Color::white(0, 0.7));
  adCountDownView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth);

  adCounterLabel_ = ui::Label::create({10, 0, width - 20, kBarHeight});
  adCounterLabel_->setTextAlignment(ui::TextAlignment::Left);
  adCounterLabel_->setBackgroundColor(ui::Color::clearColor());
  adCounterLabel_->setTextColor(ui::Color::whiteColor());
  adCounterLabel_->setFont(ui::Font::systemFontOfSize(12));
  adCountDownView_->addSubview(adCounterLabel_);

  auto button = zarn::UnderlineButton::create();
  button->setTitle(ns::localizedString("learn_more"), ui::ControlStateNormal);
  button->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
  button->setTitleColor(ui::Color::grayColor(), ui::ControlStateHighlighted);
  button->setTitleColor(ui::Color::grayColor(), ui::ControlStateDisabled);
  button->titleLabel()->setFont(ui::Font::fontWithName("ProximaNovaA-Semibold", 13));
  button->sizeToFit();
  const double buttonWidth = button->frame().width();
  button->setFrame({width - buttonWidth - 5, 2, buttonWidth, 22});
  button->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin);
  std::weak_ptr<ZarnTVPlayer> weak = weak_from_this();
  button->addTarget(
      this,
      [weak](ui::Control&) {
        if (auto self = weak.lock()) self->adButtonPressed();
      },
      ui::ControlEventTouchUpInside);
  adCountDownView_->addSubview(button);
  learnMoreButton_ = button;
}

void ZarnTVPlayer::updateTimer() {
  try {
    if (!currentSlot_) return;
    const double played = static_cast<double>(finishedAdDuration_) + currentSlot_->playheadTime();
    const auto remaining = ns::saturatedInteger<std::int64_t>(static_cast<double>(totalAdDuration_) - played);
    if (remaining < 0) {
      adCounterLabel_->setHidden(true);
      prerollTimer_.invalidate();
      return;
    }
    adCounterLabel_->setText(countdownText(remaining));
  } catch (const std::exception& error) {
    ns::logf(ns::LogLevel::Warning, "Break countdown tick failed: {}", error.what());
  } catch (...) {
    ns::log(ns::LogLevel::Warning, "Break countdown tick failed");
  }
}

void ZarnTVPlayer::adButtonPressed() {
  if (!currentSlot_ || currentSlot_->timePositionClass() != ads::kTimePositionClassPreroll) return;
  currentSlot_->pause();
  if (auto ad = currentSlot_->currentAdInstance())
    ad->rendererController().processEvent(std::string(ads::kDefaultClick));
}

void ZarnTVPlayer::inAppViewOpen() {
  if (currentSlot_) currentSlot_->pause();
}

void ZarnTVPlayer::inAppViewClose() {
  if (currentSlot_) currentSlot_->resume();
}

void ZarnTVPlayer::cleanupFreewheel() {
  // Dropping the context also ends every registration it holds (the request's completion).
  slotObservers_.clear();
  for (const auto& slot : temporalSlots_) slot->stop();
  if (currentSlot_) currentSlot_->stop();
  currentSlot_.reset();
  if (auto manager = FreeWheelAdManager::getAdManager()) manager->setCurrentViewController({});
  temporalSlots_.clear();
  fwContext_.reset();
  prerollTimer_.invalidate();
  if (adCountDownView_) adCountDownView_->removeFromSuperview();
}
