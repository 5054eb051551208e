/*
 * Runs the e-mail login form and the branches that lead off it. viewDidLoad stacks a heading, the
 * address and password fields, a forgot-password line, the login button, an "or" label, the
 * Facebook button, a sign-up line and maybe-later. adjustContentPosition re-flows them and puts
 * the inline error label above the field it concerns. A login tap runs checkAllFields and then the
 * login model; loginFinished either moves on through handleLoginSuccess or shows an alert, and for
 * an unverified account it offers to resend the verification mail through the alert delegate.
 * loginSuccessUIBehavior_ decides whether the post-login screen may follow, and it is passed on to
 * the sign-up screen.
 */
#include "Classes/signin/ZarnLoginFormViewController.h"

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/interface/ViewGeometry.h"
#include "Classes/session/ZMSession.h"
#include "Classes/signin/FieldWithSpacing.h"
#include "Classes/signin/SignInStyle.h"
#include "Classes/signin/ZarnForgotPasswordViewController.h"
#include "Classes/signin/ZarnPostLoginViewController.h"
#include "Classes/signin/ZarnSignupViewController.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/TextCase.h"
#include "platform/ui/NavigationController.h"

namespace {

using zarn::signin::heavyFont;

using zarn::signin::kFieldHeight;
using zarn::signin::kGap;
using zarn::signin::kSideMargin;
using zarn::signin::kTightening;
// How long the heading takes to fade out before an inline error appears.
constexpr ns::TimeInterval kHeadingFade = 0.2;

// Makes an upper-cased, grey, heavy-font label sized to its text and adds it to container; the
// caller positions it.
std::shared_ptr<ui::Label> addSmallLabel(ui::View& container, std::string_view key, ui::Float fontSize) {
  auto label = ui::Label::create();
  label->setBackgroundColor(ui::Color::clearColor());
  label->setText(ns::uppercased(ns::localizedString(key)));
  label->setTextColor(zarn::signin::textGrey());
  label->setFont(heavyFont(fontSize));
  label->sizeToFit();
  container.addSubview(label);
  return label;
}

}  // namespace

void ZarnLoginFormViewController::viewDidLoad() {
  ZarnRegistrationBaseViewController::viewDidLoad();
  const ui::Float width = viewWidth();
  auto weak = ns::weakFrom(this);

  heading_ = addSmallLabel(*scrollView(), "registartion_login_with_email", 16);
  heading_->setTag(kHeadingTag);
  zarn::setOrigin(*heading_, ui::Point{kSideMargin, 30});

  emailField_ =
      addFormField(ui::Rect(kSideMargin, zarn::bottom(*heading_) + kGap, width - 2 * kSideMargin, kFieldHeight),
                   "registration_place_holder_email_address");
  emailField_->setKeyboardType(ui::KeyboardType::EmailAddress);
  emailField_->setReturnKeyType(ui::ReturnKeyType::Next);
  emailField_->setAutocapitalizationType(ui::TextAutocapitalizationType::None);
  emailField_->setTag(kEmailFieldTag);

  passwordField_ =
      addFormField(ui::Rect(kSideMargin, zarn::bottom(*emailField_) + kGap, width - 2 * kSideMargin, kFieldHeight),
                   "registration_place_holder_password");
  passwordField_->setSecureTextEntry(true);
  passwordField_->setTag(kPasswordFieldTag);

  // The forgot line starts right at the password field's bottom, with no gap.
  forgot_ = addLinkLine("registration_forgot_password", "registration_tap_here",
                        ui::Point{kSideMargin, zarn::bottom(*passwordField_)},
                        ns::bindWeak(weak, &ZarnLoginFormViewController::onForgotPasswordTapped));

  loginButton_ = addFormButton("blue_login_button", ns::localizedString("registration_button_login"),
                               ns::bindWeak(weak, &ZarnLoginFormViewController::onLoginButtonTapped));
  // The login button is centred and starts at the forgot line's bottom.
  zarn::setOrigin(*loginButton_, ui::Point{(width - zarn::width(*loginButton_)) / 2, zarn::bottom(*forgot_)});

  orLabelView_ = addSmallLabel(*scrollView(), "registration_or", 14);
  zarn::setOrigin(*orLabelView_,
                  ui::Point{(width - zarn::width(*orLabelView_)) / 2, zarn::bottom(*loginButton_) + kGap});

  // The sign-up line starts where this call says the Facebook button ends.
  const ui::Float facebookBottom = drawFacebookLoginButtonAtY(zarn::bottom(*orLabelView_) + kGap);
  signupButton_ =
      addLinkLine("registration_dont_have_account", "registartion_sign_up", ui::Point{kSideMargin, facebookBottom},
                  ns::bindWeak(weak, &ZarnLoginFormViewController::onSignupTapped));

  const ui::Float maybeBottom = drawMaybeButtonAtY(zarn::bottom(*signupButton_));
  maybeButton()->setTitle(ns::uppercased(ns::localizedString("registration_maybe_later")), ui::ControlStateNormal);
  scrollView()->setContentSize(ui::Size(width, maybeBottom + 20));
}

