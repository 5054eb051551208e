#pragma once
// Street, city, state and country of a position, from the CSV reverse geocoder. Synchronous on the
// calling thread: call it off the main thread.

#include <map>
#include <string>

#include "platform/ui/MapView.h"

class ReverseGeoParser {
public:
  // "street", "city", "state" and "country"; empty unless the reply's status is "200" and its
  // quoted address has at least four parts.
  static std::map<std::string, std::string> getCityByLocation(ui::Coordinate coordinate);
};
