/*
 * Builds and runs the e-mail sign-up form on top of the registration base controller. viewDidLoad
 * lays out the five text fields, the date-of-birth group with its three buttons, the sign-up
 * button and the base's second button inside the base's scroll view. adjustContentPosition later
 * re-stacks the same views and slots the error label in above whichever one is errored. The date
 * picker and its dimming backdrop are made only by the first bringUpDatePicker, and the submitted
 * birthday is read from datePicker_, so the date checks depend on the picker having been opened. A
 * sign-up tap runs checkAllFields, then the availability check, then registration, each later step
 * continuing in a callback bound through ns::bindWeak.
 */
#include "Classes/signin/ZarnSignupViewController.h"

#include <algorithm>

#include <fmt/format.h>

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/interface/ViewGeometry.h"
#include "Classes/session/ZMSession.h"
#include "Classes/signin/FieldWithSpacing.h"
#include "Classes/signin/SignInStyle.h"
#include "Classes/signin/ZarnAccountExistsViewController.h"
#include "Classes/signin/ZarnPostLoginViewController.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextMetrics.h"

namespace {

using zarn::signin::kSideMargin;
// Top of the first field in the scroll view; it is also handed to the base as the first non-title
// field offset, which adjustContentPosition reads back when no error is shown.
constexpr ui::Float kFieldsTop = 30;
using zarn::signin::kFieldHeight;
using zarn::signin::kGap;
// The label and the row of date buttons are laid out inside this height.
constexpr ui::Float kDateGroupHeight = 90;
// Cap on the date label's measured height; its width is capped by the password field's width.
constexpr ui::Float kDateLabelMaxHeight = 40;
// Opening and closing the picker share this duration, so the two animations mirror each other.
constexpr ns::TimeInterval kPickerAnimation = 0.3;
// The picker's resting look while it is down, and how far above the keyboard-high page the form
// scrolls while it is up.
constexpr double kPickerDownAlpha = 0.2;
constexpr ui::Float kPickerScrollMargin = 120;
// The picker's earliest date is this many Gregorian years before now.
constexpr int kPickerYears = 100;
// Where the picker starts.
constexpr std::string_view kInitialBirthday = "01/01/1980";

// Two digits for days and months: "07", "12".
std::string twoDigits(int value) { return value < 10 ? fmt::format("0{}", value) : fmt::format("{}", value); }

}  // namespace

// Calls the base first, then builds from top to bottom: each view's y comes from the bottom of the
// view before it, so reordering or resizing one step moves every later view.
void ZarnSignupViewController::viewDidLoad() {
  ZarnRegistrationBaseViewController::viewDidLoad();
  const ui::Float width = viewWidth();
  setErrorAnimatingDistance(90);
  setFirstNonTitleFieldOffsetY(kFieldsTop);

  // The five text fields in screen order; the pointer lets the loop store each new field straight
  // into its member.
  struct FormRow {
    std::shared_ptr<FieldWithSpacing>* field;
    const char* placeholderKey;
    int tag;
  };
  const FormRow rows[] = {
      {&firstnameField_, "registration_place_holder_first_name", kFirstNameTag},
      {&lastnameField_, "registration_place_holder_last_name", kLastNameTag},
      {&emailField_, "registration_place_holder_email_address", kEmailTag},
      {&passwordField_, "registration_place_holder_password_min_characters", kPasswordTag},
      {&confirmPwField_, "registration_place_holder_password_confirm", kConfirmTag},
  };
  // Example: if kFieldHeight were 40 and kGap 10, the fields would start at 30, 80, 130, 180 and
  // 230.
  ui::Float y = kFieldsTop;
  for (const auto& row : rows) {
    *row.field = addFormField(ui::Rect(kSideMargin, y, width - 2 * kSideMargin, kFieldHeight), row.placeholderKey);
    (*row.field)->setTag(row.tag);
    (*row.field)->setReturnKeyType(row.tag == kConfirmTag ? ui::ReturnKeyType::Default : ui::ReturnKeyType::Next);
    y += kFieldHeight + kGap;
  }
  // Keyboard and capitalization traits are set after the loop, because the table carries only the
  // placeholder and the tag.
  emailField_->setKeyboardType(ui::KeyboardType::EmailAddress);
  emailField_->setAutocapitalizationType(ui::TextAutocapitalizationType::None);
  passwordField_->setSecureTextEntry(true);
  confirmPwField_->setSecureTextEntry(true);

  // Two gaps below the confirmation field, one more than the spacing between fields.
  buildDateOfBirthGroup(zarn::bottom(*confirmPwField_) + 2 * kGap);

  // The tap handler is bound to this controller's weak pointer rather than to a raw this.
  signupButton_ = addFormButton("blue_login_button", ns::localizedString("registration_email_signup_button"),
                                ns::bindWeak(weak_from_this(), &ZarnSignupViewController::onSignupButtonTapped));
  // Centered horizontally under the date group.
  zarn::setOrigin(*signupButton_,
                  ui::Point{(width - zarn::width(*signupButton_)) / 2, zarn::bottom(*dobBaseView_) + kGap});

  // The base draws its second button and returns that button's bottom edge, which sets the
  // scrollable height with one gap of padding.
  const ui::Float maybeBottom = drawMaybeButtonAtY(zarn::bottom(*signupButton_) + kGap);
  scrollView()->setContentSize(ui::Size(width, maybeBottom + kGap));
}

