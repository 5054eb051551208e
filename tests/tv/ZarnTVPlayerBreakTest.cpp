/*
 * Tests the player's pre-roll ad break. The ad client holds its requests, so each test answers or
 * fails them by hand. They cover the countdown bar and its text, slots playing one after another,
 * and the stream reopening after the break, counted by `contentOpenings()`. They also cover
 * answers with nothing to play, ads on an external screen, Learn More pausing the break, and
 * stopping the player mid-break. The fixture saves a one-show schedule, sets a delegate double
 * that counts mid-roll notices and gives the video surface a 320 by 180 frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "Classes/output/ZARNTVOutManager.h"
#include "Classes/tv/ZarnTVCoordinator.h"
#include "Classes/tv/ZarnTVPlayer.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "platform/vendor/ads/AdClient.h"
#include "platform/vendor/ads/AdContext.h"
#include "platform/vendor/ads/AdSlot.h"
#include "platform/vendor/crash/CrashReporter.h"
#include "tests/support/ScreenTest.h"

namespace {

using namespace std::chrono_literals;

// Stands in for the panel as the player's delegate and only counts `zarnTVPlayerWillPlayMidroll`
// calls; the pre-roll break is expected to fire it once.
class PanelDouble : public ZarnTVPlayerDelegate {
public:
  void zarnTVPlayerDidDetectNewVideo(ZarnTVPlayer&, const std::shared_ptr<Video>&) override {}
  void zarnTVPlayerWillPlayMidroll(ZarnTVPlayer&) override { ++midrolls; }
  int midrolls = 0;
};

// Builds an answered pre-roll slot with one 640 by 360 ad for each given duration, in order.
ads::AnsweredSlot preroll(const char* id, std::vector<double> durations) {
  ads::AnsweredSlot slot{id, ads::kTimePositionClassPreroll, {}, std::nullopt};
  for (double d : durations) slot.ads.push_back({d, 640, 360, "https://ads.example.com/click"});
  return slot;
}

class ZarnTVPlayerBreakTest : public zarn::test::ScreenTest {
protected:
  void SetUp() override {
    // With requests held, `fwContext()` stays unanswered until a test calls `answerForTesting` or
    // `failForTesting`.
    ads::setHoldsRequestsForTesting(true);
    // The show on air names the break's program.
    ZarnTVCoordinator::defaultCoordinator().saveSchedule(
        ns::Value::array({{{"id", "7"}, {"title", "Fresh Cuts"}, {"starttime", "2026-01-01T11:30:00+0000"}}}));
    player->setDelegate(panel);
    // This 320-point width is the width the countdown bar is expected to take.
    player->movieContainerView()->setFrame({0, 0, 320, 180});
  }

  // Requests the break and answers it.
  void answer(const ads::AdAnswer& answer) {
    // `playPreroll` creates the ad context, and running until idle lets the player act on the
    // answer.
    player->playPreroll();
    ASSERT_TRUE(player->fwContext());
    player->fwContext()->answerForTesting(answer);
    env.runUntilIdle();
  }

  std::string countdown() const {
    auto label = player->adCounterLabel();
    // Tells apart a missing bar, a hidden label and the label's text, so each state shows up in a
    // failure message.
    return !label ? "(no bar)" : label->isHidden() ? "(hidden)" : label->text();
  }

  std::shared_ptr<PanelDouble> panel = std::make_shared<PanelDouble>();
  std::shared_ptr<ZarnTVPlayer> player = ZarnTVPlayer::create();
};

TEST_F(ZarnTVPlayerBreakTest, TheCountdownCountsTheWholeAdSecondsLeftInTheBreak) {
  answer({{preroll("pre", {15.6, 14.7})}});
  // 29 is 15 + 14, the whole seconds of each ad (15.6 and 14.7), not 30.3 rounded.
  EXPECT_EQ(player->totalAdDuration(), 29);
  EXPECT_EQ(panel->midrolls, 1);
  const auto& calls = player->fwContext()->calls();
  // The program named in the ad request comes from the saved schedule's show title.
  EXPECT_TRUE(std::any_of(calls.begin(), calls.end(),
                          [](const std::string& call) { return call.find("Fresh Cuts") != std::string::npos; }));

  // The bar fades in over the video surface at the first ad.
  auto bar = player->adCountDownView();
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->superview(), player->movieContainerView());
  EXPECT_EQ(bar->frame(), (ui::Rect{0, 0, 320, 25}));
  EXPECT_EQ(player->learnMoreButton()->currentTitle(), "Learn More");
  EXPECT_TRUE(player->isCountingDown());

  auto slot = player->currentSlot();
  // The text shows the whole seconds left, 29 minus the playhead. At 27.5, 1.5 is left and shows
  // as 1. At 28.2, 0.8 is left and reads "now". Past the end, the label is hidden.
  const std::vector<std::pair<double, std::string>> ticks{
      {0, "Your video will begin in 29 seconds"},
      {27.5, "Your video will begin in 1 second"},
      {28.2, "Your video will begin now"},
      {30.1, "(hidden)"},
  };
  for (const auto& [playhead, text] : ticks) {
    SCOPED_TRACE(playhead);
    slot->setPlayheadForTesting(playhead);
    player->updateTimer();
    EXPECT_EQ(countdown(), text);
  }
  EXPECT_FALSE(player->isCountingDown());
}

TEST_F(ZarnTVPlayerBreakTest, TwoSlotsPlayInTurnAndTheStreamReopensAfterTheLast) {
  answer({{preroll("a", {15.6, 14.7}), preroll("b", {10})}});
  EXPECT_EQ(player->totalAdDuration(), 39);
  auto first = player->currentSlot();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->customId(), "a");

  // 30.3 seconds, the two ads of slot "a" together, moves play into slot "b".
  env.fastForwardBy(30300ms);  // the first slot's ads have played
  auto second = player->currentSlot();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->customId(), "b");
  EXPECT_TRUE(second->isVisible());
  // The second slot's playhead starts again at 0; the break has 10 s left, not 39.
  env.fastForwardBy(250ms);
  // 10 − 0.25 = 9.75 seconds left, shown as 9.
  EXPECT_EQ(countdown(), "Your video will begin in 9 seconds");
  EXPECT_EQ(player->contentOpenings(), 0);

  // Slot "b"'s 10 seconds end the break. The stream opens once, and the context, the slot and the
  // bar are all released.
  env.fastForwardBy(10s);
  EXPECT_EQ(player->contentOpenings(), 1);
  EXPECT_FALSE(player->fwContext());
  EXPECT_FALSE(player->currentSlot());
  EXPECT_FALSE(player->isCountingDown());
  EXPECT_FALSE(player->adCountDownView()->superview());
  // The reopened stream's asset loads on a thread of its own, and the stream plays once it has
  // landed on the main loop: waited for, so that the breadcrumbs read the same however loaded the
  // machine is. The break's own last word comes just before.
  const auto breadcrumbs = [] { return crash::Reporter::shared().breadcrumbs(); };
  ASSERT_TRUE(env.runUntil([&] { return breadcrumbs().back() == "TVAVPlayer: play"; }));
  const auto left = breadcrumbs();
  ASSERT_GE(left.size(), 2u);
  // The break's last breadcrumb comes just before the player's "play".
  EXPECT_EQ(left[left.size() - 2], "An ad just started...");
}

TEST_F(ZarnTVPlayerBreakTest, ABreakWithNothingToPlayReopensTheStreamAtOnce) {
  struct Case {
    const char* name;
    // With no answer, the request is failed instead, and only that case leaves the failure
    // breadcrumb.
    std::optional<ads::AdAnswer> answer;  // none: the request fails
    bool breadcrumb;
  };
  const std::vector<Case> cases{
      {"failed request", std::nullopt, true},
      {"no pre-roll slot", ads::AdAnswer{{{"mid", ads::kTimePositionClassMidroll, {{30, 640, 360, {}}}, {}}}}, false},
      {"ads of under a second", ads::AdAnswer{{preroll("pre", {0.6, 0.3})}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The crash reporter's breadcrumbs are shared, so failures are counted before and after each
    // case.
    const auto failures = [] {
      const auto crumbs = crash::Reporter::shared().breadcrumbs();
      return std::count(crumbs.begin(), crumbs.end(), "FW ad request failed. Will start playing video content...");
    };
    const auto failuresBefore = failures();
    // Each case gets a fresh player, so one case's break cannot carry into the next.
    player = ZarnTVPlayer::create();
    player->playPreroll();
    ASSERT_TRUE(player->fwContext());
    if (c.answer) {
      player->fwContext()->answerForTesting(*c.answer);
    } else {
      player->fwContext()->failForTesting("timed out");
    }
    env.runUntilIdle();
    EXPECT_EQ(player->contentOpenings(), 1);
    EXPECT_FALSE(player->currentSlot());
    EXPECT_FALSE(player->adCountDownView());
    EXPECT_EQ(failures() - failuresBefore, c.breadcrumb ? 1 : 0);
  }
}

TEST_F(ZarnTVPlayerBreakTest, TheEndOfASlotThatIsNoPrerollIsIgnored) {
  // The answer holds a pre-roll slot and a mid-roll slot. Only the pre-roll's end, matched by
  // `customId`, reopens the stream.
  answer({{preroll("pre", {15}), {"mid", ads::kTimePositionClassMidroll, {{30, 640, 360, {}}}, {}}}});
  auto slot = player->currentSlot();
  ns::NotificationCenter::defaultCenter().post(ads::kSlotEnded, player->fwContext().get(), {{"customId", "mid"}});
  EXPECT_EQ(player->currentSlot(), slot);
  EXPECT_EQ(player->contentOpenings(), 0);
  ns::NotificationCenter::defaultCenter().post(ads::kSlotEnded, player->fwContext().get(), {{"customId", "pre"}});
  EXPECT_EQ(player->contentOpenings(), 1);
}

TEST_F(ZarnTVPlayerBreakTest, WithAnExternalScreenTheAdsShowThereOnceTVOutHasStarted) {
  // While connected, the external screen makes `playPreroll` start TV-out and put the ad video in
  // the TV-out window. It is disconnected at the end.
  auto screen = ui::Screen::connectExternalScreen({1280, 720});
  auto& tvOut = ZARNTVOutManager::defaultManager();
  ASSERT_FALSE(tvOut.tvoutStarted());
  player->playPreroll();
  EXPECT_TRUE(tvOut.tvoutStarted());
  ASSERT_TRUE(player->fwContext());
  EXPECT_EQ(player->fwContext()->videoDisplayBase(), tvOut.tvoutWindow());
  ui::Screen::disconnectExternalScreen(screen);
}

TEST_F(ZarnTVPlayerBreakTest, LearnMorePausesTheAdAndClosingTheBrowserResumesIt) {
  // Called before the break is answered, so the browser's opening and closing reach the player.
  player->observeInAppBrowser();
  answer({{preroll("pre", {15})}});
  auto slot = player->currentSlot();
  player->learnMoreButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  env.runUntilIdle();
  EXPECT_EQ(slot->state(), ads::Slot::State::Paused);
  EXPECT_TRUE(player->fwContext()->isInAppViewOpen());
  env.fastForwardBy(60s);
  // Sixty seconds pass with the browser open, and the stream still does not reopen.
  EXPECT_EQ(player->contentOpenings(), 0);  // no watchdog: the browser holds the break

  player->fwContext()->closeInAppViewForTesting();
  env.runUntilIdle();
  EXPECT_EQ(slot->state(), ads::Slot::State::Playing);
  // After resuming, the 15-second ad plays out and the stream opens once.
  env.fastForwardBy(15s);
  EXPECT_EQ(player->contentOpenings(), 1);
}

TEST_F(ZarnTVPlayerBreakTest, StoppingEndsTheBreakAndNothingOfItStaysRegistered) {
  answer({{preroll("a", {15}), preroll("b", {15})}});
  std::weak_ptr<ads::Context> context = player->fwContext();
  auto current = player->currentSlot();
  // The second slot is still waiting in `temporalSlots()` when the player stops.
  auto waiting = player->temporalSlots().front();
  player->stop();
  EXPECT_EQ(player->state(), ZarnTVPlayer::kStateClosed);
  // Stopping releases the ad context: the weak pointer is the only thing that observes that.
  EXPECT_TRUE(context.expired());
  EXPECT_EQ(current->state(), ads::Slot::State::Stopped);
  EXPECT_EQ(waiting->state(), ads::Slot::State::Stopped);
  EXPECT_FALSE(player->isCountingDown());
  EXPECT_FALSE(player->adCountDownView()->superview());

  // Late ad events find nothing listening.
  ns::NotificationCenter::defaultCenter().post(ads::kSlotEnded, current.get(), {{"customId", "a"}});
  env.fastForwardBy(60s);
  EXPECT_EQ(player->contentOpenings(), 0);
  EXPECT_FALSE(player->currentSlot());
  // A second stop is expected to be harmless.
  player->stop();  // again: nothing more to end
}

}  // namespace
