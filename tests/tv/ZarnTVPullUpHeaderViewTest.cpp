/*
 * Tests the ZMAutoScrollLabel ticker's pass timing and ZarnTVPullUpHeaderView's caption, layout,
 * button and ticker visibility. barTicker builds a ticker with the bar's own gap and speed
 * constants, so the timings match those in the bar. The header tests fix the wall clock in SetUp
 * and feed schedules through the fake service, restarting the coordinator's update timer each time
 * so the stored schedule changes.
 */
#include "Classes/tv/ZarnTVPullUpHeaderView.h"

#include <gtest/gtest.h>

#include "Classes/tv/ZMAutoScrollLabel.h"
#include "Classes/tv/ZarnTVCoordinator.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Find.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextMetrics.h"
#include "tests/support/OnScreen.h"
#include "tests/support/ScreenTest.h"
#include "tests/tv/TVScheduleReplies.h"

namespace {

using namespace std::chrono_literals;
using zarn::test::at;
using zarn::test::tvShow;

// The ticker as the bar sets it up.
std::shared_ptr<ZMAutoScrollLabel> barTicker(const std::string& text) {
  // A 200-point frame, narrower than the long test text, so the text overflows and scrolls.
  auto ticker = ZMAutoScrollLabel::create({0, 0, 200, 20});
  ticker->setEmptySpaceBetweenIteration(ZarnTVPullUpHeaderView::kTickerGap);
  ticker->setScrollSpeed(ZarnTVPullUpHeaderView::kTickerSpeed);
  ticker->setText(text);
  return ticker;
}

class ZMAutoScrollLabelTest : public zarn::test::EnvironmentTest {};

TEST_F(ZMAutoScrollLabelTest, APassTakesTheTextAndTheGapAtTheScrollSpeedThenTheTextRestsThreeSeconds) {
  const std::string text = "Live Now \"A rather long show title\" - and what it is about, at length";
  auto ticker = barTicker(text);
  const double g = ticker->emptySpaceBetweenIteration();
  const double w = ticker->singleTextWidth();
  // The gap is padded with whole spaces, so it is at least the requested 80 points but less than
  // 80 plus one space width.
  EXPECT_GE(g, 80);
  EXPECT_LT(g, 80 + ui::textWidth(" ", ticker->label()->font()));
  // The label holds two copies of the text, so the second copy can take the first one's place at
  // the end of a pass.
  EXPECT_EQ(ticker->label()->text(), text + ticker->paddingText() + text);
  // The pass covers one text width plus the gap at the 60 points per second this test assumes; for
  // example, w = 300 and g = 80 give 380 / 60, about 6.33 s.
  const double pass = (w + g) / 60;

  ticker->startOver();
  env.fastForwardBy(2900ms);
  // After startOver the text rests at x 0 for 3 s before the first pass.
  EXPECT_EQ(ticker->state(), ZMAutoScrollLabel::kStateIdle);
  EXPECT_EQ(ticker->label()->frame().x(), 0);
  env.fastForwardBy(100ms);  // 3 s: the pass starts
  EXPECT_EQ(ticker->state(), ZMAutoScrollLabel::kStatePassing);
  // The second copy ends where the first began.
  EXPECT_DOUBLE_EQ(ticker->label()->frame().x(), -(w + g));

  env.fastForwardBy(ns::seconds(pass - 0.01));
  EXPECT_EQ(ticker->state(), ZMAutoScrollLabel::kStatePassing);
  env.fastForwardBy(20ms);
  EXPECT_EQ(ticker->state(), ZMAutoScrollLabel::kStateIdle);
  // After a pass the label snaps back to x 0 and rests another 3 s, so the next pass starts
  // between 2.9 and 3.1 s later.
  EXPECT_EQ(ticker->label()->frame().x(), 0);
  env.fastForwardBy(2900ms);
  EXPECT_EQ(ticker->state(), ZMAutoScrollLabel::kStateIdle);
  env.fastForwardBy(200ms);
  EXPECT_EQ(ticker->state(), ZMAutoScrollLabel::kStatePassing);
}

TEST_F(ZMAutoScrollLabelTest, StoppingMidPassLetsThePassEndUnseenAndArmsNothing) {
  auto ticker = barTicker("Live Now \"Show\" - about it");
  ticker->startOver();
  env.fastForwardBy(3100ms);
  ASSERT_EQ(ticker->state(), ZMAutoScrollLabel::kStatePassing);
  // A stop during a pass lets it finish, but no further pass is armed even after 60 s.
  ticker->stopAnimation();
  env.fastForwardBy(60s);
  EXPECT_EQ(ticker->state(), ZMAutoScrollLabel::kStateIdle);
  EXPECT_FALSE(ticker->isPassPending());

  // Started again, passes go on as before.
  ticker->startOver();
  env.fastForwardBy(3100ms);
  EXPECT_EQ(ticker->state(), ZMAutoScrollLabel::kStatePassing);
}

TEST_F(ZMAutoScrollLabelTest, StartingWhileAPassRunsChangesNothingAndAnEqualTextOrGapIsIgnored) {
  auto ticker = barTicker("Live Now \"Show\" - about it");
  const auto padding = ticker->paddingText();
  // Setting the same gap leaves the padding untouched.
  ticker->setEmptySpaceBetweenIteration(ZarnTVPullUpHeaderView::kTickerGap);
  EXPECT_EQ(ticker->paddingText(), padding);
  ticker->startOver();
  env.fastForwardBy(3100ms);
  const auto during = ticker->label()->frame();
  // Starting during a pass neither restarts it nor queues another pass, and setting the same text
  // leaves the frame unchanged.
  ticker->startAnimation();
  EXPECT_EQ(ticker->label()->frame(), during);
  EXPECT_FALSE(ticker->isPassPending());
  ticker->setText("Live Now \"Show\" - about it");
  EXPECT_EQ(ticker->label()->frame(), during);
}

class ZarnTVPullUpHeaderViewTest : public zarn::test::ScreenTest {
protected:
  // Fixes wall time so that show a is on air in the first schedule test.
  void SetUp() override { env.clock().setWallTime(at("2026-01-01 11:40")); }

