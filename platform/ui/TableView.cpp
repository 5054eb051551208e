/*
 * Lays out a vertically scrolling list of rows grouped into sections, asking a data source for
 * counts and cells and a delegate for heights, header and footer views and selection decisions.
 * Row heights are measured lazily into per-section arrays with running tops, so hit tests and
 * visible-range queries are binary searches, and layout tiles cells only for rows inside the
 * bounds, recycling the rest through per-identifier pools. Inserts and deletes of rows and
 * sections queue until the outermost endUpdates (or apply at once outside one), are checked
 * against the data source's new counts, and then keep measured heights, on-show cells and the
 * selection by remapping their index paths; a mismatch falls back to a reload. Touches, a sideways
 * swipe and drags of a cell's reorder control drive selection, a Delete confirmation button and
 * row moves through the same delegate and data source.
 */
#include "platform/ui/TableView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/foundation/Callbacks.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Touch.h"

namespace ui {

namespace {

// A swipe recognizer that begins only while `mayBegin` holds.
// A swipe across a row: its directions are the table's to say for each touch.
class DeleteSwipe : public SwipeGestureRecognizer {
public:
  // The directions function gets the recognizer itself, so the table can read where the touch is
  // before the swipe is allowed to start.
  DeleteSwipe(Action action, std::function<unsigned(const GestureRecognizer&)> directions)
      : SwipeGestureRecognizer(std::move(action)), directions_(std::move(directions)) {}

protected:
  // Asked afresh for each touch, so the allowed directions follow the row under the finger and the
  // table's current state.
  unsigned directionsForThisTouch() const override { return directions_(*this); }
  // A zero from the table's function (editing, or no row under the finger that offers a delete)
  // keeps the recognizer from beginning at all.
  bool canBegin() override { return directionsForThisTouch() != 0; }

private:
  std::function<unsigned(const GestureRecognizer&)> directions_;
};

// Grouped cells are narrowed by this much on each side: in a 320-wide table a cell sits at x 10
// with width 300.
constexpr double kGroupedInset = 10;

// Key of a header ('h') or footer ('f') view in the supplementary list, for example kind 'h' with
// section 3 gives "h3".
std::string supplementaryKey(char kind, int section) { return std::string(1, kind) + std::to_string(section); }

template <class T>
bool contains(const std::vector<T>& values, const T& value) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

// Where a row's index path goes when the row at `from` moves to `to`.
IndexPath afterMove(const IndexPath& path, const IndexPath& from, const IndexPath& to) {
  // Rows between the two places shift by one: moving {0,1} to {0,3} sends {0,2} to {0,1}, {0,3} to
  // {0,2}, and leaves {0,4} at {0,4}.
  if (path == from) return to;
  IndexPath moved = path;
  if (moved.section == from.section && moved.row > from.row) --moved.row;
  if (moved.section == to.section && moved.row >= to.row) ++moved.row;
  return moved;
}

}  // namespace

// Formats a path as "[section, row]", as used in log messages and in describeProperties.
std::string toString(const IndexPath& path) {
  return "[" + std::to_string(path.section) + ", " + std::to_string(path.row) + "]";
}

// rowTops has one more entry than rowHeights: rowTops[r] is row r's top measured from the
// section's first row, and the last entry is the height of all rows. Heights {44, 30, 44} give {0,
// 44, 74, 118}. Only entries after `from` are rewritten, so the heights of rows before `from` must
// not have changed since the last sum.
void TableView::Section::sumRowTops(std::size_t from) {
  rowTops.resize(rowHeights.size() + 1);
  rowTops[0] = 0;
  for (std::size_t r = std::min(from, rowHeights.size()); r < rowHeights.size(); ++r)
    rowTops[r + 1] = rowTops[r] + rowHeights[r];
}

// Section header and footer heights default to 22 in Plain style and 10 in Grouped style; the
// delegate may still give its own per section.
TableView::TableView(Rect frame, TableViewStyle style)
    : ScrollView(frame),
      style_(style),
      sectionHeaderHeight_(style == TableViewStyle::Plain ? 22 : 10),
      sectionFooterHeight_(style == TableViewStyle::Plain ? 22 : 10) {
  setAlwaysBounceVertical(true);
  // The swipe is not this table's when no delete would be offered. Inside a view that pans (a
  // sliding container) only a leftward swipe is, as a rightward one moves that view.
  auto swipe = std::make_shared<DeleteSwipe>([this](GestureRecognizer& g) { rowSwiped(g); },
                                             [this](const GestureRecognizer& g) -> unsigned {
                                               const unsigned sideways = SwipeDirectionLeft | SwipeDirectionRight;
                                               // While a Delete button is on show, a swipe either
                                               // way is accepted so that rowSwiped can take the
                                               // button away.
                                               if (deleteConfirmation_.row) return sideways;
                                               // Editing mode offers deletion through the cells'
                                               // own delete controls, so no swipe is taken then.
                                               if (editing_ || !rowOfferingDeleteAt(g.locationInView(this))) return 0;
                                               return isInsidePanningView() ? SwipeDirectionLeft : sideways;
                                             });
  // Both directions are set here; the per-touch function above narrows them for each touch.
  swipe->setDirection(SwipeDirectionLeft | SwipeDirectionRight);
  deleteSwipe_ = swipe;
  addGestureRecognizer(deleteSwipe_);
}

TableView::~TableView() = default;

// Row counts and titles come from the data source, so the measured geometry is marked stale and
// rebuilt at the next layout or query.
void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
  dataSource_ = std::move(dataSource);
  reloadGeometry();
}

// The same object also becomes the scroll delegate; if it has already expired when locked here,
// the scroll delegate is left empty.
void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
  delegate_ = delegate;
  setScrollDelegate(std::weak_ptr<ScrollViewDelegate>(delegate.lock()));
  reloadGeometry();
}

void TableView::setTableHeaderView(std::shared_ptr<View> view) {
  // The old view is detached only if it is still this table's subview, so a view already moved
  // elsewhere is left where it is.
  if (tableHeaderView_ && tableHeaderView_->superviewPointer() == this) tableHeaderView_->removeFromSuperview();
  tableHeaderView_ = std::move(view);
  if (tableHeaderView_) addSubview(tableHeaderView_);
  // placeSections reads the header view's frame height, so the sections below are placed again
  // under it.
  reloadGeometry();
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
  if (tableFooterView_ && tableFooterView_->superviewPointer() == this) tableFooterView_->removeFromSuperview();
  tableFooterView_ = std::move(view);
  if (tableFooterView_) addSubview(tableFooterView_);
  reloadGeometry();
}

