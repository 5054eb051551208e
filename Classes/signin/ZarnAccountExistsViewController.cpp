/*
 * Runs a log-in screen that takes a password for an address that is either given beforehand or
 * typed in. The scroll view holds two fading titles, the e-mail and password fields, a
 * forgot-password link line, a login button and the base class's maybe button. Login first tests
 * both fields locally; a failure fades the titles and shows the error in their place. Otherwise it
 * shows the loading indicator and signs in through the login model. On success it may link a
 * Facebook account before moving on. After an error, the base adjustContentPosition re-lays the
 * form, and this screen then places its own extra controls.
 */
#include "Classes/signin/ZarnAccountExistsViewController.h"

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/interface/ViewGeometry.h"
#include "Classes/session/ZMSession.h"
#include "Classes/signin/FieldWithSpacing.h"
#include "Classes/signin/LabelWithLineSpacing.h"
#include "Classes/signin/SignInStyle.h"
#include "Classes/signin/TitleLine.h"
#include "Classes/signin/ZarnForgotPasswordViewController.h"
#include "Classes/signin/ZarnPostLoginViewController.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/ui/NavigationController.h"

namespace {

using zarn::signin::kFieldHeight;
using zarn::signin::kGap;
using zarn::signin::kSecondTitleDelay;
using zarn::signin::kSideMargin;
using zarn::signin::kTightening;
using zarn::signin::kTitlesOut;
// The re-layout puts the forgot line this far above where the next field would go.
constexpr ui::Float kForgotRaise = 20;

}  // namespace

void ZarnAccountExistsViewController::viewDidLoad() {
  using zarn::signin::TitleColour;
  ZarnRegistrationBaseViewController::viewDidLoad();
  const ui::Float width = viewWidth();
  // A weak handle, so the bound tap actions do nothing once the controller is gone.
  auto weak = ns::weakFrom(this);
  setTitleLabelsOffsetY(zarn::signin::kFirstTitleTop);

  firstTitle_ = zarn::signin::addTitleLine(*scrollView(), ns::localizedString("registartion_already_have_an_account"),
                                           TitleColour::First, width, zarn::signin::kFirstTitleTop);
  firstTitle_->setTag(kFirstTitleTag);
  // The second title starts 12 points above the first title's bottom. Loose framing makes its
  // frame taller, which leaves room below it before the e-mail field.
  secondTitle_ = zarn::signin::addTitleLine(
      *scrollView(), ns::localizedString("registration_please_enter_password"), TitleColour::Second, width,
      zarn::signin::kFirstTitleTop + zarn::height(*firstTitle_) - zarn::signin::kTitleOverlap,
      zarn::signin::TitleFrame::Loose);
  secondTitle_->setTag(kSecondTitleTag);
  setTitleLabelsHeight(zarn::bottom(*secondTitle_) - zarn::signin::kFirstTitleTop);

  emailField_ = addFormField(ui::Rect(kSideMargin, zarn::bottom(*secondTitle_), width - 2 * kSideMargin, kFieldHeight),
                             "registration_place_holder_email_address");
  emailField_->setDelegate({});
  // A given address is shown and locked. With none, the field starts empty and stays editable.
  emailField_->setText(email_.value_or(""));
  emailField_->setAutocapitalizationType(ui::TextAutocapitalizationType::None);
  emailField_->setEnabled(!email_);

  passwordField_ =
      addFormField(ui::Rect(kSideMargin, zarn::bottom(*emailField_) + kGap, width - 2 * kSideMargin, kFieldHeight),
                   "registration_place_holder_password");
  passwordField_->setSecureTextEntry(true);

  forgot_ = addLinkLine("registration_forgot_password", "registration_tap_here",
                        ui::Point{kSideMargin, zarn::bottom(*passwordField_)},
                        ns::bindWeak(weak, &ZarnAccountExistsViewController::onForgotPasswordTapped));

  signupButton_ = addFormButton("blue_login_button", ns::localizedString("registration_button_login"),
                                ns::bindWeak(weak, &ZarnAccountExistsViewController::onLoginButtonTapped));
  // Centred horizontally, directly below the forgot line.
  zarn::setOrigin(*signupButton_, ui::Point{(width - zarn::width(*signupButton_)) / 2, zarn::bottom(*forgot_)});

  // The content ends 10 points below the maybe button, so the last control can scroll fully into
  // view.
  const ui::Float maybeBottom = drawMaybeButtonAtY(zarn::bottom(*signupButton_) + kGap);
  scrollView()->setContentSize(ui::Size(width, maybeBottom + kGap));
  zarn::signin::fadeInTitleLines(firstTitle_, secondTitle_, kSecondTitleDelay);
}

