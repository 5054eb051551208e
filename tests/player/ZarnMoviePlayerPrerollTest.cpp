/*
 * Drives the pre-roll controller through a fake host player and a scripted ad context, then reads
 * back the countdown bar, the slots and how often the host started the content. Each test calls
 * playPreroll, then answers or fails the pending request on fwContext, then moves the
 * environment's clock forward. The host's playContent counter shows when the pre-roll handed over
 * to the content. SetUp makes the ad library hold its requests, so every request waits for the
 * test's answer.
 */
#include "Classes/player/ZarnMoviePlayerPreroll.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/model/Rendition.h"
#include "Classes/model/Video.h"
#include "platform/foundation/NotificationCenter.h"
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

// The player as the pre-roll sees it: a landscape view with the preload view on top.
class FakePlayer : public ZarnMoviePlayerPrerollHost {
public:
  // The preload view is the first subview added, so it starts at the front of the subview list.
  // The tests expect it to stay there, with the bar at the back.
  FakePlayer() { view->addSubview(preloadView); }
  std::shared_ptr<ui::View> prerollPlayerView() override { return view; }
  void sendPreloadViewToBack() override { view->sendSubviewToBack(preloadView); }
  // Counts hand-offs to the content. Each test expects exactly one, and none while an ad is still
  // counting down.
  void playContent() override { ++contentStarts; }

  std::shared_ptr<ui::View> view = ui::View::create({0, 0, 480, 320});
  std::shared_ptr<ui::View> preloadView = ui::View::create({0, 0, 480, 320});
  int contentStarts = 0;
};

class ZarnMoviePlayerPrerollTest : public zarn::test::EnvironmentTest {
protected:
  // Holding requests keeps each ad request pending until answerForTesting or failForTesting
  // settles it.
  void SetUp() override { ads::setHoldsRequestsForTesting(true); }

  static std::shared_ptr<Video> video() {
    auto video = Video::initFromDictionary({{"isrc", "USV111300001"}, {"duration_in_seconds", 215}});
    video->setRenditions(
        Video::Renditions{Rendition::initFromDictionary({{"url", "https://streams.zarn.com/a.m3u8"}})});
    return video;
  }

  // Requests the pre-roll and answers it with `answer`.
  void answer(const ads::AdAnswer& answer) {
    // Each call starts a new request on the same preroll, which is how the slot-replacement test
    // makes its second request.
    preroll->playPreroll(video(), player->view);
    ASSERT_TRUE(preroll->fwContext());
    preroll->fwContext()->answerForTesting(answer);
    env.runUntilIdle();
  }

  std::string countdown() const {
    auto label = preroll->adCountDownLabel();
    // Keeps a missing bar and a hidden label distinct from real text, so a failed expectation
    // shows which of the three it saw.
    return !label ? "(no bar)" : label->isHidden() ? "(hidden)" : label->text();
  }

  std::shared_ptr<FakePlayer> player = std::make_shared<FakePlayer>();
  std::shared_ptr<ZarnMoviePlayerPreroll> preroll = ZarnMoviePlayerPreroll::create(player);
};

