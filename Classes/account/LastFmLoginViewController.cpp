/*
 * Builds the Last.fm login form over the inherited settings page and drives one sign-in at a time.
 * Return on the password field calls logIn, which checks both fields, raises the spinner and hands
 * the texts to the session. The session's reply reaches loginFinished, which drops the spinner and
 * then either alerts or pops the form. Every alert goes through showLoginAlert, owned by the
 * form's view.
 */
#include "Classes/account/LastFmLoginViewController.h"

#include "Classes/session/ZMSession.h"
#include "Classes/signin/FieldWithSpacing.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Secret.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Color.h"
#include "platform/ui/NavigationController.h"

namespace {

constexpr double kFieldInset = 20;
constexpr double kFieldHeight = 60;
constexpr double kFieldGap = 25;

// The alert belongs to the form: a reply that comes once the person went on (a link's player over
// the form) shows it when the form is back, never over what came up since.
void showLoginAlert(const std::string& messageKey, const std::shared_ptr<ui::View>& form) {
  ui::AlertView::create(ns::localizedString("registration_field_check_error_title"), ns::localizedString(messageKey),
                        {}, ns::localizedString("NoConnection_Button"))
      ->showOwnedBy(form);
}

}  // namespace

void LastFmLoginViewController::viewDidLoad() {
  ZarnLastFmViewController::viewDidLoad();
  // The inherited table is taken off the view; the two fields take its place.
  tableView()->removeFromSuperview();
  view()->setBackgroundColor(ui::Color::rgb255(235, 235, 235));

  const auto self = std::static_pointer_cast<LastFmLoginViewController>(shared_from_this());
  // One weak delegate serves both fields. It aliases the controller's ownership, so the fields
  // never keep the form alive.
  const std::weak_ptr<ui::TextFieldDelegate> delegate = std::shared_ptr<ui::TextFieldDelegate>(self, this);
  // Fields span the view less 20 points on each side; for example, a 320-wide view gives 280-wide
  // fields.
  const double width = view()->bounds().width() - 2 * kFieldInset;

  lastFMUsernameField_ = FieldWithSpacing::create(ui::Rect(kFieldInset, kFieldInset, width, kFieldHeight));
  lastFMUsernameField_->setPlaceholder(ns::localizedString("last_fm_username"));
  lastFMUsernameField_->setContentVerticalAlignment(ui::ContentVerticalAlignment::Center);
  lastFMUsernameField_->setAutocapitalizationType(ui::TextAutocapitalizationType::None);
  lastFMUsernameField_->setReturnKeyType(ui::ReturnKeyType::Default);
  lastFMUsernameField_->setDelegate(delegate);
  view()->addSubview(lastFMUsernameField_);

  // The password field sits 25 points below the user name: y = 20 + 60 + 25 = 105.
  lastFMPasswordField_ =
      FieldWithSpacing::create(ui::Rect(kFieldInset, kFieldInset + kFieldHeight + kFieldGap, width, kFieldHeight));
  lastFMPasswordField_->setPlaceholder(ns::localizedString("last_fm_password"));
  lastFMPasswordField_->setContentVerticalAlignment(ui::ContentVerticalAlignment::Center);
  lastFMPasswordField_->setSecureTextEntry(true);
  lastFMPasswordField_->setReturnKeyType(ui::ReturnKeyType::Go);
  lastFMPasswordField_->setDelegate(delegate);
  view()->addSubview(lastFMPasswordField_);

  // The spinner covers the whole view. showLoadingIndicatorWithMessage re-adds it if it was
  // detached and raises it above the fields.
  spinner_ = zarn::ZMSpinnerV3::create(view()->bounds());
  view()->addSubview(spinner_);
}

bool LastFmLoginViewController::checkAllFields() {
  // Only emptiness is checked, so text made only of spaces passes.
  if (!lastFMUsernameField_->text().empty() && !lastFMPasswordField_->text().empty()) return true;
  showLoginAlert("registration_field_check_not_filled", view());
  return false;
}

void LastFmLoginViewController::showLoadingIndicatorWithMessage(const std::string& message) {
  if (!spinner_->superview()) view()->addSubview(spinner_);
  view()->bringSubviewToFront(spinner_);
  spinner_->setMessage(message);
  spinner_->startSpinning();
}

void LastFmLoginViewController::dismissLoadingIndicator() { spinner_->stopSpinning(); }

bool LastFmLoginViewController::textFieldShouldReturn(ui::TextField& field) {
  field.resignFirstResponder();
  // The password field is picked out by identity; Return on the user name field only closes its
  // keyboard.
  if (&field == lastFMPasswordField_.get()) logIn();
  return true;
}

bool LastFmLoginViewController::shouldChangeCharactersInRange(ui::TextField&, ui::TextRange,
                                                              const std::string& replacement) {
  // Only a replacement that is exactly one space is refused. Pasted text containing spaces, or a
  // deletion (empty replacement), goes through.
  return replacement != " ";
}

void LastFmLoginViewController::logIn() {
  if (!checkAllFields()) return;
  showLoadingIndicatorWithMessage(ns::localizedString("registration_loading_message_login"));
  // The reply holds the form only weakly, so a pending sign-in does not keep the form alive.
  const std::weak_ptr<LastFmLoginViewController> weak =
      std::static_pointer_cast<LastFmLoginViewController>(shared_from_this());
  // The session completes every sign-in once, with failure when the reply says neither yes nor no.
  ZMSession::sharedInstance().connectWithLastFmWithUsername(
      lastFMUsernameField_->text(), ns::Secret(lastFMPasswordField_->text()),
      ns::bindWeak(weak, &LastFmLoginViewController::loginFinished));
}

void LastFmLoginViewController::loginFinished(bool success) {
  dismissLoadingIndicator();
  if (!success) {
    showLoginAlert("registration_error_login_default", view());
    return;
  }
  // Success leaves the form only when it sits in a navigation controller; otherwise it stays with
  // the spinner gone.
  if (const auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}
