#pragma once
// The one manager of the standard alerts: their texts (keys of the localisation table), tags and
// button behaviour.
//
//   alert                                 tag          a button does
//   showiTunesUpdateAlertWithMessage      1208090004   "alert_button_update" opens the store link
//   showContentNotAvailableAlert          -            nothing
//   showServerNotAvailableAlert           -            nothing
//   showRequestFailedAlert                100          nothing (no delegate)
//   showWrongCountryAlertWithMessage      1208090002   ends the process (status 0)
//   showNoInternetAlert                   200          the alert leaves `alerts` (one at a time)
//   showNoWiFiAlertWithMessage            -            nothing
// Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/AlertView.h"

namespace zarn {

class ZarnAlertManager : public ui::AlertViewDelegate, public std::enable_shared_from_this<ZarnAlertManager> {
public:
  static ZarnAlertManager& defaultManager();

  // The update alert has no cancel button: it stays until its one button hands the link to
  // UrlOpener, the gate of every link (web, store and the other system links open; the rest is
  // dropped with a log line).
  void showiTunesUpdateAlertWithMessage(const std::string& message, const std::string& iTunesUrl);
  void showContentNotAvailableAlert();
  void showServerNotAvailableAlert();
  void showRequestFailedAlert();
  void showWrongCountryAlertWithMessage(const std::string& message);
  // Shows nothing while a no-internet alert is up.
  void showNoInternetAlert();
  void showNoWiFiAlertWithMessage(const std::string& message);

  void alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;

  // The no-internet alerts on show.
  const std::vector<std::shared_ptr<ui::AlertView>>& alerts() const { return alerts_; }
  void setAlerts(std::vector<std::shared_ptr<ui::AlertView>> alerts) { alerts_ = std::move(alerts); }

private:
  std::shared_ptr<ui::AlertView> showOkAlert(const std::string& titleKey, const std::string& message, int tag,
                                             bool delegated);
  std::vector<std::shared_ptr<ui::AlertView>> alerts_;
};

}  // namespace zarn
