#pragma once
// A table: sections of rows from a data source, heights and headers from a delegate, cells made only
// for the rows in view. Geometry (content coordinates, y growing down):
//   table header view, then per section: header, rows, footer; then the table footer view.
// Heights: a row is the delegate's height or rowHeight (44); a section header is the delegate's
// height, else sectionHeaderHeight when the section has a header title or view (plain style) or
// always (grouped style); footers alike. Defaults: 22 in the plain style, 10 in the grouped style.
// Rows span the table's width in the plain style and are inset 10 points on each side in the grouped
// style. A header or footer title is shown by a label (bold system font 18 plain, 17 grouped) in a
// view of the header's rectangle.
//
// Visible rows are those whose rectangle meets the bounds (the frame at the content offset). Cells
// are asked for (tableViewCellForRowAtIndexPath) during layout, only for visible rows that have no
// cell yet; cells that scroll out go to the reuse pool (dequeueReusableCellWithIdentifier). The
// pool keeps, per reuse identifier, at most as many cells as rows have been in view at once: what
// a reload needs to fill the screen again. A data source that makes a cell per call instead of
// dequeueing one still leaves the pool at that size.
// visibleCells, indexPathsForVisibleRows and cellForRowAtIndexPath lay the table out first, as the
// platform does.
//
// Selection by the program (selectRowAtIndexPath, deselectRowAtIndexPath) tells no delegate; a
// person's tap (tapRowAtIndexPath) asks willSelect, deselects the previous row (didDeselect), selects
// and reports didSelect, as the platform does.
//
// Inserting and deleting rows or sections (the data source has already changed) keeps every other
// row's cell and selection, moved to the row's new index path, and asks the data source only for
// the inserted rows that come into view (and rows that the change brings into view). Inside
// beginUpdates ... endUpdates the changes apply together at the end, as the platform's do:
// deletions name the rows and sections as they were, insertions as they are now. Changes that do
// not add up to the data source's new counts are logged and the table reloads.
//
// Moving rows: while the table is editing, a cell that shows its reorder control in a row whose
// data source answers tableViewCanMoveRowAtIndexPath gets the control (TableViewCell.h). A person
// drags it: the row follows the finger and, on release, goes to the row under the finger (as the
// delegate's targetIndexPathForMove may change it); the data source is told
// (tableViewMoveRowAtIndexPath) and the table moves its cells without asking for any.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"

namespace ui {

class TableView;

struct IndexPath {
  int section = 0;
  int row = 0;
  static IndexPath forRow(int row, int section) { return {section, row}; }
  friend bool operator==(const IndexPath&, const IndexPath&) = default;
  friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
};
std::string toString(const IndexPath& path);  // "[section, row]"

enum class TableViewStyle { Plain, Grouped };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };
enum class TableViewCellSeparatorStyle { None, SingleLine, SingleLineEtched };

class TableViewDataSource {
public:
  virtual ~TableViewDataSource() = default;
  virtual int numberOfSectionsInTableView(TableView& table) { return 1; }
  virtual int tableViewNumberOfRowsInSection(TableView& table, int section) = 0;
  virtual std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table, const IndexPath& path) = 0;
  virtual std::optional<std::string> tableViewTitleForHeaderInSection(TableView& table, int section) {
    return std::nullopt;
  }
  virtual std::optional<std::string> tableViewTitleForFooterInSection(TableView& table, int section) {
    return std::nullopt;
  }
  virtual bool tableViewCanEditRowAtIndexPath(TableView& table, const IndexPath& path) { return true; }
  virtual void tableViewCommitEditingStyle(TableView& table, TableViewCellEditingStyle style, const IndexPath& path) {}
  // Whether this source commits deletes (overrides tableViewCommitEditingStyle): only then does a
  // swipe across a row offer its "Delete" button; a table that never deletes leaves sideways drags
  // to the views around it.
  virtual bool tableViewCommitsDeletes(TableView& table) { return false; }
  virtual bool tableViewCanMoveRowAtIndexPath(TableView& table, const IndexPath& path) { return false; }
  virtual void tableViewMoveRowAtIndexPath(TableView& table, const IndexPath& from, const IndexPath& to) {}
  virtual std::vector<std::string> sectionIndexTitlesForTableView(TableView& table) { return {}; }
};

