// The music map's routes.
//
// GET /v1/video/TrendingRightNowIn.json answers fixtures/v1/video/trending/ten.json in the older
// envelope (ten videos, with a null and a text among them that are no videos); two.json and
// three.json hold two and three videos, for replaceFixture.
// GET /v1/video/list.json answers the most-viewed-today list, 250 videos long, a page at a time:
// "offset" and "max" (25 when absent) choose the page; the records are the catalogue's
// most-viewed family (Catalogue.h).
// GET /maps/geo plays the CSV reverse geocoder: fixtures/maps/geo.csv for any position
// (geo-unknown.csv holds a reply with another status).
// GET /maps/api/geocode/json plays the JSON geocoder: the place named by "address" in
// fixtures/maps/api/geocode/places.json, else no result.

#include <algorithm>
#include <charconv>

#include "service/Catalogue.h"
#include "service/Service.h"

namespace zarn::service {

namespace {

constexpr std::int64_t kMostViewedTodayLength = Catalogue::kMostViewedLength;
constexpr std::int64_t kDefaultPage = 25;

std::int64_t queryNumber(const Request& request, std::string_view name, std::int64_t fallback) {
  const auto text = request.query(name);
  if (!text) return fallback;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  return error == std::errc() && end == text->data() + text->size() ? value : fallback;
}

}  // namespace

void addMusicMapRoutes(Service& service) {
  service.fixture("GET", "/v1/video/TrendingRightNowIn.json", "v1/video/trending/ten.json");
  service.route("GET", "/v1/video/list.json", [&catalogue = service.catalogue()](const Request& request) {
    const std::int64_t offset = std::clamp<std::int64_t>(queryNumber(request, "offset", 0), 0, kMostViewedTodayLength);
    const std::int64_t max = std::clamp<std::int64_t>(queryNumber(request, "max", kDefaultPage), 0, 100);
    ns::Value page = ns::Value::array();
    for (std::int64_t place = offset + 1; place <= std::min(offset + max, kMostViewedTodayLength); ++place) {
      page.push_back(catalogue.mostViewed(static_cast<int>(place)));
    }
    return Reply::json({{"success", true}, {"total", kMostViewedTodayLength}, {"result", std::move(page)}});
  });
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
