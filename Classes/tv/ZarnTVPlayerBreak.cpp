// ZarnTVPlayer's live ad break: the request for the show on air; the break itself is an AdBreak.

#include "Classes/ads/FreeWheelAdManager.h"
#include "Classes/model/ZarnTVShow.h"
#include "Classes/output/ZARNTVOutManager.h"
#include "Classes/tv/ZarnTVCoordinator.h"
#include "Classes/tv/ZarnTVPlayer.h"
#include "platform/foundation/Log.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "platform/vendor/ads/AdSlot.h"
#include "platform/vendor/crash/CrashReporter.h"

void ZarnTVPlayer::playPreroll() {
  // A break still held (a slate seen twice) is dropped before the next request.
  const auto show = ZarnTVCoordinator::defaultCoordinator().getCurrentShow();
  const std::optional<std::string> programName = show ? show->title() : std::nullopt;

  std::shared_ptr<ui::View> displayBase = movieContainerView_;
  auto& tvOut = ZARNTVOutManager::defaultManager();
  if (tvOut.isTVOutAvailable()) {
    if (!tvOut.tvoutStarted()) tvOut.startTVOut();
    if (auto window = tvOut.tvoutWindow()) displayBase = window;
  }
  const bool requested = break_->request([&](std::shared_ptr<AdRequestCompletionListener> listener) {
    return FreeWheelAdManager::sharedInstance().submitAdRequestForZarnTVWithCurrentProgramName(
        programName, std::move(listener), displayBase);
  });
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
  crash::Reporter::shared().leaveBreadcrumb("FW ad request failed. Will start playing video content...");
}