class TableViewDelegate : public ScrollViewDelegate {
public:
  // No value: the table's own height.
  virtual std::optional<double> tableViewHeightForRowAtIndexPath(TableView& table, const IndexPath& path) {
    return std::nullopt;
  }
  virtual std::optional<double> tableViewHeightForHeaderInSection(TableView& table, int section) {
    return std::nullopt;
  }
  virtual std::optional<double> tableViewHeightForFooterInSection(TableView& table, int section) {
    return std::nullopt;
  }
  virtual std::shared_ptr<View> tableViewViewForHeaderInSection(TableView& table, int section) { return nullptr; }
  virtual std::shared_ptr<View> tableViewViewForFooterInSection(TableView& table, int section) { return nullptr; }
  virtual void tableViewWillDisplayCell(TableView& table, TableViewCell& cell, const IndexPath& path) {}
  // The row to select instead, or no value to refuse the selection.
  virtual std::optional<IndexPath> tableViewWillSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    return path;
  }
  virtual void tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& path) {}
  virtual std::optional<IndexPath> tableViewWillDeselectRowAtIndexPath(TableView& table, const IndexPath& path) {
    return path;
  }
  virtual void tableViewDidDeselectRowAtIndexPath(TableView& table, const IndexPath& path) {}
  virtual void tableViewAccessoryButtonTappedForRowWithIndexPath(TableView& table, const IndexPath& path) {}
  virtual TableViewCellEditingStyle tableViewEditingStyleForRowAtIndexPath(TableView& table, const IndexPath& path) {
    return TableViewCellEditingStyle::Delete;
  }
  // Where a row dragged by its reorder control goes when let go over `proposed`.
  virtual IndexPath tableViewTargetIndexPathForMoveFromRowAtIndexPath(TableView& table, const IndexPath& from,
                                                                      const IndexPath& proposed) {
    return proposed;
  }
};

class TableView : public ScrollView {
public:
  explicit TableView(Rect frame = {}, TableViewStyle style = TableViewStyle::Plain);
  static std::shared_ptr<TableView> create(Rect frame = {}, TableViewStyle style = TableViewStyle::Plain) {
    return std::make_shared<TableView>(frame, style);
  }
  ~TableView() override;

  TableViewStyle style() const { return style_; }
  std::weak_ptr<TableViewDataSource> dataSource() const { return dataSource_; }
  void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
  std::weak_ptr<TableViewDelegate> delegate() const { return delegate_; }
  // Also the scroll view's delegate.
  void setDelegate(std::weak_ptr<TableViewDelegate> delegate);

