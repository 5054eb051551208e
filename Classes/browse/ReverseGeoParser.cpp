/*
 * Asks the CSV reverse geocoder about a coordinate and reads the reply's quoted address into four
 * named parts. The network indicator stays on only for the blocking wait.
 */
#include "Classes/browse/ReverseGeoParser.h"

#include "Classes/browse/Geocoding.h"
#include "Classes/browse/GeocodingRequests.h"
#include "platform/foundation/Log.h"

namespace {

// Always returns at least one piece. A separator at either end gives an empty piece there, so
// "a,,b" splits into "a", "" and "b".
std::vector<std::string> split(std::string_view text, std::string_view separator) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (true) {
    const std::size_t end = text.find(separator, at);
    if (end == std::string_view::npos) {
      parts.emplace_back(text.substr(at));
      return parts;
    }
    parts.emplace_back(text.substr(at, end - at));
    at = end + separator.size();
  }
}

}  // namespace

std::map<std::string, std::string> ReverseGeoParser::getCityByLocation(ui::Coordinate coordinate) {
  zarn::geocoding::setNetworkActivityIndicator(true);
  const std::optional<std::string> reply = zarn::geocoding::reverseGeocodeCsv(coordinate);
  ns::logf("reverse geocoding reply: {}", reply.value_or(""));
  zarn::geocoding::setNetworkActivityIndicator(false);
  if (!reply) return {};
  // The status is the text before the first comma. front() needs no check because split never
  // returns an empty list.
  if (split(*reply, ",").front() != "200") return {};
  const auto quoted = split(*reply, "\"");
  if (quoted.size() < 2) return {};
  // For 200,8,"1 Main St, Springfield, IL, USA" the text between the first two quotes gives four
  // pieces. Any pieces past the fourth are ignored.
  const auto pieces = split(quoted[1], ", ");
  if (pieces.size() < 4) return {};
  ns::logf("city: {}", pieces[1]);
  return {{"street", pieces[0]}, {"city", pieces[1]}, {"state", pieces[2]}, {"country", pieces[3]}};
}
