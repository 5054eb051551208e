#include "Classes/player/ZarnMoviePlayerPreroll.h"

#include "Classes/ads/FreeWheelAdManager.h"
#include "Classes/model/Video.h"
#include "Classes/player/PlayerSupport.h"
#include "platform/foundation/Log.h"
#include "platform/ui/View.h"
#include "platform/vendor/ads/AdSlot.h"

using namespace zarn::player;

std::shared_ptr<ZarnMoviePlayerPreroll> ZarnMoviePlayerPreroll::create(std::weak_ptr<ZarnMoviePlayerPrerollHost> host) {
  auto preroll = std::make_shared<ZarnMoviePlayerPreroll>(std::move(host));
  preroll->break_ = AdBreak::create(std::static_pointer_cast<AdBreakHost>(preroll),
                                    {.countdownFormatKey = "video_will_begin", .barFollowsWidth = false});
  preroll->break_->observeInAppBrowser();
  return preroll;
}

ZarnMoviePlayerPreroll::ZarnMoviePlayerPreroll(std::weak_ptr<ZarnMoviePlayerPrerollHost> host)
    : host_(std::move(host)) {}

ZarnMoviePlayerPreroll::~ZarnMoviePlayerPreroll() = default;

void ZarnMoviePlayerPreroll::playPreroll(const std::shared_ptr<Video>& video, std::shared_ptr<ui::View> displayBase) {
  breadcrumb("Begin playPreroll");
  // What an earlier video of this player left is stopped and dropped before a new request.
  const bool requested = break_->request([&](std::shared_ptr<AdRequestCompletionListener> listener) {
    return FreeWheelAdManager::sharedInstance().submitAdRequestForVideo(video, std::move(listener),
                                                                        std::move(displayBase));
  });
  if (!requested) {
    ns::log(ns::LogLevel::Warning, "No ad request could be made; the content starts.");
    resumeContent();
  }
}

void ZarnMoviePlayerPreroll::playAd(ads::Slot& slot, bool) { slot.play(); }

void ZarnMoviePlayerPreroll::resumeContent() {
  if (auto host = host_.lock()) host->playContent();
}

std::shared_ptr<ui::View> ZarnMoviePlayerPreroll::countdownParent() {
  auto host = host_.lock();
  return host ? host->prerollPlayerView() : nullptr;
}

void ZarnMoviePlayerPreroll::countdownShown() {
  if (auto host = host_.lock()) host->sendPreloadViewToBack();
}

void ZarnMoviePlayerPreroll::requestFailed() { breadcrumb("The ad request failed; the content starts."); }
