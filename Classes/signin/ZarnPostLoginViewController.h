#pragma once
// The one-time screen after a first sign-in. Not built yet: this stand-in says so on screen and in
// the log, and keeps what its openers set.

#include <memory>

#include "Classes/shell/NotBuiltYet.h"

class ZarnPostLoginViewController : public zarn::NotBuiltYetViewController {
public:
  // What the screen thanks the person for.
  static constexpr unsigned kAfterSignup = 0;
  static constexpr unsigned kAfterLogin = 1;

  ZarnPostLoginViewController() : NotBuiltYetViewController("ZarnPostLoginViewController") {}
  static std::shared_ptr<ZarnPostLoginViewController> create() {
    return std::make_shared<ZarnPostLoginViewController>();
  }

  unsigned messageType() const { return messageType_; }
  void setMessageType(unsigned type) { messageType_ = type; }

private:
  unsigned messageType_ = kAfterSignup;
};
