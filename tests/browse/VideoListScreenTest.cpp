/*
 * Exercises the video list screen against a test service: the first page request, the filter bar
 * above the first row, the sort and genre pickers, reloads, and what is measured and played. The
 * host and navigator doubles are declared, and so built, before the screen, and record TV offers
 * and play calls; SetUp starts analytics and pushes the screen, after which one list request has
 * been sent. The helpers act as a person would: pullBarIntoView drags the bar in when its buttons
 * cannot be touched, then tap() finds a control by its visible text. sent() reads one query
 * parameter from every list request, "(none)" where absent, so tests compare request histories.
 */
#include "Classes/browse/VideoListViewController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/model/Video.h"
#include "Classes/shell/UIPullToReloadHeaderView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Device.h"
#include "platform/ui/Find.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Touch.h"
#include "tests/browse/BrowseTestSupport.h"
#include "tests/browse/ListTestSupport.h"
#include "tests/support/NavigatorDouble.h"
#include "tests/support/OnScreen.h"
#include "tests/support/ScreenTest.h"

namespace {

using namespace std::chrono_literals;
using zarn::test::measuredValues;
using zarn::test::queryValues;

constexpr const char* kVideoListPath = "/v1/video/list.json";

class VideoListScreenTest : public zarn::test::ScreenTest {
protected:
  void SetUp() override {
    AnalyticsManager::defaultManager().startComScoreWithConnectionType3G("ZARN");
    nav = showInNavigation(screen);
  }
  // Runs after every test: a log line with this text fails it, so a reload whose rows disagree
  // with the table's count is caught in whichever test causes it.
  void TearDown() override { EXPECT_FALSE(env.logs().contains("do not match the data source")); }

  ListFilterBar& bar() { return *screen->filterBar(); }
  // A person's tap on what shows `text`, front-most first.
  void tap(std::string_view text) {
    const auto found = ui::touchablesShowing(text);
    ASSERT_FALSE(found.empty()) << "nothing on screen shows " << text;
    ASSERT_TRUE(found[0].tap()) << text;
  }
  // The bar waits above the first row until a pull brings it into view.
  void pullBarIntoView() {
    // Returns at once when the sort button can already be touched, so repeated presses do not drag
    // the list again.
    if (bar().sortButton()->isTouchable()) return;
    // Dragging down by exactly the bar's height passes half the bar, so on release the list
    // settles with the bar shown; the fast-forward lets that settling finish.
    ASSERT_TRUE(table().dragToAndRelease({0, -bar().height()}));
    env.fastForwardBy(1s);
  }
  void pressSort() {
    pullBarIntoView();
    // The button is found by its current title, which follows the chosen order, e.g. "Surprise Me"
    // after that choice.
    tap(bar().sortButton()->currentTitle());
  }
  // The genre list is fetched off the main thread: the picker opens once it has come.
  void pressGenre() {
    pullBarIntoView();
    tap(bar().genreButton()->currentTitle());
    settle();
  }
  void chooseSort(std::string_view order) {
    pressSort();
    tap(order);
    // settle lets the reload a new choice starts reach the service before a test reads sent().
    settle();
  }
  void chooseGenre(std::string_view genre) {
    pressGenre();
    tap(genre);
    settle();
  }
  // A person's tap where `view`'s middle shows.
  static void tapWhereShown(const ui::View& view) {
    // Unlike tap(), this taps a screen point, so whatever is front-most there receives it, such as
    // the dimming over the button while a picker is open.
    ui::tapAtScreenPoint(ui::screenPointOf(view, {view.bounds().midX(), view.bounds().midY()}));
  }
  std::vector<std::string> sent(const char* name) { return queryValues(service, kVideoListPath, name); }
  ui::TableView& table() { return *screen->tableView(); }
  // Found by its tag; null when no picker is open.
  std::shared_ptr<ui::View> dimming() { return screen->view()->viewWithTag(ListFilterBar::kDimmingViewTag); }

