#pragma once
// The Facebook settings page ("Facebook"), pushed by the settings screen for a signed-in e-mail
// user: whether the service account is linked to a Facebook account, and linking or unlinking it
// through the session. One fact decides the rows, read from the session for every count and cell:
// linked (ZMSession::isCurrentLoggedInAccountLinkedToFacebook).
//
// - Not linked: one row, "settings_link" with the Facebook picture; a tap links.
// - Linked: the account row (the Facebook name, else the e-mail user's first or full name, with
//   the Facebook user's profile picture, "facebook.png" until it arrives; a tap does nothing) and
//   "settings_unlink"; a tap on it unlinks.
//
// A link or unlink that succeeds reloads the section and is reported; one that fails shows the
// error's description in an alert ("registration_field_check_error_title", "alert_button_ok"),
// and nothing at all when the error has none. A Facebook sign-in that fails or is cancelled on the
// way to linking leaves the page as it was, without a message. The back button pops the page.
// Main thread only.

#include <memory>
#include <optional>

#include "Classes/api/ZarnError.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

class ZarnFacebookSettingViewController : public ui::ViewController,
                                          public ui::TableViewDelegate,
                                          public ui::TableViewDataSource {
public:
  static constexpr const char* kCellIdentifier = "settings_facebook_Cell";
  static constexpr double kRowHeight = 60;
  static constexpr int kAccountOrLinkRow = 0;
  static constexpr int kUnlinkRow = 1;

  static std::shared_ptr<ZarnFacebookSettingViewController> create() {
    return std::make_shared<ZarnFacebookSettingViewController>();
  }

  void viewDidLoad() override;
  void onBackButtonSelected();

  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }

  int numberOfSectionsInTableView(ui::TableView& table) override;
  int tableViewNumberOfRowsInSection(ui::TableView& table, int section) override;
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& path) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

private:
  enum class Change { Link, Unlink };
  void changeDone(Change change, bool success, int status, const std::optional<zarn::Error>& error);

  std::shared_ptr<ui::TableView> tableView_;
};
