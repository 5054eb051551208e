// The player's side of its pre-roll: where the ads render and what the pre-roll asks of the player.

#include "Classes/model/Video.h"
#include "Classes/output/ZARNTVOutManager.h"
#include "Classes/player/ZarnMoviePlayerController.h"
#include "Classes/player/ZarnMoviePlayerPreroll.h"
#include "platform/ui/Window.h"
#include "platform/vendor/ads/AdClient.h"

// Runs the pre-roll for the current video and answers the pre-roll's calls back to its host.
// playPreroll records the road, creates the pre-roll once with this player as host, and plays it
// on the external screen's window when one is available, otherwise on the player's own view.
// cleanupPreroll tells the ad context the video completed and stops the ad slots.
void ZarnMoviePlayerController::playPreroll() {
  if (closed_ || !video_) return;
  roadsTaken_.push_back("preroll " + (video_->isrc() ? *video_->isrc() : std::string()));
  if (!preroll_)
    preroll_ = ZarnMoviePlayerPreroll::create(std::static_pointer_cast<ZarnMoviePlayerPrerollHost>(self()));
  std::shared_ptr<ui::View> base = view();
  auto& tvout = ZARNTVOutManager::defaultManager();
  // An available external screen is started first, so that its window exists to take the ads.
  if (tvout.isTVOutAvailable()) {
    if (!tvout.tvoutStarted()) tvout.startTVOut();
    if (auto window = tvout.tvoutWindow()) base = window;
  }
  preroll_->playPreroll(video_, base);
  moviePlayer()->setControlStyle(media::MovieControlStyle::None);
}

std::shared_ptr<ui::View> ZarnMoviePlayerController::prerollPlayerView() { return view(); }

void ZarnMoviePlayerController::sendPreloadViewToBack() {
  if (factoidView_ && factoidView_->superview()) view()->sendSubviewToBack(factoidView_);
}

void ZarnMoviePlayerController::cleanupPreroll() {
  if (!preroll_) return;
  preroll_->setVideoState(ads::kVideoStateCompleted);
  preroll_->cleanupFreewheel();
}
