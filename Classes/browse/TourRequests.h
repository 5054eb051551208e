#pragma once
// An artist's tour dates: "/v1/artist/<id>/tours.json?toDate=<last day>", the id one path segment.
// The last day asked for is 31 December seven years after the clock's year (UTC), a bound far
// enough ahead to take every date the service announces.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/TimeTypes.h"
#include "platform/foundation/Value.h"

class TourEvent;
class ZMRequest;

namespace tours {

// "yyyy-12-31" for the year of `now` plus 7.
std::string lastDayAskedFor(ns::WallTime now);
std::string artistToursPath(std::string_view artistId, ns::WallTime now);
// Gives the reply's result (an array of tour-date records) to its completion.
std::shared_ptr<ZMRequest> artistTours(std::string_view artistId);
// The tour dates of a reply's result: its dictionaries, in order.
std::vector<std::shared_ptr<TourEvent>> eventsOf(const ns::Value& result);

}  // namespace tours
