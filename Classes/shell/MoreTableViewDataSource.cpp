/*
 * Forwards row counts and cells to the wrapped data source and restyles each cell it gets back.
 * The mutex guards only the pointer to that source.
 */
#include "Classes/shell/MoreTableViewDataSource.h"

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace zarn {

MoreTableViewDataSource::MoreTableViewDataSource(std::shared_ptr<ui::TableViewDataSource> original)
    : original_(std::move(original)) {}

std::shared_ptr<ui::TableViewDataSource> MoreTableViewDataSource::originalDataSource() const {
  std::lock_guard lock(mutex_);
  return original_;
}

void MoreTableViewDataSource::setOriginalDataSource(std::shared_ptr<ui::TableViewDataSource> original) {
  std::lock_guard lock(mutex_);
  original_ = std::move(original);
}

int MoreTableViewDataSource::tableViewNumberOfRowsInSection(ui::TableView& table, int section) {
  // The pointer is copied under the lock and the call is made afterwards, so the wrapped source
  // runs without the lock held and can be swapped in the meantime.
  auto original = originalDataSource();
  return original ? original->tableViewNumberOfRowsInSection(table, section) : 0;
}

std::shared_ptr<ui::TableViewCell> MoreTableViewDataSource::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                           const ui::IndexPath& path) {
  auto original = originalDataSource();
  auto cell = original ? original->tableViewCellForRowAtIndexPath(table, path) : nullptr;
  // With no wrapped source, or no cell from it, a null cell is returned untouched.
  if (cell) {
    cell->textLabel()->setFont(ui::Font::boldSystemFontOfSize(18));
    cell->textLabel()->setTextColor(ui::Color::blackColor());
  }
  return cell;
}

}  // namespace zarn
