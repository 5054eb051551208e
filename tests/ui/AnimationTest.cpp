/*
 * Exercises the UI kit's animation model under the test environment's virtual clock. Block
 * animations set model values at once and complete after delay plus duration. A new animation cuts
 * off a running one whose position it overlaps, while one on another property runs on. Layer
 * keyframe animations, presentation values, and frames under transforms are checked too.
 * fastForwardBy advances virtual time and fires what comes due; runUntilIdle runs the pending
 * run-loop turns.
 */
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

// 0.2 delay + 0.3 duration = 0.5 s, so nothing completes at 499 ms and the completion fires at
// exactly 500 ms.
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
  // A center change overlaps the first animation's frame change on the same view, so it interrupts
  // that one; the other view's fade is left running.
  View::animateWithDuration(
      1.0,
      [&] {
        view->setCenter({50, 50});
      },
      [&](bool f) { events.push_back(std::string("second ") + (f ? "finished" : "interrupted")); });
  EXPECT_TRUE(events.empty());  // the interrupted completion runs on the next run-loop turn
  env.runUntilIdle();
  EXPECT_EQ(events, (std::vector<std::string>{"first interrupted"}));
  // At 1.5 s the other view's fade, due at 1.0 s, has finished, and so has the second animation,
  // due at 1.5 s.
  env.fastForwardBy(1s);
  EXPECT_EQ(events, (std::vector<std::string>{"first interrupted", "other finished", "second finished"}));
}

TEST_F(AnimationTest, WithAnimationsOffTheCompletionRunsOnTheNextTurnAsFinished) {
  auto view = View::create(Rect(0, 0, 10, 10));
  std::optional<bool> finished;
  // The block still runs its changes, but its completion is deferred to the next turn and reports
  // finished.
  View::performWithoutAnimation([&] {
    View::animateWithDuration(
        5.0, [&] { view->setAlpha(0.2); }, [&](bool f) { finished = f; });
  });
  // Animations are on again once performWithoutAnimation returns.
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
  // The completion adds 1 when the animation finishes and 100 when it is cut off, so the total
  // shows both how many ended and how they ended.
  view->addLayerAnimation("slide", slide, [&](bool finished) { stops += finished ? 1 : 100; });
  ASSERT_EQ(view->layer().animations.count("slide"), 1u);
  env.fastForwardBy(400ms);
  EXPECT_EQ(stops, 1);
  // By default the animation is removed from the layer when it completes.
  EXPECT_TRUE(view->layer().animations.empty());

  slide.removedOnCompletion = false;
  slide.fillMode = "forwards";
  view->addLayerAnimation("slide", slide, [&](bool finished) { stops += finished ? 1 : 100; });
  env.fastForwardBy(1s);
  // Only one more completion is counted, yet with forwards fill the animation stays listed on the
  // layer after it ends.
  EXPECT_EQ(stops, 2);
  EXPECT_EQ(view->layer().animations.count("slide"), 1u);
  view->removeAllLayerAnimations();
  EXPECT_TRUE(view->layer().animations.empty());
}

}  // namespace

