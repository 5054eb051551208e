/*
 * Implements the settings table. AccountState reads two session flags afresh at each count, cell
 * and tap, and they decide the account and social rows; the matching and support sections have
 * fixed rows. Each cell comes from reusableCell, which clears what an earlier row set, and apply
 * with a RowLook fills in the rest, so one cell pool serves all four sections. The single matching
 * switch moves into whichever matching cell is built and is set from the stored choice on each
 * appearance. Taps push the login form or a sub-page, open the feedback widget or the review page,
 * or ask before signing out through an alert the page answers itself.
 */
#include "Classes/account/ZarnSettingViewController.h"

#include "Classes/account/SettingsLinks.h"
#include "Classes/account/ZarnFacebookSettingViewController.h"
#include "Classes/account/ZarnLastFmViewController.h"
#include "Classes/account/ZarnUserVoice.h"
#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/musiclibrary/MusicLibraryMatcher.h"
#include "Classes/musiclibrary/MusicLibraryMatcherHolder.h"
#include "Classes/session/ZMEmailUser.h"
#include "Classes/session/ZMFacebookUser.h"
#include "Classes/session/ZMSession.h"
#include "Classes/shell/UrlOpener.h"
#include "Classes/signin/ZarnLoginFormViewController.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/ThreadCheck.h"
#include "platform/ui/Color.h"
#include "platform/ui/Device.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"

namespace {

ZMSession& settingsSession() { return ZMSession::sharedInstance(); }

// What decides the rows, read from the session at each use.
struct AccountState {
  bool signedIn;
  bool legacyFacebookUser;

  static AccountState current() {
    return {settingsSession().isLoggedIntoZARN(), settingsSession().isCurrentUserLegacyFBUser()};
  }
  // Example: signed in as a legacy Facebook user gives false, so the social section has only its
  // Last.fm row.
  bool showsFacebookRow() const { return signedIn && !legacyFacebookUser; }
};

// Row indexes are per section, so 0 names a different row in each section.
constexpr int kAccountOrLoginRow = 0;
constexpr int kSignOutRow = 1;
constexpr int kFacebookRow = 0;
constexpr int kFeedbackRow = 0;
constexpr int kReviewRow = 1;
// Subtracted from the screen height for the table's frame: a 568-high screen gives a 504-high
// table.
constexpr double kNavigationAndStatusBarHeight = 64;
constexpr double kAccountImageCornerRadius = 4;

ui::Color settingsTableGrey() { return ui::Color::rgb255(235, 235, 235); }

// Absent or empty text falls back: firstname "" with fallback "Ann" gives "Ann".
std::string nonEmptyOr(const std::optional<std::string>& text, const std::string& fallback) {
  return text && !text->empty() ? *text : fallback;
}

std::string facebookName() {
  const auto user = settingsSession().facebookUserInfo();
  // Empty when there is no Facebook user info or it has no name.
  return user && user->fbName ? *user->fbName : std::string();
}

// The defaults leave the text untouched, clear the image, add no disclosure and select in blue.
struct RowLook {
  const char* textKey = nullptr;
  const char* image = nullptr;
  bool disclosure = false;
  ui::TableViewCellSelectionStyle selection = ui::TableViewCellSelectionStyle::Blue;
};

// Text is set only when a key is given, the image is always replaced (null clears it), and
// disclosure is only ever added, so removing it relies on reusableCell.
void apply(ui::TableViewCell& cell, const RowLook& look) {
  if (look.textKey) cell.textLabel()->setText(ns::localizedString(look.textKey));
  cell.imageView()->setImage(look.image ? ui::Image::imageNamed(look.image) : nullptr);
  if (look.disclosure) cell.setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  cell.setSelectionStyle(look.selection);
}

// A cell of the table's pool, or a new one, with nothing of the row it showed before: each row
// sets only what differs from this.
std::shared_ptr<ui::TableViewCell> reusableCell(ui::TableView& table) {
  auto cell = table.dequeueReusableCellWithIdentifier(ZarnSettingViewController::kCellIdentifier);
  // A fresh cell has nothing to clear and is returned as made.
  if (!cell)
    return ui::TableViewCell::create(ui::TableViewCellStyle::Value1, ZarnSettingViewController::kCellIdentifier);
  // Drops the matching switch, the disclosure arrow and the rounded image that other sections set
  // on this pooled cell.
  cell->setAccessoryView(nullptr);
  cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
  cell->imageView()->layer().cornerRadius = 0;
  cell->imageView()->setClipsToBounds(false);
  return cell;
}

}  // namespace

