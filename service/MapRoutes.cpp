// The music map's routes.
//
// GET /v1/video/TrendingRightNowIn.json answers fixtures/v1/video/trending/ten.json in the older
// envelope (ten videos, with a null and a text among them that are no videos); two.json and
// three.json hold two and three videos, for replaceFixture.
// GET /maps/geo plays the CSV reverse geocoder: fixtures/maps/geo.csv for any position
// (geo-unknown.csv holds a reply with another status).
// GET /maps/api/geocode/json plays the JSON geocoder: the place named by "address" in
// fixtures/maps/api/geocode/places.json, else no result.

#include <algorithm>

#include "service/Service.h"

namespace zarn::service {

void addMusicMapRoutes(Service& service) {
  service.fixture("GET", "/v1/video/TrendingRightNowIn.json", "v1/video/trending/ten.json");
  service.route("GET", "/maps/geo", [&service](const Request&) {
    auto content = service.readFixture("maps/geo.csv");
    return content ? Reply::text(std::move(*content)) : Reply::text("500", "text/plain", 500);
  });
  service.route("GET", "/maps/api/geocode/json", [&service](const Request& request) {
    const auto places = service.readFixture("maps/api/geocode/places.json");
    const ns::Value known = places ? ns::Value::parse(*places, nullptr, false) : ns::Value();
    // The geocoder reads a "+" in the address as a space, as forms write one.
    auto address = request.query("address").value_or("");
    std::replace(address.begin(), address.end(), '+', ' ');
    if (known.is_object() && known.contains(address)) {
      return Reply::json({{"results", ns::Value::array({known.at(address)})}, {"status", "OK"}});
    }
    return Reply::json({{"results", ns::Value::array()}, {"status", "ZERO_RESULTS"}});
  });
}

}  // namespace zarn::service
