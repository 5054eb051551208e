#pragma once
// The forgot-password screen: two title lines, the account's e-mail address and a submit button
// that asks the service to send the password-reset mail; after it the reset confirmation is
// pushed. Its back button pops this one screen. Main thread only.

#include <cstdint>
#include <memory>

#include "Classes/signin/ZMEmailLoginModel.h"
#include "Classes/signin/ZarnRegistrationBaseViewController.h"
#include "platform/ui/TextField.h"

class FieldWithSpacing;
class LabelWithLineSpacing;

class ZarnForgotPasswordViewController : public ZarnRegistrationBaseViewController, public ui::TextFieldDelegate {
public:
  static constexpr int kFirstTitleTag = 200;
  static constexpr int kSecondTitleTag = 201;

  static std::shared_ptr<ZarnForgotPasswordViewController> create() {
    return std::make_shared<ZarnForgotPasswordViewController>();
  }

  const std::shared_ptr<FieldWithSpacing>& emailField() const { return emailField_; }
  const std::shared_ptr<ui::Button>& submitButton() const { return submitButton_; }

  void viewDidLoad() override;
  // The local tests: an address is given and has the e-mail shape.
  bool checkAllFields();
  void onSubmitButtonTapped();
  // Pushes the reset confirmation.
  void handleLoginSuccess();
  void onMaybeButtonTapped() override;
  // Return only closes the keyboard.
  bool textFieldShouldReturn(ui::TextField& field) override;

private:
  void resetFinished(bool success, std::int64_t code, const std::optional<zarn::Error>& error);
  void showFieldError(const std::string& message);
  void fadeTitles(double alpha, ns::TimeInterval duration, std::function<void()> then = {});

  ZMEmailLoginModel loginModel_;
  std::shared_ptr<LabelWithLineSpacing> firstTitle_;
  std::shared_ptr<LabelWithLineSpacing> secondTitle_;
  std::shared_ptr<FieldWithSpacing> emailField_;
  std::shared_ptr<ui::Button> submitButton_;
};
