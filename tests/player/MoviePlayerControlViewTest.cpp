/*
 * Puts MoviePlayerControlView over a MoviePlayerController playing a 25.5 s or live stream from
 * the local service, and checks layout, badges, seeking near the end, auto-hide, AirPlay, stall
 * reporting, button wiring, an external screen and the wireless route button. RecordingPlayer is
 * the delegate and logs a name for each callback, so tests compare call lists. The fixture
 * switches to a landscape phone before any view exists. `playing` brings a player to Playing, and
 * `overlayFor` then shows an overlay wired to both the player and the recorder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/model/Playlist.h"
#include "Classes/model/Video.h"
#include "Classes/output/AirPlayDetector.h"
#include "Classes/output/ZARNTVOutManager.h"
#include "Classes/player/controls/MoviePlayerControlView.h"
#include "Classes/shell/PremiereLabel.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/media/VolumeView.h"
#include "platform/media/WirelessRoutes.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/Find.h"
#include "platform/ui/Touch.h"
#include "platform/vendor/measurement/AudienceMeasurement.h"
#include "tests/support/OnScreen.h"
#include "tests/support/ScreenTest.h"

namespace {

using namespace std::chrono_literals;
using media::MoviePlaybackState;
using ui::Rect;

// "next (no sender)" tells a move-on caused by seeking apart from a tap on forward, which passes
// the button. hasBuyLink is what videoHasBuyLink answers.
struct RecordingPlayer : MoviePlayerControlViewDelegate, StreamPickerScrollViewDelegate {
  std::vector<std::string> calls;
  bool hasBuyLink = false;
  void playNextVideoWithSender(ui::Control* sender) override { calls.push_back(sender ? "next" : "next (no sender)"); }
  void pauseVideo() override { calls.push_back("pause"); }
  void resumeVideoAfterPause() override { calls.push_back("resume"); }
  void playPreviousVideoWithSender(ui::Control*) override { calls.push_back("previous"); }
  void infoButtonPressed() override { calls.push_back("info"); }
  void shareButtonPressed() override { calls.push_back("share"); }
  void addToPlaylistPressed() override { calls.push_back("add"); }
  void buyButtonPressed() override { calls.push_back("buy"); }
  void stopPlayer() override { calls.push_back("stop"); }
  bool videoHasBuyLink() override { return hasBuyLink; }
  void playStreamAtIndex(int index) override { calls.push_back("stream " + std::to_string(index)); }
};

class MoviePlayerControlViewTest : public zarn::test::ScreenTest {
protected:
  // The player shows in landscape: a 480 x 320 phone screen.
  MoviePlayerControlViewTest() {
    // The phone profile's size is swapped to 480 x 320, so every frame in these tests uses
    // landscape coordinates.
    auto landscape = ui::DeviceProfile::phone320x480at2();
    landscape.screenSize = {480, 320};
    ui::useDeviceProfile(landscape);
  }
  // The player playing `path` (25.5 s on demand, or live), as it is once it can play.
  std::shared_ptr<media::MoviePlayerController> playing(const std::string& path = "/streams/USV111300001/high.m3u8") {
    auto player = std::make_shared<media::MoviePlayerController>(service.baseUrl() + path);
    // prepareToPlay alone is not enough; settle lets the player load the playlist and reach
    // Playing, which the EXPECT checks.
    player->prepareToPlay();
    settle();
    EXPECT_EQ(player->playbackState(), MoviePlaybackState::Playing);
    return player;
  }
  // The overlay on screen over `player`, laid out once as the player adds it.
  std::shared_ptr<MoviePlayerControlView> overlayFor(std::shared_ptr<media::MoviePlayerController> player,
                                                     std::shared_ptr<Playlist> withPlaylist = nullptr) {
    // A playlist overlay starts at its second video (index 1); a single-video overlay uses the
    // fixture's video at 0.
    auto overlay = withPlaylist ? MoviePlayerControlView::createWithPlaylist(screen, withPlaylist, 1)
                                : MoviePlayerControlView::createWithVideo(screen, video, 0);
    overlay->setDelegate(recorder);
    overlay->setMoviePlayer(player);
    // Without this copy, a playlist built inline would be released when overlayFor returns.
    keptPlaylist = withPlaylist;
    // The window is held by the fixture so the overlay stays on screen for taps and snapshots.
    window = zarn::test::showOnScreen(overlay);
    overlay->layoutIfNeeded();
    return overlay;
  }
  static std::shared_ptr<Playlist> playlistOfThree() {
    return Playlist::initFromDictionary(
        ns::Value{{"title", "Road trip"},
                  {"videos", ns::Value::array({ns::Value{{"isrc", "USV111300001"}, {"title", "One"}},
                                               ns::Value{{"isrc", "USV111300002"}, {"title", "Two"}},
                                               ns::Value{{"isrc", "USV111300003"}, {"title", "Three"}}})}});
  }
  // Converts a point in the view's own coordinates to screen coordinates for the touch helpers.
  ui::Point onScreen(const ui::View& view, ui::Point point) { return ui::screenPointOf(view, point); }

  const Rect screen{0, 0, 480, 320};
  std::shared_ptr<Video> video = Video::initFromDictionary(ns::Value{{"isrc", "USV111300001"}, {"title", "One"}});
  std::shared_ptr<RecordingPlayer> recorder = std::make_shared<RecordingPlayer>();
  std::shared_ptr<ui::Window> window;
  std::shared_ptr<Playlist> keptPlaylist;  // the overlay does not keep it
};

TEST_F(MoviePlayerControlViewTest, TheControlsAreLaidOutForASingleVideoOrAPlaylistAndStartHidden) {
  auto player = playing();
  struct Case {
    bool playlist;
    bool buyLink;
    double scrubX;
  };
  // The scrub bar's left edge is 60 for a single video and 180 with a playlist, whose rewind,
  // forward and picker come first. Track width is 480 − 54 − x − 20: 346 or 226.
  for (const Case& c : {Case{false, false, 60}, Case{true, true, 180}}) {
    SCOPED_TRACE(c.playlist ? "playlist" : "single video");
    recorder->hasBuyLink = c.buyLink;
    auto overlay = overlayFor(player, c.playlist ? playlistOfThree() : nullptr);
    EXPECT_EQ(overlay->scrubView()->totalTime(), 25.5);
    env.fastForwardBy(1s);  // the first refresh: the label shows the movie's length
    // Right to left: done 20 from the edge (no wireless route), then share, add, info and buy 25
    // apart; the playlist's rewind, forward and picker; the time label, and the knob where the
    // movie is.
    EXPECT_TRUE(snapshot(overlay, c.playlist ? "overlay-playlist" : "overlay-single-video"));
    EXPECT_EQ(overlay->scrubView()->knobView()->frame().x(),
              std::ceil(player->currentPlaybackTime() * (480 - 54 - c.scrubX - 20) / 25.5));
    // Hidden at first (the bars transparent in the snapshot): the status bar goes.
    EXPECT_FALSE(overlay->isControlVisible());
    EXPECT_TRUE(ui::Application::sharedApplication().isStatusBarHidden());
    // Removed so the next case's overlay is alone on screen.
    overlay->removeFromSuperview();
  }
}

// The live playlist has no duration, so there is no scrub view and the label stays "LIVE" across
// refreshes. The "LIVE" badge goes on the player's view, not on the overlay.
TEST_F(MoviePlayerControlViewTest, AMovieWithNoDurationIsLive) {
  auto player = playing("/streams/live/live.m3u8");
  auto overlay = overlayFor(player);
  EXPECT_TRUE(video->isLiveStream());
  EXPECT_FALSE(overlay->scrubView());
  auto timeLabel = std::dynamic_pointer_cast<ui::Label>(overlay->viewWithTag(MoviePlayerControlView::kTimeLabelTag));
  EXPECT_EQ(timeLabel->text(), "LIVE");
  env.fastForwardBy(3s);
  EXPECT_EQ(timeLabel->text(), "LIVE");
  // The video itself is not flagged live: its add, info and buy buttons stay.
  EXPECT_FALSE(overlay->addButton()->isHidden());
  EXPECT_FALSE(overlay->infoButton()->isHidden());
  ASSERT_TRUE(overlay->premiereLabel());
  EXPECT_EQ(overlay->premiereLabel()->titleLabel()->text(), "LIVE");
  EXPECT_EQ(overlay->premiereLabel()->superview(), player->view());
}

TEST_F(MoviePlayerControlViewTest, AnExplicitPremiereShowsItsTagAndBadgeForAWhile) {
  video->setIsExplicit(true);
  video->setIsPremiere(true);
  auto player = playing();
  auto overlay = overlayFor(player);
  auto tag = overlay->explicitLabel();
  ASSERT_TRUE(tag);
  EXPECT_EQ(tag->text(), "EXPLICIT");
  // The tag sits 15 from the left, its bottom 18 above the screen's bottom (320 − 20 + 2).
  EXPECT_EQ(tag->frame().x(), 15);
  EXPECT_EQ(tag->frame().maxY(), 320 - 20 + 2);
  ASSERT_TRUE(overlay->premiereLabel());
  EXPECT_EQ(overlay->premiereLabel()->titleLabel()->text(), "PREMIERE");
  EXPECT_EQ(overlay->premiereLabel()->frame(), Rect(0, 40, 180, 38));
  // After 6 s the tag has faded to alpha 0 but is still a subview. A further 600 ms removes it.
  env.fastForwardBy(6s);
  EXPECT_EQ(tag->alpha(), 0);
  EXPECT_EQ(tag->superview(), overlay);
  env.fastForwardBy(600ms);
  EXPECT_FALSE(tag->superview());
}

TEST_F(MoviePlayerControlViewTest, ASeekEndingNearTheEndMovesOnInsteadOfSeeking) {
  struct Case {
    bool playlist;
    double time;
    std::vector<std::string> calls;
    double position;
  };
  // Of the 25.5 s movie, a seek to 24.6 with a single video calls stop, and a seek to 25.0 in a
  // playlist moves to the next video without a sender. A seek to 10 calls nothing and moves the
  // player to 10.
  for (const Case& c :
       {Case{false, 24.6, {"stop"}, 0}, Case{true, 25.0, {"next (no sender)"}, 0}, Case{false, 10, {}, 10}}) {
    SCOPED_TRACE(c.time);
    auto player = playing();
    auto overlay = overlayFor(player, c.playlist ? playlistOfThree() : nullptr);
    recorder->calls.clear();
    overlay->setNewPlaybackTime(c.time);
    EXPECT_EQ(recorder->calls, c.calls);
    if (c.calls.empty()) EXPECT_EQ(player->currentPlaybackTime(), c.position);
    overlay->removeFromSuperview();
  }
}

TEST_F(MoviePlayerControlViewTest, TheControlsHideSixSecondsAfterTheLastTouch) {
  auto player = playing();
  auto overlay = overlayFor(player);
  // A tap on the movie area brings the controls up and starts the 6 s hide count.
  ui::tapAtScreenPoint({240, 80});  // on the movie: the controls come up
  EXPECT_TRUE(overlay->isControlVisible());
  EXPECT_EQ(overlay->topControlBar()->alpha(), 1);
  env.fastForwardBy(5s);
  // A finger on the top bar, then taken away, starts the count again.
  auto touch = ui::Drag::touchDown(onScreen(*overlay->topControlBar(), {5, 5}));
  // A touch that goes down on the bar and is cancelled still restarts the count.
  touch->cancel();
  // 5.9 s after the touch the controls are still up; 0.2 s later they are gone.
  env.fastForwardBy(5900ms);
  EXPECT_TRUE(overlay->isControlVisible());
  env.fastForwardBy(200ms);
  EXPECT_FALSE(overlay->isControlVisible());
  EXPECT_EQ(overlay->topControlBar()->alpha(), 0);

  // A double tap switches the picture between fitting and filling the screen.
  ui::tapAtScreenPoint({240, 80}, 2);
  EXPECT_EQ(player->scalingMode(), media::MovieScalingMode::AspectFill);
}

// With AirPlay video active, a tap does not hide the controls and neither does 10 s of waiting. A
// double tap leaves the scaling at AspectFit.
TEST_F(MoviePlayerControlViewTest, WhileAirPlayIsActiveATapCannotHideAndADoubleTapDoesNotZoom) {
  auto player = playing();
  auto overlay = overlayFor(player);
  overlay->fadeIn();
  player->setAirPlayVideoActive(true);
  ui::tapAtScreenPoint({240, 80});
  EXPECT_TRUE(overlay->isControlVisible());
  ui::tapAtScreenPoint({240, 80}, 2);
  EXPECT_EQ(player->scalingMode(), media::MovieScalingMode::AspectFit);
  env.fastForwardBy(10s);
  EXPECT_TRUE(overlay->isControlVisible());
  EXPECT_EQ(overlay->scrubView()->bufferEndX(), 0);  // no buffered range while on the wireless route
}

TEST_F(MoviePlayerControlViewTest, AStallIsReportedOnlyAfterThreeSecondsAndNotRightAfterAPause) {
  auto player = playing();
  auto overlay = overlayFor(player);
  auto buffering = overlay->bufferingIndicatorView();
  // The position stands still for one check (the movie is pulled back by the second it played).
  auto stallForOneSecond = [&] {
    // Pulling the position back by the second about to play makes the next check see no progress.
    player->setCurrentPlaybackTime(player->currentPlaybackTime() - 1);
    env.fastForwardBy(1s);
  };
  env.fastForwardBy(2s);
  // At 3 s in, a stall is not yet reported.
  stallForOneSecond();  // within the first 3 s
  EXPECT_TRUE(buffering->isHidden());

  env.fastForwardBy(3s);
  // Pausing and playing again at 6 s leaves the position unmoved, but that check must not report a
  // stall either.
  player->pause();
  player->play();  // right after a pause the position has not moved either
  EXPECT_TRUE(buffering->isHidden());

  env.fastForwardBy(1s);
  stallForOneSecond();
  EXPECT_FALSE(buffering->isHidden());
  EXPECT_EQ(overlay->bufferingLabel()->text(), "Buffering...");
  EXPECT_TRUE(overlay->bufferingIndicator()->isAnimating());
  EXPECT_TRUE(ui::Application::sharedApplication().isNetworkActivityIndicatorVisible());
  // Once the position moves again, the indicator hides.
  env.fastForwardBy(1s);
  EXPECT_TRUE(buffering->isHidden());
}

TEST_F(MoviePlayerControlViewTest, OnlyItsOwnMoviePlayerMovesTheOverlay) {
  auto player = playing();
  auto overlay = overlayFor(player);
  // Another player's state change and finish must not show the controls or stop the overlay's
  // refresh.
  auto other = std::make_shared<media::MoviePlayerController>();
  other->setPlaybackState(MoviePlaybackState::Paused);
  other->finishPlayback();
  EXPECT_FALSE(overlay->isControlVisible());
  EXPECT_TRUE(overlay->isRefreshing());

  // Its own player's pause brings the controls up with the play image; its end stops the refresh.
  player->pause();
  EXPECT_TRUE(overlay->isControlVisible());
  auto playPause =
      std::dynamic_pointer_cast<ui::Button>(overlay->viewWithTag(MoviePlayerControlView::kPlayPauseButtonTag));
  EXPECT_EQ(playPause->currentImage()->name(), "playercontrol_play.png");
  player->finishPlayback();
  EXPECT_FALSE(overlay->isRefreshing());
  // When its own player finishes, the refresh stops and the knob goes back to 0.
  EXPECT_EQ(overlay->scrubView()->knobView()->frame().x(), 0);
}

TEST_F(MoviePlayerControlViewTest, TheButtonsReachThePlayer) {
  auto player = playing();
  auto overlay = overlayFor(player, playlistOfThree());
  overlay->fadeIn();
  auto playPause =
      std::dynamic_pointer_cast<ui::Button>(overlay->viewWithTag(MoviePlayerControlView::kPlayPauseButtonTag));
  // Play/pause twice gives pause then resume; rewind gives previous, forward gives next, and done
  // gives stop. fadeIn before each tap brings the controls back, since a tap may hide them.
  for (const auto& button : {playPause, playPause, overlay->rewindButton(), overlay->forwardButton(),
                             overlay->infoButton(), overlay->doneButton()}) {
    overlay->fadeIn();
    EXPECT_TRUE(button->tap());
  }
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"pause", "resume", "previous", "next", "info", "stop"}));
  // The buttons only reach the delegate. The recorder never touches the player, so it is still
  // Playing.
  EXPECT_EQ(player->playbackState(), MoviePlaybackState::Playing);
  // The picker reports to the same player.
  EXPECT_TRUE(overlay->streamPickerScrollView()->videoSlots()[0]->tap());
  EXPECT_EQ(recorder->calls.back(), "stream 0");
}

TEST_F(MoviePlayerControlViewTest, WhileAnExternalScreenIsAttachedTheControlsStayUpUnlessForced) {
  auto player = playing();
  // The external screen is attached before the overlay is created, so the overlay starts in TV-out
  // mode.
  ui::Screen::connectExternalScreen({1280, 720});
  auto overlay = overlayFor(player);
  // Controls are up from the start, over a background the size of the whole screen, and the
  // AirPlay container is hidden.
  EXPECT_TRUE(overlay->isControlVisible());
  EXPECT_FALSE(overlay->moviePlayingInTVBackground()->isHidden());
  EXPECT_EQ(overlay->moviePlayingInTVBackground()->frame(), screen);
  EXPECT_TRUE(overlay->airplayContainer()->isHidden());
  EXPECT_TRUE(ZARNTVOutManager::defaultManager().tvoutStarted());
  // 7 s is past the usual 6 s hide, yet the controls stay up; only fadeOutForcing(true) hides
  // them.
  env.fastForwardBy(7s);
  EXPECT_TRUE(overlay->isControlVisible());
  overlay->fadeOutForcing(true);
  EXPECT_FALSE(overlay->isControlVisible());
}

TEST_F(MoviePlayerControlViewTest, TheRouteButtonShowsWhileAWirelessRouteExistsAndItsTapIsReported) {
  auto volume = media::VolumeView::create(Rect(100, 100, 200, 42));
  volume->setShowsVolumeSlider(false);
  volume->sizeToFit();
  EXPECT_EQ(volume->bounds().size, (ui::Size{40, 40}));
  auto shown = zarn::test::showOnScreen(volume);
  // With no wireless route, the route button does not take a tap.
  EXPECT_FALSE(volume->routeButton()->tap());
  media::WirelessRoutes::setAvailable(true);
  // The button goes by the system's name for it, and a tap on it shows the route picker.
  const auto found = ui::touchablesShowing("AirPlay");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_TRUE(found.front().tap());
  EXPECT_EQ(volume->routePickerShown(), 1);
  const auto pickers = ui::ActionSheet::visibleActionSheets();
  ASSERT_EQ(pickers.size(), 1u);
  EXPECT_EQ(pickers.front()->buttonTitleAtIndex(1), media::kWirelessRouteName);
  EXPECT_EQ(pickers.front()->buttonTitleAtIndex(pickers.front()->cancelButtonIndex()), "Cancel");
  // Picking the route's title in the sheet marks it picked. Removing the route hides the button
  // and clears the pick.
  ASSERT_TRUE(pickers.front()->pressButtonWithTitle(std::string(media::kWirelessRouteName)));
  EXPECT_TRUE(media::WirelessRoutes::isWirelessRoutePicked());
  media::WirelessRoutes::setAvailable(false);
  EXPECT_TRUE(volume->routeButton()->isHidden());
  EXPECT_FALSE(media::WirelessRoutes::isWirelessRoutePicked()) << "the device plays again once the route is gone";

  // With a route the button shows at the right end of the top bar, and done moves 40 to its left.
  AnalyticsManager::defaultManager().startComScoreWithConnectionTypeWiFi("ZARN");
  AirPlayDetector::defaultDetector().startMonitoring(shown);
  media::WirelessRoutes::setAvailable(true);
  auto overlay = overlayFor(playing());
  EXPECT_FALSE(overlay->airplayContainer()->isHidden());
  // The route container takes the top bar's last 40 points (440 to 480). Done moves left by those
  // 40, past its 20 margin.
  EXPECT_EQ(overlay->airplayContainer()->frame(), Rect(440, 0, 40, 42));
  EXPECT_EQ(overlay->doneButton()->center().x, 480 - 20 - 40 - std::ceil(overlay->doneButton()->bounds().width() / 2));
  overlay->fadeIn();
  EXPECT_TRUE(overlay->volumeView()->routeButton()->tap());
  // The route tap's measurement report is recorded only after pending work runs, as the pair
  // ("watch_page_events", "airplay").
  env.runUntilIdle();
  const auto calls = measurement::Client::sharedInstance().calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().labels.at(0), (std::pair<std::string, std::string>{"watch_page_events", "airplay"}));
}

}  // namespace
