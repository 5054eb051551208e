#include "Classes/tv/ZarnTVPlayer.h"

#include "platform/foundation/Log.h"
#include "platform/ui/View.h"
#include "platform/vendor/ads/AdClient.h"
#include "platform/vendor/ads/AdSlot.h"

std::shared_ptr<ZarnTVPlayer> ZarnTVPlayer::create() { return std::make_shared<ZarnTVPlayer>(); }

ZarnTVPlayer::ZarnTVPlayer() : movieContainerView_(ui::View::create({0, 0, 0, 0})) {}

ZarnTVPlayer::~ZarnTVPlayer() {
  slotObservers_.clear();
  for (const auto& slot : temporalSlots_) slot->stop();
  if (currentSlot_) currentSlot_->stop();
}

void ZarnTVPlayer::playContent() {
  ++contentOpenings_;
  ns::log("ZarnTVPlayer: the stream is asked to open");
}

void ZarnTVPlayer::stop() {
  killPreroll();
  state_ = kStateClosed;
  clipNum_ = 0;
}

void ZarnTVPlayer::observeInAppBrowser() {
  inAppObservers_.clear();
  std::weak_ptr<ZarnTVPlayer> weak = weak_from_this();
  auto& center = ns::NotificationCenter::defaultCenter();
  inAppObservers_.push_back(center.addObserver(ads::kInAppViewOpen, [weak](const ns::Notification&) {
    if (auto self = weak.lock()) self->inAppViewOpen();
  }));
  inAppObservers_.push_back(center.addObserver(ads::kInAppViewClose, [weak](const ns::Notification&) {
    if (auto self = weak.lock()) self->inAppViewClose();
  }));
}
