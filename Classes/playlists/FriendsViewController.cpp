/*
 * Runs the friends screen. updateView is the hub: it either starts the friends request, whose
 * reply fills zarnFriends_ and nonZarnFriends_, or shows the logged-out overlay and clears both
 * lists. The table callbacks serve both the screen's own table and the search results table,
 * telling them apart with isMainTable. searchResults_ is rebuilt from the two lists on each search
 * string. The Facebook sign-in methods run in chains (onLoginButtonClicked, then
 * continueWithSignedInAccount or loginZarnAfterConnectToFB) and all end in updateView or an alert.
 * viewDidLoad must run first, since it creates the search bar and search controller that later
 * calls use.
 */
#include "Classes/playlists/FriendsViewController.h"

#include <algorithm>

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/api/ZarnRequest.h"
#include "Classes/interface/RemoteImage.h"
#include "Classes/playlists/FriendPlaylistViewController.h"
#include "Classes/playlists/FriendRequests.h"
#include "Classes/screens/BaseScreenHost.h"
#include "Classes/session/FacebookFriend.h"
#include "Classes/session/ZMEmailUser.h"
#include "Classes/session/ZMFacebookUser.h"
#include "Classes/session/ZMSession.h"
#include "Classes/sharing/ZMSocialShareManager.h"
#include "Classes/shell/Navigator.h"
#include "Classes/shell/ZarnAlertManager.h"
#include "Classes/signin/FacebookSignInDecision.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/TextCase.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextMetrics.h"

namespace {

// The row width is used for the search bar, the section headers and the centring of the
// placeholder row.
constexpr double kFriendRowWidth = 320;
// Name frame for friends on the service; it is 30 points wider than the other frame because those
// rows have only an arrow at the right.
const ui::Rect kNameFrameOnService{68, 0, 190, 65};
// Name frame for the others, narrower to leave room for the invite button or badge, whose right
// edge sits at x 310.
const ui::Rect kNameFrameOther{68, 0, 160, 65};
const ui::Rect kNoFriendsFrame{20, 60, 280, 120};
// The logged-out view's layout.
constexpr double kHeadingTop = 62;
// The heading and subheading are centred horizontally, with their top edges placed at these values
// (see makeLoggedOutView).
constexpr double kSubheadingTop = 83;
// The Facebook button's top edge in the logged-out view.
constexpr double kLoginButtonTop = 161;
// The button's title room: the view's width less the title's insets and margins (35 + 10 + 10).
constexpr double kLoginTitleMargin = 55;
// The title's left and right edge insets (35 + 10), added to the title width to get the button's
// minimum width.
constexpr double kLoginButtonExtraWidth = 45;

// Shared by the table background, the no-friends label and the logged-out container.
ui::Color darkColour() { return ui::Color::rgb255(30, 30, 32); }

// Turns an empty string into nullopt, so empty ids compare as absent and never match each other.
std::optional<std::string> nonEmpty(const std::optional<std::string>& text) {
  return text && !text->empty() ? text : std::nullopt;
}

// The Facebook id of the current Facebook connection, or nullopt when there is no connection or
// the id is empty.
std::optional<std::string> connectedFacebookId() {
  const auto user = ZMSession::sharedInstance().facebookUserInfo();
  return user ? nonEmpty(user->facebookID) : std::nullopt;
}

// The Facebook id stored on the signed-in email account, or nullopt when the account has none.
std::optional<std::string> linkedFacebookId() {
  const auto user = ZMSession::sharedInstance().emailUserInfo();
  return user ? nonEmpty(user->fbId) : std::nullopt;
}

// A friend's name contains the text, case aside; a friend without a name matches nothing.
bool nameMatches(const FacebookFriend& person, const std::string& loweredText) {
  // The caller must pass loweredText already lowercased; only the name is lowercased here.
  const auto& name = person.name();
  return name && !name->empty() && ns::lowercased(*name).find(loweredText) != std::string::npos;
}

// Builds a centred, word-wrapped label whose frame is sized to the text within maxWidth. The
// height limit of 10000 leaves the height unbounded in practice. The origin stays at 0,0, so the
// caller places the label by its centre.
std::shared_ptr<ui::Label> loggedOutLabel(const std::string& text, const ui::Color& colour, double fontSize,
                                          double maxWidth) {
  auto label = ui::Label::create();
  label->setBackgroundColor(ui::Color::clearColor());
  label->setLineBreakMode(ui::LineBreakMode::WordWrap);
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setNumberOfLines(0);
  label->setTextColor(colour);
  label->setFont(ui::Font::fontWithName("ProximaNovaA-Semibold", fontSize));
  label->setText(text);
  const ui::Size size = ui::sizeWithFont(text, label->font(), ui::Size{maxWidth, 10000});
  label->setFrame({0, 0, size.width, size.height});
  return label;
}

}  // namespace