// The Delete button is taken away first, then every cell on show is brought into the new mode;
// cells tiled later get it from prepareCell.
void TableView::setEditing(bool editing, bool animated) {
  hideDeleteConfirmation();
  editing_ = editing;
  for (auto& [path, cell] : visible_) prepareCell(*cell, path, animated);
}

// Brings a cell in line with the table's state for its row: selection (unanimated), editing mode,
// and whether it can be moved or deleted. Selection and editing are only set when they differ from
// the cell's own, so a cell already in the right state is not animated again. Runs for each newly
// tiled cell and for every cell on show after setEditing and remapRows.
void TableView::prepareCell(TableViewCell& cell, const IndexPath& path, bool animated) {
  const bool selected = contains(selected_, path);
  if (cell.isSelected() != selected) cell.setSelected(selected, false);
  if (cell.isEditing() != editing_) cell.setEditing(editing_, animated);
  auto source = dataSource_.lock();
  cell.setRowMovable(source && source->tableViewCanMoveRowAtIndexPath(*this, path));
  cell.setRowDeletable(rowOffersDelete(path));
}

// Geometry ----------------------------------------------------------------------------------------

void TableView::reloadGeometry() {
  // Only marks the geometry stale; the next ensureGeometry, from layout or any query, does the
  // measuring, so many calls in a row cost one remeasure.
  geometryValid_ = false;
  setNeedsLayout();
}

void TableView::ensureGeometry() {
  // Setting the flag before measuring means a data-source or delegate callback that queries the
  // table during the measuring gets the sections built so far instead of re-entering this method.
  if (geometryValid_) return;
  geometryValid_ = true;
  sections_.clear();
  auto source = dataSource_.lock();
  auto delegate = delegate_.lock();
  // No data source gives zero sections, and a negative count is read as zero.
  const int count = source ? std::max(0, source->numberOfSectionsInTableView(*this)) : 0;
  for (int s = 0; s < count; ++s) sections_.push_back(measureSection(*source, delegate.get(), s));
  placeSections();
}

// A header height given by the delegate wins, even zero. Otherwise the header has the default
// height when the style is Grouped, the section has a title, or the delegate gives a view, and
// zero otherwise: a Plain section with neither title nor view gets 0, a Grouped one 10. The view
// asked for here is only tested for presence; tileSupplementary asks again when the header comes
// into view. Footers follow the same rule, and rows without a delegate height get rowHeight_.
TableView::Section TableView::measureSection(TableViewDataSource& source, TableViewDelegate* delegate, int s) {
  Section section;
  section.headerTitle = source.tableViewTitleForHeaderInSection(*this, s);
  section.footerTitle = source.tableViewTitleForFooterInSection(*this, s);
  auto headerHeight = delegate ? delegate->tableViewHeightForHeaderInSection(*this, s) : std::nullopt;
  if (!headerHeight) {
    const bool shown = style_ == TableViewStyle::Grouped || section.headerTitle ||
                       (delegate && delegate->tableViewViewForHeaderInSection(*this, s));
    headerHeight = shown ? sectionHeaderHeight_ : 0;
  }
  auto footerHeight = delegate ? delegate->tableViewHeightForFooterInSection(*this, s) : std::nullopt;
  if (!footerHeight) {
    const bool shown = style_ == TableViewStyle::Grouped || section.footerTitle ||
                       (delegate && delegate->tableViewViewForFooterInSection(*this, s));
    footerHeight = shown ? sectionFooterHeight_ : 0;
  }
  section.headerHeight = *headerHeight;
  section.footerHeight = *footerHeight;
  const int rows = std::max(0, source.tableViewNumberOfRowsInSection(*this, s));
  section.rowHeights.reserve(static_cast<std::size_t>(rows));
  for (int r = 0; r < rows; ++r) {
    auto h = delegate ? delegate->tableViewHeightForRowAtIndexPath(*this, {s, r}) : std::nullopt;
    section.rowHeights.push_back(h ? *h : rowHeight_);
  }
  section.sumRowTops(0);
  return section;
}

void TableView::placeSections() {
  // The table header view sits at the top, the sections are stacked under it, and the footer view
  // follows the last section. With a 44-high header and sections 100 and 60 high, the sections
  // start at 44 and 144, the footer at 204, and the content height is 204 plus the footer's
  // height.
  double y = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
  for (auto& section : sections_) {
    section.top = y;
    y += section.height();
  }
  if (tableFooterView_) {
    Rect f = tableFooterView_->frame();
    tableFooterView_->setFrame(Rect(0, y, bounds().width(), f.height()));
    y += f.height();
  }
  if (tableHeaderView_) {
    Rect f = tableHeaderView_->frame();
    tableHeaderView_->setFrame(Rect(0, 0, bounds().width(), f.height()));
  }
  // Header and footer views keep their own heights but always take the table's full width.
  setContentSize({bounds().width(), y});
}

// Expects `deleted` (old numbering) and `inserted` (new numbering) to be sorted and free of
// duplicates. With deleted {1} and inserted {0, 3}, old row 4 first drops to 3 past the one
// deleted row, then rises past inserted row 0 to 4 and past inserted row 3 to 5.
std::optional<int> TableView::RowEdits::newRowOf(int oldRow) const {
  const auto before = std::lower_bound(deleted.begin(), deleted.end(), oldRow);
  if (before != deleted.end() && *before == oldRow) return std::nullopt;
  // Its place among the kept rows, then past every inserted row that lands at or before it.
  int row = oldRow - static_cast<int>(before - deleted.begin());
  for (const int insertedRow : inserted) {
    if (insertedRow > row) break;
    ++row;
  }
  return row;
}

// Rows before this index are the same in the old and the new list. Appending one row to 100 rows
// (inserted {100}) gives 100, so only the new row is measured.
std::size_t TableView::RowEdits::firstChangedRow(std::size_t oldCount, std::size_t newCount) const {
  std::size_t first = std::min(oldCount, newCount);
  if (!deleted.empty()) first = std::min(first, static_cast<std::size_t>(deleted.front()));
  if (!inserted.empty()) first = std::min(first, static_cast<std::size_t>(inserted.front()));
  return first;
}

