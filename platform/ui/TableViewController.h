#pragma once
// A controller whose view is a table, with itself as the table's data source and delegate. As on the
// platform, it reloads the table the first time it appears and, when clearsSelectionOnViewWillAppear
// (the default), deselects the selected rows each time it is about to appear.

#include <memory>

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace ui {

class TableViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
  explicit TableViewController(TableViewStyle style = TableViewStyle::Plain) : style_(style) {}

  // The table (the view, unless a subclass made another view and kept the table inside it).
  std::shared_ptr<TableView> tableView();
  void setTableView(std::shared_ptr<TableView> table);
  TableViewStyle tableViewStyle() const { return style_; }
  bool clearsSelectionOnViewWillAppear() const { return clearsSelection_; }
  void setClearsSelectionOnViewWillAppear(bool clears) { clearsSelection_ = clears; }

  // A table the size of the main screen's application frame, wired to this controller.
  void loadView() override;
  void viewWillAppear(bool animated) override;
  // Also puts the table into (or out of) editing.
  void setEditing(bool editing, bool animated) override;

  // Empty defaults: no rows.
  int tableViewNumberOfRowsInSection(TableView& table, int section) override { return 0; }
  std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table, const IndexPath& path) override {
    return nullptr;
  }

private:
  TableViewStyle style_;
  std::shared_ptr<TableView> table_;
  bool clearsSelection_ = true;
  bool reloadedOnce_ = false;
};

}  // namespace ui