// The person's id goes through nonEmpty, so a person with an empty id matches no one. An absent
// list also gives false. The optional ids are compared as optionals.
bool FriendsViewController::containsFriend(const FacebookFriend& person, const std::optional<Friends>& list) {
  const auto id = nonEmpty(person.facebookId());
  if (!id || !list) return false;
  return std::any_of(list->begin(), list->end(), [&id](const auto& other) { return other->facebookId() == id; });
}

bool FriendsViewController::hasFriends() const {
  // A list that is absent counts the same as an empty one.
  return (zarnFriends_ && !zarnFriends_->empty()) || (nonZarnFriends_ && !nonZarnFriends_->empty());
}

// ---- Life cycle ----

void FriendsViewController::viewDidLoad() {
  ZarnBaseViewController::viewDidLoad();
  tableView()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  // The search bar is created before it becomes the table header and before the search controller
  // wraps it.
  searchBar_ = ui::SearchBar::create({0, 0, kFriendRowWidth, kSearchBarHeight});
  searchBar_->setPlaceholder(ns::localizedString("search_friends_placeholder"));
  searchBar_->setShowsCancelButton(false);
  searchBar_->setBarStyle(ui::BarStyle::Black);
  // static_pointer_cast of shared_from_this needs the controller to be owned by a shared_ptr, as
  // create() does.
  const auto self = std::static_pointer_cast<FriendsViewController>(shared_from_this());
  searchBar_->setDelegate(self);
  tableView()->setTableHeaderView(searchBar_);
  searchController_ = ui::SearchDisplayController::create(searchBar_, self);
  searchController_->setDelegate(self);
  searchController_->setSearchResultsDataSource(self);
  searchController_->setSearchResultsDelegate(self);
  searchBar_->searchField()->setKeyboardAppearance(ui::KeyboardAppearance::Alert);
  setTitle(ns::localizedString("Friends_screen_title"));
  const auto weak = weak_from_this();
  // Bound weakly, so a logout posted after the screen is gone does nothing. The registration is
  // held by logoutObserver_.
  logoutObserver_ = ns::NotificationCenter::defaultCenter().addObserver(
      kFacebookLoggedOutNotification, ns::bindWeak(weak, &FriendsViewController::facebookLogoutObserved));
  // Scrolling down by the search bar's height hides the bar above the first row until the user
  // pulls the list down.
  tableView()->setContentOffset({0, kSearchBarHeight});
  searchResults_.clear();
  setEnableRefresh(true);
  tableView()->setBackgroundColor(darkColour());
  // The first call either starts the friends request or shows the logged-out view.
  updateView();
}

void FriendsViewController::viewWillAppear(bool animated) {
  ZarnBaseViewController::viewWillAppear(animated);
  AnalyticsManager::defaultManager().logOpen("friends");
  AnalyticsManager::defaultManager().logOpenFriends();
  // The sign-in branches set this flag before pushing another screen, so the list loads when the
  // user comes back. updateView clears it.
  if (shouldUpdateViewOnNextAppearance_) updateView();
  ui::Application::sharedApplication().setStatusBarHidden(false, true);
}

bool FriendsViewController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) {
  // Portrait is the only orientation allowed.
  return orientation == ui::InterfaceOrientation::Portrait;
}

// ---- What the screen shows ----

bool FriendsViewController::isLinkedToAnotherFacebookUser() {
  const auto linked = linkedFacebookId();
  // Optional comparison: if the account is linked to id A while Facebook is connected as B, or is
  // not connected at all, the result is true. With no linked id the result is false.
  return linked && linked != connectedFacebookId();
}

