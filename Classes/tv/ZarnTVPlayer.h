#pragma once
// The controller of live TV playback. This side of it holds the readings the streaming measurement
// takes from the player, the video surface, and the live ad break: when the stream switches to its
// slate the player closes the stream, asks the ad wrapper for the break of the show on air, plays
// the answered pre-roll slots one after the other over the video surface (or the external screen's
// window when one is attached), lays a countdown bar with a learn-more button over the ads, keeps
// the ads paused while the ad client's in-app browser is open and reopens the stream when the
// break is over, failed or had nothing to play.
//
// The countdown counts the seconds still to play in the whole break: the total less the slots
// already played and the playhead of the current one.
//
// The viewing session (connectivity, the Wi-Fi rule, the AV wrapper) fills playContent() and the
// stream side of stop(); until it does, playContent() only counts the openings it was asked for.
//
//   auto player = ZarnTVPlayer::create();
//   player->setDelegate(panel);
//   player->observeInAppBrowser();   // when a viewing session starts
//   player->playPreroll();           // the slate: ... then playContent() when the break is over
//
// Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "Classes/ads/FreeWheelAdManager.h"
#include "Classes/analytics/TVStreamReadings.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

class Video;
class ZarnTVPlayer;

namespace ads {
class Context;
class Slot;
}  // namespace ads

namespace ui {
class Button;
class Label;
class View;
}  // namespace ui

// How the player reports to the TV panel.
class ZarnTVPlayerDelegate {
public:
  virtual ~ZarnTVPlayerDelegate() = default;
  // A recognised video was looked up.
  virtual void zarnTVPlayerDidDetectNewVideo(ZarnTVPlayer& player, const std::shared_ptr<Video>& video) = 0;
  // An ad break was requested: the panel takes its controls off the video.
  virtual void zarnTVPlayerWillPlayMidroll(ZarnTVPlayer& player) {}
  virtual void zarnTVPlayerWillBeginPlaying(ZarnTVPlayer& player) {}
};

class ZarnTVPlayer final : public TVStreamReadings,
                           public AdRequestCompletionListener,
                           public std::enable_shared_from_this<ZarnTVPlayer> {
public:
  static constexpr double kCountdownInterval = 0.25;
  static constexpr double kBarHeight = 25;
  static constexpr double kBarFadeInDuration = 1.0;
  // state()
  static constexpr int kStateClosed = 0;
  static constexpr int kStateOpened = 1;

  static std::shared_ptr<ZarnTVPlayer> create();
  ZarnTVPlayer();
  ~ZarnTVPlayer() override;
  ZarnTVPlayer(const ZarnTVPlayer&) = delete;
  ZarnTVPlayer& operator=(const ZarnTVPlayer&) = delete;

  std::shared_ptr<ZarnTVPlayerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ZarnTVPlayerDelegate> delegate) { delegate_ = std::move(delegate); }
  // The video surface: every other view of the player lies in it or over it. Made with a zero frame.
  std::shared_ptr<ui::View> movieContainerView() const { return movieContainerView_; }
  int state() const { return state_; }

  // Opens the stream; the end of every ad break comes here.
  void playContent();
  // How many times the stream was asked to open.
  int contentOpenings() const { return contentOpenings_; }
  // Closes the stream; any ad break ends first.
  void stop();

  // The ad client's in-app browser pauses the current ad while it is open (a session's start;
  // an earlier observation is replaced).
  void observeInAppBrowser();

  // The break: asks for the pre-roll of the show on air.
  void playPreroll();
  void onReqComplete(const ns::Notification& notification) override;
  void onSlotEnded(const ns::Notification& notification);
  void onRendererEvent(const ns::Notification& notification);
  void playNextPreroll();
  // The countdown tick.
  void updateTimer();
  // The learn-more button: pauses the pre-roll slot and carries out its current ad's click.
  void adButtonPressed();
  void inAppViewOpen();
  void inAppViewClose();
  // Drops the break: observations of its context, its slots, the ad manager's current controller,
  // the context, the countdown and its bar. Any number of times.
  void cleanupFreewheel();
  void killPreroll() { cleanupFreewheel(); }

  std::shared_ptr<ads::Context> fwContext() const { return fwContext_; }
  const std::vector<std::shared_ptr<ads::Slot>>& temporalSlots() const { return temporalSlots_; }
  std::shared_ptr<ads::Slot> currentSlot() const { return currentSlot_; }
  std::int64_t totalAdDuration() const { return totalAdDuration_; }
  bool isCountingDown() const { return prerollTimer_.isValid(); }
  std::shared_ptr<ui::View> adCountDownView() const { return adCountDownView_; }
  std::shared_ptr<ui::Label> adCounterLabel() const { return adCounterLabel_; }
  std::shared_ptr<ui::Button> learnMoreButton() const { return learnMoreButton_; }

  // The countdown text for `remaining` whole seconds ("" below 0).
  static std::string countdownText(std::int64_t remaining);

  // Readings for the streaming measurement: the video on air's size (100 by 100 while a video
  // plays, -1 by -1 before), the videos recognised since the stream last opened, the number of the
  // current one within its show, and no position (live).
  float videoWidth() const override { return videoWidth_; }
  float videoHeight() const override { return videoHeight_; }
  std::int64_t clipNum() const override { return clipNum_; }
  std::int64_t programClipNum() const override { return programClipNum_; }
  std::int64_t currentPosition() const override { return 0; }
  void setVideoSize(float width, float height) {
    videoWidth_ = width;
    videoHeight_ = height;
  }
  void setClipNum(std::int64_t clipNum) { clipNum_ = clipNum; }
  void setProgramClipNum(std::int64_t programClipNum) { programClipNum_ = programClipNum; }

private:
  void buildCountdownBar();
  void startSlot(const std::shared_ptr<ads::Slot>& slot);
  void observeSlots();

  std::weak_ptr<ZarnTVPlayerDelegate> delegate_;
  std::shared_ptr<ui::View> movieContainerView_;
  int state_ = kStateClosed;
  int contentOpenings_ = 0;

  std::shared_ptr<ads::Context> fwContext_;
  std::vector<std::shared_ptr<ads::Slot>> temporalSlots_;
  std::shared_ptr<ads::Slot> currentSlot_;
  std::int64_t totalAdDuration_ = 0;
  // Seconds of the break's slots that played to their end before the current one.
  std::int64_t finishedAdDuration_ = 0;
  ns::TimerHandle prerollTimer_;
  std::shared_ptr<ui::View> adCountDownView_;
  std::shared_ptr<ui::Label> adCounterLabel_;
  std::shared_ptr<ui::Button> learnMoreButton_;
  std::vector<ns::ObserverToken> slotObservers_;
  std::vector<ns::ObserverToken> inAppObservers_;

  float videoWidth_ = -1.0F;
  float videoHeight_ = -1.0F;
  std::int64_t clipNum_ = 0;
  std::int64_t programClipNum_ = 0;
};
