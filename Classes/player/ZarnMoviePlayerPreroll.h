#pragma once
// The on-demand player's pre-roll: it asks the ad wrapper for the pre-roll of a video, plays the
// answered pre-roll slots one after another over a display base, lays a translucent countdown bar
// with a learn-more button over the player's view at each ad start, keeps the ads paused while the
// ad client's in-app browser is open, and hands over to the content when the last slot has ended,
// when the request failed or when there is nothing to play.
//
// Before each request the slots and the context of the previous video are stopped and dropped, so
// that a later video never plays an old slot. The countdown counts the seconds still to play in
// every pre-roll slot: the total less the slots already played and the playhead of the current one.
//
// The player owns one of these for its whole life and is its host. Main thread only.
//
//   preroll_ = ZarnMoviePlayerPreroll::create(host);
//   preroll_->playPreroll(video, displayBase);   // ... host.playContent() when it is over

#include <cstdint>
#include <memory>
#include <vector>

#include "Classes/ads/FreeWheelAdManager.h"
#include "Classes/player/AdCountdownBar.h"
#include "Classes/player/AdSlotQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

class Video;

namespace ads {
class Context;
class Slot;
}  // namespace ads

namespace ui {
class Button;
class Label;
class View;
}  // namespace ui

// What the pre-roll needs of the player.
class ZarnMoviePlayerPrerollHost {
public:
  virtual ~ZarnMoviePlayerPrerollHost() = default;
  // The player's own view: the countdown bar always goes there, also while the ads render on an
  // external screen.
  virtual std::shared_ptr<ui::View> prerollPlayerView() = 0;
  // The preload view goes behind the ads when an ad starts.
  virtual void sendPreloadViewToBack() = 0;
  virtual void playContent() = 0;
};

class ZarnMoviePlayerPreroll : public AdRequestCompletionListener,
                               public std::enable_shared_from_this<ZarnMoviePlayerPreroll> {
public:
  static constexpr double kCountdownInterval = 0.25;

  // Observes the ad client's in-app browser from now on.
  static std::shared_ptr<ZarnMoviePlayerPreroll> create(std::weak_ptr<ZarnMoviePlayerPrerollHost> host);
  explicit ZarnMoviePlayerPreroll(std::weak_ptr<ZarnMoviePlayerPrerollHost> host);
  ~ZarnMoviePlayerPreroll() override;
  ZarnMoviePlayerPreroll(const ZarnMoviePlayerPreroll&) = delete;
  ZarnMoviePlayerPreroll& operator=(const ZarnMoviePlayerPreroll&) = delete;

  // Sends the pre-roll request for `video`, the ads to render over `displayBase` (the player's view,
  // or the external window). Without a context (no ad manager) the content starts at once.
  void playPreroll(const std::shared_ptr<Video>& video, std::shared_ptr<ui::View> displayBase);

  // The ad client's notifications for the held context.
  void onReqComplete(const ns::Notification& notification) override;
  void onRendererEvent(const ns::Notification& notification);

  void playNextPreroll();
  // Ends everything the pre-roll set up: observations of the context, the slots, the current view
  // controller of the ad manager, the context, the countdown and its bar. Any number of times.
  void cleanupFreewheel();
  // The countdown tick.
  void updateTimer();
  // The content starts: a countdown still running stops.
  void stopCountdown() { durationTimer_.invalidate(); }
  // The learn-more button: pauses the pre-roll and opens the current ad's click-through.
  void adButtonPressed();
  void inAppViewOpen();
  void inAppViewClose();
  // The application leaves and comes back: the current slot pauses and resumes.
  void enterBackground();
  void enterForeground();
  // The content's state for the held context (1 playing, 4 completed); nothing without a context.
  void setVideoState(int state);

  std::shared_ptr<ads::Context> fwContext() const { return fwContext_; }
  const std::vector<std::shared_ptr<ads::Slot>>& temporalSlots() const { return slots_.pending(); }
  std::shared_ptr<ads::Slot> currentSlot() const { return slots_.current(); }
  std::int64_t totalAdsDuration() const { return slots_.totalSeconds(); }
  bool isCountingDown() const { return durationTimer_.isValid(); }
  std::shared_ptr<ui::View> adCounterDownView() const { return countdownBar_ ? countdownBar_->view() : nullptr; }
  std::shared_ptr<ui::Label> adCountDownLabel() const { return countdownBar_ ? countdownBar_->label() : nullptr; }
  std::shared_ptr<ui::Button> learnMoreButton() const {
    return countdownBar_ ? countdownBar_->learnMoreButton() : nullptr;
  }

  // The countdown text for `remaining` whole seconds (none below 0).
  static std::string countdownText(std::int64_t remaining);

private:
  // Stops the slots not yet played and ends every observation of the context (the context stays),
  // then the content starts.
  void startContent();

  std::weak_ptr<ZarnMoviePlayerPrerollHost> host_;
  std::shared_ptr<ads::Context> fwContext_;
  AdSlotQueue slots_;
  ns::TimerHandle durationTimer_;
  std::unique_ptr<AdCountdownBar> countdownBar_;
  std::vector<ns::ObserverToken> inAppObservers_;
};
