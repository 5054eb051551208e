#include "Classes/analytics/AnalyticsManager.h"

#include "platform/foundation/Singleton.h"

AnalyticsManager& AnalyticsManager::defaultManager() {
  static ns::SingletonHolder<AnalyticsManager> holder;
  return holder.get();
}

// Not passed on yet: no measurement client exists in this version.
void AnalyticsManager::logUserIsLoggedIn(bool) {}

void AnalyticsManager::logUserID(const std::optional<std::string>&) {}

void AnalyticsManager::playbackError(const std::string&) {}
