#pragma once
// The two usage-analytics clients the analytics facade feeds. Neither is started or configured by
// the application (no session start, no account, no dispatch period): they take what they are
// handed. These stand-ins keep the calls, in order and from any thread, for tests to read (the
// most recent ones only, unless every call is asked for: CallRecord.h).
//
// - SessionAnalytics: named events with a parameter dictionary, optionally timed, and the end of a
//   timed event with parameters (a name never begun is taken all the same); the device's location
//   (latitude and longitude, and the horizontal and vertical accuracies in metres); error reports
//   (an identifier, a message and the exception's description: kept as the parameters "message"
//   and "exception").
// - PageTracker: events of category, action, optional label and integer value, and a stop.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/CallRecord.h"
#include "platform/foundation/Value.h"

namespace usage {

class SessionAnalytics {
public:
  struct Entry {
    enum class Kind { Event, EndTimedEvent, Error };
    Kind kind = Kind::Event;
    std::string name;      // an error's identifier
    ns::Value parameters;  // an object
    bool timed = false;    // events only
  };

  static SessionAnalytics& sharedInstance();

  void logEvent(const std::string& name, const ns::Value& parameters, bool timed);
  void endTimedEvent(const std::string& name, const ns::Value& parameters);
  void logError(const std::string& identifier, const std::string& message, const std::string& exception);

  std::vector<Entry> entries() const;

  struct LocationReport {
    double latitude = 0;
    double longitude = 0;
    float horizontalAccuracy = 0;
    float verticalAccuracy = 0;
  };
  void setLatitude(double latitude, double longitude, float horizontalAccuracy, float verticalAccuracy);
  std::vector<LocationReport> locationReports() const;

private:
  ns::CallRecord<Entry> entries_;
  ns::CallRecord<LocationReport> locations_;
};

class PageTracker {
public:
  struct Entry {
    enum class Kind { Event, Stop };
    Kind kind = Kind::Event;
    std::string category;
    std::string action;
    std::optional<std::string> label;
    std::int64_t value = -1;
  };

  static PageTracker& sharedTracker();

  // The tracker accepts every event here; the real client may refuse one, which callers ignore.
  void trackEvent(const std::string& category, const std::string& action, const std::optional<std::string>& label,
                  std::int64_t value);
  void stopTracker();

  std::vector<Entry> entries() const;

private:
  ns::CallRecord<Entry> entries_;
};

}  // namespace usage
