#pragma once
// The e-mail login form: the e-mail address and the password, the forgot-password line, the login
// button, the Facebook sign-in, the sign-up line and the maybe-later button.
//
// Its openers set two things before pushing it:
//
// | opener                                        | isFromSetting | loginSuccessUIBehavior |
// |-----------------------------------------------|---------------|------------------------|
// | the landing screen's already-have-an-account  | false         | 0                      |
// | the reset confirmation, with no form on stack | its own       | 0 (skipPostLoginView kept) |
// | the settings screen                           | true          | 0                      |
// | the playlists screen's sign-in button         | true          | 1                      |
//
// After a login, the one-time post-login screen follows only for behaviour 0, from inside the
// sign-in flow, to a person who has not seen it; otherwise the flow is dismissed (presented) or
// its stack popped to the root (settings, playlists, friends). A Facebook sign-in never shows it.
// Main thread only.

#include <cstdint>
#include <memory>

#include "Classes/signin/LabelButtonHalfRight.h"
#include "Classes/signin/ZMEmailLoginModel.h"
#include "Classes/signin/ZarnRegistrationBaseViewController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TextField.h"

class FieldWithSpacing;

class ZarnLoginFormViewController : public ZarnRegistrationBaseViewController,
                                    public ui::TextFieldDelegate,
                                    public ui::AlertViewDelegate {
public:
  static constexpr int kHeadingTag = 100;
  static constexpr int kEmailFieldTag = 650;
  static constexpr int kPasswordFieldTag = 651;
  // The service's code for an account whose address is not verified yet; also the tag of its alert.
  static constexpr std::int64_t kUnverifiedAccountCode = 1109;

  // What follows a successful login.
  static constexpr unsigned kLoginSuccessMayShowPostLogin = 0;
  static constexpr unsigned kLoginSuccessNeverShowsPostLogin = 1;

  static std::shared_ptr<ZarnLoginFormViewController> create() {
    return std::make_shared<ZarnLoginFormViewController>();
  }

  unsigned loginSuccessUIBehavior() const { return loginSuccessUIBehavior_; }
  void setLoginSuccessUIBehavior(unsigned behavior) { loginSuccessUIBehavior_ = behavior; }

  const std::shared_ptr<ui::Label>& heading() const { return heading_; }
  const std::shared_ptr<FieldWithSpacing>& emailField() const { return emailField_; }
  const std::shared_ptr<FieldWithSpacing>& passwordField() const { return passwordField_; }
  const std::shared_ptr<LabelButtonHalfRight>& forgot() const { return forgot_; }
  const std::shared_ptr<ui::Button>& loginButton() const { return loginButton_; }
  const std::shared_ptr<ui::Label>& orLabelView() const { return orLabelView_; }
  const std::shared_ptr<LabelButtonHalfRight>& signupButton() const { return signupButton_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  ui::Float firstNonTitleFieldOffsetY() const override { return 30; }
  void adjustContentPosition() override;

  // The local tests, in order; the first failure shows the inline error on its field.
  bool checkAllFields();
  void onLoginButtonTapped();
  void handleLoginSuccess();
  void onFacebookButtonTapped() override;
  // A presented flow closes; on a stack of the application, back to that stack's root.
  void onMaybeButtonTapped() override;
  void onForgotPasswordTapped();
  void onSignupTapped();
  void dismissFirstResponders();

  // Return moves from the e-mail field to the password field, and closes the keyboard there.
  bool textFieldShouldReturn(ui::TextField& field) override;
  // A typed space is refused; pasted text with spaces is taken.
  bool shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                     const std::string& replacement) override;
  // OK on the unverified-account alert sends the verification mail again.
  void alertViewDidDismissWithButtonIndex(ui::AlertView& alert, int buttonIndex) override;

private:
  void loginFinished(bool success, std::int64_t code, const std::optional<zarn::Error>& error);
  void resendFinished(bool success, std::int64_t code, const std::optional<zarn::Error>& error);
  void showFieldError(const std::shared_ptr<ui::View>& field, const std::string& message);

  unsigned loginSuccessUIBehavior_ = kLoginSuccessMayShowPostLogin;
  ZMEmailLoginModel loginModel_;
  std::shared_ptr<ui::Label> heading_;
  std::shared_ptr<FieldWithSpacing> emailField_;
  std::shared_ptr<FieldWithSpacing> passwordField_;
  std::shared_ptr<LabelButtonHalfRight> forgot_;
  std::shared_ptr<ui::Button> loginButton_;
  std::shared_ptr<ui::Label> orLabelView_;
  std::shared_ptr<LabelButtonHalfRight> signupButton_;
};
