#pragma once
// The hidden debug screen for testers, reached only through the debug store's entry into debug
// mode (the menu container presents it in a navigation controller with the flip transition).
// Title "ZARN DEBUG" on black, a grouped table of three sections:
//   "Flags": five switches bound to the debug store (staging API, test ad network, the two
//            measurement off-switches, shown as the opposite of the store's "use" readings, and the
//            player bitrate overlay); a change is stored at once.
//   "Logs":  "Enable Logs", the process-wide flag of ZMDebugger (starts off on every new screen,
//            never read back), and "Logs", which opens the log list (so does the first row when
//            touched outside its switch).
//   "Push":  "Push Tags", which opens the push settings.
// "Back" dismisses the screen; "Reset" clears the stored switches and shows them again, leaving the
// logs switch and flag alone. The ad requests drop their cached ad manager on the test-network
// notification, which the store posts on every change of that switch; a Reset that turns it off
// posts it too, so the next request uses the production network. Portrait only.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Controls.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

class ZarnDebugViewController : public ui::ViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate {
public:
  static constexpr const char* kCellIdentifier = "debug cell";
  enum Section { kFlagsSection = 0, kLogsSection = 1, kPushSection = 2 };

  static std::shared_ptr<ZarnDebugViewController> create() { return std::make_shared<ZarnDebugViewController>(); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  bool shouldAutorotate() override { return false; }
  unsigned supportedInterfaceOrientations() override { return ui::InterfaceOrientationMaskPortrait; }
  bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) override;

  // Sets the five flag switches from the store; the logs switch is left as it is.
  void loadSettings();
  // The bar buttons' actions.
  void back();
  void reset();

  void onStagingToggleChanged(ui::Switch& sender);
  void onTestAdsToggleChanged(ui::Switch& sender);
  void onConvivaToggleChanged(ui::Switch& sender);
  void onComScoreToggleChanged(ui::Switch& sender);
  void onBitrateToggleChanged(ui::Switch& sender);
  void onLogsToggleChanged(ui::Switch& sender);

  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
  std::shared_ptr<ui::Switch> stagingToggle() const { return stagingToggle_; }
  std::shared_ptr<ui::Switch> testAdsToggle() const { return testAdsToggle_; }
  std::shared_ptr<ui::Switch> convivaToggle() const { return convivaToggle_; }
  std::shared_ptr<ui::Switch> comScoreToggle() const { return comScoreToggle_; }
  std::shared_ptr<ui::Switch> bitrateToggle() const { return bitrateToggle_; }
  std::shared_ptr<ui::Switch> logsToggle() const { return logsToggle_; }

  int numberOfSectionsInTableView(ui::TableView& table) override;
  int tableViewNumberOfRowsInSection(ui::TableView& table, int section) override;
  std::optional<std::string> tableViewTitleForHeaderInSection(ui::TableView& table, int section) override;
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& path) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

private:
  std::shared_ptr<ui::Switch> makeToggle(void (ZarnDebugViewController::*action)(ui::Switch&));
  // The switch row's label and switch, or nothing for the two rows that open screens.
  std::optional<std::pair<std::string, std::shared_ptr<ui::Switch>>> switchRow(const ui::IndexPath& path) const;

  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::Switch> stagingToggle_;
  std::shared_ptr<ui::Switch> testAdsToggle_;
  std::shared_ptr<ui::Switch> convivaToggle_;
  std::shared_ptr<ui::Switch> comScoreToggle_;
  std::shared_ptr<ui::Switch> bitrateToggle_;
  std::shared_ptr<ui::Switch> logsToggle_;
};
