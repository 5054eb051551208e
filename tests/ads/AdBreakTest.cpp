// The ad break alone, with a host double that writes down what the break asks of it.

#include "Classes/ads/AdBreak.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Classes/ads/FreeWheelAdManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Find.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/vendor/ads/AdClient.h"
#include "platform/vendor/ads/AdContext.h"
#include "platform/vendor/ads/AdSlot.h"
#include "tests/support/OnScreen.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

// Records each call in the order the break makes it. playAd also really plays the slot, so the
// slot's clock drives the break forward.
class HostDouble : public AdBreakHost {
public:
  void playAd(ads::Slot& slot, bool opensBreak) override {
    calls.push_back("play " + slot.customId() + (opensBreak ? " (opens)" : ""));
    slot.play();
  }
  void resumeContent() override { calls.push_back("resume"); }
  // Tests may set parent to null to see the break play with no countdown.
  std::shared_ptr<ui::View> countdownParent() override { return parent; }
  void countdownShown() override { calls.push_back("shown"); }
  void requestFailed() override { calls.push_back("failed"); }

  std::shared_ptr<ui::View> parent = ui::View::create({0, 0, 320, 180});
  Lines calls;
};

// Builds a pre-roll slot with one 640x360 ad with a click URL for each duration given.
ads::AnsweredSlot preroll(const char* id, std::vector<double> durations) {
  ads::AnsweredSlot slot{id, ads::kTimePositionClassPreroll, {}, std::nullopt};
  for (double d : durations) slot.ads.push_back({d, 640, 360, "https://ads.example.com/click"});
  return slot;
}

class AdBreakTest : public zarn::test::EnvironmentTest {
protected:
  // Holding requests keeps the context off the network, so each test answers it through
  // answerForTesting. TearDown turns this off again for later tests.
  void SetUp() override { ads::setHoldsRequestsForTesting(true); }
  void TearDown() override { ads::setHoldsRequestsForTesting(false); }

  // The break gets a factory that makes the ad context. The result is false when no context could
  // be made, as the last part of the request test shows.
  bool request() {
    return adBreak->request([](std::shared_ptr<AdRequestCompletionListener> listener) {
      return FreeWheelAdManager::sharedInstance().submitAdRequestForZarnTVWithCurrentProgramName(
          "Show", std::move(listener), ui::View::create());
    });
  }

  // Requests a break and answers it (no answer: the request fails).
  void answer(const std::optional<ads::AdAnswer>& answer) {
    // A failed ASSERT here leaves only this helper, so the calling test goes on and fails at its
    // next check.
    ASSERT_TRUE(request());
    if (answer) {
      adBreak->context()->answerForTesting(*answer);
    } else {
      adBreak->context()->failForTesting("timed out");
    }
    // Delivers the answer and what follows from it without moving the clock.
    env.runUntilIdle();
  }

  std::string countdown() const {
    auto label = adBreak->countdownLabel();
    // Tells apart three states: no countdown bar, a hidden bar, and the text on show.
    return !label ? "(no bar)" : label->isHidden() ? "(hidden)" : label->text();
  }

  std::shared_ptr<HostDouble> host = std::make_shared<HostDouble>();
  // The countdown text comes from this format key, as in "Your video will begin in 38 seconds".
  std::shared_ptr<AdBreak> adBreak = AdBreak::create(host, {.countdownFormatKey = "video_will_begin"});
};

TEST_F(AdBreakTest, TheSlotsPlayInTurnUnderOneCountdownAndTheContentResumesOnceAtTheEnd) {
  answer(ads::AdAnswer{{preroll("a", {15.6, 14.7}), preroll("b", {10})}});
  // 39 is the sum of each ad's whole seconds, 15 + 14 + 10, where the raw sum would be 40.3.
  EXPECT_EQ(adBreak->totalSeconds(), 39);
  EXPECT_EQ(host->calls, (Lines{"play a (opens)", "shown"}));
  ASSERT_TRUE(adBreak->countdownView());
  EXPECT_EQ(adBreak->countdownView()->superview(), host->parent);
  env.fastForwardBy(250ms);
  // 0.25 s into the 39 s total leaves 38.75, shown as 38.
  EXPECT_EQ(countdown(), "Your video will begin in 38 seconds");

  env.fastForwardBy(30300ms);  // the first slot has ended; the second counts on from what is left
  EXPECT_EQ(adBreak->currentSlot()->customId(), "b");
  env.fastForwardBy(250ms);
  // At 30.8 s, slot b has played 0.5 s of its 10 s. That leaves 9.5 s, shown as 9.
  EXPECT_EQ(countdown(), "Your video will begin in 9 seconds");

  env.fastForwardBy(10s);
  // Each ad's start shows the countdown again.
  EXPECT_EQ(host->calls, (Lines{"play a (opens)", "shown", "shown", "play b", "shown", "resume"}));
  // At the end the break drops its context and its slot, and takes the countdown view out of the
  // host's view.
  EXPECT_FALSE(adBreak->context());
  EXPECT_FALSE(adBreak->currentSlot());
  EXPECT_FALSE(adBreak->isCountingDown());
  EXPECT_FALSE(adBreak->countdownView()->superview());
}