// sectionMap maps each old section to its new index or -1 if deleted, rowEdits holds each old
// section's sorted row edits, and newCounts holds the row count of each new section. Kept sections
// keep their measured titles and header and footer heights; only inserted rows and inserted
// sections are measured.
void TableView::updateGeometry(const std::vector<int>& sectionMap, const std::vector<RowEdits>& rowEdits,
                               const std::vector<int>& newCounts) {
  auto source = dataSource_.lock();
  auto delegate = delegate_.lock();
  std::vector<Section> old = std::move(sections_);
  std::vector<std::optional<Section>> next(newCounts.size());
  for (std::size_t from = 0; from < old.size(); ++from) {
    const int to = sectionMap[from];
    if (to < 0) continue;
    Section section = std::move(old[from]);
    auto& heights = section.rowHeights;
    const auto& edits = rowEdits[from];
    const std::size_t newCount = static_cast<std::size_t>(newCounts[static_cast<std::size_t>(to)]);
    // Rows above the first change keep their places; the rest are merged from the kept rows and
    // the new ones, measured, so that an append to a long list costs the rows it adds.
    const std::size_t first = edits.firstChangedRow(heights.size(), newCount);
    std::vector<double> tail;
    tail.reserve(newCount - first);
    // Every deleted row is at or after `first`, so this starts at the first deleted row still
    // ahead of the walk.
    auto deleted = std::lower_bound(edits.deleted.begin(), edits.deleted.end(), static_cast<int>(first));
    auto inserted = edits.inserted.begin();
    std::size_t oldRow = first;
    // Each new row is either an inserted one, measured now, or the next old row that was not
    // deleted. applyUpdates has checked that old minus deleted equals new minus inserted, so
    // oldRow stays inside the old heights.
    for (std::size_t row = first; row < newCount; ++row) {
      if (inserted != edits.inserted.end() && static_cast<std::size_t>(*inserted) == row) {
        ++inserted;
        auto h =
            delegate ? delegate->tableViewHeightForRowAtIndexPath(*this, {to, static_cast<int>(row)}) : std::nullopt;
        tail.push_back(h ? *h : rowHeight_);
        continue;
      }
      while (deleted != edits.deleted.end() && static_cast<std::size_t>(*deleted) == oldRow) {
        ++deleted;
        ++oldRow;
      }
      tail.push_back(heights[oldRow++]);
    }
    // The rows above `first` keep their heights, and sumRowTops(first) recomputes only the tops
    // from there on.
    heights.resize(first);
    heights.insert(heights.end(), tail.begin(), tail.end());
    section.sumRowTops(first);
    next[static_cast<std::size_t>(to)] = std::move(section);
  }
  sections_.clear();
  for (std::size_t s = 0; s < next.size(); ++s) {
    if (next[s]) {
      sections_.push_back(std::move(*next[s]));
    } else {
      // A slot left empty is an inserted section. applyUpdates holds its own strong reference to
      // the data source while this runs, so `source` is set here.
      sections_.push_back(measureSection(*source, delegate.get(), static_cast<int>(s)));
    }
  }
  placeSections();
}

int TableView::numberOfSections() {
  ensureGeometry();
  return static_cast<int>(sections_.size());
}

int TableView::numberOfRowsInSection(int section) {
  ensureGeometry();
  // A section outside the measured range counts as having no rows.
  if (section < 0 || section >= static_cast<int>(sections_.size())) return 0;
  return static_cast<int>(sections_[static_cast<std::size_t>(section)].rowHeights.size());
}

bool TableView::isValid(const IndexPath& path) {
  // Checks the row within its section's count; an out-of-range section has no rows, so any row in
  // it fails.
  return path.row >= 0 && path.row < numberOfRowsInSection(path.section);
}

// Rectangles are in content coordinates and span the table's full width; an unknown section gives
// an empty rectangle.
Rect TableView::rectForSection(int section) {
  ensureGeometry();
  if (section < 0 || section >= static_cast<int>(sections_.size())) return Rect();
  const auto& s = sections_[static_cast<std::size_t>(section)];
  return Rect(0, s.top, bounds().width(), s.height());
}

Rect TableView::rectForHeaderInSection(int section) {
  ensureGeometry();
  if (section < 0 || section >= static_cast<int>(sections_.size())) return Rect();
  const auto& s = sections_[static_cast<std::size_t>(section)];
  return Rect(0, s.top, bounds().width(), s.headerHeight);
}

Rect TableView::rectForFooterInSection(int section) {
  ensureGeometry();
  if (section < 0 || section >= static_cast<int>(sections_.size())) return Rect();
  const auto& s = sections_[static_cast<std::size_t>(section)];
  return Rect(0, s.top + s.height() - s.footerHeight, bounds().width(), s.footerHeight);
}

Rect TableView::rectForRowAtIndexPath(const IndexPath& path) {
  // isValid has already brought the geometry up to date, so sections_ can be indexed directly.
  if (!isValid(path)) return Rect();
  const auto& s = sections_[static_cast<std::size_t>(path.section)];
  const auto r = static_cast<std::size_t>(path.row);
  return Rect(0, s.rowsTop() + s.rowTops[r], bounds().width(), s.rowHeights[r]);
}

// Returns the index of the first row whose bottom lies below y, or the row count if none does.
// With rowTops {0, 44, 74, 118}, the rows starting at 20 and y 70, the relative 50 first falls
// short of the bottom 74, giving row 1.
std::size_t TableView::firstRowEndingBelow(const Section& section, double y) {
  // rowTops[r + 1] is row r's bottom.
  const auto bottom = std::upper_bound(section.rowTops.begin() + 1, section.rowTops.end(), y - section.rowsTop());
  return static_cast<std::size_t>(bottom - (section.rowTops.begin() + 1));
}

// The frame a cell gets: the row's rectangle, narrowed on both sides in Grouped style.
Rect TableView::cellRect(const IndexPath& path) {
  Rect r = rectForRowAtIndexPath(path);
  if (style_ == TableViewStyle::Grouped)
    r = Rect(r.x() + kGroupedInset, r.y(), r.width() - 2 * kGroupedInset, r.height());
  return r;
}

// The result is ordered by section, then row, which tile's binary search and the cells' stacking
// order rely on. Rows of zero height are left out, so they never get a cell, and a row starting
// exactly at the rectangle's bottom is not included.
std::vector<IndexPath> TableView::indexPathsForRowsInRect(const Rect& rect) {
  ensureGeometry();
  std::vector<IndexPath> result;
  // The first section that ends below the rectangle's top, then its first row that does.
  auto first = std::upper_bound(sections_.begin(), sections_.end(), rect.minY(),
                                [](double y, const Section& section) { return y < section.top + section.height(); });
  for (auto it = first; it != sections_.end() && it->top < rect.maxY(); ++it) {
    const int s = static_cast<int>(it - sections_.begin());
    for (std::size_t r = firstRowEndingBelow(*it, rect.minY()); r < it->rowHeights.size(); ++r) {
      const double y = it->rowsTop() + it->rowTops[r];
      if (y >= rect.maxY()) break;
      if (it->rowHeights[r] > 0) result.push_back({s, static_cast<int>(r)});
    }
  }
  return result;
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point) {
  // A strip one point high at the point's height finds the candidates; the containment test then
  // also checks x, so a point left or right of the table gives no row.
  for (const auto& path : indexPathsForRowsInRect(Rect(0, point.y, bounds().width(), 1))) {
    if (rectForRowAtIndexPath(path).contains(point)) return path;
  }
  return std::nullopt;
}