// Builds the date-of-birth container at y in the scroll view: a clear, rounded view inset by kGap
// on each side, holding a bold label and three buttons. Its children are placed in the container's
// own coordinates, not the scroll view's.
void ZarnSignupViewController::buildDateOfBirthGroup(ui::Float y) {
  const ui::Float width = viewWidth();
  dobBaseView_ = ui::View::create(ui::Rect(kGap, y, width - 2 * kGap, kDateGroupHeight));
  dobBaseView_->setBackgroundColor(ui::Color::clearColor());
  dobBaseView_->layer().cornerRadius = 4;
  scrollView()->addSubview(dobBaseView_);

  auto label = ui::Label::create();
  label->setText(ns::localizedString("registration_dob_label"));
  label->setFont(ui::Font::fontWithName("ProximaNovaA-Bold", 16));
  label->setTextColor(zarn::signin::textGrey());
  label->setBackgroundColor(ui::Color::clearColor());
  // Measures the wrapped text so the label is exactly as tall as its text, up to
  // kDateLabelMaxHeight; the buttons then sit 5 points below that height.
  const ui::Size labelSize =
      ui::sizeWithFont(label->text(), label->font(), ui::Size(zarn::width(*passwordField_), kDateLabelMaxHeight));
  label->setFrame(ui::Rect(ui::Point{kGap, 0}, labelSize));
  dobBaseView_->addSubview(label);

  // The buttons are made before any of them is placed, because the spacing needs the month
  // button's fitted width. All three share one action, so it does not matter which of them was
  // tapped.
  monthButton_ = addDateButton("registration_place_holder_month", &ZarnSignupViewController::bringUpDatePicker);
  dayButton_ = addDateButton("registration_place_holder_day", &ZarnSignupViewController::bringUpDatePicker);
  yearButton_ = addDateButton("registration_place_holder_year", &ZarnSignupViewController::bringUpDatePicker);
  const ui::Float buttonsTop = zarn::height(*label) + 5;
  const ui::Float monthWidth = zarn::width(*monthButton_);
  // Spreads three buttons over the width minus both side margins: step is one month-button width
  // plus half the spare space. Example: width 320, side margin 20 and month width 80 give spare
  // (320 - 40 - 240) / 2 = 20 and step 100, so the origins are kGap, kGap + 100 and kGap + 200.
  // The day and year buttons are spaced as though they were as wide as the month button.
  const ui::Float step = monthWidth + (width - 2 * kSideMargin - 3 * monthWidth) / 2;
  zarn::setOrigin(*monthButton_, ui::Point{kGap, buttonsTop});
  zarn::setOrigin(*dayButton_, ui::Point{kGap + step, buttonsTop});
  zarn::setOrigin(*yearButton_, ui::Point{kGap + 2 * step, buttonsTop});
}

