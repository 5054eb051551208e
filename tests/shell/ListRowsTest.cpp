/*
 * Checks the show-more row GetMoreCell and the MoreTableViewDataSource wrapper. The fixture builds
 * a 320-point-wide table with 68-point rows, gives it a OneMoreRow source that always hands back
 * the same cell, and puts it on screen. The tests drive that cell through tap, selection,
 * highlight and deselection, then check label frames, fonts, text colours and the spinner it finds
 * by tag. The last test wraps the source and checks that the wrapper forwards row counts and cells
 * and restyles the text label.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/shell/GetMoreCell.h"
#include "Classes/shell/MoreTableViewDataSource.h"
#include "platform/ui/TableView.h"
#include "tests/support/OnScreen.h"
#include "tests/support/TestEnvironment.h"

namespace {

using zarn::GetMoreCell;

// White is the label colour while highlighted or selected; the two greys are each label's resting
// colour.
const ui::Color kWhite = ui::Color::whiteColor();
const ui::Color kCountGrey = ui::Color::rgb255(220, 220, 220);
const ui::Color kDetailGrey = ui::Color::rgb255(150, 150, 150);

// One show-more row, 68 points high, as the list screens append it.
class OneMoreRow : public ui::TableViewDataSource {
public:
  // Created once and returned for every row, so tests can reach it as rows->cell and compare it
  // with what the table or wrapper hands back.
  std::shared_ptr<GetMoreCell> cell = GetMoreCell::create(ui::TableViewCellStyle::Default, "more");
  int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return 1; }
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
    return cell;
  }
};

class ListRowsTest : public zarn::test::EnvironmentTest {
protected:
  std::shared_ptr<ui::TableView> table = ui::TableView::create(ui::Rect(0, 0, 320, 480));
  std::shared_ptr<OneMoreRow> rows = std::make_shared<OneMoreRow>();
  std::shared_ptr<ui::Window> window = zarn::test::showOnScreen(table);
  // Field initialisers have already built the table, source and window; reloadData and
  // layoutIfNeeded make the table fetch and lay out the cell before any test reads frames.
  ListRowsTest() {
    table->setRowHeight(68);
    table->setDataSource(rows);
    table->reloadData();
    table->layoutIfNeeded();
  }
  // Null means no selection spinner is attached to the cell.
  std::shared_ptr<ui::View> selectionSpinner() { return rows->cell->viewWithTag(GetMoreCell::kSelectionSpinnerTag); }
};

TEST_F(ListRowsTest, ShowMoreLabelsAreCentredOnTwoLinesOfTheRow) {
  auto cell = rows->cell;
  cell->countLabel()->setText("12 more");
  cell->countDetailLabel()->setText("20 of 32");
  cell->layoutIfNeeded();
  // Both labels span the full 320-point width; the count line starts 13 down and the detail line
  // at 32, each 20 high.
  EXPECT_EQ(cell->countLabel()->frame(), ui::Rect(0, 13, 320, 20));
  EXPECT_EQ(cell->countDetailLabel()->frame(), ui::Rect(0, 32, 320, 20));
  EXPECT_EQ(cell->countLabel()->font(), ui::Font::boldSystemFontOfSize(14));
  EXPECT_EQ(cell->countDetailLabel()->font(), ui::Font::boldSystemFontOfSize(13));
  EXPECT_EQ(cell->accessoryView(), cell->activityIndicator());
  EXPECT_FALSE(cell->activityIndicator()->isAnimating());
}

TEST_F(ListRowsTest, ChoosingShowMoreTurnsASpinnerAtOnceAndDeselectingTakesItAway) {
  auto cell = rows->cell;
  // The tap goes through the table's own selection path, which is what adds the spinner; ASSERT
  // stops the test if the tap is not delivered.
  ASSERT_TRUE(table->tapRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
  auto spinner = std::dynamic_pointer_cast<ui::ActivityIndicatorView>(selectionSpinner());
  ASSERT_NE(spinner, nullptr);
  // The spinner sits at a fixed point in the row, 60 across and 40 down, whatever the label texts
  // are.
  EXPECT_EQ(spinner->center(), (ui::Point{60, 40}));
  EXPECT_TRUE(spinner->isAnimating());
  EXPECT_EQ(cell->countLabel()->textColor(), kWhite);
  EXPECT_EQ(cell->countDetailLabel()->textColor(), kWhite);

  // Chosen again while chosen: still one spinner, so deselecting leaves none.
  cell->setSelected(true, false);
  table->deselectRowAtIndexPath(ui::IndexPath::forRow(0, 0), false);
  EXPECT_EQ(selectionSpinner(), nullptr);
  EXPECT_EQ(cell->countLabel()->textColor(), kCountGrey);
  EXPECT_EQ(cell->countDetailLabel()->textColor(), kDetailGrey);
}

TEST_F(ListRowsTest, HighlightLightsTheLabelsAndReleaseRestoresTheGreys) {
  auto cell = rows->cell;
  cell->setHighlighted(true, false);
  EXPECT_EQ(cell->countLabel()->textColor(), kWhite);
  EXPECT_EQ(cell->countDetailLabel()->textColor(), kWhite);
  cell->setHighlighted(false, false);
  EXPECT_EQ(cell->countLabel()->textColor(), kCountGrey);
  EXPECT_EQ(cell->countDetailLabel()->textColor(), kDetailGrey);
  EXPECT_EQ(selectionSpinner(), nullptr);
}

TEST_F(ListRowsTest, WrappedSourceKeepsItsRowsInBoldBlackType) {
  // The wrapper holds the original source and forwards counts and cells to it, setting the text
  // label's font and colour on the way.
  auto more = std::make_shared<zarn::MoreTableViewDataSource>(rows);
  EXPECT_EQ(more->tableViewNumberOfRowsInSection(*table, 0), 1);
  auto cell = more->tableViewCellForRowAtIndexPath(*table, ui::IndexPath::forRow(0, 0));
  // Pointer equality shows the cell is forwarded rather than rebuilt, so the style checks below
  // apply to the wrapped source's own cell.
  ASSERT_EQ(cell, rows->cell);
  EXPECT_EQ(cell->textLabel()->font(), ui::Font::boldSystemFontOfSize(18));
  EXPECT_EQ(cell->textLabel()->textColor(), ui::Color::blackColor());

  // With nothing wrapped there is nothing to show.
  more->setOriginalDataSource(nullptr);
  EXPECT_EQ(more->tableViewNumberOfRowsInSection(*table, 0), 0);
  EXPECT_EQ(more->tableViewCellForRowAtIndexPath(*table, ui::IndexPath::forRow(0, 0)), nullptr);
}

}  // namespace
