#pragma once
// The screen for a Facebook address that an e-mail account already uses. Not built yet: this
// stand-in says so on screen and in the log, and keeps what its openers set.

#include <memory>
#include <optional>
#include <string>

#include "Classes/shell/NotBuiltYet.h"

class ZarnAccountExistsViewController : public zarn::NotBuiltYetViewController {
public:
  explicit ZarnAccountExistsViewController(std::optional<std::string> email)
      : NotBuiltYetViewController("ZarnAccountExistsViewController"), email_(std::move(email)) {}
  static std::shared_ptr<ZarnAccountExistsViewController> initWithEmail(std::optional<std::string> email) {
    return std::make_shared<ZarnAccountExistsViewController>(std::move(email));
  }

  const std::optional<std::string>& email() const { return email_; }
  bool isFromSetting() const { return isFromSetting_; }
  void setIsFromSetting(bool value) { isFromSetting_ = value; }
  // Signing in links the account to the Facebook user.
  bool needsLinkFBAccount() const { return needsLinkFBAccount_; }
  void setNeedsLinkFBAccount(bool value) { needsLinkFBAccount_ = value; }

private:
  std::optional<std::string> email_;
  bool isFromSetting_ = false;
  bool needsLinkFBAccount_ = false;
};
