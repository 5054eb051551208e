/*
 * Tests the TV schedule strip by storing a schedule through the default coordinator, laying out
 * the shared header and reading its scroll view's subviews back as text, one entry per subview.
 * The checks cover which show is marked live, the measures on each device, the rebuild after a
 * refetch and which show a reminder button asks for. The fixture pins the wall clock to 12:10
 * before it makes the coordinator, then settles its first fetch so each test's own saved schedule
 * replaces it. answerSchedule swaps the service route, so a later refetch returns the given shows.
 */
#include "Classes/tv/ZarnTVScheduleHeader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "Classes/model/ZarnTVShow.h"
#include "Classes/tv/ZMEventGenerator.h"
#include "Classes/tv/ZarnTVCoordinator.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/system/DeviceProfile.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "tests/support/OnScreen.h"
#include "tests/support/ScreenTest.h"

namespace zarn_tv_schedule_header_test {

namespace {

using zarn::service::Reply;
using zarn::service::Request;

// The route answerSchedule replaces, so a refetch issued after it is answered with that call's
// shows.
constexpr const char* kSchedulePath = "/v1/featured/tvschedule.json";

ns::WallTime at(const char* hhmm) {
  // The formatter's result is dereferenced without a check, so `hhmm` must be a well-formed
  // "HH:mm".
  return *ns::DateFormatter::fixedFormat("yyyy-MM-dd HH:mm").dateFromString(std::string("2026-01-01 ") + hhmm);
}

// A show of 1 January 2026 starting at `hhmm` (UTC), titled `title`.
ns::Value tvShow(const char* title, const char* hhmm) {
  // The id is the title, so a tile or a chosen show can be told apart by title alone.
  return {{"id", title},
          {"title", title},
          {"description", fmt::format("All about {}", title)},
          {"starttime", fmt::format("2026-01-01T{}:00Z", hhmm)}};
}

// The strip's tiles as a person reads them, one entry a view, in order.
std::vector<std::string> tiles(const ZarnTVScheduleHeader& strip) {
  std::vector<std::string> seen;
  // Subview order is taken as reading order, and every subview yields exactly one entry, so counts
  // such as 9 and 15 are subview counts.
  for (const auto& view : strip.scrollView()->subviews()) {
    if (auto label = std::dynamic_pointer_cast<ui::Label>(view)) {
      // An exact color match, not a near one, earns the " (red)" suffix.
      const bool red = label->textColor() == ui::Color::rgb(1, 0, 49.0 / 255);
      seen.push_back(label->text() + (red ? " (red)" : ""));
    } else if (auto button = std::dynamic_pointer_cast<ui::Button>(view)) {
      // The tag is printed as is; in the cases below it is the show's index in the stored list (B
      // is 1, C is 2).
      seen.push_back(fmt::format("[remind {}]", button->tag()));
    } else if (std::dynamic_pointer_cast<ui::ImageView>(view)) {
      seen.push_back("(mark)");
    } else {
      // Any view that is not a label, button or image view is read as a column separator.
      seen.push_back("|");
    }
  }
  return seen;
}

class ZarnTVScheduleHeaderTest : public zarn::test::ScreenTest {
protected:
  void SetUp() override {
    // The clock is set before the coordinator exists, so its first fetch is judged at 12:10 as
    // well.
    env.clock().setWallTime(at("12:10"));
    // Made here so its startup fetch happens in SetUp and not in the middle of a test.
    ZarnTVCoordinator::defaultCoordinator();
    settle();  // its first fetch is in; the tests store their own schedules over it
  }

  // Wraps the shows in the reply shape {success, result: [{shows}]}; replaceRoute overwrites any
  // earlier answer for the same path.
  void answerSchedule(const ns::Value& shows) {
    ns::Value day = ns::Value::object();
    day["shows"] = shows;
    ns::Value reply = {{"success", true}, {"result", ns::Value::array()}};
    reply["result"].push_back(day);
    service.replaceRoute("GET", kSchedulePath, [reply](const Request&) { return Reply::json(reply); });
  }

