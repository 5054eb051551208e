#pragma once
// Standard alerts that a test can read back: which alert the core asked for, with what texts, and
// a plain text-input alert as the prompt.

#include <memory>
#include <string>
#include <vector>

#include "Classes/interface/StandardAlerts.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TextField.h"

namespace zarn::test {

class RecordingAlerts : public StandardAlerts {
public:
  struct Shown {
    std::string alert;  // "server", "region", "update", "wifi", "request-failed"
    std::string message;
    std::string link;
    bool operator==(const Shown&) const = default;
  };

  // Installs a fresh recorder as the standard alerts and returns it.
  static std::shared_ptr<RecordingAlerts> install() {
    auto alerts = std::make_shared<RecordingAlerts>();
    StandardAlerts::install(alerts);
    return alerts;
  }

  void showServerNotAvailableAlert() override { shown.push_back({"server", "", ""}); }
  void showWrongCountryAlertWithMessage(const std::string& message) override {
    shown.push_back({"region", message, ""});
  }
  void showiTunesUpdateAlertWithMessage(const std::string& message, const std::string& link) override {
    shown.push_back({"update", message, link});
  }
  void showNoWiFiAlertWithMessage(const std::string& message) override { shown.push_back({"wifi", message, ""}); }
  void showRequestFailedAlert() override { shown.push_back({"request-failed", "", ""}); }

  std::shared_ptr<ui::AlertView> showPrompt(const Prompt& prompt,
                                            std::weak_ptr<ui::AlertViewDelegate> delegate) override {
    prompts.push_back(prompt);
    auto alert = ui::AlertView::create(prompt.title, prompt.message, std::move(delegate), prompt.cancelButtonTitle,
                                       {prompt.okButtonTitle});
    alert->setAlertViewStyle(ui::AlertViewStyle::PlainTextInput);
    alert->show();
    return alert;
  }
  std::string enteredText(const ui::AlertView& prompt) const override {
    const auto field = prompt.textFieldAtIndex(0);
    return field ? field->text() : std::string();
  }

  std::vector<Shown> shown;
  std::vector<Prompt> prompts;
};

}  // namespace zarn::test
