#pragma once
// The push settings page of the debug screen ("PUSH Settings"): a grouped table of four sections,
//   "Push Token"        the stored push token (shown here, never logged)
//   "Country Code"      the session's country code
//   "Current Push Tags" one row per custom push channel with "Delete", then the entry field with "Add"
//   "Test Channel"      the test channel switch, then the device-name field with "Save"
// Every call goes through the debug store. Tags and device names are checked before any call: a
// non-empty run of a-z, A-Z, 0-9, "_" and "-". Every outcome is told in an alert ("Okay"), except a
// failed delete, which shows nothing. The switch stays where the user put it when the call fails.
// While the keyboard is up the view is 216 points shorter and the table brings the field being
// edited into view; when it goes down the view takes the screen's height less 64 again.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Controls.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

class DebugPushViewController : public ui::ViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public ui::TextFieldDelegate {
public:
  static constexpr const char* kCellIdentifier = "debug cell";
  enum Section { kTokenSection = 0, kCountrySection = 1, kTagsSection = 2, kTestChannelSection = 3 };
  static constexpr double kKeyboardHeight = 216;
  static constexpr double kKeyboardAnimationDuration = 0.3;
  // The title of the success alerts.
  static constexpr const char* kPushServiceTitle = "Push Service";

  static std::shared_ptr<DebugPushViewController> create() { return std::make_shared<DebugPushViewController>(); }

  // A tag or device name the push service takes.
  static bool isValidName(const std::string& name);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void onAddButtonTapped(ui::Button& sender);
  void onDeleteButtonTapped(ui::Button& sender);
  void onSaveButtonTapped(ui::Button& sender);
  void onTestPushToggleChanged(ui::Switch& sender);
  void keyboardWillAppear(const ns::Notification& notification);
  void keyboardWillDisappear(const ns::Notification& notification);
  bool textFieldShouldReturn(ui::TextField& field) override;

  const std::vector<std::string>& customPushTags() const { return customPushTags_; }
  std::shared_ptr<ui::TextField> tagTextField() const { return tagTextField_; }
  std::shared_ptr<ui::TextField> deviceNameField() const { return deviceNameField_; }
  std::shared_ptr<ui::Switch> testPushToggle() const { return testPushToggle_; }
  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }

  int numberOfSectionsInTableView(ui::TableView& table) override { return 4; }
  int tableViewNumberOfRowsInSection(ui::TableView& table, int section) override;
  std::optional<std::string> tableViewTitleForHeaderInSection(ui::TableView& table, int section) override;
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& path) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

private:
  std::shared_ptr<ui::TextField> makeField(const std::string& placeholder);
  std::shared_ptr<ui::Button> makeButton(const std::string& title,
                                         void (DebugPushViewController::*action)(ui::Button&));
  void placeField(ui::TableViewCell& cell, const std::shared_ptr<ui::TextField>& field, double rowHeight);
  void reloadTags();

  std::vector<std::string> customPushTags_;
  std::shared_ptr<ui::TextField> tagTextField_;
  std::shared_ptr<ui::TextField> deviceNameField_;
  std::shared_ptr<ui::Switch> testPushToggle_;
  std::shared_ptr<ui::TableView> tableView_;
  std::vector<ns::ObserverToken> observers_;
};
