#pragma once
// A video with a place on a map: its own settable latitude and longitude (in place of the
// record's), a user name kept with the place, and the position a map annotation shows.

#include <memory>
#include <optional>
#include <string>

#include "Classes/model/Video.h"
#include "platform/ui/MapView.h"

class GeoVideo : public Video {
public:
  // A map video from a video record; the place starts at the record's "latitude" and
  // "longitude" (0 when absent).
  static std::shared_ptr<GeoVideo> initFromDictionary(const ns::Value& dictionary);

  // The position from the latitude and longitude as they are now.
  ui::Coordinate coordinate() const { return {latitude_, longitude_}; }

  double longitude() const override { return longitude_; }
  void setLongitude(double v) { longitude_ = v; }
  double latitude() const override { return latitude_; }
  void setLatitude(double v) { latitude_ = v; }
  const std::optional<std::string>& geoUsername() const { return geoUsername_; }
  void setGeoUsername(std::optional<std::string> v) { geoUsername_ = std::move(v); }

private:
  double longitude_ = 0;
  double latitude_ = 0;
  std::optional<std::string> geoUsername_;
};
