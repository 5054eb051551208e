/*
 * Builds and runs the create-password form for a person who signed in with Facebook. viewDidLoad
 * lays out two title lines, the prefilled address, the password pair and the sign-up and
 * maybe-later buttons, and adjustContentPosition re-flows them when an inline error is shown. A
 * sign-up tap runs checkAllFields, then passes the registration model the Facebook names, a parsed
 * birthday and the Facebook access token from the shared session. Its callback,
 * registrationFinished, either alerts or moves on to the post-login step. The title lines and the
 * inline error share one space: the titles fade out before an error slides in, and fade back once
 * it leaves.
 */
#include "Classes/signin/ZarnCreatePasswordViewController.h"

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/interface/ViewGeometry.h"
#include "Classes/session/ZMFacebookUser.h"
#include "Classes/session/ZMSession.h"
#include "Classes/signin/FieldWithSpacing.h"
#include "Classes/signin/LabelWithLineSpacing.h"
#include "Classes/signin/SignInStyle.h"
#include "Classes/signin/TitleLine.h"
#include "Classes/signin/ZarnPostLoginViewController.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/TextCase.h"

namespace {

using zarn::signin::kFieldHeight;
using zarn::signin::kGap;
using zarn::signin::kSecondTitleDelay;
using zarn::signin::kSideMargin;
using zarn::signin::kTitlesBack;
using zarn::signin::kTitlesOut;

}  // namespace

std::optional<ns::WallTime> facebookBirthday(std::string_view text) {
  return ns::DateFormatter::fixedFormat(ZMEmailRegistrationModel::kBirthdayFormat, ns::TimeZone::defaultName())
      .dateFromString(text);
}

void ZarnCreatePasswordViewController::viewDidLoad() {
  using zarn::signin::TitleColour;
  // Runs first, since everything below is added to the base's scroll view.
  ZarnRegistrationBaseViewController::viewDidLoad();
  const ui::Float width = viewWidth();
  auto weak = ns::weakFrom(this);
  setTitleLabelsOffsetY(zarn::signin::kFirstTitleTop);
  setErrorAnimatingDistance(-60);

  firstTitle_ = zarn::signin::addTitleLine(*scrollView(), ns::localizedString("registration_please_add_password"),
                                           TitleColour::First, width, zarn::signin::kFirstTitleTop);
  firstTitle_->setTag(kFirstTitleTag);
  // The second line starts kTitleOverlap above the first line's bottom, so the two lines overlap
  // slightly instead of leaving a gap.
  secondTitle_ = zarn::signin::addTitleLine(
      *scrollView(), ns::localizedString("registration_to_link_your_fb"), TitleColour::Second, width,
      zarn::signin::kFirstTitleTop + zarn::height(*firstTitle_) - zarn::signin::kTitleOverlap);
  secondTitle_->setTag(kSecondTitleTag);
  // The title block runs from the first line's top to the second line's bottom;
  // firstNonTitleFieldOffsetY adds this height to the offset, which puts the fields under the
  // titles.
  setTitleLabelsHeight(zarn::bottom(*secondTitle_) - zarn::signin::kFirstTitleTop);

  const auto facebookUser = ZMSession::sharedInstance().facebookUserInfo();
  emailField_ = addFormField(ui::Rect(kSideMargin, zarn::bottom(*secondTitle_), width - 2 * kSideMargin, kFieldHeight),
                             "registration_place_holder_email_address");
  // Left empty when there is no Facebook profile or the profile has no address; the field stays
  // editable either way.
  emailField_->setText(facebookUser ? facebookUser->emailAddress.value_or("") : "");
  emailField_->setAutocapitalizationType(ui::TextAutocapitalizationType::None);

  passwordField_ =
      addFormField(ui::Rect(kSideMargin, zarn::bottom(*emailField_) + kGap, width - 2 * kSideMargin, kFieldHeight),
                   "registration_place_holder_create_passowrd");
  // Return is labelled Next here; textFieldShouldReturn hands every return to moveToNextField.
  passwordField_->setReturnKeyType(ui::ReturnKeyType::Next);
  passwordField_->setTag(kPasswordFieldTag);
  passwordField_->setSecureTextEntry(true);

  confirmPwField_ =
      addFormField(ui::Rect(kSideMargin, zarn::bottom(*passwordField_) + kGap, width - 2 * kSideMargin, kFieldHeight),
                   "registration_place_holder_password_confirm");
  confirmPwField_->setTag(kConfirmFieldTag);
  confirmPwField_->setSecureTextEntry(true);

  signupButton_ = addFormButton("blue_login_button", ns::localizedString("registartion_sign_up"),
                                ns::bindWeak(weak, &ZarnCreatePasswordViewController::onSignupButtonTapped));
  zarn::setOrigin(*signupButton_,
                  ui::Point{(width - zarn::width(*signupButton_)) / 2, zarn::bottom(*confirmPwField_) + 2 * kGap});

  // The value returned here is where the scroll view's content height is taken from.
  const ui::Float maybeBottom = drawMaybeButtonAtY(zarn::bottom(*signupButton_) + kGap);
  maybeButton()->setTitle(ns::uppercased(ns::localizedString("registration_maybe_later")), ui::ControlStateNormal);
  scrollView()->setContentSize(ui::Size(width, maybeBottom + kGap));
  zarn::signin::fadeInTitleLines(firstTitle_, secondTitle_, kSecondTitleDelay);
}