  std::shared_ptr<zarn::test::ListHostDouble> host = zarn::test::ListHostDouble::install();
  std::shared_ptr<zarn::test::NavigatorDouble> navigator = zarn::test::NavigatorDouble::install();
  std::shared_ptr<VideoListViewController> screen = VideoListViewController::create();
  std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(VideoListScreenTest, TheFirstPageIsTheMostViewedTodayWithTheBarHiddenAboveIt) {
  const auto received = service.requestsTo(kVideoListPath);
  ASSERT_EQ(received.size(), 1u);
  // offset=0 and max=40 ask for the first forty videos, yet the table shows 41 rows, one more than
  // the page.
  EXPECT_EQ(received[0].target, "/v1/video/list.json?offset=0&max=40&order=MostViewedToday");
  EXPECT_EQ(screen->title(), "Videos");
  EXPECT_EQ(table().numberOfRowsInSection(0), 41);
  const double h = bar().height();
  // The bar sits at y = -h, above the first row, with a zero top inset, so it starts out of view;
  // the sort button takes the left 160 points.
  EXPECT_EQ(bar().sortButton()->frame(), ui::Rect(0, -h, 160, h));
  EXPECT_EQ(table().contentInset().top, 0);
  EXPECT_EQ(table().contentOffset().y, 0);
  // The pull-to-reload header sits above the bar, ending where the bar begins.
  EXPECT_EQ(screen->pullToReloadHeaderView()->frame().maxY(), -h);
}

TEST_F(VideoListScreenTest, APullBringsTheBarIntoViewAndAPullToReloadLeavesItThere) {
  const double h = bar().height();
  EXPECT_FALSE(bar().sortButton()->isTouchable());
  // Past half the bar, short of reloading: the list settles with the bar in view.
  ASSERT_TRUE(table().dragToAndRelease({0, -(h + 20)}));
  env.fastForwardBy(1s);
  EXPECT_EQ(table().contentInset().top, h);
  EXPECT_EQ(table().contentOffset().y, -h);
  EXPECT_TRUE(bar().sortButton()->isTouchable());
  EXPECT_EQ(sent("offset").size(), 1u);

  // Far enough to reload: once the reply is in, the bar is still in view.
  ASSERT_TRUE(table().dragToAndRelease({0, -(h + 80)}));
  settle();
  env.fastForwardBy(1s);
  EXPECT_EQ(sent("offset").size(), 2u);
  EXPECT_EQ(table().contentInset().top, h);
  EXPECT_EQ(table().contentOffset().y, -h);
  EXPECT_TRUE(bar().sortButton()->isTouchable());
}

TEST_F(VideoListScreenTest, ANewOrderReloadsAndIsReportedByItsValue) {
  chooseSort("Most Viewed Today");  // the order in force
  EXPECT_EQ(sent("order").size(), 1u);
  EXPECT_FALSE(bar().sortFilterPopover());
  EXPECT_FALSE(dimming());

  // The clock moves between choices so the r parameter read below differs from request to request.
  env.clock().advance(1500ms);
  chooseSort("Surprise Me");
  // The title "Surprise Me" is sent as order=Random, and the reload starts again from offset 0.
  ASSERT_EQ(sent("order"), (std::vector<std::string>{"MostViewedToday", "Random"}));
  EXPECT_EQ(sent("offset").back(), "0");
  EXPECT_EQ(bar().sortButton()->currentTitle(), "Surprise Me");
  // After a reload the bar is in view.
  EXPECT_EQ(table().contentInset().top, bar().height());

  env.clock().advance(2s);
  // Tapping row 40, after the forty videos, sends a third request with the same order; times[0] is
  // "(none)" because the first request had no r, and the later two differ because the clock moved.
  table().scrollToRowAtIndexPath({0, 40}, ui::TableViewScrollPosition::Middle, false);
  ASSERT_TRUE(table().tapRowAtIndexPath({0, 40}));
  settle();
  const auto times = sent("r");
  ASSERT_EQ(times.size(), 3u);
  EXPECT_EQ(times[0], "(none)");
  EXPECT_NE(times[1], times[2]);
  EXPECT_EQ(sent("order").back(), "Random");

  chooseSort("Most Recent");
  // Only the move to Surprise Me was measured: re-choosing Most Viewed Today and choosing Most
  // Recent added nothing.
  EXPECT_EQ(measuredValues("browse_videos_events"), std::vector<std::string>{"surprise_me"});
}

TEST_F(VideoListScreenTest, AGenreFiltersTheListAndItsFirstRowLiftsTheFilter) {
  // The fixture is swapped before the first genre tap, so the picker is filled from it.
  service.replaceFixture("GET", "/v1/genre/list.json", "v1/genre/odd-keys.json");
  chooseGenre("All Genres");  // every genre, already in force
  EXPECT_EQ(sent("offset").size(), 1u);

  chooseGenre("R&B Soul");
  // The title "R&B Soul" is sent lowercased as "r&b soul"; choosing All Genres again sends no
  // genres parameter, recorded as "(none)".
  EXPECT_EQ(sent("genres").back(), "r&b soul");
  EXPECT_EQ(bar().genreButton()->currentTitle(), "R&B Soul");

  chooseGenre("All Genres");
  EXPECT_EQ(sent("genres"), (std::vector<std::string>{"(none)", "r&b soul", "(none)"}));
  EXPECT_EQ(bar().genreButton()->currentTitle(), "All Genres");
  // Measured values are the lowercased titles with spaces as underscores; the first All Genres,
  // already in force, is not measured.
  EXPECT_EQ(measuredValues("browse_videos_events"), (std::vector<std::string>{"r&b_soul", "all_genres"}));
}

TEST_F(VideoListScreenTest, AnEmptyGenreListGetsTheAlertAndNoPicker) {
  service.replaceFixture("GET", "/v1/genre/list.json", "v1/genre/none.json");
  pressGenre();
  const auto alerts = ui::AlertView::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->title(), "Genres Not Available");
  EXPECT_FALSE(bar().genreFilterPopover());
  EXPECT_FALSE(dimming());
}

TEST_F(VideoListScreenTest, TheGenresComeWithoutHoldingTheScreenAndAFailureIsAskedAgainAtTheNextTap) {
  // The fetch fails with status 500 and is held in the transport, so the tap returns while the
  // reply is pending and neither picker nor alert shows yet.
  service.inject("GET", "/v1/genre/list.json", zarn::service::Fault::status(500, R"({"success":false})"));
  transport->hold("GET", "*/v1/genre/list.json*");
  pullBarIntoView();
  tap(bar().genreButton()->currentTitle());
  EXPECT_FALSE(bar().genreFilterPopover()) << "nothing waits for the reply";
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
  // Once released and settled, the failure raises the alert, which is dismissed so the next tap
  // starts with none showing.
  transport->release();
  settle();
  ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
  EXPECT_EQ(ui::AlertView::visibleAlerts()[0]->title(), "Genres Not Available");
  ui::AlertView::visibleAlerts()[0]->dismissWithClickedButtonIndex(0, false);

  service.clearFaults();
  pressGenre();
  // A second request shows a failed list is not kept: the next tap fetches again and this time
  // opens the picker.
  EXPECT_EQ(service.requestsTo("/v1/genre/list.json").size(), 2u);
  ASSERT_TRUE(bar().genreFilterPopover());
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
}

TEST_F(VideoListScreenTest, APickerOpensUnderItsButtonAndATouchOutsideItClosesIt) {
  pressSort();
  const auto popover = bar().sortFilterPopover();
  ASSERT_TRUE(popover);
  // The sort picker is 210 by 175 and presented from the sort button's rect, 160 wide at the bar's
  // height.
  EXPECT_EQ(popover->popoverContentSize(), (ui::Size{210, 175}));
  EXPECT_EQ(popover->appearance(), ListFilterBar::popoverProperties());
  EXPECT_EQ(*popover->presentedFromRect(), ui::Rect(0, 0, 160, bar().height()));
  ASSERT_TRUE(dimming());
  // Its rows show under the button, above the list.
  const auto rows = ui::touchablesShowing("Most Recent");
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0].kind, ui::Touchable::Kind::TableRow);
  // A touch on the button again is outside the picker: it closes, and the button is not pressed.
  tapWhereShown(*bar().sortButton());
  EXPECT_FALSE(popover->isPopoverVisible());
  EXPECT_FALSE(bar().sortFilterPopover());
  EXPECT_FALSE(dimming());
  EXPECT_TRUE(ui::touchablesShowing("Most Recent").empty());

  pressSort();
  // A point near the bottom right of the table, well below the picker, also closes it.
  ui::tapAtScreenPoint(ui::screenPointOf(table(), {300, table().bounds().maxY() - 20}));  // the list, below it
  EXPECT_FALSE(bar().sortFilterPopover());
  EXPECT_FALSE(dimming());
}