// Makes one date button with the shared look and adds it to dobBaseView_, so that view must
// already exist. sizeToFit runs after the title, font and insets are set, so the fitted size
// includes all of them; the right inset of 25 keeps the left-aligned title away from the right
// edge.
std::shared_ptr<ui::Button> ZarnSignupViewController::addDateButton(std::string_view titleKey,
                                                                    void (ZarnSignupViewController::*action)()) {
  auto button = ui::Button::create();
  button->setBackgroundImage(ui::Image::imageNamed("registration_dob_button"), ui::ControlStateNormal);
  button->setTitle(ns::localizedString(titleKey), ui::ControlStateNormal);
  button->setTitleColor(zarn::signin::textGrey(), ui::ControlStateNormal);
  button->titleLabel()->setFont(ui::Font::fontWithName("ProximaNovaA-Reg", 16));
  button->titleLabel()->setAdjustsFontSizeToFitWidth(true);
  button->setTitleEdgeInsets(ui::EdgeInsets{0, 10, 0, 25});
  button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
  button->sizeToFit();
  button->addTarget(this, ns::bindWeak(weak_from_this(), action), ui::ControlEventTouchUpInside);
  dobBaseView_->addSubview(button);
  return button;
}

// Both sign-up analytics events fire each time the view is about to appear, not only after the
// first load.
void ZarnSignupViewController::viewWillAppear(bool animated) {
  ZarnRegistrationBaseViewController::viewWillAppear(animated);
  AnalyticsManager::defaultManager().logInitiateSignup();
  AnalyticsManager::defaultManager().logEmailSignupFormView();
}

// Re-stacks the rows after the base changes its error state. Rows go down in order with kGap
// between them; when the error UI is on, the error label is placed directly above the errored row
// and pushes everything below it down by the label's height. The sign-up button and the base's
// second button follow, and the content size is recomputed from them.
void ZarnSignupViewController::adjustContentPosition() {
  ZarnRegistrationBaseViewController::adjustContentPosition();
  const ui::Float width = viewWidth();
  const ui::Float x = (width - zarn::width(*emailField_)) / 2;
  ui::Float y = isFieldErrorUIOn() ? firstNonTitleFieldOffsetYErrorMode() : firstNonTitleFieldOffsetY();
  const auto errored = erroredField();
  // Same order as in viewDidLoad. erroredField is compared by pointer against these entries, so
  // the label is placed only when the errored view is one of these shared pointers.
  const std::shared_ptr<ui::View> rows[] = {firstnameField_, lastnameField_,  emailField_,
                                            passwordField_,  confirmPwField_, dobBaseView_};
  for (const auto& row : rows) {
    if (isFieldErrorUIOn() && errored == row && fieldErrorLabel()) {
      zarn::setOrigin(*fieldErrorLabel(), ui::Point{x, y});
      y += zarn::height(*fieldErrorLabel());
    }
    // The date group's own inset lines its contents up with the fields.
    zarn::setOrigin(*row, ui::Point{row == dobBaseView_ ? x - kGap : x, y});
    y += zarn::height(*row) + kGap;
  }
  zarn::setOrigin(*signupButton_, ui::Point{x, y});
  zarn::setOrigin(*maybeButton(), ui::Point{x, y + zarn::height(*signupButton_) + kGap});
  // The content ends at the bottom of the second button plus two gaps.
  scrollView()->setContentSize(
      ui::Size(width, y + zarn::height(*signupButton_) + kGap + zarn::height(*maybeButton()) + 2 * kGap));
}

// ---- The date picker ----

