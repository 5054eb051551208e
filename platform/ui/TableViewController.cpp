/*
 * Connects a table view to this controller as its data source and delegate, reloads it the first
 * time it is about to appear, and deselects its rows on each appearance when asked to.
 */
#include "platform/ui/TableViewController.h"

#include "platform/ui/Device.h"

namespace ui {

std::shared_ptr<TableView> TableViewController::tableView() {
  // Requesting the view lets loadView make the table; the result stays null if a subclass's view
  // never sets one.
  if (!table_) view();
  return table_;
}

void TableViewController::setTableView(std::shared_ptr<TableView> table) { table_ = std::move(table); }

void TableViewController::loadView() {
  auto table = TableView::create(Screen::mainScreen()->applicationFrame(), style_);
  table->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
  // The controller is owned by a shared pointer by the time its view loads.
  auto self = std::dynamic_pointer_cast<TableViewController>(shared_from_this());
  table->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
  table->setDelegate(std::static_pointer_cast<TableViewDelegate>(self));
  table_ = table;
  setView(table);
}

void TableViewController::viewWillAppear(bool animated) {
  auto table = tableView();
  if (!table) return;
  // Only the first appearance reloads; later ones keep the table's current rows.
  if (!reloadedOnce_) {
    reloadedOnce_ = true;
    table->reloadData();
  }
  if (clearsSelection_) {
    for (const auto& path : table->indexPathsForSelectedRows()) table->deselectRowAtIndexPath(path, animated);
  }
}

void TableViewController::setEditing(bool editing, bool animated) {
  ViewController::setEditing(editing, animated);
  if (const auto table = tableView()) table->setEditing(editing, animated);
}

}  // namespace ui
