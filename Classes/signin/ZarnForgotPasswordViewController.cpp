/*
 * Runs the forgot-password screen. viewDidLoad stacks two title lines, one address field and a
 * submit button. A submit runs checkAllFields and then the login model's reset request, and
 * resetFinished either pushes the reset confirmation or shows an alert. Inline errors always sit
 * on the address field and take the titles' place: the titles fade out before the first error and
 * fade back once it is animated away.
 */
#include "Classes/signin/ZarnForgotPasswordViewController.h"

#include "Classes/interface/ViewGeometry.h"
#include "Classes/signin/FieldWithSpacing.h"
#include "Classes/signin/LabelWithLineSpacing.h"
#include "Classes/signin/SignInStyle.h"
#include "Classes/signin/TitleLine.h"
#include "Classes/signin/ZarnPostResetPasswordViewController.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/TextCase.h"
#include "platform/ui/NavigationController.h"

namespace {
using zarn::signin::kSideMargin;
using zarn::signin::kTitlesBack;
using zarn::signin::kTitlesOut;
}  // namespace

void ZarnForgotPasswordViewController::viewDidLoad() {
  using zarn::signin::TitleColour;
  ZarnRegistrationBaseViewController::viewDidLoad();
  const ui::Float width = viewWidth();
  auto weak = ns::weakFrom(this);

  firstTitle_ = zarn::signin::addTitleLine(*scrollView(), ns::localizedString("registration_forgot_password"),
                                           TitleColour::First, width, zarn::signin::kFirstTitleTop);
  firstTitle_->setTag(kFirstTitleTag);
  secondTitle_ = zarn::signin::addTitleLine(
      *scrollView(), ns::localizedString("registration_we_will_send_you"), TitleColour::Second, width,
      zarn::signin::kFirstTitleTop + zarn::height(*firstTitle_) - zarn::signin::kTitleOverlap,
      zarn::signin::TitleFrame::Loose);
  secondTitle_->setTag(kSecondTitleTag);

  // This field is placed with fixed numbers instead of the shared spacing constants, so changing
  // those constants does not move it.
  emailField_ = addFormField(ui::Rect(kSideMargin, zarn::bottom(*secondTitle_) + 10, width - 2 * kSideMargin, 60),
                             "registration_place_holder_email");
  emailField_->setKeyboardType(ui::KeyboardType::EmailAddress);
  emailField_->setAutocapitalizationType(ui::TextAutocapitalizationType::None);

  submitButton_ = addFormButton("blue_login_button", ns::localizedString("registration_button_submit"),
                                ns::bindWeak(weak, &ZarnForgotPasswordViewController::onSubmitButtonTapped));
  zarn::setOrigin(*submitButton_,
                  ui::Point{(width - zarn::width(*submitButton_)) / 2, zarn::bottom(*emailField_) + 30});

  const ui::Float maybeBottom = drawMaybeButtonAtY(zarn::bottom(*submitButton_) + 10);
  scrollView()->setContentSize(ui::Size(width, maybeBottom + 10));
  zarn::signin::fadeInTitleLines(firstTitle_, secondTitle_);
}

void ZarnForgotPasswordViewController::fadeTitles(double alpha, ns::TimeInterval duration, std::function<void()> then) {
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

bool ZarnForgotPasswordViewController::checkAllFields() {
  const std::string& email = emailField_->text();
  // Emptiness is tested first, so an untouched field gets the not-filled message and not the
  // invalid-address one.
  if (email.empty()) {
    showFieldError(ns::localizedString("registration_field_check_not_filled"));
    return false;
  }
  if (!loginModel_.validateEmail(email)) {
    showFieldError(ns::localizedString("registration_field_check_invalid_email"));
    return false;
  }
  return true;
}

void ZarnForgotPasswordViewController::showFieldError(const std::string& message) {
  // If an earlier error already faded the titles, the new message shows straight away.
  if (firstTitle_->alpha() <= 0) {
    animateInErrorMessagesForField(emailField_, message);
    return;
  }
  // Only the controller is held weakly; the field is read from it when the fade ends, and nothing
  // is shown if the controller is gone.
  fadeTitles(0, kTitlesOut, [weak = ns::weakFrom(this), message] {
    if (auto self = weak.lock()) self->animateInErrorMessagesForField(self->emailField_, message);
  });
}

void ZarnForgotPasswordViewController::onSubmitButtonTapped() {
  ns::log(ns::LogLevel::Debug, "submitButtonTapped");
  // A failed test returns before the loading indicator appears, so nothing needs undoing.
  if (!checkAllFields()) return;
  // Clears any inline error first, then brings the titles back.
  animateOutErrorMessageWithCompletion([weak = ns::weakFrom(this)] {
    if (auto self = weak.lock()) self->fadeTitles(1, kTitlesBack);
  });
  showLoadingIndicatorWithMessage(ns::localizedString("registration_loading_message_signup"));
  loginModel_.resetPasswordWithEmail(emailField_->text(),
                                     ns::bindWeak(weak_from_this(), &ZarnForgotPasswordViewController::resetFinished));
}

void ZarnForgotPasswordViewController::resetFinished(bool success, std::int64_t,
                                                     const std::optional<zarn::Error>& error) {
  // The indicator goes on both outcomes; a failure without a localized description shows nothing
  // more.
  dismissLoadingIndicator();
  if (success) {
    handleLoginSuccess();
  } else if (error && error->localizedDescription()) {
    showErrorAlert(*error->localizedDescription());
  }
}

void ZarnForgotPasswordViewController::handleLoginSuccess() {
  // The confirmation goes through pushContinuingFlow, the same route the login form uses to open
  // this screen.
  pushContinuingFlow(ZarnPostResetPasswordViewController::create());
}

void ZarnForgotPasswordViewController::onMaybeButtonTapped() {
  // With no navigation controller, the tap does nothing.
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

bool ZarnForgotPasswordViewController::textFieldShouldReturn(ui::TextField& field) {
  // Returning true here, unlike the other sign-in forms: return does not move to another field,
  // and the only field just gives up focus.
  field.resignFirstResponder();
  return true;
}