// There are three outcomes: an alert with nothing changed, the mismatch path, or a request. Being
// signed out or not connected clears the lists and shows the overlay.
void FriendsViewController::updateView() {
  // Cleared first, so any path through here counts as the refresh that viewWillAppear was waiting
  // for.
  shouldUpdateViewOnNextAppearance_ = false;
  auto& session = ZMSession::sharedInstance();
  if (session.isLoggedIntoZARN() && session.isConnectedToFacebook()) {
    // With no connection, the alert is shown and the current lists and views stay as they are.
    if (!BaseScreenHost::current()->isInternetReachable()) {
      zarn::ZarnAlertManager::defaultManager().showNoInternetAlert();
      return;
    }
    if (isLinkedToAnotherFacebookUser()) {
      dismissLoadingIndicator();
      showMismatchAlert();
      showLoggedoutView();
      return;
    }
    // Restores scrolling and the search bar header before the reply arrives.
    hideLoggedoutView();
    const auto request = friendrequests::facebookFriends(session.facebookAccessToken());
    // Weak bindings: a reply arriving after the screen is destroyed calls nothing.
    request->setSucceededBlock(ns::bindWeak(weak_from_this(), &FriendsViewController::friendsArrived));
    request->setErrorBlock(ns::bindWeak(weak_from_this(), &FriendsViewController::friendsFailed));
    // Held in requestScope, so facebookLogoutObserved can cancel it with cancelAll.
    requestScope().hold(request->start());
    return;
  }
  dismissLoadingIndicator();
  // Resetting to nullopt, rather than to empty vectors, marks the lists as not loaded.
  zarnFriends_.reset();
  nonZarnFriends_.reset();
  tableView()->reloadData();
  showLoggedoutView();
  // Passing true also turns pull-to-reload off while signed out.
  closeReloadHeader(true);
  postFriendsCount(0);
}

void FriendsViewController::friendsArrived(const ns::Value& result) {
  dismissLoadingIndicator();
  // Both lists are replaced as a whole, so friends missing from the new reply disappear.
  auto friends = friendrequests::friendsOf(result);
  zarnFriends_ = std::move(friends.onService);
  nonZarnFriends_ = std::move(friends.others);
  // The search bar is the table header only while there is someone to search.
  if (hasFriends()) {
    tableView()->setTableHeaderView(searchBar_);
    hideNoFriendView();
  } else {
    tableView()->setTableHeaderView(nullptr);
    showNoFriendView();
  }
  tableView()->reloadData();
  pullDownToReloadActionFinished();
  // zarnFriends_ was just assigned, so it holds a value. The badge counts only the friends on the
  // service, not the others.
  postFriendsCount(static_cast<int>(zarnFriends_->size()));
}

// A failure keeps the previous lists on screen and shows the service's error text.
void FriendsViewController::friendsFailed(const zarn::Error& error) {
  dismissLoadingIndicator();
  auto alert = ui::AlertView::create(ns::localizedString("alert_title_request_failed"), error.displayedDescription(),
                                     {}, ns::localizedString("alert_button_ok"));
  alert->setTag(kRequestFailedAlertTag);
  alert->show();
  pullDownToReloadActionFinished();
}

void FriendsViewController::postFriendsCount(int count) {
  // The count travels as the userInfo value, with no sending object.
  ns::NotificationCenter::defaultCenter().post(kZarnFriendsCountHasChangedNotification, nullptr, ns::Value(count));
}

void FriendsViewController::facebookLogoutObserved() {
  // A friends reply still on its way belongs to the account that left: it must fill nothing.
  requestScope().cancelAll();
  // Stops any pull-to-reload in progress and turns refreshing off.
  closeReloadHeader(true);
  // With Facebook gone, updateView takes the signed-out branch: it clears the lists and posts a
  // count of 0.
  updateView();
  // Called again because updateView can return early on its no-internet path. The tag check makes
  // it do nothing if the view is already shown.
  showLoggedoutView();
  // Drops any friend playlist screen pushed on top of this one.
  if (const auto nav = navigationController()) nav->popToRootViewControllerAnimated(false);
}

// ---- Pull-to-reload ----

void FriendsViewController::closeReloadHeader(bool turnOff) {
  if (const auto header = pullToReloadHeaderView()) header->finishReloading(*tableView(), false);
  if (turnOff) setEnableRefresh(false);
}

void FriendsViewController::pullDownToReloadAction() {
  // The event is logged even when the reload is then refused.
  AnalyticsManager::defaultManager().logEvent("pullToreload", "Screen", "Friends");
  if (!isConnected()) return;
  if (ZMSession::sharedInstance().isConnectedToFacebook()) {
    // Clears the session's stored Facebook friends before asking the service again.
    ZMSession::sharedInstance().setFacebookFriends({});
    updateView();
    return;
  }
  // Not connected to Facebook: the header is closed and pull-to-reload turned off, with no
  // request.
  closeReloadHeader(true);
}

void FriendsViewController::pullDownToReloadActionFinished() {
  // Does nothing while pull-to-reload is off, so a reply after logout leaves the header untouched.
  if (!enableRefresh()) return;
  const auto header = pullToReloadHeaderView();
  if (!header) return;
  header->setLastUpdatedDate(ns::Clock::current().now());
  header->finishReloading(*tableView(), true);
}

