#include "Classes/screens/PagedList.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "tests/support/TestEnvironment.h"

namespace {

using namespace std::chrono_literals;
using zarn::MoreRow;
using zarn::PageChange;
using zarn::PageRequest;

enum class Act { RequestData, Refresh, LoadMore, Retry, Reply, Fail, Wait };

// One step of a paged list's life and what it leaves. A start names the offset it asks for (or
// none when it may ask nothing); a reply or failure names the page it answers by its start's
// place in the scenario (0 for the first page asked) and expects the table change it makes (none
// when the reply is dropped).
struct Step {
  Act act;
  int page = -1;  // Reply/Fail: which page asked so far it answers
  std::size_t records = 0;
  std::size_t items = 0;  // of the records, how many become items
  std::optional<std::size_t> total;
  // Expected.
  std::optional<std::size_t> askedOffset;  // starts
  std::optional<PageChange> change;        // replies
  bool failureHandled = false;             // failures
  std::size_t rows = 0;
  MoreRow more = MoreRow::Hidden;
  int secondsSinceUpdate = -1;  // -1: never updated
};

struct Scenario {
  const char* name;
  std::size_t batchSize;
  std::vector<Step> steps;
};

PageChange reload() { return PageChange{.reloadAll = true}; }
PageChange appended(std::optional<std::size_t> removedMoreRow, std::size_t first, std::size_t count, bool moreRow) {
  return PageChange{.removedMoreRow = removedMoreRow,
                    .firstInsertedRow = first,
                    .insertedItemRows = count,
                    .insertedMoreRow = moreRow};
}

// One step a line reads as the table it is.
// clang-format off
const std::vector<Scenario>& scenarios() {
  static const std::vector<Scenario> table = {
      {"first page, more, failure then retry, last page",
       40,
       {
           {.act = Act::RequestData, .askedOffset = 0},
           {.act = Act::RequestData, .askedOffset = std::nullopt},  // one request in flight
           {.act = Act::Wait},
           {.act = Act::Reply, .page = 0, .records = 40, .items = 40, .change = reload(), .rows = 41, .more = MoreRow::Offered,
            .secondsSinceUpdate = 0},
           {.act = Act::LoadMore, .askedOffset = 40, .rows = 41, .more = MoreRow::Loading, .secondsSinceUpdate = 0},
           {.act = Act::LoadMore, .askedOffset = std::nullopt, .rows = 41, .more = MoreRow::Loading, .secondsSinceUpdate = 0},
           {.act = Act::Wait, .rows = 41, .more = MoreRow::Loading, .secondsSinceUpdate = 1},
           {.act = Act::Fail, .page = 1, .failureHandled = true, .rows = 41, .more = MoreRow::Offered, .secondsSinceUpdate = 1},
           {.act = Act::Retry, .askedOffset = 40, .rows = 41, .more = MoreRow::Loading, .secondsSinceUpdate = 1},
           // Two records make no item: the rows and the next offset follow the items held.
           {.act = Act::Reply, .page = 2, .records = 40, .items = 38, .change = appended(40, 40, 38, true), .rows = 79,
            .more = MoreRow::Offered, .secondsSinceUpdate = 0},
           {.act = Act::LoadMore, .askedOffset = 78, .rows = 79, .more = MoreRow::Loading, .secondsSinceUpdate = 0},
           {.act = Act::Reply, .page = 3, .records = 12, .items = 12, .change = appended(78, 78, 12, false), .rows = 90,
            .more = MoreRow::Hidden, .secondsSinceUpdate = 0},
           {.act = Act::LoadMore, .askedOffset = std::nullopt, .rows = 90, .secondsSinceUpdate = 0},  // the last page
           {.act = Act::Retry, .askedOffset = std::nullopt, .rows = 90, .secondsSinceUpdate = 0},     // nothing failed
       }},
      {"a reply or failure for an older request is dropped",
       40,
       {
           {.act = Act::RequestData, .askedOffset = 0},
           {.act = Act::Reply, .page = 0, .records = 40, .items = 40, .change = reload(), .rows = 41, .more = MoreRow::Offered,
            .secondsSinceUpdate = 0},
           {.act = Act::LoadMore, .askedOffset = 40, .rows = 41, .more = MoreRow::Loading, .secondsSinceUpdate = 0},
           {.act = Act::Wait, .rows = 41, .more = MoreRow::Loading, .secondsSinceUpdate = 1},
           // A pull-to-reload drops the items at once; the load-more in flight is now stale.
           {.act = Act::Refresh, .askedOffset = 0, .rows = 0, .secondsSinceUpdate = 1},
           {.act = Act::Refresh, .askedOffset = 0, .rows = 0, .secondsSinceUpdate = 1},
           {.act = Act::Reply, .page = 1, .records = 40, .items = 40, .change = std::nullopt, .rows = 0,
            .secondsSinceUpdate = 1},
           {.act = Act::Reply, .page = 2, .records = 40, .items = 40, .change = std::nullopt, .rows = 0,
            .secondsSinceUpdate = 1},
           {.act = Act::Fail, .page = 2, .failureHandled = false, .rows = 0, .secondsSinceUpdate = 1},
           {.act = Act::Reply, .page = 3, .records = 39, .items = 39, .change = reload(), .rows = 39, .secondsSinceUpdate = 0},
           {.act = Act::Reply, .page = 3, .records = 39, .items = 39, .change = std::nullopt, .rows = 39,
            .secondsSinceUpdate = 0},  // the same reply twice
       }},
      {"empty pages and a failed first page",
       40,
       {
           {.act = Act::RequestData, .askedOffset = 0},
           {.act = Act::Fail, .page = 0, .failureHandled = true},
           {.act = Act::LoadMore, .askedOffset = std::nullopt},
           {.act = Act::Retry, .askedOffset = 0},
           {.act = Act::Reply, .page = 1, .records = 0, .items = 0, .change = reload(), .rows = 0, .secondsSinceUpdate = 0},
           {.act = Act::RequestData, .askedOffset = std::nullopt, .secondsSinceUpdate = 0},  // the list is loaded
           {.act = Act::Refresh, .askedOffset = 0, .secondsSinceUpdate = 0},
           {.act = Act::Reply, .page = 2, .records = 40, .items = 40, .change = reload(), .rows = 41, .more = MoreRow::Offered,
            .secondsSinceUpdate = 0},
           {.act = Act::LoadMore, .askedOffset = 40, .rows = 41, .more = MoreRow::Loading, .secondsSinceUpdate = 0},
           // An empty further page ends the paging: the "show more" row goes.
           {.act = Act::Reply, .page = 3, .records = 0, .items = 0, .change = appended(40, 40, 0, false), .rows = 40,
            .secondsSinceUpdate = 0},
       }},
      {"the service's total ends the paging when it gives one",
       25,
       {
           {.act = Act::RequestData, .askedOffset = 0},
           {.act = Act::Reply, .page = 0, .records = 25, .items = 25, .total = 30, .change = reload(), .rows = 26,
            .more = MoreRow::Offered, .secondsSinceUpdate = 0},
           {.act = Act::LoadMore, .askedOffset = 25, .rows = 26, .more = MoreRow::Loading, .secondsSinceUpdate = 0},
           {.act = Act::Reply, .page = 1, .records = 5, .items = 5, .total = 30, .change = appended(25, 25, 5, false),
            .rows = 30, .secondsSinceUpdate = 0},
           {.act = Act::Refresh, .askedOffset = 0, .secondsSinceUpdate = 0},
           // A short page with more promised keeps the row.
           {.act = Act::Reply, .page = 2, .records = 20, .items = 20, .total = 45, .change = reload(), .rows = 21,
            .more = MoreRow::Offered, .secondsSinceUpdate = 0},
       }},
  };
  return table;
}
// clang-format on

class PagedListTest : public zarn::test::EnvironmentTest {};

TEST_F(PagedListTest, TheListFollowsItsTable) {
  for (const Scenario& scenario : scenarios()) {
    SCOPED_TRACE(scenario.name);
    zarn::PagedList<int> list(scenario.batchSize);
    list.setEnableLoadMore(true);
    std::vector<PageRequest> asked;
    int nextItem = 0;
    for (std::size_t i = 0; i < scenario.steps.size(); ++i) {
      const Step& step = scenario.steps[i];
      SCOPED_TRACE(testing::Message() << "step " << i);
      std::optional<PageRequest> started;
      switch (step.act) {
        case Act::RequestData:
          started = list.requestData();
          break;
        case Act::Refresh:
          started = list.refreshData();
          break;
        case Act::LoadMore:
          started = list.loadMorePressed();
          break;
        case Act::Retry:
          started = list.retry();
          break;
        case Act::Wait:
          env.fastForwardBy(1s);
          break;
        case Act::Reply: {
          std::vector<int> items;
          for (std::size_t n = 0; n < step.items; ++n) items.push_back(nextItem++);
          EXPECT_EQ(list.pageArrived(asked.at(step.page), step.records, std::move(items), step.total), step.change);
          break;
        }
        case Act::Fail:
          EXPECT_EQ(list.pageFailed(asked.at(step.page)), step.failureHandled);
          break;
      }
      const bool starts = step.act == Act::RequestData || step.act == Act::Refresh || step.act == Act::LoadMore ||
                          step.act == Act::Retry;
      if (starts) {
        EXPECT_EQ(started ? std::optional(started->offset) : std::nullopt, step.askedOffset);
        if (started) {
          EXPECT_EQ(started->max, scenario.batchSize);
          EXPECT_EQ(started->loadMore, step.act == Act::LoadMore || (step.act == Act::Retry && started->offset > 0));
          asked.push_back(*started);
        }
      }
      EXPECT_EQ(list.rowCount(), step.rows);
      EXPECT_EQ(list.moreRow(), step.more);
      EXPECT_EQ(list.isMoreRow(list.itemCount()), step.more != MoreRow::Hidden);
      if (step.secondsSinceUpdate < 0) {
        EXPECT_EQ(list.lastUpdated(), std::nullopt);
      } else {
        ASSERT_TRUE(list.lastUpdated());
        EXPECT_EQ(env.clock().now() - *list.lastUpdated(), std::chrono::seconds(step.secondsSinceUpdate));
      }
    }
  }
}

// The items are those of the pages handled, in the service's order, and a failure keeps them.
TEST_F(PagedListTest, ItemsKeepTheServicesOrderAndSurviveAFailure) {
  zarn::PagedList<int> list(2);
  list.setEnableLoadMore(true);
  EXPECT_EQ(list.data(), std::nullopt);
  EXPECT_EQ(list.latestBatchSize(), -1);
  const PageRequest first = *list.requestData();
  list.pageArrived(first, 2, {10, 11});
  const PageRequest more = *list.loadMorePressed();
  EXPECT_TRUE(list.pageFailed(more));
  EXPECT_TRUE(list.failed());
  EXPECT_EQ(list.data(), (std::vector<int>{10, 11}));
  EXPECT_EQ(list.latestBatchSize(), 2);
  list.pageArrived(*list.retry(), 1, {12});
  EXPECT_FALSE(list.failed());
  EXPECT_EQ(list.data(), (std::vector<int>{10, 11, 12}));
  EXPECT_EQ(list.latestBatchSize(), 1);
}

// Items handed over by another screen are the first page: the next page follows them, and the
// item limit ends the paging though the service's pages stay full.
TEST_F(PagedListTest, AListStartedWithItemsPagesOnAfterThemUpToItsLimit) {
  auto numbers = [](int from, int count) {
    std::vector<int> made;
    for (int n = 0; n < count; ++n) made.push_back(from + n);
    return made;
  };
  zarn::PagedList<int> list(25);
  list.setEnableLoadMore(true);
  list.setItemLimit(50);
  list.startWith(numbers(0, 10));
  EXPECT_EQ(list.rowCount(), 11u);
  EXPECT_EQ(list.moreRow(), MoreRow::Offered);
  EXPECT_EQ(list.requestData(), std::nullopt) << "the list holds its first page";
  EXPECT_EQ(list.lastUpdated(), std::nullopt) << "nothing came from the service yet";

  const PageRequest second = *list.loadMorePressed();
  EXPECT_EQ(second.offset, 10u);
  EXPECT_EQ(list.pageArrived(second, 25, numbers(10, 25)), appended(10, 10, 25, true));
  const PageRequest third = *list.loadMorePressed();
  EXPECT_EQ(third.offset, 35u);
  EXPECT_EQ(list.pageArrived(third, 25, numbers(35, 25)), appended(35, 35, 25, false));
  EXPECT_EQ(list.rowCount(), 60u);
  EXPECT_EQ(list.moreRow(), MoreRow::Hidden);
  EXPECT_EQ(list.data()->at(59), 59);

  // Starting again drops a page in flight; an empty start offers nothing.
  list.setItemLimit(std::nullopt);
  const PageRequest stale = list.refreshData();
  list.startWith({});
  EXPECT_EQ(list.pageArrived(stale, 25, numbers(0, 25)), std::nullopt);
  EXPECT_EQ(list.rowCount(), 0u);
  EXPECT_EQ(list.loadMorePressed(), std::nullopt);
}

// A list that pages up to its item limit keeps the "show more" row after short, empty and
// malformed pages, asking each time from the items it holds.
TEST_F(PagedListTest, AListPagedToItsLimitKeepsItsRowAfterShortPages) {
  zarn::PagedList<int> list(25);
  list.setEnableLoadMore(true);
  list.setItemLimit(30);
  list.setShortPageEndsPaging(false);
  list.startWith({1, 2, 3});
  const PageRequest empty = *list.loadMorePressed();
  EXPECT_EQ(empty.offset, 3u);
  EXPECT_EQ(list.pageArrived(empty, 0, {}), appended(3, 3, 0, true));
  const PageRequest shortPage = *list.loadMorePressed();
  EXPECT_EQ(shortPage.offset, 3u);
  EXPECT_EQ(list.pageArrived(shortPage, 25, {4, 5}), appended(3, 3, 2, true)) << "23 records made no item";
  const PageRequest last = *list.loadMorePressed();
  EXPECT_EQ(last.offset, 5u);
  std::vector<int> many(25, 0);
  EXPECT_EQ(list.pageArrived(last, 25, many), appended(5, 5, 25, false)) << "past the limit";
  EXPECT_EQ(list.loadMorePressed(), std::nullopt);
}

}  // namespace