// Example: not legacy, first name absent, full name "Ann Lee" gives "Ann Lee"; a legacy user or
// one with no e-mail info gets the Facebook name, and empty when that is missing too.
std::string ZarnSettingViewController::accountName() {
  if (settingsSession().isCurrentUserLegacyFBUser()) return facebookName();
  const auto emailUser = settingsSession().emailUserInfo();
  if (!emailUser) return facebookName();
  return nonEmptyOr(emailUser->firstname, nonEmptyOr(emailUser->fullname, facebookName()));
}

void ZarnSettingViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  const auto self = std::static_pointer_cast<ZarnSettingViewController>(shared_from_this());
  const std::weak_ptr<ZarnSettingViewController> weak = self;

  tableView_ = ui::TableView::create(view()->bounds(), ui::TableViewStyle::Grouped);
  // Aliasing constructor: the table's delegate and data source share the page's ownership while
  // pointing at its base parts.
  tableView_->setDelegate(std::shared_ptr<ui::TableViewDelegate>(self, this));
  tableView_->setDataSource(std::shared_ptr<ui::TableViewDataSource>(self, this));
  tableView_->setBackgroundView(nullptr);
  tableView_->setRowHeight(kRowHeight);
  tableView_->setBackgroundColor(settingsTableGrey());
  view()->addSubview(tableView_);

  // One switch for the whole screen, made without a frame; the matching cell places it as its
  // accessory view.
  musicMatchingEnabledSwitch_ = ui::Switch::create(ui::Rect());
  musicMatchingEnabledSwitch_->setAccessibilityLabel(ns::localizedString("Settings_MusicMatching_Button"));
  musicMatchingEnabledSwitch_->addTarget(
      this, ns::bindWeak(weak, &ZarnSettingViewController::toggleMusicLibraryMatching), ui::ControlEventValueChanged);
}

void ZarnSettingViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  if (const auto nav = navigationController()) nav->setNavigationBarHidden(false);
  // Full view width, and the screen height less the 64 above.
  tableView_->setFrame(ui::Rect(0, 0, view()->frame().width(),
                                ui::Screen::mainScreen()->bounds().height() - kNavigationAndStatusBarHeight));
  tableView_->reloadData();
  // On exactly while the stored choice is not disabled by the user.
  musicMatchingEnabledSwitch_->setOn(!MusicLibraryMatcher::isDisabledByUser());
}

void ZarnSettingViewController::toggleMusicLibraryMatching(ui::Switch& sender) {
  const bool on = sender.isOn();
  // Without a matcher (a launch that never reached the service) the choice is stored all the same:
  // the matcher reads it once there is one.
  if (const auto matcher = zarn::musicLibraryMatcher()) {
    matcher->setIsDisabledByUser(!on);
  } else {
    MusicLibraryMatcher::storeIsDisabledByUser(!on);
  }
  auto& analytics = AnalyticsManager::defaultManager();
  // The analytics flag is 1 for on and 0 for off.
  analytics.logEventWithParameters("musicMatch_enabled_changed",
                                   ns::Value{{"Screen", "Settings"}, {"Enabled", on ? 1 : 0}});
  analytics.logSettingMusicMatchIsOn(on);
}

int ZarnSettingViewController::numberOfSectionsInTableView(ui::TableView&) { return 4; }

int ZarnSettingViewController::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
  const AccountState state = AccountState::current();
  switch (section) {
    case kMyAccountSection:
      // Two rows when signed in, the account name and sign out; one login row otherwise.
      return state.signedIn ? 2 : 1;
    case kSocialSection:
      return state.showsFacebookRow() ? 2 : 1;
    case kMusicMatchingSection:
      return 1;
    case kCustomerSupportSection:
      return 2;
    default:
      return 0;
  }
}