// ---- The views of the states ----

void FriendsViewController::showNoFriendView() {
  // The tag check makes repeated calls add only one label.
  if (view()->viewWithTag(kNoFriendsLabelTag)) return;
  auto label = ui::Label::create(kNoFriendsFrame);
  label->setBackgroundColor(darkColour());
  label->setLineBreakMode(ui::LineBreakMode::WordWrap);
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setNumberOfLines(0);
  label->setTag(kNoFriendsLabelTag);
  label->setTextColor(ui::Color::whiteColor());
  label->setFont(ui::Font::systemFontOfSize(17));
  label->setText(ns::localizedString("No_friends_text"));
  view()->addSubview(label);
}

void FriendsViewController::hideNoFriendView() {
  if (const auto label = view()->viewWithTag(kNoFriendsLabelTag)) label->removeFromSuperview();
}

void FriendsViewController::showLoggedoutView() {
  if (view()->viewWithTag(kLoggedOutViewTag)) return;
  // The overlay covers the table, so scrolling is off and the search bar header is removed.
  tableView()->setScrollEnabled(false);
  tableView()->setTableHeaderView(nullptr);
  view()->addSubview(makeLoggedOutView());
}

void FriendsViewController::hideLoggedoutView() {
  tableView()->setScrollEnabled(true);
  // Runs even when no overlay is present, so the search bar header is restored unconditionally.
  tableView()->setTableHeaderView(searchBar_);
  if (const auto loggedOut = view()->viewWithTag(kLoggedOutViewTag)) loggedOut->removeFromSuperview();
}

std::shared_ptr<ui::View> FriendsViewController::makeLoggedOutView() {
  // The container takes the full bounds, so it hides the table beneath it.
  const ui::Rect bounds = view()->bounds();
  const double width = bounds.width();
  auto container = ui::View::create(bounds);
  container->setBackgroundColor(darkColour());
  container->setTag(kLoggedOutViewTag);

  const auto heading = loggedOutLabel(ns::localizedString("Friends_Login_Heading"), ui::Color::whiteColor(), 16, width);
  heading->setCenter({width / 2, kHeadingTop + heading->frame().height() / 2});
  const auto subheading =
      loggedOutLabel(ns::localizedString("Friends_Login_Subheading"), ui::Color::hsb(0, 0, 0.56, 1), 14, width - 5);
  subheading->setCenter({width / 2, kSubheadingTop + subheading->frame().height() / 2});

  const auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  const auto background = ui::Image::imageNamed("facebook_login_button.png");
  button->setBackgroundImage(background);
  const std::string title = ns::uppercased(ns::localizedString("registration_connect_with_facebook"));
  button->setTitle(title);
  // For example, a width of 320 leaves 320 - 55 = 265 points for the title.
  const double titleRoom = width - kLoginTitleMargin;
  // The title shrinks to the room it has, never below the floor.
  double fontSize = kLoginTitleFontSize;
  // Shrinks one point at a time. From 15 it can fall to 6 at most, after which the title is kept
  // even if it is still too wide.
  while (fontSize > kLoginTitleFontFloor &&
         ui::sizeWithFont(title, ui::Font::fontWithName("ProximaNovaA-Black", fontSize)).width > titleRoom) {
    fontSize -= 1;
  }
  button->titleLabel()->setFont(ui::Font::fontWithName("ProximaNovaA-Black", fontSize));
  button->setTitleColor(ui::Color::whiteColor());
  button->setTitleColor(ui::Color::grayColor(), ui::ControlStateHighlighted);
  button->setTitleColor(ui::Color::grayColor(), ui::ControlStateDisabled);
  button->setTitleEdgeInsets({2, 35, 0, 10});
  button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Center);
  // The width is measured at the full size, not the shrunk one, and capped at the room. For
  // example, with a width of 320 and a title measuring 300, titleWidth is 265, the button is at
  // least 265 + 45 = 310 wide, and its x is (320 - 310) / 2 = 5.
  const double titleWidth = std::min(
      ui::sizeWithFont(title, ui::Font::fontWithName("ProximaNovaA-Black", kLoginTitleFontSize)).width, titleRoom);
  const ui::Size imageSize = ui::sizeForControl(background);
  const double buttonWidth = std::max(imageSize.width, titleWidth + kLoginButtonExtraWidth);
  button->setFrame({(width - buttonWidth) / 2, kLoginButtonTop, buttonWidth, imageSize.height});
  const auto weak = weak_from_this();
  // Bound weakly, so a tap after the screen is gone calls nothing.
  button->addTarget(this, ns::bindWeak(weak, &FriendsViewController::onLoginButtonClicked),
                    ui::ControlEventTouchUpInside);

  container->addSubview(heading);
  container->addSubview(subheading);
  container->addSubview(button);
  return container;
}

