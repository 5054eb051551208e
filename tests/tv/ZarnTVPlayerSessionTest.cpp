/*
 * Drives a ZarnTVPlayer through whole live-TV sessions against a scripted fake channel and
 * service. It checks what the delegate hears, which video lookups are made, what the streaming
 * measurement records, and when the buffering indicator and the no-connection notice appear. The
 * fixture installs a three-clip script, starts measurement and the coordinator, and settles before
 * it attaches PanelDouble, so every test starts with empty counters. Tests then advance simulated
 * time with play() or settle() and read results through helpers over the measurement's call log
 * and the player's views.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/model/Video.h"
#include "Classes/tv/ContainerView.h"
#include "Classes/tv/ZarnTVCoordinator.h"
#include "Classes/tv/ZarnTVPlayer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/system/Reachability.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/vendor/ads/AdClient.h"
#include "platform/vendor/ads/AdContext.h"
#include "platform/vendor/measurement/AudienceMeasurement.h"
#include "service/LiveChannel.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/Settling.h"

namespace zarn_tv_player_session_test {

namespace {

using namespace std::chrono_literals;

constexpr const char* kA = "USZTV1400001";
constexpr const char* kB = "USZTV1400002";
constexpr const char* kC = "USZTV1400003";

// Records each delegate callback. For a detected video it copies the player's running clip count
// and program clip count at that moment, so the assertions also show whether the player updated
// its counters before notifying.
class PanelDouble final : public ZarnTVPlayerDelegate {
public:
  struct Detected {
    std::string isrc;
    std::int64_t clipNum = 0;
    std::int64_t programClipNum = 0;
    bool operator==(const Detected&) const = default;
  };
  void zarnTVPlayerDidDetectNewVideo(ZarnTVPlayer& player, const std::shared_ptr<Video>& video) override {
    // An absent ISRC is stored as an empty string, so the detection is still recorded rather than
    // skipped.
    detected.push_back({video->isrc().value_or(""), player.clipNum(), player.programClipNum()});
  }
  void zarnTVPlayerWillPlayMidroll(ZarnTVPlayer&) override { ++midrolls; }
  void zarnTVPlayerWillBeginPlaying(ZarnTVPlayer&) override { ++beginnings; }
  std::vector<Detected> detected;
  int midrolls = 0;
  int beginnings = 0;
};

class ZarnTVPlayerSessionTest : public zarn::test::ScreenTest {
protected:
  ZarnTVPlayerSessionTest() {
    // Every test begins on Wi-Fi; tests that need another network change it before starting the
    // player.
    sys::Reachability::setDeviceNetwork(sys::ReachableViaWiFi);
    // Clips of 6 s from a minute ago: the stream starts at A (54 s), then B (60 s), C (66 s), A...
    channel = zarn::service::LiveChannel::install(service);
    // The cycle is 18 s, so the offsets 54, 60 and 66 fall on A, B and C. In the first test,
    // play(12s) moves through B and C, and a further 6 s returns to A.
    channel->setScript({{kA, 6}, {kB, 6}, {kC, 6}}, ns::Clock::current().now() - 60s);
    AnalyticsManager::defaultManager().startComScoreWithConnectionTypeWiFi("Zarn");
    // The schedule, the stream's address and the Wi-Fi rule.
    ZarnTVCoordinator::defaultCoordinator();
    // Lets the coordinator's startup requests finish before the delegate is attached, so nothing
    // heard during setup is counted.
    settle();
    player->setDelegate(panel);
    // buffering() reads this indicator's view, and every test enables it.
    player->setEnableBufferingIndicator(true);
  }

  // Advances the simulated clock by d and lets the work scheduled in that span run.
  void play(ns::Duration d) { zarn::test::fastForwardSettling(env, d); }

  // The streaming measurement's events in order: "play", "end", "buffer".
  static std::vector<std::string> measured() {
    // Keeps only Notify calls, in the order they were made, and drops the other call kinds.
    std::vector<std::string> events;
    for (const auto& call : measurement::StreamSense::calls()) {
      if (call.kind == measurement::StreamSense::Call::Kind::Notify) events.push_back(call.text);
    }
    return events;
  }

  // Counts Disengage calls; the stop test expects exactly one even after two stop calls.
  static int sessionsStopped() {
    int stopped = 0;
    for (const auto& call : measurement::StreamSense::calls()) {
      if (call.kind == measurement::StreamSense::Call::Kind::Disengage) ++stopped;
    }
    return stopped;
  }

  std::shared_ptr<ui::Label> noConnectionMessage() const {
    auto view = player->noConnectionView();
    // Returns null when there is no notice view, so ASSERT_TRUE on the result also checks that the
    // notice is shown.
    return view ? std::dynamic_pointer_cast<ui::Label>(view->viewWithTag(100)) : nullptr;
  }

  void tapRetry() {
    // Tag 101 is the retry button. A failed ASSERT_TRUE here returns from this helper only; the
    // test goes on but is already marked failed.
    auto retry = std::dynamic_pointer_cast<ui::Button>(player->noConnectionView()->viewWithTag(101));
    ASSERT_TRUE(retry);
    retry->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  }

  bool buffering() const {
    auto indicator = player->bufferingIndicatorView();
    // A stopped indicator or one removed from its superview reads as not buffering, even if it
    // still exists.
    return indicator && indicator->superview() && indicator->isAnimating();
  }

  std::shared_ptr<zarn::service::LiveChannel> channel;
  // The player is built on this view, and the offline test expects the no-connection notice to be
  // added to it.
  std::shared_ptr<ui::View> miniPlayer = ui::View::create({10, 50, 300, 169});
  std::shared_ptr<ZarnTVPlayer> player = ZarnTVPlayer::initWithBaseView(miniPlayer);
  std::shared_ptr<PanelDouble> panel = std::make_shared<PanelDouble>();
};

using Detected = std::vector<PanelDouble::Detected>;

TEST_F(ZarnTVPlayerSessionTest, ThreeClipsAreLookedUpCountedReportedAndAnnounced) {
  player->startTVPlayer();
  // The delegate hears a beginning at once on start, and hears it again once the stream is ready.
  EXPECT_EQ(panel->beginnings, 1);
  EXPECT_TRUE(buffering());
  EXPECT_EQ(player->state(), ZarnTVPlayer::kStateOpened);
  EXPECT_TRUE(ui::Application::sharedApplication().isIdleTimerDisabled());
  // The video width is 100 while a session is open and goes back to -1 after a stop.
  EXPECT_EQ(player->videoWidth(), 100.0F);
  settle();
  // Ready: the buffering animation goes and the delegate hears it again.
  EXPECT_EQ(panel->beginnings, 2);
  EXPECT_FALSE(buffering());
  EXPECT_EQ(panel->detected, (Detected{{kA, 1, 1}}));
  const auto lookups = service.requestsTo(std::string("/v1/video/") + kA + ".json");
  ASSERT_EQ(lookups.size(), 1U);
  // The lookup for the first clip asks for extended data.
  EXPECT_EQ(lookups[0].target, std::string("/v1/video/") + kA + ".json?extended=true");

  // Twelve seconds run from A through B to C; each clip raises both counters by one.
  play(12s);
  EXPECT_EQ(panel->detected, (Detected{{kA, 1, 1}, {kB, 2, 2}, {kC, 3, 3}}));
  EXPECT_EQ(player->currentVideo()->isrc(), kC);

  // The next show: its first video counts 1 again.
  ZarnTVCoordinator::defaultCoordinator().saveSchedule(
      ns::Value::array({{{"id", "next-show"}, {"title", "Late Mix"}, {"starttime", "2026-01-01T12:30:00+0000"}}}));
  // After a new show is saved, the next clip is the fourth overall but the first of its program,
  // which gives {A, 4, 1}.
  play(6s);
  EXPECT_EQ(panel->detected.back(), (PanelDouble::Detected{kA, 4, 1}));
  // Four clips produce four "play" events but only three "end" events, because the fourth is still
  // playing.
  EXPECT_EQ(measured(), (std::vector<std::string>{"play", "end", "play", "end", "play", "end", "play"}));
}

TEST_F(ZarnTVPlayerSessionTest, OfflineShowsNoConnectionAndRetryPlaysOnceBack) {
  // Offline, start shows the notice instead of creating a movie player, and no beginning is
  // reported.
  sys::Reachability::setDeviceNetwork(sys::NotReachable);
  player->startTVPlayer();
  ASSERT_TRUE(noConnectionMessage());
  EXPECT_EQ(noConnectionMessage()->text(), "No Connection");
  EXPECT_EQ(player->noConnectionView()->superview(), miniPlayer);
  EXPECT_FALSE(player->moviePlayer());
  EXPECT_EQ(panel->beginnings, 0);

  sys::Reachability::setDeviceNetwork(sys::ReachableViaWiFi);
  // Retry removes the notice at once; after settling, the counts match an ordinary online start.
  tapRetry();
  EXPECT_FALSE(player->noConnectionView());
  settle();
  EXPECT_TRUE(player->moviePlayer());
  EXPECT_EQ(panel->beginnings, 2);
  EXPECT_EQ(panel->detected, (Detected{{kA, 1, 1}}));
}

TEST_F(ZarnTVPlayerSessionTest, TheWifiRuleKeepsMobileDataOutUntilRetryOnWifi) {
  // A true result turns on the Wi-Fi-only rule. The coordinator is asked and settled before the
  // player starts, so the rule applies to the first start on mobile data.
  service.replaceRoute("GET", "/v1/wifiauthentication.json", [](const zarn::service::Request&) {
    return zarn::service::Reply::json({{"success", true}, {"result", true}});
  });
  ZarnTVCoordinator::defaultCoordinator().requestWiFiOnlyLimitationStatusWithCompletionHandler({});
  settle();
  sys::Reachability::setDeviceNetwork(sys::ReachableViaWWAN);
  player->startTVPlayer();
  ASSERT_TRUE(noConnectionMessage());
  EXPECT_EQ(noConnectionMessage()->text(), "ZARN TV is only available over WIFI, please connect to a WIFI connection.");

  // On Wi-Fi the notice stays until Retry.
  sys::Reachability::setDeviceNetwork(sys::ReachableViaWiFi);
  // Reaching Wi-Fi and adjusting the message leaves the notice in place; only Retry restarts
  // playback.
  player->adjustNoConnectionMessage();
  EXPECT_TRUE(player->noConnectionView());
  tapRetry();
  settle();
  EXPECT_EQ(player->state(), ZarnTVPlayer::kStateOpened);
  EXPECT_FALSE(player->noConnectionView());
}

TEST_F(ZarnTVPlayerSessionTest, AReloadFaultStallsWithBufferingAndTheStreamRecovers) {
  player->startTVPlayer();
  play(1s);
  zarn::service::Fault failing = zarn::service::Fault::status(500);
  // Eight failed playlist reloads within 8 s leave the stream stalled, with "buffer" as the last
  // measured event. Three more seconds, once the failures run out, are enough to recover.
  failing.times = 8;
  service.inject("GET", "/streams/tv/live.m3u8", failing);
  play(8s);
  EXPECT_TRUE(buffering());
  ASSERT_FALSE(measured().empty());
  EXPECT_EQ(measured().back(), "buffer");
  play(3s);
  EXPECT_FALSE(buffering());
  EXPECT_EQ(player->state(), ZarnTVPlayer::kStateOpened);

  // A pause is no stall.
  player->pauseTVPlayer();
  play(1s);
  EXPECT_FALSE(buffering());
}

TEST_F(ZarnTVPlayerSessionTest, AServerThatWentAwayEndsTheBufferingWithNoConnectionAndRetry) {
  player->startTVPlayer();
  play(1s);
  ASSERT_EQ(player->state(), ZarnTVPlayer::kStateOpened);
  zarn::service::Fault failing = zarn::service::Fault::status(503);
  // With 1000 failures the playlist never answers again in this test. At 20 s it is still
  // buffering without a notice; by 40 s it has closed and shows "No Connection".
  failing.times = 1000;
  service.inject("GET", "/streams/tv/live.m3u8", failing);
  play(20s);
  EXPECT_TRUE(buffering());
  EXPECT_FALSE(player->noConnectionView());

  play(20s);
  EXPECT_FALSE(buffering());
  EXPECT_EQ(player->state(), ZarnTVPlayer::kStateClosed);
  ASSERT_TRUE(noConnectionMessage());
  EXPECT_EQ(noConnectionMessage()->text(), "No Connection");

  // Faults are cleared before Retry; otherwise the reopened stream would fail again.
  service.clearFaults();
  tapRetry();
  play(3s);
  EXPECT_EQ(player->state(), ZarnTVPlayer::kStateOpened);
  EXPECT_FALSE(buffering());
}

TEST_F(ZarnTVPlayerSessionTest, StoppingEndsTheSessionOnceAndTheNextStartReportsTheVideoAgain) {
  player->startTVPlayer();
  settle();
  player->stopTVPlayer();
  // A second stop adds no Disengage call, so the session ends once.
  player->stopTVPlayer();
  settle();
  EXPECT_EQ(sessionsStopped(), 1);
  EXPECT_EQ(player->state(), ZarnTVPlayer::kStateClosed);
  EXPECT_FALSE(ui::Application::sharedApplication().isIdleTimerDisabled());
  // The player closes, the idle timer is re-enabled, and the width goes back to -1.
  EXPECT_EQ(player->videoWidth(), -1.0F);
  EXPECT_EQ(player->currentVideo()->isrc(), kA);  // kept for the next session
  EXPECT_EQ(measured(), (std::vector<std::string>{"play", "end"}));

  // The video on air is playing again at once; the stream names the same one, so no lookup.
  player->startTVPlayer();
  settle();
  EXPECT_EQ(measured(), (std::vector<std::string>{"play", "end", "play"}));
  // A restart on the same clip adds a "play" event but makes no second lookup and no second
  // detection.
  EXPECT_EQ(service.requestsTo(std::string("/v1/video/") + kA + ".json").size(), 1U);
  EXPECT_EQ(panel->detected.size(), 1U);
}

TEST_F(ZarnTVPlayerSessionTest, TheSlateStartsOneBreakAndTheStreamComesBackInANewWrapper) {
  // Ad requests are held until answerForTesting, which keeps the break pending while the test
  // inspects the player.
  ads::setHoldsRequestsForTesting(true);
  channel->setScript({{kA, 6}, {"TIZRNSLATE00", 6}, {kB, 6}}, ns::Clock::current().now() - 60s);
  player->startTVPlayer();
  play(6s);
  // The slate at 60 s: the stream closes and the break is asked for.
  EXPECT_EQ(panel->midrolls, 1);
  EXPECT_FALSE(player->moviePlayer());
  // Reaching the slate closes the stream and resets clipNum to 0. The current video is cleared,
  // but the share video keeps A.
  EXPECT_EQ(player->state(), ZarnTVPlayer::kStateClosed);
  EXPECT_EQ(player->clipNum(), 0);
  EXPECT_FALSE(player->currentVideo());
  EXPECT_EQ(player->currentShareVideo()->isrc(), kA);
  ASSERT_TRUE(player->fwContext());

  // Nothing to play: the stream reopens, still on the slate, which starts nothing more.
  player->fwContext()->answerForTesting({});
  settle();
  const auto reopened = player->moviePlayer();
  ASSERT_TRUE(reopened);
  EXPECT_EQ(panel->midrolls, 1);
  EXPECT_TRUE(player->isSlateOn());
  play(6s);
  EXPECT_EQ(player->moviePlayer(), reopened);
  // B after the slate is clip 1 again but the second of its program; the movie player object stays
  // the same across the slate's end.
  EXPECT_EQ(panel->detected, (Detected{{kA, 1, 1}, {kB, 1, 2}}));
  EXPECT_FALSE(player->isSlateOn());
}

}  // namespace

}  // namespace zarn_tv_player_session_test
