// A scroll step (one row down and back) at the top and at the bottom of a 10,000-row table of
// mixed row heights: both should cost the same.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace {

// The row count is fixed, so the bottom of the table lies the same distance down in every run.
constexpr int kRows = 10000;

class ManyRows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
  int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return kRows; }
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override {
    // Heights cycle through 44, 45 and 46 by row, so row 4 is 45 points high. Rows 0 to 9998 form
    // 3,333 cycles of 135 points, and row 9999 adds 44, for 449,999 points in all.
    return 44 + path.row % 3;
  }
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& path) override {
    auto cell = table.dequeueReusableCellWithIdentifier("row");
    // A new cell is made only when the table has no "row" cell to reuse.
    if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "row");
    cell->textLabel()->setText("Row");
    return cell;
  }
};

void scrollStep(benchmark::State& state, bool atBottom) {
  auto rows = std::make_shared<ManyRows>();
  auto table = ui::TableView::create(ui::Rect(0, 0, 320, 480));
  table->setDataSource(rows);
  table->setDelegate(rows);
  // The table is laid out before contentSize is read for the bottom offset.
  table->layoutIfNeeded();
  // At the bottom, the offset stops one screen height (480) plus 50 points short of the end. The
  // 45-point step down then ends 5 points before the content ends and never runs past it.
  const double top = atBottom ? table->contentSize().height - 480 - 50 : 0;
  table->setContentOffset({0, top});
  table->layoutIfNeeded();
  for (auto _ : state) {
    // Each iteration moves down 45 points, about one row, and lays out. It then moves back and
    // lays out again, so every iteration starts from the same offset.
    table->setContentOffset({0, top + 45});
    table->layoutIfNeeded();
    table->setContentOffset({0, top});
    table->layoutIfNeeded();
  }
  benchmark::DoNotOptimize(table->visibleCells().size());
}

void TableScrollStepAtRow0(benchmark::State& state) { scrollStep(state, false); }
BENCHMARK(TableScrollStepAtRow0);

void TableScrollStepAtRow9999(benchmark::State& state) { scrollStep(state, true); }
BENCHMARK(TableScrollStepAtRow9999);

}  // namespace
