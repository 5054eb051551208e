/*
 * Sends the CSV reverse-geocoding GET through the URL loader and returns the body as text. A URL
 * that will not parse, or a response with status 0, gives nothing; a response with any other
 * status, error codes included, still returns its body.
 */
#include "Classes/browse/GeocodingRequests.h"

#include <fmt/format.h>

#include "Classes/browse/Geocoding.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/URLLoader.h"

namespace zarn::geocoding {

std::optional<std::string> reverseGeocodeCsv(ui::Coordinate coordinate) {
  const auto url =
      ns::URL::parse(fmt::format("{}/maps/geo?q={:f},{:f}&output=csv&sensor=false&key=", csvGeocoderBaseUrl(),
                                 coordinate.latitude, coordinate.longitude));
  if (!url) return std::nullopt;
  ns::URLRequest request;
  request.url = url->absoluteString();
  const auto response = ns::URLLoader::send(request);
  if (response.statusCode == 0) return std::nullopt;
  return response.body;
}

}  // namespace zarn::geocoding
