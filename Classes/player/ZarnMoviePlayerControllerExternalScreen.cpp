// The player towards a cable-connected external screen: the content's view moves into the external
// window while one is attached and back under the controls when it goes; the controls stay on the
// device.

#include <fmt/format.h>

#include "Classes/output/ZARNTVOutManager.h"
#include "Classes/player/PlayerSupport.h"
#include "Classes/player/ZarnMoviePlayerController.h"
#include "Classes/player/controls/MoviePlayerControlView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"
#include "platform/vendor/crash/CrashReporter.h"

namespace {

constexpr double kReplayAfterMove = 1.0;

}  // namespace

using namespace zarn::player;

void ZarnMoviePlayerController::tvDidConnect() {
  breadcrumbAt(__func__, __LINE__, " tvDidConnect");
  ZARNTVOutManager::defaultManager().startTVOut();
}

void ZarnMoviePlayerController::tvoutDidStart() {
  breadcrumbAt(__func__, __LINE__, " tvoutDidStart");
  const auto window = ZARNTVOutManager::defaultManager().tvoutWindow();
  if (closed_ || !mp_ || mp_->loadState() == media::MovieLoadStateUnknown || !window) return;
  const auto content = mp_->view();
  if (content->superview().get() == window.get()) return;
  mp_->pause();
  content->removeFromSuperview();
  content->setFrame(window->bounds());
  window->addSubview(content);
  if (auto controls = moviePlayerControlView_.lock()) {
    if (auto backdrop = controls->moviePlayingInTVBackground()) backdrop->setHidden(false);
    controls->fadeIn();
  }
  breadcrumbAt(__func__, __LINE__, " Re-play after tv out");
  playContentAfterMove();
}

void ZarnMoviePlayerController::tvoutDidStop() {
  breadcrumbAt(__func__, __LINE__, " tvoutDidStop");
  if (closed_ || !mp_ || mp_->loadState() == media::MovieLoadStateUnknown) return;
  const auto content = mp_->view();
  // After a stop the window is gone: only a view left without a superview was in it.
  if (content->superview().get() != ZARNTVOutManager::defaultManager().tvoutWindow().get()) return;
  mp_->pause();
  content->removeFromSuperview();
  content->setFrame(view()->bounds());
  auto controls = moviePlayerControlView_.lock();
  if (controls && controls->superview().get() == view().get()) {
    view()->insertSubviewBelow(content, controls);
  } else {
    view()->addSubview(content);
  }
  if (controls) {
    if (auto backdrop = controls->moviePlayingInTVBackground()) backdrop->setHidden(true);
  }
  playContentAfterMove();
}

void ZarnMoviePlayerController::playContentAfterMove() {
  std::weak_ptr<ZarnMoviePlayerController> weak = self();
  auto moved = mp_;
  // A later move, the end of this content or a close drops the pending play.
  tvPlayTimer_ = ns::Timer::scheduledTimer(kReplayAfterMove, false, [weak, moved](ns::Timer&) {
    auto player = weak.lock();
    if (player && !player->closed_ && player->mp_ == moved) moved->play();
  });
}
