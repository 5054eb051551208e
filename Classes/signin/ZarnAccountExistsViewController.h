#pragma once
// The screen for an address that an e-mail account already uses: it asks for that account's
// password and logs in; opened from a Facebook sign-in (needsLinkFBAccount) it then links the
// Facebook account to the e-mail account. Afterwards the one-time post-login screen follows, or the
// flow is left.
//
// Its openers:
//
// | opener                                      | email            | needsLinkFBAccount | other           |
// |---------------------------------------------|------------------|--------------------|-----------------|
// | the sign-up screen (an e-mail account)      | the typed one    | false              | isFromSetting   |
// | the landing screen's Facebook sign-in       | Facebook's       | true               |                 |
// | the login form's Facebook sign-in           | Facebook's       | true               | isFromSetting   |
// | the friends screen                          | Facebook's       | true               | skipPostLoginView |
//
// The person is signed in as soon as the log-in succeeds, whatever the link's outcome: a refused
// link leaves the person on this screen, and another tap logs in again and retries the link. The
// loading indicator stays up from the tap to the end of the link, and always goes away. Main
// thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Classes/signin/LabelButtonHalfRight.h"
#include "Classes/signin/ZMEmailLoginModel.h"
#include "Classes/signin/ZarnRegistrationBaseViewController.h"
#include "platform/ui/TextField.h"

class FieldWithSpacing;
class LabelWithLineSpacing;

class ZarnAccountExistsViewController : public ZarnRegistrationBaseViewController, public ui::TextFieldDelegate {
public:
  static constexpr int kFirstTitleTag = 200;
  static constexpr int kSecondTitleTag = 201;

  // `email` fixes the address field; none leaves it empty and editable.
  explicit ZarnAccountExistsViewController(std::optional<std::string> email) : email_(std::move(email)) {}
  static std::shared_ptr<ZarnAccountExistsViewController> initWithEmail(std::optional<std::string> email) {
    return std::make_shared<ZarnAccountExistsViewController>(std::move(email));
  }

  const std::optional<std::string>& email() const { return email_; }
  // A successful log-in goes on to link the Facebook account the person signed in with.
  bool needsLinkFBAccount() const { return needsLinkFBAccount_; }
  void setNeedsLinkFBAccount(bool value) { needsLinkFBAccount_ = value; }
  const std::shared_ptr<FieldWithSpacing>& emailField() const { return emailField_; }
  const std::shared_ptr<FieldWithSpacing>& passwordField() const { return passwordField_; }
  const std::shared_ptr<LabelButtonHalfRight>& forgot() const { return forgot_; }
  // The log-in button.
  const std::shared_ptr<ui::Button>& signupButton() const { return signupButton_; }
  const std::shared_ptr<LabelWithLineSpacing>& firstTitle() const { return firstTitle_; }
  const std::shared_ptr<LabelWithLineSpacing>& secondTitle() const { return secondTitle_; }

  void viewDidLoad() override;
  ui::Float firstNonTitleFieldOffsetY() const override { return titleLabelsOffsetY() + titleLabelsHeight(); }
  void adjustContentPosition() override;

  // The local tests, in order; the first failure shows the inline error on its field.
  bool checkAllFields();
  void onLoginButtonTapped();
  // Back exactly one screen.
  void onMaybeButtonTapped() override;
  void onForgotPasswordTapped();

  bool textFieldShouldReturn(ui::TextField& field) override;
  // A typed space is refused.
  bool shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                     const std::string& replacement) override;

private:
  void loginFinished(bool success, std::int64_t code, const std::optional<zarn::Error>& error);
  void linkFinished(bool success, int status, const std::optional<zarn::Error>& error);
  void showFieldError(const std::shared_ptr<ui::View>& field, const std::string& message);
  void showRefusal(const std::optional<zarn::Error>& error);

  std::optional<std::string> email_;
  bool needsLinkFBAccount_ = false;
  ZMEmailLoginModel emailLoginModel_;
  std::shared_ptr<LabelWithLineSpacing> firstTitle_;
  std::shared_ptr<LabelWithLineSpacing> secondTitle_;
  std::shared_ptr<FieldWithSpacing> emailField_;
  std::shared_ptr<FieldWithSpacing> passwordField_;
  std::shared_ptr<LabelButtonHalfRight> forgot_;
  std::shared_ptr<ui::Button> signupButton_;
};