void ZarnLoginFormViewController::viewWillAppear(bool animated) {
  ZarnRegistrationBaseViewController::viewWillAppear(animated);
  // Both events are logged each time the view is about to appear, including on return from a
  // pushed screen such as forgot-password.
  AnalyticsManager::defaultManager().logInitiateLogin();
  AnalyticsManager::defaultManager().logLoginView();
}

void ZarnLoginFormViewController::adjustContentPosition() {
  ZarnRegistrationBaseViewController::adjustContentPosition();
  const ui::Float width = viewWidth();
  const ui::Float x = (width - zarn::width(*emailField_)) / 2;
  // In error mode the form starts at the base's error offset; otherwise it starts at the normal
  // one.
  ui::Float y = isFieldErrorUIOn() ? firstNonTitleFieldOffsetYErrorMode() : firstNonTitleFieldOffsetY();

  zarn::setOrigin(*heading_, ui::Point{x, y});
  y += zarn::height(*heading_) + kGap;
  const auto errored = erroredField();
  // The error label goes just above the field it concerns and pushes that field, and everything
  // below it, down by the label's height. For example, an error on the password field leaves the
  // address field where it was.
  for (const auto& field : {emailField_, passwordField_}) {
    // The label is placed only if it exists, so error mode with no label lays out as if there were
    // no error.
    if (isFieldErrorUIOn() && errored == field && fieldErrorLabel()) {
      zarn::setOrigin(*fieldErrorLabel(), ui::Point{x, y});
      y += zarn::height(*fieldErrorLabel());
    }
    zarn::setOrigin(*field, ui::Point{x, y});
    y += zarn::height(*field) + kGap;
  }
  // This takes back the gap added after the password field and then tightens further. After the
  // loop y is the password bottom + kGap, so the forgot line starts at the password bottom -
  // kTightening.
  y += -kGap - kTightening;
  zarn::setOrigin(*forgot_, ui::Point{x, y});
  // The login button likewise starts kTightening above the forgot line's bottom.
  y += zarn::height(*forgot_) - kTightening;
  zarn::setOrigin(*loginButton_, ui::Point{(width - zarn::width(*loginButton_)) / 2, y});
  y += zarn::height(*loginButton_) + kGap;
  zarn::setOrigin(*orLabelView_, ui::Point{(width - zarn::width(*orLabelView_)) / 2, y});
  y += zarn::height(*orLabelView_) + kGap;
  zarn::setOrigin(*facebookButton(), ui::Point{x, y});
  y += zarn::height(*facebookButton()) - kTightening;
  zarn::setOrigin(*signupButton_, ui::Point{x, y});
  y += zarn::height(*signupButton_) - kTightening;
  zarn::setOrigin(*maybeButton(), ui::Point{x, y});
  scrollView()->setContentSize(ui::Size(width, y + zarn::height(*maybeButton()) + 20));
}

