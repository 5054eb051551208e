#include "platform/vendor/usage/UsageAnalytics.h"

#include "platform/foundation/Singleton.h"

namespace usage {

SessionAnalytics& SessionAnalytics::sharedInstance() {
  static ns::SingletonHolder<SessionAnalytics> holder;
  return holder.get();
}

void SessionAnalytics::logEvent(const std::string& name, const ns::Value& parameters, bool timed) {
  std::lock_guard lock(mutex_);
  entries_.push_back({Entry::Kind::Event, name, parameters, timed});
}

void SessionAnalytics::endTimedEvent(const std::string& name, const ns::Value& parameters) {
  std::lock_guard lock(mutex_);
  entries_.push_back({Entry::Kind::EndTimedEvent, name, parameters, false});
}

std::vector<SessionAnalytics::Entry> SessionAnalytics::entries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

PageTracker& PageTracker::sharedTracker() {
  static ns::SingletonHolder<PageTracker> holder;
  return holder.get();
}

void PageTracker::trackEvent(const std::string& category, const std::string& action,
                             const std::optional<std::string>& label, std::int64_t value) {
  std::lock_guard lock(mutex_);
  entries_.push_back({Entry::Kind::Event, category, action, label, value});
}

void PageTracker::stopTracker() {
  std::lock_guard lock(mutex_);
  entries_.push_back({Entry::Kind::Stop, {}, {}, std::nullopt, -1});
}

std::vector<PageTracker::Entry> PageTracker::entries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

}  // namespace usage
