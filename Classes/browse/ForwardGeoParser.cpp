/*
 * Looks up one preset place by its name on the JSON geocoder and writes what the first result
 * gives into the location: bounds, viewport, latitude and longitude. The request runs
 * synchronously, and its success handler keeps only the parsed geometry. A null location, a failed
 * request or a reply with no first result leaves the location untouched.
 */
#include "Classes/browse/ForwardGeoParser.h"

#include "Classes/api/ZMRequest.h"
#include "Classes/browse/Geocoding.h"
#include "Classes/browse/Location.h"
#include "platform/foundation/URL.h"

void ForwardGeoParser::getBoundsForAddress(const std::shared_ptr<Location>& location) {
  if (!location) return;
  // The name is one query value, escaped: a name with spaces is looked up like any other.
  const auto url = ns::UrlBuilder(zarn::geocoding::jsonGeocoderBaseUrl())
                       .path("/maps/api/geocode/json")
                       .query("sensor", "false")
                       .query("address", location->name())
                       .url();
  auto request = ZMRequest::requestWithAbsoluteURL(url);
  request->setReturnFullResultInSuccessBlock(true);
  zarn::geocoding::setNetworkActivityIndicator(true);
  zarn::geocoding::setNetworkActivityIndicator(false);
  std::optional<zarn::geocoding::Geometry> found;
  // The completion fills `found` by reference, which works because the call returns only after the
  // request has ended.
  request->startSyncWithCompletion([&found](const ns::Value& reply) { found = zarn::geocoding::firstGeometry(reply); },
                                   [](const zarn::Error&) {});
  if (!found) return;
  const auto& g = *found;
  // The geocoder's doubles are narrowed to float and passed in the order south, north, west, east.
  location->setBounds({static_cast<float>(g.boundsSouth), static_cast<float>(g.boundsNorth),
                       static_cast<float>(g.boundsWest), static_cast<float>(g.boundsEast)});
  location->setViewport({static_cast<float>(g.viewportSouth), static_cast<float>(g.viewportNorth),
                         static_cast<float>(g.viewportWest), static_cast<float>(g.viewportEast)});
  location->setLatitude(static_cast<float>(g.latitude));
  location->setLongitude(static_cast<float>(g.longitude));
}
