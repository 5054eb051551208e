#pragma once
// The controller of live TV playback. The TV panel makes one with the view to draw into, starts it
// when the panel opens and stops it when the panel docks or hides.
//
// A viewing session (startTVPlayer to stopTVPlayer) checks connectivity and the service's Wi-Fi
// rule, opens the channel's stream in a fresh AV wrapper over the video surface, shows a buffering
// animation until the stream is ready (and while it stalls), shows a no-connection view with a
// Retry button when it cannot play, keeps the device awake while the stream is open and reports the
// session to the streaming measurement. A fatal error of the wrapper closes the stream and shows
// the no-connection view, so that Retry opens it again.
//
// The stream's timed metadata names the video on air: a NowPlayingLookup finds each new one in the
// catalogue, and the player counts it, reports it and announces it to the delegate; the slate
// closes the stream for a live ad break.
//
// The live ad break: the player asks the ad wrapper for the break of the show on air, plays the
// answered pre-roll slots one after the other over the video surface (or the external screen's
// window when one is attached), lays a countdown bar with a learn-more button over the ads, keeps
// the ads paused while the ad client's in-app browser is open and reopens the stream when the
// break is over, failed or had nothing to play. The countdown counts the seconds still to play in
// the whole break: the total less the slots already played and the playhead of the current one.
//
//   auto player = ZarnTVPlayer::initWithBaseView(miniPlayerView);
//   player->setDelegate(panel);
//   player->setEnableBufferingIndicator(true);
//   player->startTVPlayer();   // the panel opened
//   player->stopTVPlayer();    // the panel docked: ends a running session, nothing otherwise
//
// Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/ads/AdBreak.h"
#include "Classes/analytics/TVStreamReadings.h"
#include "Classes/api/RequestTask.h"
#include "Classes/api/ZarnError.h"
#include "Classes/tv/ContainerView.h"
#include "Classes/tv/NowPlayingLookup.h"
#include "Classes/tv/TVStatusViews.h"
#include "Classes/tv/ZarnTVAVPlayer.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URL.h"

class StreamDebugView;
class Video;
class ZarnTVPlayer;

namespace ads {
class Context;
class Slot;
}  // namespace ads

namespace ui {
class Button;
class ImageView;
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
  // The checks passed and the stream opens, and again when it is ready.
  virtual void zarnTVPlayerWillBeginPlaying(ZarnTVPlayer& player) {}
};

