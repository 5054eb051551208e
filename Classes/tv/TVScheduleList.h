#pragma once
// The TV panel's schedule list: a row per stored show (its start, or "Live Now" in red for the show
// on air, the reminder icon but on the first row, the title, the description, a separator but
// under the last row), reloaded whenever a new schedule is stored. A tap on a row after the first
// offers a reminder of its show. Main thread only.
//
//   list_ = TVScheduleList::create(frame);
//   panel->addSubview(list_->tableView());

#include <memory>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableView.h"

class ZarnTVShow;

class TVScheduleList : public ui::TableViewDataSource,
                       public ui::TableViewDelegate,
                       public std::enable_shared_from_this<TVScheduleList> {
public:
  static constexpr double kRowHeight = 100;
  static constexpr const char* kCellId = "schedule_cell_id";
  // Tags of the cell's views.
  static constexpr int kStartLabelTag = 200;
  static constexpr int kTitleLabelTag = 201;
  static constexpr int kDescriptionLabelTag = 202;
  static constexpr int kSeparatorTag = 203;
  static constexpr int kReminderIconTag = 204;

  // A list of the stored schedule in a table of `frame`.
  static std::shared_ptr<TVScheduleList> create(const ui::Rect& frame);

  std::shared_ptr<ui::TableView> tableView() const { return table_; }
  const std::vector<std::shared_ptr<ZarnTVShow>>& shows() const { return shows_; }

  int tableViewNumberOfRowsInSection(ui::TableView& table, int section) override;
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& path) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

private:
  void reload();
  void fill(ui::TableViewCell& cell, int row);

  std::shared_ptr<ui::TableView> table_;
  std::vector<std::shared_ptr<ZarnTVShow>> shows_;
  ns::ObserverToken scheduleObserver_;
};
