#pragma once
// What the browse screens' tests read: the audience-measurement events the screens report, the
// usage events, and the query values a route received.

#include <string>
#include <vector>

#include "Classes/analytics/AnalyticsManager.h"
#include "platform/vendor/measurement/AudienceMeasurement.h"
#include "platform/vendor/usage/UsageAnalytics.h"
#include "service/Service.h"

namespace zarn::test {

// The hidden measurement events, one line each: "suggestion", "cancel", "show_all_videos",
// "click <search value> <video count>", "failure <term>".
inline std::vector<std::string> measuredEvents() {
  std::vector<std::string> lines;
  for (const auto& call : measurement::Client::sharedInstance().calls()) {
    if (call.kind != measurement::Client::Call::Kind::HiddenEvent) continue;
    std::string events, value, videos, failure;
    for (const auto& [key, label] : call.labels) {
      if (key == "search_events") events = label;
      if (key == "search_value") value = label;
      if (key == "search_num_video") videos = label;
      if (key == "search_failure") failure = label;
    }
    if (!events.empty()) lines.push_back(events);
    if (!value.empty()) lines.push_back("click " + value + " " + videos);
    if (!failure.empty()) lines.push_back("failure " + failure);
  }
  return lines;
}

// The usage events called `name`, by their own parameters (those every event carries left out).
inline std::vector<ns::Value> usageEvents(const std::string& name) {
  std::vector<ns::Value> found;
  for (const auto& entry : usage::SessionAnalytics::sharedInstance().entries()) {
    if (entry.name != name) continue;
    ns::Value own = entry.parameters;
    for (const char* common : {"country_code", "device_model", "device_os_version", "isLoggedIn"}) own.erase(common);
    found.push_back(std::move(own));
  }
  return found;
}

// The query value `name` of every request to `path`.
inline std::vector<std::string> queryValues(const service::Service& service, std::string_view path,
                                            std::string_view name) {
  std::vector<std::string> values;
  for (const auto& request : service.requestsTo(path)) values.push_back(request.query(name).value_or("(none)"));
  return values;
}

}  // namespace zarn::test
