/*
 * Turns a region's centre and spans into float edges; south and west are made first, and north and
 * east are built on those rounded values.
 */
#include "Classes/browse/MapBounds.h"

namespace zarn {

MapBounds convertRegionToMapbounds(const ui::CoordinateRegion& region) {
  MapBounds bounds;
  bounds.southBound = static_cast<float>(region.center.latitude - region.latitudeDelta * 0.5);
  // With a centre latitude of 10 and a span of 4, south is 8 and north is 4 + 8 = 12.
  bounds.northBound = static_cast<float>(region.latitudeDelta + static_cast<double>(bounds.southBound));
  bounds.westBound = static_cast<float>(region.center.longitude - region.longitudeDelta * 0.5);
  bounds.eastBound = static_cast<float>(region.longitudeDelta + static_cast<double>(bounds.westBound));
  return bounds;
}

}  // namespace zarn