// ---- Local tests ----

bool ZarnLoginFormViewController::checkAllFields() {
  // Emptiness is tested for both fields before any format test, so a bad address with an empty
  // password reports the empty password.
  const std::string& email = emailField_->text();
  const ns::Secret password(passwordField_->text());
  if (email.empty()) {
    showFieldError(emailField_, ns::localizedString("registration_field_check_not_filled"));
  } else if (password.empty()) {
    showFieldError(passwordField_, ns::localizedString("registration_field_check_not_filled"));
  } else if (!loginModel_.validateEmail(email)) {
    showFieldError(emailField_, ns::localizedString("registration_field_check_invalid_email"));
  } else if (!loginModel_.validatePassword(password)) {
    showFieldError(passwordField_, ns::localizedString("registration_field_check_password_less_than_6"));
  } else {
    return true;
  }
  return false;
}

void ZarnLoginFormViewController::showFieldError(const std::shared_ptr<ui::View>& field, const std::string& message) {
  // In this file, only onFacebookButtonTapped sets the heading back to 1, so once it has faded,
  // later errors skip the fade.
  if (heading_->alpha() == 0) {
    animateInErrorMessagesForField(field, message);
    return;
  }
  auto weak = ns::weakFrom(this);
  auto weakField = std::weak_ptr<ui::View>(field);
  ui::View::animateWithDuration(
      kHeadingFade, [heading = heading_] { heading->setAlpha(0); },
      [weak, weakField, message](bool) {
        const auto self = weak.lock();
        const auto field = weakField.lock();
        if (self && field) self->animateInErrorMessagesForField(field, message);
      });
}

// ---- Login ----

void ZarnLoginFormViewController::onLoginButtonTapped() {
  // The tests run before the keyboard is dismissed, so the keyboard stays up after a failed test.
  if (!checkAllFields()) return;
  dismissFirstResponders();
  showLoadingIndicatorWithMessage(ns::localizedString("registration_loading_message_login"));
  // The callback is bound weakly: a form closed before the reply is not called back.
  loginModel_.loginWithUsername(emailField_->text(), ns::Secret(passwordField_->text()),
                                ns::bindWeak(weak_from_this(), &ZarnLoginFormViewController::loginFinished));
}

void ZarnLoginFormViewController::loginFinished(bool success, std::int64_t code,
                                                const std::optional<zarn::Error>& error) {
  // On success the legacy flag is cleared before handleLoginSuccess chooses the next screen, and
  // the indicator is dismissed last.
  if (success) {
    ZMSession::sharedInstance().setIsCurrentUserLegacyFBUser(false);
    handleLoginSuccess();
    AnalyticsManager::defaultManager().logEmailLoginSuccess();
    dismissLoadingIndicator();
    return;
  }
  // A failure without a localized description shows no alert and only dismisses the indicator.
  const auto description = error ? error->localizedDescription() : std::nullopt;
  if (description) {
    std::shared_ptr<ui::AlertView> alert;
    // An unverified account gets a two-button alert whose delegate is this controller; the tag
    // carries the code, so its dismissal can be told apart from other alerts.
    if (code == kUnverifiedAccountCode) {
      alert =
          ui::AlertView::create(ns::localizedString("registration_field_check_error_title"), *description,
                                std::dynamic_pointer_cast<ui::AlertViewDelegate>(shared_from_this()),
                                ns::localizedString("alert_button_cancel"), {ns::localizedString("alert_button_ok")});
      alert->setTag(static_cast<int>(kUnverifiedAccountCode));
      alert->show();
    } else {
      showErrorAlert(*description, static_cast<int>(code));
    }
  }
  dismissLoadingIndicator();
}