  // The coordinator made, with the schedule it fetched stored.
  void scheduleIs(const ns::Value& shows) {
    // Each call serves the given schedule and restarts the update timer; settle lets the fetch
    // store it.
    zarn::test::answerTVSchedule(service, shows);
    ZarnTVCoordinator::defaultCoordinator().restartScheduleUpdateTimer();
    settle();
  }
};

TEST_F(ZarnTVPullUpHeaderViewTest, TheTickerNamesTheShowOnAirAndKeepsItsTextWhenNoneQualifies) {
  scheduleIs(
      {tvShow("a", "2026-01-01T11:00:00Z"), tvShow("b", "2026-01-01T12:00:00Z"), tvShow("c", "2026-01-01T13:00:00Z")});
  auto bar = ZarnTVPullUpHeaderView::create({0, 0, 320, 50});
  EXPECT_EQ(bar->captionLabel()->text(), "Live Now \"Show a\" - about a");
  env.fastForwardBy(3100ms);
  EXPECT_EQ(bar->captionLabel()->state(), ZMAutoScrollLabel::kStatePassing);

  // Later the stored list holds only the last show, which never qualifies: the stale name stays.
  env.clock().setWallTime(at("2026-01-01 13:10"));
  // When c is the only stored show it never qualifies, so the caption keeps the stale name of show
  // a.
  scheduleIs({tvShow("c", "2026-01-01T13:00:00Z")});
  EXPECT_EQ(bar->captionLabel()->text(), "Live Now \"Show a\" - about a");

  // Once d follows c, c qualifies and the caption changes to it.
  scheduleIs({tvShow("c", "2026-01-01T13:00:00Z"), tvShow("d", "2026-01-01T14:00:00Z")});
  EXPECT_EQ(bar->captionLabel()->text(), "Live Now \"Show c\" - about c");
}

TEST_F(ZarnTVPullUpHeaderViewTest, WithoutAScheduleTheBarShowsNoTextAndLaysOutLogoTickerAndButton) {
  auto bar = ZarnTVPullUpHeaderView::create({0, 0, 320, 50});
  // With no schedule stored, the caption is empty.
  EXPECT_EQ(bar->captionLabel()->text(), "");
  bar->layoutIfNeeded();
  const auto logo = bar->logo()->frame();
  EXPECT_EQ(logo.x(), 10);
  EXPECT_DOUBLE_EQ(logo.midY(), 25);
  // In a 320 by 50 bar the logo sits at x 10, centred at y 25, and the 40-point button is flush
  // right at x 280. For example, a 60-point logo puts the caption at x 80 with width 200.
  EXPECT_EQ(bar->pullUpButton()->frame(), ui::Rect(280, 5, 40, 40));
  EXPECT_EQ(bar->captionLabel()->frame().x(), logo.width() + 20);
  EXPECT_EQ(bar->captionLabel()->frame().width(), 320 - logo.width() - 40 - 20);
}

TEST_F(ZarnTVPullUpHeaderViewTest, TheButtonOnlyPostsAndItsImageFollowsThePanel) {
  auto bar = ZarnTVPullUpHeaderView::create({0, 0, 320, 50});
  int posts = 0;
  auto token = ns::NotificationCenter::defaultCenter().addObserver(kZarnTVHeaderExpandButtonTappedNotification,
                                                                   [&](const auto&) { ++posts; });
  const auto imageName = [&] { return bar->pullUpButton()->imageForState(ui::ControlStateNormal)->name(); };
  // A tap only posts the notification; the image stays unchanged until setShowPullUpButton is
  // called.
  bar->pullUpButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  EXPECT_EQ(posts, 1);
  EXPECT_EQ(imageName(), ZarnTVPullUpHeaderView::kExpandImage);
  EXPECT_TRUE(bar->showPullUpButton());
  // A new bar's first change (an opening before any docking) shows the collapse image.
  bar->setShowPullUpButton(false);
  EXPECT_EQ(imageName(), ZarnTVPullUpHeaderView::kCollapseImage);
  bar->setShowPullUpButton(true);
  EXPECT_EQ(imageName(), ZarnTVPullUpHeaderView::kExpandImage);

  // Hiding the ticker sets its alpha to 0 and drops any pending pass; showing it restores alpha 1
  // and arms a pass.
  bar->setShowTicker(false);
  EXPECT_EQ(bar->captionLabel()->alpha(), 0);
  EXPECT_FALSE(bar->captionLabel()->isPassPending());
  bar->setShowTicker(true);
  EXPECT_EQ(bar->captionLabel()->alpha(), 1);
  EXPECT_TRUE(bar->captionLabel()->isPassPending());
}

TEST_F(ZarnTVPullUpHeaderViewTest, TheButtonIsReachedByTheNameOfWhatItWillDo) {
  auto bar = ZarnTVPullUpHeaderView::create({0, 0, 320, 50});
  const auto window = zarn::test::showOnScreen(bar);
  int posts = 0;
  auto token = ns::NotificationCenter::defaultCenter().addObserver(kZarnTVHeaderExpandButtonTappedNotification,
                                                                   [&](const auto&) { ++posts; });
  bar->setShowPullUpButton(true);
  // The button's accessible name follows the action the image shows, so only "Expand TV" or
  // "Collapse TV" can be tapped at a time, and each tap posts.
  EXPECT_TRUE(ui::tapShowing("Expand TV"));
  bar->setShowPullUpButton(false);
  EXPECT_FALSE(ui::tapShowing("Expand TV"));
  EXPECT_TRUE(ui::tapShowing("Collapse TV"));
  EXPECT_EQ(posts, 2);
}

}  // namespace
