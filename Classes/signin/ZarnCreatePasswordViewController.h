#pragma once
// The create-password screen of a Facebook sign-in without an e-mail account. Not built yet: this
// stand-in says so on screen and in the log, and keeps what its openers set.

#include <memory>

#include "Classes/shell/NotBuiltYet.h"

class ZarnCreatePasswordViewController : public zarn::NotBuiltYetViewController {
public:
  ZarnCreatePasswordViewController() : NotBuiltYetViewController("ZarnCreatePasswordViewController") {}
  static std::shared_ptr<ZarnCreatePasswordViewController> create() {
    return std::make_shared<ZarnCreatePasswordViewController>();
  }

  bool isFromSetting() const { return isFromSetting_; }
  void setIsFromSetting(bool value) { isFromSetting_ = value; }

private:
  bool isFromSetting_ = false;
};