void ZarnAccountExistsViewController::adjustContentPosition() {
  ZarnRegistrationBaseViewController::adjustContentPosition();
  const ui::Float width = viewWidth();
  // Centred by the e-mail field's width; every control placed below takes this same x.
  const ui::Float x = (width - zarn::width(*emailField_)) / 2;
  const ui::Float y = relayTitlesAndFields(*firstTitle_, *secondTitle_, x, {emailField_, passwordField_});
  zarn::setOrigin(*forgot_, ui::Point{x, y - kForgotRaise});
  // The forgot line is raised 20 above y, and the button overlaps its bottom by 7. With y 300 and
  // a 40-point line, the line starts at 280 and the button at 313.
  const ui::Float loginTop = y - kForgotRaise + zarn::height(*forgot_) - kTightening;
  zarn::setOrigin(*signupButton_, ui::Point{x, loginTop});
  const ui::Float maybeTop = loginTop + zarn::height(*signupButton_) + kGap;
  zarn::setOrigin(*maybeButton(), ui::Point{x, maybeTop});
  scrollView()->setContentSize(ui::Size(width, maybeTop + kGap));
}

// ---- Local tests ----

bool ZarnAccountExistsViewController::checkAllFields() {
  // Tests stop at the first failure, so only one field shows an error at a time, and the e-mail is
  // tested before the password.
  if (!emailLoginModel_.validateEmail(emailField_->text())) {
    showFieldError(emailField_, ns::localizedString("registration_field_check_invalid_email"));
    return false;
  }
  if (!emailLoginModel_.validatePassword(ns::Secret(passwordField_->text()))) {
    showFieldError(passwordField_, ns::localizedString("registration_field_check_password_less_than_6"));
    return false;
  }
  return true;
}

void ZarnAccountExistsViewController::showFieldError(const std::shared_ptr<ui::View>& field,
                                                     const std::string& message) {
  // If the titles are already hidden by an earlier error, the error is shown at once without
  // another fade.
  if (firstTitle_->alpha() <= 0) {
    animateInErrorMessagesForField(field, message);
    return;
  }
  ui::View::animateWithDuration(
      kTitlesOut,
      [first = firstTitle_, second = secondTitle_] {
        first->setAlpha(0);
        second->setAlpha(0);
      },
      [weak = ns::weakFrom(this), weakField = std::weak_ptr<ui::View>(field), message](bool) {
        const auto self = weak.lock();
        const auto field = weakField.lock();
        if (self && field) self->animateInErrorMessagesForField(field, message);
      });
}

// ---- Log-in and link ----

void ZarnAccountExistsViewController::onLoginButtonTapped() {
  if (!checkAllFields()) return;
  // Each path through loginFinished and linkFinished dismisses this indicator once the callback
  // runs.
  showLoadingIndicatorWithMessage(ns::localizedString("registration_loading_message_login"));
  emailLoginModel_.loginWithUsername(emailField_->text(), ns::Secret(passwordField_->text()),
                                     ns::bindWeak(weak_from_this(), &ZarnAccountExistsViewController::loginFinished));
}

void ZarnAccountExistsViewController::loginFinished(bool success, std::int64_t,
                                                    const std::optional<zarn::Error>& error) {
  // The status code is unused: a refusal is shown from the error alone.
  if (!success) {
    dismissLoadingIndicator();
    showRefusal(error);
    return;
  }
  // Set on every successful password login, before any link is attempted.
  ZMSession::sharedInstance().setIsCurrentUserLegacyFBUser(false);
  if (needsLinkFBAccount_) {
    // The indicator stays up until the link ends, however it ends.
    ZMSession::sharedInstance().linkFacebookAccount(
        ns::bindWeak(weak_from_this(), &ZarnAccountExistsViewController::linkFinished));
    return;
  }
  dismissLoadingIndicator();
  showPostLoginOrLeave(true, ZarnPostLoginViewController::kAfterLogin);
}

void ZarnAccountExistsViewController::linkFinished(bool success, int, const std::optional<zarn::Error>& error) {
  dismissLoadingIndicator();
  if (!success) {
    showRefusal(error);
    return;
  }
  // The Facebook login success is logged only when showPostLoginOrLeave returns false.
  if (!showPostLoginOrLeave(true, ZarnPostLoginViewController::kAfterLogin)) {
    AnalyticsManager::defaultManager().logFbLoginSuccess();
  }
}

void ZarnAccountExistsViewController::showRefusal(const std::optional<zarn::Error>& error) {
  // No error, or an error without a description, shows no alert; the indicator is already gone by
  // then.
  if (error && error->localizedDescription()) showErrorAlert(*error->localizedDescription());
}

// ---- The other ways on ----

void ZarnAccountExistsViewController::onMaybeButtonTapped() {
  // Goes back to the previous screen; without a navigation controller, nothing happens.
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void ZarnAccountExistsViewController::onForgotPasswordTapped() {
  // A new forgot-password screen is created on each tap.
  pushContinuingFlow(ZarnForgotPasswordViewController::create());
}

bool ZarnAccountExistsViewController::textFieldShouldReturn(ui::TextField& field) {
  // Return only closes the keyboard; it does not submit the form.
  field.resignFirstResponder();
  return true;
}

bool ZarnAccountExistsViewController::shouldChangeCharactersInRange(ui::TextField&, ui::TextRange,
                                                                    const std::string& replacement) {
  // Only a replacement that is exactly one space is refused. Two spaces, or pasted text containing
  // spaces, still gets through.
  return replacement != " ";
}
