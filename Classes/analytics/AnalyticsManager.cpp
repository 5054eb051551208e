#include "Classes/analytics/AnalyticsManager.h"

#include <memory>

#include "Classes/core/CoreAnalytics.h"
#include "platform/foundation/Log.h"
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
  void logEvent(const std::string& eventName, const std::string& param1Key, const std::string& param1Value,
                bool timed) override {
    AnalyticsManager::defaultManager().logEvent(eventName, param1Key, param1Value, timed);
  }
  void endTimedEvent(const std::string& eventName, const std::string& param1Key,
                     const std::string& param1Value) override {
    AnalyticsManager::defaultManager().endTimedEvent(eventName, param1Key, param1Value);
  }
  void logVideoFailureNoRenditionsForISRC(const std::string& isrc) override {
    AnalyticsManager::defaultManager().logVideoFailureNoRenditionsForISRC(isrc);
  }
  void logVideoFailureRenditionsRequestForISRC(const std::string& isrc, std::int64_t statusCode) override {
    AnalyticsManager::defaultManager().logVideoFailureRenditionsRequestForISRC(isrc, statusCode);
  }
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

// The standard parameters join the one given when the usage clients exist; until then the event
// carries its one parameter.
void AnalyticsManager::logEvent(const std::string& eventName, const std::string&, const std::string&, bool) {
  ns::logf("Logging event {} with {} parameters", eventName, 1);
}

void AnalyticsManager::endTimedEvent(const std::string& eventName, const std::string&, const std::string&) {
  ns::logf("Ending timed event {}", eventName);
}

// The measurement event that follows these lines comes with the measurement client.
void AnalyticsManager::logVideoFailureNoRenditionsForISRC(const std::string& isrc) {
  ns::logf("***Video Failure (No Renditions): {}", isrc);
}

void AnalyticsManager::logVideoFailureRenditionsRequestForISRC(const std::string& isrc, std::int64_t) {
  ns::logf("***Video Failure (Rendition Req Failed): {}", isrc);
}

void AnalyticsManager::startComScoreWithConnectionType3G(const std::string& appName) {
  startMeasurement(appName, "3G");
}

void AnalyticsManager::startComScoreWithConnectionTypeWiFi(const std::string& appName) {
  startMeasurement(appName, "wifi");
}

void AnalyticsManager::startMeasurement(const std::string& appName, const std::string& connection) {
  if (!measurement_) measurement_ = MeasurementState{appName, connection, connection};
  ns::logf("***AnalyticsManager: audience measurement started ({}, {})", connection, appName);
}

void AnalyticsManager::logConnectionChange3G() {
  if (measurement_) measurement_->connectionLabel = "3G";
}

void AnalyticsManager::logConnectionChangeWiFi() {
  if (measurement_) measurement_->connectionLabel = "wifi";
}

void AnalyticsManager::applicationWillTerminate() { ns::logf("***AnalyticsManager: application will terminate"); }

void AnalyticsManager::logEvent(const std::string& eventName, const ns::Value& parameters, bool) {
  ns::logf("Logging event {} with {} parameters", eventName, parameters.is_object() ? parameters.size() : 0);
}

void AnalyticsManager::endTimedEvent(const std::string& eventName, const ns::Value&) {
  ns::logf("Ending timed event {}", eventName);
}

namespace zarn {

void installAnalyticsManager() { CoreAnalytics::install(std::make_shared<CoreReportsToFacade>()); }

}  // namespace zarn
