#pragma once
// Fills a preset place from the JSON geocoder, looked up by its name: position, viewport and
// bounds. Synchronous on the calling thread: call it off the main thread.

#include <memory>

class Location;

class ForwardGeoParser {
public:
  // The location is left as it is when the lookup fails or finds nothing.
  static void getBoundsForAddress(const std::shared_ptr<Location>& location);
};
