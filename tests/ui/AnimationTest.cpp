#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/ui/Animator.h"
#include "platform/ui/View.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace std::chrono_literals;

using ui::Rect;
using ui::View;

class AnimationTest : public zarn::test::EnvironmentTest {};

TEST_F(AnimationTest, ValuesApplyAtOnceAndTheCompletionWaitsForDelayPlusDuration) {
  auto view = View::create(Rect(0, 0, 10, 10));
  std::optional<bool> finished;
  View::animateWithDuration(
      0.3, 0.2, ui::AnimationOptionCurveEaseOut, [&] { view->setAlpha(0); }, [&](bool f) { finished = f; });
  EXPECT_EQ(view->alpha(), 0);
  ASSERT_EQ(ui::runningAnimations().size(), 1u);
  EXPECT_EQ(ui::runningAnimations()[0].delay, 0.2);
  EXPECT_EQ(ui::runningAnimations()[0].options, ui::AnimationOptionCurveEaseOut);
  env.fastForwardBy(499ms);
  EXPECT_FALSE(finished.has_value());
  env.fastForwardBy(1ms);
  EXPECT_EQ(finished, true);
  EXPECT_TRUE(ui::runningAnimations().empty());
}

TEST_F(AnimationTest, ANewAnimationOfTheSameViewInterruptsTheRunningOne) {
  auto view = View::create(Rect(0, 0, 10, 10));
  auto other = View::create(Rect(0, 0, 10, 10));
  std::vector<std::string> events;
  View::animateWithDuration(
      1.0, [&] { view->setFrame(Rect(0, 0, 20, 20)); },
      [&](bool f) { events.push_back(std::string("first ") + (f ? "finished" : "interrupted")); });
  View::animateWithDuration(
      1.0, [&] { other->setAlpha(0.5); },
      [&](bool f) { events.push_back(std::string("other ") + (f ? "finished" : "interrupted")); });
  env.fastForwardBy(500ms);
  View::animateWithDuration(
      1.0,
      [&] {
        view->setCenter({50, 50});
      },
      [&](bool f) { events.push_back(std::string("second ") + (f ? "finished" : "interrupted")); });
  EXPECT_TRUE(events.empty());  // the interrupted completion runs on the next run-loop turn
  env.runUntilIdle();
  EXPECT_EQ(events, (std::vector<std::string>{"first interrupted"}));
  env.fastForwardBy(1s);
  EXPECT_EQ(events, (std::vector<std::string>{"first interrupted", "other finished", "second finished"}));
}

TEST_F(AnimationTest, WithAnimationsOffTheCompletionRunsOnTheNextTurnAsFinished) {
  auto view = View::create(Rect(0, 0, 10, 10));
  std::optional<bool> finished;
  View::performWithoutAnimation([&] {
    View::animateWithDuration(
        5.0, [&] { view->setAlpha(0.2); }, [&](bool f) { finished = f; });
  });
  EXPECT_TRUE(View::areAnimationsEnabled());
  EXPECT_FALSE(finished.has_value());
  env.runUntilIdle();
  EXPECT_EQ(finished, true);
  EXPECT_EQ(view->alpha(), 0.2);
}

TEST_F(AnimationTest, LayerAnimationStaysUntilItEndsUnlessItFillsForwards) {
  auto view = View::create(Rect(0, 0, 10, 10));
  ui::LayerAnimation slide;
  slide.keyPath = "position";
  slide.values = {{5, 5}, {15, 5}};
  slide.duration = 0.4;
  int stops = 0;
  view->addLayerAnimation("slide", slide, [&](bool finished) { stops += finished ? 1 : 100; });
  ASSERT_EQ(view->layer().animations.count("slide"), 1u);
  env.fastForwardBy(400ms);
  EXPECT_EQ(stops, 1);
  EXPECT_TRUE(view->layer().animations.empty());

  slide.removedOnCompletion = false;
  slide.fillMode = "forwards";
  view->addLayerAnimation("slide", slide, [&](bool finished) { stops += finished ? 1 : 100; });
  env.fastForwardBy(1s);
  EXPECT_EQ(stops, 2);
  EXPECT_EQ(view->layer().animations.count("slide"), 1u);
  view->removeAllLayerAnimations();
  EXPECT_TRUE(view->layer().animations.empty());
}

}  // namespace
