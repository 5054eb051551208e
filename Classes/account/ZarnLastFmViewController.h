#pragma once
// The Last.fm settings page ("Last.fm", grouped table of one section on grey 235/255, rows 60 high).
// While no Last.fm account is connected it shows one row, "settings_connect_with_last_fm", which
// opens the login form; while one is connected it shows the scrobbling switch row
// ("Settings_LastFmScrobbling_Button", the switch on as the session's switch) and "settings_logout".
// The state is read from the session each time the table reloads: on every appearance (so coming
// back from a successful login shows the connected rows) and after a log-out, which reloads the
// section at once. The switch writes through the session on every change; the page stores
// nothing itself. The back button pops it.

#include <memory>

#include "platform/ui/Controls.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

class ZarnLastFmViewController : public ui::ViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
public:
  static constexpr const char* kCellIdentifier = "Cell";
  static constexpr double kRowHeight = 60;

  static std::shared_ptr<ZarnLastFmViewController> create() { return std::make_shared<ZarnLastFmViewController>(); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void onBackButtonSelected();
  // The switch's value change.
  void toggleSocial(ui::Switch& sender);

  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
  std::shared_ptr<ui::Switch> lastFMScrobblingSwitch() const { return lastFMScrobblingSwitch_; }

  int numberOfSectionsInTableView(ui::TableView& table) override;
  int tableViewNumberOfRowsInSection(ui::TableView& table, int section) override;
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& path) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

private:
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::Switch> lastFMScrobblingSwitch_;
};
