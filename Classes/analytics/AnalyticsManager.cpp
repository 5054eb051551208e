#include "Classes/analytics/AnalyticsManager.h"

#include <memory>

#include "Classes/core/CoreAnalytics.h"
#include "platform/foundation/Singleton.h"

namespace {

// The core's reports, handed to the facade of the moment (tests make it anew for each test).
class CoreReportsToFacade final : public CoreAnalytics {
public:
  void logUserIsLoggedIn(bool loggedIn) override { AnalyticsManager::defaultManager().logUserIsLoggedIn(loggedIn); }
  void logUserID(const std::optional<std::string>& userID) override {
    AnalyticsManager::defaultManager().logUserID(userID);
  }
  void playbackError(const std::string& isrc) override { AnalyticsManager::defaultManager().playbackError(isrc); }
};

}  // namespace

AnalyticsManager& AnalyticsManager::defaultManager() {
  static ns::SingletonHolder<AnalyticsManager> holder;
  return holder.get();
}

// Not passed on yet: no measurement client exists in this version.
void AnalyticsManager::logUserIsLoggedIn(bool) {}

void AnalyticsManager::logUserID(const std::optional<std::string>&) {}

void AnalyticsManager::playbackError(const std::string&) {}

// Not passed on yet: audience measurement is not built in this version.
void AnalyticsManager::logLeftNavExpand() {}

void AnalyticsManager::logLeftNavCollapse() {}

void AnalyticsManager::logLeftNavForIndexPath(int, int) {}

namespace zarn {

void installAnalyticsManager() { CoreAnalytics::install(std::make_shared<CoreReportsToFacade>()); }

}  // namespace zarn
