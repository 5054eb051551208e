/*
 * Checks ScrubView, the seek bar whose knob position, time label and buffered range are all
 * derived from a total time, and the delegate calls it makes. Positions set from code only update
 * the label, through updateTimeLabel. A drag pauses the timer, reports label and thumbnail times
 * on every step and seeks once on lift or cancel. Unusable totals (zero or NaN), NaN positions and
 * invalid buffer starts are ignored rather than applied.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Classes/player/controls/ScrubView.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Touch.h"
#include "tests/support/OnScreen.h"
#include "tests/support/TestEnvironment.h"

namespace {

using ui::Rect;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct RecordingScrubDelegate : ScrubViewDelegate {
  std::vector<std::string> calls;
  // Times are truncated to whole seconds in the record, so "seek 150" stands for a time from 150
  // up to 151.
  void setNewPlaybackTime(double t) override { calls.push_back("seek " + std::to_string(int(t))); }
  void updateTimeLabel(double t) override { calls.push_back("label " + std::to_string(int(t))); }
  void pauseTimer() override { calls.push_back("pause"); }
  void resumeTimer() override { calls.push_back("resume"); }
  void displayThumbnail(double t) override { calls.push_back("thumb " + std::to_string(int(t))); }
};

class ScrubViewTest : public zarn::test::EnvironmentTest {
protected:
  // A 300-point bar whose 20-point knob travels 280 points: one point is one second of 280.
  std::shared_ptr<ScrubView> makeBar(double total = 280) {
    auto bar = ScrubView::create(Rect(10, 100, 300, 40), {}, total);
    bar->setDelegate(delegate);
    return bar;
  }
  std::shared_ptr<RecordingScrubDelegate> delegate = std::make_shared<RecordingScrubDelegate>();
};

TEST_F(ScrubViewTest, PositionsAreClampedScaledAndShownAboveTheKnob) {
  auto bar = makeBar(560);
  ASSERT_TRUE(bar->knobView());
  EXPECT_EQ(bar->knobView()->frame(), Rect(0, 10, 20, 20));
  // The 50-point label is centred over the 20-point knob, 0 + 10 − 25 = −15, and sits above the
  // bar at y −34.
  EXPECT_EQ(bar->tickLabel()->frame(), Rect(-15, -34, 50, 19));
  EXPECT_EQ(bar->tickLabel()->text(), "00:00");

  struct Case {
    double time;
    double knobX;
    const char* label;
  };
  // 101 s of 560 over 280 points is 50.5, which the expected 51 shows is rounded. −30 and 9999 are
  // clamped to 0 and 560 ("09:20"). NaN is ignored, so knob and label keep the 280 and "09:20" of
  // the case before it.
  for (const Case& c :
       {Case{101, 51, "01:41"}, Case{-30, 0, "00:00"}, Case{9999, 280, "09:20"}, Case{kNaN, 280, "09:20"}}) {
    SCOPED_TRACE(c.time);
    bar->setCurrentTime(c.time);
    EXPECT_EQ(bar->knobView()->frame(), Rect(c.knobX, 10, 20, 20));
    EXPECT_EQ(bar->tickLabel()->frame(), Rect(c.knobX - 15, -34, 50, 19));
    EXPECT_EQ(bar->tickLabel()->text(), c.label);
  }
  // Three label calls for four cases: the NaN position makes none.
  EXPECT_EQ(delegate->calls, (std::vector<std::string>{"label 101", "label 0", "label 560"}));

  // With no usable total time positions are ignored; a bar made while the duration is unknown has
  // neither knob nor label.
  for (double total : {0.0, kNaN}) {
    bar->setTotalTime(total);
    bar->setCurrentTime(10);
    // This is still 280 from the clamped 9999 case: with a total of 0 or NaN, the position of 10
    // is dropped.
    EXPECT_EQ(bar->knobView()->frame().x(), 280);
  }
  auto unknown = makeBar(kNaN);
  EXPECT_FALSE(unknown->knobView());
  EXPECT_EQ(unknown->tickLabel()->frame(), Rect(0, 0, 0, 0));
  EXPECT_FALSE(unknown->tickLabel()->superview());
  unknown->setCurrentTime(10);
  // Still three calls: a bar without a knob reports nothing for a position.
  EXPECT_EQ(delegate->calls.size(), 3u);
}

TEST_F(ScrubViewTest, ADragReportsTheTimeUnderTheFingerPinnedToBothEnds) {
  auto bar = makeBar();
  auto window = zarn::test::showOnScreen(bar);
  bar->tickLabel()->setHidden(true);
  bar->tickLabel()->setAlpha(0);

  // Touch-down pauses the timer and shows the label fully, undoing the hidden state and zero alpha
  // set above, but reports no time yet.
  auto drag = ui::Drag::touchDown({110, 120});
  EXPECT_TRUE(bar->isPressed());
  EXPECT_FALSE(bar->tickLabel()->isHidden());
  EXPECT_EQ(bar->tickLabel()->alpha(), 1);
  // Each moveBy offset is measured from the touch-down point, as the later steps confirm: 110 + 50
  // = 160 in the window, 150 in the bar, less half the 20-point knob gives 140.
  drag->moveBy({50, 0}, {});    // bar x 150: knob at 140
  drag->moveBy({400, 0}, {});   // past the right end
  drag->moveBy({-200, 0}, {});  // past the left end
  // Lifting seeks once, to the last reported time.
  drag->lift({});
  EXPECT_FALSE(bar->isPressed());
  EXPECT_EQ(delegate->calls, (std::vector<std::string>{"pause", "label 140", "thumb 140", "label 280", "thumb 280",
                                                       "label 0", "thumb 0", "seek 0"}));
  EXPECT_EQ(bar->knobView()->frame().x(), 0);

  // A cancelled touch still seeks, to the time of its last step.
  delegate->calls.clear();
  drag = ui::Drag::touchDown({110, 120});
  drag->moveBy({-20, 0}, {});
  // 110 + 60 = 170 in the window gives 150 s; this replaces the −20 step before it.
  drag->moveBy({60, 0}, {});
  drag->cancel();
  EXPECT_EQ(delegate->calls.back(), "seek 150");
  EXPECT_EQ(bar->newPlaybackTime(), 150);
}

TEST_F(ScrubViewTest, TheBufferedRangeIsDrawnOverTheTrackAndKeptWhileSeeking) {
  auto bar = makeBar(600);
  bar->setBufferBar(100, 250.5);
  // The range is scaled across the full 300-point width, not the knob's 280. 100 of 600 s gives
  // 50, and 250.5 s gives 125.25, which the expected 126 shows is rounded up.
  EXPECT_EQ(bar->bufferStartX(), 50);
  EXPECT_EQ(bar->bufferEndX(), 126);
  bar->displayIfNeeded();
  auto fills = bar->recordedDrawing().primitivesOfKind(ui::DrawingPrimitive::Kind::FillRoundedRect);
  ASSERT_EQ(fills.size(), 2u);
  // The track is a 5-point line centred in the 40-point bar, (40 − 5) / 2 = 17.5. The buffered
  // range is drawn over it with corner radius 2.5, half its height.
  EXPECT_EQ(fills[0].rect, Rect(0, 17.5, 300, 5));
  EXPECT_EQ(fills[0].color, ui::Color::white(0.1));
  EXPECT_EQ(fills[1].rect, Rect(50, 17.5, 76, 5));
  EXPECT_EQ(fills[1].color, ui::Color::whiteColor());
  EXPECT_EQ(fills[1].cornerRadius, 2.5);

  bar->setBufferBar(-1.0, 400);  // a seek in progress
  bar->setBufferBar(kNaN, 400);
  bar->setTotalTime(0);
  bar->setBufferBar(10, 20);
  // A negative start, a NaN start and a zero total each leave the range at 50 to 126; the zero
  // total is also logged as a divide by zero.
  EXPECT_EQ(bar->bufferStartX(), 50);
  EXPECT_EQ(bar->bufferEndX(), 126);
  EXPECT_TRUE(env.logs().contains("divide by zero"));
}

}  // namespace