void ZarnLoginFormViewController::alertViewDidDismissWithButtonIndex(ui::AlertView& alert, int buttonIndex) {
  // Only the second button, OK, on the unverified-account alert goes on to resend; the cancel
  // button is index 0, and any other alert stops here.
  if (alert.tag() != kUnverifiedAccountCode || buttonIndex != 1) return;
  // Passing std::nullopt shows the indicator with no message.
  showLoadingIndicatorWithMessage(std::nullopt);
  // The address sent is whatever the email field holds when the alert is dismissed.
  loginModel_.resendVerificationWithEmail(emailField_->text(),
                                          ns::bindWeak(weak_from_this(), &ZarnLoginFormViewController::resendFinished));
}

void ZarnLoginFormViewController::resendFinished(bool success, std::int64_t, const std::optional<zarn::Error>& error) {
  if (success) {
    // Success is confirmed in a one-button alert with no delegate, so its dismissal leads to
    // nothing further here.
    ui::AlertView::create("ZARN", ns::localizedString("registration_post_login_message_0"), {},
                          ns::localizedString("alert_button_ok"))
        ->show();
  } else if (error && error->localizedDescription()) {
    showErrorAlert(*error->localizedDescription());
  }
  // The indicator goes on both outcomes, after any alert has been shown.
  dismissLoadingIndicator();
}

void ZarnLoginFormViewController::handleLoginSuccess() {
  // Only kLoginSuccessMayShowPostLogin lets the post-login screen follow; any other behaviour
  // value passes false.
  showPostLoginOrLeave(loginSuccessUIBehavior_ == kLoginSuccessMayShowPostLogin,
                       ZarnPostLoginViewController::kAfterLogin);
}

// ---- The other ways on ----

void ZarnLoginFormViewController::onFacebookButtonTapped() {
  AnalyticsManager::defaultManager().logInitiateFbSignup();
  // Clears any inline error, then restores the heading that showFieldError faded out.
  animateOutErrorMessageWithCompletion([weak = ns::weakFrom(this)] {
    if (auto self = weak.lock()) self->heading_->setAlpha(1);
  });
  dismissFirstResponders();
  showLoadingIndicatorWithMessage(ns::localizedString("registration_loading_message_connect_to_fb"));
  // Sign-in carries on from here with the loading indicator already showing.
  continueFacebookSignIn();
}

// However the form was reached: a presented flow closes, a stack of the application (settings,
// playlists, friends) goes back to its root.
void ZarnLoginFormViewController::onMaybeButtonTapped() { leaveSignInFlow(); }

void ZarnLoginFormViewController::onForgotPasswordTapped() {
  pushContinuingFlow(ZarnForgotPasswordViewController::create());
}

void ZarnLoginFormViewController::onSignupTapped() {
  auto signup = ZarnSignupViewController::create();
  // Only these two behaviour values are passed on; any other value leaves the sign-up screen's own
  // default.
  if (loginSuccessUIBehavior_ == kLoginSuccessMayShowPostLogin ||
      loginSuccessUIBehavior_ == kLoginSuccessNeverShowsPostLogin) {
    signup->setSignupSuccessUIBehavior(loginSuccessUIBehavior_);
  }
  pushContinuingFlow(signup);
}

void ZarnLoginFormViewController::dismissFirstResponders() {
  // Both fields are resigned, whichever one holds focus.
  emailField_->resignFirstResponder();
  passwordField_->resignFirstResponder();
}

bool ZarnLoginFormViewController::textFieldShouldReturn(ui::TextField& field) {
  // Returning false turns down the field's default return handling after moving on.
  moveToNextField(field);
  return false;
}

bool ZarnLoginFormViewController::shouldChangeCharactersInRange(ui::TextField&, ui::TextRange,
                                                                const std::string& replacement) {
  // Only a replacement of exactly one space is refused, so a pasted "a b" still goes through.
  return replacement != " ";
}