std::shared_ptr<ui::TableViewCell> ZarnSettingViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
  auto cell = reusableCell(table);
  const AccountState state = AccountState::current();
  using Selection = ui::TableViewCellSelectionStyle;

  switch (path.section) {
    case kMyAccountSection:
      if (!state.signedIn) {
        // Signed out there is only one row, so the row index is not checked.
        apply(*cell, {.textKey = "registration_button_login", .image = "Icon-Small.png"});
      } else if (path.row == kAccountOrLoginRow) {
        // The name is not a localization key, so it is set directly and the following apply gives
        // no textKey, which keeps it.
        cell->textLabel()->setText(accountName());
        apply(*cell, {.selection = Selection::None});
      } else {
        apply(*cell, {.textKey = "Settings_LogOutOfZarn_Button"});
      }
      // Every cell of this section gets rounded image corners; reusableCell undoes it for cells
      // reused elsewhere.
      cell->imageView()->layer().cornerRadius = kAccountImageCornerRadius;
      cell->imageView()->setClipsToBounds(true);
      break;
    case kSocialSection:
      if (state.showsFacebookRow() && path.row == kFacebookRow) {
        apply(*cell,
              {.textKey = "alert_fb_title", .image = "facebook.png", .disclosure = true, .selection = Selection::None});
      } else {
        // The Last.fm row shows a disclosure only while the Facebook row is also shown: for a
        // legacy or signed-out user it has none.
        apply(*cell, {.textKey = "settings_last_fm",
                      .image = "lastfm.png",
                      .disclosure = state.showsFacebookRow(),
                      .selection = Selection::None});
      }
      break;
    case kMusicMatchingSection:
      apply(*cell, {.textKey = "Settings_MusicMatching_Button", .selection = Selection::None});
      // One switch for the screen: it leaves the cell that showed it before.
      musicMatchingEnabledSwitch_->removeFromSuperview();
      cell->setAccessoryView(musicMatchingEnabledSwitch_);
      break;
    case kCustomerSupportSection:
      // Row 0 is feedback; any other row is the review page.
      apply(*cell, {.textKey = path.row == kFeedbackRow ? "Settings_Feedback_Button_Title" : "Info_Review_Button",
                    .disclosure = true});
      break;
    default:
      break;
  }
  return cell;
}

// Sections outside 0 to 3 get no header.
std::optional<std::string> ZarnSettingViewController::tableViewTitleForHeaderInSection(ui::TableView&, int section) {
  switch (section) {
    case kMyAccountSection:
      return ns::localizedString("settings_my_account");
    case kSocialSection:
      return ns::localizedString("Settings_LastFm_Header");
    case kMusicMatchingSection:
      return ns::localizedString("Settings_MusicMatching_Header");
    case kCustomerSupportSection:
      return ns::localizedString("Settings_CustomerSupport_Header");
    default:
      return std::nullopt;
  }
}

std::optional<double> ZarnSettingViewController::tableViewHeightForHeaderInSection(ui::TableView&, int) {
  return kHeaderHeight;
}

void ZarnSettingViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
  table.deselectRowAtIndexPath(path, false);
  const AccountState state = AccountState::current();
  switch (path.section) {
    case kMyAccountSection:
      // Login acts only while signed out; signed in, row 0 shows the name and a tap on it does
      // nothing.
      if (!state.signedIn && path.row == kAccountOrLoginRow) {
        auto login = ZarnLoginFormViewController::create();
        login->setIsFromSetting(true);
        push(std::move(login));
      } else if (state.signedIn && path.row == kSignOutRow) {
        askToSignOut();
      }
      break;
    case kSocialSection:
      // Any social row other than a shown Facebook row opens the Last.fm page.
      if (state.showsFacebookRow() && path.row == kFacebookRow) {
        push(ZarnFacebookSettingViewController::create());
      } else {
        push(ZarnLastFmViewController::create());
      }
      break;
    // The matching section needs no tap handling: its switch reports changes itself.
    case kCustomerSupportSection:
      if (path.row == kFeedbackRow) {
        const auto window = ui::Application::sharedApplication().keyWindow();
        // With no key window the widget gets a null parent.
        ZarnUserVoice::launch(window ? window->rootViewController() : nullptr);
      } else if (path.row == kReviewRow) {
        zarn::UrlOpener::sharedOpener().openURL(zarn::reviewPageUrl());
      }
      break;
    default:
      break;
  }
}

void ZarnSettingViewController::push(std::shared_ptr<ui::ViewController> screen) {
  // Without a navigation controller nothing is pushed.
  if (const auto nav = navigationController()) nav->pushViewController(std::move(screen), true);
}

void ZarnSettingViewController::askToSignOut() {
  // Logged when the question is asked, whatever the answer.
  AnalyticsManager::defaultManager().logSettingFacebookLoginOff();
  const auto self = std::static_pointer_cast<ZarnSettingViewController>(shared_from_this());
  // The page is the alert's delegate through an aliased pointer; "no" is the cancel button and
  // "yes" the only other one.
  ui::AlertView::create("ZARN", ns::localizedString("settings_fb_logout_alert_msg"),
                        std::shared_ptr<ui::AlertViewDelegate>(self, this), ns::localizedString("alert_button_no"),
                        {ns::localizedString("alert_button_yes")})
      ->show();
}

void ZarnSettingViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
  // Any button other than the cancel one signs out.
  if (buttonIndex == alert.cancelButtonIndex()) return;
  signOut();
}

void ZarnSettingViewController::signOut() {
  NS_ASSERT_MAIN_THREAD();
  // Wiped first so the reload that follows counts the signed-out rows.
  settingsSession().logoutAndWipeUserData();
  tableView_->reloadData();
  AnalyticsManager::defaultManager().logLogoffSuccess();
}