void ZarnSignupViewController::makeDatePicker() {
  // Builds the picker once. A half-black backdrop covering the whole view is inserted just above
  // the scroll view so that it dims the form; it starts fully transparent, and its tap recognizer
  // closes the picker. The picker itself waits just below the bottom edge.
  const ui::Rect bounds = view()->bounds();
  backviewForPicker_ = ui::View::create(bounds);
  backviewForPicker_->setBackgroundColor(ui::Color::blackColor().withAlpha(0.5));
  backviewForPicker_->setAlpha(0);
  pickerTap_ = std::make_shared<ui::TapGestureRecognizer>();
  pickerTap_->addTarget(this, ns::bindWeak(weak_from_this(), &ZarnSignupViewController::onTapGestureRecognized));
  backviewForPicker_->addGestureRecognizer(pickerTap_);
  view()->insertSubviewAbove(backviewForPicker_, scrollView());

  // Made with no height, the picker keeps its standard one.
  datePicker_ = ui::DatePicker::create(ui::Rect(0, bounds.height(), bounds.width(), 0));
  zarn::setWidth(*datePicker_, bounds.width());
  datePicker_->setDatePickerMode(ui::DatePickerMode::Date);
  datePicker_->setAlpha(kPickerDownAlpha);
  // The date bounds are read from the clock once, when the picker is made, not on each opening.
  const ns::WallTime now = ns::Clock::current().now();
  datePicker_->setMinimumDate(gregorianYearsBefore(now, kPickerYears));
  datePicker_->setMaximumDate(now);
  // Parses the starting birthday with the model's birthday format in the default time zone; if the
  // parse fails, the picker keeps its own default date.
  const auto start =
      ns::DateFormatter::fixedFormat(ZMEmailRegistrationModel::kBirthdayFormat, ns::TimeZone::defaultName())
          .dateFromString(kInitialBirthday);
  if (start) datePicker_->setDate(*start);
  // Every wheel change updates the three buttons at once.
  datePicker_->addTarget(this, ns::bindWeak(weak_from_this(), &ZarnSignupViewController::onDatePickerChanged),
                         ui::ControlEventValueChanged);
  backviewForPicker_->addSubview(datePicker_);
}

// First takes the keyboard away from all five fields, since the picker takes its place. Then,
// animated, the picker slides up onto the bottom edge, the backdrop fades in, and the scroll view
// shrinks to the page height minus kKeyboardHeight, scrolled so the lower part of the form sits
// above the picker.
void ZarnSignupViewController::bringUpDatePicker() {
  for (const auto& field : {firstnameField_, lastnameField_, emailField_, passwordField_, confirmPwField_}) {
    field->resignFirstResponder();
  }
  if (!datePicker_) makeDatePicker();
  const ui::Rect bounds = view()->bounds();
  ui::View::animateWithDuration(
      kPickerAnimation, 0, ui::AnimationOptionAllowAnimatedContent,
      [this, bounds] {
        datePicker_->setAlpha(1);
        backviewForPicker_->setAlpha(1);
        zarn::setTop(*datePicker_, bounds.height() - zarn::height(*datePicker_));
        const ui::Float scrollHeight = bounds.height() - kKeyboardHeight;
        scrollView()->setFrame(ui::Rect(0, 0, bounds.width(), scrollHeight));
        // A form shorter than the page (a tablet's) has nothing to scroll: it stays at its top.
        const ui::Float hidden = scrollView()->contentSize().height - scrollHeight;
        // The offset is the hidden part less kPickerScrollMargin, kept between 0 and the hidden
        // part. Example: content 900 in a 500-high scroll view hides 400, so the offset is 280;
        // content 550 hides 50, and 50 - 120 clamps to 0.
        const ui::Float offset = std::clamp<ui::Float>(hidden - kPickerScrollMargin, 0, std::max<ui::Float>(hidden, 0));
        scrollView()->setContentOffset(ui::Point{0, offset});
      },
      [](bool) {});
}

// Acts only on a finished tap, and only once the picker exists. The tap point is converted into
// the picker's coordinates, so a tap on the picker is ignored and a tap anywhere else on the
// backdrop closes it.
void ZarnSignupViewController::onTapGestureRecognized(ui::GestureRecognizer& recognizer) {
  if (recognizer.state() != ui::GestureRecognizer::State::Ended || !datePicker_) return;
  if (datePicker_->bounds().contains(recognizer.locationInView(datePicker_.get()))) return;
  bringDownDatePicker();
}

// Copies the shown wheels into the buttons before anything moves, then reverses the opening: the
// picker goes back below the bottom edge at its resting alpha, the backdrop turns transparent, and
// the scroll view returns to full height, scrolled to the top.
void ZarnSignupViewController::bringDownDatePicker() {
  if (!datePicker_) return;
  onDatePickerChanged();
  const ui::Rect bounds = view()->bounds();
  ui::View::animateWithDuration(
      kPickerAnimation, 0, ui::AnimationOptionAllowAnimatedContent,
      [this, bounds] {
        datePicker_->setAlpha(kPickerDownAlpha);
        backviewForPicker_->setAlpha(0);
        zarn::setTop(*datePicker_, bounds.height());
        scrollView()->setFrame(ui::Rect(0, 0, bounds.width(), bounds.height()));
        scrollView()->setContentOffset(ui::Point{0, 0});
      },
      [](bool) {});
}

