/*
 * Shows the app's standard alerts and, as their delegate, acts on their buttons. Most of them go
 * through showOkAlert, which localises the title key, adds a localised OK button, tags the alert
 * when the tag is non-zero and sets the manager as delegate only on request. Taps come back to
 * alertViewClickedButtonAtIndex, which chooses what to do by tag. Only the no-internet alerts are
 * kept in alerts_, and that list is what prevents duplicates.
 */
#include "Classes/shell/ZarnAlertManager.h"

#include <algorithm>

#include "Classes/shell/ShellTags.h"
#include "Classes/shell/UrlOpener.h"
#include "Classes/shell/ZarnAlert.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "platform/ui/Application.h"

namespace zarn {

ZarnAlertManager& ZarnAlertManager::defaultManager() {
  // The function-local holder is built on the first call, and every call then returns that same
  // instance.
  static ns::SingletonHolder<ZarnAlertManager> holder;
  return holder.get();
}

std::shared_ptr<ui::AlertView> ZarnAlertManager::showOkAlert(const std::string& titleKey, const std::string& message,
                                                             int tag, bool delegated) {
  std::weak_ptr<ui::AlertViewDelegate> delegate;
  // Without a delegate, taps never reach alertViewClickedButtonAtIndex, so
  // showRequestFailedAlert's tag triggers nothing.
  if (delegated) delegate = weak_from_this();
  auto alert =
      ui::AlertView::create(ns::localizedString(titleKey), message, delegate, ns::localizedString("alert_button_ok"));
  // A tag of 0 leaves the alert's own tag as it is.
  if (tag != 0) alert->setTag(tag);
  alert->show();
  // The callers here discard the returned alert, so this manager keeps no reference to it.
  return alert;
}

void ZarnAlertManager::showiTunesUpdateAlertWithMessage(const std::string& message, const std::string& iTunesUrl) {
  // No cancel button is given, so "alert_button_update" is the only button and sits at
  // firstOtherButtonIndex.
  auto alert = ZarnAlert::create(ns::localizedString("alert_update_title"), message, weak_from_this(), std::nullopt,
                                 {ns::localizedString("alert_button_update")});
  // The link is kept on the alert itself, for the button handler to read later.
  alert->setUserInfo(iTunesUrl);
  alert->setTag(kUpdateAlertTag);
  alert->show();
}

void ZarnAlertManager::showContentNotAvailableAlert() {
  showOkAlert("alert_title_video_na", ns::localizedString("alert_msg_video_na"), 0, true);
}

void ZarnAlertManager::showServerNotAvailableAlert() {
  showOkAlert("alert_title_request_failed", ns::localizedString("alert_msg_request_failed"), 0, true);
}

void ZarnAlertManager::showRequestFailedAlert() {
  showOkAlert("alert_title_request_failed", ns::localizedString("alert_msg_request_failed"), kRequestFailedAlertTag,
              false);
}

void ZarnAlertManager::showWrongCountryAlertWithMessage(const std::string& message) {
  showOkAlert("alert_title_wrong_region", message, kWrongRegionAlertTag, true);
}

void ZarnAlertManager::showNoInternetAlert() {
  // Any alert still held with kNoInternetAlertTag counts as already on screen.
  const bool shown = std::any_of(alerts_.begin(), alerts_.end(),
                                 [](const auto& alert) { return alert->tag() == kNoInternetAlertTag; });
  if (shown) return;
  auto alert = ui::AlertView::create(ns::localizedString("alert_no_connection_title"),
                                     ns::localizedString("alert_no_connection_msg"), weak_from_this(),
                                     ns::localizedString("alert_button_ok"));
  alert->setTag(kNoInternetAlertTag);
  // Stored before it is shown; the handler removes it on any button tap.
  alerts_.push_back(alert);
  alert->show();
}

void ZarnAlertManager::showNoWiFiAlertWithMessage(const std::string& message) {
  showOkAlert("alert_wifi_required_title", message, 0, true);
}

void ZarnAlertManager::alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
  if (alert.tag() == kWrongRegionAlertTag) {
    // Any button of the wrong-region alert ends the process with status 0.
    ui::Application::sharedApplication().terminate(0);
  } else if (alert.tag() == kUpdateAlertTag && buttonIndex == alert.firstOtherButtonIndex()) {
    const auto* update = dynamic_cast<ZarnAlert*>(&alert);
    // An alert that is not a ZarnAlert hands an empty string to the opener.
    const std::string link = update ? ns::stringValue(update->userInfo()) : std::string();
    UrlOpener::sharedOpener().openURL(link);
  } else if (alert.tag() == kNoInternetAlertTag) {
    // Matches by address, so only this exact held alert is removed; an unheld alert with the same
    // tag changes nothing.
    std::erase_if(alerts_, [&](const auto& shown) { return shown.get() == &alert; });
  }
}

}  // namespace zarn