  double rowHeight() const { return rowHeight_; }
  void setRowHeight(double height) {
    rowHeight_ = height;
    reloadGeometry();
  }
  double sectionHeaderHeight() const { return sectionHeaderHeight_; }
  void setSectionHeaderHeight(double height) {
    sectionHeaderHeight_ = height;
    reloadGeometry();
  }
  double sectionFooterHeight() const { return sectionFooterHeight_; }
  void setSectionFooterHeight(double height) {
    sectionFooterHeight_ = height;
    reloadGeometry();
  }
  std::optional<Color> separatorColor() const { return separatorColor_; }
  void setSeparatorColor(std::optional<Color> color) { separatorColor_ = color; }
  TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
  void setSeparatorStyle(TableViewCellSeparatorStyle style) { separatorStyle_ = style; }
  std::shared_ptr<View> backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<View> view) { backgroundView_ = std::move(view); }
  std::shared_ptr<View> tableHeaderView() const { return tableHeaderView_; }
  void setTableHeaderView(std::shared_ptr<View> view);
  std::shared_ptr<View> tableFooterView() const { return tableFooterView_; }
  void setTableFooterView(std::shared_ptr<View> view);
  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
  bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
  void setAllowsMultipleSelection(bool allows) { allowsMultipleSelection_ = allows; }
  bool allowsSelectionDuringEditing() const { return allowsSelectionDuringEditing_; }
  void setAllowsSelectionDuringEditing(bool allows) { allowsSelectionDuringEditing_ = allows; }
  bool isEditing() const { return editing_; }
  void setEditing(bool editing, bool animated = false);

  // Data.
  void reloadData();
  void reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
  void reloadSections(const std::vector<int>& sections, TableViewRowAnimation animation);
  // The data source has already changed (no animation is modelled; see above).
  void insertRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
  void deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation);
  void insertSections(const std::vector<int>& sections, TableViewRowAnimation animation);
  void deleteSections(const std::vector<int>& sections, TableViewRowAnimation animation);
  void beginUpdates();
  void endUpdates();
  std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);

  // Geometry.
  int numberOfSections();
  int numberOfRowsInSection(int section);
  Rect rectForSection(int section);
  Rect rectForHeaderInSection(int section);
  Rect rectForFooterInSection(int section);
  Rect rectForRowAtIndexPath(const IndexPath& path);
  std::optional<IndexPath> indexPathForRowAtPoint(Point point);
  std::vector<IndexPath> indexPathsForRowsInRect(const Rect& rect);
  std::optional<IndexPath> indexPathForCell(const TableViewCell& cell);
  void scrollToRowAtIndexPath(const IndexPath& path, TableViewScrollPosition position, bool animated);

  // The side index: the data source's titles, in sectionIndexColor (the platform's own when none).
  // A touch on a title shows the section at the same position at the top.
  std::vector<std::string> sectionIndexTitles() const;
  std::optional<Color> sectionIndexColor() const { return sectionIndexColor_; }
  void setSectionIndexColor(std::optional<Color> color) { sectionIndexColor_ = color; }
  void tapSectionIndexTitle(int index);

  // What is on show (laid out first).
  std::vector<std::shared_ptr<TableViewCell>> visibleCells();
  std::vector<IndexPath> indexPathsForVisibleRows();
  // The cell of a visible row, else null.
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& path);
  // The header view on show for a section (a title's label view, or the delegate's view).
  std::shared_ptr<View> headerViewForSection(int section);

  // Selection.
  std::optional<IndexPath> indexPathForSelectedRow() const;
  std::vector<IndexPath> indexPathsForSelectedRows() const;
  void selectRowAtIndexPath(const IndexPath& path, bool animated, TableViewScrollPosition position);
  void deselectRowAtIndexPath(const IndexPath& path, bool animated);
  // A person's tap on the shown part of a visible row, routed from the screen down (Touch.h);
  // answers whether the row was selected.
  bool tapRowAtIndexPath(const IndexPath& path);
  // What a touch that ended in the row's cell does.
  bool selectRowByTouch(const IndexPath& path);
  // A touch that ended in a row's cell (passed up from the cell) selects the row.
  void touchesEnded(const Touch& touch) override;
  // Whether the last touch that ended in a row selected it (no value when no touch reached a row
  // since the last call).
  std::optional<bool> takeRowSelectionByTouch() { return std::exchange(touchSelectedRow_, std::nullopt); }
  // A person's tap on the row's detail disclosure button.
  bool tapAccessoryButtonForRowAtIndexPath(const IndexPath& path);
  // What a tap on a cell's delete control does while editing (called by the control): offers the
  // row's "Delete" confirmation, or takes it away when that row already offers it.
  void deleteControlTapped(TableViewCell& cell);
  // A finger swiped across a row (routed from the screen down by the table's own swipe
  // recognizer): outside editing, a row that can be edited with the delete style shows a "Delete"
  // button at its right edge, whose tap commits the delete; another swipe, a touch elsewhere in the
  // table, editing or a reload take the button away. Inside a view that pans (a sliding container)
  // only a leftward swipe is the table's (and wins over that pan); other sideways drags stay the
  // pan's. While editing, each deletable row shows a delete control (TableViewCell.h) whose tap
  // offers the same button.
  std::optional<IndexPath> rowConfirmingDelete() const { return deleteConfirmation_.row; }
  // A person's drag of the reorder control of the visible row `from` to where the row `to` shows
  // now, routed from the screen down; answers whether the row moved.
  bool dragRowWithReorderControl(const IndexPath& from, const IndexPath& to);
  // What a drag of a cell's reorder control does (called by the control's recognizer).
  void reorderControlDragged(TableViewCell& cell, PanGestureRecognizer& pan);

  void layoutSubviews() override;
  void describeProperties(std::vector<std::string>& out) const override;

protected:
  void boundsSizeDidChange(Size oldSize) override;
  void boundsOriginDidChange() override;

