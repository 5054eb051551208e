#pragma once
// The one analytics facade through which every part of the application reports what the user is
// and does. Every report is fire and forget: it returns nothing and reports no failure.
//
// The shell and the subsystems above it call the facade directly. The core sits below it and
// reports through its CoreAnalytics interface, which installAnalyticsManager() points here.
//
// So far this holds only the reports the core makes; they are accepted and not yet passed on to
// any measurement client (the analytics subsystem builds the facade whole).

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

class AnalyticsManager {
public:
  static AnalyticsManager& defaultManager();

  // The signed-in state for audience measurement (its "user_status" label: "logged_in" or
  // "logged_out"). The session sends true after every stored session and never sends false.
  void logUserIsLoggedIn(bool loggedIn);
  // The user id for audience measurement (its "user_id" label when an id is given). Sent by the
  // session right after logUserIsLoggedIn.
  void logUserID(const std::optional<std::string>& userID);
  // A video could not be played because its renditions request gave no result: the usage event
  // "playback_error" with its ISRC, the stored country code and the ISRC again as "action".
  void playbackError(const std::string& isrc);

  // The side menu was opened / closed (the menu container's pan, tap and home button), and an entry
  // was chosen (the left menu passes section 0 with the entry, or the tablet's row, as the row).
  // Declared for their callers; audience measurement, which they feed, is not built yet.
  void logLeftNavExpand();
  void logLeftNavCollapse();
  void logLeftNavForIndexPath(int section, int row);

  // Audience measurement, started at most once per process at launch with the connection of that
  // moment ("3G" on mobile data, "wifi" on Wi-Fi) and the application's name. The measurement
  // client itself is not built yet: the facade keeps what it was started with.
  void startComScoreWithConnectionType3G(const std::string& appName);
  void startComScoreWithConnectionTypeWiFi(const std::string& appName);
  // The connection changed: the persistent connection label becomes "3G" or "wifi"; nothing when
  // measurement was never started.
  void logConnectionChange3G();
  void logConnectionChangeWiFi();
  struct MeasurementState {
    std::string appName;
    std::string startConnection;  // "3G" or "wifi"
    std::string connectionLabel;  // the latest connection type
  };
  // What audience measurement was started with; nothing while it was never started.
  const std::optional<MeasurementState>& measurement() const { return measurement_; }
  // The process is ending: the page tracker stops and pending data is flushed (nothing to flush
  // while the clients are not built; logged).
  void applicationWillTerminate();

  // A usage event with parameters (an object, or null for none), timed when `timed` is set.
  void logEvent(const std::string& eventName, const ns::Value& parameters, bool timed);
  // Ends a timed usage event with parameters.
  void endTimedEvent(const std::string& eventName, const ns::Value& parameters);

  // A usage event with one parameter, timed when `timed` is set: logs "Logging event <name> with
  // <count> parameters".
  void logEvent(const std::string& eventName, const std::string& param1Key, const std::string& param1Value, bool timed);
  // Ends a timed usage event with one parameter (a name never begun is passed on all the same):
  // logs "Ending timed event <name>".
  void endTimedEvent(const std::string& eventName, const std::string& param1Key, const std::string& param1Value);
  // A renditions reply had no usable "renditions" array: for now only the log line
  // "***Video Failure (No Renditions): <isrc>".
  void logVideoFailureNoRenditionsForISRC(const std::string& isrc);
  // The renditions request failed: for now only the log line
  // "***Video Failure (Rendition Req Failed): <isrc>".
  void logVideoFailureRenditionsRequestForISRC(const std::string& isrc, std::int64_t statusCode);

private:
  void startMeasurement(const std::string& appName, const std::string& connection);
  std::optional<MeasurementState> measurement_;
};

namespace zarn {

// Makes the facade the one the core reports to (start-up, before the first report).
void installAnalyticsManager();

}  // namespace zarn