  std::shared_ptr<ZarnTVScheduleHeader> laidOut(const ns::Value& shows) {
    // Saved straight into the coordinator, with no fetch, so the strip sees exactly these shows.
    ZarnTVCoordinator::defaultCoordinator().saveSchedule(shows);
    auto strip = ZarnTVScheduleHeader::sharedHeader();
    // The shared strip may already be laid out; marking it first makes layoutIfNeeded lay it out
    // again from the new schedule.
    strip->setNeedsLayout();
    strip->layoutIfNeeded();
    return strip;
  }

  void expectMeasures(const sys::DeviceProfile& profile, double width, double height, double gap, double top);
};

TEST_F(ZarnTVScheduleHeaderTest, TilesShowTheStoredScheduleWithTheShowOnAirMarkedLive) {
  struct Case {
    const char* name;
    const char* now;
    ns::Value shows;
    std::vector<std::string> tiles;
  };
  // Traced from the cases: a started show is "Live Now" only while a later show has yet to start,
  // so a sole or last show keeps its time. A show with no start counts as not started and gets an
  // empty time. Only later columns carry a mark and a reminder button.
  const std::vector<Case> cases{
      {"no schedule", "12:10", ns::Value::array(), {}},
      {"one show that started", "12:10", ns::Value::array({tvShow("A", "12:00")}), {"12:00PM", "A", "All about A"}},
      {"A on air, B later",
       "12:10",
       {tvShow("A", "12:00"), tvShow("B", "12:30")},
       {"Live Now (red)", "A", "All about A", "|", "12:30PM", "(mark)", "B", "All about B", "[remind 1]"}},
      {"past B's start, B last",
       "12:40",
       {tvShow("A", "12:00"), tvShow("B", "12:30")},
       {"12:00PM", "A", "All about A", "|", "12:30PM", "(mark)", "B", "All about B", "[remind 1]"}},
      {"A on air, B without a start (not started, as the list and the schedule count it)",
       "12:10",
       {tvShow("A", "12:00"), {{"id", "B"}, {"title", "B"}, {"description", "All about B"}}},
       {"Live Now (red)", "A", "All about A", "|", "", "(mark)", "B", "All about B", "[remind 1]"}},
      {"past B's start, C to come",
       "12:40",
       {tvShow("A", "12:00"), tvShow("B", "12:30"), tvShow("C", "13:00")},
       {"12:00PM", "A", "All about A", "|", "Live Now (red)", "(mark)", "B", "All about B", "[remind 1]", "|",
        "01:00PM", "(mark)", "C", "All about C", "[remind 2]"}},
  };
  // Every case reuses the one shared strip, so each layout must replace the previous case's tiles
  // rather than add to them.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before laidOut, because the live marking is decided at layout from the current time.
    env.clock().setWallTime(at(c.now));
    auto strip = laidOut(c.shows);
    EXPECT_EQ(tiles(*strip), c.tiles);
  }
  // With nothing to show the content is one gap wide.
  auto empty = laidOut(ns::Value::array());
  // Even with no columns the content keeps one trailing gap.
  EXPECT_DOUBLE_EQ(empty->scrollView()->contentSize().width, ZarnTVScheduleHeader::kPhoneMetrics.columnGap);
}

// The strip made on `profile` (before its first use) and laid out with two shows: its frame, the
// first tile's corner, the second column's separator and text, and the content's width.
void ZarnTVScheduleHeaderTest::expectMeasures(const sys::DeviceProfile& profile, double width, double height,
                                              double gap, double top) {
  // The profile is chosen before laidOut, which is the strip's first use in this test.
  ui::useDeviceProfile(profile);
  auto strip = laidOut({tvShow("A", "12:00"), tvShow("B", "12:30")});
  EXPECT_EQ(strip->frame(), ui::Rect(0, 0, width, height));
  const auto& views = strip->scrollView()->subviews();
  // Nine subviews: the first column's time, title and description, a separator, then the second
  // column's time, mark, title, description and button.
  ASSERT_EQ(views.size(), 9u);
  EXPECT_EQ(views[0]->frame().origin, (ui::Point{gap, top}));
  double firstRight = 0;
  // The first column starts at x = gap, so its right edge is gap plus its widest view.
  for (std::size_t i = 0; i < 3; ++i) firstRight = std::max(firstRight, gap + views[i]->frame().width());
  // The separator sits one gap after the first column, and the second column's time one gap after
  // the separator.
  EXPECT_DOUBLE_EQ(views[3]->frame().minX(), firstRight + gap);
  EXPECT_DOUBLE_EQ(views[4]->frame().minX(), firstRight + 2 * gap);
  double secondRight = 0;
  // Views 4, 6 and 7 are the second column's time, title and description; the mark and the button
  // do not set its right edge.
  for (std::size_t i : {4, 6, 7}) secondRight = std::max(secondRight, views[i]->frame().maxX());
  // The content ends one gap after the last column.
  EXPECT_DOUBLE_EQ(strip->scrollView()->contentSize().width, secondRight + gap);
}

TEST_F(ZarnTVScheduleHeaderTest, OnAPhoneTheStripIs120HighWith25PointGaps) {
  // Phone: 320 wide and 120 high, with 25-point gaps and the first tile 10 from the top.
  expectMeasures(sys::DeviceProfile::phone320x480at2(), 320, 120, 25, 10);
}

TEST_F(ZarnTVScheduleHeaderTest, OnATabletTheStripIs140HighWith20PointGaps) {
  expectMeasures(sys::DeviceProfile::pad768x1024at2(), 768, 140, 20, 20);
}

TEST_F(ZarnTVScheduleHeaderTest, AScheduleUpdateWhileShownRebuildsTheTiles) {
  auto strip = laidOut({tvShow("A", "12:00"), tvShow("B", "12:30")});
  // Put in a window so the strip reacts to the coordinator's update while shown.
  auto window = zarn::test::showOnScreen(strip);
  settle();
  ASSERT_EQ(tiles(*strip).size(), 9u);

  answerSchedule({tvShow("A", "12:00"), tvShow("B", "12:30"), tvShow("C", "13:00")});
  ZarnTVCoordinator::defaultCoordinator().refetchTVScheduleWithSuccessBlock({}, {});
  settle();
  // 9 + 6: a third column adds a separator plus time, mark, title, description and button.
  EXPECT_EQ(tiles(*strip).size(), 15u);
  // C, the third show, has index 2.
  EXPECT_EQ(tiles(*strip).back(), "[remind 2]");
}

TEST_F(ZarnTVScheduleHeaderTest, AReminderTapAsksForTheShowItsTileShowsEvenAfterARefetchDroppedAnEarlierOne) {
  auto strip = laidOut({tvShow("A", "12:00"), tvShow("B", "12:30"), tvShow("C", "13:00")});
  auto window = zarn::test::showOnScreen(strip);
  // Tag 1 is B's button as laid out while A is still listed.
  auto buttonOfB = std::dynamic_pointer_cast<ui::Button>(strip->scrollView()->viewWithTag(1));
  ASSERT_TRUE(buttonOfB);

  // B goes on air; the refetch keeps B and C, so index 1 now names C. The person's tap lands on B's
  // tile before the strip is laid out again.
  env.clock().setWallTime(at("12:35"));
  // At 12:35 A has ended; the callback below shows the coordinator keeps only B and C, so index 1
  // in the new list is C.
  answerSchedule({tvShow("A", "12:00"), tvShow("B", "12:30"), tvShow("C", "13:00")});
  ZarnTVCoordinator::defaultCoordinator().refetchTVScheduleWithSuccessBlock(
      [&](const ZarnTVCoordinator::Shows& remaining) {
        ASSERT_EQ(remaining.size(), 2u);
        // Confirms the strip has not been laid out again yet, so the button still shows B while
        // the list has changed under it.
        EXPECT_TRUE(strip->needsLayout());
        buttonOfB->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
      },
      {});
  settle();
  ASSERT_TRUE(ZMEventGenerator::sharedInstance().show());
  // The strip resolves the tag against the shows it displayed, not the refetched list, so B is
  // asked for rather than C.
  EXPECT_EQ(ZMEventGenerator::sharedInstance().show()->title(), "B");

  // The first tile has no button; a tag the layout never gave asks for nothing.
  auto stray = ui::Button::create();
  stray->setTag(7);
  // Tag 7 is past every column; neither it nor tag 0 changes the show chosen before.
  strip->remindButtonPressed(*stray);
  stray->setTag(0);
  strip->remindButtonPressed(*stray);
  EXPECT_EQ(ZMEventGenerator::sharedInstance().show()->title(), "B");
}

}  // namespace

}  // namespace zarn_tv_schedule_header_test
