#pragma once
// An ad break: the ad request of one break, its answered pre-roll slots played one after another,
// a countdown bar with a learn-more button over the host's view at each ad start, the current ad
// paused while the ad client's in-app browser is open, and the host's content back when the last
// slot has ended, when the request failed or when there was nothing to play. The on-demand
// player's pre-roll and the TV channel's break are its two hosts. Main thread only.
//
// The countdown counts the seconds still to play in the whole break: the total less the slots
// already played and the playhead of the current one. A new request first drops what the last
// break left, so that a later break never plays an old slot.
//
//   adBreak_ = AdBreak::create(weakHost, {.countdownFormatKey = "video_will_begin", .barFollowsWidth = false});
//   if (!adBreak_->request([&](auto listener) { return wrapper.submit...(listener, displayBase); }))
//     resumeContent();                       // no request could be made
//   ...                                      // host.resumeContent() when the break is over

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/ads/AdCountdownBar.h"
#include "Classes/ads/AdSlotQueue.h"
#include "Classes/ads/FreeWheelAdManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

namespace ads {
class Context;
class Slot;
}  // namespace ads

namespace ui {
class Button;
class Label;
class View;
}  // namespace ui

// What a break needs of the one who shows it.
class AdBreakHost {
public:
  virtual ~AdBreakHost() = default;
  // Starts a slot's media; `opensBreak` for the first slot of the break.
  virtual void playAd(ads::Slot& slot, bool opensBreak) = 0;
  // The break is over, failed or had nothing to play: the host's own content comes back.
  virtual void resumeContent() = 0;
  // The view the countdown bar lies over while an ad plays; none shows no bar.
  virtual std::shared_ptr<ui::View> countdownParent() = 0;
  // An ad started and its countdown shows.
  virtual void countdownShown() {}
  // The break's request failed; the content resumes right after.
  virtual void requestFailed() = 0;
};

class AdBreak : public AdRequestCompletionListener, public std::enable_shared_from_this<AdBreak> {
public:
  static constexpr double kCountdownInterval = 0.25;

  struct Style {
    // The localized format of the countdown for two seconds and more ("{}" the seconds).
    std::string countdownFormatKey;
    // The bar keeps its parent's width when the parent is resized.
    bool barFollowsWidth = false;
  };

  using Submit = std::function<std::shared_ptr<ads::Context>(std::shared_ptr<AdRequestCompletionListener>)>;

  static std::shared_ptr<AdBreak> create(std::weak_ptr<AdBreakHost> host, Style style);
  AdBreak(std::weak_ptr<AdBreakHost> host, Style style);
  ~AdBreak() override;
  AdBreak(const AdBreak&) = delete;
  AdBreak& operator=(const AdBreak&) = delete;

  // Drops what an earlier break left and asks for a new one through `submit`, which hands this
  // break to the ad wrapper as the request's listener. False when no request could be made: the
  // host then resumes its content itself.
  bool request(const Submit& submit);

  // The ad client's notifications for the held context.
  void onReqComplete(const ns::Notification& notification) override;
  void onRendererEvent(const ns::Notification& notification);
  // A pre-roll slot ended: the next one plays, or the break ends and the content resumes.
  void playNext();
  // The countdown tick.
  void updateCountdown();
  // The learn-more button: pauses the current pre-roll slot and carries out its current ad's click.
  void learnMore();
  // The in-app browser opens or closes, or the application leaves and comes back.
  void pauseCurrent();
  void resumeCurrent();
  // From now on the in-app browser pauses the current ad while it is open (replaces an earlier
  // observation).
  void observeInAppBrowser();
  // The content starts: a countdown still running stops.
  void stopCountdown() { countdownTimer_.invalidate(); }
  // The content's state for the held context (1 playing, 4 completed); nothing without a context.
  void setVideoState(int state);
  // Ends everything the break set up: observations of the context, the slots, the ad manager's
  // current view controller, the context, the countdown and its bar. Any number of times.
  void end();

  std::shared_ptr<ads::Context> context() const { return context_; }
  const std::vector<std::shared_ptr<ads::Slot>>& pendingSlots() const { return slots_.pending(); }
  std::shared_ptr<ads::Slot> currentSlot() const { return slots_.current(); }
  std::int64_t totalSeconds() const { return slots_.totalSeconds(); }
  bool isCountingDown() const { return countdownTimer_.isValid(); }
  std::shared_ptr<ui::View> countdownView() const { return bar_ ? bar_->view() : nullptr; }
  std::shared_ptr<ui::Label> countdownLabel() const { return bar_ ? bar_->label() : nullptr; }
  std::shared_ptr<ui::Button> learnMoreButton() const { return bar_ ? bar_->learnMoreButton() : nullptr; }

  // The countdown text for `remaining` whole seconds ("" below 0).
  std::string countdownText(std::int64_t remaining) const;

private:
  // Stops the slots not yet played (the context stays, to hear the content's states), then the
  // content resumes.
  void resumeContent();

  std::weak_ptr<AdBreakHost> host_;
  Style style_;
  std::shared_ptr<ads::Context> context_;
  AdSlotQueue slots_;
  ns::TimerHandle countdownTimer_;
  std::unique_ptr<AdCountdownBar> bar_;
  std::vector<ns::ObserverToken> inAppObservers_;
};
