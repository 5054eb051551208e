/*
 * Checks CategoryCell's look and selection inside a real table shown on screen. The Categories
 * double serves two rows, reusing cells queued under "category" or creating Subtitle-style ones,
 * and records each selected row index. The fixture wires it as both data source and delegate,
 * reloads and settles before any test runs. Tests then read the first row's labels and accessory,
 * or tap rows by their visible text.
 */
#include "Classes/browse/CategoryCell.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "tests/support/OnScreen.h"
#include "tests/support/ScreenTest.h"

namespace category_cell_test {

// A plain list of categories, one CategoryCell a row, that remembers which rows were chosen.
class Categories : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
  // Each pair is one row's name and detail text, in row order.
  std::vector<std::pair<std::string, std::string>> rows = {{"Pop", "40 artists"}, {"Rock", "12 artists"}};
  std::vector<int> chosen;

  int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(rows.size()); }
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& path) override {
    // A reused cell keeps its CategoryCell setup, so only the two texts are set per row. A
    // dequeued cell of another type fails the cast, and a fresh one is made.
    auto cell = std::dynamic_pointer_cast<CategoryCell>(table.dequeueReusableCellWithIdentifier("category"));
    if (!cell) cell = CategoryCell::create(ui::TableViewCellStyle::Subtitle, "category");
    cell->textLabel()->setText(rows[path.row].first);
    cell->detailTextLabel()->setText(rows[path.row].second);
    return cell;
  }
  void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override {
    // Rows are appended in tap order, repeats included.
    chosen.push_back(path.row);
  }
};

class CategoryCellTest : public zarn::test::ScreenTest {
protected:
  // Both roles are attached before reloadData so the reload asks this double for rows. settle then
  // lets layout finish before a test looks up cells.
  CategoryCellTest() {
    table->setBackgroundColor(ui::Color::blackColor());
    table->setDataSource(categories);
    table->setDelegate(categories);
    table->reloadData();
    settle();
  }
  std::shared_ptr<CategoryCell> row(int index) {
    return std::dynamic_pointer_cast<CategoryCell>(table->cellForRowAtIndexPath(ui::IndexPath::forRow(index, 0)));
  }

  std::shared_ptr<Categories> categories = std::make_shared<Categories>();
  std::shared_ptr<ui::TableView> table = ui::TableView::create(ui::Rect(0, 0, 320, 480));
  // Members initialise in declaration order, so the table already exists when showOnScreen places
  // it. The window is held so the table stays on screen for the whole test.
  std::shared_ptr<ui::Window> window = zarn::test::showOnScreen(table);
};

TEST_F(CategoryCellTest, ARowShowsItsNameInWhiteBoldOnOneLineAndAnArrow) {
  const auto cell = row(0);
  ASSERT_NE(cell, nullptr);
  const auto name = cell->textLabel();
  EXPECT_EQ(name->font(), ui::Font::boldSystemFontOfSize(13));
  EXPECT_EQ(name->textColor(), ui::Color::whiteColor());
  EXPECT_EQ(name->numberOfLines(), 1);
  EXPECT_EQ(name->backgroundColor(), ui::Color::clearColor());
  EXPECT_EQ(cell->detailTextLabel()->backgroundColor(), ui::Color::clearColor());
  const auto arrow = std::dynamic_pointer_cast<ui::ImageView>(cell->accessoryView());
  ASSERT_NE(arrow, nullptr);
  // The accessory is an 8 × 12 image view, the arrow at the row's end.
  EXPECT_EQ(arrow->frame().size, ui::Size(8, 12));
  EXPECT_TRUE(snapshot(table, "category-rows"));
}

TEST_F(CategoryCellTest, ARowIsChosenByItsNameOrItsDetailAndKeepsItsLook) {
  // Tapping a row's detail text selects the row just as tapping its name does: row 1 first, then
  // row 0.
  ASSERT_TRUE(tap("Rock"));
  ASSERT_TRUE(tap("40 artists"));
  EXPECT_EQ(categories->chosen, (std::vector<int>{1, 0}));
  // Chosen, the row keeps its clear labels over the list's own background.
  EXPECT_EQ(row(0)->textLabel()->backgroundColor(), ui::Color::clearColor());
  EXPECT_EQ(row(0)->textLabel()->textColor(), ui::Color::whiteColor());
}

}  // namespace category_cell_test
