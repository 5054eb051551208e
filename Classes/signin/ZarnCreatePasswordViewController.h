#pragma once
// The create-password screen: a person who signed in with Facebook but has no e-mail account of the
// service creates one. The address comes prefilled from the Facebook profile; the person gives a
// password twice, and the account is registered with the Facebook first and last name, the Facebook
// birthday (1 January 1980 when Facebook gives none) and the Facebook access token, which ties the
// two accounts. Afterwards the one-time post-login screen follows, or the flow is left.
//
// Its openers: the landing screen's and the login form's Facebook sign-in (the form passes
// isFromSetting on), and the friends screen, which sets skipPostLoginView. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Classes/signin/ZMEmailRegistrationModel.h"
#include "Classes/signin/ZarnRegistrationBaseViewController.h"
#include "platform/ui/TextField.h"

class FieldWithSpacing;
class LabelWithLineSpacing;

class ZarnCreatePasswordViewController : public ZarnRegistrationBaseViewController, public ui::TextFieldDelegate {
public:
  static constexpr int kFirstTitleTag = 200;
  static constexpr int kSecondTitleTag = 201;
  static constexpr int kPasswordFieldTag = 600;
  static constexpr int kConfirmFieldTag = 601;
  // Registered when the Facebook profile has no birthday.
  static constexpr std::string_view kDefaultBirthday = "01/01/1980";

  static std::shared_ptr<ZarnCreatePasswordViewController> create() {
    return std::make_shared<ZarnCreatePasswordViewController>();
  }

  const std::shared_ptr<FieldWithSpacing>& emailField() const { return emailField_; }
  const std::shared_ptr<FieldWithSpacing>& passwordField() const { return passwordField_; }
  const std::shared_ptr<FieldWithSpacing>& confirmPwField() const { return confirmPwField_; }
  const std::shared_ptr<ui::Button>& signupButton() const { return signupButton_; }
  const std::shared_ptr<LabelWithLineSpacing>& firstTitle() const { return firstTitle_; }
  const std::shared_ptr<LabelWithLineSpacing>& secondTitle() const { return secondTitle_; }

  void viewDidLoad() override;
  ui::Float firstNonTitleFieldOffsetY() const override { return titleLabelsOffsetY() + titleLabelsHeight(); }
  void adjustContentPosition() override;

  // The local tests, in order; the first failure shows the inline error on its field.
  bool checkAllFields();
  void onSignupButtonTapped();
  // Leaves the whole flow: dismissed when presented, else back to its stack's root.
  void onMaybeButtonTapped() override;

  bool textFieldShouldReturn(ui::TextField& field) override;
  // A typed space is refused in every field.
  bool shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                     const std::string& replacement) override;

private:
  void registrationFinished(bool success, std::int64_t code, const std::optional<zarn::Error>& error);
  void showFieldError(const std::shared_ptr<ui::View>& field, const std::string& message);
  void fadeTitles(double alpha, ns::TimeInterval duration, std::function<void()> then = {});

  ZMEmailRegistrationModel registrationModel_;
  std::shared_ptr<LabelWithLineSpacing> firstTitle_;
  std::shared_ptr<LabelWithLineSpacing> secondTitle_;
  std::shared_ptr<FieldWithSpacing> emailField_;
  std::shared_ptr<FieldWithSpacing> passwordField_;
  std::shared_ptr<FieldWithSpacing> confirmPwField_;
  std::shared_ptr<ui::Button> signupButton_;
};

// The Facebook birthday ("MM/dd/yyyy", month first) as a date at the start of that day in the
// device's time zone; none when the text does not have that shape.
std::optional<ns::WallTime> facebookBirthday(std::string_view text);
