#pragma once
// The e-mail sign-up form: first and last name, e-mail address, password and its confirmation, and
// the date of birth chosen on a date picker that slides up over a dimmed page. The form is tested
// locally (nine checks in order, the first failure named on its field); then the service is asked
// whether the address is taken: a free address, or one only a Facebook account uses, registers a
// new e-mail account; one an e-mail account uses opens the account-exists screen with the address.
// After a registration the one-time post-login screen follows, or the flow is left.
//
// Its openers set two things before pushing it:
//
// | opener                                | isFromSetting        | signupSuccessUIBehavior        |
// |---------------------------------------|----------------------|--------------------------------|
// | the landing screen                    | false                | 0                              |
// | the login form's sign-up line         | the form's           | the form's loginSuccessUIBehavior |
//
// The date picker is made on its first opening, bounded by 100 years ago and today, and starts at
// 1 January 1980; closing it takes its date even when the person did not move it. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Classes/signin/ZMEmailRegistrationModel.h"
#include "Classes/signin/ZarnRegistrationBaseViewController.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Picker.h"
#include "platform/ui/TextField.h"

class FieldWithSpacing;

class ZarnSignupViewController : public ZarnRegistrationBaseViewController, public ui::TextFieldDelegate {
public:
  static constexpr int kFirstNameTag = 500;
  static constexpr int kLastNameTag = 501;
  static constexpr int kEmailTag = 502;
  static constexpr int kPasswordTag = 503;
  static constexpr int kConfirmTag = 504;

  // What follows a registration.
  static constexpr unsigned kSignupSuccessMayShowPostLogin = 0;
  static constexpr unsigned kSignupSuccessNeverShowsPostLogin = 1;

  static std::shared_ptr<ZarnSignupViewController> create() { return std::make_shared<ZarnSignupViewController>(); }

  unsigned signupSuccessUIBehavior() const { return signupSuccessUIBehavior_; }
  void setSignupSuccessUIBehavior(unsigned behavior) { signupSuccessUIBehavior_ = behavior; }

  const std::shared_ptr<FieldWithSpacing>& firstnameField() const { return firstnameField_; }
  const std::shared_ptr<FieldWithSpacing>& lastnameField() const { return lastnameField_; }
  const std::shared_ptr<FieldWithSpacing>& emailField() const { return emailField_; }
  const std::shared_ptr<FieldWithSpacing>& passwordField() const { return passwordField_; }
  const std::shared_ptr<FieldWithSpacing>& confirmPwField() const { return confirmPwField_; }
  const std::shared_ptr<ui::View>& dobBaseView() const { return dobBaseView_; }
  const std::shared_ptr<ui::Button>& monthButton() const { return monthButton_; }
  const std::shared_ptr<ui::Button>& dayButton() const { return dayButton_; }
  const std::shared_ptr<ui::Button>& yearButton() const { return yearButton_; }
  const std::shared_ptr<ui::Button>& signupButton() const { return signupButton_; }
  // Null until the picker is first opened.
  const std::shared_ptr<ui::View>& backviewForPicker() const { return backviewForPicker_; }
  const std::shared_ptr<ui::DatePicker>& datePicker() const { return datePicker_; }
  // The date last read from the picker (0 until then).
  int currentSelectedYear() const { return currentSelectedYear_; }
  int currentSelectedMonth() const { return currentSelectedMonth_; }
  int currentSelectedDay() const { return currentSelectedDay_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void adjustContentPosition() override;

  // The local tests, in order; the first failure shows the inline error on its field.
  bool checkAllFields();
  void onSignupButtonTapped();
  // Back exactly one screen.
  void onMaybeButtonTapped() override;

  void bringUpDatePicker();
  void bringDownDatePicker();
  // Takes the picker's day, month and year into the three buttons.
  void onDatePickerChanged();
  // A tap on the dimmed page outside the picker closes it.
  void onTapGestureRecognized(ui::GestureRecognizer& recognizer);

  // Return moves to the next field, and closes the keyboard on the confirmation.
  bool textFieldShouldReturn(ui::TextField& field) override;
  // A typed space is refused in the e-mail and password fields; the names take spaces.
  bool shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                     const std::string& replacement) override;

private:
  void buildDateOfBirthGroup(ui::Float y);
  std::shared_ptr<ui::Button> addDateButton(std::string_view titleKey, void (ZarnSignupViewController::*action)());
  void makeDatePicker();
  void showFieldError(const std::shared_ptr<ui::View>& field, std::string_view messageKey);
  // Scrolls the errored field and its message into the visible part.
  void revealFieldError();
  void availabilityChecked(bool success, std::int64_t status, const std::optional<zarn::Error>& error);
  void registerAccount();
  void registrationFinished(bool success, std::int64_t code, const std::optional<zarn::Error>& error);
  std::optional<ns::WallTime> pickedDate() const;

  unsigned signupSuccessUIBehavior_ = kSignupSuccessMayShowPostLogin;
  ZMEmailRegistrationModel registrationModel_;
  std::shared_ptr<FieldWithSpacing> firstnameField_;
  std::shared_ptr<FieldWithSpacing> lastnameField_;
  std::shared_ptr<FieldWithSpacing> emailField_;
  std::shared_ptr<FieldWithSpacing> passwordField_;
  std::shared_ptr<FieldWithSpacing> confirmPwField_;
  std::shared_ptr<ui::View> dobBaseView_;
  std::shared_ptr<ui::Button> monthButton_;
  std::shared_ptr<ui::Button> dayButton_;
  std::shared_ptr<ui::Button> yearButton_;
  std::shared_ptr<ui::Button> signupButton_;
  std::shared_ptr<ui::View> backviewForPicker_;
  std::shared_ptr<ui::DatePicker> datePicker_;
  std::shared_ptr<ui::TapGestureRecognizer> pickerTap_;
  int currentSelectedMonth_ = 0;
  int currentSelectedDay_ = 0;
  int currentSelectedYear_ = 0;
};
