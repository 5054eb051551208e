#pragma once
// A movie screen that plays the intro clip "Zarn_ID_Wave.mov" from the application's resources,
// without controls, and runs its completion block when a movie player finishes. Offered; not shown.

#include <functional>
#include <memory>

#include "platform/foundation/NotificationCenter.h"
#include "platform/media/MoviePlayerController.h"

namespace zarn {

class StartupMovieViewController : public media::MoviePlayerViewController {
public:
  StartupMovieViewController() = default;
  static std::shared_ptr<StartupMovieViewController> create() { return std::make_shared<StartupMovieViewController>(); }

  void viewDidLoad() override;
  void play();
  void onPlaybackFinished(const ns::Notification& notification);
  bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation) override { return false; }

  const std::function<void()>& movieCompletionBlock() const { return movieCompletionBlock_; }
  void setMovieCompletionBlock(std::function<void()> block) { movieCompletionBlock_ = std::move(block); }

private:
  std::function<void()> movieCompletionBlock_;
  ns::ObserverToken playbackFinishedObserver_;
};

}  // namespace zarn
