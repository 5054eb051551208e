#include "Classes/browse/MusicMapRequests.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/foundation/URL.h"

namespace zarn::musicmap {

std::string trendingUrl(const std::string& musicMapsBaseUrl, const MapBounds& bounds) {
  // Each edge is held as a double and then narrowed to a float again, which is what is printed.
  auto held = [](double value) { return static_cast<double>(static_cast<float>(value)); };
  const double south = held(std::max<double>(bounds.southBound, -89.9));
  const double north = held(std::min<double>(bounds.northBound, 89.9));
  const double west = held(std::max<double>(bounds.westBound, -179.9));
  const double east = held(std::min<double>(bounds.eastBound, 179.9));
  return fmt::format("{}/v1/video/TrendingRightNowIn.json?s={:.1f}&w={:.1f}&n={:.1f}&e={:.1f}&max={}", musicMapsBaseUrl,
                     south, west, north, east, kTrendingMax);
}

std::string mostViewedTodayPath(std::int64_t offset, std::int64_t max) {
  return ns::UrlBuilder("/v1/video/list.json")
      .query("order", "MostViewedToday")
      .query("offset", offset)
      .query("max", max)
      .string();
}

}  // namespace zarn::musicmap
