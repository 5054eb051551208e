/*
 * Shows the Facebook settings page as a one-section table whose rows follow the session's link
 * state. An unlinked account shows one link row; a linked one shows the account row and an unlink
 * row. Selecting a row asks the session to link or unlink. changeDone then reloads the section and
 * logs analytics on success, or shows an alert on some failures. The link state is read afresh
 * from the session each time rows are counted, built or selected.
 */
#include "Classes/account/ZarnFacebookSettingViewController.h"

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/interface/RemoteImage.h"
#include "Classes/session/ZMEmailUser.h"
#include "Classes/session/ZMFacebookUser.h"
#include "Classes/session/ZMSession.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableViewCell.h"

namespace {

ZMSession& linkingSession() { return ZMSession::sharedInstance(); }

bool isLinked() { return linkingSession().isCurrentLoggedInAccountLinkedToFacebook(); }

constexpr const char* kFacebookImage = "facebook.png";

// A missing name and an empty name are treated alike.
bool hasText(const std::optional<std::string>& text) { return text && !text->empty(); }

// The linked account's name: the Facebook name, else the e-mail user's first name, else its full name.
std::string linkedAccountName(const std::shared_ptr<ZMFacebookUser>& facebookUser) {
  // The Facebook name wins. Otherwise the e-mail user's first name is used, then its full name.
  // With no e-mail user the row shows empty text.
  if (facebookUser && hasText(facebookUser->fbName)) return *facebookUser->fbName;
  const auto emailUser = linkingSession().emailUserInfo();
  if (!emailUser) return {};
  if (hasText(emailUser->firstname)) return *emailUser->firstname;
  return emailUser->fullname.value_or("");
}

}  // namespace

void ZarnFacebookSettingViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  setTitle("Facebook");
  const auto self = std::static_pointer_cast<ZarnFacebookSettingViewController>(shared_from_this());
  const std::weak_ptr<ZarnFacebookSettingViewController> weak = self;

  const auto backImage = ui::Image::imageNamed("btn_back_arrow.png");
  const ui::Size backSize = ui::sizeForControl(backImage);
  // The button is 10 points wider than its image and exactly as tall.
  const auto back = ui::Button::create(ui::Rect(0, 0, backSize.width + 10, backSize.height));
  back->setImage(backImage);
  back->setAccessibilityLabel(ns::localizedString("NavBar_Back_Label"));
  back->addTarget(this, ns::bindWeak(weak, &ZarnFacebookSettingViewController::onBackButtonSelected),
                  ui::ControlEventTouchUpInside);
  navigationItem()->setLeftBarButtonItem(ui::BarButtonItem::withCustomView(back));

  tableView_ = ui::TableView::create(view()->bounds(), ui::TableViewStyle::Grouped);
  // The view is sized to the space under the navigation bar only after loading: the table follows it.
  tableView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
  tableView_->setDelegate(std::shared_ptr<ui::TableViewDelegate>(self, this));
  tableView_->setDataSource(std::shared_ptr<ui::TableViewDataSource>(self, this));
  tableView_->setBackgroundView(nullptr);
  // Every row gets the same fixed height, kRowHeight.
  tableView_->setRowHeight(kRowHeight);
  tableView_->setBackgroundColor(ui::Color::rgb255(235, 235, 235));
  view()->addSubview(tableView_);
}

void ZarnFacebookSettingViewController::onBackButtonSelected() {
  if (const auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

int ZarnFacebookSettingViewController::numberOfSectionsInTableView(ui::TableView&) { return 1; }

int ZarnFacebookSettingViewController::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
  if (section != 0) return 0;
  // The section has 2 rows when linked (account, unlink) and 1 row (link) when not; any other
  // section is empty.
  return isLinked() ? 2 : 1;
}

std::shared_ptr<ui::TableViewCell> ZarnFacebookSettingViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
  // Cells are reused across rows, so each branch sets the image, text and selection style again.
  auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
  if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Value1, kCellIdentifier);
  const bool linked = isLinked();

  if (path.row == kAccountOrLinkRow && linked) {
    const auto facebookUser = linkingSession().facebookUserInfo();
    cell->textLabel()->setText(linkedAccountName(facebookUser));
    // The headshot loads into the image view with the Facebook image as placeholder. With no
    // Facebook user there is no address, so only the placeholder is used.
    zarn::setImageWithURL(cell->imageView(), facebookUser ? facebookUser->headshotUrl() : std::nullopt,
                          ui::Image::imageNamed(kFacebookImage));
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  } else if (path.row == kAccountOrLinkRow) {
    // Any image load started for this cell's earlier row is cancelled before the static icon is
    // set.
    zarn::cancelCurrentImageLoad(cell->imageView());
    cell->imageView()->setImage(ui::Image::imageNamed(kFacebookImage));
    cell->textLabel()->setText(ns::localizedString("settings_link"));
    cell->detailTextLabel()->setText("");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
  } else {
    zarn::cancelCurrentImageLoad(cell->imageView());
    cell->imageView()->setImage(nullptr);
    cell->textLabel()->setText(ns::localizedString("settings_unlink"));
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
  }
  return cell;
}

void ZarnFacebookSettingViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table,
                                                                         const ui::IndexPath& path) {
  // The row is deselected at once; the page shows the change only after the session's reply
  // reloads it.
  table.deselectRowAtIndexPath(path, false);
  const bool linked = isLinked();
  // A row acts only when it matches the current state: the unlink row when linked, the first row
  // when not. The linked account row does nothing.
  if (path.row == kUnlinkRow && linked) {
    linkingSession().unlinkFacebookAccount(
        ns::bindWeak(weak_from_this(), &ZarnFacebookSettingViewController::changeDone, Change::Unlink));
  } else if (path.row == kAccountOrLinkRow && !linked) {
    linkingSession().linkFacebookAccount(
        ns::bindWeak(weak_from_this(), &ZarnFacebookSettingViewController::changeDone, Change::Link));
  }
}

void ZarnFacebookSettingViewController::changeDone(Change change, bool success, int status,
                                                   const std::optional<zarn::Error>& error) {
  if (success) {
    // Reloading the section recounts its rows: 1 becomes 2 after linking, and 2 becomes 1 after
    // unlinking.
    tableView_->reloadSections({0}, ui::TableViewRowAnimation::Automatic);
    auto& analytics = AnalyticsManager::defaultManager();
    if (change == Change::Link) {
      analytics.logFbLinkSuccess();
    } else {
      analytics.logFbUnlinkSuccess();
    }
    return;
  }
  // The Facebook sign-in on the way to linking failed or was cancelled: the page stays as it was.
  if (status == ZMSession::kLinkStatusFacebookConnectionFailed) return;
  // A failure with no error, or with no description, shows no alert.
  if (!error || !error->localizedDescription()) return;
  ui::AlertView::create(ns::localizedString("registration_field_check_error_title"), *error->localizedDescription(), {},
                        ns::localizedString("alert_button_ok"))
      ->show();
}
