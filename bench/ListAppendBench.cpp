// The paged lists' "show more": one page of 40 videos appended to a list that holds 40 and to one
// that holds 4,000, the page's records taken into the list state and the table updated in one
// batch (the old "show more" row out, the new rows and a new "show more" row in), with the table
// scrolled to its end as it is when the row is tapped. The second should cost at most 1.5 times
// the first.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Classes/model/Video.h"
#include "Classes/screens/PagedList.h"
#include "bench/SongRows.h"
#include "platform/ui/TableView.h"

namespace {

constexpr std::size_t kPage = 40;

using VideoList = zarn::PagedList<std::shared_ptr<Video>>;

void applyBatch(ui::TableView& table, const zarn::PageChange& change) {
  table.beginUpdates();
  if (change.removedMoreRow) {
    table.deleteRowsAtIndexPaths({{0, static_cast<int>(*change.removedMoreRow)}}, ui::TableViewRowAnimation::None);
  }
  std::vector<ui::IndexPath> inserted;
  const auto first = static_cast<int>(change.firstInsertedRow);
  const auto count = static_cast<int>(change.insertedItemRows + (change.insertedMoreRow ? 1 : 0));
  for (int row = first; row < first + count; ++row) inserted.push_back({0, row});
  table.insertRowsAtIndexPaths(inserted, ui::TableViewRowAnimation::Fade);
  table.endUpdates();
}

void appendPageAt(benchmark::State& state, std::size_t held) {
  const auto videos = bench::pageOfVideos(kPage, "USLST");
  VideoList list;
  list.setEnableLoadMore(true);
  // The rows of the list as the list screens show them: the items, then the "show more" row.
  auto rows =
      std::make_shared<bench::SongRows>([&list] { return static_cast<int>(list.rowCount()); },
                                        [&list](int row) { return list.isMoreRow(static_cast<std::size_t>(row)); }, 65);
  auto table = ui::TableView::create(ui::Rect(0, 0, 320, 416));
  table->setDataSource(rows);
  table->setDelegate(rows);
  const auto refill = [&] {
    list.pageArrived(list.refreshData(), kPage, videos);
    while (list.itemCount() < held) list.pageArrived(*list.loadMorePressed(), kPage, videos);
    table->reloadData();
    table->layoutIfNeeded();
    table->setContentOffset({0, std::max(0.0, table->contentSize().height - 416)});
    table->layoutIfNeeded();
  };
  refill();
  for (auto _ : state) {
    // Eight pages on, the list is filled again, so that each append meets the size it is named for.
    if (list.itemCount() >= held + 8 * kPage) {
      state.PauseTiming();
      refill();
      state.ResumeTiming();
    }
    const auto change = list.pageArrived(*list.loadMorePressed(), kPage, videos);
    applyBatch(*table, *change);
    table->layoutIfNeeded();
  }
  benchmark::DoNotOptimize(table->visibleCells().size());
}

void ListAppendPageAt40(benchmark::State& state) { appendPageAt(state, kPage); }
BENCHMARK(ListAppendPageAt40);

void ListAppendPageAt4000(benchmark::State& state) { appendPageAt(state, 4000); }
BENCHMARK(ListAppendPageAt4000);

}  // namespace
