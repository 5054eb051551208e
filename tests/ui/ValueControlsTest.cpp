/*
 * Tests value controls (slider, date picker, map view, segmented control, volume view) by
 * recording the events their closures receive through addTarget or a delegate, and comparing the
 * exact order or count. Changes made by simulated touches send events, while values set by the
 * program send none. A control in no window refuses touches, so each test calls showOnScreen first
 * and keeps the returned window alive.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/ui/MapView.h"
#include "platform/ui/Picker.h"
#include "platform/ui/ValueControls.h"
#include "tests/support/OnScreen.h"
#include "tests/support/TestEnvironment.h"

namespace {

using ui::Rect;

class ValueControlsTest : public zarn::test::EnvironmentTest {};

TEST_F(ValueControlsTest, SliderSendsContinuousChangesOrOneAtTheEnd) {
  auto slider = ui::Slider::create(Rect(10, 10, 200, 23));
  slider->setMinimumValue(0);
  slider->setMaximumValue(10);
  std::vector<std::string> events;
  slider->addTarget(
      nullptr,
      [&](ui::Control& c) { events.push_back("changed " + ui::formatNumber(static_cast<ui::Slider&>(c).value())); },
      ui::ControlEventValueChanged);
  slider->addTarget(
      nullptr, [&](ui::Control&) { events.push_back("let go"); }, ui::ControlEventTouchUpInside);
  EXPECT_FALSE(slider->beginTracking());  // in no window
  auto window = zarn::test::showOnScreen(slider);
  ASSERT_TRUE(slider->beginTracking());
  slider->trackTo(3);
  slider->trackTo(3);  // no change, no event
  // 12 is above the maximum, so the value is clamped to 10 and "changed 10" is sent.
  slider->trackTo(12);
  slider->endTracking();
  EXPECT_EQ(events, (std::vector<std::string>{"changed 3", "changed 10", "let go"}));

  events.clear();
  slider->setContinuous(false);
  slider->setValue(4);  // by program: nothing sent
  ASSERT_TRUE(slider->beginTracking());
  slider->trackTo(5);
  slider->trackTo(6);
  // With continuous off, tracking sends nothing, and endTracking sends a single change with the
  // final value 6 before the touch-up.
  EXPECT_TRUE(events.empty());
  slider->endTracking();
  EXPECT_EQ(events, (std::vector<std::string>{"changed 6", "let go"}));
}

TEST_F(ValueControlsTest, DatePickerChangesOnlyWhatItsModeShows) {
  using namespace std::chrono;
  auto picker = ui::DatePicker::create();
  auto window = zarn::test::showOnScreen(picker);
  // The time zone is set before the date so the wheels read the wall clock in New York.
  picker->setTimeZone("America/New_York");
  // 2013-03-09 15:45:30 UTC is 10:45 in New York.
  picker->setDate(ns::WallTime(sys_days(2013y / 3 / 9) + 15h + 45min + 30s));
  int changes = 0;
  picker->addTarget(
      nullptr, [&](ui::Control&) { ++changes; }, ui::ControlEventValueChanged);

  picker->setDatePickerMode(ui::DatePickerMode::Date);
  ASSERT_TRUE(picker->spinTo({2013, 2, 31, 0, 0}));  // 31 February rolls back to the 28th
  // Date mode changes only the year, month and day; the 15:45:30 UTC time of day is kept.
  EXPECT_EQ(picker->date(), ns::WallTime(sys_days(2013y / 2 / 28) + 15h + 45min + 30s));
  picker->setDatePickerMode(ui::DatePickerMode::Time);
  picker->setMinuteInterval(15);
  // In Time mode the date fields given are ignored, and minute 20 rounds down to 15 at a 15-minute
  // interval; 8:15 in New York on 28 February (UTC-5) is 13:15 UTC, and the 30 seconds are kept.
  ASSERT_TRUE(picker->spinTo({1999, 1, 1, 8, 20}));
  EXPECT_EQ(picker->date(), ns::WallTime(sys_days(2013y / 2 / 28) + 13h + 15min + 30s));
  const auto wheels = picker->shownWheels();
  EXPECT_EQ((std::vector<int>{wheels.year, wheels.month, wheels.day, wheels.hour, wheels.minute}),
            (std::vector<int>{2013, 2, 28, 8, 15}));
  // Only the two spins count: the date was set before the target was added, and changes of mode
  // and interval send nothing.
  EXPECT_EQ(changes, 2);

  // Past the maximum a spin stops at it.
  picker->setDatePickerMode(ui::DatePickerMode::Date);
  picker->setMaximumDate(ns::WallTime(sys_days(2013y / 3 / 1)));
  // 2014 is past the maximum of midnight UTC on 1 March 2013, so the date becomes exactly that
  // maximum, time of day included.
  ASSERT_TRUE(picker->spinTo({2014, 1, 1, 0, 0}));
  EXPECT_EQ(picker->date(), ns::WallTime(sys_days(2013y / 3 / 1)));
}

// Logs each delegate callback as a string so the test can check the order of region and drag
// notices.
class RegionLog : public ui::MapViewDelegate {
public:
  std::vector<std::string> events;
  void mapViewRegionWillChangeAnimated(ui::MapView&, bool) override { events.emplace_back("will change"); }
  void mapViewRegionDidChangeAnimated(ui::MapView& map, bool) override {
    events.push_back("did change " + ui::formatNumber(map.centerCoordinate().latitude) + "," +
                     ui::formatNumber(map.centerCoordinate().longitude));
  }
  void mapViewAnnotationViewDidChangeDragState(ui::MapView&, ui::AnnotationView&, ui::AnnotationViewDragState state,
                                               ui::AnnotationViewDragState) override {
    events.push_back("drag " + std::to_string(static_cast<int>(state)));
  }
  std::shared_ptr<ui::AnnotationView> mapViewViewForAnnotation(ui::MapView&,
                                                               const std::shared_ptr<ui::Annotation>& a) override {
    // Every annotation gets a draggable pin that can show a callout, which the later tapAnnotation
    // and dragAnnotation calls rely on.
    auto pin = std::make_shared<ui::PinAnnotationView>(a, "PinIdentifier");
    pin->setDraggable(true);
    pin->setCanShowCallout(true);
    return pin;
  }
};

TEST_F(ValueControlsTest, MapReportsTheRegionAfterADragAndCarriesADraggablePin) {
  auto map = ui::MapView::create(Rect(0, 0, 320, 400));
  auto log = std::make_shared<RegionLog>();
  map->setDelegate(log);
  // The centre is (40, -74); judging by the drags below, the 4 spans latitude across the 400-point
  // height and the 3.2 spans longitude across the 320-point width.
  map->setRegion({{40, -74}, 4, 3.2});
  // Drops the callbacks caused by setRegion so only the drag is checked.
  log->events.clear();
  EXPECT_FALSE(map->dragMapBy({160, 0}));  // in no window
  auto window = zarn::test::showOnScreen(map);
  // Dragging right by half the width shows the land to the west.
  ASSERT_TRUE(map->dragMapBy({160, 0}));
  EXPECT_EQ(log->events, (std::vector<std::string>{"will change", "did change 40,-75.6"}));

  auto pin = std::make_shared<ui::Annotation>(ui::Coordinate{40, -75.6}, "Venue");
  map->addAnnotation(pin);
  auto view = map->viewForAnnotation(*pin);
  ASSERT_TRUE(view);
  // A pin at the new centre sits in the middle of the 320 x 400 map.
  EXPECT_NEAR(view->center().x, 160, 1e-9);
  EXPECT_NEAR(view->center().y, 200, 1e-9);
  ASSERT_TRUE(map->tapAnnotation(pin));
  EXPECT_TRUE(view->isCalloutVisible());
  log->events.clear();
  // From (160, 200) the pin moves up 100 of 400 points, a quarter of 4 degrees, giving latitude
  // 41, and right 80 of 320 points, a quarter of 3.2 degrees, giving longitude -75.6 + 0.8 =
  // -74.8.
  ASSERT_TRUE(map->dragAnnotation(pin, {240, 100}));
  EXPECT_EQ(log->events, (std::vector<std::string>{"drag 1", "drag 2", "drag 4", "drag 0"}));
  EXPECT_NEAR(pin->coordinate().latitude, 41, 1e-9);
  EXPECT_NEAR(pin->coordinate().longitude, -74.8, 1e-9);
  EXPECT_NEAR(view->center().x, 240, 1e-9);
  EXPECT_NEAR(view->center().y, 100, 1e-9);
}

TEST_F(ValueControlsTest, SegmentsAndRouteButton) {
  auto segments = ui::SegmentedControl::create({"All", "Videos", "Artists"});
  segments->setFrame(Rect(0, 0, 300, 30));
  auto window = zarn::test::showOnScreen(segments);
  int changes = 0;
  segments->addTarget(
      nullptr, [&](ui::Control&) { ++changes; }, ui::ControlEventValueChanged);
  // Selecting by program sends nothing, so `changes` counts only the first tap.
  segments->setSelectedSegmentIndex(0);
  EXPECT_TRUE(segments->tapSegmentAtIndex(2));
  EXPECT_TRUE(segments->tapSegmentAtIndex(2));  // already selected: nothing sent
  EXPECT_EQ(segments->selectedSegmentIndex(), 2);
  EXPECT_EQ(changes, 1);

  auto volume = ui::VolumeView::create(Rect(0, 100, 40, 40));
  window->addSubview(volume);
  volume->setShowsVolumeSlider(false);
  // With the slider off and no route available, the route button is hidden and refuses taps.
  EXPECT_TRUE(volume->routeButton()->isHidden());
  EXPECT_FALSE(volume->routeButton()->tap());
  // A static setting, so it applies to the volume view already created; the button then shows at
  // full alpha and a tap opens the route picker once.
  ui::VolumeView::setRouteAvailable(true);
  EXPECT_EQ(volume->routeButton()->alpha(), 1);
  EXPECT_TRUE(volume->routeButton()->tap());
  EXPECT_EQ(volume->routePickerShown(), 1);
}

}  // namespace