// ---- The Facebook sign-in ----

void FriendsViewController::showSignInErrorAlert(const std::string& message) {
  ui::AlertView::create(ns::localizedString("registration_field_check_error_title"), message, {},
                        ns::localizedString("alert_button_ok"))
      ->show();
}

void FriendsViewController::showMismatchAlert() {
  showSignInErrorAlert(ns::localizedString("registration_error_account_already_linked_to_another_fb"));
}

void FriendsViewController::onLoginButtonClicked() {
  // The loading indicator shown here is dismissed by whichever branch of the chain ends the
  // attempt.
  AnalyticsManager::defaultManager().logFriendsFacebookLogin();
  showLoadingIndicatorWithMessage(ns::localizedString("process_logging_in"));
  auto& session = ZMSession::sharedInstance();
  // Already connected: only the sign-in with the service is left.
  if (session.isConnectedToFacebook()) {
    loginZarnAfterConnectToFB();
    return;
  }
  // Taken at click time; it decides which path follows a successful connection.
  const bool signedIn = session.isLoggedIntoZARN();
  const auto weak = weak_from_this();
  session.connectToFacebook([weak, signedIn](bool, int status) {
    const auto screen = std::static_pointer_cast<FriendsViewController>(weak.lock());
    if (!screen) return;
    // A failed connection only logs and hides the indicator; no alert is shown.
    if (status != ZMSession::kLinkStatusSuccess) {
      ns::log("got kFacebookConnectionResult_Error");
      screen->dismissLoadingIndicator();
      return;
    }
    if (signedIn) {
      screen->continueWithSignedInAccount();
    } else {
      screen->loginZarnAfterConnectToFB();
    }
  });
}

void FriendsViewController::continueWithSignedInAccount() {
  // No linked id: the account is linked to the connected Facebook user, and on success the list
  // loads.
  if (!linkedFacebookId()) {
    const auto weak = weak_from_this();
    ZMSession::sharedInstance().linkFacebookAccount([weak](bool success, int, const std::optional<zarn::Error>& error) {
      const auto screen = std::static_pointer_cast<FriendsViewController>(weak.lock());
      if (!screen) return;
      if (success) {
        screen->updateView();
        return;
      }
      screen->dismissLoadingIndicator();
      // The alert appears only when the error has a localized description; otherwise the failure
      // is silent.
      if (const auto description = error ? error->localizedDescription() : std::nullopt) {
        screen->showSignInErrorAlert(*description);
      }
    });
    return;
  }
  // Already linked, but to a different Facebook user: the list is refused.
  if (isLinkedToAnotherFacebookUser()) {
    dismissLoadingIndicator();
    showMismatchAlert();
    return;
  }
  updateView();
}

void FriendsViewController::loginZarnAfterConnectToFB() {
  const auto user = ZMSession::sharedInstance().facebookUserInfo();
  // Read before the sign-in call and captured, so the account-exists screen gets the email of the
  // connected Facebook user.
  const std::optional<std::string> email = user ? user->emailAddress : std::nullopt;
  const auto weak = weak_from_this();
  ZMSession::sharedInstance().authenticationFromFacebookWithCompletion(
      [weak, email](bool success, const ns::Value& result, const std::optional<zarn::Error>& error) {
        const auto screen = std::static_pointer_cast<FriendsViewController>(weak.lock());
        if (!screen) return;
        // Dismissed before every outcome, whether success, alert or navigation.
        screen->dismissLoadingIndicator();
        const auto description = error ? error->localizedDescription() : std::nullopt;
        if (success) {
          // On success, the connected Facebook id and email are stored on the session before the
          // list is loaded.
          ZMSession::sharedInstance().setFacebookAccount(connectedFacebookId(), email);
          ZMSession::sharedInstance().setIsCurrentUserLegacyFBUser(false);
          screen->updateView();
          return;
        }
        // A result that is not a dictionary cannot be read for sign-in flags. The alert then shows
        // the error's description, or an empty message if there is none.
        if (!result.is_object()) {
          ns::log(ns::LogLevel::Info, result.is_null() ? "no result section" : "result is not a dictionary");
          screen->showSignInErrorAlert(description.value_or(""));
          return;
        }
        // The shared sign-in decision picks the next step from the result's flags.
        switch (zarn::FbSignInFlags::fromResult(result).next()) {
          case zarn::FbSignInNext::CreatePassword:
            zarn::navigator()->showCreatePasswordForFacebook(screen);
            // Set so that returning from the create-password screen reloads the list.
            screen->shouldUpdateViewOnNextAppearance_ = true;
            break;
          case zarn::FbSignInNext::AccountExists:
            zarn::navigator()->showAccountExistsForFacebook(screen, email);
            // Signed in there (or by the forgot-password road), the person comes back to their friends.
            screen->shouldUpdateViewOnNextAppearance_ = true;
            break;
          case zarn::FbSignInNext::Alert:
            if (description) screen->showSignInErrorAlert(*description);
            break;
        }
      });
}

