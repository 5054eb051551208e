#pragma once
// The left menu: the nine top-level entries (0 home, 1 videos, 2 artists, 3 shows, 4 playlists,
// 5 matches, 6 music map, 7 friends, 8 settings and info), the one on show marked, and three counts.
//
// Phone (made with the interface "LeftMenuController_iPhone"): nine name labels and nine buttons
// tagged with their entries, top to bottom in entry order, and count labels after playlists (slot 4),
// friends (5) and matches (6). A press within 0.35 s of the last accepted one, or of the menu's
// creation, is dropped (monotonic clock); a selection from outside (selectRow) never is.
// Tablet (plain constructor): a table of nine MenuCell rows: featured, videos, artists, shows,
// playlists, friends, matches, music map, settings; rows 5, 6 and 7 are entries 7, 5 and 6. Row r
// (0 to 7) shows badge slot r as a ZarnMenuBadge.
//
// A choice is reported to analytics with section 0 and the entry (phone) or the row (tablet), then
// to the selection delegate with the entry. Badge slots: 4 playlists and 5 friends (grey), 6 matched
// artists (red); they follow the notifications listed in the source, for the menu's whole life.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/application/menu/LeftMenuTableViewControllerUserSelectionDelegate.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TimeTypes.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

class LeftMenuController : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
  static constexpr int kEntryCount = 9;
  static constexpr int kBadgeSlots = 8;
  static constexpr double kPressInterval = 0.35;
  static constexpr double kRowHeight = 55;
  static constexpr int kBadgeTag = 100;
  static constexpr const char* kPhoneInterface = "LeftMenuController_iPhone";

  // `init` (tablet); with the phone's interface name, `initWithNibName:bundle:`.
  explicit LeftMenuController(std::string nibName = {});
  static std::shared_ptr<LeftMenuController> create(std::string nibName = {});

  // Observes the badge notifications and starts the press interval.
  void setup();
  // Chooses entry `index` from outside, as a person would, but never dropped by the phone's press
  // interval (which is there for a person's double tap).
  void selectRow(unsigned index);
  // The phone buttons' action.
  void aLeftMenuItemWasPressed(ui::Button& sender);
  // Shows `count` in badge slot `slot` (see the header's comment).
  void drawBadge(int count, int slot, bool highlighted);

  // The tablet row of an entry, and the entry of a row.
  static int rowForEntry(int entry);
  static int entryForRow(int row);

  std::weak_ptr<LeftMenuTableViewControllerUserSelectionDelegate> selectionDelegate() const {
    return selectionDelegate_;
  }
  void setSelectionDelegate(std::weak_ptr<LeftMenuTableViewControllerUserSelectionDelegate> delegate) {
    selectionDelegate_ = std::move(delegate);
  }
  std::shared_ptr<ui::TableView> tableView() const { return tableView_; }
  const std::vector<std::shared_ptr<ui::Label>>& leftMenuLabelItems() const { return leftMenuLabelItems_; }
  const std::vector<std::shared_ptr<ui::Button>>& leftMenuButtonItems() const { return leftMenuButtonItems_; }
  std::optional<ns::MonoTime> dateOfLastButtonPressed() const { return dateOfLastButtonPressed_; }
  std::optional<ui::IndexPath> capturedLastSelectedIndexPath() const { return capturedLastSelectedIndexPath_; }
  int badgeNumber(int slot) const { return badgeNumbers_.at(slot); }
  bool badgeHighlight(int slot) const { return badgeHighlights_.at(slot); }
  // The phone's count labels of slots 4, 5 and 6, and the name labels they follow.
  std::shared_ptr<ui::Label> countLabelForSlot(int slot) const;
  std::shared_ptr<ui::Label> nameLabelForSlot(int slot) const;

  // Offered, called by nothing in the application.
  void settingModalDismissed();
  void onZarnTVControllerDismissed();
  ui::Rect viewFrame() const { return viewFrame_; }
  void setViewFrame(const ui::Rect& frame);
  void needToPushController(const std::shared_ptr<ui::ViewController>& controller) {}

  // The platform's calls.
  void loadView() override;
  void viewDidLoad() override;
  void viewDidUnload() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) override;
  bool shouldAutorotate() override { return true; }
  unsigned supportedInterfaceOrientations() override;

  // The tablet's table.
  int numberOfSectionsInTableView(ui::TableView& table) override { return 1; }
  int tableViewNumberOfRowsInSection(ui::TableView& table, int section) override { return kEntryCount; }
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& path) override;
  std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& table, int section) override;
  std::optional<ui::IndexPath> tableViewWillSelectRowAtIndexPath(ui::TableView& table,
                                                                 const ui::IndexPath& path) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

private:
  bool isPhone() const;
  void buildPhoneInterface();
  // The phone's choice of an entry (marks its label, tells the delegate); none past the last entry.
  void choosePhoneEntry(int entry);
  // A choice: `table` is null for a phone press (the row is then the entry itself).
  void didSelect(ui::TableView* table, const ui::IndexPath& path);
  void observeBadges();
  void updateSlot(int slot, int count, bool highlighted) { drawBadge(count, slot, highlighted); }

  std::string nibName_;
  std::shared_ptr<ui::TableView> tableView_;
  std::array<int, kBadgeSlots> badgeNumbers_{};
  std::array<bool, kBadgeSlots> badgeHighlights_{};
  // The phone's outlets, by entry, and the three count labels.
  std::array<std::shared_ptr<ui::Label>, kEntryCount> nameLabels_;
  std::shared_ptr<ui::Label> playlistCount_;
  std::shared_ptr<ui::Label> friendsCount_;
  std::shared_ptr<ui::Label> matchesCount_;
  std::vector<std::shared_ptr<ui::Label>> leftMenuLabelItems_;
  std::vector<std::shared_ptr<ui::Button>> leftMenuButtonItems_;
  std::optional<ns::MonoTime> dateOfLastButtonPressed_;
  std::weak_ptr<LeftMenuTableViewControllerUserSelectionDelegate> selectionDelegate_;
  ui::Rect viewFrame_;
  std::optional<ui::IndexPath> capturedLastSelectedIndexPath_;
  std::vector<ns::ObserverToken> observers_;
};
