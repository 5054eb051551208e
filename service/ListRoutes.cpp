// The paged lists' routes.
//
// GET /v1/video/list.json answers the videos list from the catalogue's most-viewed family (250
// videos) and GET /v1/artist/list.json the artists list from its listed artists (90), both
// Catalogue.h. Each answers a page at a time: "offset" and "max" (25 when absent) choose the page
// of the list that "order" and "genres" make of the places 1 to the length:
// - "order": "MostViewedToday" (or none, or one it does not know) by place, 1 first; "MostRecent"
//   the other way round; "MostFavoritedThisMonth" the even places, then the odd ones; "Random" a
//   shuffle that the "r" value seeds, so that one value gives one order;
// - "genres": a genre holds one place in 13 (place 1 + g, 14 + g, ..., g from the key's bytes,
//   Catalogue::genreHolds), so that a filtered list is one short page and any key, known or not, filters.
// Unfiltered pages of 40 thus come full until the end (videos: six full, then 10; artists: two
// full, then 10), then empty.
// The genre list also has fixtures/v1/genre/none.json (no genres) and odd-keys.json (a key that
// holds "&" and a space), for replaceFixture.
// GET /c/shows.json (the web site's shows feed) answers fixtures/c/shows.json: two shows, the
// second with no episodes, and a record that is no show; GET /c/kivel/artists.json answers
// fixtures/c/kivel/artists.json, the emerging-artist show, whose episodes play
// fixtures/v2/playlist/road-trip-mix.json, a playlist that does not exist, and nothing.

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "service/Catalogue.h"
#include "service/Service.h"

namespace zarn::service {

namespace {

constexpr std::int64_t kDefaultPage = 25;

std::int64_t pageNumber(const Request& request, std::string_view name, std::int64_t fallback) {
  const auto text = request.query(name);
  if (!text) return fallback;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  return error == std::errc() && end == text->data() + text->size() ? value : fallback;
}

// FNV-1a of the text's bytes.
std::uint32_t bytesSeed(const std::string& text) {
  std::uint32_t hash = 2166136261u;
  for (const unsigned char byte : text) hash = (hash ^ byte) * 16777619u;
  return hash;
}

// The places 1 to `length` in the order asked for, before the genre filter.
std::vector<int> orderedPlaces(const Request& request, int length) {
  std::vector<int> places(static_cast<std::size_t>(length));
  std::iota(places.begin(), places.end(), 1);
  const std::string order = request.query("order").value_or("");
  if (order == "MostRecent") {
    std::reverse(places.begin(), places.end());
  } else if (order == "MostFavoritedThisMonth") {
    std::stable_partition(places.begin(), places.end(), [](int place) { return place % 2 == 0; });
  } else if (order == "Random") {
    // The engine's numbers are the same with every standard library; a distribution's are not.
    std::mt19937 engine(bytesSeed(request.query("r").value_or("")));
    for (std::size_t i = places.size(); i > 1; --i) std::swap(places[i - 1], places[engine() % i]);
  }
  return places;
}

std::vector<int> listPlaces(const Request& request, int length) {
  std::vector<int> places = orderedPlaces(request, length);
  if (const auto genre = request.query("genres"); genre && !genre->empty()) {
    std::erase_if(places, [&genre](int place) { return !Catalogue::genreHolds(*genre, place); });
  }
  return places;
}

// The page asked for of the places, each place's record made by `entry`.
ns::Value pageOf(const Request& request, const std::vector<int>& places, const std::function<ns::Value(int)>& entry) {
  const auto count = static_cast<std::int64_t>(places.size());
  const std::int64_t offset = std::clamp<std::int64_t>(pageNumber(request, "offset", 0), 0, count);
  const std::int64_t max = std::clamp<std::int64_t>(pageNumber(request, "max", kDefaultPage), 0, 100);
  ns::Value page = ns::Value::array();
  for (std::int64_t index = offset; index < std::min(offset + max, count); ++index) {
    page.push_back(entry(places[static_cast<std::size_t>(index)]));
  }
  return page;
}

}  // namespace

void addListRoutes(Service& service) {
  service.route("GET", "/v1/video/list.json", [&catalogue = service.catalogue()](const Request& request) {
    const std::vector<int> places = listPlaces(request, Catalogue::kMostViewedLength);
    ns::Value page = pageOf(request, places, [&](int place) { return catalogue.mostViewed(place); });
    return Reply::json({{"success", true}, {"total", places.size()}, {"result", std::move(page)}});
  });
  service.route("GET", "/v1/artist/list.json", [&catalogue = service.catalogue()](const Request& request) {
    ns::Value page = pageOf(request, listPlaces(request, Catalogue::kListedArtists),
                            [&](int k) { return catalogue.listedArtist(k); });
    return Reply::json({{"success", true}, {"result", std::move(page)}});
  });
  service.fixture("GET", "/c/shows.json");
  service.fixture("GET", "/c/kivel/artists.json");
}

}  // namespace zarn::service