// Only cells on show have a path; a cell in the reuse pool or elsewhere gives none.
std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) {
  for (const auto& [path, c] : visible_) {
    if (c.get() == &cell) return path;
  }
  return std::nullopt;
}

void TableView::scrollToRowAtIndexPath(const IndexPath& path, TableViewScrollPosition position, bool animated) {
  if (!isValid(path)) return;
  const Rect row = rectForRowAtIndexPath(path);
  const double height = bounds().height();
  // None scrolls only as far as needed to bring the row into view.
  if (position == TableViewScrollPosition::None) {
    scrollRectToVisible(row, animated);
    return;
  }
  double y = row.y();
  // Middle centres the row: in a view 400 high, a 44-high row at 1000 asks for offset 822, which
  // is then clamped to the scrollable range.
  if (position == TableViewScrollPosition::Middle) y = row.midY() - height / 2;
  if (position == TableViewScrollPosition::Bottom) y = row.maxY() - height;
  const Point min = minimumContentOffset(), max = maximumContentOffset();
  setContentOffset({contentOffset().x, std::clamp(y, min.y, max.y)}, animated);
}

void TableView::boundsSizeDidChange(Size oldSize) {
  ScrollView::boundsSizeDidChange(oldSize);
  // Every row rectangle spans the width, so a size change remeasures and relays the whole table.
  reloadGeometry();
}

// Scrolling only retiles; the measured geometry stays valid.
void TableView::boundsOriginDidChange() { setNeedsLayout(); }

// Data --------------------------------------------------------------------------------------------

void TableView::enqueue(const std::shared_ptr<TableViewCell>& cell) {
  // A cell leaving the table is detached and unselected first, whether or not it is kept for
  // reuse.
  cell->removeFromSuperview();
  cell->setSelected(false);
  cell->setHighlighted(false);
  if (cell->reuseIdentifier().empty()) return;
  auto& pool = reusePool_[cell->reuseIdentifier()];
  // Cells without an identifier are dropped. Each pool holds at most as many cells as the most
  // rows ever on show at once (and at least one): after 12 rows were on screen together, up to 12
  // spare cells per identifier are kept.
  if (pool.size() < std::max<std::size_t>(mostRowsInView_, 1)) pool.push_back(cell);
}

// Hands back the most recently pooled cell, after prepareForReuse; with none pooled it returns
// null and the data source must make a new cell.
std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
  auto it = reusePool_.find(identifier);
  if (it == reusePool_.end() || it->second.empty()) return nullptr;
  auto cell = it->second.back();
  it->second.pop_back();
  cell->prepareForReuse();
  return cell;
}

// Throws away everything tied to the old data: cells go to the pools, header and footer views are
// removed, the selection is cleared, and the geometry is measured at once; tiling waits for
// layout.
void TableView::reloadData() {
  hideDeleteConfirmation();
  for (auto& [path, cell] : visible_) enqueue(cell);
  visible_.clear();
  for (auto& [key, view] : supplementary_) view->removeFromSuperview();
  supplementary_.clear();
  selected_.clear();
  geometryValid_ = false;
  ensureGeometry();
  setNeedsLayout();
}

void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation) {
  // Only the named rows that are on show lose their cells, so tile asks the data source for new
  // ones; the animation argument is not used.
  for (auto it = visible_.begin(); it != visible_.end();) {
    if (std::find(paths.begin(), paths.end(), it->first) != paths.end()) {
      enqueue(it->second);
      it = visible_.erase(it);
    } else {
      ++it;
    }
  }
  // Every row is remeasured, not only the named ones, and the table is tiled at once.
  geometryValid_ = false;
  ensureGeometry();
  setNeedsLayout();
  layoutIfNeeded();
}

// Any section reload reloads the whole table.
void TableView::reloadSections(const std::vector<int>&, TableViewRowAnimation) { reloadData(); }

void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation) {
  // Deleted rows and sections are named in the old numbering, inserted ones in the new; outside a
  // begin/endUpdates pair each call applies at once.
  pending_.insertedRows.insert(pending_.insertedRows.end(), paths.begin(), paths.end());
  if (updateDepth_ == 0) applyUpdates();
}

void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation) {
  pending_.deletedRows.insert(pending_.deletedRows.end(), paths.begin(), paths.end());
  if (updateDepth_ == 0) applyUpdates();
}

void TableView::insertSections(const std::vector<int>& sections, TableViewRowAnimation) {
  pending_.insertedSections.insert(pending_.insertedSections.end(), sections.begin(), sections.end());
  if (updateDepth_ == 0) applyUpdates();
}

void TableView::deleteSections(const std::vector<int>& sections, TableViewRowAnimation) {
  pending_.deletedSections.insert(pending_.deletedSections.end(), sections.begin(), sections.end());
  if (updateDepth_ == 0) applyUpdates();
}

// Calls nest: only the endUpdates that brings the depth back to zero applies the queued edits, and
// an endUpdates without a matching beginUpdates is ignored.
void TableView::beginUpdates() { ++updateDepth_; }

void TableView::endUpdates() {
  if (updateDepth_ > 0 && --updateDepth_ == 0) applyUpdates();
}

bool TableView::PendingUpdates::empty() const {
  return deletedSections.empty() && insertedSections.empty() && deletedRows.empty() && insertedRows.empty();
}