// ---- Tables ----

int FriendsViewController::numberOfSectionsInTableView(ui::TableView& table) {
  // Without a Facebook connection, both tables show nothing.
  if (!ZMSession::sharedInstance().isConnectedToFacebook()) return 0;
  // The search results table always has one section.
  if (!isMainTable(table)) return 1;
  if (!hasFriends()) return 0;
  // The second section exists only when there are friends not on the service.
  return nonZarnFriends_ && !nonZarnFriends_->empty() ? 2 : 1;
}

int FriendsViewController::tableViewNumberOfRowsInSection(ui::TableView& table, int section) {
  if (!isMainTable(table)) return static_cast<int>(searchResults_.size());
  // Section 0 has at least one row: when there are no friends on the service, it holds the
  // placeholder row.
  if (section == 0) return zarnFriends_ && !zarnFriends_->empty() ? static_cast<int>(zarnFriends_->size()) : 1;
  return nonZarnFriends_ ? static_cast<int>(nonZarnFriends_->size()) : 0;
}

std::optional<double> FriendsViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kFriendRowHeight;
}

std::optional<double> FriendsViewController::tableViewHeightForHeaderInSection(ui::TableView& table, int) {
  // A height of 0 gives the search table, and the table while disconnected, no visible section
  // headers.
  if (!isMainTable(table) || !ZMSession::sharedInstance().isConnectedToFacebook()) return 0.0;
  return kSectionHeaderHeight;
}

std::shared_ptr<ui::View> FriendsViewController::tableViewViewForHeaderInSection(ui::TableView& table, int section) {
  if (!isMainTable(table) || !ZMSession::sharedInstance().isConnectedToFacebook()) return nullptr;
  auto header = ui::ImageView::create({0, 0, kFriendRowWidth, kSectionHeaderHeight});
  header->setImage(ui::Image::imageNamed("table-header-friends"));
  auto label = ui::Label::create({10, 0, 200, kSectionHeaderHeight});
  label->setBackgroundColor(ui::Color::clearColor());
  label->setFont(ui::Font::systemFontOfSize(13));
  label->setTextColor(ui::Color::whiteColor());
  // Section 0 holds the friends on the service; section 1 holds the others.
  label->setText(ns::localizedString(section == 0 ? "section_title_zarn_friends" : "section_title_fb_friends"));
  header->addSubview(label);
  return header;
}

std::shared_ptr<ui::TableViewCell> FriendsViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                         const ui::IndexPath& path) {
  const auto row = static_cast<std::size_t>(path.row);
  if (!isMainTable(table)) {
    const auto& person = searchResults_.at(row);
    // A search result is shown as on the service when its id is among zarnFriends_. Its invite
    // button refers to its index in searchResults_.
    return friendCell(table, person, containsFriend(*person, zarnFriends_), InviteList::SearchResults, path.row);
  }
  if (path.section == 0) {
    if (!zarnFriends_ || zarnFriends_->empty()) return noZarnFriendsCell(table);
    return friendCell(table, zarnFriends_->at(row), true, InviteList::Others, path.row);
  }
  // Section 1 exists only when nonZarnFriends_ is non-empty, and its row count is that list's
  // size.
  return friendCell(table, nonZarnFriends_->at(row), false, InviteList::Others, path.row);
}

