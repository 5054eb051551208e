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
#include <string>
#include <vector>

#include "Classes/ads/AdBreak.h"

class Video;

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

class ZarnMoviePlayerPreroll : public AdBreakHost, public std::enable_shared_from_this<ZarnMoviePlayerPreroll> {
public:
  static constexpr double kCountdownInterval = AdBreak::kCountdownInterval;

  // Observes the ad client's in-app browser from now on.
  static std::shared_ptr<ZarnMoviePlayerPreroll> create(std::weak_ptr<ZarnMoviePlayerPrerollHost> host);
  explicit ZarnMoviePlayerPreroll(std::weak_ptr<ZarnMoviePlayerPrerollHost> host);
  ~ZarnMoviePlayerPreroll() override;
  ZarnMoviePlayerPreroll(const ZarnMoviePlayerPreroll&) = delete;
  ZarnMoviePlayerPreroll& operator=(const ZarnMoviePlayerPreroll&) = delete;

  // Sends the pre-roll request for `video`, the ads to render over `displayBase` (the player's view,
  // or the external window). Without a context (no ad manager) the content starts at once.
  void playPreroll(const std::shared_ptr<Video>& video, std::shared_ptr<ui::View> displayBase);

  // Ends everything the pre-roll set up: observations of the context, the slots, the current view
  // controller of the ad manager, the context, the countdown and its bar. Any number of times.
  void cleanupFreewheel() { break_->end(); }
  // The content starts: a countdown still running stops.
  void stopCountdown() { break_->stopCountdown(); }
  // The application leaves and comes back: the current slot pauses and resumes.
  void enterBackground() { break_->pauseCurrent(); }
  void enterForeground() { break_->resumeCurrent(); }
  // The content's state for the held context (1 playing, 4 completed); nothing without a context.
  void setVideoState(int state) { break_->setVideoState(state); }

  std::shared_ptr<ads::Context> fwContext() const { return break_->context(); }
  const std::vector<std::shared_ptr<ads::Slot>>& temporalSlots() const { return break_->pendingSlots(); }
  std::shared_ptr<ads::Slot> currentSlot() const { return break_->currentSlot(); }
  std::int64_t totalAdsDuration() const { return break_->totalSeconds(); }
  bool isCountingDown() const { return break_->isCountingDown(); }
  std::shared_ptr<ui::View> adCounterDownView() const { return break_->countdownView(); }
  std::shared_ptr<ui::Label> adCountDownLabel() const { return break_->countdownLabel(); }
  std::shared_ptr<ui::Button> learnMoreButton() const { return break_->learnMoreButton(); }

  // AdBreakHost.
  void playAd(ads::Slot& slot, bool opensBreak) override;
  void resumeContent() override;
  std::shared_ptr<ui::View> countdownParent() override;
  void countdownShown() override;
  void requestFailed() override;

private:
  std::weak_ptr<ZarnMoviePlayerPrerollHost> host_;
  std::shared_ptr<AdBreak> break_;
};
