#pragma once
// The standard alerts and the text prompt that the core shows (the start-up authentication, the
// debug access code), served by ZarnAlertManager and AlertPrompt. The core reaches them through its
// StandardAlerts interface because the shell builds on the core; the application delegate
// installs them at start-up with installShellStandardAlerts(). Main thread only.

#include <memory>
#include <string>

#include "Classes/interface/StandardAlerts.h"

namespace zarn {

class ShellStandardAlerts final : public StandardAlerts {
public:
  void showServerNotAvailableAlert() override;
  void showWrongCountryAlertWithMessage(const std::string& message) override;
  void showiTunesUpdateAlertWithMessage(const std::string& message, const std::string& iTunesUrl) override;
  void showNoWiFiAlertWithMessage(const std::string& message) override;
  void showRequestFailedAlert() override;
  // An AlertPrompt.
  std::shared_ptr<ui::AlertView> showPrompt(const Prompt& prompt,
                                            std::weak_ptr<ui::AlertViewDelegate> delegate) override;
  std::string enteredText(const ui::AlertView& prompt) const override;
};

// Makes the shell's alerts the ones the core shows.
void installShellStandardAlerts();

}  // namespace zarn
