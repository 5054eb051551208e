#pragma once
// The music map's two requests: what is trending inside an area, and a further page of the
// catalogue's most-viewed-today list for the popular-here list.

#include <cstdint>
#include <string>

#include "Classes/browse/MapBounds.h"

namespace zarn::musicmap {

// Videos the trending request asks for.
inline constexpr int kTrendingMax = 10;
// Videos a further page of the popular-here list asks for.
inline constexpr std::int64_t kPageSize = 25;

// "<base>/v1/video/TrendingRightNowIn.json?s=..&w=..&n=..&e=..&max=10": the bounds held inside
// ±89.9° of latitude and ±179.9° of longitude (nothing wraps), each with one decimal place.
std::string trendingUrl(const std::string& musicMapsBaseUrl, const MapBounds& bounds);

// "/v1/video/list.json?order=MostViewedToday&offset=<offset>&max=<max>".
std::string mostViewedTodayPath(std::int64_t offset, std::int64_t max);

}  // namespace zarn::musicmap