void ZarnCreatePasswordViewController::adjustContentPosition() {
  ZarnRegistrationBaseViewController::adjustContentPosition();
  const ui::Float width = viewWidth();
  const ui::Float x = (width - zarn::width(*emailField_)) / 2;
  // relayTitlesAndFields places the titles and the three fields starting from x, and returns the y
  // from which the buttons follow.
  ui::Float y = relayTitlesAndFields(*firstTitle_, *secondTitle_, x, {emailField_, passwordField_, confirmPwField_});
  y += kGap;
  zarn::setOrigin(*signupButton_, ui::Point{x, y});
  zarn::setOrigin(*maybeButton(), ui::Point{x, y + zarn::height(*signupButton_) + kGap});
  scrollView()->setContentSize(ui::Size(width, y + zarn::height(*signupButton_) + 2 * kGap));
}

// ---- Local tests ----

bool ZarnCreatePasswordViewController::checkAllFields() {
  // The password is wrapped in ns::Secret once and used by both password tests.
  const ns::Secret password(passwordField_->text());
  // The order decides which single error shows: a bad address with a too-short password reports
  // only the address, and the length message appears only after the address is fixed.
  if (!registrationModel_.validateEmailAddress(emailField_->text())) {
    showFieldError(emailField_, ns::localizedString("registration_field_check_invalid_email"));
  } else if (!registrationModel_.validatePasswordLength(password)) {
    showFieldError(passwordField_, ns::localizedString("registration_field_check_password_less_than_6"));
  } else if (!registrationModel_.validatePassword(password, ns::Secret(confirmPwField_->text()))) {
    showFieldError(confirmPwField_, ns::localizedString("registration_field_check_password_mismatch"));
  } else {
    return true;
  }
  return false;
}

void ZarnCreatePasswordViewController::fadeTitles(double alpha, ns::TimeInterval duration, std::function<void()> then) {
  ui::View::animateWithDuration(
      duration,
      [first = firstTitle_, second = secondTitle_, alpha] {
        first->setAlpha(alpha);
        second->setAlpha(alpha);
      },
      [then = std::move(then)](bool) {
        // The follow-up runs whether or not the animation finished; an empty one is skipped.
        if (then) then();
      });
}

void ZarnCreatePasswordViewController::showFieldError(const std::shared_ptr<ui::View>& field,
                                                      const std::string& message) {
  // If an earlier error already hid the titles, the new message slides in at once, without a
  // second fade.
  if (firstTitle_->alpha() <= 0) {
    animateInErrorMessagesForField(field, message);
    return;
  }
  // Both captures are weak: if the screen or the field is gone when the fade ends, no message is
  // shown.
  fadeTitles(0, kTitlesOut, [weak = ns::weakFrom(this), weakField = std::weak_ptr<ui::View>(field), message] {
    const auto self = weak.lock();
    const auto field = weakField.lock();
    if (self && field) self->animateInErrorMessagesForField(field, message);
  });
}

// ---- Registration ----

void ZarnCreatePasswordViewController::onSignupButtonTapped() {
  // The keyboard closes even when a local test then fails.
  resignScrollViewResponders();
  if (!checkAllFields()) return;
  // Any inline error leaves first, and only then do the titles fade back in over kTitlesBack.
  animateOutErrorMessageWithCompletion([weak = ns::weakFrom(this)] {
    if (const auto self = weak.lock()) self->fadeTitles(1, kTitlesBack);
  });
  showLoadingIndicatorWithMessage(ns::localizedString("registration_loading_message_signup"));

  auto& session = ZMSession::sharedInstance();
  const auto facebookUser = session.facebookUserInfo();
  std::string firstName, lastName;
  std::optional<ns::WallTime> birthday;
  // Without a Facebook profile, both names are registered empty.
  if (facebookUser) {
    firstName = facebookUser->firstName.value_or("");
    lastName = facebookUser->lastName.value_or("");
    if (facebookUser->birthday) birthday = facebookBirthday(*facebookUser->birthday);
  }
  // A birthday Facebook gives without its year ("12/31") names no date: it counts as none given.
  if (!birthday) birthday = facebookBirthday(kDefaultBirthday);
  // The callback holds the controller weakly, so a screen closed before the reply is not called
  // back.
  registrationModel_.registerUser(
      firstName, lastName, emailField_->text(), ns::Secret(passwordField_->text()), birthday,
      session.facebookAccessToken(),
      ns::bindWeak(weak_from_this(), &ZarnCreatePasswordViewController::registrationFinished));
}

void ZarnCreatePasswordViewController::registrationFinished(bool success, std::int64_t,
                                                            const std::optional<zarn::Error>& error) {
  // The indicator goes on both outcomes, before any alert or next screen.
  dismissLoadingIndicator();
  if (!success) {
    // A failure without a localized description ends silently and leaves the person on the form to
    // try again.
    if (error && error->localizedDescription()) showErrorAlert(*error->localizedDescription());
    return;
  }
  ns::log("REGISTRATION SUCCESS");
  // The session's legacy-Facebook-user flag is cleared before the next screen is chosen.
  ZMSession::sharedInstance().setIsCurrentUserLegacyFBUser(false);
  AnalyticsManager::defaultManager().logFbSignupSuccess();
  // Passing true lets the post-login screen follow, marked as coming after a sign-up;
  // showPostLoginOrLeave chooses between that screen and leaving the flow.
  showPostLoginOrLeave(true, ZarnPostLoginViewController::kAfterSignup);
}

// ---- The other ways on ----

void ZarnCreatePasswordViewController::onMaybeButtonTapped() { leaveSignInFlow(); }

bool ZarnCreatePasswordViewController::textFieldShouldReturn(ui::TextField& field) {
  // Returning false turns down the field's default return handling.
  moveToNextField(field);
  return false;
}

bool ZarnCreatePasswordViewController::shouldChangeCharactersInRange(ui::TextField&, ui::TextRange,
                                                                     const std::string& replacement) {
  // Only a replacement of exactly one space is refused, so a pasted "a b" still goes through.
  return replacement != " ";
}
