#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/TableView.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Makes a new cell for every row it is asked for, as a careless screen does, and remembers each
// one, so that a test can count the cells the table still holds.
class CellPerCall : public ui::TableViewDataSource {
public:
  int rows = 40;
  std::vector<std::weak_ptr<ui::TableViewCell>> made;

  int numberOfSectionsInTableView(ui::TableView&) override { return 1; }
  int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return rows; }
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&,
                                                                    const ui::IndexPath& path) override {
    auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, path.row % 2 ? "odd" : "even");
    made.push_back(cell);
    return cell;
  }

  std::size_t alive() const {
    std::size_t count = 0;
    for (const auto& cell : made) count += cell.expired() ? 0 : 1;
    return count;
  }
};

class TableReusePoolTest : public zarn::test::EnvironmentTest {};

TEST_F(TableReusePoolTest, APoolHoldsNoMoreThanTheRowsInViewOverManyReloads) {
  auto rows = std::make_shared<CellPerCall>();
  // 220 points of 44-point rows: rows 0 to 4 in view, alternating between two identifiers.
  auto table = ui::TableView::create(ui::Rect(0, 0, 320, 220));
  table->setDataSource(rows);
  table->layoutIfNeeded();
  ASSERT_EQ(table->visibleCells().size(), 5u);

  for (int reload = 0; reload < 100; ++reload) {
    table->reloadData();
    table->layoutIfNeeded();
    if (reload % 10 == 0) table->setContentOffset({0, 44.0 * reload / 10});
  }
  ASSERT_GT(rows->made.size(), 500u);  // every reload made new cells

  // Five on show, and per identifier at most the five a screen needs kept for reuse.
  EXPECT_LE(rows->alive(), 5u + 2 * 5u);
  EXPECT_EQ(table->visibleCells().size(), 5u);
}

TEST_F(TableReusePoolTest, ADequeuedCellIsOneThatScrolledOut) {
  class Reusing : public CellPerCall {
  public:
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& path) override {
      if (auto cell = table.dequeueReusableCellWithIdentifier("row")) return cell;
      auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "row");
      made.push_back(cell);
      return cell;
    }
  };
  auto rows = std::make_shared<Reusing>();
  auto table = ui::TableView::create(ui::Rect(0, 0, 320, 220));
  table->setDataSource(rows);
  table->layoutIfNeeded();
  for (int step = 1; step <= 30; ++step) {
    table->setContentOffset({0, 44.0 * step});
    table->layoutIfNeeded();
    table->reloadData();
    table->layoutIfNeeded();
  }
  // A reload finds the cells of the screen in the pool; a scroll of one row at a time needs one
  // cell beyond those in view.
  EXPECT_LE(rows->made.size(), 6u);
}

}  // namespace
