#pragma once
// The edges of an area of the map, in degrees, as four 32-bit floats: what the trending request
// asks about and what a preset place shows.

#include "platform/ui/MapView.h"

struct MapBounds {
  float southBound = 0;
  float northBound = 0;
  float westBound = 0;
  float eastBound = 0;
  friend bool operator==(const MapBounds&, const MapBounds&) = default;
};

namespace zarn {

// The edges of a region: south and west half a span from the centre, north and east a whole span
// from the (rounded) south and west edges. Each edge is rounded to a float as it is made.
MapBounds convertRegionToMapbounds(const ui::CoordinateRegion& region);

}  // namespace zarn
