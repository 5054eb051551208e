#pragma once
// The reset confirmation: thanks, and a look at the mail. Its continue button goes back to the
// login form on the stack, or pushes a new one when there is none, which keeps the way the flow
// was entered (isFromSetting, skipPostLoginView). Main thread only.

#include <memory>

#include "Classes/signin/ZarnRegistrationBaseViewController.h"

class LabelWithLineSpacing;

class ZarnPostResetPasswordViewController : public ZarnRegistrationBaseViewController {
public:
  static std::shared_ptr<ZarnPostResetPasswordViewController> create() {
    return std::make_shared<ZarnPostResetPasswordViewController>();
  }

  void viewDidLoad() override;
  // The continue button.
  void onMaybeButtonTapped() override;

private:
  std::shared_ptr<LabelWithLineSpacing> firstTitle_;
  std::shared_ptr<LabelWithLineSpacing> secondTitle_;
};