void ZarnSignupViewController::onDatePickerChanged() {
  if (!datePicker_) return;
  // Stores what the wheels show rather than the picker's date; the birthday that gets submitted
  // comes from pickedDate. Example: wheels showing 1980, 1, 7 give the buttons 07, 01 and 1980.
  const auto wheels = datePicker_->shownWheels();
  currentSelectedYear_ = wheels.year;
  currentSelectedMonth_ = wheels.month;
  currentSelectedDay_ = wheels.day;
  dayButton_->setTitle(twoDigits(wheels.day), ui::ControlStateNormal);
  monthButton_->setTitle(twoDigits(wheels.month), ui::ControlStateNormal);
  yearButton_->setTitle(fmt::format("{}", wheels.year), ui::ControlStateNormal);
}

std::optional<ns::WallTime> ZarnSignupViewController::pickedDate() const {
  // Empty only before the first opening; once the picker exists it always yields a date, so
  // opening and closing it without a change still counts as a birthday.
  if (!datePicker_) return std::nullopt;
  return datePicker_->date();
}

// ---- Local tests ----

bool ZarnSignupViewController::checkAllFields() {
  // The chain stops at the first failure, so each tap marks at most one field. Emptiness is tested
  // before validity, so an empty name gets the not-filled message rather than the invalid one.
  const std::string& firstName = firstnameField_->text();
  const std::string& lastName = lastnameField_->text();
  // The password is wrapped in ns::Secret for both password checks; the confirmation is wrapped
  // only for the comparison.
  const ns::Secret password(passwordField_->text());
  if (firstName.empty()) {
    showFieldError(firstnameField_, "registration_field_check_not_filled");
  } else if (!registrationModel_.validateFirstName(firstName)) {
    showFieldError(firstnameField_, "registration_field_check_name_not_valid");
  } else if (lastName.empty()) {
    showFieldError(lastnameField_, "registration_field_check_not_filled");
  } else if (!registrationModel_.validateLastName(lastName)) {
    showFieldError(lastnameField_, "registration_field_check_name_not_valid");
  } else if (!registrationModel_.validateEmailAddress(emailField_->text())) {
    showFieldError(emailField_, "registration_field_check_invalid_email");
  } else if (!registrationModel_.validatePasswordLength(password)) {
    showFieldError(passwordField_, "registration_field_check_password_less_than_6");
  } else if (!registrationModel_.validatePassword(password, ns::Secret(confirmPwField_->text()))) {
    showFieldError(confirmPwField_, "registration_field_check_password_mismatch");
  } else if (!pickedDate()) {
    showFieldError(dobBaseView_, "registration_field_check_no_dob");
  } else if (!registrationModel_.validateDateOfBirth(pickedDate())) {
    showFieldError(dobBaseView_, "registration_not_eligible_error");
  } else {
    return true;
  }
  return false;
}

// The form is taller than a phone's screen: the person who scrolled down to the sign-up button
// is brought to the field and its message, wherever they are.
void ZarnSignupViewController::showFieldError(const std::shared_ptr<ui::View>& field, std::string_view messageKey) {
  // The base animates the message in and calls revealFieldError through its callback;
  // revealFieldError also runs right away, so it runs once now and once more from the base.
  animateInErrorMessagesForField(field, ns::localizedString(messageKey),
                                 ns::bindWeak(weak_from_this(), &ZarnSignupViewController::revealFieldError));
  revealFieldError();
}

// Does nothing when no field is errored; otherwise it scrolls to the errored view's frame, widened
// to include the error label when there is one.
void ZarnSignupViewController::revealFieldError() {
  const auto field = erroredField();
  if (!field) return;
  ui::Rect shown = field->frame();
  if (const auto label = fieldErrorLabel()) shown = shown.unionWith(label->frame());
  scrollView()->scrollRectToVisible(shown, true);
}

