/*
 * Keeps the process-wide alerts in a hook and falls back to a logging implementation while none is
 * installed, so current() never returns null.
 */
#include "Classes/interface/StandardAlerts.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "platform/ui/AlertView.h"

namespace {

// What the core shows while no shell is installed (a tool, or a test of the core alone).
class LoggedAlerts final : public StandardAlerts {
public:
  void showServerNotAvailableAlert() override { log("server not available"); }
  void showWrongCountryAlertWithMessage(const std::string&) override { log("wrong region"); }
  void showiTunesUpdateAlertWithMessage(const std::string&, const std::string&) override { log("update required"); }
  void showNoWiFiAlertWithMessage(const std::string&) override { log("Wi-Fi required"); }
  void showRequestFailedAlert() override { log("request failed"); }
  // With no alert to return, the caller gets null and its delegate hears nothing.
  std::shared_ptr<ui::AlertView> showPrompt(const Prompt&, std::weak_ptr<ui::AlertViewDelegate>) override {
    log("text prompt");
    return nullptr;
  }
  // No prompt is ever shown, so there is never any text to return.
  std::string enteredText(const ui::AlertView&) const override { return {}; }

private:
  static void log(const char* alert) { ns::logf("***StandardAlerts: no alerts installed; not shown: {}", alert); }
};

ns::ProcessHook<std::shared_ptr<StandardAlerts>>& installed() {
  // The hook is a function-local static created on first use, and install and current share it.
  static ns::ProcessHook<std::shared_ptr<StandardAlerts>> hook;
  return hook;
}

}  // namespace

std::shared_ptr<StandardAlerts> StandardAlerts::current() {
  // A single logging instance serves the whole process and is created on the first call.
  static const auto logged = std::make_shared<LoggedAlerts>();
  auto alerts = installed().get();
  return alerts ? alerts : logged;
}

void StandardAlerts::install(std::shared_ptr<StandardAlerts> alerts) { installed().set(std::move(alerts)); }