private:
  // A section's geometry. Row tops are cumulative heights, so that a row's rectangle and the rows
  // in a rectangle are found by lookup rather than by summing from row 0.
  struct Section {
    double headerHeight = 0;
    double footerHeight = 0;
    std::optional<std::string> headerTitle;
    std::optional<std::string> footerTitle;
    std::vector<double> rowHeights;
    std::vector<double> rowTops{0};  // rowTops[r]: row r's top below the header; one more than rows
    double top = 0;                  // y of the header
    double height() const { return headerHeight + rowTops.back() + footerHeight; }
    double rowsTop() const { return top + headerHeight; }
    // Recomputes the row tops from row `from` on (the ones above are unchanged).
    void sumRowTops(std::size_t from);
  };
  struct PendingUpdates {
    std::vector<int> deletedSections, insertedSections;
    std::vector<IndexPath> deletedRows, insertedRows;
    bool empty() const;
  };
  // The rows of a kept section that a batch deletes (old rows) and inserts (new rows), each sorted
  // and once: a kept row's new place follows from them, with no map the size of the section.
  struct RowEdits {
    std::vector<int> deleted, inserted;
    std::optional<int> newRowOf(int oldRow) const;
    // The first row from which the section's rows may differ.
    std::size_t firstChangedRow(std::size_t oldCount, std::size_t newCount) const;
  };
  void applyUpdates();
  // Moves the cells on show and the selection to their rows' new index paths (no value: the row
  // is gone), then lays the table out again.
  void remapRows(const std::function<std::optional<IndexPath>(const IndexPath&)>& newPathOf);
  void prepareCell(TableViewCell& cell, const IndexPath& path, bool animated);
  std::optional<IndexPath> nearestRow(Point point);
  void reloadGeometry();
  void ensureGeometry();
  // Section `s` measured afresh: titles, header and footer heights, and every row's height.
  Section measureSection(TableViewDataSource& source, TableViewDelegate* delegate, int s);
  // The section tops, the content size and the table footer's place, from the sections' heights.
  void placeSections();
  // The geometry after inserts and deletes: kept rows keep their heights, only new rows and new
  // sections are measured, and row tops are summed again only from the first changed row on.
  void updateGeometry(const std::vector<int>& sectionMap, const std::vector<RowEdits>& rowEdits,
                      const std::vector<int>& newCounts);
  // The first row of `section` whose bottom lies below `y` (the row count when none).
  static std::size_t firstRowEndingBelow(const Section& section, double y);
  void enqueue(const std::shared_ptr<TableViewCell>& cell);
  void tile();
  void tileSupplementary();
  std::shared_ptr<View> makeTitleView(const std::string& title, const Rect& rect);
  bool isValid(const IndexPath& path);
  Rect cellRect(const IndexPath& path);

  TableViewStyle style_;
  std::weak_ptr<TableViewDataSource> dataSource_;
  std::weak_ptr<TableViewDelegate> delegate_;
  double rowHeight_ = 44;
  double sectionHeaderHeight_;
  double sectionFooterHeight_;
  std::optional<Color> separatorColor_;
  TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
  std::shared_ptr<View> backgroundView_;
  std::optional<Color> sectionIndexColor_;
  std::shared_ptr<View> tableHeaderView_;
  std::shared_ptr<View> tableFooterView_;
  bool allowsSelection_ = true;
  bool allowsMultipleSelection_ = false;
  bool allowsSelectionDuringEditing_ = false;
  bool editing_ = false;
  int updateDepth_ = 0;
  PendingUpdates pending_;
  std::optional<IndexPath> reorderFrom_;
  Point reorderCellCenter_;
  bool reorderMoved_ = false;
  std::optional<bool> touchSelectedRow_;  // whether the last touch that ended in a row selected it
  void rowSwiped(GestureRecognizer& swipe);
  // The row at `point` when a swipe there would offer its delete.
  std::optional<IndexPath> rowOfferingDeleteAt(Point point);
  bool rowOffersDelete(const IndexPath& path);
  // What the "Delete" confirmation's tap does: asks canEdit, then commits.
  bool commitDeleteAtIndexPath(const IndexPath& path);
  bool isInsidePanningView() const;
  void showDeleteConfirmation(const IndexPath& path);
  // Answers whether a confirmation was showing.
  bool hideDeleteConfirmation();
  struct DeleteConfirmation {
    std::optional<IndexPath> row;
    std::shared_ptr<View> button;
  } deleteConfirmation_;
  std::shared_ptr<GestureRecognizer> deleteSwipe_;

  bool geometryValid_ = false;
  std::vector<Section> sections_;
  std::vector<std::pair<IndexPath, std::shared_ptr<TableViewCell>>> visible_;
  std::unordered_map<std::string, std::vector<std::shared_ptr<TableViewCell>>> reusePool_;
  std::size_t mostRowsInView_ = 0;                                            // the cap of each identifier's pool
  std::vector<std::pair<std::string, std::shared_ptr<View>>> supplementary_;  // "h<section>" / "f<section>"
  std::vector<IndexPath> selected_;
};

}  // namespace ui
