#include "platform/vendor/usage/UsageAnalytics.h"

#include "platform/foundation/Singleton.h"

namespace usage {

SessionAnalytics& SessionAnalytics::sharedInstance() {
  static ns::SingletonHolder<SessionAnalytics> holder;
  return holder.get();
}

void SessionAnalytics::logEvent(const std::string& name, const ns::Value& parameters, bool timed) {
  entries_.add({Entry::Kind::Event, name, parameters, timed});
}

void SessionAnalytics::endTimedEvent(const std::string& name, const ns::Value& parameters) {
  entries_.add({Entry::Kind::EndTimedEvent, name, parameters, false});
}

void SessionAnalytics::logError(const std::string& identifier, const std::string& message,
                                const std::string& exception) {
  // The identifier is stored as the entry's name, and the message and exception text become the
  // parameters "message" and "exception"; an error is never timed.
  entries_.add({Entry::Kind::Error, identifier, ns::Value{{"message", message}, {"exception", exception}}, false});
}

std::vector<SessionAnalytics::Entry> SessionAnalytics::entries() const { return entries_.entries(); }

void SessionAnalytics::setLatitude(double latitude, double longitude, float horizontalAccuracy,
                                   float verticalAccuracy) {
  // All four values are kept together as one location report.
  locations_.add({latitude, longitude, horizontalAccuracy, verticalAccuracy});
}

std::vector<SessionAnalytics::LocationReport> SessionAnalytics::locationReports() const { return locations_.entries(); }

PageTracker& PageTracker::sharedTracker() {
  static ns::SingletonHolder<PageTracker> holder;
  return holder.get();
}

void PageTracker::trackEvent(const std::string& category, const std::string& action,
                             const std::optional<std::string>& label, std::int64_t value) {
  entries_.add({Entry::Kind::Event, category, action, label, value});
}

// A stop is stored with empty category and action, no label and the value -1.
void PageTracker::stopTracker() { entries_.add({Entry::Kind::Stop, {}, {}, std::nullopt, -1}); }

std::vector<PageTracker::Entry> PageTracker::entries() const { return entries_.entries(); }

}  // namespace usage
