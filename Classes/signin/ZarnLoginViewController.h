#pragma once
// The sign-in landing screen, the first screen of the sign-in flow the application presents at
// start-up: two title lines inviting the person to create an account, the e-mail sign-up button,
// the Facebook sign-in, the maybe-later button (which closes the whole flow) and the
// already-have-an-account line that leads to the login form. Portrait only. Main thread only.

#include <memory>

#include "Classes/signin/ZarnRegistrationBaseViewController.h"

class LabelButtonHalfRight;
class LabelWithLineSpacing;

class ZarnLoginViewController : public ZarnRegistrationBaseViewController {
public:
  static std::shared_ptr<ZarnLoginViewController> create() { return std::make_shared<ZarnLoginViewController>(); }

  const std::shared_ptr<ui::Button>& signupButton() const { return signupButton_; }
  const std::shared_ptr<LabelButtonHalfRight>& alreadyHaveAccount() const { return alreadyHaveAccount_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void onSignupButtonTapped();
  void onFacebookButtonTapped() override;
  void onAlreadyHaveAccountTapped();

  bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) override { return false; }
  bool shouldAutorotate() override { return false; }
  unsigned supportedInterfaceOrientations() override { return ui::InterfaceOrientationMaskPortrait; }

private:
  std::shared_ptr<LabelWithLineSpacing> firstTitle_;
  std::shared_ptr<LabelWithLineSpacing> secondTitle_;
  std::shared_ptr<ui::Button> signupButton_;
  std::shared_ptr<LabelButtonHalfRight> alreadyHaveAccount_;
};