void TableView::applyUpdates() {
  // The queue is emptied before any callback runs, so edits queued while these are applied start a
  // fresh batch.
  const PendingUpdates updates = std::move(pending_);
  pending_ = {};
  auto source = dataSource_.lock();
  // With no measured geometry there are no heights to keep, and with no data source there are no
  // new counts to check against.
  if (!geometryValid_ || !source) {
    // Nothing measured to keep: the table is measured afresh.
    reloadGeometry();
    layoutIfNeeded();
    return;
  }
  std::vector<int> oldCounts;
  for (const auto& section : sections_) oldCounts.push_back(static_cast<int>(section.rowHeights.size()));
  std::vector<int> newCounts(static_cast<std::size_t>(std::max(0, source->numberOfSectionsInTableView(*this))));
  for (std::size_t s = 0; s < newCounts.size(); ++s)
    newCounts[s] = std::max(0, source->tableViewNumberOfRowsInSection(*this, static_cast<int>(s)));
  const int oldSections = static_cast<int>(oldCounts.size()), newSections = static_cast<int>(newCounts.size());

  // The sections that stay fill, in order, the new sections that were not inserted; within each,
  // the rows that stay fill the new rows that were not inserted.
  auto slots = [](int count, auto&& taken) {
    std::vector<int> free;
    for (int i = 0; i < count; ++i) {
      if (!taken(i)) free.push_back(i);
    }
    return free;
  };
  const auto keptSections = slots(oldSections, [&](int s) { return contains(updates.deletedSections, s); });
  const auto sectionSlots = slots(newSections, [&](int s) { return contains(updates.insertedSections, s); });
  bool consistent = keptSections.size() == sectionSlots.size();
  // The rows named, by section (old sections for deletes, new ones for inserts), sorted and once.
  std::vector<std::vector<int>> deletedRows(oldCounts.size()), insertedRows(newCounts.size());
  for (const auto& path : updates.deletedRows) {
    // Once any path is out of range the flag stays false and no further rows are collected.
    consistent = consistent && path.section >= 0 && path.section < oldSections && path.row >= 0 &&
                 path.row < oldCounts[static_cast<std::size_t>(path.section)];
    if (consistent) deletedRows[static_cast<std::size_t>(path.section)].push_back(path.row);
  }
  for (const auto& path : updates.insertedRows) {
    consistent = consistent && path.section >= 0 && path.section < newSections && path.row >= 0 &&
                 path.row < newCounts[static_cast<std::size_t>(path.section)];
    if (consistent) insertedRows[static_cast<std::size_t>(path.section)].push_back(path.row);
  }
  // A row named twice counts once in the check below.
  const auto sortedOnce = [](std::vector<int>& rows) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  };
  std::vector<int> sectionMap(oldCounts.size(), -1);
  std::vector<RowEdits> rowEdits(oldCounts.size());
  for (std::size_t i = 0; consistent && i < keptSections.size(); ++i) {
    const auto from = static_cast<std::size_t>(keptSections[i]);
    const auto to = static_cast<std::size_t>(sectionSlots[i]);
    sectionMap[from] = static_cast<int>(to);
    auto& edits = rowEdits[from];
    edits.deleted = std::move(deletedRows[from]);
    edits.inserted = std::move(insertedRows[to]);
    sortedOnce(edits.deleted);
    sortedOnce(edits.inserted);
    // Kept rows must match on both sides: old 5 with deletes {1, 3} and new 4 with insert {0} give
    // 3 on each side.
    consistent = oldCounts[from] - static_cast<int>(edits.deleted.size()) ==
                 newCounts[to] - static_cast<int>(edits.inserted.size());
  }
  // Here the mismatch costs nothing visible, so the table is simply remeasured without the error
  // log.
  if (!consistent && visible_.empty() && selected_.empty()) {
    // Nothing on show to keep: the counts are read afresh.
    reloadGeometry();
    layoutIfNeeded();
    return;
  }
  if (!consistent) {
    ns::logf(ns::LogLevel::Error,
             "***ui::TableView: the inserted and deleted rows do not match the data source's counts; reloading");
    // A full reload also drops the selection and every cell on show.
    reloadData();
    return;
  }
  updateGeometry(sectionMap, rowEdits, newCounts);
  const bool sectionsMoved = !updates.deletedSections.empty() || !updates.insertedSections.empty();
  // Header and footer views are keyed by section number, which now may name another section, so
  // all are dropped and tileSupplementary makes them again; row-only edits keep them.
  if (sectionsMoved) {
    for (auto& [key, view] : supplementary_) view->removeFromSuperview();
    supplementary_.clear();
  }
  // Maps an old path to its new one; a deleted section or row, or a path outside the old counts,
  // maps to nothing, so its cell is pooled and its selection dropped.
  remapRows([&](const IndexPath& path) -> std::optional<IndexPath> {
    if (path.section < 0 || path.section >= oldSections) return std::nullopt;
    const int section = sectionMap[static_cast<std::size_t>(path.section)];
    if (section < 0 || path.row < 0 || path.row >= oldCounts[static_cast<std::size_t>(path.section)]) {
      return std::nullopt;
    }
    const auto row = rowEdits[static_cast<std::size_t>(path.section)].newRowOf(path.row);
    if (!row) return std::nullopt;
    return IndexPath{section, *row};
  });
}

void TableView::remapRows(const std::function<std::optional<IndexPath>(const IndexPath&)>& newPathOf) {
  // The Delete button's row would be stale after remapping, so it is taken away first.
  hideDeleteConfirmation();
  // Holds a strong reference while callbacks run, which needs the table to be owned by a
  // shared_ptr.
  auto keep = shared_from_this();
  std::vector<std::pair<IndexPath, std::shared_ptr<TableViewCell>>> kept;
  for (auto& [path, cell] : visible_) {
    if (auto moved = newPathOf(path)) {
      kept.emplace_back(*moved, cell);
    } else {
      enqueue(cell);
    }
  }
  // Cells are kept in index-path order, which tile relies on when it inserts new cells.
  std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  visible_ = std::move(kept);
  std::vector<IndexPath> selected;
  for (const auto& path : selected_) {
    if (auto moved = newPathOf(path)) selected.push_back(*moved);
  }
  selected_ = std::move(selected);
  // Brings a geometry marked stale (as after a row move) up to date before cells are prepared and
  // framed at their new rows.
  ensureGeometry();
  for (auto& [path, cell] : visible_) prepareCell(*cell, path, false);
  setNeedsLayout();
  layoutIfNeeded();
}

// Layout ------------------------------------------------------------------------------------------

void TableView::layoutSubviews() {
  ScrollView::layoutSubviews();
  tile();
}

