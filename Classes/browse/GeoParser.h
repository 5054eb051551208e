#pragma once
// A developer's tool: geocodes a built-in list of places in the Middle East and North Africa and
// logs each found place as one record of the preset-place file ("<n>,<lat>,<lng>,<viewport s,w,
// n,e>,<bounds s,w,n,e>,<name>,"), numbered from 0. A place the geocoder cannot find logs nothing
// and takes no number. Synchronous on the calling thread: call it off the main thread.

#include <array>
#include <string_view>

class GeoParser {
public:
  static const std::array<std::string_view, 50> kPlaces;

  static void logGeolocation();
};
