#pragma once
// The settings half of the settings and info container: a grouped table (rows 60 high, grey
// 235/255, headers 40 high) of four sections, rebuilt from the session on every appearance and
// after a sign-out. Two facts decide the rows, read afresh for every count, cell and tap: signed in
// (ZMSession::isLoggedIntoZARN) and legacy Facebook user (ZMSession::isCurrentUserLegacyFBUser,
// which counts as yes when nothing is stored).
//
// | section, header key                  | signed out         | signed in, not legacy        | signed in, legacy   |
// |--------------------------------------|--------------------|------------------------------|---------------------|
// | 0 "settings_my_account"              | log in             | the account name; sign out   | as not legacy       |
// | 1 "Settings_LastFm_Header"           | Last.fm            | Facebook; Last.fm            | Last.fm             |
// | 2 "Settings_MusicMatching_Header"    | the matching switch, whatever the state                                  |
// | 3 "Settings_CustomerSupport_Header"  | feedback; the review page, whatever the state                            |
//
// Log in pushes the login form (for the settings), sign out asks first, Facebook pushes the
// Facebook settings page and Last.fm the Last.fm page; the account name and matching rows do
// nothing when tapped.
//
// The account name: a legacy Facebook user's Facebook name; otherwise the e-mail user's first name,
// else its full name, else the Facebook name. The one switch moves into each new matching cell and
// is on exactly while the user has not switched matching off; a change goes to the launch's
// matcher (none installed: nothing changes) and is reported. Signing out asks first; yes wipes the
// session's user data (Last.fm stays connected) and shows the signed-out rows at once. The review
// page is handed to the system through UrlOpener; the feedback widget opens over the key window's
// root screen. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/AlertView.h"
#include "platform/ui/Controls.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

class ZarnSettingViewController : public ui::ViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public ui::AlertViewDelegate {
public:
  static constexpr const char* kCellIdentifier = "Cell";
  static constexpr double kRowHeight = 60;
  static constexpr double kHeaderHeight = 40;
  static constexpr int kMyAccountSection = 0;
  static constexpr int kSocialSection = 1;
  static constexpr int kMusicMatchingSection = 2;
  static constexpr int kCustomerSupportSection = 3;

  static std::shared_ptr<ZarnSettingViewController> create() { return std::make_shared<ZarnSettingViewController>(); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
  std::shared_ptr<ui::Switch> musicMatchingEnabledSwitch() const { return musicMatchingEnabledSwitch_; }

  // The switch's value change.
  void toggleMusicLibraryMatching(ui::Switch& sender);

  // The name the account row shows for a signed-in user.
  static std::string accountName();

  int numberOfSectionsInTableView(ui::TableView& table) override;
  int tableViewNumberOfRowsInSection(ui::TableView& table, int section) override;
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& path) override;
  std::optional<std::string> tableViewTitleForHeaderInSection(ui::TableView& table, int section) override;
  std::optional<double> tableViewHeightForHeaderInSection(ui::TableView& table, int section) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

  // The answer to the sign-out question.
  void alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;

private:
  void askToSignOut();
  void signOut();
  void push(std::shared_ptr<ui::ViewController> screen);

  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::Switch> musicMatchingEnabledSwitch_;
};