void TableView::tile() {
  ensureGeometry();
  const std::vector<IndexPath> wanted = indexPathsForRowsInRect(bounds());
  // The largest number of rows seen on show at once; it caps each reuse pool and never shrinks.
  mostRowsInView_ = std::max(mostRowsInView_, wanted.size());
  for (auto it = visible_.begin(); it != visible_.end();) {
    // Cells that left the bounds are pooled, and those that stay are moved to their row's current
    // rectangle.
    if (!std::binary_search(wanted.begin(), wanted.end(), it->first)) {
      enqueue(it->second);
      it = visible_.erase(it);
    } else {
      it->second->setFrame(cellRect(it->first));
      ++it;
    }
  }
  auto source = dataSource_.lock();
  for (const auto& path : wanted) {
    auto found = std::find_if(visible_.begin(), visible_.end(), [&](const auto& v) { return v.first == path; });
    // A row that already has a cell is skipped, and without a data source no cells are made.
    if (found != visible_.end() || !source) continue;
    auto cell = source->tableViewCellForRowAtIndexPath(*this, path);
    if (!cell) {
      // The row is left empty and is asked for again at the next tiling.
      ns::logf(ns::LogLevel::Error, "***ui::TableView: the data source gave no cell for row {}", toString(path));
      continue;
    }
    cell->setFrame(cellRect(path));
    prepareCell(*cell, path, false);
    const auto next = std::upper_bound(visible_.begin(), visible_.end(), path,
                                       [](const IndexPath& p, const auto& v) { return p < v.first; });
    // Cells lie below everything else of the table, in the order of their rows.
    const auto& stack = subviews();
    const auto cellBefore =
        next == visible_.begin() ? stack.end() : std::find(stack.begin(), stack.end(), std::prev(next)->second);
    // The new cell goes just above the cell of the nearest earlier row on show, or at the very
    // bottom when there is none, so rows stack in order beneath headers and other subviews.
    insertSubview(cell, cellBefore == stack.end() ? 0 : static_cast<std::size_t>(cellBefore - stack.begin()) + 1);
    cell->layoutIfNeeded();
    visible_.insert(next, {path, cell});
    // The delegate hears of the cell only once it is framed, prepared, laid out and recorded as on
    // show.
    if (auto d = delegate_.lock()) d->tableViewWillDisplayCell(*this, *cell, path);
  }
  tileSupplementary();
}

// Default view for a titled header or footer: a bold label inset 12 in Plain style and 19 in
// Grouped, 24 narrower than the view.
std::shared_ptr<View> TableView::makeTitleView(const std::string& title, const Rect& rect) {
  auto view = View::create(rect);
  auto label = Label::create(Rect(style_ == TableViewStyle::Plain ? 12 : 19, 0, rect.width() - 24, rect.height()));
  label->setFont(Font::boldSystemFontOfSize(style_ == TableViewStyle::Plain ? 18 : 17));
  label->setBackgroundColor(Color::clearColor());
  label->setText(title);
  view->addSubview(label);
  return view;
}