class ZarnTVPlayer final : public TVStreamReadings,
                           public AdBreakHost,
                           public NowPlayingHost,
                           public ZarnTVAVPlayerDelegate,
                           public std::enable_shared_from_this<ZarnTVPlayer> {
public:
  static constexpr double kCountdownInterval = AdBreak::kCountdownInterval;
  static constexpr float kInitialVolume = 0.9F;
  static constexpr double kStreamInfoInterval = 0.5;
  // A stall this long (fifteen of the channel's 2 s segments) gives the stream up.
  static constexpr double kStallLimit = 30.0;
  // state()
  static constexpr int kStateClosed = 0;
  static constexpr int kStateOpened = 1;

  // A player with no view to draw into yet; initWithBaseView gives it one.
  static std::shared_ptr<ZarnTVPlayer> create();
  static std::shared_ptr<ZarnTVPlayer> initWithBaseView(const std::shared_ptr<ui::View>& baseView);
  ZarnTVPlayer();
  ~ZarnTVPlayer() override;
  ZarnTVPlayer(const ZarnTVPlayer&) = delete;
  ZarnTVPlayer& operator=(const ZarnTVPlayer&) = delete;

  std::shared_ptr<ZarnTVPlayerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ZarnTVPlayerDelegate> delegate) { delegate_ = std::move(delegate); }

  // The view the player draws into (not owned). The same view again lays the video surface out
  // anew; another one moves the surface into it.
  std::shared_ptr<ui::View> baseView() const { return baseView_.lock(); }
  void setBaseView(const std::shared_ptr<ui::View>& view);
  // The video surface: every other view of the player lies in it or over it. Made with a zero frame.
  std::shared_ptr<ContainerView> movieContainerView() const { return movieContainerView_; }
  // The wrapper of the open stream, or none.
  std::shared_ptr<ZarnTVAVPlayer> moviePlayer() const { return moviePlayer_; }
  // The stream address last opened (the panel sets the coordinator's at creation).
  const std::optional<std::string>& streamUrl() const { return streamUrl_; }
  void setStreamUrl(std::optional<std::string> url) { streamUrl_ = std::move(url); }
  int state() const { return state_; }

  // --- The viewing session -------------------------------------------------------------------------
  void startTVPlayer();
  // Ends the running session; nothing when none runs.
  void stopTVPlayer();
  bool isSessionRunning() const { return sessionRunning_; }
  // Checks and opens the stream; the end of every ad break comes here.
  void playContent();
  // The Retry button: opens the stream again, within a new session when none runs.
  void retry();
  // How many times the stream was asked to open.
  int contentOpenings() const { return contentOpenings_; }
  // Closes the stream; any ad break ends first. The views on show stay.
  void stop();
  void pauseTVPlayer();
  void resumeTVPlayer();
  // After a change of network: the no-connection view for no internet, or with the Wi-Fi message
  // for the Wi-Fi rule without Wi-Fi; otherwise nothing changes.
  void adjustNoConnectionMessage();

  bool enableBufferingIndicator() const { return enableBufferingIndicator_; }
  void setEnableBufferingIndicator(bool enable) { enableBufferingIndicator_ = enable; }
  void showBufferingIndicator() {
    if (enableBufferingIndicator_) statusViews_->showBuffering();
  }
  void removeBufferingIndicator() { statusViews_->hideBuffering(); }
  // `wifiCause`: the Wi-Fi rule keeps the stream closed. The text is fixed while the view is up.
  void showNoConnectionMessage(bool wifiCause) { statusViews_->showNoConnection(wifiCause, baseView_.lock()); }
  void hideNoConnectionMessage() { statusViews_->hideNoConnection(); }
  bool showZarnTVLogo() const { return statusViews_->showsLogo(); }
  void setShowZarnTVLogo(bool show) { statusViews_->setShowsLogo(show); }
  float volume() const { return volume_; }
  void setVolume(float volume);

  std::shared_ptr<ui::ImageView> bufferingIndicatorView() const { return statusViews_->bufferingView(); }
  std::shared_ptr<ui::ImageView> noConnectionView() const { return statusViews_->noConnectionView(); }
  std::shared_ptr<ui::ImageView> logo() const { return statusViews_->logo(); }
  std::shared_ptr<StreamDebugView> streamBitratesInfoView() const { return streamBitratesInfoView_; }
  bool isUpdatingStreamInfo() const { return streamInfoUpdateTimer_.isValid(); }

  // --- The wrapper's reports -----------------------------------------------------------------------
  void readyToPlay(ZarnTVAVPlayer& wrapper) override;
  void fatalError(ZarnTVAVPlayer& wrapper) override;
  void beginPlaybackStall(ZarnTVAVPlayer& wrapper) override;
  void endPlaybackStall(ZarnTVAVPlayer& wrapper) override;
  void receivedTimedMetadata(ZarnTVAVPlayer& wrapper, const std::vector<media::MetadataItem>& items) override;

  // --- The video on air ----------------------------------------------------------------------------
  // Reads one batch of timed metadata: the video tags and the slate.
  void receivedTimedMetadata(const std::vector<media::MetadataItem>& items) { nowPlaying_->read(items); }
  std::shared_ptr<Video> currentVideo() const { return currentVideo_; }
  std::shared_ptr<Video> currentShareVideo() const { return currentShareVideo_; }
  const std::optional<std::string>& currentISRC() const { return nowPlaying_->currentISRC(); }
  const std::optional<std::string>& currentShowId() const { return currentShowId_; }
  // The slate was seen and its break started; the next video tag clears it.
  bool isSlateOn() const { return nowPlaying_->isSlateOn(); }

  // NowPlayingHost: the slate starts the break; a video found becomes current and is announced.
  void slateNamed(bool breakStarts) override;
  void videoNamed() override;
  void videoFound(const std::shared_ptr<Video>& video) override;

  // --- The live ad break ---------------------------------------------------------------------------
  // The ad client's in-app browser pauses the current ad while it is open (a session's start;
  // an earlier observation is replaced).
  void observeInAppBrowser() { break_->observeInAppBrowser(); }
  // The break: asks for the pre-roll of the show on air.
  void playPreroll();
  // The countdown tick.
  void updateTimer() { break_->updateCountdown(); }
  // Drops the break: observations of its context, its slots, the ad manager's current controller,
  // the context, the countdown and its bar. Any number of times.
  void cleanupFreewheel() { break_->end(); }
  void killPreroll() { cleanupFreewheel(); }

  std::shared_ptr<ads::Context> fwContext() const { return break_->context(); }
  const std::vector<std::shared_ptr<ads::Slot>>& temporalSlots() const { return break_->pendingSlots(); }
  std::shared_ptr<ads::Slot> currentSlot() const { return break_->currentSlot(); }
  std::int64_t totalAdDuration() const { return break_->totalSeconds(); }
  bool isCountingDown() const { return break_->isCountingDown(); }
  std::shared_ptr<ui::View> adCountDownView() const { return break_->countdownView(); }
  std::shared_ptr<ui::Label> adCounterLabel() const { return break_->countdownLabel(); }
  std::shared_ptr<ui::Button> learnMoreButton() const { return break_->learnMoreButton(); }

  // AdBreakHost: the break's slots show over the video surface, and the stream reopens after it.
  void playAd(ads::Slot& slot, bool opensBreak) override;
  void resumeContent() override { playContent(); }
  std::shared_ptr<ui::View> countdownParent() override { return movieContainerView_; }
  void requestFailed() override;

  // --- Readings for the streaming measurement ------------------------------------------------------
  // 100 by 100 while a wrapper exists, else -1 by -1; the videos recognised since the stream last
  // closed; the number of the current one within its show; no position (live).
  float videoWidth() const override { return moviePlayer_ ? 100.0F : -1.0F; }
  float videoHeight() const override { return moviePlayer_ ? 100.0F : -1.0F; }
  std::int64_t clipNum() const override { return clipNum_; }
  std::int64_t programClipNum() const override { return programClipNum_; }
  std::int64_t currentPosition() const override { return 0; }

