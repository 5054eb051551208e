#include "Classes/api/CoreAnalytics.h"

#include <utility>

#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"

namespace {

// What the core reports to while no facade is installed (a tool, or a test of the core alone).
class DroppedReports final : public CoreAnalytics {
public:
  void logUserIsLoggedIn(bool) override { drop("logUserIsLoggedIn"); }
  void logUserID(const std::optional<std::string>&) override { drop("logUserID"); }
  void playbackError(const std::string&) override { drop("playbackError"); }
  void logEvent(const std::string&, const std::string&, const std::string&, bool) override { drop("logEvent"); }
  void endTimedEvent(const std::string&, const std::string&, const std::string&) override { drop("endTimedEvent"); }
  void logVideoFailureNoRenditionsForISRC(const std::string&) override { drop("logVideoFailureNoRenditionsForISRC"); }
  void logVideoFailureRenditionsRequestForISRC(const std::string&, std::int64_t) override {
    drop("logVideoFailureRenditionsRequestForISRC");
  }

private:
  static void drop(const char* report) {
    ns::logf(ns::LogLevel::Debug, "CoreAnalytics: no analytics installed; not reported: {}", report);
  }
};

// The slot is built on the first call to installed(), and its constructor registers the reset just
// once; the reset clears the installed analytics under the same mutex that current() and install()
// take.
struct Installed {
  std::mutex mutex;
  std::shared_ptr<CoreAnalytics> analytics;

  Installed() {
    ns::registerSingletonReset([this] {
      std::lock_guard lock(mutex);
      analytics.reset();
    });
  }
};

Installed& installed() {
  static Installed instance;
  return instance;
}

}  // namespace

std::shared_ptr<CoreAnalytics> CoreAnalytics::current() {
  static const auto dropped = std::make_shared<DroppedReports>();
  auto& slot = installed();
  std::lock_guard lock(slot.mutex);
  return slot.analytics ? slot.analytics : dropped;
}

void CoreAnalytics::install(std::shared_ptr<CoreAnalytics> analytics) {
  auto& slot = installed();
  std::lock_guard lock(slot.mutex);
  slot.analytics = std::move(analytics);
}

// Replaces whatever was installed; the caller keeps the recorder to read its reports.
std::shared_ptr<RecordingCoreAnalytics> RecordingCoreAnalytics::install() {
  auto recorder = std::make_shared<RecordingCoreAnalytics>();
  CoreAnalytics::install(recorder);
  return recorder;
}

void RecordingCoreAnalytics::logUserIsLoggedIn(bool loggedIn) {
  record(std::string("logUserIsLoggedIn ") + (loggedIn ? "true" : "false"));
}

// An absent id is written as "(none)", so nullopt gives "logUserID (none)".
void RecordingCoreAnalytics::logUserID(const std::optional<std::string>& userID) {
  record("logUserID " + userID.value_or("(none)"));
}

void RecordingCoreAnalytics::playbackError(const std::string& isrc) { record("playbackError " + isrc); }

void RecordingCoreAnalytics::logEvent(const std::string& eventName, const std::string& param1Key,
                                      const std::string& param1Value, bool timed) {
  record("logEvent " + eventName + " " + param1Key + "=" + param1Value + (timed ? " timed" : " untimed"));
}

void RecordingCoreAnalytics::endTimedEvent(const std::string& eventName, const std::string& param1Key,
                                           const std::string& param1Value) {
  record("endTimedEvent " + eventName + " " + param1Key + "=" + param1Value);
}

void RecordingCoreAnalytics::logVideoFailureNoRenditionsForISRC(const std::string& isrc) {
  record("logVideoFailureNoRenditionsForISRC " + isrc);
}

// For example, ISRC "X" with status 404 gives "logVideoFailureRenditionsRequestForISRC X 404".
void RecordingCoreAnalytics::logVideoFailureRenditionsRequestForISRC(const std::string& isrc, std::int64_t statusCode) {
  record("logVideoFailureRenditionsRequestForISRC " + isrc + " " + std::to_string(statusCode));
}

// Returns a copy taken under the lock, so other threads can keep recording while the caller reads
// it.
std::vector<std::string> RecordingCoreAnalytics::reports() const {
  std::lock_guard lock(mutex_);
  return reports_;
}

void RecordingCoreAnalytics::record(std::string report) {
  std::lock_guard lock(mutex_);
  reports_.push_back(std::move(report));
}