// ---- Submission ----

void ZarnSignupViewController::onSignupButtonTapped() {
  // The keyboard is closed and the attempt is logged before the checks, so failed attempts are
  // logged too. An earlier error message is animated out only once every check passes.
  resignScrollViewResponders();
  AnalyticsManager::defaultManager().logInitiateEmailSignup();
  if (!checkAllFields()) return;
  animateOutErrorMessageWithCompletion();
  showLoadingIndicatorWithMessage(ns::localizedString("registration_loading_message_signup"));
  // The loading indicator stays up across the availability check and, when the address is free,
  // the registration as well; each way out dismisses it.
  registrationModel_.checkEmailAvailability(
      emailField_->text(), ns::bindWeak(weak_from_this(), &ZarnSignupViewController::availabilityChecked));
}

void ZarnSignupViewController::availabilityChecked(bool success, std::int64_t status,
                                                   const std::optional<zarn::Error>& error) {
  // A transport failure shows the error's own description when it has one, and the generic server
  // message otherwise.
  if (!success) {
    dismissLoadingIndicator();
    showErrorAlert(error && error->localizedDescription() ? *error->localizedDescription()
                                                          : ns::localizedString("alert_msg_server_error"));
    return;
  }
  switch (status) {
    case ZMEmailRegistrationModel::kEmailFree:
    case ZMEmailRegistrationModel::kEmailUsedByFacebookOnly:
      registerAccount();  // the indicator stays up
      return;
    case ZMEmailRegistrationModel::kEmailUsedByEmailAccount:
    case ZMEmailRegistrationModel::kEmailUsedByBoth: {
      dismissLoadingIndicator();
      // The typed address is handed to the account-exists screen.
      auto exists = ZarnAccountExistsViewController::initWithEmail(emailField_->text());
      pushContinuingFlow(exists);
      return;
    }
    default:
      // An unknown code only logs and hides the indicator, leaving the person on the form without
      // a message.
      ns::logf(ns::LogLevel::Warning, "***ZarnSignupViewController: unknown availability status {}", status);
      dismissLoadingIndicator();
      return;
  }
}

void ZarnSignupViewController::registerAccount() {
  // The birthday is the picker's full date from pickedDate; the sixth argument is an empty
  // ns::Secret.
  registrationModel_.registerUser(firstnameField_->text(), lastnameField_->text(), emailField_->text(),
                                  ns::Secret(passwordField_->text()), pickedDate(), ns::Secret(),
                                  ns::bindWeak(weak_from_this(), &ZarnSignupViewController::registrationFinished));
}

void ZarnSignupViewController::registrationFinished(bool success, std::int64_t,
                                                    const std::optional<zarn::Error>& error) {
  // Hides the indicator on every outcome first; a failure without a localized description shows no
  // alert.
  dismissLoadingIndicator();
  if (!success) {
    if (error && error->localizedDescription()) showErrorAlert(*error->localizedDescription());
    return;
  }
  ns::log("REGISTRATION SUCCESS");
  // Marks the session user as not a legacy Facebook user; then the opener's chosen behavior
  // decides between the post-login screen and leaving the flow.
  ZMSession::sharedInstance().setIsCurrentUserLegacyFBUser(false);
  AnalyticsManager::defaultManager().logEmailSignupSuccess();
  showPostLoginOrLeave(signupSuccessUIBehavior_ == kSignupSuccessMayShowPostLogin,
                       ZarnPostLoginViewController::kAfterSignup);
}

// ---- The other ways on ----

void ZarnSignupViewController::onMaybeButtonTapped() {
  // Does nothing when the controller is not inside a navigation controller.
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

bool ZarnSignupViewController::textFieldShouldReturn(ui::TextField& field) {
  // Returning false stops the field's default return handling; moveToNextField does the moving.
  moveToNextField(field);
  return false;
}

bool ZarnSignupViewController::shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange,
                                                             const std::string& replacement) {
  // Only a replacement that is exactly one space is refused; pasted text that contains spaces
  // still goes in.
  const bool refusesSpaces =
      &field == emailField_.get() || &field == passwordField_.get() || &field == confirmPwField_.get();
  return !(refusesSpaces && replacement == " ");
}