private:
  void openStream(const std::string& url);
  void streamPrepared(const std::weak_ptr<ZarnTVAVPlayer>& wrapper, bool prepared);
  void streamAddressAnswered(std::uint64_t opening, bool succeeded, const std::optional<zarn::Error>& error,
                             const std::optional<ns::URL>& url);
  void stallLasted(ns::Timer& timer);
  void dropWrapper();
  void startStreamInfoUpdates();
  void updateStreamInfo();
  // The slate: the stream closes and the break is asked for.
  void startBreak();

  std::weak_ptr<ZarnTVPlayerDelegate> delegate_;
  std::weak_ptr<ui::View> baseView_;
  std::shared_ptr<ContainerView> movieContainerView_;
  std::shared_ptr<ZarnTVAVPlayer> moviePlayer_;
  std::optional<std::string> streamUrl_;
  int state_ = kStateClosed;
  bool sessionRunning_ = false;
  int contentOpenings_ = 0;
  float volume_ = kInitialVolume;
  bool enableBufferingIndicator_ = false;
  // The buffering animation, the no-connection view and the logo, made with the player.
  std::unique_ptr<TVStatusViews> statusViews_;
  std::shared_ptr<StreamDebugView> streamBitratesInfoView_;
  ns::TimerHandle streamInfoUpdateTimer_;
  ns::TimerHandle stallLimit_;
  // The stream-address update asked for by the last opening; a newer opening drops its answer.
  std::uint64_t openingGeneration_ = 0;

  std::shared_ptr<Video> currentVideo_;
  std::shared_ptr<Video> currentShareVideo_;
  std::optional<std::string> currentShowId_;
  // The video on air, made with the player.
  std::shared_ptr<NowPlayingLookup> nowPlaying_;

  // The live ad break, made with the player.
  std::shared_ptr<AdBreak> break_;

  std::int64_t clipNum_ = 0;
  std::int64_t programClipNum_ = 0;
};