namespace {

class PresentationTest : public zarn::test::EnvironmentTest {};

// Traced: the fade takes alpha from 1 to 0 over 0 to 1000 ms. The move, started at 250 ms, takes
// center.x from 50 to 150 over 500 ms. At 500 ms both are half done.
TEST_F(PresentationTest, AFadeSurvivesAnUnrelatedMoveAndShowsItsProgress) {
  auto view = View::create(Rect(0, 0, 100, 100));
  std::vector<std::string> events;
  View::animateWithDuration(
      1.0, 0, ui::AnimationOptionCurveLinear, [&] { view->setAlpha(0); },
      [&](bool f) { events.push_back(std::string("fade ") + (f ? "finished" : "interrupted")); });
  env.fastForwardBy(250ms);
  View::animateWithDuration(
      0.5, 0, ui::AnimationOptionCurveLinear,
      [&] {
        view->setCenter({150, 50});
      },
      [&](bool f) { events.push_back(std::string("move ") + (f ? "finished" : "interrupted")); });
  env.fastForwardBy(250ms);
  // Half way through the fade the view still shows; the model already reads the end value.
  EXPECT_EQ(view->alpha(), 0);
  EXPECT_DOUBLE_EQ(view->presentation().alpha, 0.5);
  EXPECT_DOUBLE_EQ(view->presentation().center.x, 100);
  EXPECT_EQ(view->center(), (ui::Point{150, 50}));
  env.fastForwardBy(500ms);
  // The move ends at 750 ms and the fade at 1000 ms, hence this order.
  EXPECT_EQ(events, (std::vector<std::string>{"move finished", "fade finished"}));
  EXPECT_EQ(view->presentation().alpha, 0);

  // A second fade of the same property does interrupt.
  View::animateWithDuration(
      1.0, [&] { view->setAlpha(1); }, [&](bool f) { events.push_back(f ? "in" : "in cut"); });
  // Alpha again, and the same property, so the earlier alpha animation is cut off.
  View::animateWithDuration(1.0, [&] { view->setAlpha(0.5); });
  env.runUntilIdle();
  EXPECT_EQ(events.back(), "in cut");
}

TEST_F(PresentationTest, KeyFramePositionFollowsItsKeyTimesAndStaysWhenItFillsForwards) {
  auto view = View::create(Rect(0, 0, 20, 20));
  ui::LayerAnimation slide;
  slide.keyPath = "position";
  // keyTimes give the first leg (x 10 to 110) 0.8 s and the second leg (y 10 to 110) 0.2 s.
  slide.values = {{10, 10}, {110, 10}, {110, 110}};
  slide.keyTimes = {0, 0.8, 1};
  slide.timingFunctions = {"linear", "linear"};
  slide.duration = 1;
  slide.removedOnCompletion = false;
  slide.fillMode = "forwards";
  bool stopped = false;
  view->addLayerAnimation("slide", slide, [&](bool finished) { stopped = finished; });
  // The dictionary key is not the key path: the layer knows the animation by its key path.
  EXPECT_EQ(view->presentation().center, (ui::Point{10, 10}));
  view->removeAllLayerAnimations();
  view->addLayerAnimation("position", slide, [&](bool finished) { stopped = finished; });
  env.fastForwardBy(400ms);
  // At 400 ms the first leg is half done: 0.4 / 0.8 puts x at 60.
  EXPECT_EQ(view->presentation().center, (ui::Point{60, 10}));
  env.fastForwardBy(500ms);
  // At 900 ms the second leg is half done: (0.9 - 0.8) / 0.2 puts y at 60.
  EXPECT_EQ(view->presentation().center, (ui::Point{110, 60}));
  env.fastForwardBy(200ms);
  EXPECT_TRUE(stopped);
  EXPECT_EQ(view->presentation().center, (ui::Point{110, 110}));
  // The model center never moves; only the presentation shows the held end value.
  EXPECT_EQ(view->center(), (ui::Point{10, 10}));
  view->removeAllLayerAnimations();
  // With the animation gone, the presentation falls back to the model's center.
  EXPECT_EQ(view->presentation().center, (ui::Point{10, 10}));
}

TEST_F(PresentationTest, FramesOfTurnedAndScaledViewsKeepTheirBounds) {
  // A landscape box: a quarter turn, then a frame of odd width.
  auto box = View::create(Rect(0, 0, 200, 100));
  box->setTransform(ui::AffineTransform::makeRotation(M_PI / 2));
  // Under a quarter turn, the frame's width and height map to the bounds' height and width.
  box->setFrame(Rect(10, 20, 101, 57));
  EXPECT_EQ(box->frame(), Rect(10, 20, 101, 57));
  EXPECT_EQ(box->bounds().size, (ui::Size{57, 101}));
  box->setBounds(Rect(0, 0, 80, 40));
  // Setting bounds keeps the center of the earlier frame: (10 + 101/2, 20 + 57/2) = (60.5, 48.5).
  EXPECT_EQ(box->center(), (ui::Point{60.5, 48.5}));
  EXPECT_EQ(box->frame().size, (ui::Size{40, 80}));

  auto scaled = View::create(Rect(0, 0, 10, 10));
  scaled->setTransform(ui::AffineTransform::makeScale(2, 0.5));
  scaled->setFrame(Rect(0, 0, 100, 50));
  // Scale (2, 0.5) makes a 100 x 50 frame from 50 x 100 bounds.
  EXPECT_EQ(scaled->bounds().size, (ui::Size{50, 100}));
  EXPECT_EQ(scaled->frame(), Rect(0, 0, 100, 50));
}

}  // namespace
