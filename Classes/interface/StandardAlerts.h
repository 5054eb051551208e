#pragma once
// The standard alerts and the text prompt that the core shows: the blocking alerts of the start-up
// authentication, the request-failed alert of the Facebook sign-in and the debug access-code prompt.
//
// They belong to the application shell (ZarnAlertManager, AlertPrompt), which builds on the core,
// so the core reaches them through this interface: the shell installs its implementation at
// start-up. Until one is installed, the alerts are only logged and no prompt is shown.
// Main thread only.

#include <memory>
#include <string>

namespace ui {
class AlertView;
class AlertViewDelegate;
}  // namespace ui

class StandardAlerts {
public:
  virtual ~StandardAlerts() = default;

  virtual void showServerNotAvailableAlert() = 0;
  // Its button ends the process.
  virtual void showWrongCountryAlertWithMessage(const std::string& message) = 0;
  // Its one button opens the store link.
  virtual void showiTunesUpdateAlertWithMessage(const std::string& message, const std::string& iTunesUrl) = 0;
  virtual void showNoWiFiAlertWithMessage(const std::string& message) = 0;
  virtual void showRequestFailedAlert() = 0;

  // A text prompt: an alert with one text field. The delegate hears the chosen button and reads
  // the field with enteredText().
  struct Prompt {
    std::string title;
    std::string message;
    std::string placeholder;
    std::string cancelButtonTitle;
    std::string okButtonTitle;
    bool autocorrection = true;
  };
  // Shows the prompt; nothing when no prompt can be shown.
  virtual std::shared_ptr<ui::AlertView> showPrompt(const Prompt& prompt,
                                                    std::weak_ptr<ui::AlertViewDelegate> delegate) = 0;
  // The text of a prompt's field ("" for any other alert).
  virtual std::string enteredText(const ui::AlertView& prompt) const = 0;

  // The installed alerts, or the logging stand-in while none is installed.
  static std::shared_ptr<StandardAlerts> current();
  // Installs the shell's alerts (start-up; tests install their own). Reset with the singletons.
  static void install(std::shared_ptr<StandardAlerts> alerts);
};