// The bar is the delegate of the dimming's tap: a touch on a row's reorder handle under it stays the
// handle's (the handle's own drag), any other touch is the tap's.
TEST_F(VideoListScreenTest, TheBarLeavesATouchOnAReorderHandleToTheHandle) {
  // A bare area holding a reorder control, with a tap recognizer delegated to the bar, shows the
  // bar's choice apart from the screen's own views.
  const auto area = ui::View::create({0, 0, 200, 200});
  const auto handle = std::make_shared<ui::TableViewCellReorderControl>(ui::Rect(0, 0, 40, 40));
  area->addSubview(handle);
  int taps = 0;
  const auto tap = std::make_shared<ui::TapGestureRecognizer>([&](ui::GestureRecognizer&) { ++taps; });
  tap->setDelegate(screen->filterBar());
  area->addGestureRecognizer(tap);
  const auto window = zarn::test::showOnScreen(area);
  // At the handle's centre the touch lands on the handle and the tap does not fire; at the area's
  // centre, outside the handle, it fires once.
  EXPECT_EQ(ui::tapAtScreenPoint(ui::screenPointOf(*handle, {20, 20})).touchedView, handle);
  EXPECT_EQ(taps, 0);
  ui::tapAtScreenPoint(ui::screenPointOf(*area, {100, 100}));
  EXPECT_EQ(taps, 1);
}

