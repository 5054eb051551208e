/*
 * Walks the 50 built-in place names in order, asks the JSON geocoder about each one with a
 * blocking request, and logs one comma-separated record for each place it could read. The counter
 * grows only after a record is logged, so the numbers stay consecutive when places are skipped. A
 * failed request, an unreadable reply or a reply without results each skip the place.
 */
#include "Classes/browse/GeoParser.h"

#include <string>

#include "Classes/api/ZMRequest.h"
#include "Classes/api/ZarnRequest.h"
#include "Classes/browse/Geocoding.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"

const std::array<std::string_view, 50> GeoParser::kPlaces = {
    "Dubai, AE",       "Abu Dhabi, AE",  "Sharjah, AE",   "Al Ain, AE",   "Doha, QA",    "Manama, BH",
    "Kuwait City, KW", "Riyadh, SA",     "Jeddah, SA",    "Mecca, SA",    "Medina, SA",  "Dammam, SA",
    "Muscat, OM",      "Salalah, OM",    "Sanaa, YE",     "Aden, YE",     "Amman, JO",   "Aqaba, JO",
    "Beirut, LB",      "Tripoli, LB",    "Damascus, SY",  "Aleppo, SY",   "Baghdad, IQ", "Basra, IQ",
    "Erbil, IQ",       "Jerusalem, IL",  "Tel Aviv, IL",  "Haifa, IL",    "Cairo, EG",   "Alexandria, EG",
    "Giza, EG",        "Luxor, EG",      "Aswan, EG",     "Hurghada, EG", "Tripoli, LY", "Benghazi, LY",
    "Tunis, TN",       "Sfax, TN",       "Sousse, TN",    "Algiers, DZ",  "Oran, DZ",    "Constantine, DZ",
    "Casablanca, MA",  "Rabat, MA",      "Marrakesh, MA", "Fes, MA",      "Tangier, MA", "Agadir, MA",
    "Khartoum, SD",    "Nouakchott, MR",
};

void GeoParser::logGeolocation() {
  int number = 0;
  for (const std::string_view place : kPlaces) {
    // Spaces go as "+"; the "+" and "," of the names then travel as the geocoder reads them.
    std::string address(place);
    for (char& c : address) {
      if (c == ' ') c = '+';
    }
    // The URL is joined as text, so the space replacement above is the only change made to the
    // name: "Kuwait City, KW" goes as address=Kuwait+City,+KW.
    const std::string url =
        zarn::geocoding::jsonGeocoderBaseUrl() + "/maps/api/geocode/json?address=" + address + "&sensor=false";
    auto request = ZarnRequest::create();
    request->setUrl(ns::URL::parse(url));
    request->setIsNonZarnApi(true);
    bool succeeded = false;
    request->setSucceededBlock([&succeeded](const ns::Value&) { succeeded = true; });
    request->setErrorBlock([](const zarn::Error&) {});
    request->startSync();
    // The success block only records that it ran; the body is read afterwards from responseData().
    if (!succeeded) continue;
    const auto reply = ZMRequest::objectFromJSONData(request->responseData());
    const auto found = reply ? zarn::geocoding::firstGeometry(*reply) : std::nullopt;
    if (!found) continue;
    const auto& g = *found;
    ns::logf("{},{:f},{:f},{:f},{:f},{:f},{:f},{:f},{:f},{:f},{:f},{},", number, g.latitude, g.longitude,
             g.viewportSouth, g.viewportWest, g.viewportNorth, g.viewportEast, g.boundsSouth, g.boundsWest,
             g.boundsNorth, g.boundsEast, place);
    ++number;
  }
}
