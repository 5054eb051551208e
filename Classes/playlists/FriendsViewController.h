#pragma once
// The user's Facebook friends (menu entry 7), in two groups: friends with an account of the
// service, each opening that friend's public playlists, and the others, each with a button that
// posts an invitation on the friend's Facebook wall (or a badge once one was sent). A search bar
// over the list finds friends of both groups by name. Pull-to-reload asks the service again.
//
// The list needs a signed-in account connected to Facebook; otherwise the screen shows its
// logged-out view, whose Facebook button signs in with Facebook, links Facebook to the signed-in
// account, or leads to the create-password or account-exists screens (through the navigator),
// where the shared decision of the sign-in screens says (FacebookSignInDecision.h). An account
// linked to another Facebook user gets the mismatch alert and the logged-out view.
//
// After every friends reply, and whenever no usable Facebook connection is found, the screen
// posts kZarnFriendsCountHasChangedNotification with the number of friends on the service (the
// left menu's badge). A Facebook logout pops the screen's stack back to it. Main thread only.

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "Classes/api/ZarnError.h"
#include "Classes/screens/ZarnBaseViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/SearchDisplayController.h"

class FacebookFriend;

// Posted by the friends screen when the number of friends on the service changes; the userInfo is
// the count (a number).
inline constexpr std::string_view kZarnFriendsCountHasChangedNotification =
    "k_Notification_ZarnFriendsViewController_ZarnFriendsCountHasChanged_Sending_Object_ZarnFriendsNSNumberCount";

class FriendsViewController : public ZarnBaseViewController,
                              public ui::SearchBarDelegate,
                              public ui::SearchDisplayDelegate {
public:
  using Friends = std::vector<std::shared_ptr<FacebookFriend>>;

  // Views of the screen, by tag.
  static constexpr int kLoggedOutViewTag = 101;
  static constexpr int kNoFriendsLabelTag = 103;
  // Views of a friend row's content view, by tag.
  static constexpr int kInviteTag = 100;
  static constexpr int kNameLabelTag = 102;
  // The alert of a failed friends request.
  static constexpr int kRequestFailedAlertTag = 1;
  static constexpr double kFriendRowHeight = 65;
  static constexpr double kSectionHeaderHeight = 30;
  static constexpr double kSearchBarHeight = 44;
  // The logged-out view's button title starts at this size and shrinks to fit, never below the floor.
  static constexpr double kLoginTitleFontSize = 15;
  static constexpr double kLoginTitleFontFloor = 6;
  static constexpr const char* kFriendCellIdentifier = "fbFriendCell";
  static constexpr const char* kNoFriendsCellIdentifier = "nozarnfriends";

  // The list an invite button belongs to: the others of the main table, or the search results.
  enum class InviteList { Others, SearchResults };

  static std::shared_ptr<FriendsViewController> create() { return std::make_shared<FriendsViewController>(); }

  // The friends on the service and the others, in the reply's order; none while signed out or
  // before the first reply.
  const std::optional<Friends>& zarnFriends() const { return zarnFriends_; }
  const std::optional<Friends>& nonZarnFriends() const { return nonZarnFriends_; }
  const Friends& searchResults() const { return searchResults_; }
  std::shared_ptr<ui::SearchBar> searchBar() const { return searchBar_; }
  std::shared_ptr<ui::SearchDisplayController> searchController() const { return searchController_; }
  bool shouldUpdateViewOnNextAppearance() const { return shouldUpdateViewOnNextAppearance_; }

  // Some friend of `list` has the Facebook id of `person` (an absent id matches nobody).
  static bool containsFriend(const FacebookFriend& person, const std::optional<Friends>& list);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) override;
  std::optional<std::string> analyticsName() override { return "Friends"; }

  // What the screen shows: the friends request, or the logged-out view (see the header).
  void updateView();
  void facebookLogoutObserved();
  // The logged-out view's Facebook button.
  void onLoginButtonClicked();
  // Asks the service for a session with the Facebook token.
  void loginZarnAfterConnectToFB();
  void pullDownToReloadAction() override;
  void pullDownToReloadActionFinished();
  // The invite button of row `row` of `list`.
  void onInviteButtonClicked(InviteList list, int row);
  void showLoggedoutView();
  void hideLoggedoutView();
  void showNoFriendView();
  void hideNoFriendView();

  // Tables: the screen's own and the search results'.
  int numberOfSectionsInTableView(ui::TableView& table) override;
  int tableViewNumberOfRowsInSection(ui::TableView& table, int section) override;
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& path) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  std::optional<double> tableViewHeightForHeaderInSection(ui::TableView& table, int section) override;
  std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& table, int section) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

  // Search.
  bool searchBarShouldBeginEditing(ui::SearchBar& bar) override;
  void searchBarCancelButtonClicked(ui::SearchBar& bar) override;
  bool searchDisplayControllerShouldReloadTableForSearchString(ui::SearchDisplayController& controller,
                                                               const std::string& searchString) override;

private:
  bool isMainTable(const ui::TableView& table) { return &table == tableView().get(); }
  bool hasFriends() const;
  void friendsArrived(const ns::Value& result);
  void friendsFailed(const zarn::Error& error);
  void postFriendsCount(int count);
  // The pull-to-reload header back at rest without animation (and hidden with pull-to-reload off).
  void closeReloadHeader(bool turnOff);
  void showMismatchAlert();
  // The signed-in account is linked to a Facebook user other than the one connected.
  static bool isLinkedToAnotherFacebookUser();
  // After connecting to Facebook while signed in: link, load or refuse.
  void continueWithSignedInAccount();
  void showSignInErrorAlert(const std::string& message);
  std::shared_ptr<ui::TableViewCell> friendCell(ui::TableView& table, const std::shared_ptr<FacebookFriend>& person,
                                                bool onService, InviteList list, int row);
  std::shared_ptr<ui::TableViewCell> noZarnFriendsCell(ui::TableView& table);
  std::shared_ptr<ui::View> makeLoggedOutView();

  std::optional<Friends> zarnFriends_;
  std::optional<Friends> nonZarnFriends_;
  Friends searchResults_;
  std::shared_ptr<ui::SearchBar> searchBar_;
  std::shared_ptr<ui::SearchDisplayController> searchController_;
  bool shouldUpdateViewOnNextAppearance_ = false;
  ns::ObserverToken logoutObserver_;
};
