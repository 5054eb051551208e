#pragma once
// The e-mail sign-up screen. Not built yet: this stand-in says so on screen and in the log, and
// keeps what its openers set.

#include <memory>

#include "Classes/shell/NotBuiltYet.h"

class ZarnSignupViewController : public zarn::NotBuiltYetViewController {
public:
  ZarnSignupViewController() : NotBuiltYetViewController("ZarnSignupViewController") {}
  static std::shared_ptr<ZarnSignupViewController> create() { return std::make_shared<ZarnSignupViewController>(); }

  bool isFromSetting() const { return isFromSetting_; }
  void setIsFromSetting(bool value) { isFromSetting_ = value; }
  // 0: the one-time post-login screen may follow a sign-up; 1: never.
  unsigned signupSuccessUIBehavior() const { return signupSuccessUIBehavior_; }
  void setSignupSuccessUIBehavior(unsigned behavior) { signupSuccessUIBehavior_ = behavior; }

private:
  bool isFromSetting_ = false;
  unsigned signupSuccessUIBehavior_ = 0;
};
