// The paged list base, seen through the videos screen: pages, the "show more" row, failures,
// the no-internet case and stale replies.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/browse/GetMoreCell2.h"
#include "Classes/browse/SimpleDataTableViewController.h"
#include "Classes/browse/VideoListViewController.h"
#include "Classes/model/EntityBase.h"
#include "Classes/model/Video.h"
#include "Classes/shell/UIPullToReloadHeaderView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "tests/browse/BrowseTestSupport.h"
#include "tests/browse/ListTestSupport.h"
#include "tests/support/NavigatorDouble.h"
#include "tests/support/ScreenTest.h"

namespace {

using zarn::test::queryValues;
using zarn::test::usageEvents;

// The video list endpoint; every list request in these tests is matched and counted by this path.
constexpr const char* kVideoList = "/v1/video/list.json";
// Log fragment TearDown requires never to appear, so any test whose batch updates are logged as
// not matching the data source fails.
constexpr const char* kMismatchedBatch = "do not match the data source";

// The videos screen, noting each row its table asks a cell for.
class RowRecordingVideoList : public VideoListViewController {
public:
  // Row indexes in the order the table asked for their cells; a test clears it just before the
  // step it measures, so only rows asked for again afterwards are counted.
  std::vector<int> askedRows;
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& path) override {
    askedRows.push_back(path.row);
    // The real cell is still returned, so recording leaves the screen's behaviour as it was.
    return VideoListViewController::tableViewCellForRowAtIndexPath(table, path);
  }
};

class PagedListScreenTest : public zarn::test::ScreenTest {
protected:
  void TearDown() override {
    // Held replies are released first so anything a test left waiting can finish before the log is
    // checked.
    transport->release();
    EXPECT_FALSE(env.logs().contains(kMismatchedBatch));
  }

  // Each entry is the record count of one successive page reply; showing the screen in navigation
  // sends the first request, at offset 0.
  void open(std::vector<int> pageSizes) {
    zarn::test::answerPagesOf(service, kVideoList, std::move(pageSizes));
    nav = showInNavigation(screen);
  }
  ui::TableView& table() { return *screen->tableView(); }
  int rows() { return table().numberOfRowsInSection(0); }
  std::shared_ptr<ui::TableViewCell> cellAt(int row) {
    // The row is scrolled to the middle first so it is on screen before its cell is asked for.
    table().scrollToRowAtIndexPath({0, row}, ui::TableViewScrollPosition::Middle, false);
    return table().cellForRowAtIndexPath({0, row});
  }
  bool tapRow(int row) {
    table().scrollToRowAtIndexPath({0, row}, ui::TableViewScrollPosition::Middle, false);
    return table().tapRowAtIndexPath({0, row});
  }
  // The offset query value of every list request, in the order they were sent.
  std::vector<std::string> offsets() { return queryValues(service, kVideoList, "offset"); }
  zarn::UIPullToReloadHeaderView& header() { return *screen->pullToReloadHeaderView(); }
  // A person pulls the list down past the threshold and lets go.
  void pullToReload() {
    // From the top, the drag ends 80 points beyond the filter bar's height above the content, then
    // is released without deceleration, in the order the scroll delegate gets a real drag.
    table().setContentOffset({0, 0});
    screen->scrollViewWillBeginDragging(table());
    table().setContentOffset({0, -(screen->filterBar()->height() + 80)});
    screen->scrollViewDidScroll(table());
    screen->scrollViewDidEndDragging(table(), false);
  }

