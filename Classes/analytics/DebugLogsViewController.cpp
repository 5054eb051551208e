/*
 * Fills the log list from the debug store and serves its table, one row per entry. Each cell shows
 * the entry's whole text, and each row's height is measured from that same text. Every row index
 * goes through entryAt, so rows are looked up only within the list's bounds.
 */
#include "Classes/analytics/DebugLogsViewController.h"

#include <algorithm>
#include <limits>

#include "Classes/session/ZarnTestUser.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"

namespace {

constexpr double kTextInset = 10;  // the default cell's text label, on each side and above and below

// Returns null instead of indexing for a negative row or one at or past the end of the list.
const ns::Value* entryAt(const ns::Value& logs, int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= logs.size()) return nullptr;
  return &logs[static_cast<std::size_t>(row)];
}

// The entry's text, or an empty string when stringForKey yields nothing.
std::string logText(const ns::Value& logs, int row) {
  return ns::stringForKey(entryAt(logs, row), kDebugDataKeyLog).value_or("");
}

}  // namespace

void DebugLogsViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  const ui::Rect bounds = view()->bounds();
  tableView_ = ui::TableView::create(ui::Rect(0, 0, bounds.width(), bounds.height()), ui::TableViewStyle::Plain);
  // Delegate and data source are aliasing shared_ptrs of the base types that share ownership of
  // this controller. shared_from_this needs the controller to already be owned by a shared_ptr
  // (create) when viewDidLoad runs.
  auto self = std::static_pointer_cast<DebugLogsViewController>(shared_from_this());
  tableView_->setDelegate(std::shared_ptr<ui::TableViewDelegate>(self, this));
  tableView_->setDataSource(std::shared_ptr<ui::TableViewDataSource>(self, this));
  view()->addSubview(tableView_);

  // The list is reset before copying, so a second load does not append the entries twice. A stored
  // value that is not an array leaves the list empty.
  logs_ = ns::Value::array();
  const ns::Value stored = ZarnTestUser::defaultTestUser().getLogs();
  if (stored.is_array()) {
    for (const auto& entry : stored) logs_.push_back(entry);
  }
  tableView_->reloadData();
}

void DebugLogsViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  // The bounds may have changed since load, so the table is refitted before each appearance.
  if (tableView_) tableView_->setFrame(view()->bounds());
}

int DebugLogsViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(logs_.size());
}

std::shared_ptr<ui::TableViewCell> DebugLogsViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                           const ui::IndexPath& path) {
  // A reused cell has its line count, selection style and both texts set again below, so nothing
  // from its earlier row remains.
  auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
  if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kCellIdentifier);
  cell->textLabel()->setNumberOfLines(0);
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->textLabel()->setText(logText(logs_, path.row));
  // The date goes to the detail text, which a default-style row does not show.
  if (auto detail = cell->detailTextLabel()) {
    detail->setText(ns::stringForKey(entryAt(logs_, path.row), kDebugDataKeyLogDate).value_or(""));
  }
  return cell;
}

// A row is as high as its whole text needs (never lower than the table's usual row).
std::optional<double> DebugLogsViewController::tableViewHeightForRowAtIndexPath(ui::TableView& table,
                                                                                const ui::IndexPath& path) {
  const std::string text = logText(logs_, path.row);
  // Example: a 320-point-wide table measures text in 300 points. A text measuring 44 high gives a
  // row of 64, or rowHeight if that is larger.
  const double width = std::max(0.0, table.bounds().width() - 2 * kTextInset);
  const ui::Size size =
      ui::sizeWithFont(text, ui::Font::boldSystemFontOfSize(18), ui::Size{width, std::numeric_limits<double>::max()});
  return std::max(table.rowHeight(), size.height + 2 * kTextInset);
}

// Rows lead nowhere, so a tap only clears the selection, animated.
void DebugLogsViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
  table.deselectRowAtIndexPath(path, true);
}
