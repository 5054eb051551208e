#pragma once
// One preset place of the music map: its number in the preset file (0 marks the entry that stands
// for the user's own position), its name, its position, the area to show for it (viewport) and
// its extent (bounds, kept but read by nobody).

#include <cstdint>
#include <memory>
#include <string>

#include "Classes/browse/MapBounds.h"
#include "platform/ui/MapView.h"

class Location {
public:
  static std::shared_ptr<Location> create() { return std::make_shared<Location>(); }

  std::int32_t index() const { return index_; }
  void setIndex(std::int32_t index) { index_ = index; }
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  // Always the latitude and longitude as they are now.
  ui::Coordinate coordinate() const { return {latitude_, longitude_}; }
  double latitude() const { return latitude_; }
  void setLatitude(double latitude) { latitude_ = latitude; }
  double longitude() const { return longitude_; }
  void setLongitude(double longitude) { longitude_ = longitude; }
  const MapBounds& viewport() const { return viewport_; }
  void setViewport(const MapBounds& viewport) { viewport_ = viewport; }
  const MapBounds& bounds() const { return bounds_; }
  void setBounds(const MapBounds& bounds) { bounds_ = bounds; }

private:
  std::int32_t index_ = 0;
  std::string name_;
  double latitude_ = 0;
  double longitude_ = 0;
  MapBounds viewport_;
  MapBounds bounds_;
};