TEST_F(ZarnMoviePlayerPrerollTest, TheCountdownRunsToTheContentAcrossEveryAdOfEverySlot) {
  struct Case {
    const char* name;
    ads::AdAnswer answer;
  };
  const std::vector<Case> cases{
      {"one slot of 15 s and 30 s ads", {{{"pre", 1, {{15, 640, 360, {}}, {30, 640, 360, {}}}, {}}}}},
      {"a slot of 15 s, then one of 30 s",
       {{{"a", 1, {{15, 640, 360, {}}}, {}}, {"b", 1, {{30, 640, 360, {}}}, {}}, {"mid", 2, {}, 60.0}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh player and preroll, because the previous case already ran through to
    // the content.
    player = std::make_shared<FakePlayer>();
    preroll = ZarnMoviePlayerPreroll::create(player);
    answer(c.answer);
    EXPECT_EQ(preroll->totalAdsDuration(), 45);

    // The bar fades in over the player's view, above the preload view.
    auto bar = preroll->adCounterDownView();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->superview(), player->view);
    EXPECT_EQ(player->view->subviews().front(), player->preloadView);
    EXPECT_EQ(player->view->subviews().back(), bar);
    EXPECT_EQ(bar->frame(), (ui::Rect{0, 0, 480, 25}));
    EXPECT_EQ(preroll->learnMoreButton()->currentTitle(), "Learn More");

    // Each step adds to the time already run. With 45 s of ads, the label shows the whole seconds
    // left, rounded down: 44.75 s left shows 44, 29.75 s left shows 29, exactly 1.0 s gives the
    // singular "1 second", and 0.5 s gives "now". In the second case, the "mid" slot's 60 s is
    // left out of the 45 s total.
    const std::vector<std::pair<ns::Duration, std::string>> ticks{
        {250ms, "Your video will begin in 44 seconds"},
        {15000ms, "Your video will begin in 29 seconds"},  // 15.25 s in: the second ad
        {28750ms, "Your video will begin in 1 second"},    // 44.0 s in
        {500ms, "Your video will begin now"},              // 44.5 s in
    };
    for (const auto& [step, text] : ticks) {
      env.fastForwardBy(step);
      EXPECT_EQ(countdown(), text);
    }
    EXPECT_EQ(player->contentStarts, 0);
    // At 45 s the content starts once, and the bar, the countdown and the ad context are all gone
    // together.
    env.fastForwardBy(500ms);  // 45 s: the last slot ends
    EXPECT_EQ(player->contentStarts, 1);
    EXPECT_FALSE(preroll->isCountingDown());
    EXPECT_FALSE(bar->superview());
    EXPECT_FALSE(preroll->fwContext());
  }
}

TEST_F(ZarnMoviePlayerPrerollTest, NothingToPlayGoesStraightToTheContentWithoutABar) {
  struct Case {
    const char* name;
    std::optional<ads::AdAnswer> answer;  // none: the request fails
  };
  // A failed request, a reply without a pre-roll slot and a pre-roll under one whole second all
  // start the content at once.
  const std::vector<Case> cases{
      {"failed request", std::nullopt},
      {"no pre-roll slot", ads::AdAnswer{{{"mid", 2, {{30, 640, 360, {}}}, {}}}}},
      {"pre-roll of under a second", ads::AdAnswer{{{"pre", 1, {{0.6, 640, 360, {}}}, {}}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One preroll serves all three cases, so the counter is reset and each case also shows that a
    // used preroll takes a new request.
    player->contentStarts = 0;
    preroll->playPreroll(video(), player->view);
    auto context = preroll->fwContext();
    if (c.answer) {
      context->answerForTesting(*c.answer);
    } else {
      context->failForTesting("time-out");
    }
    env.runUntilIdle();
    EXPECT_EQ(player->contentStarts, 1);
    EXPECT_FALSE(preroll->adCounterDownView());
    EXPECT_TRUE(preroll->temporalSlots().empty());
    // The context stays to hear the content's states.
    EXPECT_EQ(preroll->fwContext(), context);
    // A further minute shows that no late timer starts the content a second time.
    env.fastForwardBy(60s);
    EXPECT_EQ(player->contentStarts, 1);
  }
}

TEST_F(ZarnMoviePlayerPrerollTest, ASlotWithoutAdsCountsItsWholeSecondsAndANewRequestDropsTheOldSlots) {
  // A slot with no ads but a 29.7 s duration counts as 29 whole seconds, and it is already playing
  // once answered.
  answer({{{"pre", 1, {}, 29.7}}});
  EXPECT_EQ(preroll->totalAdsDuration(), 29);
  auto old = preroll->currentSlot();
  ASSERT_TRUE(old);
  EXPECT_EQ(old->state(), ads::Slot::State::Playing);

  // The next video of the same player: the old slot stops and never comes back.
  answer({{{"next", 1, {{10, 640, 360, {}}}, {}}}});
  EXPECT_EQ(old->state(), ads::Slot::State::Stopped);
  EXPECT_EQ(preroll->currentSlot()->customId(), "next");
  EXPECT_EQ(preroll->totalAdsDuration(), 10);
  env.fastForwardBy(250ms);
  // 10 s minus 0.25 s leaves 9.75 s, shown as 9.
  EXPECT_EQ(countdown(), "Your video will begin in 9 seconds");
  env.fastForwardBy(10s);
  EXPECT_EQ(player->contentStarts, 1);
}

TEST_F(ZarnMoviePlayerPrerollTest, LearnMoreAndTheBackgroundHoldTheAdUntilTheyEnd) {
  // The player's view fills a screen, where the in-app browser comes up over it.
  const auto screen = std::make_shared<ui::ViewController>();
  const auto window = zarn::test::showControllerOnScreen(screen);
  // The player's view is sized to the screen so that the in-app browser opened by Learn More comes
  // up over it.
  player->view->setFrame(screen->view()->bounds());
  screen->view()->addSubview(player->view);
  answer({{{"pre", 1, {{15, 640, 360, "https://x.zarn.com/1"}}, {}}}});
  env.fastForwardBy(5s);
  auto slot = preroll->currentSlot();

  // Taps the button by its visible title, which shows that it is actually on screen, not only that
  // it exists.
  const auto learnMore = ui::tapShowing(preroll->learnMoreButton()->currentTitle());
  ASSERT_TRUE(learnMore) << learnMore.said;
  env.runUntilIdle();
  EXPECT_EQ(slot->state(), ads::Slot::State::Paused);
  EXPECT_EQ(preroll->fwContext()->inAppViewURL(), "https://x.zarn.com/1");
  // With the browser up the slot stays paused: after a minute the label still shows the 10 s left
  // at the 5 s mark of the 15 s ad.
  env.fastForwardBy(60s);
  EXPECT_EQ(player->contentStarts, 0);
  EXPECT_EQ(countdown(), "Your video will begin in 10 seconds");

  ASSERT_TRUE(ui::tapShowing("Close"));
  env.runUntilIdle();
  EXPECT_EQ(slot->state(), ads::Slot::State::Playing);

  // Going to the background holds the ad just as the browser did. After returning to the
  // foreground, the remaining 10 s run out and the content starts exactly then.
  preroll->enterBackground();
  env.fastForwardBy(60s);
  EXPECT_EQ(player->contentStarts, 0);
  preroll->enterForeground();
  env.fastForwardBy(10s);
  EXPECT_EQ(player->contentStarts, 1);
}

}  // namespace
