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
#include <cstdint>

#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "service/LiveChannel.h"
#include "service/Service.h"

namespace zarn::service {

namespace {

constexpr auto kShowLength = std::chrono::minutes(30);

// The schedule's shows take turns in the order of the fixture, one every half hour, the first one
// from 2026-01-01 11:30 UTC on: at noon that day (where the flows' clock starts) the second is on
// air. So the show on air changes as the clock moves, the same way on every run.
constexpr std::int64_t kFirstShowSlot = 1767267000 / (30 * 60);

ns::WallTime startOfCurrentShow(ns::WallTime now) {
  const auto sinceEpoch = std::chrono::duration_cast<std::chrono::minutes>(now.time_since_epoch());
  return ns::WallTime(sinceEpoch - sinceEpoch % kShowLength);
}

// The fixture's show that airs in the half hour starting at `start`.
std::size_t showAiringAt(ns::WallTime start, std::size_t shows) {
  const std::int64_t slot = std::chrono::duration_cast<std::chrono::minutes>(start.time_since_epoch()) / kShowLength;
  const auto count = static_cast<std::int64_t>(shows);
  return static_cast<std::size_t>(((slot - kFirstShowSlot) % count + count) % count);
}

}  // namespace

void addTVRoutes(Service& service) {
  service.route("GET", "/v1/featured/tvschedule.json", [&service](const Request&) {
    const auto turns = ns::Value::parse(service.readFixture("v1/featured/tvschedule-shows.json").value_or("[]"));
    const auto format = ns::DateFormatter::fixedFormat("yyyy-MM-dd'T'HH:mm:ssZ", "UTC");
    // From the show before the one on air, as many shows as the fixture names.
    auto start = startOfCurrentShow(ns::Clock::current().now()) - kShowLength;
    ns::Value shows = ns::Value::array();
    for (std::size_t i = 0; turns.is_array() && i < turns.size(); ++i) {
      ns::Value show = turns[showAiringAt(start, turns.size())];
      show["starttime"] = format.stringFromDate(start);
      shows.push_back(std::move(show));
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
