/*
 * Holds the shared geocoding helpers: the two base URLs, read from settings on each call; a switch
 * for the network activity indicator that moves to the main thread when needed; and the parser
 * that turns a JSON geocoder reply into a Geometry. Once a first result object exists, a missing
 * or mistyped part of the reply never fails the parse; it reads as 0.
 */
#include "Classes/browse/Geocoding.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Application.h"

namespace zarn::geocoding {

namespace {

// Reads object[first], or object[first][second] when a second key is given. A missing key or a
// value that is not a number gives 0; for example, {"lat": "x"} reads as 0.
double geometryNumber(const ns::Value& object, std::string_view first, std::string_view second = {}) {
  const ns::Value* value = ns::member(object, first);
  if (value && !second.empty()) value = ns::member(*value, second);
  return value && value->is_number() ? value->get<double>() : 0;
}

}  // namespace

std::string csvGeocoderBaseUrl() { return ns::Settings::string(kCsvGeocoderBaseUrlSetting); }

std::string jsonGeocoderBaseUrl() { return ns::Settings::string(kJsonGeocoderBaseUrlSetting); }

void setNetworkActivityIndicator(bool visible) {
  auto set = [visible] { ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(visible); };
  if (ns::isMainThread()) {
    set();
  } else {
    ns::dispatchMain(set);
  }
}

std::optional<Geometry> firstGeometry(const ns::Value& reply) {
  const ns::Value* results = ns::member(reply, "results");
  if (!results || !results->is_array() || results->empty() || !(*results)[0].is_object()) return std::nullopt;
  const ns::Value* found = ns::member((*results)[0], "geometry");
  // One shared empty object is used for any missing or non-object part, so every lookup below
  // always has an object to read.
  static const ns::Value none = ns::Value::object();
  const ns::Value& geometry = found && found->is_object() ? *found : none;
  auto part = [&](std::string_view name) -> const ns::Value& {
    const ns::Value* value = ns::member(geometry, name);
    return value && value->is_object() ? *value : none;
  };
  Geometry g;
  g.latitude = geometryNumber(part("location"), "lat");
  g.longitude = geometryNumber(part("location"), "lng");
  g.viewportSouth = geometryNumber(part("viewport"), "southwest", "lat");
  g.viewportWest = geometryNumber(part("viewport"), "southwest", "lng");
  g.viewportNorth = geometryNumber(part("viewport"), "northeast", "lat");
  g.viewportEast = geometryNumber(part("viewport"), "northeast", "lng");
  g.boundsSouth = geometryNumber(part("bounds"), "southwest", "lat");
  g.boundsWest = geometryNumber(part("bounds"), "southwest", "lng");
  g.boundsNorth = geometryNumber(part("bounds"), "northeast", "lat");
  g.boundsEast = geometryNumber(part("bounds"), "northeast", "lng");
  return g;
}

}  // namespace zarn::geocoding
