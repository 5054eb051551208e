/*
 * Implements the core's alert interface for the shell. The five fixed alerts pass straight to the
 * default ZarnAlertManager. showPrompt builds, shows and returns an AlertPrompt, and enteredText
 * later reads back what was typed into it. installShellStandardAlerts registers one shared
 * instance with StandardAlerts.
 */
#include "Classes/shell/ShellStandardAlerts.h"

#include <utility>

#include "Classes/shell/AlertPrompt.h"
#include "Classes/shell/ZarnAlertManager.h"
#include "platform/ui/TextField.h"

namespace zarn {

void ShellStandardAlerts::showServerNotAvailableAlert() {
  ZarnAlertManager::defaultManager().showServerNotAvailableAlert();
}

void ShellStandardAlerts::showWrongCountryAlertWithMessage(const std::string& message) {
  ZarnAlertManager::defaultManager().showWrongCountryAlertWithMessage(message);
}

void ShellStandardAlerts::showiTunesUpdateAlertWithMessage(const std::string& message, const std::string& iTunesUrl) {
  ZarnAlertManager::defaultManager().showiTunesUpdateAlertWithMessage(message, iTunesUrl);
}

void ShellStandardAlerts::showNoWiFiAlertWithMessage(const std::string& message) {
  ZarnAlertManager::defaultManager().showNoWiFiAlertWithMessage(message);
}

void ShellStandardAlerts::showRequestFailedAlert() { ZarnAlertManager::defaultManager().showRequestFailedAlert(); }

std::shared_ptr<ui::AlertView> ShellStandardAlerts::showPrompt(const Prompt& prompt,
                                                               std::weak_ptr<ui::AlertViewDelegate> delegate) {
  auto alert = AlertPrompt::create(prompt.title, prompt.message, prompt.placeholder, std::move(delegate),
                                   prompt.cancelButtonTitle, prompt.okButtonTitle);
  // Autocorrection is turned off only when the prompt asks for none and the alert has a text
  // field. Otherwise the field keeps its default.
  if (!prompt.autocorrection && alert->textField()) {
    alert->textField()->setAutocorrectionType(ui::TextAutocorrectionType::No);
  }
  alert->show();
  // The shown alert is returned so the caller can later pass the same object to enteredText.
  return alert;
}

std::string ShellStandardAlerts::enteredText(const ui::AlertView& prompt) const {
  // Any alert view that is not an AlertPrompt yields an empty string.
  const auto* alertPrompt = dynamic_cast<const AlertPrompt*>(&prompt);
  return alertPrompt ? alertPrompt->enteredText() : std::string();
}

void installShellStandardAlerts() { StandardAlerts::install(std::make_shared<ShellStandardAlerts>()); }

}  // namespace zarn
