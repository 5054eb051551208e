#pragma once
// The settings area on the manual clock, answered by zarn-service's routes and fixtures: who is
// signed in (the session's stored state, as a sign-in leaves it), what the analytics were told, and
// a person's taps on rows and alerts.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/session/ZMEmailSession.h"
#include "Classes/session/ZMEmailUser.h"
#include "Classes/session/ZMFacebookConnection.h"
#include "Classes/session/ZMSession.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/vendor/measurement/AudienceMeasurement.h"
#include "platform/vendor/usage/UsageAnalytics.h"
#include "tests/support/ScreenTest.h"

namespace zarn::test {

inline ZMSession& session() { return ZMSession::sharedInstance(); }
inline ns::UserDefaults& defaults() { return ns::UserDefaults::standard(); }

// An e-mail account of service/fixtures/v1/user/accounts.json as a sign-in stores it.
struct EmailAccount {
  std::string email;
  std::string token;
  std::string userID;
  std::optional<std::string> firstname;
  std::optional<std::string> fullname;
};

inline EmailAccount fan() { return {"fan@example.com", "st-1001-9f2c", "1001", "Fay", "Fay Fan"}; }
// Has a Facebook id at the service, so unlinking it succeeds.
inline EmailAccount rory() { return {"rock+roll%co-1@example.com", "st-1002-41be", "1002", "Rory", "Rory Roll"}; }

inline void signIn(const EmailAccount& account) {
  session().writeSessionToken(ns::Secret(account.token), account.userID);
  ZMEmailUser user;
  user.emailAddress = account.email;
  user.firstname = account.firstname;
  user.fullname = account.fullname;
  defaults().setObject(user.archive(), kEmailUserKey);
  session().setIsCurrentUserLegacyFBUser(false);
}

// The Facebook user the session rebuilds from what is stored.
inline void storeFacebookUser(const std::string& name) {
  defaults().setObject(ns::Value{{"id", "555000111"}, {"name", name}, {"email", "fb@example.com"}}, kFBUserInfoKey);
}

// The row texts of each section, each row scrolled into view as a person would.
inline std::vector<std::vector<std::string>> rowTexts(ui::TableView& table) {
  std::vector<std::vector<std::string>> sections(static_cast<std::size_t>(table.numberOfSections()));
  for (int section = 0; section < table.numberOfSections(); ++section) {
    for (int row = 0; row < table.numberOfRowsInSection(section); ++row) {
      const auto path = ui::IndexPath::forRow(row, section);
      table.scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::None, false);
      const auto cell = table.cellForRowAtIndexPath(path);
      sections[static_cast<std::size_t>(section)].push_back(cell ? cell->textLabel()->text() : "(none)");
    }
  }
  return sections;
}

inline std::string text(const char* key) { return ns::localizedString(key); }

inline std::shared_ptr<ui::AlertView> alertUp() {
  const auto alerts = ui::AlertView::visibleAlerts();
  return alerts.empty() ? nullptr : alerts.back();
}

// Audience measurement's hidden events from the start of the test, as "label=value" of their
// first label.
class HiddenEvents {
public:
  HiddenEvents() { AnalyticsManager::defaultManager().startComScoreWithConnectionTypeWiFi("ZARN"); }
  std::vector<std::string> sent() const {
    std::vector<std::string> events;
    for (const auto& call : measurement::Client::sharedInstance().calls()) {
      if (call.kind == measurement::Client::Call::Kind::HiddenEvent && !call.labels.empty()) {
        events.push_back(call.labels.front().first + "=" + call.labels.front().second);
      }
    }
    return events;
  }
};

// The usage events named `name`, with their parameters.
inline std::vector<ns::Value> usageEvents(const std::string& name) {
  std::vector<ns::Value> found;
  for (const auto& entry : usage::SessionAnalytics::sharedInstance().entries()) {
    if (entry.name == name) found.push_back(entry.parameters);
  }
  return found;
}

}  // namespace zarn::test