std::shared_ptr<ui::TableViewCell> FriendsViewController::friendCell(ui::TableView& table,
                                                                     const std::shared_ptr<FacebookFriend>& person,
                                                                     bool onService, InviteList list, int row) {
  auto cell = table.dequeueReusableCellWithIdentifier(kFriendCellIdentifier);
  // The fixed look, including the tagged name label, is built only when a new cell is made. The
  // resets below clear what a reused cell kept from its previous friend.
  if (!cell) {
    cell = ui::TableViewCell::create(ui::TableViewCellStyle::Subtitle, kFriendCellIdentifier);
    cell->textLabel()->setTextColor(ui::Color::whiteColor());
    cell->textLabel()->setFont(ui::Font::boldSystemFontOfSize(15));
    cell->textLabel()->setBackgroundColor(ui::Color::clearColor());
    cell->detailTextLabel()->setTextColor(ui::Color::grayColor());
    cell->detailTextLabel()->setBackgroundColor(ui::Color::clearColor());
    auto background = ui::ImageView::create();
    background->setImage(ui::Image::imageNamed("cell_bg.png"));
    cell->setBackgroundView(background);
    auto selected = ui::ImageView::create();
    selected->setImage(ui::Image::imageNamed("cell_bg_highlight@2x.png"));
    cell->setSelectedBackgroundView(selected);
    auto name = ui::Label::create(kNameFrameOther);
    name->setBackgroundColor(ui::Color::clearColor());
    name->setTextColor(ui::Color::whiteColor());
    name->setFont(ui::Font::boldSystemFontOfSize(15));
    name->setNumberOfLines(0);
    name->setTag(kNameLabelTag);
    cell->contentView()->addSubview(name);
  }
  const auto content = cell->contentView();
  // Removes the invite button or badge left by the previous friend, since each is added afresh
  // below.
  if (const auto old = content->viewWithTag(kInviteTag)) old->removeFromSuperview();
  const auto name = std::static_pointer_cast<ui::Label>(content->viewWithTag(kNameLabelTag));
  name->setText("");
  cell->textLabel()->setTextAlignment(ui::TextAlignment::Left);
  // The placeholder image shows until the headshot loads.
  zarn::setImageWithURL(cell->imageView(), person->headshotUrl(), ui::Image::imageNamed("placeholder-50x50.png"), false,
                        0);

  if (onService) {
    name->setText(person->name().value_or(""));
    // Friends on the service get the wider name frame and an arrow, because their rows open a
    // playlist screen.
    name->setFrame(kNameFrameOnService);
    auto arrow = ui::ImageView::create({0, 0, 8, 12});
    arrow->setImage(ui::Image::imageNamed("arrow_right.png"));
    cell->setAccessoryView(arrow);
    return cell;
  }
  // Clears the built-in labels and the arrow accessory that a reused cell may have kept from a
  // friend on the service.
  cell->detailTextLabel()->setText("");
  cell->setAccessoryView(nullptr);
  cell->textLabel()->setText("");
  name->setText(person->name().value_or(""));
  name->setFrame(kNameFrameOther);
  // A friend already invited gets a badge instead of a button. Its right edge is at x 310 and its
  // vertical centre at 33, about the middle of the 65-point row.
  if (person->invited()) {
    auto badge = ui::ImageView::create();
    badge->setImage(ui::Image::imageNamed("btn-friends-invite-sent"));
    badge->sizeToFit();
    badge->setCenter({310 - badge->frame().width() / 2, 33});
    badge->setTag(kInviteTag);
    auto text = ui::Label::create(badge->bounds());
    text->setBackgroundColor(ui::Color::clearColor());
    text->setTextColor(ui::Color::white(1, 0.9));
    text->setFont(ui::Font::boldSystemFontOfSize(12));
    text->setTextAlignment(ui::TextAlignment::Center);
    text->setText(ns::localizedString("friends_invite_sent"));
    badge->addSubview(text);
    content->addSubview(badge);
    return cell;
  }
  auto invite = ui::Button::buttonWithType(ui::ButtonType::Custom);
  invite->setBackgroundImage(ui::Image::imageNamed("btn-friends-invite"));
  invite->setTitle(ns::localizedString("friends_invite"));
  invite->titleLabel()->setFont(ui::Font::boldSystemFontOfSize(12));
  invite->setTitleColor(ui::Color::blackColor());
  invite->setTitleShadowColor(ui::Color::whiteColor());
  invite->sizeToFit();
  invite->setCenter({310 - invite->frame().width() / 2, 33});
  invite->setTag(kInviteTag);
  // The button carries its list and row.
  const auto weak = weak_from_this();
  // The list and row are captured by value when the cell is configured. The weak reference means a
  // tap after the screen is gone does nothing.
  invite->addTarget(
      this,
      [weak, list, row](ui::Control&) {
        if (auto screen = std::static_pointer_cast<FriendsViewController>(weak.lock())) {
          screen->onInviteButtonClicked(list, row);
        }
      },
      ui::ControlEventTouchUpInside);
  content->addSubview(invite);
  return cell;
}

