/*
 * Tests the table view and the scroll view. They check which rows a table asks its data source for
 * and how it reuses cells; how taps, swipes, delete controls and reorder drags reach the delegate;
 * how row rectangles follow inserts, deletes and custom heights; and how a drag settles by paging,
 * by a delegate's target or by an inset set as the finger lifts. The data sources below record
 * what the table asks of them, and each test compares those records, the visible cells and the
 * frames with numbers worked out from 44-point rows and 22-point headers. Timed settling is driven
 * by fast-forwarding the test environment's clock.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Find.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewController.h"
#include "platform/ui/Touch.h"
#include "tests/support/OnScreen.h"
#include "tests/support/TestEnvironment.h"

namespace {

using ui::IndexPath;
using ui::Rect;
using namespace std::chrono_literals;

// Serves 100 rows in one section, or, when sections is set, one section per entry with that many
// rows and a titled header; it records every row asked for and every selection event, in order.
class Rows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
  int rows = 100;
  std::vector<int> sections = {};
  std::vector<IndexPath> asked;
  std::vector<std::string> events;
  // Counts cells made rather than dequeued, which is how a test sees reuse.
  int made = 0;

  int numberOfSectionsInTableView(ui::TableView&) override {
    return sections.empty() ? 1 : static_cast<int>(sections.size());
  }
  int tableViewNumberOfRowsInSection(ui::TableView&, int section) override {
    return sections.empty() ? rows : sections[static_cast<std::size_t>(section)];
  }
  std::optional<std::string> tableViewTitleForHeaderInSection(ui::TableView&, int section) override {
    if (sections.empty()) return std::nullopt;
    return "Section " + std::to_string(section);
  }
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                    const IndexPath& path) override {
    asked.push_back(path);
    auto cell = table.dequeueReusableCellWithIdentifier("row");
    if (!cell) {
      cell = ui::TableViewCell::create(ui::TableViewCellStyle::Subtitle, "row");
      ++made;
    }
    cell->textLabel()->setText("Row " + std::to_string(path.row));
    return cell;
  }
  std::optional<IndexPath> tableViewWillSelectRowAtIndexPath(ui::TableView&, const IndexPath& path) override {
    events.push_back("willSelect " + ui::toString(path));
    // Returning nullopt refuses the selection, so row 3 gets a willSelect but no didSelect.
    if (path.row == 3) return std::nullopt;  // row 3 cannot be chosen
    return path;
  }
  void tableViewDidSelectRowAtIndexPath(ui::TableView&, const IndexPath& path) override {
    events.push_back("didSelect " + ui::toString(path));
  }
  void tableViewDidDeselectRowAtIndexPath(ui::TableView&, const IndexPath& path) override {
    events.push_back("didDeselect " + ui::toString(path));
  }
};

class TableViewTest : public zarn::test::EnvironmentTest {};

TEST_F(TableViewTest, AsksTheDataSourceExactlyForTheVisibleRowsAndReusesCells) {
  auto rows = std::make_shared<Rows>();
  auto table = ui::TableView::create(Rect(0, 0, 320, 200));
  table->setDataSource(rows);
  table->setDelegate(rows);
  table->reloadData();
  // reloadData only marks the table for layout; the cells come once the environment runs.
  EXPECT_TRUE(rows->asked.empty());  // cells come with the layout
  env.runUntilIdle();
  // 200 points of 44-point rows: rows 0 to 4 (row 4 starts at 176).
  EXPECT_EQ(rows->asked, (std::vector<IndexPath>{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}));
  // 100 rows of 44 points make 4400.
  EXPECT_EQ(table->contentSize(), (ui::Size{320, 4400}));
  EXPECT_EQ(table->visibleCells().size(), 5u);

  rows->asked.clear();
  table->setContentOffset({0, 100});
  // Rows 2 (88...132) to 6 (264...308) are in view: only 5 and 6 are new; 0 and 1 went for reuse.
  EXPECT_EQ(table->indexPathsForVisibleRows(), (std::vector<IndexPath>{{0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}}));
  EXPECT_EQ(rows->asked, (std::vector<IndexPath>{{0, 5}, {0, 6}}));
  // Still five: rows 5 and 6 took the cells that rows 0 and 1 gave up.
  EXPECT_EQ(rows->made, 5);
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 6})->frame(), Rect(0, 264, 320, 44));
  // A row out of view has no cell.
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), nullptr);
}

TEST_F(TableViewTest, PersonsTapSelectsAsThePlatformTellsTheDelegate) {
  auto rows = std::make_shared<Rows>();
  auto table = ui::TableView::create(Rect(0, 0, 320, 480));
  table->setDataSource(rows);
  table->setDelegate(rows);
  // A table in no window cannot be tapped, and no event is recorded for the attempt.
  EXPECT_FALSE(table->tapRowAtIndexPath({0, 1}));  // in no window
  auto window = zarn::test::showOnScreen(table);
  EXPECT_TRUE(table->tapRowAtIndexPath({0, 1}));
  EXPECT_TRUE(table->tapRowAtIndexPath({0, 2}));
  EXPECT_FALSE(table->tapRowAtIndexPath({0, 3}));
  // Row 50 starts at 2200, far beyond the 480-point view.
  EXPECT_FALSE(table->tapRowAtIndexPath({0, 50}));  // not on screen
  // Selecting row 2 deselects row 1 between row 2's willSelect and didSelect; the refused row 3
  // leaves only its willSelect.
  EXPECT_EQ(rows->events, (std::vector<std::string>{"willSelect [0, 1]", "didSelect [0, 1]", "willSelect [0, 2]",
                                                    "didDeselect [0, 1]", "didSelect [0, 2]", "willSelect [0, 3]"}));
  // Row 10 lies below the window's edge: its cell exists but no finger reaches it.
  table->setFrame(Rect(0, 0, 320, 960));
  EXPECT_NE(table->cellForRowAtIndexPath({0, 15}), nullptr);
  EXPECT_FALSE(table->tapRowAtIndexPath({0, 15}));
  // The failed taps left the selection on row 2.
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 2}));
  EXPECT_TRUE(table->cellForRowAtIndexPath({0, 2})->isSelected());
  // Deselecting clears both the table's selection and the cell's selected state.
  table->deselectRowAtIndexPath({0, 2}, true);
  EXPECT_FALSE(table->indexPathForSelectedRow().has_value());
  EXPECT_FALSE(table->cellForRowAtIndexPath({0, 2})->isSelected());
}

TEST_F(TableViewTest, SectionsWithTitledHeadersAndTheSubtitleCellLayout) {
  auto rows = std::make_shared<Rows>();
  rows->sections = {3, 2};
  auto table = ui::TableView::create(Rect(0, 0, 320, 480));
  table->setDataSource(rows);
  table->setDelegate(rows);
  // A titled header is 22 high; section 1's header comes after header 0 and three 44-point rows,
  // so it starts at 154.
  EXPECT_EQ(table->rectForHeaderInSection(1), Rect(0, 22 + 3 * 44, 320, 22));
  // Its first row starts right under that header, at 176.
  EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}), Rect(0, 22 + 3 * 44 + 22, 320, 44));
  auto header = table->headerViewForSection(1);
  ASSERT_NE(header, nullptr);
  // The header's first subview is the label that carries the data source's title.
  EXPECT_EQ(std::dynamic_pointer_cast<ui::Label>(header->subviews()[0])->text(), "Section 1");

  // Subtitle style in an 85-point row with a disclosure indicator: content 320 - (10 + 20) = 290 wide;
  // "Title" in bold 18 is 22 high, "Artist" in 14 is 17 high, the pair centred: top (85 - 39) / 2 = 23.
  auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Subtitle, "x");
  cell->setFrame(Rect(0, 0, 320, 85));
  cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  cell->textLabel()->setText("Title");
  cell->detailTextLabel()->setText("Artist");
  cell->layoutIfNeeded();
  EXPECT_EQ(cell->contentView()->frame(), Rect(0, 0, 290, 85));
  // The title is inset 10 on each side of the 290-point content, which makes it 270 wide.
  EXPECT_EQ(cell->textLabel()->frame(), Rect(10, 23, 270, 22));
  // The detail sits right under the title: 23 + 22 = 45.
  EXPECT_EQ(cell->detailTextLabel()->frame(), Rect(10, 45, 270, 17));
}

class Pager : public ui::ScrollViewDelegate {
public:
  // Scroll delegate callbacks as strings, in the order they came.
  std::vector<std::string> events;
  void scrollViewWillBeginDragging(ui::ScrollView&) override { events.push_back("willBeginDragging"); }
  void scrollViewDidEndDragging(ui::ScrollView&, bool decelerate) override {
    events.push_back(decelerate ? "didEndDragging decelerating" : "didEndDragging");
  }
  void scrollViewDidEndDecelerating(ui::ScrollView& s) override {
    events.push_back("didEndDecelerating at " + ui::toString(s.contentOffset()));
  }
};

// Rows named by their items, so that a cell shows which item it was made for.
class Items : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
  // The model: row n shows items[n].
  std::vector<std::string> items;
  std::vector<IndexPath> asked;
  std::vector<std::string> moves;
  bool movable = true;
  int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(items.size()); }
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                    const IndexPath& path) override {
    asked.push_back(path);
    auto cell = table.dequeueReusableCellWithIdentifier("item");
    if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "item");
    cell->textLabel()->setText(items[static_cast<std::size_t>(path.row)]);
    // Every cell asks for a reorder control; the tests below show one only while the table is
    // editing and the row can move.
    cell->setShowsReorderControl(true);
    return cell;
  }
  bool tableViewCanMoveRowAtIndexPath(ui::TableView&, const IndexPath&) override { return movable; }
  // Mirrors the move in the model: the item is taken out first, so to.row indexes the list without
  // it; [0, 0] to [0, 2] turns a, b, c into b, c, a.
  void tableViewMoveRowAtIndexPath(ui::TableView&, const IndexPath& from, const IndexPath& to) override {
    moves.push_back(ui::toString(from) + " -> " + ui::toString(to));
    auto item = items[static_cast<std::size_t>(from.row)];
    items.erase(items.begin() + from.row);
    items.insert(items.begin() + to.row, item);
  }
  // The texts of the visible cells, in the table's order.
  static std::vector<std::string> shown(ui::TableView& table) {
    std::vector<std::string> texts;
    for (const auto& cell : table.visibleCells()) texts.push_back(cell->textLabel()->text());
    return texts;
  }
};

// Lays the table out, then clears asked, so a test sees only what its own changes make the table
// ask for.
std::shared_ptr<ui::TableView> tableOf(const std::shared_ptr<Items>& items) {
  auto table = ui::TableView::create(Rect(0, 0, 320, 200));  // rows 0 to 4 in view
  table->setDataSource(items);
  table->setDelegate(items);
  table->layoutIfNeeded();
  items->asked.clear();
  return table;
}

TEST_F(TableViewTest, InsertingAndDeletingRowsKeepsTheOtherCellsAndTheSelection) {
  auto items = std::make_shared<Items>();
  items->items = {"a", "b", "c", "d", "e", "f", "g"};
  auto table = tableOf(items);
  // Selects "d", row 3.
  table->selectRowAtIndexPath({0, 3}, false, ui::TableViewScrollPosition::None);
  auto d = table->cellForRowAtIndexPath({0, 3});

  // One batch: deletions name the rows as they were, insertions as they are now.
  items->items = {"b", "x", "y", "c", "d", "e", "f", "g"};
  table->beginUpdates();
  // The insertions name the new rows 1 and 2, "x" and "y".
  table->insertRowsAtIndexPaths({{0, 1}, {0, 2}}, ui::TableViewRowAnimation::Fade);
  // The deletion names old row 0, "a".
  table->deleteRowsAtIndexPaths({{0, 0}}, ui::TableViewRowAnimation::None);
  EXPECT_TRUE(items->asked.empty());  // nothing happens before the batch ends
  table->endUpdates();
  // Only the inserted rows needed cells; the others kept theirs.
  EXPECT_EQ(items->asked, (std::vector<IndexPath>{{0, 1}, {0, 2}}));
  EXPECT_EQ(Items::shown(*table), (std::vector<std::string>{"b", "x", "y", "c", "d"}));
  // "d" moves from row 3 to row 4: one row was deleted above it and two were inserted, 3 - 1 + 2.
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 4}));
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 4}), d);
  EXPECT_TRUE(d->isSelected());
  // Row 4 starts at 4 x 44 = 176.
  EXPECT_EQ(d->frame(), Rect(0, 176, 320, 44));

  // Deleting the selected row drops the selection and brings the next row into view.
  items->asked.clear();
  // "d" leaves the model before the table is told, so the row counts agree.
  items->items.erase(items->items.begin() + 4);
  table->deleteRowsAtIndexPaths({{0, 4}}, ui::TableViewRowAnimation::Fade);
  // Outside a batch the deletion applies at once; "e" moves up into row 4 and is the only row
  // asked for.
  EXPECT_EQ(items->asked, (std::vector<IndexPath>{{0, 4}}));
  EXPECT_EQ(Items::shown(*table), (std::vector<std::string>{"b", "x", "y", "c", "e"}));
  EXPECT_FALSE(table->indexPathForSelectedRow().has_value());

  // Changes that do not add up to the new count: the table reloads rather than show wrong rows.
  items->asked.clear();
  // The model grows by one while a deletion is reported: 7 rows less 1 would make 6, but the
  // source now has 8.
  items->items.push_back("h");
  table->selectRowAtIndexPath({0, 1}, false, ui::TableViewScrollPosition::None);
  table->deleteRowsAtIndexPaths({{0, 0}}, ui::TableViewRowAnimation::Fade);
  EXPECT_EQ(Items::shown(*table), (std::vector<std::string>{"b", "x", "y", "c", "e"}));
  // All five visible rows were asked for again, and the reload dropped the selection.
  EXPECT_EQ(items->asked.size(), 5u);
  EXPECT_FALSE(table->indexPathForSelectedRow().has_value());
}

// Items a person deletes by a swipe; "locked" cannot be edited.
class Deletable : public Items {
public:
  std::vector<std::string> deleted;
  // Only the "locked" item refuses editing.
  bool tableViewCanEditRowAtIndexPath(ui::TableView&, const IndexPath& path) override {
    return items[static_cast<std::size_t>(path.row)] != "locked";
  }
  bool tableViewCommitsDeletes(ui::TableView&) override { return true; }
  // Removes the item from the model before reporting the deletion, so the table finds one row
  // fewer.
  void tableViewCommitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle,
                                   const IndexPath& path) override {
    deleted.push_back(items[static_cast<std::size_t>(path.row)]);
    items.erase(items.begin() + path.row);
    table.deleteRowsAtIndexPaths({path}, ui::TableViewRowAnimation::Fade);
  }
};

// A finger put down at `from`, moved by `by` in ten steps and lifted (screen points).
void swipe(ui::Point from, ui::Point by) {
  auto finger = ui::Drag::touchDown(from);
  // The moves go to 1/10, 2/10 and so on up to the whole of by, counted from the start point; step
  // 3 of {-120, 0} is {-36, 0}. The second argument is the same for every move and for the lift.
  for (int i = 1; i <= 10; ++i) finger->moveBy({by.x * i / 10, by.y * i / 10}, {by.x * 3, by.y * 3});
  finger->lift({by.x * 3, by.y * 3});
}

TEST_F(TableViewTest, ASwipeAcrossARowOffersItsDeleteAndATapOnItDeletes) {
  auto items = std::make_shared<Deletable>();
  items->items = {"a", "locked", "c"};
  auto table = tableOf(items);
  auto window = zarn::test::showOnScreen(table);

  // At y 22 the swipe runs through the middle of row 0, which spans 0 to 44.
  swipe({200, 22}, {-120, 0});  // across row 0, leftwards
  ASSERT_EQ(table->rowConfirmingDelete(), (IndexPath{0, 0}));
  EXPECT_EQ(table->contentOffset(), (ui::Point{0, 0})) << "a sideways swipe does not scroll the table";
  EXPECT_TRUE(items->deleted.empty()) << "the swipe only offers the delete";

  // A touch elsewhere in the table takes the offer away and selects nothing.
  EXPECT_FALSE(table->tapRowAtIndexPath({0, 2}));
  EXPECT_FALSE(table->rowConfirmingDelete());

  swipe({100, 22}, {120, 0});  // rightwards works too
  ASSERT_EQ(table->rowConfirmingDelete(), (IndexPath{0, 0}));
  // x 279 lies 41 points in from the row's right edge.
  const auto done = ui::tapAtScreenPoint({320 - 41, 22});  // the Delete button at the row's right edge
  ASSERT_TRUE(done.control);
  EXPECT_EQ(items->deleted, (std::vector<std::string>{"a"}));
  EXPECT_EQ(Items::shown(*table), (std::vector<std::string>{"locked", "c"}));
  EXPECT_FALSE(table->rowConfirmingDelete());

  // A row that cannot be edited offers nothing; neither does one while the table is editing.
  swipe({200, 22}, {-120, 0});
  // Row 0 is now "locked", which refuses editing.
  EXPECT_FALSE(table->rowConfirmingDelete());
  table->setEditing(true);
  // At y 66 the swipe crosses row 1, "c", a row that could be deleted outside editing.
  swipe({200, 66}, {-120, 0});
  EXPECT_FALSE(table->rowConfirmingDelete());
}

TEST_F(TableViewTest, WhileEditingEachDeletableRowHasADeleteControlThatOffersItsDelete) {
  auto items = std::make_shared<Deletable>();
  items->items = {"a", "locked", "c"};
  auto table = tableOf(items);
  auto window = zarn::test::showOnScreen(table);
  EXPECT_TRUE(ui::touchablesShowing("Delete a").empty());  // not outside editing
  table->setEditing(true);
  table->layoutIfNeeded();
  // Row 1 is "locked", so it gets no delete control.
  EXPECT_FALSE(table->cellForRowAtIndexPath({0, 1})->deleteControl());
  const auto cell = table->cellForRowAtIndexPath({0, 2});
  ASSERT_TRUE(cell->deleteControl());
  // The content view moves right by the control's width.
  EXPECT_EQ(cell->contentView()->frame().x(), ui::TableViewCell::kDeleteControlWidth);

  // A person taps the row's control, then the "Delete" it offers.
  auto control = ui::touchablesShowing("Delete c");
  ASSERT_EQ(control.size(), 1u);
  ASSERT_TRUE(control[0].tap());
  EXPECT_EQ(table->rowConfirmingDelete(), (IndexPath{0, 2}));
  EXPECT_TRUE(items->deleted.empty());
  // A second tap on the control takes the offer away; the third tap, below, offers it again.
  control[0].tap();  // again: the offer goes
  EXPECT_FALSE(table->rowConfirmingDelete());
  control[0].tap();
  const auto confirm = ui::touchablesShowing("Delete");
  ASSERT_FALSE(confirm.empty());
  EXPECT_EQ(confirm[0].text, "Delete");
  // Tapping the offered "Delete" commits the deletion through the data source.
  ASSERT_TRUE(confirm[0].tap());
  EXPECT_EQ(items->deleted, (std::vector<std::string>{"c"}));
  EXPECT_EQ(Items::shown(*table), (std::vector<std::string>{"a", "locked"}));

  table->setEditing(false);
  table->layoutIfNeeded();
  EXPECT_FALSE(table->cellForRowAtIndexPath({0, 0})->deleteControl());
}

TEST_F(TableViewTest, InsideAPanningViewALeftwardSwipeOnARowIsTheTablesAndARightwardOneThePans) {
  auto items = std::make_shared<Deletable>();
  items->items = {"a", "b"};
  auto table = tableOf(items);
  auto slider = ui::View::create(Rect(0, 0, 320, 480));
  int pans = 0;
  // Counts each pan once, when it begins.
  slider->addGestureRecognizer(std::make_shared<ui::PanGestureRecognizer>([&](ui::GestureRecognizer& g) {
    if (g.state() == ui::GestureRecognizer::State::Began) ++pans;
  }));
  slider->addSubview(table);
  auto window = zarn::test::showOnScreen(slider);

  swipe({200, 22}, {-120, 0});  // leftwards from a row: short steps do not give it to the pan
  EXPECT_EQ(table->rowConfirmingDelete(), (IndexPath{0, 0}));
  EXPECT_EQ(pans, 0);
  // Confirms the offered delete before the rightward swipe that follows.
  ASSERT_TRUE(ui::touchablesShowing("Delete")[0].tap());
  EXPECT_EQ(items->deleted, (std::vector<std::string>{"a"}));

  swipe({100, 22}, {120, 0});  // rightwards: the sliding view's
  EXPECT_FALSE(table->rowConfirmingDelete());
  EXPECT_EQ(pans, 1);
  // At y 150 the swipe runs below the two rows (0 to 88), so the pan takes it.
  swipe({200, 150}, {-120, 0});  // leftwards below the rows: no row offers a delete
  EXPECT_EQ(pans, 2);

  // A table whose source never deletes offers no delete: a leftward drag on its rows is the pan's.
  auto plain = std::make_shared<Items>();
  plain->items = {"a", "b"};
  table->setDataSource(plain);
  swipe({200, 22}, {-120, 0});
  EXPECT_FALSE(table->rowConfirmingDelete());
  EXPECT_EQ(pans, 3);
}

// Rows of mixed heights in titled sections; it notes which rows the table measures.
class Heights : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
  // Row heights per section; the section and row counts come from these vectors.
  std::vector<std::vector<double>> sections;
  // The rows whose heights the table asked for, in order.
  std::vector<IndexPath> measured;
  int numberOfSectionsInTableView(ui::TableView&) override { return static_cast<int>(sections.size()); }
  int tableViewNumberOfRowsInSection(ui::TableView&, int s) override {
    return static_cast<int>(sections[static_cast<std::size_t>(s)].size());
  }
  std::optional<std::string> tableViewTitleForHeaderInSection(ui::TableView&, int s) override {
    return "Section " + std::to_string(s);
  }
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const IndexPath& path) override {
    measured.push_back(path);
    return sections[static_cast<std::size_t>(path.section)][static_cast<std::size_t>(path.row)];
  }
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const IndexPath&) override {
    auto cell = table.dequeueReusableCellWithIdentifier("h");
    return cell ? cell : ui::TableViewCell::create(ui::TableViewCellStyle::Default, "h");
  }
};

TEST_F(TableViewTest, RowRectanglesAreTheSummedHeightsAfterInsertsAndDeletes) {
  using Change = std::function<void(Heights&, ui::TableView&)>;
  // Builds a change that puts each height into the model at its path, then reports all the paths
  // in one call.
  auto insertRows = [](std::vector<std::pair<IndexPath, double>> rows) -> Change {
    return [rows](Heights& h, ui::TableView& table) {
      std::vector<IndexPath> paths;
      for (auto& [path, height] : rows) {
        auto& section = h.sections[static_cast<std::size_t>(path.section)];
        section.insert(section.begin() + path.row, height);
        paths.push_back(path);
      }
      table.insertRowsAtIndexPaths(paths, ui::TableViewRowAnimation::None);
    };
  };
  // With the highest row erased first, each later path still points at the row it named before any
  // erase.
  auto deleteRows = [](std::vector<IndexPath> paths) -> Change {  // highest row first
    return [paths](Heights& h, ui::TableView& table) {
      for (auto& path : paths) {
        auto& section = h.sections[static_cast<std::size_t>(path.section)];
        section.erase(section.begin() + path.row);
      }
      table.deleteRowsAtIndexPaths(paths, ui::TableViewRowAnimation::None);
    };
  };
  struct Case {
    std::string name;
    Change change;
    std::vector<IndexPath> measured;  // only the new rows are measured
  };
  const Case cases[] = {
      {"rows inserted first and in the middle", insertRows({{{0, 0}, 10.5}, {{0, 3}, 70}}), {{0, 0}, {0, 3}}},
      {"rows inserted at the end of the last section", insertRows({{{1, 4}, 33}}), {{1, 4}}},
      {"rows deleted", deleteRows({{1, 2}, {1, 0}}), {}},
      {"the first row deleted", deleteRows({{0, 0}}), {}},
      {"a batch of deletes and inserts",
       [&](Heights& h, ui::TableView& table) {
         table.beginUpdates();
         deleteRows({{0, 1}})(h, table);
         insertRows({{{0, 2}, 5}})(h, table);
         table.endUpdates();
       },
       {{0, 2}}},
      {"deletes and inserts interleaved in one batch",
       [&](Heights& h, ui::TableView& table) {
         table.beginUpdates();
         deleteRows({{0, 3}, {0, 1}})(h, table);
         // From rows 44, 20.25, 60, 44, 1 the deletes leave 44, 60, 1, and the inserts make 9, 44,
         // 60, 15, 1, 2: the new rows are 0, 3 and 5, the three that get measured.
         insertRows({{{0, 0}, 9}, {{0, 3}, 15}, {{0, 5}, 2}})(h, table);
         table.endUpdates();
       },
       {{0, 0}, {0, 3}, {0, 5}}},
      {"a section inserted",
       [](Heights& h, ui::TableView& table) {
         // The model gains a two-row section before the table is told.
         h.sections.insert(h.sections.begin() + 1, {12, 13});
         table.insertSections({1}, ui::TableViewRowAnimation::None);
       },
       {{1, 0}, {1, 1}}},
      {"a section deleted",
       [](Heights& h, ui::TableView& table) {
         h.sections.erase(h.sections.begin());
         table.deleteSections({0}, ui::TableViewRowAnimation::None);
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto heights = std::make_shared<Heights>();
    // Section 0 sums to 169.25 and section 1 to 175.5, so with two 22-point headers the content is
    // 388.75 high before any change.
    heights->sections = {{44, 20.25, 60, 44, 1}, {80, 44, 7.5, 44}};
    // Only 150 high, so the first layout does not reach every row.
    auto table = ui::TableView::create(Rect(0, 0, 320, 150));
    table->setDataSource(heights);
    table->setDelegate(heights);
    table->layoutIfNeeded();
    // What the first layout measured is cleared, so only the change's own measuring is compared.
    heights->measured.clear();

    c.change(*heights, *table);

    EXPECT_EQ(heights->measured, c.measured);
    // The expected rectangles are rebuilt from the model: each header adds 22 and each row its
    // height.
    double y = 0;
    std::vector<IndexPath> inBand;  // rows meeting the band from 100 to 180
    for (int s = 0; s < static_cast<int>(heights->sections.size()); ++s) {
      y += 22;  // the titled header
      for (int r = 0; r < static_cast<int>(heights->sections[static_cast<std::size_t>(s)].size()); ++r) {
        const double h = heights->sections[static_cast<std::size_t>(s)][static_cast<std::size_t>(r)];
        EXPECT_EQ(table->rectForRowAtIndexPath({s, r}), Rect(0, y, 320, h)) << ui::toString(IndexPath{s, r});
        // A row meets the band when it starts before 180 and ends after 100.
        if (y < 180 && y + h > 100) inBand.push_back({s, r});
        y += h;
      }
    }
    EXPECT_EQ(table->contentSize().height, y);
    EXPECT_EQ(table->indexPathsForRowsInRect(Rect(0, 100, 320, 80)), inBand);
  }
}

TEST_F(TableViewTest, APersonMovesARowByItsReorderControlWhileEditing) {
  auto items = std::make_shared<Items>();
  items->items = {"a", "b", "c", "d", "e", "f"};
  auto table = tableOf(items);
  auto window = zarn::test::showOnScreen(table);
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 0})->reorderControl(), nullptr);  // not editing
  // While the table is not editing, a drag by the reorder control moves nothing.
  EXPECT_FALSE(table->dragRowWithReorderControl({0, 0}, {0, 2}));

  table->setEditing(true);
  auto a = table->cellForRowAtIndexPath({0, 0});
  auto grip = a->reorderControl();
  ASSERT_NE(grip, nullptr);
  // The grip spans the rightmost kReorderControlWidth points of the row and the row's full
  // 44-point height.
  EXPECT_EQ(grip->frame(),
            Rect(320 - ui::TableViewCell::kReorderControlWidth, 0, ui::TableViewCell::kReorderControlWidth, 44));
  // What a finger on the grip touches is the control itself (recognizers around may refuse it);
  // a tap there does not choose the row, even where rows can be chosen while editing.
  EXPECT_EQ(ui::viewReachedByTouchAt(ui::screenPointOf(*grip, {16, 22})), grip);
  table->setAllowsSelectionDuringEditing(true);
  EXPECT_FALSE(ui::tapAtScreenPoint(ui::screenPointOf(*grip, {16, 22})).rowSelected);
  EXPECT_FALSE(table->indexPathForSelectedRow().has_value());

  table->selectRowAtIndexPath({0, 1}, false, ui::TableViewScrollPosition::None);
  // "a" goes from row 0 to row 2 while "b", row 1, is selected.
  EXPECT_TRUE(table->dragRowWithReorderControl({0, 0}, {0, 2}));
  EXPECT_EQ(items->moves, (std::vector<std::string>{"[0, 0] -> [0, 2]"}));
  EXPECT_TRUE(items->asked.empty());  // the table moves its own cells
  // The model now reads b, c, a, d, e, f, and the first five are in view.
  EXPECT_EQ(Items::shown(*table), (std::vector<std::string>{"b", "c", "a", "d", "e"}));
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 2}), a);
  // a's same cell now stands at row 2, at 2 x 44 = 88.
  EXPECT_EQ(a->frame(), Rect(0, 88, 320, 44));
  // The selection follows "b" from row 1 to row 0.
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 0}));
  EXPECT_EQ(table->contentOffset(), (ui::Point{0, 0}));  // the drag did not scroll the table

  // Let go where it started, nothing moves; a data source that keeps its rows still shows no grip.
  EXPECT_FALSE(table->dragRowWithReorderControl({0, 3}, {0, 3}));
  items->movable = false;
  table->setEditing(true);
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 1})->reorderControl(), nullptr);
  EXPECT_EQ(items->moves.size(), 1u);
}

TEST_F(TableViewTest, PagingScrollViewSettlesOnTheNearestPageAfterADrag) {
  auto pager = std::make_shared<Pager>();
  auto scroll = ui::ScrollView::create(Rect(0, 0, 320, 200));
  scroll->setScrollDelegate(pager);
  scroll->setContentSize({960, 200});
  // Pages are the view's width, 320 points.
  scroll->setPagingEnabled(true);
  auto window = zarn::test::showOnScreen(scroll);
  // Let go at 500, about 1.56 pages in, so the nearest page is 640.
  EXPECT_TRUE(scroll->dragToAndRelease({500, 0}));
  EXPECT_EQ(pager->events, (std::vector<std::string>{"willBeginDragging", "didEndDragging decelerating"}));
  EXPECT_TRUE(scroll->isDecelerating());
  // The content is still moving after 250 ms, and 100 ms later it has settled on the page.
  env.fastForwardBy(250ms);
  EXPECT_TRUE(scroll->isDecelerating());
  env.fastForwardBy(100ms);
  EXPECT_EQ(pager->events.back(), "didEndDecelerating at {640, 0}");
  scroll->setScrollEnabled(false);
  // With scrolling turned off, the drag is refused.
  EXPECT_FALSE(scroll->dragToAndRelease({0, 0}));
}

// Settles a drag on the nearest whole page, as a carousel does without paging.
class Snapper : public Pager {
public:
  void scrollViewWillEndDragging(ui::ScrollView&, ui::Point velocity, ui::Point& target) override {
    // Logs the offered target to a tenth of a point, so the text does not carry floating-point
    // tails.
    const ui::Point offered{std::round(target.x * 10) / 10, target.y};  // to a tenth of a point
    events.push_back("willEndDragging " + ui::toString(velocity) + " -> " + ui::toString(offered));
    // Snaps to the nearest multiple of 320: 349.5 / 320 is about 1.09, which rounds to 1 and gives
    // 320.
    target.x = std::round(target.x / 320) * 320;
  }
  void scrollViewDidEndScrollingAnimation(ui::ScrollView& s) override {
    events.push_back("didEndScrollingAnimation at " + ui::toString(s.contentOffset()));
  }
};

TEST_F(TableViewTest, ADragOffersItsTargetAndDeceleratesOnTheClockAndOnlyAMoveEndsAnAnimation) {
  auto snapper = std::make_shared<Snapper>();
  auto scroll = ui::ScrollView::create(Rect(0, 0, 320, 200));
  scroll->setScrollDelegate(snapper);
  scroll->setContentSize({960, 200});
  auto window = zarn::test::showOnScreen(scroll);

  // A flick at 500 points per second: momentum would carry the content to 349.5; the delegate
  // makes it 320, which the content reaches on the clock.
  EXPECT_TRUE(scroll->dragToAndRelease({100, 0}, true));
  EXPECT_EQ(snapper->events, (std::vector<std::string>{"willBeginDragging", "willEndDragging {0.5, 0} -> {349.5, 0}",
                                                       "didEndDragging decelerating"}));
  env.fastForwardBy(300ms);
  EXPECT_TRUE(scroll->isDecelerating());
  EXPECT_GT(scroll->contentOffset().x, 100);
  EXPECT_LT(scroll->contentOffset().x, 320);
  // Two more seconds end the deceleration on the snapped page.
  env.fastForwardBy(2s);
  EXPECT_EQ(snapper->events.back(), "didEndDecelerating at {320, 0}");
  EXPECT_FALSE(scroll->isDecelerating());

  // Let go at rest where the delegate keeps it: nothing decelerates.
  snapper->events.clear();
  // 640 is already a whole page, so the delegate leaves the target where it is and nothing
  // decelerates.
  EXPECT_TRUE(scroll->dragToAndRelease({640, 0}));
  EXPECT_EQ(snapper->events,
            (std::vector<std::string>{"willBeginDragging", "willEndDragging {0, 0} -> {640, 0}", "didEndDragging"}));

  // An animated scroll reports its end only when the content moved.
  snapper->events.clear();
  // The content is already at 640, so nothing moves and no end is reported.
  scroll->setContentOffset({640, 0}, true);
  env.fastForwardBy(1s);
  EXPECT_TRUE(snapper->events.empty());
  scroll->setContentOffset({320, 0}, true);
  env.fastForwardBy(1s);
  EXPECT_EQ(snapper->events, (std::vector<std::string>{"didEndScrollingAnimation at {320, 0}"}));
}

// A list whose bar slides into view when a pull goes past half its height, as the finger lifts.
class SlidingBar : public ui::ScrollViewDelegate {
public:
  void scrollViewDidEndDragging(ui::ScrollView& scroll, bool) override {
    // A pull past -15, half of the 30-point bar, sets the top inset to 30 as the finger lifts.
    if (scroll.contentOffset().y < -15) scroll.setContentInset({.top = 30});
  }
};

TEST_F(TableViewTest, AnInsetChangedAsTheFingerLiftsIsWhereAPullSettlesAndAnAnimatedMoveStopsMomentum) {
  auto bar = std::make_shared<SlidingBar>();
  auto scroll = ui::ScrollView::create(Rect(0, 0, 320, 200));
  scroll->setScrollDelegate(bar);
  scroll->setContentSize({320, 2000});
  auto window = zarn::test::showOnScreen(scroll);

  // Pulled to -50, past -15, so the inset is set and the pull settles at -30 rather than 0.
  EXPECT_TRUE(scroll->dragToAndRelease({0, -50}));
  env.fastForwardBy(1s);
  EXPECT_EQ(scroll->contentOffset(), (ui::Point{0, -30}));

  // A flick sets the content moving; an animated move to the top stops it there.
  EXPECT_TRUE(scroll->dragToAndRelease({0, 300}, true));
  EXPECT_TRUE(scroll->isDecelerating());
  // The animated move stops the momentum at once.
  scroll->setContentOffset({0, -30}, true);
  EXPECT_FALSE(scroll->isDecelerating());
  env.fastForwardBy(1s);
  EXPECT_EQ(scroll->contentOffset(), (ui::Point{0, -30}));
}

}  // namespace

namespace {

// A controller that serves as its own table's data source, with three rows and a fresh cell for
// each.
class Songs : public ui::TableViewController {
public:
  int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return 3; }
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                    const IndexPath& path) override {
    auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "song");
    cell->textLabel()->setText("Song " + std::to_string(path.row));
    return cell;
  }
};

TEST_F(TableViewTest, TableControllerLoadsItsTableAndClearsTheSelectionWhenItAppears) {
  auto songs = std::make_shared<Songs>();
  auto table = songs->tableView();
  // The controller's view is its table.
  EXPECT_EQ(songs->view(), table);
  EXPECT_EQ(table->frame(), Rect(0, 20, 320, 460));
  songs->beginAppearanceTransition(true, false);
  // Appearing makes the table lay out its three rows.
  songs->endAppearanceTransition();
  ASSERT_EQ(table->visibleCells().size(), 3u);
  EXPECT_EQ(table->visibleCells()[2]->textLabel()->text(), "Song 2");
  table->selectRowAtIndexPath({0, 1}, false, ui::TableViewScrollPosition::None);
  // After disappearing, the controller clears the selection as soon as it begins to appear again.
  songs->beginAppearanceTransition(false, false);
  songs->endAppearanceTransition();
  songs->beginAppearanceTransition(true, false);
  EXPECT_FALSE(table->indexPathForSelectedRow().has_value());
}

TEST(TableViewControllerEditing, TheEditButtonItemTogglesEditingOfTheControllerAndItsTable) {
  // A plain TEST rather than TEST_F, so it makes its own environment.
  zarn::test::TestEnvironment env;
  auto controller = std::make_shared<ui::TableViewController>();
  const auto item = controller->editButtonItem();
  // Each call returns the same item.
  EXPECT_EQ(controller->editButtonItem(), item);
  EXPECT_EQ(item->title(), "Edit");

  // Pressing the item turns editing on in both the controller and its table and turns the item
  // into a Done item.
  ASSERT_TRUE(item->press());
  EXPECT_TRUE(controller->isEditing());
  EXPECT_TRUE(controller->tableView()->isEditing());
  EXPECT_EQ(item->title(), "Done");
  EXPECT_EQ(item->style(), ui::BarButtonItemStyle::Done);

  // Turning editing off through the controller updates the table and the item alike.
  controller->setEditing(false, false);
  EXPECT_FALSE(controller->tableView()->isEditing());
  EXPECT_EQ(item->title(), "Edit");
  EXPECT_EQ(item->style(), ui::BarButtonItemStyle::Bordered);
}

}  // namespace
