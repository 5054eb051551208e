/*
 * Builds the artist-tours request. Its path asks for dates up to the last day of the year seven
 * years after the current UTC year. eventsOf turns a reply into TourEvent entities.
 */
#include "Classes/browse/TourRequests.h"

#include <fmt/format.h>

#include "Classes/api/ZMRequest.h"
#include "Classes/model/EntityReadings.h"
#include "Classes/model/TourEvent.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/URL.h"

namespace tours {

namespace {
constexpr int kYearsAhead = 7;
}  // namespace

std::string lastDayAskedFor(ns::WallTime now) {
  const std::string year = ns::DateFormatter::fixedFormat("yyyy", "UTC").stringFromDate(now);
  // The year is read in UTC, so near the turn of the year it can differ from the local year. The
  // result is December 31 of that year plus 7.
  return fmt::format("{}-12-31", std::stoi(year) + kYearsAhead);
}

std::string artistToursPath(std::string_view artistId, ns::WallTime now) {
  return ns::UrlBuilder("/v1/artist")
      .segment(artistId)
      .path("/tours.json")
      .query("toDate", lastDayAskedFor(now))
      .string();
}

std::shared_ptr<ZMRequest> artistTours(std::string_view artistId) {
  return ZMRequest::requestWithRelativeURL(artistToursPath(artistId, ns::Clock::current().now()));
}

std::vector<std::shared_ptr<TourEvent>> eventsOf(const ns::Value& result) {
  return zarn::entitiesOf<TourEvent>(result);
}

}  // namespace tours
