#pragma once
// The preset places of the music map, read from the bundle's "LocationsWithDetail.<country>.csv".
//
// A file is a run of records, each "index,latitude,longitude,viewport south,west,north,east,
// bounds south,west,north,east,name," and a line feed. Before every field any run of line feeds,
// commas and spaces is skipped; the name runs from its first character to the next comma followed
// by a line feed (so "Dubai, AE" keeps its comma), or to the end of the text. The numbers are read
// as 32-bit floats. Reading stops at the first record that does not read whole; the records before
// it are kept.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Classes/browse/Location.h"

namespace zarn {

// The places of a preset file's text, in file order.
std::vector<std::shared_ptr<Location>> readLocations(std::string_view text);

// The resource name of a country's preset file: "LocationsWithDetail.<code>" for a code of two
// ASCII letters; anything else (none, longer, a path) names the United States file.
std::string locationsResourceName(std::string_view countryCode);

// The places of the country's file in the bundle, or of the United States file when the bundle
// has none for the country; none when neither can be read.
std::vector<std::shared_ptr<Location>> readBundleLocations(std::string_view countryCode);

}  // namespace zarn
