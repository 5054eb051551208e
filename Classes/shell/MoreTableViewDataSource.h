#pragma once
// Wraps another table data source and shows its rows' text in bold black 18-point type.

#include <memory>
#include <mutex>

#include "platform/ui/TableView.h"

namespace zarn {

class MoreTableViewDataSource : public ui::TableViewDataSource {
public:
  explicit MoreTableViewDataSource(std::shared_ptr<ui::TableViewDataSource> original);

  std::shared_ptr<ui::TableViewDataSource> originalDataSource() const;
  void setOriginalDataSource(std::shared_ptr<ui::TableViewDataSource> original);

  // No wrapped source: no rows.
  int tableViewNumberOfRowsInSection(ui::TableView& table, int section) override;
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& path) override;

private:
  mutable std::mutex mutex_;
  std::shared_ptr<ui::TableViewDataSource> original_;
};

}  // namespace zarn
