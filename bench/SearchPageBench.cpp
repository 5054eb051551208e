// The search screen's result lists: merging one page of 25 results into a list that holds none
// and into one that holds 1,000 (the second should cost at most 1.5 times the first), and, timed
// apart, the full table reload that follows every finished page, at 25 rows and at 1,000.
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

constexpr std::size_t kPage = 25;
constexpr std::size_t kLoaded = 1000;
constexpr std::size_t kTotal = 100000;

using VideoList = zarn::PagedList<std::shared_ptr<Video>>;

void merge(VideoList& list, const zarn::PageRequest& page, const std::vector<std::shared_ptr<Video>>& videos) {
  benchmark::DoNotOptimize(list.pageArrived(page, kPage, videos, kTotal));
}

void SearchMergeFirstPage(benchmark::State& state) {
  const auto videos = bench::pageOfVideos(kPage, "USSRC");
  for (auto _ : state) {
    VideoList list(kPage);
    list.setEnableLoadMore(true);
    merge(list, list.refreshData(), videos);
    benchmark::DoNotOptimize(list.itemCount());
  }
}
BENCHMARK(SearchMergeFirstPage);

// The list is filled to 1,000 results (outside the timing) and then takes eight more pages before
// it is filled again, so that its growth costs what it costs on the screen.
void SearchMergePageAt1000(benchmark::State& state) {
  const auto videos = bench::pageOfVideos(kPage, "USSRC");
  VideoList list(kPage);
  list.setEnableLoadMore(true);
  auto refill = [&] {
    merge(list, list.refreshData(), videos);
    while (list.itemCount() < kLoaded) merge(list, *list.loadMorePressed(), videos);
  };
  refill();
  for (auto _ : state) {
    if (list.itemCount() >= kLoaded + 8 * kPage) {
      state.PauseTiming();
      refill();
      state.ResumeTiming();
    }
    merge(list, *list.loadMorePressed(), videos);
  }
}
BENCHMARK(SearchMergePageAt1000);

// The reload the screen runs when a page has finished, with the table scrolled to the new rows.
void fullReload(benchmark::State& state, int rows) {
  auto source =
      std::make_shared<bench::SongRows>([rows] { return rows + 1; }, [rows](int row) { return row == rows; }, 68);
  auto table = ui::TableView::create(ui::Rect(0, 0, 320, 416));
  table->setDataSource(source);
  table->setDelegate(source);
  table->layoutIfNeeded();
  table->setContentOffset({0, std::max(0.0, table->contentSize().height - 416)});
  for (auto _ : state) {
    table->reloadData();
    table->layoutIfNeeded();
  }
  benchmark::DoNotOptimize(table->visibleCells().size());
}

void SearchTableFullReloadAt25(benchmark::State& state) { fullReload(state, static_cast<int>(kPage)); }
BENCHMARK(SearchTableFullReloadAt25);

void SearchTableFullReloadAt1000(benchmark::State& state) { fullReload(state, static_cast<int>(kLoaded)); }
BENCHMARK(SearchTableFullReloadAt1000);

}  // namespace