TEST_F(VideoListScreenTest, AVideoPlaysByVideoOrByTheChosenGenre) {
  table().tapRowAtIndexPath({0, 0});
  ASSERT_EQ(navigator->calls, std::vector<std::string>{"play video USMVT0000001 session 100"});

  // After Rock is chosen the list reloads, and setContentOffset({0, 0}) puts row 0 back in place
  // before the tap; the played video carries the Rock genre key.
  chooseGenre("Rock");
  table().setContentOffset({0, 0});
  table().tapRowAtIndexPath({0, 0});
  ASSERT_EQ(navigator->playbacks.size(), 2u);
  EXPECT_EQ(navigator->calls.back(), "play video USMVT0000003 session 102");  // the first rock video
  EXPECT_EQ(navigator->playbacks.back().video->genreKey(), "Rock");
}

TEST_F(VideoListScreenTest, TheTableStaysAboveTheTVBarAndThePullArmsBeyondTheBar) {
  host->tvOffered = true;
  screen->viewWillAppear(false);
  env.fastForwardBy(1s);
  const double banner = screen->adBanner() ? screen->adBanner()->frame().height() : 0;
  // With TV offered, viewWillAppear shrinks the table to the screen height less 20, 44, 50 and any
  // ad banner's height.
  EXPECT_EQ(table().frame().height(), ui::Screen::mainScreen()->bounds().height() - 20 - 44 - 50 - banner);

  const double h = bar().height();
  auto& header = *screen->pullToReloadHeaderView();
  // The scroll-delegate calls are made directly, not through a drag, so each offset is exact: at h
  // + 60 the header asks for a pull, at h + 70 it turns to release.
  screen->scrollViewWillBeginDragging(table());
  table().setContentOffset({0, -(h + 60)});
  screen->scrollViewDidScroll(table());
  EXPECT_EQ(header.status(), zarn::UIPullToReloadHeaderView::kStatusPullToReload);
  table().setContentOffset({0, -(h + 70)});
  screen->scrollViewDidScroll(table());
  EXPECT_EQ(header.status(), zarn::UIPullToReloadHeaderView::kStatusReleaseToReload);

  // Let go short of the threshold but past half the bar: the bar stays open.
  table().setContentOffset({0, -(h + 60)});
  screen->scrollViewDidScroll(table());
  // Ending the drag back at h + 60 is under the threshold, so no second request, but past half the
  // bar, so the inset stays h.
  screen->scrollViewDidEndDragging(table(), false);
  env.fastForwardBy(1s);
  EXPECT_EQ(table().contentInset().top, h);
  EXPECT_EQ(sent("offset").size(), 1u);
}

}  // namespace
