#pragma once
// The analytics reports the core makes: the session's signed-in state and user id, a video that
// could not be played, and the Facebook sign-in's timed events.
//
// They belong to the analytics facade (AnalyticsManager, Classes/analytics), which sits above the
// core, so the core reaches it through this interface: the analytics subsystem installs its
// implementation at start-up (installAnalyticsManager()). Until one is installed the reports are
// dropped with a debug log line. The operations keep the facade's names; a report the core starts
// making is added here and there together. Callable from any thread.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class CoreAnalytics {
public:
  virtual ~CoreAnalytics() = default;

  // The signed-in state for audience measurement. The session sends true after every stored
  // session and never sends false.
  virtual void logUserIsLoggedIn(bool loggedIn) = 0;
  // The user id for audience measurement, sent by the session right after logUserIsLoggedIn.
  virtual void logUserID(const std::optional<std::string>& userID) = 0;
  // A video could not be played because its renditions request gave no result.
  virtual void playbackError(const std::string& isrc) = 0;
  // A usage event with one parameter ({key: value}), timed when `timed` is set.
  virtual void logEvent(const std::string& eventName, const std::string& param1Key, const std::string& param1Value,
                        bool timed) = 0;
  // Ends a timed usage event with one parameter.
  virtual void endTimedEvent(const std::string& eventName, const std::string& param1Key,
                             const std::string& param1Value) = 0;
  // A renditions reply had no usable "renditions" array.
  virtual void logVideoFailureNoRenditionsForISRC(const std::string& isrc) = 0;
  // The renditions request failed with `statusCode` (the error's code; 0 without one).
  virtual void logVideoFailureRenditionsRequestForISRC(const std::string& isrc, std::int64_t statusCode) = 0;

  // The installed reports, or the dropping stand-in while none is installed.
  static std::shared_ptr<CoreAnalytics> current();
  // Installs the facade (start-up; tests install a RecordingCoreAnalytics). Reset with the singletons.
  static void install(std::shared_ptr<CoreAnalytics> analytics);
};

// Keeps every report, in order and from any thread, as one line each: "logUserIsLoggedIn true",
// "logUserID 1234" ("logUserID (none)" without an id), "playbackError USV111300001",
// "logEvent facebook_login source=settings timed" ("untimed"), "endTimedEvent facebook_login result=success",
// "logVideoFailureNoRenditionsForISRC USV111300001", "logVideoFailureRenditionsRequestForISRC USV111300001 404".
class RecordingCoreAnalytics final : public CoreAnalytics {
public:
  // Installs a fresh recorder and returns it.
  static std::shared_ptr<RecordingCoreAnalytics> install();

  void logUserIsLoggedIn(bool loggedIn) override;
  void logUserID(const std::optional<std::string>& userID) override;
  void playbackError(const std::string& isrc) override;
  void logEvent(const std::string& eventName, const std::string& param1Key, const std::string& param1Value,
                bool timed) override;
  void endTimedEvent(const std::string& eventName, const std::string& param1Key,
                     const std::string& param1Value) override;
  void logVideoFailureNoRenditionsForISRC(const std::string& isrc) override;
  void logVideoFailureRenditionsRequestForISRC(const std::string& isrc, std::int64_t statusCode) override;

  std::vector<std::string> reports() const;

private:
  void record(std::string report);

  mutable std::mutex mutex_;
  std::vector<std::string> reports_;
};
