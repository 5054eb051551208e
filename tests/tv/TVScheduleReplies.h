#pragma once
// Schedules for the TV panel's tests: shows as the service sends them, and the service answering
// the schedule request with them.

#include <string>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Value.h"
#include "service/Service.h"

namespace zarn::test {

inline ns::WallTime at(const char* text) {
  return *ns::DateFormatter::fixedFormat("yyyy-MM-dd HH:mm").dateFromString(text);
}

inline ns::Value tvShow(const std::string& id, const char* start) {
  return {{"id", id}, {"title", "Show " + id}, {"description", "about " + id}, {"starttime", start}};
}

inline void answerTVSchedule(service::Service& service, const ns::Value& shows) {
  ns::Value day = ns::Value::object();
  day["shows"] = shows;
  ns::Value reply = {{"success", true}, {"result", ns::Value::array()}};
  reply["result"].push_back(day);
  service.replaceRoute("GET", "/v1/featured/tvschedule.json",
                       [reply](const service::Request&) { return service::Reply::json(reply); });
}

}  // namespace zarn::test
