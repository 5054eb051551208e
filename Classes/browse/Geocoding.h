#pragma once
// What the geocoding utilities share: the two geocoding hosts (settings, so that tests and the
// device shell point them at the local service), the network activity indicator switched from
// whatever thread the utilities run on, and the one reading of a JSON geocoding reply.

#include <optional>
#include <string>
#include <string_view>

#include "Classes/browse/MapBounds.h"
#include "platform/foundation/Value.h"

namespace zarn::geocoding {

// The host of the CSV reverse geocoder ("/maps/geo").
inline constexpr std::string_view kCsvGeocoderBaseUrlSetting = "geocoderCsvBaseUrl";
// The host of the JSON geocoder ("/maps/api/geocode/json").
inline constexpr std::string_view kJsonGeocoderBaseUrlSetting = "geocoderJsonBaseUrl";

std::string csvGeocoderBaseUrl();
std::string jsonGeocoderBaseUrl();

// Shows or hides the network activity indicator on the main thread (at once when called there).
void setNetworkActivityIndicator(bool visible);

// The geometry of a place: its position, the area to show for it and its extent.
struct Geometry {
  double latitude = 0;
  double longitude = 0;
  double viewportSouth = 0, viewportWest = 0, viewportNorth = 0, viewportEast = 0;
  double boundsSouth = 0, boundsWest = 0, boundsNorth = 0, boundsEast = 0;
};

// The "geometry" of the first of the reply's "results"; nothing when there is no first result.
// A number the result lacks reads as 0.
std::optional<Geometry> firstGeometry(const ns::Value& reply);

}  // namespace zarn::geocoding
