#pragma once
// The tour dates of one artist, one TourEventCell a date, on a black table. The artist page makes
// it with the dates it loaded (none gives an empty list) and presents it in a navigation stack of
// its own; it asks for nothing and never changes its dates. Rows do nothing when tapped: only the
// cells' two buttons act. Main thread only.

#include <memory>
#include <vector>

#include "platform/ui/TableViewController.h"

class TourEvent;

class TourViewController : public ui::TableViewController {
public:
  static constexpr double kRowHeight = 102;

  explicit TourViewController(std::vector<std::shared_ptr<TourEvent>> events);
  // initWithEvents:
  static std::shared_ptr<TourViewController> create(std::vector<std::shared_ptr<TourEvent>> events) {
    return std::make_shared<TourViewController>(std::move(events));
  }

  const std::vector<std::shared_ptr<TourEvent>>& events() const { return events_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  int numberOfSectionsInTableView(ui::TableView& table) override { return 1; }
  int tableViewNumberOfRowsInSection(ui::TableView& table, int section) override;
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& path) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override {
    return kRowHeight;
  }
  void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override {}

private:
  std::vector<std::shared_ptr<TourEvent>> events_;
};