void TableView::tileSupplementary() {
  const Rect visible = bounds();
  auto delegate = delegate_.lock();
  std::vector<std::pair<std::string, std::shared_ptr<View>>> kept;
  for (int s = 0; s < static_cast<int>(sections_.size()); ++s) {
    const auto& section = sections_[static_cast<std::size_t>(s)];
    for (char kind : {'h', 'f'}) {
      Rect rect = kind == 'h' ? rectForHeaderInSection(s) : rectForFooterInSection(s);
      // A header or footer of zero height is never shown.
      if (rect.height() <= 0) continue;
      if (kind == 'h' && style_ == TableViewStyle::Plain && visible.y() > rect.y()) {
        // Plain headers float at the top while their section is in view.
        const double sectionBottom = section.top + section.height() - section.footerHeight;
        // Pinned to the top of the view but pushed up by the end of its section: with the section
        // at 400 to 700, no footer and a 22-high header, a view top of 500 keeps the header at
        // 500, while a view top of 690 puts it at 678.
        rect.origin.y = std::min(visible.y(), sectionBottom - rect.height());
      }
      const std::string key = supplementaryKey(kind, s);
      auto existing =
          std::find_if(supplementary_.begin(), supplementary_.end(), [&](const auto& e) { return e.first == key; });
      // A view that falls out of view is not kept, so the delegate is asked for it again when it
      // comes back.
      if (!rect.intersects(visible)) continue;
      std::shared_ptr<View> view;
      if (existing != supplementary_.end()) {
        view = existing->second;
      } else {
        view = delegate ? (kind == 'h' ? delegate->tableViewViewForHeaderInSection(*this, s)
                                       : delegate->tableViewViewForFooterInSection(*this, s))
                        : nullptr;
        const auto& title = kind == 'h' ? section.headerTitle : section.footerTitle;
        if (!view && title) view = makeTitleView(*title, rect);
        if (!view) continue;
      }
      view->setFrame(rect);
      addSubview(view);
      kept.emplace_back(key, view);
    }
  }
  // Views made earlier that are no longer kept are taken out of the table.
  for (auto& entry : supplementary_) {
    const auto& view = entry.second;
    auto still = std::find_if(kept.begin(), kept.end(), [&](const auto& k) { return k.second == view; });
    if (still == kept.end()) view->removeFromSuperview();
  }
  supplementary_ = std::move(kept);
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() {
  // The accessors below lay out first, so their answers match the current bounds; they only cover
  // rows and headers on show.
  layoutIfNeeded();
  std::vector<std::shared_ptr<TableViewCell>> cells;
  for (const auto& [path, cell] : visible_) cells.push_back(cell);
  return cells;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
  layoutIfNeeded();
  std::vector<IndexPath> paths;
  for (const auto& [path, cell] : visible_) paths.push_back(path);
  return paths;
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& path) {
  layoutIfNeeded();
  for (const auto& [p, cell] : visible_) {
    if (p == path) return cell;
  }
  return nullptr;
}

std::shared_ptr<View> TableView::headerViewForSection(int section) {
  layoutIfNeeded();
  const std::string key = supplementaryKey('h', section);
  for (const auto& [k, view] : supplementary_) {
    if (k == key) return view;
  }
  return nullptr;
}

// Selection ---------------------------------------------------------------------------------------

std::optional<IndexPath> TableView::indexPathForSelectedRow() const {
  // selected_ is in the order rows were selected, so the first in index-path order is searched
  // for.
  if (selected_.empty()) return std::nullopt;
  return *std::min_element(selected_.begin(), selected_.end());
}

std::vector<IndexPath> TableView::indexPathsForSelectedRows() const {
  auto sorted = selected_;
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}

// Programmatic selection: neither this nor the deselection of other rows asks or tells the
// delegate.
void TableView::selectRowAtIndexPath(const IndexPath& path, bool animated, TableViewScrollPosition position) {
  if (!isValid(path)) return;
  if (!allowsMultipleSelection_) {
    for (const auto& old : std::vector<IndexPath>(selected_)) {
      if (old != path) deselectRowAtIndexPath(old, animated);
    }
  }
  if (std::find(selected_.begin(), selected_.end(), path) == selected_.end()) selected_.push_back(path);
  for (auto& [p, cell] : visible_) {
    if (p == path) cell->setSelected(true, animated);
  }
  if (position != TableViewScrollPosition::None) scrollToRowAtIndexPath(path, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& path, bool animated) {
  // A path that is not selected is left as it is.
  std::erase(selected_, path);
  for (auto& [p, cell] : visible_) {
    if (p == path) cell->setSelected(false, animated);
  }
}

bool TableView::tapRowAtIndexPath(const IndexPath& path) {
  auto cell = cellForRowAtIndexPath(path);
  if (!cell) return false;
  // The finger lands on the part of the row that is in view.
  const Rect shown = cell->frame().intersection(bounds());
  if (shown.isEmpty()) return false;
  auto keep = std::static_pointer_cast<TableView>(shared_from_this());
  const auto outcome = tapWhereViewShows(*this, {shown.midX(), shown.midY()});
  // True only when the tap reached a row of this very table and selected it.
  return outcome.rowTable == this && outcome.rowSelected;
}

void TableView::touchesEnded(const Touch& touch) {
  auto touched = touch.view.lock();
  // The reorder control is for moving the row, not choosing it.
  if (dynamic_cast<TableViewCellReorderControl*>(touched.get())) return;
  // Walks up from the touched view to the nearest cell below this table; only a cell on show here
  // selects its row, and any other touch goes to the scroll view.
  for (View* v = touched.get(); v && v != this; v = v->superviewPointer()) {
    auto* cell = dynamic_cast<TableViewCell*>(v);
    if (!cell) continue;
    if (auto path = indexPathForCell(*cell)) {
      auto keep = shared_from_this();
      touchSelectedRow_ = selectRowByTouch(*path);
      return;
    }
    break;
  }
  ScrollView::touchesEnded(touch);
}

bool TableView::selectRowByTouch(const IndexPath& path) {
  // A touch while a row offers its delete takes the offer away and selects nothing.
  if (hideDeleteConfirmation()) return false;
  auto cell = cellForRowAtIndexPath(path);
  if (!cell) return false;
  if (!allowsSelection_ || (editing_ && !allowsSelectionDuringEditing_)) return false;
  auto keep = std::static_pointer_cast<TableView>(shared_from_this());
  auto delegate = delegate_.lock();
  // Selection by touch flashes the highlight on and off at once.
  cell->setHighlighted(true, false);
  cell->setHighlighted(false, false);
  // The delegate may redirect the selection to another row or veto it by returning none.
  std::optional<IndexPath> target = delegate ? delegate->tableViewWillSelectRowAtIndexPath(*this, path) : path;
  if (!target || !isValid(*target)) return false;
  const bool alreadySelected = std::find(selected_.begin(), selected_.end(), *target) != selected_.end();
  // With multiple selection a touch on a selected row deselects it, again subject to the delegate,
  // and counts as handled.
  if (allowsMultipleSelection_ && alreadySelected) {
    auto deselect = delegate ? delegate->tableViewWillDeselectRowAtIndexPath(*this, *target) : target;
    if (deselect) {
      deselectRowAtIndexPath(*deselect, false);
      if (delegate) delegate->tableViewDidDeselectRowAtIndexPath(*this, *deselect);
    }
    return true;
  }
  if (!allowsMultipleSelection_) {
    for (const auto& old : std::vector<IndexPath>(selected_)) {
      if (old == *target) continue;
      // With single selection each other selected row is deselected through the delegate, which
      // may refuse and leave both rows selected.
      auto deselect = delegate ? delegate->tableViewWillDeselectRowAtIndexPath(*this, old) : std::optional(old);
      if (!deselect) continue;
      deselectRowAtIndexPath(*deselect, false);
      if (delegate) delegate->tableViewDidDeselectRowAtIndexPath(*this, *deselect);
    }
  }
  if (!alreadySelected) selected_.push_back(*target);
  for (auto& [p, c] : visible_) {
    if (p == *target) c->setSelected(true, false);
  }
  // didSelect is sent even when the row was already selected.
  if (delegate) delegate->tableViewDidSelectRowAtIndexPath(*this, *target);
  return true;
}

bool TableView::tapAccessoryButtonForRowAtIndexPath(const IndexPath& path) {
  auto cell = cellForRowAtIndexPath(path);
  // Only a detail disclosure button accessory can be tapped, at a point 22 in from the cell's
  // right edge and halfway down.
  if (!cell || cell->accessoryType() != TableViewCellAccessoryType::DetailDisclosureButton) return false;
  const Rect row = cell->frame();
  if (!touchAtPointReaches(*this, {row.maxX() - 22, row.midY()})) return false;
  if (auto d = delegate_.lock()) d->tableViewAccessoryButtonTappedForRowWithIndexPath(*this, path);
  return true;
}

// Target of the Delete button. The table asks the data source to commit the delete but does not
// remove the row itself.
bool TableView::commitDeleteAtIndexPath(const IndexPath& path) {
  hideDeleteConfirmation();
  auto source = dataSource_.lock();
  if (!source || !isValid(path) || !source->tableViewCanEditRowAtIndexPath(*this, path)) return false;
  source->tableViewCommitEditingStyle(*this, TableViewCellEditingStyle::Delete, path);
  return true;
}

// Swipe to delete -----------------------------------------------------------------------------------

bool TableView::rowOffersDelete(const IndexPath& path) {
  auto source = dataSource_.lock();
  if (!source || !source->tableViewCanEditRowAtIndexPath(*this, path)) return false;
  auto delegate = delegate_.lock();
  // Without a delegate an editable row offers Delete.
  const auto style =
      delegate ? delegate->tableViewEditingStyleForRowAtIndexPath(*this, path) : TableViewCellEditingStyle::Delete;
  return style == TableViewCellEditingStyle::Delete;
}

std::optional<IndexPath> TableView::rowOfferingDeleteAt(Point point) {
  auto source = dataSource_.lock();
  // The data source must accept deletes for the table as a whole before any single row is asked.
  if (!source || !source->tableViewCommitsDeletes(*this)) return std::nullopt;
  const auto path = indexPathForRowAtPoint(point);
  if (!path || !rowOffersDelete(*path)) return std::nullopt;
  return path;
}

// In editing mode a cell's delete control toggles the Delete button: a second tap on the same row
// hides it, and a tap on another row moves it there.
void TableView::deleteControlTapped(TableViewCell& cell) {
  const auto path = indexPathForCell(cell);
  if (!editing_ || !path) return;
  const bool offered = deleteConfirmation_.row == path;
  hideDeleteConfirmation();
  if (!offered && rowOffersDelete(*path)) showDeleteConfirmation(*path);
}

bool TableView::isInsidePanningView() const {
  // Any enabled pan recognizer on any ancestor counts, since it takes a rightward swipe for
  // itself.
  for (View* v = superviewPointer(); v; v = v->superviewPointer()) {
    for (const auto& recognizer : v->gestureRecognizers()) {
      if (recognizer->isEnabled() && dynamic_cast<PanGestureRecognizer*>(recognizer.get())) return true;
    }
  }
  return false;
}

void TableView::rowSwiped(GestureRecognizer& swipe) {
  // A swipe while a Delete button shows only takes it away; in editing mode swipes do nothing.
  if (hideDeleteConfirmation() || editing_) return;
  if (const auto path = rowOfferingDeleteAt(swipe.locationInView(this))) showDeleteConfirmation(*path);
}

void TableView::showDeleteConfirmation(const IndexPath& path) {
  auto cell = cellForRowAtIndexPath(path);
  if (!cell) return;
  constexpr double kButtonWidth = 82;
  const Rect bounds = cell->bounds();
  auto button = Button::buttonWithType(ButtonType::Custom);
  // An 82-wide red button covering the right edge of the cell, whose action commits the delete
  // through a weak reference to the table.
  button->setFrame(Rect(bounds.width() - kButtonWidth, 0, kButtonWidth, bounds.height()));
  button->setTitle("Delete");
  button->setBackgroundColor(Color::redColor());
  button->addTarget(this, ns::bindWeak(weak_from_this(), &TableView::commitDeleteAtIndexPath, path),
                    ControlEventTouchUpInside);
  cell->addSubview(button);
  deleteConfirmation_ = {path, button};
}

// Returns whether a button was on show, which lets a touch or swipe that only dismissed it stop
// there.
bool TableView::hideDeleteConfirmation() {
  if (!deleteConfirmation_.row) return false;
  if (deleteConfirmation_.button) deleteConfirmation_.button->removeFromSuperview();
  deleteConfirmation_ = {};
  return true;
}

// Moving rows by their reorder control --------------------------------------------------------------

std::optional<IndexPath> TableView::nearestRow(Point point) {
  ensureGeometry();
  std::optional<IndexPath> best;
  double bestDistance = std::numeric_limits<double>::infinity();
  for (int s = 0; s < static_cast<int>(sections_.size()); ++s) {
    const auto& section = sections_[static_cast<std::size_t>(s)];
    for (int r = 0; r < static_cast<int>(section.rowHeights.size()); ++r) {
      const double h = section.rowHeights[static_cast<std::size_t>(r)];
      const double y = section.rowsTop() + section.rowTops[static_cast<std::size_t>(r)];
      const double distance = point.y < y ? y - point.y : point.y >= y + h ? point.y - (y + h) + 0.5 : 0;
      if (distance < bestDistance) {
        bestDistance = distance;
        best = IndexPath{s, r};
      }
    }
  }
  return best;
}

void TableView::reorderControlDragged(TableViewCell& cell, PanGestureRecognizer& pan) {
  using State = GestureRecognizer::State;
  auto keep = shared_from_this();
  switch (pan.state()) {
    // The start of the drag and the cell's centre are recorded, and the cell is raised above the
    // other subviews while it moves.
    case State::Began:
      reorderFrom_ = indexPathForCell(cell);
      reorderCellCenter_ = cell.center();
      bringSubviewToFront(cell.shared_from_this());
      [[fallthrough]];
    case State::Changed:
      // The row follows the finger up and down.
      if (reorderFrom_) cell.setCenter({reorderCellCenter_.x, reorderCellCenter_.y + pan.translationInView(this).y});
      return;
    case State::Ended: {
      const auto from = std::exchange(reorderFrom_, std::nullopt);
      auto source = dataSource_.lock();
      if (!from || !source) break;
      // The finger's nearest row is the target unless the delegate redirects it; the same row or
      // an invalid one puts the cell back.
      IndexPath to = nearestRow(pan.locationInView(this)).value_or(*from);
      if (auto d = delegate_.lock()) to = d->tableViewTargetIndexPathForMoveFromRowAtIndexPath(*this, *from, to);
      if (to == *from || !isValid(to)) break;
      source->tableViewMoveRowAtIndexPath(*this, *from, to);
      // Read by dragRowWithReorderControl to learn that a move was committed.
      reorderMoved_ = true;
      geometryValid_ = false;  // the moved row's height goes with it
      // Rows between the two places shift by one, and the geometry marked stale is remeasured
      // inside remapRows.
      remapRows([&](const IndexPath& path) -> std::optional<IndexPath> { return afterMove(path, *from, to); });
      return;
    }
    case State::Cancelled:
      reorderFrom_.reset();
      break;
    default:
      return;
  }
  // Back to its place.
  setNeedsLayout();
  layoutIfNeeded();
}

// Simulates a drag of the reorder control's centre straight to the middle of the target row, in
// screen coordinates. The flag is cleared before the drag and read right after the lift, so the
// result reports only a move committed by this drag.
bool TableView::dragRowWithReorderControl(const IndexPath& from, const IndexPath& to) {
  auto cell = cellForRowAtIndexPath(from);
  auto control = cell ? cell->reorderControl() : nullptr;
  if (!control || !isValid(to)) return false;
  auto keep = shared_from_this();
  const Point grip = convertPointFromView({control->bounds().midX(), control->bounds().midY()}, control.get());
  const Point start = screenPointOf(*this, grip);
  const Point end = screenPointOf(*this, {grip.x, rectForRowAtIndexPath(to).midY()});
  reorderMoved_ = false;
  auto drag = Drag::touchDown(start);
  drag->moveBy({end.x - start.x, end.y - start.y}, {});
  drag->lift({});
  return std::exchange(reorderMoved_, false);
}

std::vector<std::string> TableView::sectionIndexTitles() const {
  auto source = dataSource_.lock();
  // The data source's call takes a non-const table, hence the cast; without a data source there
  // are no titles.
  return source ? source->sectionIndexTitlesForTableView(const_cast<TableView&>(*this)) : std::vector<std::string>();
}

void TableView::tapSectionIndexTitle(int index) {
  const auto titles = sectionIndexTitles();
  // An index maps straight to the section of the same number, so a title beyond the last section
  // does nothing.
  if (index < 0 || index >= static_cast<int>(titles.size()) || index >= numberOfSections()) return;
  // Clamped to the content's range: with content 300 high and a view 400 high, the offset stays at
  // 0.
  setContentOffset({contentOffset().x,
                    std::max(0.0, std::min(rectForSection(index).y(), contentSize().height - bounds().height()))});
}

void TableView::describeProperties(std::vector<std::string>& out) const {
  ScrollView::describeProperties(out);
  if (style_ == TableViewStyle::Grouped) out.emplace_back("grouped");
  if (const auto titles = sectionIndexTitles(); !titles.empty()) {
    std::string index = "index=";
    // "index=" is 6 characters, so every title after the first gets a comma: titles A and B give
    // "index=A,B".
    for (const auto& title : titles) index += (index.size() > 6 ? "," : "") + title;
    out.push_back(index);
  }
  if (!selected_.empty()) {
    std::string s = "selected=";
    // Selected paths come sorted and unseparated, as in "selected=[0, 1][2, 0]".
    for (const auto& p : indexPathsForSelectedRows()) s += toString(p);
    out.push_back(s);
  }
}

}  // namespace ui
