#pragma once
// The request of the CSV reverse geocoder, whose text reply ZMRequest does not read: sent blocking
// on the calling thread (call it off the main thread).

#include <optional>
#include <string>

#include "platform/ui/MapView.h"

namespace zarn::geocoding {

// GET "<CSV geocoder>/maps/geo?q=<latitude>,<longitude>&output=csv&sensor=false&key=": the reply's
// text, or nothing when no reply came.
std::optional<std::string> reverseGeocodeCsv(ui::Coordinate coordinate);

}  // namespace zarn::geocoding
