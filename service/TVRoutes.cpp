// The TV channel's web API.
//
// GET /v1/featured/tvschedule.json answers the shows of fixtures/v1/featured/tvschedule-shows.json
// as one schedule of half-hour shows around the service's current time: the first show started
// half an hour before the current half hour (it is over), the second is on air, the others follow
// every half hour. Start times read "yyyy-MM-dd'T'HH:mm:ss+0000".
// GET /v1/wifiauthentication.json?v=<version> answers that the channel needs no Wi-Fi.
// The channel's renditions (TIZRNSTRUS00) are the catalogue's renditions fixture of that id.
// The live stream at their address is the LiveChannel (LiveChannel.h).

#include <chrono>

#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "service/LiveChannel.h"
#include "service/Service.h"

namespace zarn::service {

namespace {

constexpr auto kShowLength = std::chrono::minutes(30);

ns::WallTime startOfCurrentShow(ns::WallTime now) {
  const auto sinceEpoch = std::chrono::duration_cast<std::chrono::minutes>(now.time_since_epoch());
  return ns::WallTime(sinceEpoch - sinceEpoch % kShowLength);
}

}  // namespace

void addTVRoutes(Service& service) {
  service.route("GET", "/v1/featured/tvschedule.json", [&service](const Request&) {
    auto shows = ns::Value::parse(service.readFixture("v1/featured/tvschedule-shows.json").value_or("[]"));
    const auto format = ns::DateFormatter::fixedFormat("yyyy-MM-dd'T'HH:mm:ssZ", "UTC");
    auto start = startOfCurrentShow(ns::Clock::current().now()) - kShowLength;
    for (auto& show : shows) {
      show["starttime"] = format.stringFromDate(start);
      start += kShowLength;
    }
    ns::Value day = ns::Value::object();
    day["shows"] = std::move(shows);
    ns::Value reply = ns::Value::object();
    reply["success"] = true;
    reply["result"] = ns::Value::array();
    reply["result"].push_back(std::move(day));
    return Reply::json(reply);
  });
  service.route("GET", "/v1/wifiauthentication.json", [](const Request&) {
    return Reply::json({{"success", true}, {"result", false}});
  });
  LiveChannel::install(service);
}

}  // namespace zarn::service
