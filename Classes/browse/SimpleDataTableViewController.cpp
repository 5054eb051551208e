/*
 * Supplies the picker table's rows and taps straight from the choice list. A tap records the
 * choice before it calls the selection block, so the block already sees the new selectedData.
 */
#include "Classes/browse/SimpleDataTableViewController.h"

#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace {
constexpr const char* kChoiceCellIdentifier = "Cell";
}

void SimpleDataTableViewController::viewDidLoad() {
  ui::TableViewController::viewDidLoad();
  tableView()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
}

bool SimpleDataTableViewController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) {
  return orientation == ui::InterfaceOrientation::Portrait;
}

int SimpleDataTableViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(data_.size());
}

std::shared_ptr<ui::TableViewCell> SimpleDataTableViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
  auto cell = table.dequeueReusableCellWithIdentifier(kChoiceCellIdentifier);
  // All cells share one identifier, and a new default-style cell is made only when the table has
  // none queued for reuse.
  if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kChoiceCellIdentifier);
  const auto row = static_cast<std::size_t>(path.row);
  if (row < data_.size()) cell->textLabel()->setText(displayText_ ? displayText_(data_[row]) : "IMPLEMENT!");
  return cell;
}

void SimpleDataTableViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
  const auto row = static_cast<std::size_t>(path.row);
  if (row >= data_.size()) return;
  const Choice& choice = data_[row];
  // The comparison is of the shared pointers, so another object with equal contents still counts
  // as a new choice. A second tap on the current choice neither stores it nor calls the block.
  if (selectedData_ && *selectedData_ == choice) return;
  selectedData_ = choice;
  if (dataSelectedBlock_) dataSelectedBlock_(choice);
}