std::shared_ptr<ui::TableViewCell> FriendsViewController::noZarnFriendsCell(ui::TableView& table) {
  auto cell = table.dequeueReusableCellWithIdentifier(kNoFriendsCellIdentifier);
  // A reused placeholder cell already has its label, so it is returned unchanged.
  if (cell) return cell;
  cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kNoFriendsCellIdentifier);
  const std::string text = ns::localizedString("No_zarn_friends");
  const ui::Font font = ui::Font::systemFontOfSize(14);
  // The text wraps within 300 points and at most the row's height. For example, a text measuring
  // 200 by 20 gets the frame (60, 22.5, 200, 20) in the 320 by 65 row.
  const ui::Size size = ui::sizeWithFont(text, font, ui::Size{300, kFriendRowHeight});
  auto label = ui::Label::create(
      {(kFriendRowWidth - size.width) / 2, (kFriendRowHeight - size.height) / 2, size.width, size.height});
  label->setFont(font);
  label->setText(text);
  label->setTextColor(ui::Color::whiteColor());
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setNumberOfLines(0);
  label->setBackgroundColor(ui::Color::clearColor());
  cell->contentView()->addSubview(label);
  return cell;
}

void FriendsViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
  // Deselected first, so the highlight clears even when nothing opens.
  table.deselectRowAtIndexPath(path, true);
  if (!isConnected()) return;
  std::shared_ptr<FacebookFriend> chosen;
  const auto row = static_cast<std::size_t>(path.row);
  // Only friends on the service open a playlist screen. In the search table this means those whose
  // id is among zarnFriends_; in the main table, only the rows of section 0.
  if (!isMainTable(table)) {
    if (row < searchResults_.size() && containsFriend(*searchResults_[row], zarnFriends_)) chosen = searchResults_[row];
  } else if (path.section == 0 && zarnFriends_ && row < zarnFriends_->size()) {
    AnalyticsManager::defaultManager().logFriendsSelectFriend();
    chosen = zarnFriends_->at(row);
  }
  if (!chosen) return;
  if (const auto nav = navigationController()) {
    nav->pushViewController(FriendPlaylistViewController::initWithFriend(chosen), true);
  }
}

void FriendsViewController::onInviteButtonClicked(InviteList list, int row) {
  AnalyticsManager::defaultManager().logFriendsInvite();
  // Checked before the row is resolved, so the alert appears even for a stale row.
  if (!BaseScreenHost::current()->isInternetReachable()) {
    zarn::ZarnAlertManager::defaultManager().showNoInternetAlert();
    return;
  }
  const Friends* friends = list == InviteList::SearchResults ? &searchResults_
                           : nonZarnFriends_                 ? &*nonZarnFriends_
                                                             : nullptr;
  // The row was captured when the cell was built. The lists can change since then, so the index is
  // checked against the list as it is now.
  if (!friends || row < 0 || static_cast<std::size_t>(row) >= friends->size()) return;
  const auto& facebookId = friends->at(static_cast<std::size_t>(row))->facebookId();
  // A friend without a Facebook id cannot be invited, and the tap is ignored.
  if (!facebookId) return;
  // No delegate: the row keeps its button until a friends reply says the invitation was sent.
  ZMSocialShareManager::defaultManager().postInvitationToFriendsWall(*facebookId, {});
}

// ---- Search ----

bool FriendsViewController::searchBarShouldBeginEditing(ui::SearchBar&) {
  // The results table is styled each time editing begins, because the search controller provides
  // that table.
  AnalyticsManager::defaultManager().logFriendsSearchFriends();
  const auto results = searchController_->searchResultsTableView();
  results->setBackgroundColor(ui::Color::blackColor());
  results->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  if (const auto superview = results->superview()) superview->setBackgroundColor(ui::Color::blackColor());
  return true;
}

void FriendsViewController::searchBarCancelButtonClicked(ui::SearchBar& bar) { bar.resignFirstResponder(); }

bool FriendsViewController::searchDisplayControllerShouldReloadTableForSearchString(ui::SearchDisplayController&,
                                                                                    const std::string& searchString) {
  // The results are rebuilt from scratch on every change. An empty string leaves them empty, and
  // the search table shows no rows.
  searchResults_.clear();
  if (searchString.empty()) return true;
  const std::string lowered = ns::lowercased(searchString);
  // The results list friends on the service first, then the others, each group in its list's
  // order.
  for (const auto* group : {&zarnFriends_, &nonZarnFriends_}) {
    if (!*group) continue;
    for (const auto& person : **group) {
      // The search string is lowercased once, outside the loop, as nameMatches expects.
      if (nameMatches(*person, lowered)) searchResults_.push_back(person);
    }
  }
  return true;
}
