#pragma once
// The debug screen's log list: the debug store's log entries, taken once when the screen is built,
// one row each (the whole text, over as many lines as it needs), in the store's order. The store
// keeps no entries, so the list opens empty. Selecting a row only deselects it.

#include <memory>
#include <string_view>

#include "platform/foundation/Value.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

// The members of a log entry.
inline constexpr std::string_view kDebugDataKeyLog = "kDebugDataKeyLog";
inline constexpr std::string_view kDebugDataKeyLogDate = "kDebugDataKeyLogDate";

class DebugLogsViewController : public ui::ViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate {
public:
  static constexpr const char* kCellIdentifier = "debug log cell";

  static std::shared_ptr<DebugLogsViewController> create() { return std::make_shared<DebugLogsViewController>(); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
  // The entries on show (an array).
  const ns::Value& logs() const { return logs_; }

  int tableViewNumberOfRowsInSection(ui::TableView& table, int section) override;
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& path) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

private:
  std::shared_ptr<ui::TableView> tableView_;
  ns::Value logs_ = ns::Value::array();
};