TEST_F(AdBreakTest, ABreakWithNothingToPlayResumesTheContentAtOnce) {
  struct Case {
    const char* name;
    std::optional<ads::AdAnswer> answer;
    Lines calls;
  };
  const std::vector<Case> cases{
      {"the request fails", std::nullopt, {"failed", "resume"}},
      {"no slot", ads::AdAnswer{}, {"resume"}},
      {"only a slot of no whole second", ads::AdAnswer{{preroll("short", {0.4})}}, {"resume"}},
      {"no pre-roll slot",
       ads::AdAnswer{{{"mid", ads::kTimePositionClassMidroll, {{15, 640, 360, ""}}, {}}}},
       {"resume"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The same break is reused for every case, so each answer also starts a new request over the
    // case before.
    host->calls.clear();
    answer(c.answer);
    // One more second, so a start or resume that came late would still be recorded.
    env.fastForwardBy(1s);
    EXPECT_EQ(host->calls, c.calls);
    EXPECT_FALSE(adBreak->currentSlot());
    EXPECT_TRUE(adBreak->pendingSlots().empty());
    EXPECT_FALSE(adBreak->countdownView());
  }
}

TEST_F(AdBreakTest, ANewRequestStopsTheBreakBeforeAndItsSlotNeverDrivesTheNewOne) {
  answer(ads::AdAnswer{{preroll("old", {15})}});
  auto old = adBreak->currentSlot();
  ASSERT_TRUE(old);
  ASSERT_TRUE(request());
  // The old slot is stopped as soon as the new request is made, before any answer arrives.
  EXPECT_EQ(old->state(), ads::Slot::State::Stopped);
  EXPECT_FALSE(adBreak->currentSlot());
  EXPECT_FALSE(adBreak->countdownView()->superview());
  adBreak->context()->answerForTesting(ads::AdAnswer{{preroll("new", {30})}});
  // 20 s is past the old 15 s ad's end, yet no resume is recorded, so the stopped slot no longer
  // drives the break.
  env.fastForwardBy(20s);
  EXPECT_EQ(host->calls, (Lines{"play old (opens)", "shown", "play new (opens)", "shown"}));

  // No request could be made: the host hears of it from the answer and resumes itself.
  auto none = [](std::shared_ptr<AdRequestCompletionListener>) { return std::shared_ptr<ads::Context>(); };
  EXPECT_FALSE(adBreak->request(none));
  EXPECT_FALSE(adBreak->context());
}

TEST_F(AdBreakTest, LearnMoreAndTheInAppBrowserHoldTheCurrentAd) {
  // Observed before the break starts, so the browser opening and closing reach this break.
  adBreak->observeInAppBrowser();
  answer(ads::AdAnswer{{preroll("pre", {15})}});
  env.fastForwardBy(5s);
  auto slot = adBreak->currentSlot();
  // The ad's view on a screen, where the in-app browser comes up over it.
  const auto screen = std::make_shared<ui::ViewController>();
  const auto window = zarn::test::showControllerOnScreen(screen);
  screen->view()->addSubview(host->parent);
  const auto learnMore = ui::touchablesShowing(adBreak->learnMoreButton()->currentTitle());
  ASSERT_FALSE(learnMore.empty());
  ASSERT_TRUE(learnMore[0].tap());
  env.runUntilIdle();
  EXPECT_EQ(slot->state(), ads::Slot::State::Paused);
  ASSERT_TRUE(adBreak->context()->isInAppViewOpen());
  // A minute passes while the browser is open and the break does not move on, because its slot
  // stays paused.
  env.fastForwardBy(60s);
  EXPECT_EQ(host->calls, (Lines{"play pre (opens)", "shown"}));

  const auto close = ui::touchablesShowing("Close");
  ASSERT_FALSE(close.empty());
  ASSERT_TRUE(close[0].tap());
  env.runUntilIdle();
  EXPECT_EQ(slot->state(), ads::Slot::State::Playing);
  // 5 s before the click plus these 10 s finish the 15 s ad, and the content resumes.
  env.fastForwardBy(10s);
  EXPECT_EQ(host->calls.back(), "resume");
}

TEST_F(AdBreakTest, AHostWithNoViewForTheCountdownStillPlaysTheBreak) {
  host->parent = nullptr;
  answer(ads::AdAnswer{{preroll("pre", {5})}});
  // With no parent view, the break makes no countdown and never calls countdownShown.
  EXPECT_FALSE(adBreak->countdownView());
  EXPECT_FALSE(adBreak->isCountingDown());
  env.fastForwardBy(6s);
  EXPECT_EQ(host->calls, (Lines{"play pre (opens)", "resume"}));
}

}  // namespace