  // The host double's reachable flag is what the no-internet test turns off and on.
  std::shared_ptr<zarn::test::ListHostDouble> host = zarn::test::ListHostDouble::install();
  std::shared_ptr<zarn::test::NavigatorDouble> navigator = zarn::test::NavigatorDouble::install();
  // A fresh screen per test; tests that need a recording subclass replace it before open.
  std::shared_ptr<VideoListViewController> screen = VideoListViewController::create();
  std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(PagedListScreenTest, TheFirstPageShowsItsRowsAndAShowMoreRowOnlyWhenFull) {
  struct Case {
    int records;
    int rows;
    bool moreRow;
  };
  // A full page is 40 records: 40 give 40 items plus the show-more row (41 rows), 39 end the list
  // with no extra row, and an empty reply gives no rows.
  for (const Case& c : {Case{40, 41, true}, Case{39, 39, false}, Case{0, 0, false}}) {
    SCOPED_TRACE(c.records);
    service.clearRequests();
    // Each case starts from an empty request log and a new screen, so offsets() sees only this
    // case's one request.
    screen = VideoListViewController::create();
    open({c.records});
    EXPECT_EQ(offsets(), std::vector<std::string>{"0"});
    EXPECT_EQ(rows(), c.rows);
    EXPECT_EQ(screen->shouldShowLoadMore(), c.moreRow);
    if (c.moreRow) {
      // Row 40, just past the last item, is the show-more cell, 65 points tall and titled "Show
      // More".
      EXPECT_TRUE(std::dynamic_pointer_cast<GetMoreCell2>(cellAt(40)));
      EXPECT_EQ(table().rectForRowAtIndexPath({0, 40}).height(), 65);
      EXPECT_EQ(cellAt(40)->textLabel()->text(), "Show More");
    }
    // Once the first page is in, the loading view has been taken off the screen.
    EXPECT_FALSE(screen->loadingView()->superview());
  }
}

TEST_F(PagedListScreenTest, ShowMoreInsertsTheNextPageInOneBatch) {
  struct Case {
    int records;
    int rows;
    bool moreRow;
  };
  // After a full first page, a second page of 40 gives 80 items plus the row (81); 12 gives 52
  // with no row; 0 leaves the 40 items and drops the row.
  for (const Case& c : {Case{40, 81, true}, Case{12, 52, false}, Case{0, 40, false}}) {
    SCOPED_TRACE(c.records);
    service.clearRequests();
    auto recording = std::make_shared<RowRecordingVideoList>();
    screen = recording;
    open({40, c.records});
    ASSERT_TRUE(tapRow(40));
    // Only the row's own spinner turns: no loading view over the list.
    EXPECT_TRUE(cellAt(40)->viewWithTag(GetMoreCell2::kSpinnerTag));
    EXPECT_FALSE(screen->loadingView()->superview());
    // The rows on show are noted and the record cleared right before the reply lands, so only
    // cells asked for during the insert count.
    const auto shownBefore = table().indexPathsForVisibleRows();
    recording->askedRows.clear();
    settle();
    // The second request starts at offset 40, the number of items already held.
    EXPECT_EQ(offsets(), (std::vector<std::string>{"0", "40"}));
    EXPECT_EQ(rows(), c.rows);
    EXPECT_EQ(screen->shouldShowLoadMore(), c.moreRow);
    EXPECT_TRUE(env.logs().contains("Removing Load More cell"));
    // One batch update, no reload: the item rows on show kept their cells.
    for (const auto& path : shownBefore) {
      // Only item rows are checked; row 40 turns from the show-more row into an item and may be
      // asked for anew.
      if (path.row < 40) EXPECT_EQ(std::count(recording->askedRows.begin(), recording->askedRows.end(), path.row), 0);
    }
    if (c.moreRow) EXPECT_TRUE(std::dynamic_pointer_cast<GetMoreCell2>(cellAt(80)));
  }
}

TEST_F(PagedListScreenTest, APagesItemsKeepTheirRecordsInTheReplyRatherThanCopies) {
  open({40, 40});
  ASSERT_TRUE(tapRow(40));
  settle();
  ASSERT_TRUE(screen->data());
  const auto& items = *screen->data();
  ASSERT_EQ(items.size(), 80u);
  // Records owned by one reply share its ownership; a copied record would own itself.
  const auto sameOwner = [](const EntityRecord& a, const EntityRecord& b) {
    // Neither owner_before ordering the other is the standard test that two shared pointers share
    // one owner, even when they point at different objects.
    return !a.owner_before(b) && !b.owner_before(a);
  };
  for (std::size_t page = 0; page < 2; ++page) {
    // The first item of each page is the reference; every other item of that page must share its
    // owner yet point at its own record.
    const EntityRecord first = items[page * 40]->properties();
    for (std::size_t i = page * 40 + 1; i < page * 40 + 40; ++i) {
      SCOPED_TRACE(i);
      const EntityRecord record = items[i]->properties();
      EXPECT_TRUE(sameOwner(record, first));
      EXPECT_NE(record.get(), first.get());
    }
  }
  // Items 0 and 40 came from the two separate replies, so their owners differ.
  EXPECT_FALSE(sameOwner(items[0]->properties(), items[40]->properties()));  // two replies
}

TEST_F(PagedListScreenTest, ASecondShowMoreTapWhileLoadingSendsNothing) {
  open({40});
  // The show-more reply is held so the second tap lands while the first request is still loading.
  transport->hold("GET", "*/v1/video/list.json*");
  ASSERT_TRUE(tapRow(40));
  // The row is deselected so the second tap reaches the screen as a new selection.
  table().deselectRowAtIndexPath({0, 40}, false);
  tapRow(40);
  transport->release();
  settle();
  // Only one request at offset 40 was sent, and its page was added once: 80 items plus the row.
  EXPECT_EQ(offsets(), (std::vector<std::string>{"0", "40"}));
  EXPECT_EQ(rows(), 81);
}

TEST_F(PagedListScreenTest, AFailedLoadMoreKeepsTheItemsAndAFailedPullFinishesTheHeader) {
  open({40});
  service.inject("GET", kVideoList, zarn::service::Fault::status(500));
  ASSERT_TRUE(tapRow(40));
  settle();
  // After the failed show-more, the 40 items and the row remain, so the row can be tapped again,
  // and the pages object records the failure.
  EXPECT_EQ(rows(), 41);
  EXPECT_TRUE(screen->shouldShowLoadMore());
  EXPECT_TRUE(screen->pages().failed());

  pullToReload();
  EXPECT_EQ(header().status(), zarn::UIPullToReloadHeaderView::kStatusLoading);
  settle();
  EXPECT_NE(header().status(), zarn::UIPullToReloadHeaderView::kStatusLoading);
  // With loading over, the top inset is back to just the filter bar's height, so the header's
  // extra inset is gone.
  EXPECT_EQ(table().contentInset().top, screen->filterBar()->height());
  // First page, the failed show-more, then the pull starting again from offset 0.
  EXPECT_EQ(offsets(), (std::vector<std::string>{"0", "40", "0"}));
  const std::vector<ns::Value> pulls{ns::Value{{"Screen", "Videos"}}};
  // The pull is reported once as a "pullToreload" usage event naming the Videos screen.
  EXPECT_EQ(usageEvents("pullToreload"), pulls);
}

// Each "show more" asks from the videos the list holds: records that made no video are not
// counted, and a malformed page (no list) adds nothing, keeps the row and is asked for again.
TEST_F(PagedListScreenTest, ShowMoreAsksFromTheVideosHeldWhateverThePagesHeld) {
  // The counter lives in a shared_ptr the route owns, so each request takes the next turn for as
  // long as the route exists.
  auto turn = std::make_shared<std::atomic<int>>(0);
  service.replaceRoute("GET", kVideoList, [turn](const zarn::service::Request& request) {
    const std::size_t offset = std::stoul(request.query("offset").value_or("0"));
    switch (turn->fetch_add(1)) {
      case 0: {  // 40 records of which 3 make videos
        ns::Value records = zarn::test::videoRecords(offset, 3);
        // The 37 fillers alternate between bare integers (even n) and nulls (odd n), none of which
        // becomes a video.
        for (int n = 0; n < 37; ++n) records.push_back(n % 2 ? ns::Value() : ns::Value(n));
        return zarn::service::Reply::json({{"success", true}, {"result", records}});
      }
      case 1:
        // Here the result is an object instead of a list: the malformed page.
        return zarn::service::Reply::json({{"success", true}, {"result", {{"videos", "none"}}}});
      default:
        return zarn::service::Reply::json({{"success", true}, {"result", zarn::test::videoRecords(offset, 40)}});
    }
  });
  nav = showInNavigation(screen);
  // 3 videos plus the show-more row, shown because the reply held a full 40 records.
  EXPECT_EQ(rows(), 4);
  ASSERT_TRUE(tapRow(3));
  settle();
  EXPECT_EQ(rows(), 4) << "the malformed page adds nothing and keeps the row";
  EXPECT_TRUE(screen->shouldShowLoadMore());
  table().deselectRowAtIndexPath({0, 3}, false);
  ASSERT_TRUE(tapRow(3));
  settle();
  // 3 videos, 40 from the third reply, plus the row: 44.
  EXPECT_EQ(rows(), 44);
  ASSERT_TRUE(tapRow(43));
  settle();
  // Offsets count videos held: 3, 3 again after the malformed page, then 3 + 40 = 43.
  EXPECT_EQ(offsets(), (std::vector<std::string>{"0", "3", "3", "43"}));
  const auto fourth = std::dynamic_pointer_cast<Video>(screen->data()->at(3));
  ASSERT_TRUE(fourth);
  // The fourth video is the first of the page asked for from offset 3.
  EXPECT_EQ(fourth->isrc(), "USLST0000004");
}

TEST_F(PagedListScreenTest, APullToReloadDropsTheLoadMoreItOvertakes) {
  auto firstPages = std::make_shared<std::atomic<int>>(0);
  service.replaceRoute("GET", kVideoList, [firstPages](const zarn::service::Request& request) {
    const std::size_t offset = std::stoul(request.query("offset").value_or("0"));
    // Pages after the first always hold 40; the first offset-0 reply holds 40 and every later one
    // 7.
    const int count = offset > 0 ? 40 : (firstPages->fetch_add(1) == 0 ? 40 : 7);
    return zarn::service::Reply::json({{"success", true}, {"result", zarn::test::videoRecords(offset, count)}});
  });
  nav = showInNavigation(screen);
  // The show-more request is held, so the pull below overtakes it.
  transport->hold("GET", "*/v1/video/list.json*");
  ASSERT_TRUE(tapRow(40));
  pullToReload();
  transport->release();
  settle();
  // The refresh's first page (7 records) is all the list holds: the older page was dropped.
  EXPECT_EQ(rows(), 7);
  EXPECT_EQ(screen->data()->size(), 7u);
}

TEST_F(PagedListScreenTest, WithoutInternetNothingIsSentNorOnALaterAppearance) {
  // Reachability is off before the screen first appears, so the first load finds no internet.
  host->reachable = false;
  open({40});
  EXPECT_TRUE(offsets().empty());
  EXPECT_EQ(rows(), 0);
  ASSERT_FALSE(ui::AlertView::visibleAlerts().empty());
  // A later appearance still sends nothing while the host stays unreachable.
  screen->viewWillAppear(false);
  screen->viewDidAppear(false);
  settle();
  EXPECT_TRUE(offsets().empty());

  host->reachable = true;
  pullToReload();
  settle();
  EXPECT_EQ(offsets(), std::vector<std::string>{"0"});
  // The pull after reachability returns sends the first page: 40 items plus the row.
  EXPECT_EQ(rows(), 41);
}

TEST(ListOpenNounTest, TheTitleGivesTheNounWithoutOuterPunctuation) {
  // Leading and trailing punctuation and spaces go, inner text and non-ASCII letters stay, and a
  // title of punctuation alone gives an empty noun.
  EXPECT_EQ(ZarnBaseListViewController::nounFromTitle("Top 40!"), "Top 40");
  EXPECT_EQ(ZarnBaseListViewController::nounFromTitle("  \u00a1\u00c9xitos! "), "\u00c9xitos");
  EXPECT_EQ(ZarnBaseListViewController::nounFromTitle("\u201cSt\u00e4dte\u201d"), "St\u00e4dte");
  EXPECT_EQ(ZarnBaseListViewController::nounFromTitle("?!"), "");
}

TEST_F(PagedListScreenTest, ThePickersTableCallsNothingForTheChoiceItHolds) {
  auto picker = SimpleDataTableViewController::create();
  const auto first = std::make_shared<int>(1);
  const auto second = std::make_shared<int>(2);
  picker->setData({first, second});
  std::vector<const void*> chosen;
  // Choices are compared by the address they hold, so each recorded pointer names the exact item
  // chosen.
  picker->setDataSelectedBlock([&](const SimpleDataTableViewController::Choice& c) { chosen.push_back(c.get()); });
  auto window = show(picker);
  // Cells show "IMPLEMENT!" as their text whatever item they hold.
  ASSERT_EQ(picker->tableView()->cellForRowAtIndexPath({0, 0})->textLabel()->text(), "IMPLEMENT!");
  picker->tableView()->tapRowAtIndexPath({0, 1});
  picker->tableView()->tapRowAtIndexPath({0, 1});
  picker->tableView()->tapRowAtIndexPath({0, 0});
  // The second tap on row 1 adds no choice; choosing row 0 then does.
  EXPECT_EQ(chosen, (std::vector<const void*>{second.get(), first.get()}));
}

}  // namespace
