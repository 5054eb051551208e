#include "Classes/player/ZarnMoviePlayerPreroll.h"

#include <cmath>
#include <exception>

#include "Classes/model/FormatText.h"
#include "Classes/model/Video.h"
#include "Classes/player/PlayerSupport.h"
#include "Classes/shell/UnderlineButton.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Numbers.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/vendor/ads/AdClient.h"
#include "platform/vendor/ads/AdContext.h"
#include "platform/vendor/ads/AdManager.h"
#include "platform/vendor/ads/AdSlot.h"
#include "platform/vendor/crash/CrashReporter.h"

namespace {

std::string textOf(const ns::Value& userInfo, std::string_view key) {
  if (!userInfo.is_object()) return {};
  auto found = userInfo.find(std::string(key));
  return found != userInfo.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace

using namespace zarn::player;

std::shared_ptr<ZarnMoviePlayerPreroll> ZarnMoviePlayerPreroll::create(std::weak_ptr<ZarnMoviePlayerPrerollHost> host) {
  auto preroll = std::make_shared<ZarnMoviePlayerPreroll>(std::move(host));
  std::weak_ptr<ZarnMoviePlayerPreroll> weak = preroll;
  auto& center = ns::NotificationCenter::defaultCenter();
  preroll->inAppObservers_.push_back(center.addObserver(ads::kInAppViewOpen, [weak](const ns::Notification&) {
    if (auto self = weak.lock()) self->inAppViewOpen();
  }));
  preroll->inAppObservers_.push_back(center.addObserver(ads::kInAppViewClose, [weak](const ns::Notification&) {
    if (auto self = weak.lock()) self->inAppViewClose();
  }));
  return preroll;
}

ZarnMoviePlayerPreroll::ZarnMoviePlayerPreroll(std::weak_ptr<ZarnMoviePlayerPrerollHost> host)
    : host_(std::move(host)) {}

ZarnMoviePlayerPreroll::~ZarnMoviePlayerPreroll() {
  slotObservers_.clear();
  if (currentSlot_) currentSlot_->stop();
  for (const auto& slot : temporalSlots_) slot->stop();
}

std::int64_t ZarnMoviePlayerPreroll::countedSeconds(const ads::Slot& slot) {
  // The ad server's durations count in whole seconds; one outside 0 to a day counts as none.
  const auto whole = [](double seconds) { return ns::saturatedInteger<std::int64_t>(ns::boundedSeconds(seconds)); };
  if (slot.adInstances().empty()) return whole(slot.totalDuration());
  std::int64_t seconds = 0;
  for (const auto& ad : slot.adInstances()) seconds += whole(ad->primaryCreativeRendition().duration);
  return seconds;
}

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
  finishedAdsDuration_ = 0;
  totalAdsDuration_ = 0;
  fwContext_ = FreeWheelAdManager::sharedInstance().submitAdRequestForVideo(
      video, std::static_pointer_cast<AdRequestCompletionListener>(shared_from_this()), std::move(displayBase));
  if (!fwContext_) {
    ns::log(ns::LogLevel::Warning, "No ad request could be made; the content starts.");
    startContent();
  }
}

void ZarnMoviePlayerPreroll::onReqComplete(const ns::Notification& notification) {
  if (!fwContext_ || notification.sender != fwContext_.get()) return;
  if (notification.userInfo.is_object() && notification.userInfo.contains(std::string(ads::kErrorKey))) {
    breadcrumb("The ad request failed; the content starts.");
    startContent();
    return;
  }
  for (auto& slot : fwContext_->getSlotsByTimePositionClass(ads::kTimePositionClassPreroll)) {
    temporalSlots_.push_back(std::move(slot));
  }
  totalAdsDuration_ = 0;
  for (const auto& slot : temporalSlots_) {
    slot->preload();
    totalAdsDuration_ += countedSeconds(*slot);
  }
  ns::logf("Count of slots: {}", temporalSlots_.size());
  if (temporalSlots_.empty() || totalAdsDuration_ <= 0) {
    startContent();
    return;
  }
  std::weak_ptr<ZarnMoviePlayerPreroll> weak = weak_from_this();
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
  auto first = temporalSlots_.front();
  temporalSlots_.erase(temporalSlots_.begin());
  startSlot(first);
}

void ZarnMoviePlayerPreroll::onSlotEnded(const ns::Notification& notification) {
  if (!fwContext_) return;
  auto slot = fwContext_->getSlotByCustomId(textOf(notification.userInfo, ads::kCustomIdKey));
  if (slot && slot->timePositionClass() == ads::kTimePositionClassPreroll) playNextPreroll();
}

void ZarnMoviePlayerPreroll::playNextPreroll() {
  if (currentSlot_) finishedAdsDuration_ += countedSeconds(*currentSlot_);
  if (!temporalSlots_.empty()) {
    auto next = temporalSlots_.front();
    temporalSlots_.erase(temporalSlots_.begin());
    startSlot(next);
    return;
  }
  cleanupFreewheel();
  startContent();
}

void ZarnMoviePlayerPreroll::startSlot(const std::shared_ptr<ads::Slot>& slot) {
  currentSlot_ = slot;
  slot->play();
}

void ZarnMoviePlayerPreroll::startContent() {
  // Slots that were answered but not played are stopped and forgotten; the context stays to hear
  // the content's video states.
  dropPendingSlots();
  if (auto host = host_.lock()) host->playContent();
}

void ZarnMoviePlayerPreroll::dropPendingSlots() {
  slotObservers_.clear();
  for (const auto& slot : temporalSlots_) slot->stop();
  temporalSlots_.clear();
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
  if (!adCounterDownView_) buildCountdownBar(*playerView);
  if (adCounterDownView_->superview()) adCounterDownView_->removeFromSuperview();
  adCounterDownView_->setAlpha(0);
  // A countdown that ran out hid its text; the next ad's countdown shows it again.
  adCountDownLabel_->setHidden(false);

  std::weak_ptr<ZarnMoviePlayerPreroll> weak = weak_from_this();
  durationTimer_ = ns::Timer::scheduledTimer(kCountdownInterval, true, [weak](ns::Timer&) {
    if (auto self = weak.lock()) self->updateTimer();
  });

  adCounterDownView_->setFrame({0, 0, playerView->bounds().width(), kBarHeight});
  playerView->addSubview(adCounterDownView_);
  host->sendPreloadViewToBack();
  playerView->bringSubviewToFront(adCounterDownView_);
  auto bar = adCounterDownView_;
  ui::View::animateWithDuration(kBarFadeInDuration, [bar] { bar->setAlpha(1.0); });
}

void ZarnMoviePlayerPreroll::buildCountdownBar(const ui::View& playerView) {
  const double width = playerView.bounds().width();
  adCounterDownView_ = ui::View::create({0, 0, width, kBarHeight});
  adCounterDownView_->setBackgroundColor(ui::Color::white(0, 0.7));

  adCountDownLabel_ = ui::Label::create({10, 0, width - 20, kBarHeight});
  adCountDownLabel_->setTextAlignment(ui::TextAlignment::Left);
  adCountDownLabel_->setBackgroundColor(ui::Color::clearColor());
  adCountDownLabel_->setTextColor(ui::Color::whiteColor());
  adCountDownLabel_->setFont(ui::Font::systemFontOfSize(12));
  adCounterDownView_->addSubview(adCountDownLabel_);

  auto button = zarn::UnderlineButton::create();
  button->setTitle(ns::localizedString("learn_more"), ui::ControlStateNormal);
  button->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
  button->setTitleColor(ui::Color::grayColor(), ui::ControlStateHighlighted);
  button->setTitleColor(ui::Color::grayColor(), ui::ControlStateDisabled);
  button->titleLabel()->setFont(ui::Font::fontWithName("ProximaNovaA-Semibold", 13));
  button->sizeToFit();
  const double buttonWidth = button->frame().width();
  button->setFrame({width - buttonWidth - 5, 2, buttonWidth, 22});
  std::weak_ptr<ZarnMoviePlayerPreroll> weak = weak_from_this();
  button->addTarget(
      this,
      [weak](ui::Control&) {
        if (auto self = weak.lock()) self->adButtonPressed();
      },
      ui::ControlEventTouchUpInside);
  adCounterDownView_->addSubview(button);
  learnMoreButton_ = button;
}

void ZarnMoviePlayerPreroll::updateTimer() {
  try {
    if (!currentSlot_) return;
    const double played = static_cast<double>(finishedAdsDuration_) + currentSlot_->playheadTime();
    const auto remaining = ns::saturatedInteger<std::int64_t>(static_cast<double>(totalAdsDuration_) - played);
    if (remaining <= -1) {
      if (adCountDownLabel_) adCountDownLabel_->setHidden(true);
      durationTimer_.invalidate();
      return;
    }
    if (adCountDownLabel_) adCountDownLabel_->setText(countdownText(remaining));
  } catch (const std::exception& error) {
    // A tick that fails is skipped; the next one tries again.
    ns::logf(ns::LogLevel::Warning, "Ad countdown tick failed: {}", error.what());
  } catch (...) {
    ns::log(ns::LogLevel::Warning, "Ad countdown tick failed");
  }
}

void ZarnMoviePlayerPreroll::adButtonPressed() {
  ns::log("Learn more button pressed");
  if (!currentSlot_ || currentSlot_->timePositionClass() != ads::kTimePositionClassPreroll) return;
  ns::logf("found selectedSlot ={}", currentSlot_->customId());
  currentSlot_->pause();
  if (auto ad = currentSlot_->currentAdInstance()) {
    ad->rendererController().processEvent(std::string(ads::kDefaultClick));
  }
}

void ZarnMoviePlayerPreroll::inAppViewOpen() {
  if (currentSlot_) currentSlot_->pause();
}

void ZarnMoviePlayerPreroll::inAppViewClose() {
  if (currentSlot_) currentSlot_->resume();
}

void ZarnMoviePlayerPreroll::enterBackground() {
  if (currentSlot_) currentSlot_->pause();
}

void ZarnMoviePlayerPreroll::enterForeground() {
  if (currentSlot_) currentSlot_->resume();
}

void ZarnMoviePlayerPreroll::setVideoState(int state) {
  if (fwContext_) fwContext_->setVideoState(state);
}

void ZarnMoviePlayerPreroll::cleanupFreewheel() {
  // Dropping the context also ends the request-complete registration it holds.
  slotObservers_.clear();
  if (currentSlot_) currentSlot_->stop();
  for (const auto& slot : temporalSlots_) slot->stop();
  if (auto manager = FreeWheelAdManager::getAdManager()) manager->setCurrentViewController({});
  temporalSlots_.clear();
  fwContext_.reset();
  durationTimer_.invalidate();
  if (adCounterDownView_) adCounterDownView_->removeFromSuperview();
}
